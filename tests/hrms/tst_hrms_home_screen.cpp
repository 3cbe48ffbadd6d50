/*
 * Runs the HRMS home screen against a fake backend and checks what it shows, what it sends and in
 * which order it takes answers. Each test sets the answers for the routes it needs, opens the home
 * in a window, acts through buttons or the screen's own methods, and then waits for requests,
 * snack texts or view phases. Requests can be held and released, which makes loading states and
 * late answers last long enough to be checked. The prompts and the location lookup are replaced by
 * hooks that record their calls, so no real dialog or device takes part in them.
 */
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "hrms_home_test.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/error_retry_block.h"
#include "features/hrms/models/hrms_home_text.h"
#include "features/hrms/screens/hrms_home_hooks.h"
#include "features/hrms/screens/hrms_home_screen.h"
#include "features/hrms/widgets/announcement_dialog.h"
#include "features/hrms/widgets/attendance_clock_card.h"
#include "features/hrms/widgets/dashboard_todo_card.h"
#include "features/hrms/widgets/leave_approvals_card.h"
#include "features/hrms_client/models/punch_location.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/lms_dashboards/widgets/broadcast_banner.h"

#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "support/widget_helpers.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <atomic>

using hrms_home_test::api;
using norvane::test::await;
using norvane::test::child;
using norvane::test::click;

