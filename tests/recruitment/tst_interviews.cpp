/*
 * Runs the interview list and the interview dialogs against a fake backend and checks both what is
 * shown and what is sent. A test registers the server's replies first, then opens the window and
 * either pushes the list screen or starts an interview action on the current page. An action ends
 * only once its dialog is dealt with, so it runs as a detached coroutine and reports back through
 * local flags that the test polls. Registering a path again in mid-test changes how the server
 * answers from then on, which is how failure and recovery are played out. The backend and the
 * window are members, so cleanup() can take them down in order.
 */
#include "recruitment/recruit_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/not_current_notice.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/screens/interview_list_screen.h"
#include "features/recruitment/widgets/interview_actions.h"
#include "features/shell/models/notification_targets.h"

#include "support/machine_zone.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <atomic>

using namespace norvane::test;
using recruit_test::hrms;

namespace {

// The time goes in as given, so a test can pass text that is not a date. There is no "candidate"
// key; the test that needs one for reading the interviews again inserts it.
QJsonObject interview(int id, const QString &at, const QString &status = QStringLiteral("SCHEDULED"),
                      QJsonArray panel = {})
{
    return {{"id", id}, {"candidate_name", "Ann"}, {"scheduled_at", at}, {"status", status},
            {"round_no", 1}, {"round_type", "HR"}, {"panel_members", panel}, {"mode", "IN_PERSON"}};
}

// Counts back from now in UTC, and a negative value lies ahead: ago(1) is an hour past, ago(-24)
// is this time tomorrow.
QString ago(int hours)
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600 * hours).toString(Qt::ISODate);
}

} // namespace

