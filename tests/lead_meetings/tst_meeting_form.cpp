/*
 * Drives the lead's meeting form and meeting list as live widgets against a fake backend, checking
 * what they show and what they send. Each test builds its own MeetingsFixture, registers answers
 * with on() before the widget that asks for them is shown, acts by object name or public method,
 * then waits for a state to settle. Form tests read the recorded POST or PUT; list tests look at
 * the buttons, cards and loaded-state phase. The fixture clock is pinned with fixClock where a
 * test compares against today.
 */
#include "meetings_fixture.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_meetings/widgets/meeting_form_modal.h"
#include "features/lead_meetings/widgets/meeting_list_widget.h"
#include "support/loaded_state_phases.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace meetings_test;
using namespace norvane::test;

namespace {

// Opens the form by its route instead of constructing it, so the lead's id and name travel as
// route arguments and the task yields whatever the route closes with. That value comes only when
// the route closes, so a caller attaches a continuation and carries on using the form.
QCoro::Task<QVariant> pushForm(Navigator *nav, qint64 leadId)
{
    QVariantMap args;
    args.insert(lead_meetings_routes::argLeadId, leadId);
    args.insert(lead_meetings_routes::argLeadName, QStringLiteral("Ravi Kumar"));
    // The arguments and the task are locals of this coroutine, so they live in its frame until the
    // route has closed.
    QCoro::Task<QVariant> opening = nav->push(lead_meetings_routes::meetingForm, args);
    co_return co_await std::move(opening);
}

} // namespace