namespace {

const QString kDashboard = api("/dashboard/");
const QString kQueue = api("/leave-requests/approval-queue/");
const QString kPostings = api("/job-postings/");
const QString kProfile = api("/employees/me/");

// The day is taken in India time, as the screen does. With the machine's local date the key would
// be off by one for part of the day in other time zones.
QString todayKey()
{
    return hrms_home::dayKey(date_utils::todayIst());
}

// Builds a day's answer for a user with an employee profile. The tag is a marker for the tests: it
// comes back through home->dashboard() and tells which answer the screen has kept.
QJsonObject dashboardFor(const QString &tag, const QJsonObject &attendance = {},
                         const QJsonObject &announcements = {})
{
    QJsonObject me{{"has_employee_profile", true},
                   {"leave", QJsonObject{{"annual_total", 18}, {"remaining", 4}}},
                   {"attendance", attendance}};
    return {{"tag", tag}, {"me", me}, {"announcements", announcements}};
}

QJsonObject birthdays(const QStringList &codes)
{
    QJsonArray list;
    for (const QString &code : codes)
        list.append(QJsonObject{{"employee_code", code}, {"full_name", "P " + code}});
    return {{"birthdays", list}};
}

// Finds the first matching child that can really be seen. findChildren also returns hidden
// widgets, and a widget inside a hidden parent is not visible either, so a plain search would take
// a kept but hidden card for one on show. Returns null when none is visible.
template <typename T> T *shown(const QWidget *root, const QString &name = {})
{
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The day's failure block (its own, not the leave queue's inside it).
ErrorRetryBlock *dayError(const QWidget *home)
{
    auto *state = home->findChild<LoadedStateView *>(QStringLiteral("dayState"));
    if (!state)
        return nullptr;
    // The search stays with direct children because blocks nested deeper have the same object
    // name; the leave queue's failure would otherwise pass for the day's.
    for (ErrorRetryBlock *w : state->findChildren<ErrorRetryBlock *>(QStringLiteral("loadedStateError"),
                                                                     Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return w;
    return nullptr;
}

QString snackText(QWidget *window)
{
    // With no snack bar on show the text is empty, so a caller's comparison fails with a message
    // instead of a crash.
    SnackBar *bar = SnackBar::current(window);
    return bar ? bar->text() : QString();
}

} // namespace

// The HRMS home: loading per day, the clock actions, leave decisions and the start-up prompts.
class TstHrmsHomeScreen : public QObject
{
    Q_OBJECT

    hrms_home_test::Backend m_b;
    // Counts how often the missed check-outs prompt was asked for; init sets it back to 0.
    int m_missedAsked = 0;
    // The profiles handed to the onboarding hook, in the order of the calls.
    QList<QJsonObject> m_onboarded;
    // What the fake location lookup answers. An empty value plays the user who gives up on the
    // location.
    std::optional<PunchLocation> m_location;

    // Puts a new home in the test window without waiting for its load, for tests that hold or
    // watch that first load. Returns null if the window could not be set up, so callers verify the
    // pointer first.
    HrmsHomeScreen *openHome()
    {
        auto *home = new HrmsHomeScreen;
        if (!m_b.host(home, {1300, 900}))
            return nullptr;
        return home;
    }

    // Opens the home and waits until its first load has ended.
    HrmsHomeScreen *loadedHome()
    {
        HrmsHomeScreen *home = openHome();
        // Either a day's answer or an error ends the wait. Other work of the load may still be
        // running then, which is why many tests go on to wait for isLoading() to become false. A
        // timeout gives null.
        if (home &&
            !QTest::qWaitFor([home] { return home->dashboard() || !home->loadError().isEmpty(); }))
            return nullptr;
        return home;
    }

    void answer(const QJsonObject &dashboard)
    {
        // Replaces the answer for the day's route, so a test can change what the next load brings
        // while the home is open.
        m_b.backend->on("GET", kDashboard, FakeBackend::json(200, dashboard));
    }

private slots:
    void init()
    {
        m_b.start();
        // The store is emptied before the login is saved; the other way round the login would be
        // wiped and the screen would start without a user.
        norvane::test::fakeSecureStore().values.clear();
        LoginRecord login;
        login.accessToken = QStringLiteral("tok");
        login.username = QStringLiteral("asha");
        await(TokenStorage::saveLogin(login));
        m_missedAsked = 0;
        m_onboarded.clear();
        // The accuracy of 12.4 metres is what the snack texts show later as ±12 m.
        m_location = PunchLocation{19.07, 72.87, 12.4, QStringLiteral("gps"), {}, {}};
        hrms_home::Hooks hooks;
        // The fake hooks are coroutines that never wait, so each has finished by the time its call
        // returns. The recorded calls can then be checked without running a dialog.
        hooks.missedCheckouts = [this](QWidget *) -> QCoro::Task<bool> {
            ++m_missedAsked;
            co_return false;
        };
        hooks.onboarding = [this](QWidget *, QJsonObject profile) -> QCoro::Task<> {
            m_onboarded << profile;
            co_return;
        };
        hooks.locatePunch = [this](QWidget *,
                                   QString) -> QCoro::Task<std::optional<PunchLocation>> {
            // as_const makes co_return copy the location, so m_location keeps its value for a
            // later punch.
            co_return std::as_const(m_location);
        };
        hrms_home::setHooks(hooks);
        // Quiet defaults for the rest of the page: no leave requests, no open positions and a
        // finished onboarding. A test that needs something else sets the same route again before
        // it opens the home.
        m_b.backend->on("GET", kQueue, FakeBackend::json(200, QJsonArray()));
        m_b.backend->on("GET", kPostings, FakeBackend::json(200, QJsonArray()));
        m_b.backend->on("GET", kProfile,
                        FakeBackend::json(200, QJsonObject{{"onboarding_status", "APPROVED"}}));
        answer(dashboardFor("today"));
    }
    void cleanup()
    {
        m_b.stop();
        // The hooks hold a pointer to this test object, so they are dropped once the backend has
        // stopped and before the object can go away.
        hrms_home::setHooks({});
    }

    // The company announcement takes its place in the day's block; none active leaves no banner.
    void announcementBannerShows()
    {
        HrmsHomeScreen *plain = loadedHome();
        QVERIFY(plain);
        // With no active announcement nothing on the page changes, so there is no result to wait
        // for. The test waits for the request and then gives the answer a moment to arrive before
        // it checks that the banner is still empty.
        QTRY_VERIFY(!m_b.backend->requests("GET", QStringLiteral("/api/crm/broadcast/active/")).isEmpty());
        QTest::qWait(50);
        auto *none = plain->findChild<BroadcastBanner *>("broadcastBanner");
        QVERIFY(none);
        QVERIFY(!none->active());
        // The banner widget stays in the page, so its height has to be 0 or it would leave a gap
        // above the day's sections.
        QCOMPARE(none->height(), 0);
        QVERIFY(!plain->findChild<QWidget *>("broadcastCard"));

        m_b.backend->on("GET", QStringLiteral("/api/crm/broadcast/active/"),
                        FakeBackend::json(200, QJsonObject{{"broadcast", QJsonObject{{"id", 7}, {"title", "Office closed"},
                                                                                     {"message", "Friday"}, {"priority", "HIGH"}}}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        // The banner is looked up again on each try, because it is not visible until its own
        // request has answered, which can be after the day has loaded.
        QTRY_VERIFY([&] {
            auto *banner = shown<BroadcastBanner>(home, "broadcastBanner");
            return banner && banner->active() && banner->active()->title == QLatin1String("Office closed");
        }());
        QVERIFY(norvane::test::showsText(home, "Office closed"));
    }

    // The first load spins in the day's block under the header, which stays usable.
    void firstLoadSpinsUnderTheHeader()
    {
        // The hold is set before the home opens, since the first load starts with it. openHome is
        // used because loadedHome would wait for an answer that is being kept back.
        m_b.backend->hold("GET", kDashboard);
        HrmsHomeScreen *home = openHome();
        QVERIFY(home);
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));
        auto *state = home->findChild<LoadedStateView *>("dayState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Loading);
        QVERIFY(shown<QWidget>(home, "dayPicker"));
        // The card may exist already; what matters is that it cannot be seen before there is a day
        // to show.
        QVERIFY(!shown<AttendanceClockCard>(home));
        // The spinner shows, not an empty day kept as if it had answered (the page stood blank
        // under the day picker until the answer came).
        auto *spinner = state->findChild<QWidget *>("loadedStateLoading");
        QVERIFY(spinner);
        QTRY_VERIFY(spinner->isVisible());
        m_b.backend->release("GET", kDashboard);
        QTRY_VERIFY(home->dashboard());
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(shown<AttendanceClockCard>(home));
    }

    void firstLoadFailureShowsErrorWithRetry()
    {
        m_b.backend->on("GET", kDashboard,
                        FakeBackend::json(500, QJsonObject{{"error", "Dashboard is down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QVERIFY(!home->dashboard());
        // loadedHome returns as soon as the error is set, so the test waits for the load to end
        // before it looks for the failure block.
        QTRY_VERIFY(!home->isLoading());
        auto *error = dayError(home);
        QVERIFY(error);
        QVERIFY(error->message().contains("Dashboard is down"));
        QVERIFY(snackText(m_b.window.get()).contains("Dashboard is down"));
        QVERIFY(!shown<AttendanceClockCard>(home));
        QCOMPARE(m_missedAsked, 0); // no prompts after a failed load

        // Retry shows its load in place of the failure while it runs.
        answer(dashboardFor("today"));
        // The good answer is held so that the loading phase lasts; answered at once, it could be
        // over before the check below looks at it.
        m_b.backend->hold("GET", kDashboard);
        emit error->retryRequested();
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));
        QTRY_COMPARE(home->findChild<LoadedStateView *>("dayState")->phase(),
                     LoadedStateView::Phase::Loading);
        QVERIFY(!dayError(home));
        m_b.backend->release("GET", kDashboard);
        QTRY_VERIFY(home->dashboard());
        QTRY_VERIFY(!dayError(home));
        QVERIFY(shown<AttendanceClockCard>(home));
        // The prompts wait for the first load that succeeds, which here is the retry.
        QTRY_COMPARE(m_missedAsked, 1);
    }

    // A to-do list whose load failed comes again with the page's load: the Retry of a failed
    // first load, or a refresh after the to-dos alone failed.
    void pageLoadReloadsAFailedTodoList_data()
    {
        QTest::addColumn<bool>("dashboardFails");
        QTest::newRow("first load failed, page Retry") << true;
        QTest::newRow("to-dos alone failed, refresh") << false;
    }
    void pageLoadReloadsAFailedTodoList()
    {
        QFETCH(bool, dashboardFails);
        const QString todos = api("/todos/");
        if (dashboardFails)
            m_b.backend->on("GET", kDashboard,
                            FakeBackend::json(500, QJsonObject{{"error", "Dashboard is down"}}));
        // The to-do card loads from its own route, so it can fail while the day itself arrives, as
        // in the second row.
        m_b.backend->on("GET", todos,
                        FakeBackend::json(500, QJsonObject{{"error", "To-dos are down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        auto *todo = home->findChild<DashboardTodoCard *>();
        QVERIFY(todo);
        // Both loads must have ended before the answers change. A to-do request still on its way
        // could otherwise pick up the good answer, and the test would never see a failed list.
        QTRY_VERIFY(todo->loadFailed());
        QTRY_VERIFY(!home->isLoading());

        answer(dashboardFor("today"));
        m_b.backend->on(
            "GET", todos,
            FakeBackend::json(200, QJsonArray{QJsonObject{
                                       {"id", 3}, {"text", "Call Ravi"}, {"date", todayKey()}}}));
        // The two rows reach the same reload by different ways: the Retry of the day's failure
        // block, or a direct load() while the day is on show and has no such block.
        if (dashboardFails) {
            auto *error = dayError(home);
            QVERIFY(error);
            emit error->retryRequested();
        } else {
            detach(home->load());
        }
        QTRY_VERIFY(home->dashboard());
        // loadFailed() is read after the card has stopped loading, so it speaks for the new load
        // and not for the one before.
        QTRY_VERIFY(!todo->isLoading());
        QVERIFY(!todo->loadFailed());
        QCOMPARE(todo->todos().size(), 1);
        QTRY_VERIFY(shown<DashboardTodoCard>(home));
        QTRY_VERIFY(norvane::test::showsText(home, "Call Ravi"));
        QVERIFY(!norvane::test::showsText(home, "To-dos are down"));
    }

    // A failed reload of the day on show keeps that day's clock and overview under the
    // not-current notice with Try again, which brings the day's new answer; a step to another
    // day that fails shows the failure alone, never the earlier day.
    void failedReloadKeepsTheShownDay()
    {
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(home->dashboard());
        auto *state = home->findChild<LoadedStateView *>("dayState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(shown<AttendanceClockCard>(home));
        // Finds the notice anew at each call and treats a missing one like a hidden one, so the
        // same check serves before, during and after the failure.
        const auto notice = [state] {
            auto *w = state->findChild<QWidget *>("loadedStateStale");
            return w && w->isVisible();
        };
        m_b.backend->on("GET", kDashboard,
                        FakeBackend::json(500, QJsonObject{{"error", "Dashboard is down"}}));
        detach(home->load());
        // The error marks the new load's failure; isLoading() alone could still be false from the
        // load before.
        QTRY_VERIFY(!home->loadError().isEmpty());
        QTRY_VERIFY(!home->isLoading());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // value_or turns a missing dashboard into an empty object, so a lost day fails the
        // comparison instead of reading an empty optional.
        QCOMPARE(home->dashboard().value_or(QJsonObject()).value("tag").toString(), "today");
        QVERIFY(notice());
        QVERIFY(
            child<QLabel>(state, "loadedStateStaleMessage")->text().contains("Dashboard is down"));
        QVERIFY(!dayError(home));
        QVERIFY(shown<AttendanceClockCard>(home));
        QVERIFY(shown<QWidget>(home, "kpiGrid"));

        // The new tag tells the fresh answer from the kept one, which still says today.
        answer(dashboardFor("again"));
        click(state, "loadedStateStaleRetry");
        QTRY_COMPARE(home->dashboard().value_or(QJsonObject()).value("tag").toString(), "again");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(home->loadError().isEmpty());
        QVERIFY(!notice());
        QVERIFY(shown<AttendanceClockCard>(home));

        m_b.backend->on("GET", kDashboard,
                        FakeBackend::json(500, QJsonObject{{"error", "Dashboard is down"}}));
        // In a window this low a block that kept the height of the day's sections would be taller
        // than the window, which the height check further down would catch.
        home->window()->resize(1300, 480); // the day's sections run below the window
        home->stepDay(-1);
        QTRY_VERIFY(!home->loadError().isEmpty());
        QTRY_VERIFY(!home->isLoading());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // The kept answer belongs to another day, so it is dropped and not shown as stale: a
        // reader could take its figures for those of the day in the picker.
        QVERIFY(!home->dashboard());
        QVERIFY(dayError(home));
        // The failure stands under the day picker in a block of its own size, not in the room
        // the day's sections took (a page of blank over it with a fuller day).
        QTRY_VERIFY2(state->height() < home->window()->height(),
                     qPrintable(QString::number(state->height())));
        QVERIFY(!notice());
        QVERIFY(!shown<AttendanceClockCard>(home));
        QVERIFY(!shown<QWidget>(home, "kpiGrid"));
        QVERIFY(!shown<LeaveApprovalsCard>(home));
    }

    // Stepping to another day keeps the day on show, and the day picker usable, while the
    // next day loads; a step that outruns the time limit fails and hides the earlier day.
    void dayStepKeepsTheShownDayWhileLoading()
    {
        // The handler sends the asked date back as the tag, so the dashboard on show tells which
        // day it belongs to.
        m_b.backend->onHandler("GET", kDashboard, [](const RecordedRequest &r) {
            return FakeBackend::json(200, dashboardFor(r.query.queryItemValue("date")));
        });
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(home->dashboard());
        auto *state = home->findChild<LoadedStateView *>("dayState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);

        const int before = m_b.backend->requests("GET", kDashboard).size();
        m_b.backend->hold("GET", kDashboard);
        home->stepDay(-1);
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));
        // The phase is Loading although the earlier day's sections are still visible; the hidden
        // spinner below confirms that the one does not replace the other.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
        QVERIFY(shown<AttendanceClockCard>(home));
        QVERIFY(!state->findChild<QWidget *>("loadedStateLoading", Qt::FindDirectChildrenOnly)
                     ->isVisible());
        QVERIFY(shown<QWidget>(home, "dayPicker"));
        // The selected day is already yesterday while its answer is held, so there is a next day
        // to go to.
        QVERIFY(shown<QToolButton>(home->content(), "nextDay")->isEnabled());
        m_b.backend->release("GET", kDashboard);
        const QString yesterday = hrms_home::dayKey(date_utils::todayIst().addDays(-1));
        QTRY_COMPARE(home->dashboard().value_or(QJsonObject()).value("tag").toString(), yesterday);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);

        // The limit is cut to 200 ms so that the held request below runs past it quickly. It
        // applies to this view alone and is put back before the release.
        state->setLoadLimit(std::chrono::milliseconds(200));
        m_b.backend->hold("GET", kDashboard);
        home->stepDay(-1);
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), LoadedStateView::timeoutText());
        QVERIFY(!shown<AttendanceClockCard>(home));
        // Both steps sent a request of their own, so the failure comes from a load that really
        // started.
        QVERIFY(m_b.backend->requests("GET", kDashboard).size() > before);
        state->setLoadLimit(LoadedStateView::kLoadLimit);
        m_b.backend->release("GET", kDashboard);
    }

    void dayStepsDropStaleAnswers()
    {
        m_b.backend->onHandler("GET", kDashboard, [](const RecordedRequest &r) {
            return FakeBackend::json(200, dashboardFor(r.query.queryItemValue("date")));
        });
        const QString today = todayKey();
        // The hold takes only requests for today, so a step to yesterday is answered while the
        // first load is still waiting.
        m_b.backend->hold("GET", kDashboard, [today](const RecordedRequest &r) {
            return r.query.queryItemValue("date") == today;
        });
        HrmsHomeScreen *home = openHome();
        QVERIFY(home);
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));

        // Yesterday answers while today's answer is still on its way.
        home->stepDay(-1);
        const QString yesterday = hrms_home::dayKey(date_utils::todayIst().addDays(-1));
        // Yesterday is on show before today's answer is released, which makes today's the late
        // one.
        QTRY_COMPARE(home->dashboard().value_or(QJsonObject()).value("tag").toString(), yesterday);
        m_b.backend->release("GET", kDashboard);
        // The second reply is today's late answer. Waiting for it matters: without it the next
        // check could pass simply because the answer had not come yet.
        QVERIFY(m_b.backend->waitForReplies("GET", kDashboard, 2));
        QTRY_VERIFY(!home->isLoading());
        QCOMPARE(home->dashboard()->value("tag").toString(), yesterday);
        QCOMPARE(home->clockCard()->statusText(), QStringLiteral("Past day"));
        QVERIFY(shown<QPushButton>(home->content(), "todayButton"));
        QVERIFY(shown<QToolButton>(home->content(), "nextDay")->isEnabled());
        {
            // Left to right: back, the day, forward, then "Today".
            auto *next = shown<QToolButton>(home->content(), "nextDay");
            auto *todayButton = shown<QPushButton>(home->content(), "todayButton");
            auto *dayText = home->content()->findChild<QLabel *>(QStringLiteral("dayText"));
            QVERIFY(dayText);
            // Positions are mapped to the window because the widgets may have different parents,
            // whose own x values cannot be compared.
            const auto left = [](QWidget *w) { return w->mapTo(w->window(), QPoint()).x(); };
            QVERIFY(left(dayText) < left(next));
            QVERIFY(left(next) < left(todayButton));
        }

        // Stepping past today does nothing; "Today" comes back and reloads.
        home->stepDay(1);
        // The selected day changes at once with the step, while the dashboard follows when its
        // answer arrives.
        QCOMPARE(home->selectedDay(), date_utils::todayIst());
        home->stepDay(1);
        QCOMPARE(home->selectedDay(), date_utils::todayIst());
        QTRY_COMPARE(home->dashboard()->value("tag").toString(), today);
        QVERIFY(!shown<QToolButton>(home->content(), "nextDay")->isEnabled());
        QVERIFY(!shown<QPushButton>(home->content(), "todayButton"));
    }

    void olderLoadOfTheSameDayIsDropped()
    {
        answer(dashboardFor("new"));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        // The counter is shared by all copies of the condition, so exactly the first request after
        // this point is held and the second goes through.
        auto first = std::make_shared<std::atomic<int>>(0);
        m_b.backend->hold("GET", kDashboard,
                          [first](const RecordedRequest &) { return ++*first == 1; });
        detach(home->load()); // held
        QVERIFY(m_b.backend->waitForHeld("GET", kDashboard, 1));
        detach(home->load()); // answers "new" at once
        QVERIFY(m_b.backend->waitForReplies("GET", kDashboard, 2));
        // Set before the release so that the held request, the older of the two, brings a
        // different tag. Both loads are for the same day, so the date cannot tell them apart; the
        // order of the loads has to.
        answer(dashboardFor("old"));
        m_b.backend->release("GET", kDashboard);
        // The replies counted are the first load of the page, the second load here and now the
        // released one.
        QVERIFY(m_b.backend->waitForReplies("GET", kDashboard, 3));
        QTRY_VERIFY(!home->isLoading());
        QCOMPARE(home->dashboard()->value("tag").toString(), QStringLiteral("new"));
    }

    void punchesSendTheLocation_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("clock in") << true << api("/attendance/check-in/")
                                  << "Clocked in - Location captured (±12 m)";
        QTest::newRow("clock out")
            << false << api("/attendance/check-out/") << "Clocked out - Location captured (±12 m)";
    }
    void punchesSendTheLocation()
    {
        QFETCH(bool, in);
        QFETCH(QString, path);
        QFETCH(QString, message);
        // The card offers Clock In for a day without a record and Clock Out for one with an open
        // check-in, so the record decides which button can be pressed.
        answer(dashboardFor("t", in ? QJsonObject()
                                    : QJsonObject{{"check_in", "2026-12-18T03:50:00Z"}}));
        m_b.backend->on("POST", path, FakeBackend::json(201, QJsonObject{}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        // Counted after the first load has ended, so the one extra request expected below is the
        // reload that follows the punch.
        const int loads = m_b.backend->requests("GET", kDashboard).size();
        QPushButton *button =
            in ? home->clockCard()->clockInButton() : home->clockCard()->clockOutButton();
        QVERIFY(button && button->isEnabled());
        button->click();
        QVERIFY(m_b.backend->waitForRequests("POST", path, 1));
        const QJsonObject body = m_b.backend->requests("POST", path).first().json().toObject();
        QCOMPARE(body.value("lat").toDouble(), 19.07);
        QCOMPARE(body.value("lng").toDouble(), 72.87);
        QCOMPARE(body.value("source").toString(), QStringLiteral("gps"));
        // The accuracy of 12.4 is rounded to whole metres in the text.
        QTRY_COMPARE(snackText(m_b.window.get()), message);
        QTRY_COMPARE(m_b.backend->requests("GET", kDashboard).size(), loads + 1);
        QTRY_VERIFY(!home->isBusy());

        // The user gives up on the location: nothing is sent.
        m_location.reset();
        // Awaiting the action means it has run to its end, so the unchanged count below shows that
        // no punch was sent and not that one is still to come.
        await(in ? home->clockIn() : home->clockOut());
        QVERIFY(!home->isBusy());
        QCOMPARE(m_b.backend->requests("POST", path).size(), 1);
    }

    // A clock-in that gets no answer in time: one POST, the controls locked until today's
    // record has been reloaded, and the check's finding decides what the card offers next.
    void clockInTimeoutIsChecked_data()
    {
        QTest::addColumn<int>("recordStatus");
        QTest::addColumn<bool>("checkedIn");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offeredAgain");
        // The row's record answers the check made after the timeout. The snack is the normal
        // success text when the check-in is found, since the lost answer then made no difference.
        QTest::newRow("check finds the check-in")
            << 200 << true << "Clocked in - Location captured (±12 m)" << false;
        QTest::newRow("check finds none")
            << 200 << false << "The clock-in was not recorded. You can try again." << true;
        // With the check failed too, the punch may or may not have been recorded, so the card does
        // not offer another one.
        QTest::newRow("check fails")
            << 500 << false << "Whether the clock-in was recorded could not be checked" << false;
    }
    void clockInTimeoutIsChecked()
    {
        QFETCH(int, recordStatus);
        QFETCH(bool, checkedIn);
        QFETCH(QString, message);
        QFETCH(bool, offeredAgain);
        const QString checkInPath = api("/attendance/check-in/");
        const QString mine = api("/attendance/me/");
        m_b.backend->on("POST", checkInPath, FakeBackend::json(201, QJsonObject{}));
        // The route has an answer but is held, so the punch reaches the backend and the screen
        // hears nothing until its time limit ends.
        m_b.backend->hold("POST", checkInPath);
        QJsonArray month;
        // The record carries today's key, since the check has to find the entry of the day among
        // those of the month.
        if (checkedIn)
            month.append(QJsonObject{{"date", todayKey()}, {"check_in", "2026-12-18T03:50:00Z"}});
        m_b.backend->on("GET", mine,
                        recordStatus == 200
                            ? FakeBackend::json(200, month)
                            : FakeBackend::json(500, QJsonObject{{"error", "Down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        // Long enough that the requests before the punch answer on a busy machine.
        net::setIdleLimit(std::chrono::milliseconds(1000));
        // The limit holds for the whole program, and a failed check returns from the function at
        // once. The guard puts the default back in that case as well.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });

        QPushButton *button = home->clockCard()->clockInButton();
        QVERIFY(button && button->isEnabled());
        // Changed after the first load, so the card still offers Clock In now, and the reload
        // after the check brings the state that fits the row.
        answer(dashboardFor("t", checkedIn ? QJsonObject{{"check_in", "2026-12-18T03:50:00Z"}}
                                           : QJsonObject()));
        button->click();
        QVERIFY(m_b.backend->waitForHeld("POST", checkInPath, 1));
        // A second press, by the button or the action, sends nothing while the first runs.
        QVERIFY(!home->clockCard()->clockInButton()->isEnabled());
        // A disabled button ignores click(), so the direct call of clockIn() on the next line is
        // what tests the screen's own lock.
        home->clockCard()->clockInButton()->click();
        await(home->clockIn());
        // The check starts after the limit of 1000 ms has run out, so this wait gets a longer time
        // of its own.
        QVERIFY(m_b.backend->waitForRequests("GET", mine, 1, 5000));
        QTRY_VERIFY(!home->isBusy());
        // Compared by its beginning because the text may go on after the part that the row gives.
        QTRY_VERIFY2(snackText(m_b.window.get()).startsWith(message),
                     qPrintable(snackText(m_b.window.get())));

        const QList<RecordedRequest> posts = m_b.backend->requests("POST", checkInPath);
        QCOMPARE(posts.size(), 1);
        // The key lets the server recognise a resend as the same punch, so a clock-in whose answer
        // was lost is not recorded twice.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        AttendanceClockCard *card = home->clockCard();
        if (checkedIn) {
            QTRY_VERIFY(card->clockOutButton() && card->clockOutButton()->isEnabled());
            QVERIFY(home->punchNote().isEmpty());
        } else {
            QVERIFY(card->clockInButton());
            QCOMPARE(card->clockInButton()->isEnabled(), offeredAgain);
            // The note stays exactly when the outcome is unknown; a clear finding that nothing was
            // recorded leaves the card as it was before the punch.
            QCOMPARE(home->punchNote().isEmpty(), offeredAgain);
            if (!offeredAgain)
                QVERIFY(card->actionNote().contains("not confirmed"));
        }
        if (offeredAgain) {
            // Offered again: the resend is the same request, under the same key.
            m_b.backend->release("POST", checkInPath);
            card->clockInButton()->click();
            QVERIFY(m_b.backend->waitForRequests("POST", checkInPath, 2));
            QCOMPARE(m_b.backend->requests("POST", checkInPath).last().header("Idempotency-Key"),
                     posts.first().header("Idempotency-Key"));
            QTRY_VERIFY(!home->isBusy());
        }
        // In the rows without a resend the first punch is still held, so it is let go before the
        // test ends.
        m_b.backend->releaseAll();
    }

    void breaks()
    {
        const QString start = api("/attendance/break/start/");
        const QString end = api("/attendance/break/end/");
        answer(dashboardFor("t", QJsonObject{{"check_in", "2026-12-18T03:50:00Z"}}));
        m_b.backend->on("POST", start, FakeBackend::json(201, QJsonObject{}));
        m_b.backend->on("POST", end, FakeBackend::json(200, QJsonObject{}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);

        await(home->startBreak(QStringLiteral("SHORT")));
        // A break without a reason sends an explicit null for the note, not an empty string and
        // not a missing field.
        QCOMPARE(m_b.backend->requests("POST", start).first().json().toObject(),
                 (QJsonObject{{"break_type", "SHORT"}, {"note", QJsonValue::Null}}));
        QCOMPARE(snackText(m_b.window.get()), QStringLiteral("Short Break started"));

        // "Other" asks for a reason: an empty one keeps the dialog open.
        QCoro::Task<> other = home->startBreak(QStringLiteral("OTHER"));
        QDialog *dialog = nullptr;
        // The dialog is looked up within the condition because it appears some time after the
        // call; each try assigns the pointer again.
        QTRY_VERIFY((dialog = m_b.window->findChild<QDialog *>("breakReasonDialog")) &&
                    dialog->isVisible());
        auto *startButton = dialog->findChild<QPushButton *>("startBreak");
        startButton->click();
        // The press with an empty field changes nothing, and the request checked below is the one
        // sent after a reason was given.
        QVERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit *>("breakReason")->setText(QStringLiteral("  Bank work "));
        startButton->click();
        await(std::move(other));
        // The blanks around the reason are cut off before it is sent.
        QCOMPARE(m_b.backend->requests("POST", start).last().json().toObject(),
                 (QJsonObject{{"break_type", "OTHER"}, {"note", "Bank work"}}));
        QCOMPARE(snackText(m_b.window.get()), QStringLiteral("Other started"));

        await(home->resumeWork());
        QCOMPARE(m_b.backend->requests("POST", end).size(), 1);
        QCOMPARE(snackText(m_b.window.get()), QStringLiteral("Resumed work"));

        // A refused break shows the server's text and does not reload.
        m_b.backend->on("POST", start,
                        FakeBackend::json(400, QJsonObject{{"error", "Already on break"}}));
        // A successful break reloads the day, so an unchanged number of requests after the refusal
        // shows that this path skips the reload.
        const int loads = m_b.backend->requests("GET", kDashboard).size();
        await(home->startBreak(QStringLiteral("LUNCH")));
        QVERIFY(snackText(m_b.window.get()).contains("Already on break"));
        QCOMPARE(m_b.backend->requests("GET", kDashboard).size(), loads);
        QVERIFY(!home->isBusy());
    }

    // A malformed item of a list answer (42, "x", null, no id) is skipped and counted; the
    // rest reach their cards.
    void malformedListItemsAreSkippedAndCounted()
    {
        // Four items that cannot be used: a number, a string, a null and an object without an id.
        // Each list gets these four and one good item, so both should show 1 and report 4 skipped.
        const QJsonArray bad{42, "x", QJsonValue(), QJsonObject{{"employee_name", "No id"}}};
        QJsonArray queue = bad;
        queue.append(QJsonObject{{"id", 301}, {"employee_name", "Anita"}});
        QJsonArray postings = bad;
        postings.append(QJsonObject{{"id", 9}, {"title", "Analyst"}});
        m_b.backend->on("GET", kQueue, FakeBackend::json(200, queue));
        m_b.backend->on("GET", kPostings, FakeBackend::json(200, postings));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(shown<LeaveApprovalsCard>(home));
        QCOMPARE(home->leaveQueue().size(), 1);
        QCOMPARE(home->leaveCard()->requests().size(), 1);
        const QString note = LoadedStateView::skippedText(4);
        QTRY_VERIFY(shown<QLabel>(home, "leaveApprovalsSkipped"));
        QCOMPARE(shown<QLabel>(home, "leaveApprovalsSkipped")->text(), note);
        QTRY_COMPARE(home->findChild<LoadedStateView *>("openPositionsCardState")->skipped(), 4);
        QVERIFY(norvane::test::showsText(home->findChild<LoadedStateView *>("openPositionsCardState"), note));
        // The count covers the usable items, so it reads 1 and not 5.
        QCOMPARE(shown<QLabel>(home, "openPositionsCount")->text(), QStringLiteral("1 open"));
    }

    void leaveDecisions()
    {
        // The request's id is part of the route, so a decision sent for another request would not
        // be counted here.
        const QString decide = api("/leave-requests/301/decide/");
        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(
                            200, QJsonArray{QJsonObject{{"id", 301}, {"employee_name", "Anita"}}}));
        m_b.backend->on("POST", decide, FakeBackend::json(200, QJsonObject{}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(shown<LeaveApprovalsCard>(home));
        QCOMPARE(home->leaveCard()->requests().size(), 1);

        await(home->decideLeave(301, true));
        // An approval asks for no reason and sends the remarks as an empty string.
        QCOMPARE(m_b.backend->requests("POST", decide).first().json().toObject(),
                 (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}));
        QCOMPARE(snackText(m_b.window.get()), QStringLiteral("Leave approved"));

        // Reject: cancelling the reason sends nothing.
        QCoro::Task<> cancelled = home->decideLeave(301, false);
        RejectReasonDialog *dialog = nullptr;
        // Waits until the dialog is visible, since the decision opens it from a running coroutine
        // and the search may come before it.
        QTRY_VERIFY((dialog = m_b.window->findChild<RejectReasonDialog *>()) &&
                    dialog->isVisible());
        dialog->reject();
        await(std::move(cancelled));
        // The one request is still the approval from above. The task has ended by now, so no later
        // one can follow from the cancelled decision.
        QCOMPARE(m_b.backend->requests("POST", decide).size(), 1);

        QCoro::Task<> rejected = home->decideLeave(301, false);
        QTRY_VERIFY((dialog = m_b.window->findChild<RejectReasonDialog *>()) &&
                    dialog->isVisible());
        dialog->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral("Team is short"));
        dialog->submit();
        await(std::move(rejected));
        QCOMPARE(m_b.backend->requests("POST", decide).last().json().toObject(),
                 (QJsonObject{{"decision", "REJECTED"}, {"remarks", "Team is short"}}));
        QCOMPARE(snackText(m_b.window.get()), QStringLiteral("Leave rejected"));

        // A refused decision keeps the queue and shows the server's text.
        m_b.backend->on("POST", decide,
                        FakeBackend::json(403, QJsonObject{{"error", "Not your team"}}));
        const int loads = m_b.backend->requests("GET", kDashboard).size();
        await(home->decideLeave(301, true));
        QVERIFY(snackText(m_b.window.get()).contains("Not your team"));
        QCOMPARE(m_b.backend->requests("GET", kDashboard).size(), loads);
    }

    void failedQueueIsNotAnEmptyQueue()
    {
        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(500, QJsonObject{{"error", "Queue down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        // The queue has its own request, and its failure leaves the day's dashboard in place.
        QVERIFY(home->dashboard());
        auto *state = home->findChild<LoadedStateView *>("leaveQueueState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(state->message().contains("Queue down"));
        QVERIFY(state->isVisible());
        // An empty card would tell a manager that nothing is waiting, so the card is hidden while
        // the queue is unknown.
        QVERIFY(!home->leaveCard()->isVisible());
        // Retry reloads the day and shows the queue.
        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 301},
                                                                      {"employee_name", "Anita"}}}));
        // The press goes to the button inside the queue's own block; the day itself has not failed
        // and shows no Retry.
        norvane::test::click(state, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(home->leaveCard()->isVisible());
    }

    // The queue's count pill reads no number while the queue failed (it read "0" beside the
    // failure); a failed queue reload of the day on show keeps the queue and its count under
    // the not-current notice.
    void queueCountOnlyWithAQueueOnShow()
    {
        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(500, QJsonObject{{"error", "Queue down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        auto *state = home->findChild<LoadedStateView *>("leaveQueueState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *pill = home->findChild<PillLabel *>("countPill");
        QVERIFY(pill);
        // The pill exists throughout but stays hidden until a queue has been loaded, since any
        // number would be a claim about a list nobody has seen.
        QVERIFY(!pill->isVisible());

        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 301},
                                                                      {"employee_name", "Anita"}}}));
        norvane::test::click(state, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(pill->isVisible());
        QCOMPARE(pill->text(), QStringLiteral("1"));

        m_b.backend->on("GET", kQueue,
                        FakeBackend::json(500, QJsonObject{{"error", "Queue down"}}));
        await(home->load());
        // This time there is an earlier queue for the same day, so the failure leads to Stale and
        // not to Failed as it did on the first load.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(norvane::test::showsText(state, "Queue down"));
        QVERIFY(home->leaveCard()->isVisible());
        QCOMPARE(home->leaveCard()->requests().size(), 1);
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->text(), QStringLiteral("1"));
    }

    void onboardingGate_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<bool>("opens");
        QTest::newRow("not started")
            << QJsonObject{{"onboarding_status", "NOT_STARTED"}, {"profile_photo", ""}} << true;
        QTest::newRow("approved") << QJsonObject{{"onboarding_status", "APPROVED"},
                                                 {"profile_photo", ""}}
                                  << false;
        // A profile without any onboarding status counts like a finished one and opens nothing.
        QTest::newRow("none") << QJsonObject{{"profile_photo", ""}} << false;
    }
    void onboardingGate()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(bool, opens);
        // A photo is stored beforehand so that its removal can be seen; the empty profile_photo of
        // each row must clear it.
        await(AccountPhoto::set(QStringLiteral("/media/old.png")));
        m_b.backend->on("GET", kProfile, FakeBackend::json(200, profile));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QVERIFY(m_b.backend->waitForReplies("GET", kProfile, 1));
        QTRY_VERIFY(!AccountPhoto::url()); // an empty photo clears the stored one
        // For the rows that expect no call, 0 is true from the start. The waits above for the
        // profile's reply and the cleared photo are what place this check after the profile was
        // handled.
        QTRY_COMPARE(m_onboarded.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_onboarded.first(), profile);
    }

    void promptsRunOncePerOpening()
    {
        // The birthday among the announcements is what makes the dialog open in this test.
        answer(dashboardFor("t", {}, birthdays({"E1"})));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        AnnouncementDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = m_b.window->findChild<AnnouncementDialog *>()) &&
                    dialog->isVisible());
        dialog->accept();
        QTRY_COMPARE(m_missedAsked, 1);

        // A reload of the same opening asks nothing again.
        await(home->load());
        // The load was awaited to its end, so a prompt asked for within it would have been counted
        // by now.
        QCOMPARE(m_missedAsked, 1);
        QVERIFY(!shown<AnnouncementDialog>(m_b.window.get()));

        // A new opening for the same user: the birthday was announced, the missed prompt runs.
        m_b.window.reset();
        HrmsHomeScreen *again = loadedHome();
        QVERIFY(again);
        QTRY_COMPARE(m_missedAsked, 2);
        // Searches for any such dialog, hidden ones included; the window is new, so none can be
        // left from the first opening.
        QVERIFY(!m_b.window->findChild<AnnouncementDialog *>());
    }

    void pastDayFirstDefersAnnouncement()
    {
        // The first load fails, so no prompt has run when the user steps to another day.
        m_b.backend->on("GET", kDashboard, FakeBackend::json(500, QJsonObject{{"error", "down"}}));
        HrmsHomeScreen *home = loadedHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        answer(dashboardFor("t", {}, birthdays({"E1"})));
        home->stepDay(-1);
        // The missed check-outs prompt does not depend on the day on show, so the first good
        // answer starts it even though that answer is for yesterday.
        QTRY_COMPARE(m_missedAsked, 1);
        // The answer does contain a birthday, but the announcement waits until today is on show.
        QVERIFY(!m_b.window->findChild<AnnouncementDialog *>());
        home->goToday();
        QTRY_VERIFY(m_b.window->findChild<AnnouncementDialog *>());
        // Going back to today adds the announcement alone; the other prompt has had its turn in
        // this opening.
        QCOMPARE(m_missedAsked, 1);
    }
};
NORVANE_TEST(TstHrmsHomeScreen)

#include "tst_hrms_home_screen.moc"
