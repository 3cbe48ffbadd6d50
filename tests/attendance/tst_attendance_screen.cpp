/*
 * Runs the real attendance page, its month calendar and the day detail view, and checks them
 * through widget texts, widget states and the requests a fake backend recorded. A page test
 * registers answers by verb and path, then creates the screen, which loads by itself once hosted
 * in a window, and waits on its loading, refreshing or acting flag before it reads anything.
 * Registering a path again replaces its answer, which is how a test changes the server between two
 * steps, so the new answer must be in place before the click or page turn that asks for it. The
 * detail view tests need no backend answers: they build the view from a JSON record and look up
 * its labels by object name.
 */
#include "attendance_backend.h"
#include "core/utils/date_utils.h"
#include "hrms_client/hr_test_support.h"
#include "support/fake_location.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "support/widget_helpers.h"

#include "core/widgets/snack_bar.h"
#include "features/attendance/screens/attendance_screen.h"
#include "features/attendance/models/attendance_day_rules.h"
#include "features/attendance/widgets/attendance_detail_dialog.h"
#include "features/attendance/widgets/attendance_month_calendar.h"
#include "features/attendance/widgets/punch_location_tile.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using att_test::hrms;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitUntil;

namespace {

// The day is the Indian calendar day, not the machine's or the UTC one: at 20:00 UTC on 1 December
// it is already 01:30 on the 2nd there, and the key has to read 2 December.
QString todayKey()
{
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

// An open day: checked in an hour ago, with a null check-out and null hours. The active break
// fields stay filled even when onBreak is false, so the flag alone has to decide whether a break
// is shown. The finished LUNCH entry makes lunch already taken. The week-off day is 0 here while
// serveMonth gives the profile 6, so a test can tell which source the page used.
QJsonObject clockedIn(bool onBreak = false)
{
    return QJsonObject{
        {"date", todayKey()},
        {"status", "PRESENT"},
        {"check_in", QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate)},
        {"check_out", QJsonValue()},
        {"on_break", onBreak},
        {"active_break_type", "SHORT"},
        {"active_break_note", "tea"},
        {"breaks", QJsonArray{QJsonObject{{"break_type", "LUNCH"}}}},
        {"work_hours", QJsonValue()},
        {"week_off_day", 0}};
}

// Gives an empty string when no snack bar is up, so a missing message fails as a text comparison
// and not as a null pointer.
QString snackText(QWidget *w)
{
    SnackBar *bar = SnackBar::current(w);
    return bar ? bar->text() : QString();
}

} // namespace

// The own attendance page against the HRMS fake: what it loads, shows and sends.
class TstAttendanceScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Registers good answers for the four GETs the page may send. A test that wants one of them to
    // fail must override it after this call, and calling this again later brings the server back
    // to health in one step.
    void serveMonth(const QJsonArray &records)
    {
        m_backend->on("GET", hrms("/attendance/me/"), FakeBackend::json(200, records));
        m_backend->on("GET", hrms("/holidays/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", 6}}));
        // An empty list of days means there is no missed check-out to ask the user about.
        m_backend->on("GET", hrms("/missed-checkouts/"),
                      FakeBackend::json(200, QJsonObject{{"days", QJsonArray{}}}));
    }

