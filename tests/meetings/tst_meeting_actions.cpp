/*
 * Drives starting, completing and cancelling a meeting, and opening its link, through the real
 * dialogs against fake location, permission, launcher and server objects. A call that waits for an
 * answer in a dialog runs inside Background while the test finds that dialog by object name, types
 * and clicks, then waits for done() and reads the result. What reached the server is judged from
 * the requests FakeBackend recorded, what the user saw from the snack text and the labels. The
 * fakes have to be set before the action starts, since it may read them at once.
 */
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/utils/date_utils.h"
#include "support/fake_location.h"
#include "support/fake_permissions.h"
#include "support/fake_url_launcher.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "tst_meeting_support.h"

#include "features/meetings/widgets/complete_meeting_dialog.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_actions.h"
#include "features/meetings/widgets/meeting_actions_location.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace norvane::test;
using meeting_test::Background;
using meeting_test::meetingJson;

namespace {

// Without overrides the meeting can be started now and does not insist on a location. Tests that
// need the in-person rules set meeting_type to OFFLINE.
CrmMeeting actionMeeting(const QJsonObject &overrides = {})
{
    return CrmMeeting::fromJson(meetingJson(overrides));
}

// Counted from now in Indian time, so the calendar day matches the one the start rule goes by even
// when the machine runs in another zone.
QString actionScheduledIn(int days)
{
    return date_utils::nowIst().addDays(days).toString(Qt::ISODate);
}

// The fake answers by exact path, so the 41 here has to stay the id that meetingJson gives its
// meeting.
const QString kActionStart = QStringLiteral("/api/crm/meetings/41/start/");
const QString kActionComplete = QStringLiteral("/api/crm/meetings/41/complete/");
const QString kActionCancel = QStringLiteral("/api/crm/meetings/41/cancel/");

// An address where nothing listens: a send there gets no answer.
QString unreachableBase()
{
    // Listening without naming a port lets the system pick a free one. Once the server is closed
    // again, a connection to that port is refused at once instead of running into a timeout.
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

class TstMeetingActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    // Parent of the dialogs and place of the snack messages; each test gets a new one.
    std::unique_ptr<WindowFixture> fx;

private slots:
    // When a QVERIFY fails in here, Qt Test does not run the test function, so the tests can rely
    // on an open window.
    void init()
    {
        backend = signedInBackend();
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(1000, 760)));
        // Starting and completing succeed unless a test registers another answer for the same
        // path.
        backend->on("POST", kActionStart, FakeBackend::json(200, QJsonObject{}));
        backend->on("POST", kActionComplete, FakeBackend::json(200, QJsonObject{}));
    }
    void cleanup()
    {
        // The window goes before the backend, the reverse of init, so that no widget is left when
        // the backend is destroyed.
        fx.reset();
        backend.reset();
    }

    void startOnAnotherDayIsRefusedWithoutReadingTheLocation()
    {
        // Tomorrow and OFFLINE: were the date not looked at first, this meeting would need a
        // position.
        const CrmMeeting m = actionMeeting(
            {{"scheduled_datetime", actionScheduledIn(1)}, {"meeting_type", "OFFLINE"}});
        QVERIFY(!await(CrmMeetingActions::start(fx->window.get(), m)));
        QCOMPARE(fx->snackText(), QStringLiteral("Meeting can start only on scheduled date"));
        // Both counters at zero show that the date is refused before any position is asked for, a
        // last known one included.
        QCOMPARE(fakeLocation().positionRequests, 0);
        QCOMPARE(fakeLocation().lastKnownRequests, 0);
        QCOMPARE(backend->requestCount(), 0);
    }

    void inPersonWithLocationOffAsksAndCancelSendsNothing()
    {
        fakeLocation().serviceEnabled = false;
        // The call does not finish until the dialog is answered, so awaiting it directly would
        // block the test.
        Background<bool> start(CrmMeetingActions::start(
            fx->window.get(), actionMeeting({{"meeting_type", "OFFLINE"}})));
        QDialog *ask = waitForDialog("mtgTurnOnLocation");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Turn on location"));
        QVERIFY(showsText(ask, "Location services are switched off on this device"));
        QVERIFY(showsText(ask, "cannot be started without your location"));
        // The button's text follows the cause: location switched off leads to the location
        // settings, a blocked permission to the app settings.
        QCOMPARE(child<QPushButton>(ask, "mtgLocationSettings")->text(),
                 QStringLiteral("Location settings"));
        click(ask, "mtgLocationCancel");
        QVERIFY(waitUntil([&] { return start.done(); }));
        // Backing out gives false, and nothing may have been posted by then.
        QVERIFY(!start.result());
        QCOMPARE(backend->requests("POST", kActionStart).size(), 0);
    }

    void blockedPermissionOffersAppSettingsAndRetries()
    {
        // The device's location is on here; only the app's permission stands in the way, and
        // permanently.
        fakePermissions().status[platform::Permissions::Permission::Location] =
            platform::Permissions::Status::PermanentlyDenied;
        Background<bool> start(CrmMeetingActions::start(
            fx->window.get(), actionMeeting({{"meeting_type", "OFFLINE"}})));
        QDialog *ask = waitForDialog("mtgTurnOnLocation");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Allow location"));
        QVERIFY(showsText(ask, "Location permission is blocked in device settings"));
        QCOMPARE(child<QPushButton>(ask, "mtgLocationSettings")->text(),
                 QStringLiteral("App settings"));
        // Allowed meanwhile: Try again captures afresh and goes on to the confirmation.
        fakePermissions().status[platform::Permissions::Permission::Location] =
            platform::Permissions::Status::Granted;
        click(ask, "mtgLocationRetry");
        // Waits for the confirmation by name, since the question just answered may still be
        // closing.
        QVERIFY(waitUntil([&] { return openDialog("mtgConfirmLocation") != nullptr; }));
        // Both location dialogs use the same name for their cancel button, so the click has to be
        // given the right dialog.
        click(openDialog("mtgConfirmLocation"), "mtgLocationCancel");
        QVERIFY(waitUntil([&] { return start.done(); }));
        QVERIFY(!start.result());
        QCOMPARE(backend->requests("POST", kActionStart).size(), 0);
    }

    void onlineWithoutLocationStartsWithoutPlace()
    {
        // The same obstacle as for the in-person meeting above, but this meeting is online, so it
        // must start without asking.
        fakeLocation().serviceEnabled = false;
        // Awaited directly because no dialog is expected to hold the call up.
        QVERIFY(await(CrmMeetingActions::start(fx->window.get(), actionMeeting())));
        QVERIFY(!openDialog());
        const QJsonObject body = backend->requests("POST", kActionStart).first().json().toObject();
        // isNull is true only for an explicit null, so the three keys have to be in the body even
        // though there is no place to send.
        QVERIFY(body.value("start_latitude").isNull());
        QVERIFY(body.value("start_longitude").isNull());
        QVERIFY(body.value("start_location").isNull());
        QCOMPARE(fx->snackText(), QStringLiteral("Meeting started"));
    }

    void confirmedPlaceIsSentAsCoordinatesAndMapLink()
    {
        fakeLocation().nextPosition = FakeLocation::at(28.5, 77.25, 12.4);
        Background<bool> start(CrmMeetingActions::start(
            fx->window.get(), actionMeeting({{"meeting_type", "OFFLINE"}})));
        QDialog *confirm = waitForDialog("mtgConfirmLocation");
        QVERIFY(confirm);
        QVERIFY(showsText(confirm, "Start meeting here?"));
        // The label shows five decimals, whereas the map link further down carries the plain
        // numbers 28.5 and 77.25.
        QCOMPARE(child<QLabel>(confirm, "mtgLocationCoords")->text(),
                 QStringLiteral("28.50000, 77.25000"));
        // The accuracy of 12.4 metres is shown rounded to whole metres.
        QVERIFY(showsText(confirm, "Location captured (±12 m)"));
        click(confirm, "mtgLocationConfirm");
        QVERIFY(waitUntil([&] { return start.done(); }));
        QVERIFY(start.result());
        const QJsonObject body = backend->requests("POST", kActionStart).first().json().toObject();
        QCOMPARE(body.value("start_latitude").toDouble(), 28.5);
        QCOMPARE(body.value("start_longitude").toDouble(), 77.25);
        // The place is sent as a link built from latitude, then longitude; swapped, it would point
        // somewhere else.
        QCOMPARE(body.value("start_location").toString(),
                 QStringLiteral("https://www.google.com/maps?q=28.5,77.25"));
    }

    void lastKnownPositionCountsOnlyWhileFresh_data()
    {
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<bool>("confirmShown");
        // One age well inside the accepted span and one well outside it. The exact limit lies in
        // between and is not pinned down here.
        QTest::newRow("a minute old") << 60 << true;
        QTest::newRow("two hours old") << 7200 << false;
    }
    void lastKnownPositionCountsOnlyWhileFresh()
    {
        QFETCH(int, ageSecs);
        QFETCH(bool, confirmShown);
        // The current position times out, which leaves the last known one as the only candidate.
        fakeLocation().nextPosition =
            FakeLocation::failing(platform::Location::Failure::TimedOut, "timed out");
        auto last = FakeLocation::at(19.07, 72.87, 40);
        // Counted back from the present in UTC, so the age is right at the moment the row runs.
        last.timestamp = QDateTime::currentDateTimeUtc().addSecs(-ageSecs);
        fakeLocation().lastKnown = last;
        Background<bool> start(CrmMeetingActions::start(
            fx->window.get(), actionMeeting({{"meeting_type", "OFFLINE"}})));
        // Waits for whichever dialog comes. The wrong one then fails at the lookup by name below
        // instead of as a bare timeout.
        QVERIFY(waitUntil([] { return openDialog() != nullptr; }));
        if (confirmShown) {
            QVERIFY(openDialog("mtgConfirmLocation"));
            click(openDialog("mtgConfirmLocation"), "mtgLocationCancel");
        } else {
            QDialog *ask = openDialog("mtgTurnOnLocation");
            QVERIFY(ask);
            // 7200 seconds are shown as 2 h, which tells the user why the old position was not
            // taken.
            QCOMPARE(child<QLabel>(ask, "mtgLocationNote")->text(),
                     QStringLiteral("Last known location is 2 h old"));
            click(ask, "mtgLocationCancel");
        }
        QVERIFY(waitUntil([&] { return start.done(); }));
        QCOMPARE(backend->requests("POST", kActionStart).size(), 0);
    }

    void completionWithAiSummaryOpensFollowUpPrefilled()
    {
        // Taken from today's date in India, so the suggested day lies ahead whenever the test
        // runs.
        const QDate next = date_utils::todayIst().addDays(4);
        backend->on(
            "POST", "/api/crm/meetings/41/ai-summary/",
            FakeBackend::json(
                200, QJsonObject{{"summary", "Wants the deck"},
                                 {"action_items", QJsonArray{"Send deck"}},
                                 {"next_followup", QJsonObject{{"date", next.toString(Qt::ISODate)},
                                                               {"channel", "WHATSAPP"},
                                                               {"reason", "share the deck"}}}}));
        fakeLocation().nextPosition = FakeLocation::at(28.5, 77.25, 12);
        Background<bool> complete(CrmMeetingActions::complete(
            fx->window.get(),
            actionMeeting({{"meeting_type", "OFFLINE"}, {"status", "IN_PROGRESS"}})));
        QDialog *dialog = waitForDialog("completeMeetingDialog");
        QVERIFY(dialog);
        typeText(dialog, "completeNotes", "deck chahiye, call thursday");
        click(dialog, "completeTidy");
        // The suggestion shows the channel's display name, "WhatsApp", for the code WHATSAPP the
        // server sent.
        QVERIFY(waitUntil([&] { return showsText(dialog, "Set next follow-up: WhatsApp on"); }));
        // The tidied text replaces the rough notes: the summary, a blank line, then the action
        // items as bullets.
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(),
                 QStringLiteral("Wants the deck\n\nAction items:\n• Send deck"));
        click(dialog, "completeContinue");
        QDialog *confirm = waitForDialog("mtgConfirmLocation");
        QVERIFY(confirm);
        // Completing uses the same confirmation dialog as starting, with its own question.
        QVERIFY(showsText(confirm, "Complete meeting here?"));
        click(confirm, "mtgLocationConfirm");
        QVERIFY(waitUntil([&] { return complete.done(); }));
        QVERIFY(complete.result());
        const QJsonObject body =
            backend->requests("POST", kActionComplete).first().json().toObject();
        QCOMPARE(body.value("notes").toString(),
                 QStringLiteral("Wants the deck\n\nAction items:\n• Send deck"));
        // The completion sends its place under the end_ keys, where the start uses start_.
        QCOMPARE(body.value("end_latitude").toDouble(), 28.5);
        CrmFollowUpFormSheet *sheet = nullptr;
        // The sheet is looked up in the window and waited for separately, because complete may
        // report its result before the sheet is there.
        QVERIFY(waitUntil([&] {
            sheet = fx->window->findChild<CrmFollowUpFormSheet *>();
            return sheet != nullptr;
        }));
        // The sheet opens on VISIT although the suggestion named WHATSAPP; the suggested channel
        // lives on in the note's second row.
        QCOMPARE(sheet->channel(), QStringLiteral("VISIT"));
        QCOMPARE(sheet->nextDate(), std::optional<QDate>(next));
        // The note takes the meeting's title, the bare summary without the action items, and the
        // channel with its reason.
        QCOMPARE(sheet->note(), QStringLiteral("Meeting \"Portfolio review\": Wants the deck\n"
                                               "Next: WhatsApp - share the deck."));
    }

    // The notes, tidied ones included, outlive a cancelled location question and a failed send:
    // the next opening shows them again, until the completion has gone through.
    void completionNotesAreKeptUntilItGoesThrough()
    {
        const QDate next = date_utils::todayIst().addDays(2);
        backend->on(
            "POST", "/api/crm/meetings/41/ai-summary/",
            FakeBackend::json(
                200, QJsonObject{{"summary", "Wants the deck"},
                                 {"next_followup", QJsonObject{{"date", next.toString(Qt::ISODate)},
                                                               {"channel", "CALL"}}}}));
        // The first completion sent gets the 500 and the second the 200. The attempt cancelled at
        // the location question must send nothing, or it would use up the failure too early.
        backend->onSequence("POST", kActionComplete,
                            {FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
                             FakeBackend::json(200, QJsonObject{})});
        fakeLocation().nextPosition = FakeLocation::at(28.5, 77.25, 12);
        // One meeting serves all three openings, because the kept draft is found by the meeting's
        // id.
        const CrmMeeting meeting =
            actionMeeting({{"meeting_type", "OFFLINE"}, {"status", "IN_PROGRESS"}});
        const QString tidied = QStringLiteral("Wants the deck");

        Background<bool> first(CrmMeetingActions::complete(fx->window.get(), meeting));
        QDialog *dialog = waitForDialog("completeMeetingDialog");
        QVERIFY(dialog);
        typeText(dialog, "completeNotes", "deck chahiye");
        click(dialog, "completeTidy");
        QVERIFY(waitUntil([&] { return showsText(dialog, "Set next follow-up: Call on"); }));
        click(dialog, "completeContinue");
        click(waitForDialog("mtgConfirmLocation"), "mtgLocationCancel");
        QVERIFY(waitUntil([&] { return first.done(); }));
        QVERIFY(!first.result());
        // The location question was cancelled before anything was sent; only the draft remains of
        // this attempt.
        QCOMPARE(backend->requests("POST", kActionComplete).size(), 0);

        // Reopened: the tidied notes, their undo and the suggestion are back.
        auto again = std::make_unique<Background<bool>>(
            CrmMeetingActions::complete(fx->window.get(), meeting));
        dialog = waitForDialog("completeMeetingDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(), tidied);
        // Undo being offered shows that the draft holds the state from before the tidy as well,
        // not just the text in the field.
        QVERIFY(child<QWidget>(dialog, "completeUndo")->isVisible());
        QVERIFY(child<QWidget>(dialog, "completeSuggestion")->isVisible());
        click(dialog, "completeContinue");
        click(waitForDialog("mtgConfirmLocation"), "mtgLocationConfirm");
        QVERIFY(waitUntil([&] { return again->done(); }));
        QVERIFY(!again->result());
        // The user sees the server's own "detail" text, and the result is false, so the draft has
        // to stay for the third opening.
        QVERIFY(fx->waitForSnack("Server down"));

        // Still there after the failure; this time it goes through, and is then forgotten.
        Background<bool> third(CrmMeetingActions::complete(fx->window.get(), meeting));
        dialog = waitForDialog("completeMeetingDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(), tidied);
        click(dialog, "completeContinue");
        click(waitForDialog("mtgConfirmLocation"), "mtgLocationConfirm");
        QVERIFY(waitUntil([&] { return third.done(); }));
        QVERIFY(third.result());
        const QList<RecordedRequest> posts = backend->requests("POST", kActionComplete);
        // Two sends for three openings: the failed one and the one that went through, both with
        // the same tidied notes.
        QCOMPARE(posts.size(), 2);
        for (const RecordedRequest &r : posts)
            QCOMPARE(r.json().toObject().value("notes").toString(), tidied);
        // Success clears the draft, so a later opening for this meeting does not bring old notes
        // back.
        QVERIFY(!CompleteMeetingDialog::keptDraft(meeting.id));
        // The suggestion came from the tidy in the first opening. It survived two reopenings with
        // the draft and still leads to the follow-up sheet.
        QVERIFY(waitUntil([&] { return fx->window->findChild<CrmFollowUpFormSheet *>(); }));
    }

    void completionWithoutTidyOpensNoFollowUp()
    {
        Background<bool> complete(CrmMeetingActions::complete(
            fx->window.get(), actionMeeting({{"status", "IN_PROGRESS"}})));
        QDialog *dialog = waitForDialog("completeMeetingDialog");
        QVERIFY(dialog);
        // Continuing with empty notes keeps the dialog open with a message, and typing takes that
        // message away again.
        click(dialog, "completeContinue");
        QVERIFY(showsText(dialog, "Add a note to complete the meeting"));
        typeText(dialog, "completeNotes", "  Went well  ");
        QVERIFY(!showsText(dialog, "Add a note to complete the meeting"));
        click(dialog, "completeContinue");
        // The meeting is not in person, yet a position that could be captured is still put to the
        // user before it is sent.
        click(waitForDialog("mtgConfirmLocation"), "mtgLocationConfirm");
        QVERIFY(waitUntil([&] { return complete.done(); }));
        QVERIFY(complete.result());
        // The notes go out trimmed: "  Went well  " is sent as "Went well".
        QCOMPARE(backend->requests("POST", kActionComplete)
                     .first()
                     .json()
                     .toObject()
                     .value("notes")
                     .toString(),
                 QStringLiteral("Went well"));
        // Without a tidy there is no suggestion to prefill from, so no sheet opens.
        QVERIFY(!fx->window->findChild<CrmFollowUpFormSheet *>());
    }

    void tidyFailureAndUndo()
    {
        // The first tidy that is sent fails and the second succeeds with a date lacking its day.
        backend->onSequence(
            "POST", "/api/crm/meetings/41/ai-summary/",
            {FakeBackend::json(400, QJsonObject{{"error", "AI is busy"}}),
             FakeBackend::json(200,
                               QJsonObject{{"summary", "Tidy"},
                                           {"next_followup", QJsonObject{{"date", "2026-3"}}}})});
        Background<bool> complete(CrmMeetingActions::complete(fx->window.get(), actionMeeting()));
        QDialog *dialog = waitForDialog("completeMeetingDialog");
        click(dialog, "completeTidy");
        QVERIFY(showsText(dialog, "Type a few rough notes first, in any language."));
        // Empty notes are turned down inside the dialog. No request goes out, so the 400 is still
        // waiting for the next tidy.
        QCOMPARE(backend->requestCount(), 0);
        typeText(dialog, "completeNotes", "rough");
        click(dialog, "completeTidy");
        QVERIFY(waitUntil([&] { return showsText(dialog, "AI is busy"); }));
        // A failed tidy leaves the typed notes exactly as they were, ready for another try.
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(),
                 QStringLiteral("rough"));
        click(dialog, "completeTidy");
        // The changed button text marks the end of a successful tidy, so the suggestion can be
        // looked at from here on.
        QVERIFY(waitUntil(
            [&] { return child<QPushButton>(dialog, "completeTidy")->text() == "Tidy again"; }));
        // A date of two parts gives no suggestion.
        QVERIFY(!child<QWidget>(dialog, "completeSuggestion")->isVisible());
        click(dialog, "completeUndo");
        // Undo brings back the text from before the tidy and, with it, the button's first label.
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(),
                 QStringLiteral("rough"));
        QCOMPARE(child<QPushButton>(dialog, "completeTidy")->text(),
                 QStringLiteral("Tidy up with AI"));
        click(dialog, "completeCancel");
        QVERIFY(waitUntil([&] { return complete.done(); }));
        // Cancelling the dialog gives false, and the completion path must have seen no request.
        QVERIFY(!complete.result());
        QCOMPARE(backend->requests("POST", kActionComplete).size(), 0);
    }

    // While the notes are being tidied CONTINUE is off, and nothing is completed.
    void continueWaitsForTheTidy()
    {
        const QString tidyPath = QStringLiteral("/api/crm/meetings/41/ai-summary/");
        backend->on("POST", tidyPath, FakeBackend::json(200, QJsonObject{{"summary", "Tidy"}}));
        // The answer is held back until releaseAll, which keeps the dialog in its tidying state
        // for as long as the test needs.
        backend->hold("POST", tidyPath);
        Background<bool> complete(CrmMeetingActions::complete(fx->window.get(), actionMeeting()));
        QDialog *dialog = waitForDialog("completeMeetingDialog");
        typeText(dialog, "completeNotes", "rough");
        click(dialog, "completeTidy");
        // Makes sure the tidy request has arrived, so the button is looked at while the answer is
        // pending and not before the tidy began.
        QVERIFY(backend->waitForHeld("POST", tidyPath, 1));
        auto *go = child<QPushButton>(dialog, "completeContinue");
        QVERIFY(!go->isEnabled());
        // click() on a disabled QPushButton does nothing, so the dialog must still be open
        // afterwards.
        go->click();
        QVERIFY(dialog->isVisible());
        backend->releaseAll();
        // The released answer is handled by the event loop, so the button becomes usable a little
        // later and not at once.
        QVERIFY(waitUntil([&] { return go->isEnabled(); }));
        QCOMPARE(child<QPlainTextEdit>(dialog, "completeNotes")->toPlainText(),
                 QStringLiteral("Tidy"));
        click(dialog, "completeCancel");
        QVERIFY(waitUntil([&] { return complete.done(); }));
        QCOMPARE(backend->requests("POST", kActionComplete).size(), 0);
    }

    // Calls followUpDraft directly, without dialog or server, to pin down its fallbacks.
    void followUpNoteWithoutReason()
    {
        CrmAiSummary summary;
        summary.summary = "Fine";
        // A channel the program does not know falls back to CALL. As the reason is empty too, the
        // note ends in a general "Follow up." without naming a channel.
        summary.channel = "SMOKE";
        const CrmAiDraft draft = CrmMeetingActions::followUpDraft(actionMeeting(), summary);
        QCOMPARE(draft.channel, QStringLiteral("CALL"));
        QCOMPARE(draft.note,
                 QStringLiteral("Meeting \"Portfolio review\": Fine\nNext: Follow up."));
    }

    void cancelSendsReasonAndNamesWhoWasTold()
    {
        backend->on(
            "POST", kActionCancel,
            FakeBackend::json(200, QJsonObject{{"emailed_to", QJsonArray{"a@x.in", "b@x.in"}}}));
        // The reason is optional: confirming straight away cancels the meeting with empty text.
        Background<bool> cancel(CrmMeetingActions::cancel(fx->window.get(), actionMeeting()));
        QDialog *dialog = waitForDialog("cancelMeetingDialog");
        QVERIFY(dialog);
        click(dialog, "cancelConfirm");
        QVERIFY(waitUntil([&] { return cancel.done(); }));
        QVERIFY(cancel.result());
        QCOMPARE(backend->requests("POST", kActionCancel)
                     .first()
                     .json()
                     .toObject()
                     .value("reason")
                     .toString(),
                 QString());
        // The addresses come from the answer's emailed_to list, joined by commas. An answer
        // without that list gives just "Meeting cancelled", as the resend test further down shows.
        QCOMPARE(fx->snackText(),
                 QStringLiteral("Meeting cancelled. Cancellation emailed to a@x.in, b@x.in"));

        // A second run that is left by the back button. The count stays at one, so only the first
        // run has sent anything.
        Background<bool> back(CrmMeetingActions::cancel(fx->window.get(), actionMeeting()));
        click(waitForDialog("cancelMeetingDialog"), "cancelBack");
        QVERIFY(waitUntil([&] { return back.done(); }));
        QVERIFY(!back.result());
        QCOMPARE(backend->requests("POST", kActionCancel).size(), 1);
    }

    // A refused or unsent cancellation brings the dialog back with the reason typed and why it
    // failed; leaving it then asks first, and a resend that goes through gives true.
    void failedCancelComesBackWithTheReason_data()
    {
        // "refused" gets an answer from the server, "unsent" gets none. The unsent text is taken
        // from net::unsentText itself, so the test follows its wording.
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << true << QStringLiteral("Meeting already started");
        QTest::newRow("unsent") << false << net::unsentText(net::Typed::Kept);
    }
    void failedCancelComesBackWithTheReason()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, failure);
        // Registered for both rows, but the unsent row never reaches it, because its base address
        // points elsewhere.
        backend->on("POST", kActionCancel,
                    FakeBackend::json(400, QJsonObject{{"error", "Meeting already started"}}));
        const QString base = ApiConfig::baseUrl();
        // Puts the address back even when a QVERIFY returns early. It is global, so the tests that
        // follow would otherwise send to the dead port.
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        if (!reachable)
            ApiConfig::setBaseUrl(unreachableBase());
        Background<bool> cancel(CrmMeetingActions::cancel(fx->window.get(), actionMeeting()));
        // QPointer turns null when the dialog is deleted, which is how the test can tell the old
        // dialog from the one that comes back under the same name.
        QPointer<QDialog> dialog = waitForDialog("cancelMeetingDialog");
        QVERIFY(dialog);
        typeText(dialog, "cancelReason", "Client travelling ");
        click(dialog, "cancelConfirm");
        QVERIFY(fx->waitForSnack(failure));
        // The first dialog must be gone before the next search, or waitForDialog could find it
        // again.
        QVERIFY(waitUntil([&] { return !dialog; }));
        dialog = waitForDialog("cancelMeetingDialog");
        QVERIFY2(dialog, "the reason dialog did not come back");
        // The same call is still running: the failure leads back to the dialog instead of ending
        // in false.
        QVERIFY(!cancel.done());
        // The text returns exactly as typed, trailing space included. Only the reason that is sent
        // is trimmed.
        QCOMPARE(child<QPlainTextEdit>(dialog, "cancelReason")->toPlainText(),
                 QStringLiteral("Client travelling "));
        QCOMPARE(child<QLabel>(dialog, "cancelFailure")->text(), failure);

        // What came back counts as typed: BACK asks before it goes.
        click(dialog, "cancelBack");
        click(waitForDialog("leaveGuardDialog"), "leaveGuardKeep");
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog && dialog->isVisible());

        // The unsent row needs the working address again before its resend; for the refused row
        // this changes nothing.
        ApiConfig::setBaseUrl(base);
        // The refused row has recorded one request by now and the unsent row none, so the resend
        // is counted as one more than this.
        const int sentBefore = backend->requests("POST", kActionCancel).size();
        // Replaces the 400, so the resend succeeds.
        backend->on("POST", kActionCancel, FakeBackend::json(200, QJsonObject{}));
        click(dialog, "cancelConfirm");
        QVERIFY(waitUntil([&] { return cancel.done(); }));
        QVERIFY(cancel.result());
        QCOMPARE(fx->snackText(), QStringLiteral("Meeting cancelled"));
        const QList<RecordedRequest> sent = backend->requests("POST", kActionCancel);
        QCOMPARE(sent.size(), sentBefore + 1);
        QCOMPARE(sent.last().json().toObject().value("reason").toString(),
                 QStringLiteral("Client travelling"));
    }

    // With nothing typed a failure shows its text and gives false, as before.
    void failedCancelWithoutReasonEnds()
    {
        backend->on("POST", kActionCancel,
                    FakeBackend::json(400, QJsonObject{{"error", "Meeting already started"}}));
        Background<bool> cancel(CrmMeetingActions::cancel(fx->window.get(), actionMeeting()));
        // Nothing is typed, so there is no text to save and the call ends after this one attempt.
        click(waitForDialog("cancelMeetingDialog"), "cancelConfirm");
        QVERIFY(waitUntil([&] { return cancel.done(); }));
        QVERIFY(!cancel.result());
        QVERIFY(fx->waitForSnack("Meeting already started"));
        // The dialog must not come back, in contrast to the case with a reason.
        QVERIFY(!fx->window->findChild<QDialog *>("cancelMeetingDialog"));
    }

    void openLink_data()
    {
        // The "opened" column is the address handed to the system, empty when nothing may be
        // handed over.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("systemOpens");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("snack");
        QTest::newRow("no scheme") << " meet.example.com/x " << true << "https://meet.example.com/x"
                                   << "";
        // A blank link is ignored without a message.
        QTest::newRow("blank") << "   " << true << ""
                               << "";
        // The address does reach the launcher here. It is the launcher's refusal that brings the
        // message.
        QTest::newRow("system refuses")
            << "https://zoom.example/j/1" << false << "https://zoom.example/j/1"
            << "Could not open the link";
        // The launcher would accept anything in this row, so the message can only come from the
        // scheme being turned down beforehand.
        QTest::newRow("not a web link") << "file:///etc/passwd" << true << ""
                                        << "Could not open the link";
    }
    // Nothing is awaited: the launcher's list and the snack text are read as soon as openLink
    // returns.
    void openLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, systemOpens);
        fakeUrlLauncher().openResult = systemOpens;
        CrmMeetingActions::openLink(fx->window.get(), link);
        // QTEST compares with the row's column of that name. The empty list is handled first
        // because last() must not be called on it.
        QTEST(fakeUrlLauncher().opened.isEmpty() ? QString()
                                                 : fakeUrlLauncher().opened.last().toString(),
              "opened");
        QTEST(fx->snackText(), "snack");
    }
};

NORVANE_TEST(TstMeetingActions)
#include "tst_meeting_actions.moc"