// The class has no fields, init or cleanup, so set-up and tear-down rest on the fixture local to
// each slot. Q_OBJECT in a .cpp file is the reason for the .moc include at the end.
class TstMeetingForm : public QObject
{
    Q_OBJECT

private slots:
    // Follows the form's checks in their order: title and time together, then the link, then the
    // location once the type is OFFLINE. The link is asked for before any type is picked, so a new
    // form starts on a type that needs one.
    void validationSendsNothing()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/lead-meetings/41/", FakeBackend::json(200, QJsonArray{}));
        auto *form = fx.show(new MeetingFormModal(41));
        // The error is read on the next line without running the event loop, so validation has to
        // finish before saveMeeting first suspends.
        QCoro::connect(form->saveMeeting(), form, [] {});
        QCOMPARE(form->error(), QStringLiteral("Title and date/time required"));
        typeText(form, "meetingTitleField", "Review");
        QVERIFY(form->error().isEmpty()); // typing clears it
        form->setChosen(ist(2025, 3, 10, 10, 30));
        // Title and time are in place by now, so the save gets as far as the link; three blanks
        // must count as no link.
        typeText(form, "meetingLinkField", "   ");
        QCoro::connect(form->saveMeeting(), form, [] {});
        QCOMPARE(form->error(), QStringLiteral("Meeting link required"));
        auto *choice = form->findChild<LeadSheetChoice *>("meetingTypeChoice");
        // Emitting the control's own signal reaches the form's handler without depending on how
        // the choice is laid out.
        emit choice->changed(QStringLiteral("OFFLINE"));
        QCoro::connect(form->saveMeeting(), form, [] {});
        QCOMPARE(form->error(), QStringLiteral("Location required"));
        // Counted once at the end, so it covers all three refused saves.
        QCOMPARE(fx.backend->requests("POST", "/api/lead-meetings/41/").size(), 0);
    }

    // The lead pane's meeting form route: 10:30 India time goes out as 05:00 UTC; the route
    // closes with true. Cancel closes it without a result.
    void routeCreatesAndClosesWithTrue()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/lead-meetings/41/", FakeBackend::json(200, QJsonArray{}));
        fx.backend->on("POST", "/api/lead-meetings/41/",
                       FakeBackend::json(200, QJsonObject{{"id", 3}}));
        // Shared ownership keeps the holder alive if a failed check returns from the test before
        // the route closes. The optional tells "not closed yet" apart from "closed with an empty
        // value".
        auto result = std::make_shared<std::optional<QVariant>>();
        QCoro::connect(pushForm(fx.window.nav, 41), qApp, [result](QVariant v) { *result = v; });
        MeetingFormModal *form = nullptr;
        // The form may sit in a dialog, which is a top-level widget and need not be below qApp in
        // the object tree, so both places are searched. The condition assigns form, which is
        // therefore set once the wait succeeds.
        QVERIFY(waitUntil([&] {
            return (form = qApp->findChild<MeetingFormModal *>()) ||
                   (openDialog() && (form = openDialog()->findChild<MeetingFormModal *>()));
        }));
        QVERIFY(showsText(form, "Ravi Kumar"));
        // The blanks around the title are deliberate: the body below must carry the trimmed
        // "Review".
        typeText(form, "meetingTitleField", " Review ");
        typeText(form, "meetingLinkField", "meet.example/x");
        form->setChosen(ist(2025, 3, 10, 10, 30));
        click(form, "leadSheetPrimary");
        QVERIFY(waitUntil([&] { return result->has_value(); }));
        QCOMPARE(result->value().toBool(), true);
        const QJsonObject body = fx.lastJson("POST", "/api/lead-meetings/41/");
        QCOMPARE(body.value("title").toString(), QStringLiteral("Review"));
        QCOMPARE(body.value("scheduled_datetime").toString(),
                 QStringLiteral("2025-03-10T05:00:00.000Z"));
        // A missing key would give an undefined value, for which isNull() is false. The body must
        // therefore hold "location" as an explicit null, neither left out nor sent as an empty
        // string.
        QVERIFY(body.value("location").isNull());
        QVERIFY(!fx.backend->requests("POST", "/api/lead-meetings/41/")
                     .first()
                     .header("Idempotency-Key")
                     .isEmpty());

        // The second opening covers Cancel. It has a holder of its own, because the first one
        // already has a value and would end the wait at once.
        auto second = std::make_shared<std::optional<QVariant>>();
        QCoro::connect(pushForm(fx.window.nav, 41), qApp, [second](QVariant v) { *second = v; });
        QVERIFY(waitUntil(
            [&] { return openDialog() && openDialog()->findChild<MeetingFormModal *>(); }));
        auto *again = openDialog()->findChild<MeetingFormModal *>();
        typeText(again, "meetingTitleField", "Half typed");
        click(again, "leadSheetCancel");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask); // typed input is not dropped unasked
        // While the guard is still asking, the route must stay open.
        QVERIFY(!second->has_value());
        click(ask, "leaveGuardDiscard");
        QVERIFY(waitUntil([&] { return second->has_value(); }));
        // An empty QVariant converts to false, so this accepts a close without a result and
        // refuses a true.
        QVERIFY(!second->value().toBool());
    }

    // The text under "error" in the 400 body becomes the form's own error. Unlike validation it
    // arrives after a round trip, hence the wait, and the title must still be in its field so the
    // user can correct and save again.
    void aRefusedSaveKeepsTheFormWithTheServersMessage()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/lead-meetings/41/", FakeBackend::json(200, QJsonArray{}));
        fx.backend->on("POST", "/api/lead-meetings/41/",
                       FakeBackend::json(400, QJsonObject{{"error", "Lead is closed"}}));
        auto *form = fx.show(new MeetingFormModal(41));
        typeText(form, "meetingTitleField", "Review");
        typeText(form, "meetingLinkField", "https://meet.example/x");
        form->setChosen(ist(2025, 3, 10, 10, 30));
        QCoro::connect(form->saveMeeting(), form, [] {});
        QVERIFY(waitUntil([&] { return !form->error().isEmpty(); }));
        QCOMPARE(form->error(), QStringLiteral("Lead is closed"));
        QCOMPARE(form->findChild<QLineEdit *>("meetingTitleField")->text(),
                 QStringLiteral("Review"));
    }

    // A meeting whose day has passed: the picker opens on today, and the stored moment stays
    // unless another is picked. The edited meeting is not among the past meetings.
    void editingAPastMeeting()
    {
        MeetingsFixture fx;
        // Today is 10 March and the stored meeting is on 1 March, so its day lies before the
        // earliest one the picker offers.
        fixClock(ist(2025, 3, 10, 9, 0));
        const QJsonObject stored =
            leadMeeting(7, "SCHEDULED", "2025-03-01T05:00:00Z",
                        {{"meeting_link", "https://meet.example/a"}, {"meeting_type", "ONLINE"}});
        fx.backend->on(
            "GET", "/api/lead-meetings/41/",
            FakeBackend::json(
                200, QJsonArray{stored, leadMeeting(8, "IN_PROGRESS", "2025-03-02T05:00:00Z")}));
        fx.backend->on("PUT", "/api/meetings/7/", FakeBackend::json(200, QJsonObject{}));
        auto *form = fx.show(new MeetingFormModal(41, Meeting::fromJson(stored)));
        QVERIFY(waitUntil([&] { return !form->isLoadingPast(); }));
        // The backend returns meetings 7 and 8; with 7 being edited, only 8 may remain.
        QCOMPARE(form->pastMeetings().size(), 1);
        QCOMPARE(form->pastMeetings().first().id, 8);
        QCOMPARE(MeetingFormModal::pickerInitialDay(form->chosen()), QDate(2025, 3, 10));
        click(form, "meetingWhenField");
        auto *picker = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        // qobject_cast gives null for a null pointer as well as for another type, so the check
        // after this fallback catches both.
        if (!picker)
            picker = qobject_cast<DatePickDialog *>(openDialog());
        QVERIFY(picker);
        QCOMPARE(picker->selectedDate(), QDate(2025, 3, 10));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2025, 3, 10));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        // Rejecting matters here: the picker stood on 10 March, and closing it must not write that
        // day into the form. The PUT below still carries 1 March.
        picker->reject();
        QVERIFY(waitUntil([&] { return !openDialog(); }));
        QCoro::connect(form->saveMeeting(), form, [] {});
        QVERIFY(
            waitUntil([&] { return fx.backend->requests("PUT", "/api/meetings/7/").size() == 1; }));
        QCOMPARE(fx.lastJson("PUT", "/api/meetings/7/").value("scheduled_datetime").toString(),
                 QStringLiteral("2025-03-01T05:00:00.000Z"));
    }

    // A failed read of the lead's meetings is a failure with Retry, never "No previous meetings
    // yet"; the form stays without an error of its own, and Retry shows what the lead has.
    void failedPastMeetingsOfferRetry()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", "/api/lead-meetings/41/",
                       FakeBackend::json(500, QJsonObject{{"detail", "Meetings are down"}}));
        auto *form = fx.show(new MeetingFormModal(41));
        QVERIFY(waitUntil([&] { return !form->isLoadingPast(); }));
        auto *past = child<LoadedStateView>(form, "pastMeetingsState");
        QCOMPARE(past->phase(), LoadedStateView::Phase::Failed);
        // Only direct children count, so a block of the same name nested in the view's content
        // cannot be taken for its own.
        auto *error =
            past->findChild<ErrorRetryBlock *>("loadedStateError", Qt::FindDirectChildrenOnly);
        QVERIFY(error && error->isVisible());
        QVERIFY(!error->message().isEmpty());
        QVERIFY(!showsText(form, QStringLiteral("No previous meetings yet")));

        // Registering the path again replaces the 500, so the click on Retry gets one meeting.
        fx.backend->on("GET", "/api/lead-meetings/41/",
                       FakeBackend::json(
                           200, QJsonArray{leadMeeting(8, "SCHEDULED", "2025-03-02T05:00:00Z")}));
        click(past->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        QVERIFY(waitUntil([past] { return past->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(form->pastMeetings().size(), 1);
        QVERIFY(waitForText(form, QStringLiteral("Meeting 8")));
    }

    // Without the edit right no card has buttons; a scheduled meeting of yesterday still shows
    // START, EDIT and CANCEL with it.
    void listButtonsFollowTheRight()
    {
        MeetingsFixture fx(true, QStringLiteral("USER"));
        fixClock(ist(2025, 3, 10, 9, 0));
        fx.backend->on(
            "GET", "/api/lead-meetings/41/",
            FakeBackend::json(200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T05:00:00Z"),
                                              leadMeeting(2, "COMPLETED", "2025-03-08T05:00:00Z",
                                                          {{"start_address", "MG Road"}})}));
        await(TokenStorage::saveCurrentPortal(QStringLiteral("LMS")));
        auto *list = fx.show(new MeetingListWidget(41));
        // Both are waited for, since the buttons are counted once and depend on the rows as well
        // as on the right.
        QVERIFY(waitUntil([&] { return !list->isLoading() && list->canEdit(); }));
        // Two cards are listed, so one button of each kind means the completed meeting adds none.
        QCOMPARE(list->findChildren<QWidget *>("meetingStart").size(), 1);
        QCOMPARE(list->findChildren<QWidget *>("meetingEdit").size(), 1);
        QCOMPARE(list->findChildren<QWidget *>("meetingCancel").size(), 1);
        // Built without a widget: 05:00 UTC reads as 10:30 AM in India, and the empty location
        // gives no line.
        const QStringList lines = MeetingListWidget::cardLines(
            Meeting::fromJson(leadMeeting(2, "COMPLETED", "2025-03-08T05:00:00Z",
                                          {{"start_address", "MG Road"}, {"location", ""}})));
        QCOMPARE(lines, (QStringList{"Type: OFFLINE", "Scheduled: 08 Mar 2025, 10:30 AM",
                                     "📌 Start Location: MG Road"}));
    }

    // The lead's list loads through the loaded-state block: a failure is never "No meetings
    // yet" nor the earlier cards; an empty answer is.
    void listLoadsThroughTheLoadedStateBlock()
    {
        MeetingsFixture fx;
        const QString path = QStringLiteral("/api/lead-meetings/41/");
        const auto rows =
            FakeBackend::json(200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T05:00:00Z")});
        fx.backend->on("GET", path, rows);
        // Held before the list is shown, so its very first request stays open and the walk can see
        // the loading phase.
        fx.backend->hold("GET", path);
        auto *list = fx.show(new MeetingListWidget(41));
        walkLoadedStatePhases(*fx.backend, "GET", path, list->state(), list->state()->content(), rows,
                              [list] { detach(list->reload()); });
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(list->findChildren<QWidget *>("leadMeetingCard").size(), 1);

        // With a card already on show, a failed reload must end in Failed and drop the meetings,
        // not keep them as stale.
        fx.backend->on("GET", path, FakeBackend::json(500, QJsonObject{}));
        detach(list->reload());
        QVERIFY(waitUntil([&] { return list->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!list->findChild<QWidget *>("meetingListEmpty")->isVisible());
        QVERIFY(list->meetings().isEmpty());

        fx.backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
        detach(list->reload());
        QVERIFY(waitUntil([&] { return list->state()->phase() == LoadedStateView::Phase::Empty; }));
        QVERIFY(waitUntil([&] { return list->findChild<QWidget *>("meetingListEmpty")->isVisible(); }));
    }

    // Signs in a viewer who holds only the view permission. The meeting is a scheduled one, which
    // does get a START button when the right is there, so the missing button comes from the right
    // alone.
    void listWithoutTheEditRightHasNoButtons()
    {
        MeetingsFixture fx;
        LoginRecord login;
        login.accessToken = makeJwt(3600);
        login.username = QStringLiteral("viewer");
        login.lmsRole = QStringLiteral("USER");
        login.permissions = {QStringLiteral("lms_meetings_view")};
        await(TokenStorage::saveLogin(login));
        await(TokenStorage::saveCurrentPortal(QStringLiteral("LMS")));
        // Reset after the viewer's login and portal are stored and before the list is built, so
        // the rights looked up from here on are the viewer's.
        LmsAccess::resetForTesting();
        fx.backend->on("GET", "/api/lead-meetings/41/",
                       FakeBackend::json(
                           200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-09T05:00:00Z")}));
        auto *bare = fx.show(new MeetingListWidget(41));
        QVERIFY(waitUntil([&] { return !bare->isLoading(); }));
        // A right that arrives late would slip past an immediate check, so it gets 50 ms to show
        // up.
        QTest::qWait(50);
        QVERIFY(!bare->canEdit());
        QVERIFY(bare->findChildren<QWidget *>("meetingStart").isEmpty());
    }
};

NORVANE_TEST(TstMeetingForm)

#include "tst_meeting_form.moc"