private slots:
    // Qt Test calls this before every test function and every data row, so request counts start
    // from zero each time.
    void init() { m_backend = att_test::signedInBackend(); }
    // Runs after a failed check too. The snack bar is reached through static calls and could
    // outlast its test, so it is hidden here; otherwise the next test might read the old message.
    // The backend goes last, when the test's local window has already been destroyed.
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
    }

    // Covers the first load of an open day: the queries sent, the state of the clock and break
    // controls, and a reload that must not repeat the missed check-out request.
    void loadsTheMonthAndShowsTheClock()
    {
        serveMonth(QJsonArray{clockedIn()});
        // Nothing here deletes the screen: it is handed to the host window, so the window variable
        // has to stay in scope until the last check even though it is not read.
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const QDate now = date_utils::todayIst();
        // The first recorded request is the one from the initial load. Month and year travel as
        // plain numbers without padding, so March is "3" and not "03".
        const RecordedRequest month = m_backend->requests("GET", hrms("/attendance/me/")).first();
        QCOMPARE(month.query.queryItemValue("month"), QString::number(now.month()));
        QCOMPARE(month.query.queryItemValue("year"), QString::number(now.year()));
        // Holidays are asked for by whole year, not by month.
        QCOMPARE(
            m_backend->requests("GET", hrms("/holidays/")).first().query.queryItemValue("year"),
            QString::number(now.year()));
        // The week-off day came with the records: no profile fetch.
        QCOMPARE(screen->weekOffDay(), std::optional<int>(0));
        // The profile would have answered 6, so the 0 above is the record's own value. Zero is a
        // real weekday here and must not be treated as "not known", which would cause this fetch.
        QCOMPARE(m_backend->requests("GET", hrms("/employees/me/")).size(), 0);

        QCOMPARE(child<QLabel>(screen, "attDayTitle")->text(), QStringLiteral("Clocked in"));
        // With a check-in and no check-out, clocking in again is blocked and clocking out is open.
        QVERIFY(!child<QPushButton>(screen, "attClockIn")->isEnabled());
        QVERIFY(child<QPushButton>(screen, "attClockOut")->isEnabled());
        auto *breaks = child<QPushButton>(screen, "attBreakMenu");
        QVERIFY(breaks->isEnabled());
        // The order of the menu matters to these checks: lunch first, short break second. Lunch is
        // greyed out because the record's breaks list holds a LUNCH entry; the short break stays
        // on offer, since SHORT appears only as the active type while on_break is false.
        const QList<QAction *> items = breaks->menu()->actions();
        QCOMPARE(items.first()->text(), QStringLiteral("Lunch Break (already taken)"));
        QVERIFY(!items.first()->isEnabled());
        QCOMPARE(items.at(1)->text(), QStringLiteral("Short Break (unpaid)"));
        // The record's work_hours is null while the day is open, so the row shows words in place
        // of a figure.
        QCOMPARE(child<QLabel>(screen, "attToday:Total working hours")->text(),
                 QStringLiteral("In progress"));

        // The missed check-out question is put once in the page's life.
        QVERIFY(waitUntil(
            [&] { return m_backend->requests("GET", hrms("/missed-checkouts/")).size() == 1; }));
        // A reload with a month already on show is followed through isRefreshing, not isLoading.
        // The count of one was awaited before it, so a second question sent by the reload would
        // show up as 2.
        QCoro::Task<> reload = screen->load(true);
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        QCOMPARE(m_backend->requests("GET", hrms("/missed-checkouts/")).size(), 1);
    }

    // While a break runs the user must resume before clocking out; the test goes through that
    // state and out of it again.
    void breakBlocksClockOut()
    {
        serveMonth(QJsonArray{clockedIn(true)});
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // The title is built from active_break_type, SHORT, and the label checked below also adds
        // the note, "tea".
        QCOMPARE(child<QLabel>(screen, "attDayTitle")->text(), QStringLiteral("On Short Break"));
        QVERIFY(!child<QPushButton>(screen, "attClockOut")->isEnabled());
        QCOMPARE(child<QLabel>(screen, "attOnBreak")->text(),
                 QStringLiteral("On Short Break: tea"));
        // The break menu is taken out of the page during a break, not just disabled, so the check
        // is for absence.
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(screen, "attBreakMenu"));

        // The answer to the break end carries no record, so the page can learn the new state only
        // by loading the month again. That is why the month is served anew with on_break false
        // before the click.
        m_backend->on("POST", hrms("/attendance/break/end/"),
                      FakeBackend::json(200, QJsonObject{}));
        serveMonth(QJsonArray{clockedIn(false)});
        click(screen, QStringLiteral("attResume"));
        QVERIFY(waitUntil([&] { return !screen->isActing(); }));
        // The request must carry an empty JSON object as its body, not an empty body.
        QCOMPARE(m_backend->requests("POST", hrms("/attendance/break/end/")).first().json(),
                 QJsonValue(QJsonObject{}));
        QVERIFY(child<QPushButton>(screen, "attClockOut")->isEnabled());
    }

    // Follows a punch from start to end: read the position, post it, load the month again and tell
    // the user how exact the position was.
    void clockInSendsTheLocationAndReloads()
    {
        serveMonth(QJsonArray{});
        m_backend->on("POST", hrms("/attendance/check-in/"), FakeBackend::json(201, QJsonObject{}));
        // The position has to be set before the click, because the page asks for it while handling
        // the punch. The accuracy of 12.5 m is chosen to show the rounding: the message at the end
        // reads ±13 m.
        norvane::test::fakeLocation().nextPosition =
            norvane::test::FakeLocation::at(19.1, 72.9, 12.5);
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        QCOMPARE(child<QLabel>(screen, "attDayTitle")->text(),
                 QStringLiteral("Not clocked in yet"));
        // No week-off in the records: the profile gives it.
        QCOMPARE(screen->weekOffDay(), std::optional<int>(6));
        // Taken before the click and compared with "greater than" afterwards, so the check doesn't
        // depend on how many loads the page needed to open.
        const int loads = m_backend->requests("GET", hrms("/attendance/me/")).size();

        click(screen, QStringLiteral("attClockIn"));
        QVERIFY(waitUntil([&] { return !screen->isActing(); }));
        const QJsonObject body =
            m_backend->requests("POST", hrms("/attendance/check-in/")).first().json().toObject();
        QCOMPARE(body.value("lat").toDouble(), 19.1);
        QCOMPARE(body.value("source").toString(), QStringLiteral("GPS"));
        // toString gives an empty string for a missing key as well, so this holds whether the note
        // is sent empty or left out.
        QCOMPARE(body.value("location_note").toString(), QString());
        // The 201 answer has an empty body, so a fresh month is needed for the page to show the
        // new check-in.
        QVERIFY(m_backend->requests("GET", hrms("/attendance/me/")).size() > loads);
        QCOMPARE(snackText(screen), QStringLiteral("Clocked in - Location captured (±13 m)"));
    }

    // A 400 answer must reach the user in the server's own words, taken from "detail", and leave
    // the page as it was.
    void refusedPunchShowsTheServerMessage()
    {
        serveMonth(QJsonArray{clockedIn()});
        m_backend->on("POST", hrms("/attendance/check-out/"),
                      FakeBackend::json(400, QJsonObject{{"detail", "Already clocked out"}}));
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const int loads = m_backend->requests("GET", hrms("/attendance/me/")).size();
        click(screen, QStringLiteral("attClockOut"));
        // The message is awaited first and the end of the action second, so the checks below run
        // only when both have happened.
        QVERIFY(
            waitUntil([&] { return snackText(screen) == QLatin1String("Already clocked out"); }));
        QVERIFY(waitUntil([&] { return !screen->isActing(); }));
        // A refused punch changed nothing on the server, so no reload follows, and the button
        // stays enabled for another try.
        QCOMPARE(m_backend->requests("GET", hrms("/attendance/me/")).size(), loads);
        QVERIFY(child<QPushButton>(screen, "attClockOut")->isEnabled());
    }

    // A page turn answered after a newer load changes nothing.
    void olderLoadNeverCommits()
    {
        serveMonth(QJsonArray{clockedIn()});
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        const QDate older = date_utils::todayIst().addMonths(-3);
        // Only the request for the month three months back is held; the one for last month passes.
        // In March, for example, December is held and February is answered. The two offsets can
        // never give the same month number.
        m_backend->hold("GET", hrms("/attendance/me/"), [older](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == QString::number(older.month());
        });
        screen->showMonth(older);
        // The older request must really be out before the newer page turn; without this wait the
        // two answers might not arrive in the wrong order, which is the case under test.
        QVERIFY(m_backend->waitForHeld("GET", hrms("/attendance/me/"), 1));
        const QDate newer = date_utils::todayIst().addMonths(-1);
        const QJsonObject newerDay{{"date", newer.toString("yyyy-MM-01")}, {"status", "ABSENT"}};
        // A different day and status from the first load, so the records on show reveal which
        // answer was used.
        m_backend->on("GET", hrms("/attendance/me/"), FakeBackend::json(200, QJsonArray{newerDay}));
        screen->showMonth(newer);
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        QVERIFY(screen->recordsByDate().contains(newerDay.value("date").toString()));
        m_backend->release("GET", hrms("/attendance/me/"));
        // Three replies in all: the first load, the newer month, and the older month that has just
        // been released.
        QVERIFY(m_backend->waitForReplies("GET", hrms("/attendance/me/"), 3));
        QVERIFY(
            waitUntil([&] { return m_backend->pendingReplies() == 0 && !screen->isRefreshing(); }));
        // A reply being delivered doesn't mean the page has finished handling it. These extra
        // turns of the event loop give a late commit the chance to happen before the checks.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(screen->recordsByDate().size(), 1);
        QVERIFY(screen->recordsByDate().contains(newerDay.value("date").toString()));
        // The shown month is kept as its first day, whatever day showMonth was given.
        QCOMPARE(screen->shownMonth(), QDate(newer.year(), newer.month(), 1));
    }

    // A failed month says why and offers Retry; it never shows the earlier month's days nor a
    // clock that may be stale. A day without a readable date is counted, not shown.
    void failedMonthShowsTheFailureNotTheEarlierMonth()
    {
        // A good first load comes first, so there are days and a clock on the page that the
        // failure has to remove.
        serveMonth(QJsonArray{clockedIn()});
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        QVERIFY(norvane::test::findChildWidget<QPushButton>(screen, "attClockOut"));
        m_backend->on("GET", hrms("/attendance/me/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        screen->showMonth(date_utils::todayIst().addMonths(-1));
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        QCOMPARE(snackText(screen), QStringLiteral("Server down"));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // Emptiness matters here: today's record from the first load must not stay under the title
        // of another month.
        QVERIFY(screen->recordsByDate().isEmpty());
        // Both buttons are looked for, because showing either would claim to know whether the user
        // is clocked in.
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(screen, "attClockOut"));
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(screen, "attClockIn"));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Server down")));

        // One good record and two that cannot be placed on a day: the bare number 42, which is no
        // object, and an object without a date. The good one is kept and the count of skipped
        // entries is 2.
        m_backend->on("GET", hrms("/attendance/me/"),
                      FakeBackend::json(200, QJsonArray{clockedIn(), 42,
                                                        QJsonObject{{"status", "PRESENT"}}}));
        click(screen, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([&] {
            return screen->state()->phase() == LoadedStateView::Phase::Rows;
        }));
        QCOMPARE(screen->state()->skipped(), 2);
        QVERIFY(norvane::test::showsText(screen, LoadedStateView::skippedText(2)));
        // Retry asks for today too: the clock is current again.
        QVERIFY(child<QPushButton>(screen, "attClockOut")->isEnabled());
    }

    // Reload of the month on show: a failure keeps its days, figures and clock under the
    // not-current notice; Try again brings them back current.
    void failedReloadKeepsTheMonth()
    {
        serveMonth(QJsonArray{clockedIn()});
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // Copied before the failure so that the days can be compared afterwards. A failed reload
        // ends in the Stale phase, while a failed turn to another month ends in Failed and drops
        // the days.
        const auto records = screen->recordsByDate();
        QVERIFY(!records.isEmpty());
        m_backend->on("GET", hrms("/attendance/me/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        click(screen, QStringLiteral("attReload"));
        QVERIFY(
            waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Stale; }));
        QCOMPARE(screen->recordsByDate().keys(), records.keys());
        QCOMPARE(child<QLabel>(screen, "attDayTitle")->text(), QStringLiteral("Clocked in"));
        QVERIFY(child<QLabel>(screen, "attDayTitle")->isVisible());
        // The notice stays in the widget tree and is shown or hidden, so both this check and the
        // one after the retry ask for visibility, not existence.
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Server down")));

        serveMonth(QJsonArray{clockedIn()});
        // Counted after the failed reload, so a higher number later can come only from the retry.
        const int loads = m_backend->requests("GET", hrms("/attendance/me/")).size();
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(
            waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(m_backend->requests("GET", hrms("/attendance/me/")).size() > loads);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(child<QPushButton>(screen, "attClockOut")->isEnabled());
    }

    // The holidays or the profile's weekly off fail: the month shows with its clock, and the
    // calendar tells what is missing with Retry, never a calendar that has no holidays or
    // weekly off; Retry with good answers takes the notice away and paints them.
    void calendarTellsMissingHolidaysAndWeekOff_data()
    {
        // Each row says which of the two side requests fails and how the notice must begin. The
        // month itself succeeds in all three rows.
        QTest::addColumn<bool>("holidaysFail");
        QTest::addColumn<bool>("profileFails");
        QTest::addColumn<QString>("told");
        QTest::newRow("holidays")
            << true << false << QStringLiteral("Holidays could not be loaded");
        QTest::newRow("weekly off")
            << false << true << QStringLiteral("Weekly off could not be loaded");
        QTest::newRow("both") << true << true
                              << QStringLiteral("Holidays and weekly off could not be loaded");
    }
    void calendarTellsMissingHolidaysAndWeekOff()
    {
        QFETCH(bool, holidaysFail);
        QFETCH(bool, profileFails);
        QFETCH(QString, told);
        serveMonth(QJsonArray{}); // no records: the weekly off comes from the profile
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Server down"}});
        // The failures are registered after serveMonth, which would otherwise put the good answers
        // back.
        if (holidaysFail)
            m_backend->on("GET", hrms("/holidays/"), down);
        if (profileFails)
            m_backend->on("GET", hrms("/employees/me/"), down);
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // A missing side answer doesn't make the month a failure: the phase is Rows and the clock
        // can be used.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<QPushButton>(screen, "attClockIn")->isVisible());
        auto *gap = child<ErrorRetryBlock>(screen, "attCalendarGap");
        QVERIFY(gap->isVisible());
        // The message starts with what is missing and also carries the server's reason, so the two
        // parts are checked apart.
        QVERIFY(gap->message().startsWith(told));
        QVERIFY(gap->message().contains(QStringLiteral("Server down")));

        const int year = date_utils::todayIst().year();
        const QString newYear = QDate(year, 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
        // Restores the profile as well as the holidays; the empty holiday list is then replaced by
        // one with 1 January in it, so that a fresh answer can be seen on the calendar.
        serveMonth(QJsonArray{});
        m_backend->on("GET", hrms("/holidays/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"date", newYear},
                                                                    {"name", "New Year"}}}));
        // The search starts at the notice, because the block for a failed month uses the same name
        // for its button.
        click(gap, QStringLiteral("errorRetryButton"));
        // The notice is removed from the page, not hidden, so it is looked up anew on each turn
        // and the gap pointer must not be used from here on.
        QVERIFY(waitUntil([&] {
            return !screen->isRefreshing()
                && !screen->findChild<ErrorRetryBlock *>(QStringLiteral("attCalendarGap"));
        }));
        QCOMPARE(screen->weekOffDay(), std::optional<int>(6));
        // In the "weekly off" row the holidays were answered with an empty list and are not asked
        // for again, so New Year never reaches the page and there is no holiday to check.
        if (!holidaysFail)
            return; // the year's holidays came with the first load
        screen->showMonth(QDate(year, 1, 1));
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        QCOMPARE(child<AttendanceMonthCalendar>(screen, "attendanceCalendar")
                     ->paintOf(QDate(year, 1, 1))
                     .code,
                 QStringLiteral("HOLIDAY"));
    }

    // The calendar runs from 1 January 2020 to 31 December 2100. Dates outside go to the nearer
    // end, and an invalid date goes to the start.
    void calendarStartsInsideItsRange()
    {
        QCOMPARE(AttendanceMonthCalendar::clampToRange(QDate(2019, 6, 1)), QDate(2020, 1, 1));
        QCOMPARE(AttendanceMonthCalendar::clampToRange(QDate(2101, 1, 1)), QDate(2100, 12, 31));
        QCOMPARE(AttendanceMonthCalendar::clampToRange(QDate()), QDate(2020, 1, 1));
    }

    void tappedDaysExplainThemselves()
    {
        // Without records the weekly off comes from the profile: 6, with days counted from Monday
        // as 0. Qt's own dayOfWeek gives 7 for Sunday, so the two numberings must not be mixed.
        serveMonth(QJsonArray{});
        m_backend->on("GET", hrms("/holidays/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"date", "2026-12-25"},
                                                                    {"name", "Christmas"},
                                                                    {"description", "Closed"}}}));
        auto *screen = new AttendanceScreen;
        auto window = hr_test::hostWindow(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        screen->showMonth(QDate(2026, 12, 1));
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        // The task is kept and not waited for, because the dialog it opens has to be found and
        // accepted by the test itself.
        QCoro::Task<> sunday = screen->openDay(QDate(2026, 12, 20)); // week-off 6: Sunday
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("attendanceDayDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "attDayText")->text(),
                 QStringLiteral("Weekly off — no attendance expected."));
        QVERIFY(norvane::test::showsText(dialog, "Sunday, 20 Dec 2026"));
        dialog->accept();
        // The first dialog must be gone before the next day is opened, as both have the same
        // object name and the next wait could otherwise find the old one.
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("attendanceDayDialog")));
        // 25 December 2026 is a Friday, so it is explained as a holiday with no weekly off
        // involved.
        QCoro::Task<> holiday = screen->openDay(QDate(2026, 12, 25));
        dialog = norvane::test::waitForDialog(QStringLiteral("attendanceDayDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "attHolidayName")->text(), QStringLiteral("Christmas"));
        QCOMPARE(screen->selectedDay(), std::optional<QDate>(QDate(2026, 12, 25)));
        dialog->accept();
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("attendanceDayDialog")));
        auto *calendar = child<AttendanceMonthCalendar>(screen, "attendanceCalendar");
        QCOMPARE(calendar->paintOf(QDate(2026, 12, 25)).code, QStringLiteral("HOLIDAY"));
        // Turning the page keeps the new month even with a day of December selected.
        screen->showMonth(QDate(2026, 11, 1));
        QVERIFY(waitUntil([&] { return !screen->isRefreshing(); }));
        // The page has to follow the month asked for and not jump back to the selected 25
        // December.
        QCOMPARE(child<AttendanceMonthCalendar>(screen, "attendanceCalendar")->monthShown(), 11);
    }
};
NORVANE_TEST(TstAttendanceScreen)

