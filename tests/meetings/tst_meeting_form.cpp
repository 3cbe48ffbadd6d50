/*
 * Drives the meeting form, the follow-up form and the attendee picker as a user would and checks
 * both what they show and the requests that reach a fake backend. Most tests start a form as a
 * background task whose bool result tells saved (true) from cancelled (false), find the sheet
 * inside the fixture's window and work its widgets by object name. Replies are set per method and
 * path; a held route keeps its request unanswered, which lets a test look at the form mid-flight.
 * The fixture sets default replies before every run, and a test that needs another answer sets the
 * same route again before the request goes out.
 */
#include "support/norvane_test.h"

#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "support/machine_zone.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "tst_meeting_support.h"

#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings/widgets/attendee_picker_dialog.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_kit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using meeting_test::Background;
using meeting_test::meetingJson;

namespace {

// The fake backend records path and query apart, so these are bare paths, trailing slash included.
const QString kFormMeetings = QStringLiteral("/api/crm/meetings/");
const QString kFormCampaigns = QStringLiteral("/api/crm/meeting-campaigns/");
const QString kFormFollowUps = QStringLiteral("/api/crm/followups/");

// Id 5 is the campaign the tests can preset and find in the list; 77 is used for one that is not
// in it.
QJsonArray formActiveCampaigns()
{
    return {QJsonObject{{"id", 5}, {"name", "Diwali outreach"}, {"priority", "HIGH"}}};
}

// The co_return makes this a coroutine, so it hands back a finished task; without it the function
// would run off its end with no task to return.
QCoro::Task<> nothingToRefresh()
{
    co_return;
}

// The co_return is never reached, but it makes the function a coroutine: the error is kept in the
// task and comes out where the form awaits the refresh, not at the call itself.
QCoro::Task<> failingRefresh()
{
    // The "Exception: " prefix is deliberate input: closesAsSavedWhenTheRefreshFails checks that
    // the user sees the message without it.
    throw AppError(QStringLiteral("Exception: list is down"));
    co_return;
}

} // namespace

// QTest runs init and cleanup around every test function and every data row, so no reply, window
// or recorded request carries over. exchange sits among the slots but takes an argument and
// returns a value, so QTest does not run it as a test.
class TstMeetingForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    // Declared after backend so that it is destroyed first, the same order cleanup keeps by hand.
    std::unique_ptr<WindowFixture> fx;

    // Starts scheduleMeeting for client 5 and returns its sheet once the campaigns have been
    // answered. The caller owns the task and must keep it while it uses the sheet. Tests that need
    // the campaigns held back cannot use this, since the wait here is for that very reply; they
    // start the form themselves.
    CrmMeetingFormSheet *openForm(std::unique_ptr<Background<bool>> &task,
                                  std::optional<qint64> campaignId = {},
                                  std::optional<CrmAiDraft> draft = {},
                                  MeetingSavedCallback onSaved = nothingToRefresh)
    {
        task = std::make_unique<Background<bool>>(meeting_forms::scheduleMeeting(
            fx->window.get(), "client", 5, "Asha Rao", onSaved, campaignId, draft));
        // No wait is needed before the search: the task runs up to its first suspension as soon as
        // it is created, and the sheet is in the window by then.
        auto *sheet = fx->window->findChild<CrmMeetingFormSheet *>();
        // Three steps: the request has arrived, its reply has gone out, and the events then
        // processed give the form a turn to handle it. Without the last one a test could read the
        // campaign drop-down before it is filled.
        backend->waitForRequests("GET", kFormCampaigns, 1);
        waitUntil([&] { return backend->replyCount("GET", kFormCampaigns) >= 1; });
        QCoreApplication::processEvents();
        return sheet;
    }

    // Makes the form valid for the given type. Title, link and venue carry spaces at both ends, so
    // the tests can tell trimmed values in the request from the raw text in the fields.
    static void fill(CrmMeetingFormSheet *sheet, const QString &type)
    {
        typeText(sheet, "meetingTitle", " Portfolio review ");
        typeText(sheet, "meetingLink", " https://meet.example.com/abc ");
        // Segment 1 is in person, segment 0 online. The venue is typed while in person is chosen,
        // and ONLINE then switches back, so the field of the type not chosen is filled too. A body
        // that sent both would be caught by typeDecidesLinkOrVenue.
        child<MtgToggle>(sheet, "meetingType")->segment(1)->click();
        typeText(sheet, "meetingVenue", " Andheri office ");
        if (type == "ONLINE")
            child<MtgToggle>(sheet, "meetingType")->segment(0)->click();
        // Tomorrow is later than now at whatever hour the tests run, so the form's check for past
        // times cannot refuse it.
        sheet->setWhen(date_utils::todayIst().addDays(1), QTime(10, 30));
    }

