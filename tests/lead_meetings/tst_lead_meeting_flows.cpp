/*
 * Plays the lead-meeting dialogs and the meeting list through clicks and keystrokes, and checks
 * both what the user reads and what the backend receives. Each test builds its own MeetingsFixture
 * and registers backend answers before the step that needs them. Dialog tests start a coroutine
 * through run(), which returns at once; the dialogs then appear while waitForDialog and waitUntil
 * let the event loop turn, and the shared result fills in when the coroutine ends. List tests
 * reach the same dialogs through the buttons on MeetingListWidget. The fake clock and fake
 * location must be set before the step that reads them.
 */
#include "meetings_fixture.h"
#include "core/async.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meeting_cancel_dialog.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_meetings/widgets/meeting_list_widget.h"

#include "core/net/error_text.h"
#include "core/session/token_storage.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

using namespace meetings_test;
using namespace norvane::test;

namespace {

// Runs task and keeps its answer.
template <typename T> std::shared_ptr<std::optional<T>> run(QCoro::Task<T> &&task)
{
    // Two layers matter here: the outer optional stays empty until the task ends, and T may be an
    // optional itself. For a dialog that returns optional text, has_value() means it has ended and
    // value().has_value() means it ended with text. The callback holds its own share, so the slot
    // stays valid even when a failed check makes the test return early.
    auto result = std::make_shared<std::optional<T>>();
    // With qApp as context the callback is not tied to a dialog or view that may be gone by the
    // time the task ends.
    QCoro::connect(std::move(task), qApp, [result](T value) { *result = std::move(value); });
    return result;
}

// A missing label and an empty one both give an empty string. Comparing with real text therefore
// also proves that the label exists, but an absent label has to be checked with findChild.
QString labelText(const QWidget *root, const QString &name)
{
    const auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QString();
}

// An address where nothing listens: a send there gets no answer.
QString unreachableBase()
{
    // Listening without naming a port lets the system pick a free one; once closed, that port
    // refuses connections. If even the listen fails, the result is an empty string.
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    // Read before close(), because serverPort() gives 0 once the server has stopped listening.
    const quint16 port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The lead's list with one meeting of status, shown and ready to act.
MeetingListWidget *readyList(MeetingsFixture &fx, const QString &status)
{
    // The clock is fixed before the list is built. 05:00 UTC is 10:30 in India, so at 09:00 the
    // meeting is on the same India day and still an hour and a half ahead.
    fixClock(ist(2025, 3, 10, 9, 0));
    fx.backend->on("GET", "/api/lead-meetings/41/",
                   FakeBackend::json(200, QJsonArray{leadMeeting(1, status, "2025-03-10T05:00:00Z",
                                                                 {{"notes", "Agenda sent"}})}));
    // Awaited before the list is created, so the list cannot start while the portal is still being
    // written.
    norvane::test::await(TokenStorage::saveCurrentPortal(QStringLiteral("LMS")));
    auto *list = fx.show(new MeetingListWidget(41));
    // Buttons can be acted on only when loading is over and editing is allowed. A timeout gives
    // nullptr, which callers must check with QVERIFY; the macro returns without a value, so it
    // does not fit in this helper.
    if (!waitUntil([&] { return !list->isLoading() && list->canEdit(); }))
        return nullptr;
    return list;
}

} // namespace

// The class holds no state of its own: what a test needs lives in local variables, so the slots do
// not depend on each other's order. A slot ending in _data supplies the rows for the slot of the
// same name, which then runs once per row.
class TstLeadMeetingFlows : public QObject
{
    Q_OBJECT

private slots:
    // The place dialog shows the position and the address the server found; START MEETING
    // sends both.
    void startConfirmsThePlaceWithItsAddress()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/meetings/address/",
                       FakeBackend::json(200, QJsonObject{{"address", "MG Road, Bengaluru"}}));
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        auto *view = fx.show(new QWidget);
        // Nothing has been answered when run() returns. The flow moves on only while the waits
        // below process events.
        auto started =
            run(meeting_actions::startMeetingWithLocation(view, 7, true, "Client office"));
        QDialog *place = waitForDialog("meetingStartPlaceDialog");
        QVERIFY(place);
        QCOMPARE(labelText(place, "dialogTitle"), QStringLiteral("Confirm meeting location"));
        // The label shows six decimals, so 12.9716 reads 12.971600, while the request further down
        // carries the plain number.
        QCOMPARE(labelText(place, "startCoordinatesText"), QStringLiteral("12.971600, 77.594600"));
        // The address comes from a request of its own and can land after the dialog is up, so the
        // label is polled rather than compared once.
        QVERIFY(waitUntil(
            [&] { return labelText(place, "startAddressText") == "MG Road, Bengaluru"; }));
        QCOMPARE(labelText(place, "startVenueText"), QStringLiteral("Client office"));
        click(place, "startPlaceConfirm");
        QVERIFY(waitUntil([&] { return started->has_value(); }));
        // The first star opens the run() slot, the second the optional; what is left is the flow's
        // own true or false.
        QVERIFY(**started);
        QCOMPARE(fx.lastJson("POST", "/api/meetings/7/start/"),
                 (QJsonObject{{"latitude", 12.9716},
                              {"longitude", 77.5946},
                              {"address", "MG Road, Bengaluru"}}));
        QVERIFY(fx.window.waitForSnack("Meeting started"));
    }

    // The address is a nicety that must not block the start. With its answer held back the dialog
    // still opens and START still works, and the body leaves the address key out instead of
    // sending the waiting text.
    void startBeforeTheAddressArrivesSendsNone()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/meetings/address/",
                       FakeBackend::json(200, QJsonObject{{"address", "Late"}}));
        // The answer registered above stays back until releaseAll(), which makes the early click
        // certain instead of a matter of timing.
        fx.backend->hold("GET", "/api/meetings/address/");
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        auto *view = fx.show(new QWidget);
        auto started =
            run(meeting_actions::startMeetingWithLocation(view, 7, false, "Client office"));
        QDialog *place = waitForDialog("meetingStartPlaceDialog");
        QVERIFY(place);
        QCOMPARE(labelText(place, "dialogTitle"), QStringLiteral("Confirm location"));
        QVERIFY(!place->findChild<QLabel *>("startVenueText")); // online: never the venue
        // Proves that the lookup really went out. Without this wait a flow that never asked for an
        // address would pass the test too.
        QVERIFY(fx.backend->waitForHeld("GET", "/api/meetings/address/", 1));
        QCOMPARE(labelText(place, "startAddressText"), QStringLiteral("Finding the address..."));
        click(place, "startPlaceConfirm");
        QVERIFY(waitUntil([&] { return started->has_value(); }));
        QVERIFY(!fx.lastJson("POST", "/api/meetings/7/start/").contains("address"));
        // Let go only after the start has been sent and checked, so the late address has no way
        // into that request.
        fx.backend->releaseAll();
    }

    // Location switched off: the no-fix dialog, then START WITHOUT starts with nulls; a
    // completion without a position carries only its notes.
    void goingOnWithoutAPosition()
    {
        MeetingsFixture fx;
        // Switched off before the flow starts, since the flow looks at the location as it runs.
        fakeLocation().serviceEnabled = false;
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("POST", "/api/meetings/7/complete/", FakeBackend::json(200, QJsonObject{}));
        auto *view = fx.show(new QWidget);
        auto started = run(meeting_actions::startMeetingWithLocation(view, 7, true, {}));
        QDialog *noFix = waitForDialog("meetingNoFixDialog");
        QVERIFY(noFix);
        QCOMPARE(labelText(noFix, "dialogText"),
                 QStringLiteral(
                     "Location services are switched off on this device\n\nSwitch on "
                     "location, then tap TRY AGAIN -- or start the meeting without a location."));
        click(noFix, "noFixWithout");
        QVERIFY(waitUntil([&] { return started->has_value(); }));
        QVERIFY(**started);
        // The whole object is compared, so this also rules out an address key. A start keeps both
        // coordinates as explicit nulls, whereas the completion below drops them.
        QCOMPARE(fx.lastJson("POST", "/api/meetings/7/start/"),
                 (QJsonObject{{"latitude", QJsonValue::Null}, {"longitude", QJsonValue::Null}}));
        QVERIFY(fx.window.waitForSnack("Meeting started"));

        // Completion reuses the dialog name of the start flow, so the title is what shows which
        // action is being asked about.
        auto completed = run(meeting_actions::completeMeetingWithNotes(view, 7, "Signed up"));
        noFix = waitForDialog("meetingNoFixDialog");
        QVERIFY(noFix);
        QCOMPARE(labelText(noFix, "dialogTitle"), QStringLiteral("Complete Meeting"));
        click(noFix, "noFixWithout");
        QVERIFY(waitUntil([&] { return completed->has_value(); }));
        QCOMPARE(fx.lastJson("POST", "/api/meetings/7/complete/"),
                 (QJsonObject{{"notes", "Signed up"}}));
    }

    // A refused start shows the server's message, not its raw body.
    void aRefusedStartShowsTheServersMessage()
    {
        MeetingsFixture fx;
        // Without location the flow gets to the request through a single dialog, and no address
        // answer has to be registered.
        fakeLocation().serviceEnabled = false;
        fx.backend->on("POST", "/api/meetings/7/start/",
                       FakeBackend::json(400, QJsonObject{{"error", "Meeting already started"}}));
        auto *view = fx.show(new QWidget);
        auto started = run(meeting_actions::startMeetingWithLocation(view, 7, true, {}));
        click(waitForDialog("meetingNoFixDialog"), "noFixWithout");
        QVERIFY(waitUntil([&] { return started->has_value(); }));
        QVERIFY(!**started);
        QVERIFY(fx.window.waitForSnack("Meeting already started"));
        // A brace in the snack would mean that the JSON body leaked into the text shown to the
        // user.
        QVERIFY(!fx.window.snackText().contains("{"));
    }

    // A last known position counts as "You are here" only when fresh.
    void lastKnownPositionOnlyWhenFresh_data()
    {
        // The rows sit well to either side of the limit: one minute is accepted and thirty are
        // not. The exact limit is not pinned down, so moving it between the two breaks nothing
        // here.
        QTest::addColumn<int>("ageMinutes");
        QTest::addColumn<bool>("placeDialog");
        QTest::newRow("1 minute old") << 1 << true;
        QTest::newRow("30 minutes old") << 30 << false;
    }
    void lastKnownPositionOnlyWhenFresh()
    {
        QFETCH(int, ageMinutes);
        QFETCH(bool, placeDialog);
        MeetingsFixture fx;
        const QDateTime now = ist(2025, 3, 10, 11, 0);
        fixClock(now);
        // The live reading times out, which leaves the flow with nothing but the last known
        // position.
        fakeLocation().nextPosition =
            FakeLocation::failing(platform::Location::Failure::TimedOut, "slow");
        FakeLocation::Position last = FakeLocation::at(12.9, 77.5, 30.0);
        // The age counts back from the same fixed clock the flow uses, so it is exact. For the 30
        // minute row, 11:00 in India is 05:30 UTC, and the stamp becomes 05:00 UTC.
        last.timestamp = now.toUTC().addSecs(-60 * ageMinutes);
        fakeLocation().lastKnown = last;
        fx.backend->on("GET", "/api/meetings/address/",
                       FakeBackend::json(200, QJsonObject{{"address", "A"}}));
        auto *view = fx.show(new QWidget);
        auto started = run(meeting_actions::startMeetingWithLocation(view, 7, true, {}));
        if (placeDialog) {
            QDialog *place = waitForDialog("meetingStartPlaceDialog");
            QVERIFY(place);
            QCOMPARE(labelText(place, "startCoordinatesText"),
                     QStringLiteral("12.900000, 77.500000"));
            // Both branches end in a cancel, so the checks after them hold for both rows: the flow
            // answers false and no start is sent.
            click(place, "startPlaceCancel");
        } else {
            QDialog *noFix = waitForDialog("meetingNoFixDialog");
            QVERIFY(noFix);
            QVERIFY(labelText(noFix, "dialogText")
                        .startsWith("Only a position from 30 minutes ago is known."));
            click(noFix, "noFixCancel");
        }
        QVERIFY(waitUntil([&] { return started->has_value(); }));
        QVERIFY(!**started);
        QCOMPARE(fx.backend->requests("POST", "/api/meetings/7/start/").size(), 0);
    }

    // Notes typed into the completion dialog are asked about before NOT YET or Escape drops
    // them; kept, the dialog stays with them; an untouched dialog closes at once.
    void outcomeNotesAreAskedAboutBeforeTheyGo_data()
    {
        // Two ways out times three cases make six rows. The answer column is read only in rows
        // where something was typed.
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("answer"); // "", "keep" or "discard"
        for (const bool escape : {false, true}) {
            const char *way = escape ? "Escape" : "NOT YET";
            QTest::addRow("%s, untouched", way) << escape << false << QString();
            QTest::addRow("%s, typed, keep", way) << escape << true << QStringLiteral("keep");
            QTest::addRow("%s, typed, discard", way) << escape << true << QStringLiteral("discard");
        }
    }
    void outcomeNotesAreAskedAboutBeforeTheyGo()
    {
        QFETCH(bool, escape);
        QFETCH(bool, typed);
        QFETCH(QString, answer);
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        auto notes = run(meeting_actions::askMeetingOutcome(view, "Agenda sent", "Review"));
        // Closing may delete the dialog. A QPointer turns null then, so the later checks can ask
        // about it without touching freed memory.
        QPointer<QDialog> dialog = waitForDialog("meetingOutcomeDialog");
        QVERIFY(dialog);
        auto *field = child<QPlainTextEdit>(dialog, "meetingOutcomeField");
        if (typed)
            typeText(field, "Signed the order");
        // Escape is sent to the text field, not to the dialog, so the key also has to find its way
        // from the editor to the guard.
        const auto leave = [&] {
            if (escape)
                QTest::keyClick(field, Qt::Key_Escape);
            else
                click(dialog, "outcomeNotYet");
        };
        leave();
        if (!typed) {
            QVERIFY(waitUntil([&] { return notes->has_value(); }));
            QVERIFY(!openDialog("leaveGuardDialog"));
            // The task has ended but holds no text: this is how leaving without completing is told
            // apart from completing.
            QVERIFY(!notes->value().has_value());
            return;
        }
        // From here on the row has typed text, so leaving must bring up the question while the
        // dialog stays visible behind it.
        QDialog *question = waitForDialog("leaveGuardDialog");
        QVERIFY2(question, "the typed notes went without asking");
        QVERIFY(dialog && dialog->isVisible());
        click(question, answer == QLatin1String("keep") ? "leaveGuardKeep" : "leaveGuardDiscard");
        if (answer == QLatin1String("keep")) {
            QTest::qWait(50); // the answer reaches the guard
            QVERIFY(!openDialog("leaveGuardDialog"));
            QVERIFY(dialog && dialog->isVisible());
            // The outer optional is still empty, so the caller is still waiting and has not been
            // told that the dialog was left.
            QVERIFY(!notes->has_value());
            QCOMPARE(field->toPlainText(), QStringLiteral("Signed the order"));
            // Completing after a kept exit shows that the dialog still works and hands back the
            // same text.
            click(dialog, "outcomeComplete");
            QVERIFY(waitUntil([&] { return notes->has_value(); }));
            QCOMPARE(notes->value().value_or(QString()), QStringLiteral("Signed the order"));
            return;
        }
        QVERIFY(waitUntil([&] { return notes->has_value(); }));
        QVERIFY(!notes->value().has_value());
        // Deleted and merely hidden both count as closed; the test does not depend on which comes
        // first.
        QVERIFY(!dialog || !dialog->isVisible());
    }

    // A reason of nothing but spaces leaves the dialog open with an error. The next accepted
    // reason comes back trimmed: " Client travelling " is returned as "Client travelling".
    void blankCancelReasonIsRefused()
    {
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        // The name passed in is blank, so the text is expected to fall back to "The meeting"
        // instead of showing a gap.
        auto reason = run(meeting_cancel_dialog::askMeetingCancelReason(view, "  ", {}));
        QDialog *dialog = waitForDialog("meetingCancelDialog");
        QVERIFY(dialog);
        QCOMPARE(
            labelText(dialog, "dialogText"),
            QStringLiteral("The meeting will be called off. The reason is saved with the meeting "
                           "and shows on the meetings dashboard and the lead's timeline."));
        typeText(dialog, "cancelReasonField", "   ");
        click(dialog, "cancelMeetingButton");
        auto *error = dialog->findChild<QLabel *>("cancelReasonError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Please give a reason"));
        QVERIFY(openDialog("meetingCancelDialog"));
        typeText(dialog, "cancelReasonField", " Client travelling ");
        // Typing alone hides the error; it does not wait for the next press of the button.
        QVERIFY(!error->isVisible());
        click(dialog, "cancelMeetingButton");
        QVERIFY(waitUntil([&] { return reason->has_value(); }));
        QCOMPARE(reason->value().value_or(""), QStringLiteral("Client travelling"));
    }

    // A reason typed on the first showing is asked about before KEEP MEETING or Escape drops it;
    // an untouched dialog closes at once.
    void typedCancelReasonAsksBeforeItGoes_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("keep meeting") << false;
        QTest::newRow("escape") << true;
    }
    void typedCancelReasonAsksBeforeItGoes()
    {
        QFETCH(bool, escape);
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        // The dialog is a parameter because this test opens two of them in turn. Escape goes to
        // whichever widget has the focus, as a real key press would.
        const auto leave = [escape](QDialog *dialog) {
            if (escape)
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            else
                click(dialog, "keepMeetingButton");
        };
        auto untouched = run(meeting_cancel_dialog::askMeetingCancelReason(view, "Review", {}));
        QPointer<QDialog> dialog = waitForDialog("meetingCancelDialog");
        QVERIFY(dialog);
        leave(dialog);
        QVERIFY(waitUntil([&] { return untouched->has_value(); }));
        // A short wait instead of a single look, so a question that opens slightly late is still
        // caught.
        QVERIFY(!waitForDialog("leaveGuardDialog", 100));

        auto reason = run(meeting_cancel_dialog::askMeetingCancelReason(view, "Review", {}));
        dialog = waitForDialog("meetingCancelDialog");
        QVERIFY(dialog);
        typeText(dialog, "cancelReasonField", "Client travelling");
        leave(dialog);
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY2(ask, "typed reason dropped without asking");
        click(ask, "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!reason->has_value());
        // Leaving a second time must ask again: choosing to keep the text once does not switch the
        // question off.
        leave(dialog);
        click(waitForDialog("leaveGuardDialog"), "leaveGuardDiscard");
        QVERIFY(waitUntil([&] { return reason->has_value(); }));
        QVERIFY(!reason->value().has_value());
    }

    // A refused or unsent cancellation from the lead's list brings the reason dialog back with
    // the reason typed and why; KEEP MEETING then asks first, and a resend that goes reloads.
    void failedCancelComesBackWithTheReason_data()
    {
        // The two rows fail at different places: one gets a 400 from the backend, the other never
        // reaches it. The failure text is expected both in the snack and inside the dialog that
        // comes back.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("Meeting already started");
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedCancelComesBackWithTheReason()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        MeetingsFixture fx;
        const QString path = QStringLiteral("/api/meetings/1/status/");
        fx.backend->on("PUT", path,
                       FakeBackend::json(400, QJsonObject{{"error", "Meeting already started"}}));
        MeetingListWidget *list = readyList(fx, QStringLiteral("SCHEDULED"));
        QVERIFY(list);
        click(list->findChild<QWidget *>("meetingCancel"));
        QPointer<QDialog> dialog = waitForDialog("meetingCancelDialog");
        QVERIFY(dialog);
        typeText(dialog, "cancelReasonField", "Client travelling");
        // The base address is shared by the whole process. The scope guard puts it back even when
        // a failed check returns early; otherwise later tests would keep sending to the closed
        // port.
        const QString base = ApiConfig::baseUrl();
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        // Changed only now, because the list above had to load from the fake backend first.
        if (!reachable)
            ApiConfig::setBaseUrl(unreachableBase());
        click(dialog, "cancelMeetingButton");
        QVERIFY(fx.window.waitForSnack(failure));
        // Both dialogs carry the same object name. Waiting until the first is deleted ensures that
        // the next lookup finds the new one.
        QVERIFY(waitUntil([&] { return !dialog; }));
        dialog = waitForDialog("meetingCancelDialog");
        QVERIFY2(dialog, "the reason dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(dialog, "cancelReasonField")->toPlainText(),
                 QStringLiteral("Client travelling"));
        QCOMPARE(labelText(dialog, "cancelReasonFailure"), failure);

        // Nothing was typed into this second dialog, yet KEEP MEETING has to ask: the reason it
        // was reopened with counts as unsaved text.
        click(dialog, "keepMeetingButton");
        click(waitForDialog("leaveGuardDialog"), "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        // Brings the backend back within reach for the unsent row; for the refused row the address
        // is already this one.
        ApiConfig::setBaseUrl(base);
        // The rows start from different counts: the refused one has sent a PUT already, the unsent
        // one has not. Counting from here lets one check fit both, 1 to 2 or 0 to 1.
        const int sentBefore = int(fx.backend->requests("PUT", path).size());
        const int loadsBefore = int(fx.backend->requests("GET", "/api/lead-meetings/41/").size());
        fx.backend->on("PUT", path, FakeBackend::json(200, QJsonObject{}));
        click(dialog, "cancelMeetingButton");
        QVERIFY(fx.window.waitForSnack("Meeting cancelled"));
        // One more GET than before the resend shows that the list reloaded after the cancellation
        // went through.
        QVERIFY(fx.backend->waitForRequests("GET", "/api/lead-meetings/41/", loadsBefore + 1));
        QCOMPARE(int(fx.backend->requests("PUT", path).size()), sentBefore + 1);
        QCOMPARE(fx.lastJson("PUT", path),
                 (QJsonObject{{"status", "CANCELLED"}, {"reason", "Client travelling"}}));
    }

    // A refused completion from the lead's list brings the outcome dialog back with the notes
    // given and the failure; giving up at the location step ends it with nothing sent.
    void failedCompletionComesBackWithTheNotes()
    {
        MeetingsFixture fx;
        const QString path = QStringLiteral("/api/meetings/1/complete/");
        fx.backend->on("POST", path,
                       FakeBackend::json(400, QJsonObject{{"error", "Meeting not started"}}));
        MeetingListWidget *list = readyList(fx, QStringLiteral("IN_PROGRESS"));
        QVERIFY(list);
        click(list->findChild<QWidget *>("meetingComplete"));
        QPointer<QDialog> dialog = waitForDialog("meetingOutcomeDialog");
        QVERIFY(dialog);
        auto *field = child<QPlainTextEdit>(dialog, "meetingOutcomeField");
        // The meeting from readyList() has notes of its own, so the field is emptied first and the
        // later comparison sees only what is typed here.
        field->clear();
        typeText(field, "Signed the order");
        click(dialog, "outcomeComplete");
        QVERIFY(fx.window.waitForSnack("Meeting not started"));
        // As the returning dialog has the same name, the old one must be gone before it is looked
        // up again.
        QVERIFY(waitUntil([&] { return !dialog; }));
        dialog = waitForDialog("meetingOutcomeDialog");
        QVERIFY2(dialog, "the outcome dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(dialog, "meetingOutcomeField")->toPlainText(),
                 QStringLiteral("Signed the order"));
        QCOMPARE(labelText(dialog, "outcomeFailure"), QStringLiteral("Meeting not started"));
        // What came back counts as typed: NOT YET asks before it goes.
        click(dialog, "outcomeNotYet");
        click(waitForDialog("leaveGuardDialog"), "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        // Given up at the location step: it ends, the dialog does not come back.
        fakeLocation().serviceEnabled = false;
        click(dialog, "outcomeComplete");
        click(waitForDialog("meetingNoFixDialog"), "noFixCancel");
        // Nothing signals that a dialog will not come back, so the test gives it a moment to
        // appear before checking that it has not.
        QTest::qWait(100);
        QVERIFY(!openDialog("meetingOutcomeDialog"));
        // The one request is the refused attempt from the start of the test; the abandoned second
        // attempt added none.
        QCOMPARE(fx.backend->requests("POST", path).size(), 1);
    }

    // START on another India day is refused before the position is read; on the day it goes on.
    void startOnlyOnTheScheduledIndiaDay()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 3, 10, 0, 30)); // still 9 March in UTC
        // The first meeting is at 15:30 on 9 March in India, the second at 01:30 on 10 March. Both
        // share the UTC date 9 March with the clock, so comparing UTC days would wrongly let both
        // start.
        fx.backend->on("GET", "/api/lead-meetings/41/",
                       FakeBackend::json(
                           200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T10:00:00Z"),
                                           leadMeeting(2, "SCHEDULED", "2025-03-09T20:00:00Z")}));
        auto *list = fx.show(new MeetingListWidget(41));
        QVERIFY(waitUntil([&] {
            return !list->isLoading() && list->canEdit() &&
                   list->findChildren<QWidget *>("meetingStart").size() == 2 &&
                   list->findChildren<QWidget *>("meetingStart").at(1)->isVisible();
        }));
        // The position in this list stands for the meeting: 0 is the one from yesterday, 1 the one
        // from today, in the order of the answer.
        const auto starts = list->findChildren<QWidget *>("meetingStart");
        click(starts.at(0));
        QVERIFY(fx.window.waitForSnack("Meeting can start only on scheduled date"));
        // The refusal has to come before any location reading, so the user is not asked for a
        // position that would go unused.
        QCOMPARE(fakeLocation().positionRequests, 0);
        // 20:00 UTC on 9 March is 01:30 on 10 March in India: today.
        click(list->findChildren<QWidget *>("meetingStart").at(1));
        QDialog *place = waitForDialog("meetingStartPlaceDialog");
        QVERIFY(place);
        QCOMPARE(fakeLocation().positionRequests, 1);
        // Cancelled here because no answer for a start is registered; reaching the place dialog is
        // all this test needs.
        click(place, "startPlaceCancel");
    }

    // EDIT on a card's meeting list opens the meeting form over the whole page, not over the
    // list alone.
    void editFromACardsListCoversThePage()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 3, 9, 9, 0));
        fx.backend->on("GET", "/api/lead-meetings/41/",
                       FakeBackend::json(200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T10:00:00Z")}));
        // Page, card and list are nested so that the form has nearer parents it could wrongly
        // attach to.
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->addStretch(1);
        auto *card = new QWidget(page);
        auto *cardColumn = new QVBoxLayout(card);
        auto *list = new MeetingListWidget(41, card);
        cardColumn->addWidget(list);
        // Kept low on purpose for the height check at the end: a form squeezed into the card could
        // not be taller than 180.
        card->setFixedHeight(180);
        column->addWidget(card);
        fx.window.stack->addWidget(page);
        fx.window.stack->setCurrentWidget(page);
        // The button does not exist until the meeting's card has been built, so the null check
        // comes before isVisible().
        QVERIFY(waitUntil([&] {
            auto *edit = list->findChild<QWidget *>("meetingEdit");
            return !list->isLoading() && edit && edit->isVisible();
        }));
        click(list->findChild<QWidget *>("meetingEdit"));
        QWidget *form = nullptr;
        QVERIFY(waitUntil([&] {
            form = page->findChild<QWidget *>("meetingFormModal");
            return form && form->isVisible();
        }));
        SheetHost *host = SheetHost::of(form);
        QVERIFY(host);
        QCOMPARE(host->parentWidget(), page);
        // A child's geometry is measured inside its parent, so covering the page means matching
        // its rect(), which starts at 0,0, and not its geometry().
        QCOMPARE(host->geometry(), page->rect());
        QVERIFY(host->panel()->height() > card->height());
        host->done();
    }

    // An older load answering after a newer one leaves the newer meetings.
    void newestLoadWins()
    {
        MeetingsFixture fx;
        const QString path = QStringLiteral("/api/lead-meetings/41/");
        fx.backend->on("GET", path,
                       FakeBackend::json(200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T10:00:00Z")}));
        auto *list = fx.show(new MeetingListWidget(41));
        // The first load must be over before the race starts, or its answer could be mistaken for
        // one of the two being compared.
        QVERIFY(waitUntil([&] { return !list->isLoading(); }));
        const auto ids = [list] {
            QList<qint64> out;
            for (const Meeting &m : list->meetings())
                out << m.id;
            return out;
        };
        // The older reload is answered with meetings 2 and 4, the newer one with 3, and only 3 may
        // remain. The reloads are detached, since waiting for the first would stop the second from
        // overtaking it. An empty return means success; other text says what went wrong and
        // becomes the failure message below.
        const QString failure = olderAnswerLoses(
            *fx.backend,
            {"GET", path,
             FakeBackend::json(200, QJsonArray{leadMeeting(2, "SCHEDULED", "2025-03-09T10:00:00Z"),
                                               leadMeeting(4, "SCHEDULED", "2025-03-09T10:00:00Z")}),
             FakeBackend::json(200, QJsonArray{leadMeeting(3, "SCHEDULED", "2025-03-09T10:00:00Z")}),
             [&] { detach(list->reload()); },
             [&] { return !list->isLoading() && ids() == QList<qint64>{3}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstLeadMeetingFlows)

#include "tst_lead_meeting_flows.moc"