class TstInterviews : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function and data row, also when a check failed and the
    // test returned early. The window goes first, so no page is left alive to use a backend that
    // is already gone.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void fromTheNotificationTheFirstRequestAsksScorecardsDue()
    {
        m_backend = recruit_test::backend({"hrms_interviews_view"});
        // The count of 2 gives the last check its weight: the missing "YOURS TO SCORE" cannot be
        // put down to there being nothing due.
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{{"on_a_panel", false}, {"my_scorecards_due", 2}}));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        // The notification opens the interview route with its flag, without a gate.
        const NotificationTarget *target = notification_targets::find(QStringLiteral("HRMS_SCORECARD_DUE"));
        QVERIFY(target && target->gate == NotificationGate::open());
        QCOMPARE(target->route, recruitment_routes::interviews());
        auto *screen = m_fx->push<InterviewListScreen>(target->route, target->args);
        QVERIFY(screen);
        // Looks at the very first list request, not the latest. A screen that loaded its default
        // filter and then switched would end up looking the same but would fail here.
        const RecordedRequest first = m_backend->requests("GET", hrms("/interviews/")).first();
        QCOMPARE(first.query.toString(), QStringLiteral("scorecard_due=1"));
        QCOMPARE(screen->filter(), InterviewListScreen::Filter::ScorecardDue);
        // A chip's id is the filter's enum value written as a number, so the same conversion
        // serves for finding the chip and for reading the selection.
        auto *chips = findChildWidget<AssetFilterBar>(screen, QStringLiteral("interviewFilters"));
        QVERIFY(chips && chips->chip(QString::number(int(InterviewListScreen::Filter::ScorecardDue))));
        QCOMPARE(chips->selected(), QString::number(int(InterviewListScreen::Filter::ScorecardDue)));
        QVERIFY(showsText(screen, QStringLiteral("You're all caught up")));
        // "yours to score" is not shown on the scorecard-due filter.
        QVERIFY(!showsText(screen, QStringLiteral("YOURS TO SCORE")));
    }

    void groupsByIndiaDayAndTheAllFilterReadsNoInterviews()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        // Tomorrow at 20:00 UTC is still ahead at whatever hour the test runs, and it is late
        // enough to fall on a different date in India, which is 5:30 ahead of UTC.
        const QDate tomorrowUtc = QDateTime::currentDateTimeUtc().date().addDays(1);
        const QString lateUtc = QDateTime(tomorrowUtc, QTime(20, 0), Qt::UTC).toString(Qt::ISODate);
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        // The reply depends on the query. A request with a filter gets two interviews, one of them
        // with a time that cannot be parsed, while a request with no query gets an empty list. An
        // empty screen after picking All therefore shows that the query was really dropped.
        m_backend->onHandler("GET", hrms("/interviews/"), [lateUtc](const RecordedRequest &r) {
            if (r.query.isEmpty())
                return FakeBackend::json(200, QJsonArray{});
            return FakeBackend::json(200, QJsonArray{interview(1, lateUtc), interview(2, "bad")});
        });
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", hrms("/interviews/")).first().query.toString(), QStringLiteral("upcoming=1"));
        const auto groups = screen->groups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).first, tomorrowUtc.addDays(1)); // 20:00 UTC is 01:30 the next India day
        // The interview with the unreadable time is not lost: it gets a group of its own with an
        // invalid date, placed after the dated one.
        QVERIFY(!groups.at(1).first.isValid());
        QVERIFY(showsText(screen, QStringLiteral("NO DATE ON RECORD")));
        // Pulling the list down past its top reloads it.
        auto *list = screen->findChild<QScrollArea *>(QStringLiteral("recruitPullList"));
        QVERIFY(list && list->isVisible());
        // The first load has already made requests to this path, so the wait is for one more than
        // the count taken before the pull. Waiting for a fixed number could be met by the earlier
        // ones.
        const qsizetype before = m_backend->requests("GET", hrms("/interviews/")).size();
        recruit_test::pull(list);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/interviews/"), int(before) + 1));
        QTRY_VERIFY(!screen->isLoading());
        screen->pick(InterviewListScreen::Filter::All);
        QTRY_VERIFY(!screen->isLoading() && screen->interviews().isEmpty());
        QVERIFY(waitForText(screen, QStringLiteral("No interviews")));
        // All is already the widest filter, so its empty state must not offer to show every
        // interview.
        QVERIFY(!showsText(screen, QStringLiteral("Show every interview")));
    }

    void cardActionsFollowTheRules()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        // Three past interviews differ in one respect each: the first has nobody on the panel, the
        // second has a scorecard filed by Ravi, and the third has the signed-in user on the panel.
        // A filed scorecard takes No-show away but leaves Close, and being on the panel brings
        // Fill scorecard.
        const QJsonArray filed{QJsonObject{{"name", "Ravi"}, {"has_scorecard", true}}};
        QJsonObject mine = interview(3, ago(1));
        mine["on_panel"] = true;
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", hrms("/interviews/"),
                      FakeBackend::json(200, QJsonArray{interview(1, ago(1)), interview(2, ago(1), "SCHEDULED", filed), mine}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        QVERIFY(screen && screen->canEdit());
        // The checks go by position, so they rely on interviews() keeping the order of the reply.
        const QJsonArray list = screen->interviews();
        QVERIFY(screen->actionsFor(list.at(0).toObject()).contains(QStringLiteral("No-show")));
        QVERIFY(!screen->actionsFor(list.at(1).toObject()).contains(QStringLiteral("No-show")));
        QVERIFY(screen->actionsFor(list.at(1).toObject()).contains(QStringLiteral("Close")));
        QVERIFY(screen->actionsFor(list.at(2).toObject()).contains(QStringLiteral("Fill scorecard")));
    }

    // The employees fail to load: the failure shows with Retry and the panel dialog cannot open
    // on nobody; Retry brings the employees, and the dialog offers them.
    void failedEmployeesOfferRetryNotAnEmptyPanel()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        m_backend->on("GET", hrms("/interviews/pending/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", hrms("/interviews/"),
                      FakeBackend::json(200, QJsonArray{interview(1, ago(-24))}));
        // Only the employees fail. The interview list itself loads, so there is a card whose
        // Details button can be checked.
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        QVERIFY(screen && screen->canEdit());
        auto *failure =
            findChildWidget<ErrorRetryBlock>(screen, QStringLiteral("interviewEmployeesFailure"));
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(failure->message().contains(QStringLiteral("People are down")));
        auto *details = findChildWidget<QPushButton>(screen, QStringLiteral("action_Details"));
        QVERIFY(details && !details->isEnabled());

        // The good reply has to be registered before Retry is pressed, or the new request would
        // meet the 500 again.
        m_backend->on(
            "GET", hrms("/employees/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"first_name", "Ravi"}}}));
        click(failure, QStringLiteral("errorRetryButton"));
        // Searches by name on each try and does not touch the old failure pointer, since the block
        // is expected to be destroyed once the employees arrive.
        QTRY_VERIFY(
            !screen->findChild<ErrorRetryBlock *>(QStringLiteral("interviewEmployeesFailure")));
        // Found afresh because the reload may have rebuilt the cards, which would leave the
        // earlier pointer dangling.
        details = findChildWidget<QPushButton>(screen, QStringLiteral("action_Details"));
        QVERIFY(details && details->isEnabled());
        click(details);
        QDialog *dialog = waitForDialog(QStringLiteral("interviewPanelDialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->findChildren<QCheckBox *>().isEmpty());
        QVERIFY(!showsText(dialog, QStringLiteral("Employee list unavailable")));
        // Closes the dialog so that it is not still open when cleanup() takes the window down.
        dialog->reject();
    }

    // The open queues' counts fail to load: the failure shows with Retry in the tiles' place,
    // never tiles reading 0; Retry brings them; a failed reload keeps them under the notice.
    void failedPendingCountsShowRetryNotZeroTiles()
    {
        m_backend = recruit_test::backend({"hrms_interviews_view"});
        m_backend->on("GET", hrms("/interviews/pending/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Queues are down"}}));
        m_backend->on("GET", hrms("/interviews/"),
                      FakeBackend::json(200, QJsonArray{interview(1, ago(-24))}));
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        auto *screen = m_fx->push<InterviewListScreen>(recruitment_routes::interviews());
        QVERIFY(screen);
        auto *failure =
            findChildWidget<ErrorRetryBlock>(screen, QStringLiteral("interviewPendingFailure"));
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        QVERIFY(failure->message().contains(QStringLiteral("Queues are down")));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("pendingPanel")));
        // The counts and the list load independently: one failing must leave the other's interview
        // on screen.
        QCOMPARE(screen->interviews().size(), 1);

        // The three counts differ, so a tile that read the wrong key would show a wrong number.
        // The NoPanel tile checked below must show 3, the value of "panel".
        m_backend->on(
            "GET", hrms("/interviews/pending/"),
            FakeBackend::json(200, QJsonObject{{"panel", 3}, {"link", 1}, {"scorecards", 2}}));
        click(failure, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("pendingPanel")));
        // Searched as a plain QWidget because two kinds of widget carry this name, the retry block
        // and the not-current notice. Neither may remain after a good load.
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("interviewPendingFailure")));
        auto *tile = findChildWidget<QWidget>(
            screen, QStringLiteral("pendingTile") +
                        QString::number(int(InterviewListScreen::Filter::NoPanel)));
        QVERIFY(tile && showsText(tile, QStringLiteral("3")));

        // The same failure now comes after a success. This time there are counts to keep, so the
        // expected result is a notice above them rather than the retry block in their place.
        m_backend->on("GET", hrms("/interviews/pending/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Queues are down"}}));
        auto *list = screen->findChild<QScrollArea *>(QStringLiteral("recruitPullList"));
        QVERIFY(list && list->isVisible());
        const qsizetype before = m_backend->requests("GET", hrms("/interviews/pending/")).size();
        recruit_test::pull(list);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/interviews/pending/"), int(before) + 1));
        QTRY_VERIFY(!screen->isLoading());
        // The type in the lookup is what tells the notice from the retry block, as both share the
        // object name.
        auto *notice =
            findChildWidget<NotCurrentNotice>(screen, QStringLiteral("interviewPendingFailure"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(notice->message().contains(QStringLiteral("Queues are down")));
        // The tile is looked up again after the reload and must still read 3 from the last good
        // answer, neither 0 nor gone.
        tile = findChildWidget<QWidget>(
            screen, QStringLiteral("pendingTile") +
                        QString::number(int(InterviewListScreen::Filter::NoPanel)));
        QVERIFY(tile && showsText(tile, QStringLiteral("3")));
    }

    void closeNamesWhoIsStillToFileAndSendsNoBlankNote()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        m_backend->on("PUT", hrms("/interviews/8/"), FakeBackend::json(200, QJsonObject{{"id", 8}}));
        m_fx = recruit_test::window();
        // Ravi has filed and Sita has not, so stillToFile() must leave Sita alone for the note to
        // name.
        const QJsonArray panel{QJsonObject{{"name", "Ravi"}, {"has_scorecard", true}},
                               QJsonObject{{"name", "Sita"}, {"has_scorecard", false}}};
        QCOMPARE(interview_actions::closeNote(interview_actions::stillToFile(interview(8, ago(1), "SCHEDULED", panel))),
                 QStringLiteral("Still to file: Sita. They can file after it is closed."));
        QCOMPARE(interview_actions::closeNote({}),
                 QStringLiteral("Nobody is on the panel, so there are no scorecards to wait for."));
        bool done = false;
        bool finished = false;
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would live in the temporary lambda, which
        // is gone by the time the coroutine resumes after the dialog. The flags are passed by
        // pointer so that the test sees them change.
        detach([](QWidget *ctx, QJsonObject i, bool *done, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::closeInterview(ctx, i);
            *done = co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), interview(8, ago(1), "SCHEDULED", panel), &done, &finished));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("closeInterviewDialog")));
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, QStringLiteral("Still to file: Sita.")));
        // A note of spaces only counts as no note. The request body is compared whole further
        // down, so even an empty "feedback" key would fail the test.
        findChildWidget<QPlainTextEdit>(dialog, QStringLiteral("closeNote"))->setPlainText(QStringLiteral("   "));
        click(dialog->submitButton());
        QTRY_VERIFY(finished);
        QVERIFY(done);
        QCOMPARE(m_backend->requests("PUT", hrms("/interviews/8/")).first().json().toObject(),
                 QJsonObject({{"status", "COMPLETED"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Interview closed")));
    }

    void noShowNamesWhoWasEmailedAndARefusalKeepsTheDialog()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        // The first PUT is refused and the second accepted, so one dialog goes through both
        // outcomes.
        m_backend->onSequence("PUT", hrms("/interviews/9/"),
                              {FakeBackend::json(400, QJsonObject{{"error", "Already closed"}}),
                               FakeBackend::json(200, QJsonObject{{"mailed_to", QJsonArray{"a", "b"}}})});
        m_fx = recruit_test::window();
        bool finished = false;
        detach([](QWidget *ctx, QJsonObject i, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::markInterviewNoShow(ctx, i);
            co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), interview(9, ago(1)), &finished));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("noShowDialog")));
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, QStringLiteral("Ann didn't turn up • Round 1 · HR • ")));
        findChildWidget<QPlainTextEdit>(dialog, QStringLiteral("noShowNote"))->setPlainText(QStringLiteral("Phone off"));
        click(dialog->submitButton());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Already closed")));
        QVERIFY(dialog->isVisible());
        // The button has to be enabled again before the second press, because a click on a
        // disabled button does nothing and the test would then wait in vain.
        QTRY_VERIFY(dialog->submitButton()->isEnabled());
        click(dialog->submitButton());
        QTRY_VERIFY(finished);
        // The note was typed once, before the refusal. Finding it in the last request shows that
        // the dialog kept the text for the second try.
        QCOMPARE(m_backend->requests("PUT", hrms("/interviews/9/")).last().json().toObject(),
                 QJsonObject({{"status", "NO_SHOW"}, {"feedback", "Phone off"}}));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Marked as a no-show · emailed to a, b")));
    }

    // No answer in time to a close: a second press sends nothing, the candidate's interviews
    // read again find it completed, and that is a success.
    void closeTimeOutFoundByReadingTheInterviews()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        m_backend->on("PUT", hrms("/interviews/8/"), FakeBackend::json(200, QJsonObject{{"id", 8}}));
        // The request reaches the backend and is recorded, but its answer is held back, so the
        // client sees silence rather than a refusal.
        m_backend->hold("PUT", hrms("/interviews/8/"));
        // The server's copy is COMPLETED while the one handed to the action is still SCHEDULED, as
        // if the close had been carried out and only the answer was missing.
        QJsonObject closed = interview(8, ago(1), "COMPLETED");
        closed.insert("candidate", 5);
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{closed}));
        // Shortens the wait for an answer to 300 ms so that the time-out comes quickly. The limit
        // is global, so the guard puts the default back on every way out, including a failed
        // check; otherwise later tests would run with it.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        m_fx = recruit_test::window();
        QJsonObject open = interview(8, ago(1));
        // The candidate's id is what the second reading asks by: 5 here becomes the query
        // candidate=5 checked below.
        open.insert("candidate", 5);
        bool done = false;
        bool finished = false;
        detach([](QWidget *ctx, QJsonObject i, bool *done, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::closeInterview(ctx, i);
            *done = co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), open, &done, &finished));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("closeInterviewDialog")));
        QVERIFY(dialog);
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForHeld("PUT", hrms("/interviews/8/"), 1));
        // While the answer is outstanding the submit button is disabled, which keeps a second
        // press from sending another PUT. The count of one request below confirms it.
        QVERIFY(!dialog->submitButton()->isEnabled());
        QTRY_VERIFY(finished);
        QVERIFY(done);
        QCOMPARE(m_backend->requests("PUT", hrms("/interviews/8/")).size(), 1);
        QCOMPARE(m_backend->requests("GET", hrms("/interviews/")).first().query.toString(), QStringLiteral("candidate=5"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Interview closed")));
        // Released only after the checks, so the held answer cannot be what made them pass.
        m_backend->releaseAll();
    }

    // A booking is a create: it carries a key; no answer in time and nothing found at that time
    // offers it again, and the resend carries the same key.
    void bookingTimeOutNotFoundResendsUnderTheSameKey()
    {
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        m_backend->on("POST", hrms("/interviews/"), FakeBackend::json(201, QJsonObject{{"id", 30}}));
        auto parked = std::make_shared<std::atomic<int>>(0);
        // Holds just the first POST: the counter reads 0 for it and 1 for the resend, which is
        // answered at once with 201. The counter sits behind a shared pointer so that copies of
        // the predicate count together.
        m_backend->hold("POST", hrms("/interviews/"), [parked](const RecordedRequest &) { return (*parked)++ == 0; });
        // An empty list means the booking is not found when the interviews are read again, which
        // is what makes the dialog offer another try.
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        m_fx = recruit_test::window();
        bool done = false;
        bool finished = false;
        detach([](QWidget *ctx, bool *done, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::bookInterview(ctx, 5, {});
            *done = co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), &done, &finished));
        auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("bookInterviewDialog")));
        QVERIFY(dialog);
        click(dialog->submitButton());
        QVERIFY(m_backend->waitForHeld("POST", hrms("/interviews/"), 1));
        QVERIFY(!dialog->submitButton()->isEnabled());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("The interview was not booked. You can try again.")));
        QTRY_VERIFY(dialog->submitButton()->isEnabled());
        // The action must still be running here. A time-out with nothing found leaves the dialog
        // open and does not end it as a failure.
        QVERIFY(!finished);
        click(dialog->submitButton());
        QTRY_VERIFY(finished);
        QVERIFY(done);
        const auto posts = m_backend->requests("POST", hrms("/interviews/"));
        QCOMPARE(posts.size(), 2);
        // Checked before the comparison, because two missing headers would also be equal.
        QVERIFY(!posts.at(0).header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.at(1).header("Idempotency-Key"), posts.at(0).header("Idempotency-Key"));
        // The reading that looks for the lost booking is limited to the candidate being booked, id
        // 5.
        QCOMPARE(m_backend->requests("GET", hrms("/interviews/")).first().query.toString(), QStringLiteral("candidate=5"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Interview booked")));
        m_backend->releaseAll();
    }

    // One zone lies behind India and the other ahead of it, so a slip into machine time shows up
    // whichever way it shifts the hour.
    void pickedTimesAreIndiaTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("new york") << QByteArray(MachineZone::newYork);
        QTest::newRow("tokyo") << QByteArray(MachineZone::tokyo);
    }

    // The move's new time (a day from now) and a booking's (tomorrow 11:00) show and leave as
    // India time on a machine far from India.
    void pickedTimesAreIndiaTime()
    {
        QFETCH(QByteArray, zone);
        const MachineZone machine(zone);
        // The fixed clock reads 11:00 UTC on 29 December, which is 16:30 in India. A day later
        // gives 30 Dec 04:30 PM for the move, and tomorrow at 11:00 gives 30 Dec 11:00 AM for the
        // booking. In machine time the same instant would be 06:00 in New York or 20:00 in Tokyo.
        // The guard removes the clock again on every exit.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2026, 12, 29), QTime(11, 0), Qt::UTC); });
        const auto clock = qScopeGuard([] { date_utils::setClockForTesting({}); });
        m_backend = recruit_test::backend({"hrms_interviews_edit"});
        m_backend->on("PUT", hrms("/interviews/8/"), FakeBackend::json(200, QJsonObject{{"id", 8}}));
        m_backend->on("POST", hrms("/interviews/"), FakeBackend::json(201, QJsonObject{{"id", 30}}));
        m_backend->on("GET", hrms("/interviews/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = recruit_test::window();
        QVERIFY(m_fx);

        bool finished = false;
        detach([](QWidget *ctx, QJsonObject i, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::cancelOrRescheduleInterview(ctx, i);
            co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), interview(8, "2026-12-30T11:00:00+05:30"), &finished));
        QDialog *move = waitForDialog(QStringLiteral("cancelInterviewDialog"));
        QVERIFY(move);
        auto *newTime = findChildWidget<QDateTimeEdit>(move, QStringLiteral("newTime"));
        QVERIFY(newTime);
        // The suggestion comes from the clock and not from the interview, which is booked for
        // 11:00 AM that day.
        QCOMPARE(newTime->text(), QStringLiteral("30 Dec 2026, 04:30 PM IST"));
        // On its round mark: a wide row is not clickable beyond its label.
        auto *choice = findChildWidget<QWidget>(move, QStringLiteral("choiceMove"));
        QVERIFY(choice);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        QVERIFY(newTime->isEnabled());
        typeText(move, QStringLiteral("cancelReason"), QStringLiteral("Panel away"));
        click(qobject_cast<WfFormDialog *>(move)->submitButton());
        QTRY_VERIFY(finished);
        // The sent time carries the +05:30 offset and matches the text shown, 04:30 PM as 16:30,
        // so nothing is converted on the way out.
        QCOMPARE(m_backend->requests("PUT", hrms("/interviews/8/")).first().json()["scheduled_at"].toString(),
                 QStringLiteral("2026-12-30T16:30:00+05:30"));

        // Reset because the flag is still true from the move; without this the wait after booking
        // would pass at once, before the POST was made.
        finished = false;
        detach([](QWidget *ctx, bool *finished) -> QCoro::Task<> {
            auto t = interview_actions::bookInterview(ctx, 5, {});
            co_await std::move(t);
            *finished = true;
        }(m_fx->nav->currentPage(), &finished));
        QDialog *book = waitForDialog(QStringLiteral("bookInterviewDialog"));
        QVERIFY(book);
        auto *bookTime = findChildWidget<QDateTimeEdit>(book, QStringLiteral("bookTime"));
        QVERIFY(bookTime);
        QCOMPARE(bookTime->text(), QStringLiteral("30 Dec 2026, 11:00 AM IST"));
        click(qobject_cast<WfFormDialog *>(book)->submitButton());
        QTRY_VERIFY(finished);
        QCOMPARE(m_backend->requests("POST", hrms("/interviews/")).first().json()["scheduled_at"].toString(),
                 QStringLiteral("2026-12-30T11:00:00+05:30"));
    }

    // A link needs a web scheme in front. A bare host such as meet.example.com is refused just
    // like the file and javascript ones.
    void panelDialogRefusesALinkThatIsNotAWebLink()
    {
        QVERIFY(interview_actions::isMeetingLink(QStringLiteral("https://meet.example.com/abc")));
        QVERIFY(!interview_actions::isMeetingLink(QStringLiteral("file:///C:/run.exe")));
        QVERIFY(!interview_actions::isMeetingLink(QStringLiteral("javascript:alert(1)")));
        QVERIFY(!interview_actions::isMeetingLink(QStringLiteral("meet.example.com")));
    }

private:
    // Declared before the window because members are destroyed in reverse order: the window goes
    // before its backend even where cleanup() has not run.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The class has Q_OBJECT inside a .cpp file, so moc's output for it is included below; without
// that its meta-object, through which QtTest finds the slots, would be undefined.
NORVANE_TEST(TstInterviews)
#include "tst_interviews.moc"