private slots:
    void init()
    {
        backend = signedInBackend();
        // Tests that want a failing, empty or held list change this route before they open the
        // form.
        backend->on("GET", kFormCampaigns, FakeBackend::json(200, formActiveCampaigns()));
        backend->on(
            "POST", kFormMeetings,
            FakeBackend::json(201, meetingJson({{"invite_queued_to", QJsonArray{"asha@x.in"}}})));
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(1000, 800)));
    }
    void cleanup()
    {
        // The limit is not tied to a form or window, and two tests lower it to 200 ms. It is put
        // back here and not at the end of those tests because a failed check leaves the test
        // early, while cleanup still runs.
        net::setIdleLimit(net::defaultTimeout);
        // The window goes first, so its widgets are gone before the backend they talk to.
        fx.reset();
        backend.reset();
    }

    // The requests to path in arrival order, as "METHOD key-or-query".
    QStringList exchange(const QString &path) const
    {
        // A GET is told apart by its query and the rest by their key, which puts the order of
        // calls and the reuse of a key into one list to compare.
        QStringList out;
        for (const RecordedRequest &r : backend->requests())
            if (r.path == path)
                out << QString::fromLatin1(r.method) + QLatin1Char(' ') +
                           (r.method == "GET" ? r.query.toString()
                                              : QString::fromLatin1(r.header("Idempotency-Key")));
        return out;
    }

    // A save that times out is not confirmed: the party's meetings are checked, and when the
    // new one is not among them Save is offered again and resends with the same key.
    void meetingTimeoutCheckedThenResentWithTheSameKey()
    {
        // With the POST held nothing comes back, so the save gives up after 200 ms instead of the
        // normal limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        backend->hold("POST", kFormMeetings);
        // The lookup after the timeout finds no meetings, which is what lets the form say that the
        // save did not go through.
        backend->on("GET", kFormMeetings, FakeBackend::json(200, QJsonArray{}));
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        fill(sheet, "ONLINE");
        click(sheet, "meetingSubmit");
        // The button is off from the click until the lookup has answered, so a second click cannot
        // send another save while the outcome of the first is unknown.
        QVERIFY(!child<QWidget>(sheet, "meetingSubmit")->isEnabled());
        QVERIFY(fx->waitForSnack("The meeting was not saved. You can try again."));
        QVERIFY(child<QWidget>(sheet, "meetingSubmit")->isEnabled());
        // The unsaved outcome does not end the task; the form stays open with its input and its
        // key.
        QVERIFY(!task->done());
        QCOMPARE(backend->requests("POST", kFormMeetings).size(), 1);

        // From here on POSTs are answered again, with the 201 set in init.
        backend->release("POST", kFormMeetings);
        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task->done(); }));
        QVERIFY(task->result());
        const QStringList sent = exchange(kFormMeetings);
        QCOMPARE(sent.size(), 3);
        // "POST " is five characters, so mid(5) leaves the bare key. The first and third entries
        // must carry the same one: a server that did get the first save can then recognise the
        // second as a repeat.
        const QString key = sent[0].mid(5);
        QVERIFY(!key.isEmpty());
        QCOMPARE(sent,
                 (QStringList{"POST " + key, "GET party_type=client&party_id=5", "POST " + key}));
    }

    // A follow-up whose save times out is checked against the party's timeline; an older
    // follow-up with the same note does not count, so Save is offered again with the same key.
    void followUpTimeoutCheckedAgainstTheTimeline()
    {
        net::setIdleLimit(std::chrono::milliseconds(200));
        const QString timeline = QStringLiteral("/api/crm/parties/associate/8/timeline/");
        backend->hold("POST", kFormFollowUps);
        // The text equals the trimmed note typed below, but created_at lies long before this save.
        // Matching on the note alone would take it for the new follow-up and close the form as
        // saved.
        backend->on("GET", timeline,
                    FakeBackend::json(
                        200, QJsonArray{QJsonObject{{"id", 12},
                                                    {"event_type", "FOLLOW_UP"},
                                                    {"title", "Email"},
                                                    {"description", "Discussed renewal"},
                                                    {"created_at", "2025-01-01T10:00:00Z"}}}));
        Background<bool> task(meeting_forms::logFollowUp(fx->window.get(), "associate", 8, "Kiran",
                                                         nothingToRefresh));
        auto *sheet = fx->window->findChild<CrmFollowUpFormSheet *>();
        QVERIFY(sheet);
        typeText(sheet, "followUpNote", " Discussed renewal ");
        click(sheet, "followUpSubmit");
        QVERIFY(!child<QWidget>(sheet, "followUpSubmit")->isEnabled());
        QVERIFY(fx->waitForSnack("The follow-up was not saved. You can try again."));
        QVERIFY(child<QWidget>(sheet, "followUpSubmit")->isEnabled());
        QVERIFY(!task.done());

        // init sets no reply for follow-ups, so the 201 has to be in place before the second
        // click.
        backend->release("POST", kFormFollowUps);
        backend->on(
            "POST", kFormFollowUps,
            FakeBackend::json(201, QJsonObject{{"id", 3}, {"created_at", "2026-01-01T00:00:00Z"}}));
        click(sheet, "followUpSubmit");
        QVERIFY(waitUntil([&] { return task.done(); }));
        QVERIFY(task.result());
        const QList<RecordedRequest> posts = backend->requests("POST", kFormFollowUps);
        QCOMPARE(posts.size(), 2);
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.last().header("Idempotency-Key"), posts.first().header("Idempotency-Key"));
        // One lookup for one timeout: the second save was answered, so there was nothing left to
        // check.
        QCOMPARE(backend->requests("GET", timeline).size(), 1);
    }

    // Cancel closes an untouched form at once and asks before dropping typed input.
    void cancelAsksOnlyAfterTyping()
    {
        std::unique_ptr<Background<bool>> untouched;
        openForm(untouched);
        click(fx->window->findChild<CrmMeetingFormSheet *>(), "meetingCancel");
        QVERIFY(waitUntil([&] { return untouched->done(); }));
        QVERIFY(!untouched->result());
        QVERIFY(!openDialog("leaveGuardDialog"));

        std::unique_ptr<Background<bool>> typed;
        // The first task can be done before its sheet is deleted. openForm takes the sheet it
        // finds in the window, so opening too early could hand back the old one.
        QVERIFY(waitUntil([&] { return !fx->window->findChild<CrmMeetingFormSheet *>(); }));
        CrmMeetingFormSheet *sheet = openForm(typed);
        typeText(sheet, "meetingTitle", "Review");
        click(sheet, "meetingCancel");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Discard changes?"));
        // Asking is not closing: the task waits until the question is answered.
        QVERIFY(!typed->done());
        for (QPushButton *b : ask->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Discard"))
                b->click();
        QVERIFY(waitUntil([&] { return typed->done(); }));
        QVERIFY(!typed->result());
        QCOMPARE(backend->requests("POST", kFormMeetings).size(), 0);
    }

    // The row's type is both the choice made in the form and the value expected in the body.
    void typeDecidesLinkOrVenue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("online") << "ONLINE";
        QTest::newRow("in person") << "OFFLINE";
    }
    void typeDecidesLinkOrVenue()
    {
        QFETCH(QString, type);
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        QVERIFY(sheet);
        fill(sheet, type);
        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task->done(); }));
        QVERIFY(task->result());
        const QList<RecordedRequest> posts = backend->requests("POST", kFormMeetings);
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json().toObject();
        // The party type given to scheduleMeeting becomes the key and the id its value, so
        // "client", 5 is sent as client: 5 and no associate key may appear.
        QCOMPARE(body.value("client").toInt(), 5);
        QVERIFY(!body.contains("associate"));
        QCOMPARE(body.value("title").toString(), QStringLiteral("Portfolio review"));
        QCOMPARE(body.value("meeting_type").toString(), type);
        // fill leaves text in both fields, so these two checks show that the chosen type, not
        // whether a field is empty, decides what is sent.
        QCOMPARE(body.contains("meeting_link"), type == "ONLINE");
        QCOMPARE(body.contains("location"), type == "OFFLINE");
        if (type == "ONLINE")
            QCOMPARE(body.value("meeting_link").toString(),
                     QStringLiteral("https://meet.example.com/abc"));
        else
            QCOMPARE(body.value("location").toString(), QStringLiteral("Andheri office"));
        // toArray gives an empty array for a missing key as well, so this says that nobody is
        // invited, not that the key is there.
        QCOMPARE(body.value("attendees").toArray(), QJsonArray());
        QVERIFY(!body.contains("campaign"));
        QCOMPARE(fx->snackText(), QStringLiteral("Meeting scheduled. Invite emailed to asha@x.in"));
    }

    // The date opens the shared picker (no help line over it) on the chosen day, from India's
    // today; Cancel keeps the day, OK takes the picked one at the chosen time, sent as that
    // India moment on a machine far from India.
    void datePickedThroughTheSharedPicker()
    {
        // Created before the form, so the default date, the picker and the save all run in the
        // changed zone.
        const MachineZone zone;
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        QVERIFY(sheet);
        fill(sheet, "ONLINE");
        const QDate today = date_utils::todayIst();
        // At 02:00 the date in India is one ahead of the UTC date, so a mix-up of the two zones
        // would show in the day as well as the hour.
        sheet->setWhen(today.addDays(1), QTime(2, 0));
        // The lambda returns null when no such dialog comes up and leaves the check to the caller,
        // because QVERIFY leaves its function with a bare return and cannot be used where a value
        // is returned.
        const auto openPicker = [&]() -> DatePickDialog * {
            click(child<MtgPickerField>(sheet, "meetingDate"));
            return qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        };
        DatePickDialog *picker = openPicker();
        QVERIFY(picker);
        QVERIFY(!picker->findChild<QWidget *>("datePickerHelp"));
        // The earliest day is India's today, not the machine's, which can be a different date in
        // this zone.
        QCOMPARE(picker->calendar()->minimumDate(), today);
        QCOMPARE(picker->calendar()->selectedDate(), today.addDays(1));
        picker->calendar()->setSelectedDate(today.addDays(3));
        click(picker, "datePickerCancel");
        // The date is read after the dialog has gone, so a change made while it closes would not
        // be missed.
        QTRY_VERIFY(!openDialog("datePickDialog"));
        QCOMPARE(sheet->scheduled()->date(), today.addDays(1));

        picker = openPicker();
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(today.addDays(3));
        click(picker, "datePickerOk");
        // The dialog's result reaches the form through the event loop, so the new day is waited
        // for; the time must still be the 02:00 set before.
        QTRY_COMPARE(sheet->scheduled()->date(), today.addDays(3));
        QCOMPARE(sheet->scheduled()->time(), QTime(2, 0));
        // The time was chosen already: no time picker follows.
        QCoreApplication::processEvents();
        QVERIFY(!openDialog());

        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task->done(); }));
        const QList<RecordedRequest> posts = backend->requests("POST", kFormMeetings);
        QCOMPARE(posts.size(), 1);
        // 02:00 in India is 20:30 UTC the day before.
        QCOMPARE(posts.first().json().toObject().value("scheduled_datetime").toString(),
                 today.addDays(2).toString(Qt::ISODate) + QStringLiteral("T20:30:00.000Z"));
    }

    // Apart from what its name says, a row is filled in validly, so the message can be traced to
    // that one gap.
    void refusesBeforeSending_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("type"); // segment
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("venue");
        QTest::addColumn<int>("addSecs"); // from now; 0 = no date
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("message");
        // 24 * 60 * 60 seconds, added to the present moment.
        const int tomorrow = 86400;
        QTest::newRow("no title") << "  " << 0 << "l"
                                  << "" << tomorrow << true << "Title and date/time are required";
        QTest::newRow("no date") << "T" << 0 << "l"
                                 << "" << 0 << false << "Title and date/time are required";
        QTest::newRow("date without time")
            << "T" << 0 << "l"
            << "" << tomorrow << false << "Title and date/time are required";
        QTest::newRow("online without link") << "T" << 0 << " "
                                             << "v" << tomorrow << true << "Meeting link required";
        QTest::newRow("in person without venue") << "T" << 1 << "l"
                                                 << "" << tomorrow << true << "Location required";
        // Two minutes ago has today's date, so a check on the day alone would let it through.
        QTest::newRow("earlier today") << "T" << 0 << "l"
                                       << "" << -120 << true << "Pick a time later than now";
    }
    void refusesBeforeSending()
    {
        QFETCH(QString, title);
        QFETCH(int, type);
        QFETCH(QString, link);
        QFETCH(QString, venue);
        QFETCH(int, addSecs);
        QFETCH(bool, time);
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        typeText(sheet, "meetingTitle", title);
        typeText(sheet, "meetingLink", link);
        child<MtgToggle>(sheet, "meetingType")->segment(type)->click();
        // The venue is typed for segment 1 alone, so the venue column has no effect in the online
        // rows.
        if (type == 1)
            typeText(sheet, "meetingVenue", venue);
        if (addSecs != 0) {
            const QDateTime at = date_utils::toIst(QDateTime::currentDateTime()).addSecs(addSecs);
            // At 00:01 in India, two minutes earlier is 23:59 yesterday, which is no longer the
            // case under test. The addSecs < 0 part keeps the rows for tomorrow from being
            // skipped, since their date differs from today's as a matter of course.
            if (at.date() != date_utils::todayIst() && addSecs < 0)
                QSKIP("too close to midnight for an earlier-today case");
            // nullopt sets the day and leaves the time unchosen, which the form must refuse just
            // like a missing date.
            sheet->setWhen(at.date(), time ? std::optional<QTime>(at.time()) : std::nullopt);
        }
        click(sheet, "meetingSubmit");
        // Read without waiting: the form checks its fields during the click itself, before any
        // request. QTEST compares with the row's "message" column.
        QTEST(fx->snackText(), "message");
        QCOMPARE(backend->requests("POST", kFormMeetings).size(), 0);
        QVERIFY(!task->done());
    }

    // The meeting exists once the POST is answered, so an error from the list refresh is shown but
    // must not keep the form open; that would invite a second save of the same meeting.
    void closesAsSavedWhenTheRefreshFails()
    {
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task, {}, {}, failingRefresh);
        fill(sheet, "ONLINE");
        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task->done(); }));
        QVERIFY(task->result());
        QCOMPARE(backend->requests("POST", kFormMeetings).size(), 1);
        QVERIFY(fx->snackText().contains("list is down"));
        QVERIFY(!fx->snackText().contains("Exception: "));
    }

    void serverFailureKeepsTheFormOpen()
    {
        // The server's answer is keyed by field; the user is shown the text inside it, "Clash".
        backend->on(
            "POST", kFormMeetings,
            FakeBackend::json(400, QJsonObject{{"scheduled_datetime", QJsonArray{"Clash"}}}));
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        fill(sheet, "ONLINE");
        click(sheet, "meetingSubmit");
        QVERIFY(fx->waitForSnack("Clash"));
        QVERIFY(!task->done());
        QVERIFY(child<QWidget>(sheet, "meetingSubmit")->isEnabled());
        // The spaces are still there: trimming applies to the values sent, not to what the user
        // typed, so a refused form is left as it was.
        QCOMPARE(child<QLineEdit>(sheet, "meetingTitle")->text(),
                 QStringLiteral(" Portfolio review "));
    }

    void campaignIsSentOnlyWhileItShows_data()
    {
        QTest::addColumn<qint64>("preset");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sent"); // 0: none
        // The label is the name and the priority, with HIGH from the server shown as "High".
        QTest::newRow("active campaign") << qint64(5) << "Diwali outreach  ·  High" << 5;
        // Once the list has come and does not hold the preset, the form shows no campaign, and it
        // must then send none: the user could not see it.
        QTest::newRow("not among the active ones") << qint64(77) << "Not in a campaign" << 0;
    }
    void campaignIsSentOnlyWhileItShows()
    {
        QFETCH(qint64, preset);
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task, preset);
        auto *combo = child<QComboBox>(sheet, "meetingCampaign");
        // No campaign shown: the muted hint, never a tool tip.
        QTEST(combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText(),
              "shown");
        QVERIFY(combo->toolTip().isEmpty());
        fill(sheet, "ONLINE");
        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task->done(); }));
        const QJsonObject body = backend->requests("POST", kFormMeetings).first().json().toObject();
        QFETCH(int, sent);
        // toInt gives 0 for a missing key, which matches the row with nothing sent; the next check
        // makes sure the key is absent and not sent as 0.
        QCOMPARE(body.value("campaign").toInt(), sent);
        QCOMPARE(body.contains("campaign"), sent != 0);
    }

    // A save made before the campaigns have come (or after they failed to come) keeps the
    // campaign the form was opened with.
    void presetCampaignKeptWithoutTheList_data()
    {
        QTest::addColumn<bool>("fails"); // the list fails; else it has not come yet
        QTest::newRow("not loaded yet") << false;
        QTest::newRow("failed") << true;
    }
    void presetCampaignKeptWithoutTheList()
    {
        QFETCH(bool, fails);
        // The reply is changed or held before the form starts, because the campaigns are asked for
        // as soon as it opens.
        if (fails)
            backend->on("GET", kFormCampaigns, FakeBackend::json(500, QJsonObject{}));
        else
            backend->hold("GET", kFormCampaigns);
        Background<bool> task(meeting_forms::scheduleMeeting(
            fx->window.get(), "client", 5, "Asha Rao", nothingToRefresh, qint64(5), {}));
        auto *sheet = fx->window->findChild<CrmMeetingFormSheet *>();
        QVERIFY(sheet);
        if (fails)
            QVERIFY(waitUntil([&] { return backend->replyCount("GET", kFormCampaigns) >= 1; }));
        else
            QVERIFY(backend->waitForHeld("GET", kFormCampaigns, 1));
        fill(sheet, "ONLINE");
        click(sheet, "meetingSubmit");
        QVERIFY(waitUntil([&] { return task.done(); }));
        const QJsonObject body = backend->requests("POST", kFormMeetings).first().json().toObject();
        // Unlike id 77 above, which a loaded list proved absent, a preset that could not be
        // checked is kept.
        QCOMPARE(body.value("campaign").toInt(), 5);
        // In the held row the campaigns request is still waiting after the form has closed; it is
        // let go before teardown.
        backend->releaseAll();
    }

    // Campaigns that fail to load say why with Retry in the drop-down's place, never a lone
    // "Not in a campaign" that reads as none; Retry brings the list.
    void failedCampaignsShowRetry()
    {
        backend->on("GET", kFormCampaigns,
                    FakeBackend::json(500, QJsonObject{{"detail", "Campaigns are down"}}));
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        auto *failure = child<ErrorRetryBlock>(sheet, "meetingCampaignFailure");
        auto *combo = child<QComboBox>(sheet, "meetingCampaign");
        QTRY_VERIFY(failure->isVisible());
        QVERIFY2(!failure->message().isEmpty(), qPrintable(failure->message()));
        QVERIFY(!combo->isVisible());

        // The good reply must be in place before Retry is clicked, or the second load would fail
        // like the first.
        backend->on("GET", kFormCampaigns, FakeBackend::json(200, formActiveCampaigns()));
        click(failure, "errorRetryButton");
        QTRY_VERIFY(combo->isVisible());
        QVERIFY(!failure->isVisible());
        // One entry of the form's own at index 0 plus the one campaign from the server, which is
        // why the campaign is read at index 1.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), "Diwali outreach  ·  High");
        // Cancelling ends the task, so the test does not leave with a form still open.
        click(sheet, "meetingCancel");
        QVERIFY(waitUntil([&] { return task->done(); }));
    }

    // While the campaigns are on their way the drop-down reads as loading (off, with the
    // spinner), never as "No campaigns yet"; then it shows what came: the list, the empty
    // text, or the failure with Retry.
    void campaignsReadAsLoadingUntilTheyCome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonArray>("campaigns");
        QTest::addColumn<QString>("hint"); // "": the failure shows
        QTest::addColumn<int>("count");
        // count is the form's own entry plus the campaigns received: 1 + 1 = 2 for the list and 1
        // + 0 = 1 for none. The failed row's count is not compared, as the drop-down is hidden
        // there.
        QTest::newRow("list") << 200 << formActiveCampaigns() << "Not in a campaign" << 2;
        QTest::newRow("none") << 200 << QJsonArray() << "No campaigns yet" << 1;
        QTest::newRow("failed") << 500 << QJsonArray() << "" << 1;
    }
    void campaignsReadAsLoadingUntilTheyCome()
    {
        QFETCH(int, status);
        QFETCH(QJsonArray, campaigns);
        QFETCH(QString, hint);
        QFETCH(int, count);
        backend->on("GET", kFormCampaigns,
                    status == 200 ? FakeBackend::json(200, campaigns)
                                  : FakeBackend::json(status, QJsonObject{{"detail", "Down"}}));
        // The answer is already chosen but kept back, so the loading state lasts until releaseAll
        // and can be checked without racing the reply.
        backend->hold("GET", kFormCampaigns);
        Background<bool> task(meeting_forms::scheduleMeeting(
            fx->window.get(), "client", 5, "Asha Rao", nothingToRefresh, std::nullopt, {}));
        auto *sheet = fx->window->findChild<CrmMeetingFormSheet *>();
        QVERIFY(sheet);
        QVERIFY(backend->waitForHeld("GET", kFormCampaigns, 1));
        auto *combo = child<QComboBox>(sheet, "meetingCampaign");
        auto *failure = child<ErrorRetryBlock>(sheet, "meetingCampaignFailure");
        QVERIFY(waitUntil([&] { return combo->isVisible(); }));
        // With no entry selected the drop-down shows its placeholder, which serves as the loading
        // text here and as the hint later.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->placeholderText(), QStringLiteral("Loading campaigns…"));
        QVERIFY(!combo->isEnabled());
        auto *spinner = child<QWidget>(sheet, "meetingCampaignLoading");
        QVERIFY(spinner->isVisible());
        QVERIFY(!failure->isVisible());

        backend->releaseAll();
        // The spinner going away marks the reply as handled; checked any sooner, the two
        // visibilities below could still be those of the loading state.
        QVERIFY(waitUntil([&] { return !spinner->isVisible(); }));
        QCOMPARE(failure->isVisible(), hint.isEmpty());
        QCOMPARE(combo->isVisible(), !hint.isEmpty());
        if (!hint.isEmpty()) {
            QVERIFY(combo->isEnabled());
            QCOMPARE(combo->placeholderText(), hint);
            QCOMPARE(combo->count(), count);
        }
        click(sheet, "meetingCancel");
        QVERIFY(waitUntil([&] { return task.done(); }));
    }

    // While the save runs the button shows a progress ring in place of its icon, keeps its
    // words and is off; after it the ring is gone.
    void savingShowsARing()
    {
        // Holding the POST freezes the form in the middle of its save, long enough to look at the
        // button.
        backend->hold("POST", kFormMeetings);
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task);
        fill(sheet, "ONLINE");
        auto *submit = child<QPushButton>(sheet, "meetingSubmit");
        click(submit);
        QVERIFY(backend->waitForHeld("POST", kFormMeetings, 1));
        auto *ring = submit->findChild<QWidget *>(QStringLiteral("mtgBusyRing"));
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(submit->text(), QStringLiteral("Schedule meeting"));
        QVERIFY(!submit->isEnabled());
        backend->releaseAll();
        QVERIFY(waitUntil([&] { return task->done(); }));
    }

    void draftPrefillsAndStillAsksForTheTime()
    {
        CrmAiDraft draft;
        draft.kind = "meeting";
        draft.title = "Review";
        draft.meetingType = "OFFLINE";
        draft.location = "Pune";
        draft.date = date_utils::todayIst().addDays(2);
        draft.hour = 15;
        draft.attendees = {{7, "Meera"}};
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task, {}, draft);
        QVERIFY(showsText(sheet, "Pick the time."));
        // The draft's hour is a suggestion. scheduled() already returns 15:00, but the field still
        // reads "Time" and the save is refused until the user picks one.
        QCOMPARE(child<MtgPickerField>(sheet, "meetingTime")->text(), QStringLiteral("Time"));
        QVERIFY(child<MtgPickerField>(sheet, "meetingDate")->text() != QStringLiteral("Date"));
        QCOMPARE(sheet->scheduled()->time(), QTime(15, 0));
        QVERIFY(child<QWidget>(sheet, "meetingVenue")->isVisible());
        click(sheet, "meetingSubmit");
        QCOMPARE(fx->snackText(), QStringLiteral("Title and date/time are required"));
        // Removing the chip leaves no attendee.
        click(sheet, "attendeeChip7");
        QVERIFY(sheet->attendees().isEmpty());
        QVERIFY(waitUntil([&] { return showsText(sheet, "Only you"); }));
    }

    void impossibleDraftDateIsNeverRolledOver_data()
    {
        QTest::addColumn<QString>("date");
        // Rolled over, 30 February 2027 would become 2 March, a real day that nobody asked for.
        QTest::newRow("30 February") << "2027-02-30";
        QTest::newRow("month 13") << "2025-13-40";
    }
    void impossibleDraftDateIsNeverRolledOver()
    {
        QFETCH(QString, date);
        // The draft is read from JSON here, unlike in the test above, because turning the date
        // text into a date is the step under test.
        const CrmAiDraft draft = CrmAiDraft::fromJson(
            {{"kind", "meeting"},
             {"meeting", QJsonObject{{"title", "Review"}, {"date", date}, {"time", "10:00"}}}});
        std::unique_ptr<Background<bool>> task;
        CrmMeetingFormSheet *sheet = openForm(task, {}, draft);
        QVERIFY(showsText(sheet, "Pick the date."));
        QCOMPARE(child<MtgPickerField>(sheet, "meetingDate")->text(), QStringLiteral("Date"));
        // With the title from the draft and a link typed, the date is the one thing that can cause
        // the refusal.
        typeText(sheet, "meetingLink", "https://meet.example.com/x");
        click(sheet, "meetingSubmit");
        QCOMPARE(fx->snackText(), QStringLiteral("Title and date/time are required"));
        QCOMPARE(backend->requests("POST", kFormMeetings).size(), 0);
    }

    void attendeePicker()
    {
        // An id of "abc" is not a number, so that entry cannot be used; the other two must still
        // load.
        backend->on(
            "GET", "/api/crm/meetings/attendee-options/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Meera Shah"}},
                                              QJsonObject{{"id", "abc"}, {"name", "Unread"}},
                                              QJsonObject{{"id", 2}, {"name", "Kabir"}}}));
        // The same id twice counts as one person: 9, 2, 9 becomes 9, 2, with 9 keeping its first
        // place and taking the later name, "Old name". Id 9 is not among the options and still
        // stays selected.
        AttendeePickerDialog dialog({{9, "Old"}, {2, "K"}, {9, "Old name"}});
        QVERIFY(
            waitUntil([&] { return child<QListWidget>(&dialog, "attendeeList")->count() == 2; }));
        // The unreadable entry is left out and counted.
        QCOMPARE(child<LoadedStateView>(&dialog, "attendeeState")->skipped(), 1);
        QCOMPARE(child<QLabel>(&dialog, "attendeeCount")->text(), QStringLiteral("2 selected"));
        // The search ignores case and outer spaces, so this finds Meera Shah, and a search of
        // spaces alone lists everyone.
        typeText(&dialog, "attendeeSearch", "  MEERA ");
        QCOMPARE(child<QListWidget>(&dialog, "attendeeList")->count(), 1);
        typeText(&dialog, "attendeeSearch", "   ");
        QCOMPARE(child<QListWidget>(&dialog, "attendeeList")->count(), 2);
        // toggle goes by id, so {2, "Kabir"} removes the {2, "K"} given at the start. The
        // selection goes from 9, 2 to 9, then 9, 1, then 9, 1, 2: a person added again goes to the
        // end.
        dialog.toggle({2, "Kabir"});
        dialog.toggle({1, "Meera Shah"});
        dialog.toggle({2, "Kabir"});
        QList<qint64> ids;
        for (const auto &a : dialog.selection())
            ids << a.id;
        QCOMPARE(ids, (QList<qint64>{9, 1, 2}));
        QCOMPARE(dialog.selection().first().name, QStringLiteral("Old name"));
        typeText(&dialog, "attendeeSearch", "zz");
        QVERIFY(showsText(&dialog, "No results"));
    }

    void attendeePickerLoadFailure()
    {
        backend->on("GET", "/api/crm/meetings/attendee-options/",
                    FakeBackend::json(500, QJsonObject{}));
        AttendeePickerDialog dialog({{3, "Asha"}});
        dialog.show();
        QVERIFY(waitUntil([&] { return showsText(&dialog, "Could not load staff"); }));
        auto *state = child<LoadedStateView>(&dialog, "attendeeState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // A failed load does not touch the people already chosen.
        QCOMPARE(dialog.selection().size(), 1);
        // Retry loads again.
        backend->on("GET", "/api/crm/meetings/attendee-options/",
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Meera"}}}));
        // The signal is emitted directly, which stands for a click on Retry.
        emit state->retryRequested();
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(child<QListWidget>(&dialog, "attendeeList")->count(), 1);
    }

    void followUpSaves_data()
    {
        QTest::addColumn<QString>("pill");
        QTest::addColumn<int>("days"); // -1: no date
        // The empty pill means that none is clicked, and -1 then expects the body to have no
        // next_followup_date at all, not an empty one.
        QTest::newRow("no next date") << "" << -1;
        QTest::newRow("tomorrow") << "nextTomorrow" << 1;
        QTest::newRow("next week") << "nextWeek" << 7;
    }
    void followUpSaves()
    {
        QFETCH(QString, pill);
        QFETCH(int, days);
        backend->on(
            "POST", kFormFollowUps,
            FakeBackend::json(201, QJsonObject{{"id", 3}, {"created_at", "2026-01-01T00:00:00Z"}}));
        Background<bool> task(meeting_forms::logFollowUp(fx->window.get(), "associate", 8, "Kiran",
                                                         nothingToRefresh));
        auto *sheet = fx->window->findChild<CrmFollowUpFormSheet *>();
        QVERIFY(sheet);
        // A note of spaces counts as empty. The same form is then filled properly, which shows
        // that a refusal does not block a later save.
        typeText(sheet, "followUpNote", "   ");
        click(sheet, "followUpSubmit");
        QCOMPARE(fx->snackText(), QStringLiteral("Note is required"));
        QCOMPARE(backend->requests("POST", kFormFollowUps).size(), 0);
        typeText(sheet, "followUpNote", " Discussed renewal ");
        click(sheet, "channel_EMAIL");
        if (!pill.isEmpty())
            click(sheet, pill);
        click(sheet, "followUpSubmit");
        QVERIFY(waitUntil([&] { return task.done(); }));
        QVERIFY(task.result());
        const QJsonObject body =
            backend->requests("POST", kFormFollowUps).first().json().toObject();
        QCOMPARE(body.value("associate").toInt(), 8);
        QVERIFY(!body.contains("client"));
        QCOMPARE(body.value("channel").toString(), QStringLiteral("EMAIL"));
        QCOMPARE(body.value("note").toString(), QStringLiteral("Discussed renewal"));
        // The next date goes out as a plain ISO day counted from India's today, with no time or
        // zone.
        QCOMPARE(body.contains("next_followup_date"), days >= 0);
        if (days >= 0)
            QCOMPARE(body.value("next_followup_date").toString(),
                     date_utils::todayIst().addDays(days).toString(Qt::ISODate));
    }

    void followUpDatePills()
    {
        CrmAiDraft draft;
        draft.kind = "followup";
        // "FAX" is not a channel the form takes, so it falls back to CALL, while the note from the
        // same draft is kept.
        draft.channel = "FAX";
        draft.note = "Call back";
        CrmFollowUpFormSheet sheet("client", 5, "Asha", nothingToRefresh, draft);
        QCOMPARE(sheet.channel(), QStringLiteral("CALL"));
        QCOMPARE(sheet.note(), QStringLiteral("Call back"));
        click(&sheet, "nextIn3Days");
        QCOMPARE(sheet.nextDate(), std::optional<QDate>(date_utils::todayIst().addDays(3)));
        // A second click on the chosen pill clears the date again.
        click(&sheet, "nextIn3Days");
        QCOMPARE(sheet.nextDate(), std::nullopt);
        // Ten days ahead matches no ready-made pill, so "nextPick" is checked and shows the date
        // in place of its "Pick date" label.
        sheet.setNextDate(date_utils::todayIst().addDays(10));
        QVERIFY(child<QPushButton>(&sheet, "nextPick")->isChecked());
        QVERIFY(child<QPushButton>(&sheet, "nextPick")->text() != QStringLiteral("Pick date"));
        click(&sheet, "nextClear");
        QCOMPARE(sheet.nextDate(), std::nullopt);
        // One day ahead does match a pill: setNextDate checks nextTomorrow, and nextPick goes back
        // to its plain label.
        sheet.setNextDate(date_utils::todayIst().addDays(1));
        QVERIFY(child<QPushButton>(&sheet, "nextTomorrow")->isChecked());
        QCOMPARE(child<QPushButton>(&sheet, "nextPick")->text(), QStringLiteral("Pick date"));

        // The sheet above was built with the FAX draft, so a known channel needs a sheet of its
        // own.
        draft.channel = "VISIT";
        CrmFollowUpFormSheet visit("client", 5, "Asha", nothingToRefresh, draft);
        QCOMPARE(visit.channel(), QStringLiteral("VISIT"));
        QVERIFY(child<QPushButton>(&visit, "channel_VISIT")->isChecked());
    }

    // The same rule as for meetings: once the follow-up is stored, a failing refresh is reported
    // but the form closes as saved, with a single POST.
    void followUpClosesAsSavedWhenTheRefreshFails()
    {
        backend->on(
            "POST", kFormFollowUps,
            FakeBackend::json(201, QJsonObject{{"id", 3}, {"created_at", "2026-01-01T00:00:00Z"}}));
        Background<bool> task(
            meeting_forms::logFollowUp(fx->window.get(), "client", 5, "Asha", failingRefresh));
        auto *sheet = fx->window->findChild<CrmFollowUpFormSheet *>();
        typeText(sheet, "followUpNote", "Spoke");
        click(sheet, "followUpSubmit");
        QVERIFY(waitUntil([&] { return task.done(); }));
        QVERIFY(task.result());
        QCOMPARE(backend->requests("POST", kFormFollowUps).size(), 1);
        QVERIFY(fx->snackText().contains("list is down"));
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code generated into that file; without it the test would not link.
NORVANE_TEST(TstMeetingForm)
#include "tst_meeting_form.moc"