// The day detail view: what it shows and what it keeps back.
class TstAttendanceDetailView : public QObject
{
    Q_OBJECT

    static QString value(const AttendanceDetailView &view, const QString &row)
    {
        // A row that is left out reads as "(no row)", which keeps it apart from a row that is
        // there with an empty text or "--".
        auto *label = view.findChild<QLabel *>(AttendanceDetailView::valueName(row));
        return label ? label->text() : QStringLiteral("(no row)");
    }

private slots:
    void calendarWeeksStartOnSundayUnderAnyLocale()
    {
        // Qt's calendar widget takes its first weekday from the locale and does so again when the
        // locale changes, so Sunday has to hold after setLocale, not only at construction.
        AttendanceMonthCalendar calendar;
        calendar.setLocale(QLocale::c()); // a locale whose weeks start on Monday
        QCoreApplication::processEvents();
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Sunday);
        // This is the name Qt gives the month button inside its calendar widget. The button must
        // still exist, as the title, but without the menu for picking a month.
        auto *title = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(title && !title->menu());
    }

    void leaveDayShowsNoRows()
    {
        // The label on the pill comes from is_paid and not from the status alone: ON_LEAVE with
        // false reads "Unpaid Leave". The record has no full_name, so the heading falls back to
        // "Attendance".
        const AttendanceDetailView view(
            QJsonObject{{"status", "ON_LEAVE"},
                        {"date", "2026-12-01"},
                        {"leave", QJsonObject{{"leave_type", "Casual"},
                                              {"is_paid", false},
                                              {"day_portion", "FIRST_HALF"},
                                              {"day_portion_display", "First half"}}}},
            false);
        QCOMPARE(view.findChild<QLabel *>("detailStatusPill")->text(),
                 QStringLiteral("Unpaid Leave"));
        QCOMPARE(view.findChild<QLabel *>("detailLeaveTitle")->text(),
                 QStringLiteral("Casual (First half)"));
        QVERIFY(view.findChild<QLabel *>("detailLeaveOnly"));
        QCOMPARE(value(view, "Clock In"), QStringLiteral("(no row)"));
        QCOMPARE(view.findChild<QLabel *>("detailName")->text(), QStringLiteral("Attendance"));
    }

    // A row of the punch location report opens in the day's shape: the location section with
    // both ends, each end's source, and who entered a day by hand ("HR" when nobody is named).
    void locationReportRowOpensWithItsEvidence()
    {
        // One end with a position and one known only by its address, so that the two ways of
        // naming a source are both seen in one row.
        const QJsonObject in{{"has_fix", true}, {"lat", 19.1}, {"lng", 72.9},
                             {"accuracy_m", 12}, {"source", "GPS"}, {"device", "android"}};
        const QJsonObject out{{"has_fix", false}, {"source", "IP"}, {"ip", "10.0.0.8"}};
        const QJsonObject row{{"full_name", "Meera Iyer"},
                              {"date", "2026-12-01"},
                              {"status", "PRESENT"},
                              {"flag", "OK"},
                              {"check_in", "2026-12-01T03:30:00Z"},
                              {"check_out", "2026-12-01T12:30:00Z"},
                              {"check_in_location", in},
                              {"check_out_location", out},
                              {"distance_km", 1.5}};
        // The report keeps the two ends flat, as check_in_location and check_out_location, while
        // the detail view reads them under "location". The conversion must carry both objects over
        // unchanged.
        const QJsonObject day = attendance_day::dayFromLocationRow(row);
        QCOMPARE(day.value("location").toObject().value("check_in").toObject(), in);
        QCOMPARE(day.value("location").toObject().value("check_out").toObject(), out);
        const AttendanceDetailView view(day, true);
        // The row has no check_in_source of its own, so the source inside the location object is
        // used.
        QCOMPARE(value(view, "Clock In via"), QStringLiteral("GPS (mobile app)"));
        QCOMPARE(value(view, "Clock Out via"), QStringLiteral("IP address only"));
        // From 1 km the distance is given in kilometres with two decimals; the 0.25 km in the next
        // test reads "250 m".
        QCOMPARE(value(view, "In to out"), QStringLiteral("1.50 km apart"));
        QCOMPARE(view.findChild<QLabel *>("detailLocationFlag")->text(), QStringLiteral("Located"));
        // An end without a position still gets its tile, so there are two.
        QCOMPARE(view.findChildren<PunchLocationTile *>().size(), 2);

        // The source the record carries itself wins.
        QJsonObject own = row;
        own.insert("check_in_source", "BROWSER");
        QCOMPARE(attendance_day::dayFromLocationRow(own).value("check_in_source").toString(),
                 QStringLiteral("BROWSER"));

        QJsonObject manualRow = row;
        manualRow.insert("flag", "MANUAL");
        // Four ways of naming nobody: null, empty, blanks only, and no key at all. The undefined
        // value stands for the last and is therefore never inserted.
        for (const QJsonValue &by : {QJsonValue(), QJsonValue(""), QJsonValue("  "),
                                     QJsonValue(QJsonValue::Undefined)}) {
            QJsonObject manual{{"reason", ""}};
            if (!by.isUndefined())
                manual.insert("by", by);
            QCOMPARE(manualEntryBy(manual), QStringLiteral("HR"));
            manualRow.insert("manual_entry", manual);
            const AttendanceDetailView manualView(attendance_day::dayFromLocationRow(manualRow),
                                                  true);
            QCOMPARE(manualView.findChild<QLabel *>("manualEntryBy")->text(),
                     QStringLiteral("Entered by HR"));
        }
        // A real name is kept, with the blanks around it trimmed.
        QCOMPARE(manualEntryBy(QJsonObject{{"by", " Anil Rao "}}), QStringLiteral("Anil Rao"));
    }

    void punchedDay()
    {
        // No "source" here, only a label; the accuracy of 1500 m is large enough to be shown in
        // kilometres, as ±1.5 km.
        const QJsonObject punch{{"has_fix", true},       {"lat", 19.1},
                                {"lng", 72.9},           {"accuracy_m", 1500},
                                {"source_label", "GPS"}, {"device", "pixel-7"},
                                {"ip", "10.0.0.8"},      {"map_url", "javascript:alert(1)"}};
        // An open day with gaps. The tap count of 0 contradicts the check-in that is present, and
        // the view then shows 1; with no check-out and no count for it, 0 is shown. The break has
        // a duration of 12 minutes but no end time, so it still reads as ongoing.
        const QJsonObject record{
            {"full_name", "Meera Iyer"},
            {"username", "meera@example.com"},
            {"status", "PRESENT"},
            {"check_in", "2026-12-01T03:30:00Z"},
            {"check_out", QJsonValue()},
            {"check_in_count", 0},
            {"check_in_source", "GPS"},
            {"shift_start_time", "09:05:00"},
            {"work_hours", QJsonValue()},
            {"breaks", QJsonArray{QJsonObject{{"break_type", "SHORT"},
                                              {"start_time", "2026-12-01T06:30:00Z"},
                                              {"end_time", QJsonValue()},
                                              {"duration_minutes", 12}}}},
            {"location",
             QJsonObject{{"flag", "PARTIAL"}, {"distance_km", 0.25}, {"check_in", punch}}}};
        // The same record is shown with and without technical details, so whatever is checked in
        // the loop must be equal in both, except for the last check.
        for (const bool technical : {false, true}) {
            const AttendanceDetailView view(record, technical);
            // Punch times are converted from UTC: 03:30 plus 5:30 gives 09:00. The shift start is
            // already a local clock time, so 09:05:00 stays 9:05 and only loses its leading zero.
            QCOMPARE(value(view, "Clock In"), QStringLiteral("09:00 AM"));
            QCOMPARE(value(view, "Clock In via"), QStringLiteral("GPS (mobile app)"));
            QCOMPARE(value(view, "Clock Out"), QStringLiteral("--"));
            // No check-out and no location for that end, so the source row is left out, while the
            // time row above stays with "--".
            QCOMPARE(value(view, "Clock Out via"), QStringLiteral("(no row)"));
            QCOMPARE(value(view, "Clock-in taps"), QStringLiteral("1"));
            QCOMPARE(value(view, "Clock-out taps"), QStringLiteral("0"));
            QCOMPARE(value(view, "Shift start"), QStringLiteral("9:05 AM"));
            QCOMPARE(value(view, "Total Working Hours"), QStringLiteral("In progress"));
            QCOMPARE(value(view, "In to out"), QStringLiteral("250 m apart"));
            QCOMPARE(view.findChild<QLabel *>("detailLocationFlag")->text(),
                     QStringLiteral("One end only"));
            QVERIFY(view.findChild<QLabel *>("detailBreakSpan")->text().endsWith("ongoing"));
            auto *tag = view.findChild<PillLabel *>("detailBreakTag");
            QVERIFY(tag);
            QCOMPARE(tag->text(), QStringLiteral("paid"));
            QVERIFY(view.findChild<QLabel *>("punchMeta")->text().startsWith("±1.5 km"));
            // Device and address only where HR asked for them.
            QCOMPARE(view.findChild<QLabel *>("punchTechnical") != nullptr, technical);
        }
        // A map link that is not a web link never leaves the application.
        const AttendanceDetailView view(record, true);
        auto window = hr_test::hostWindow();
        auto *map = view.findChild<QPushButton *>("punchMapButton");
        QVERIFY(map);
        // The button is there to press although the link is refused; the count of opened links has
        // to stay at 0.
        map->click();
        QCOMPARE(norvane::test::fakeUrlLauncher().opened.size(), 0);
        // The counterpart: an https link does reach the launcher, which shows that the 0 above
        // came from the kind of link and not from a launcher that never records.
        openPunchOnMap(window.get(),
                       QJsonObject{{"map_url", "https://maps.example.com/?q=19.1,72.9"}});
        QCOMPARE(norvane::test::fakeUrlLauncher().opened.size(), 1);
    }
};
NORVANE_TEST(TstAttendanceDetailView)

#include "tst_attendance_screen.moc"
