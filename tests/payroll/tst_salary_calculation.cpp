/*
 * Tests the salary calculation at three levels: the state's rules without widgets, the month
 * picker dialog alone, and the full screen against a fake backend. The JSON builders at the top
 * make the preview answers for both the rules and the screen tests. A screen test sets up its
 * replies first, because opening the page sends the first request, and then checks widgets, the
 * arguments of opened routes and the recorded queries. Later loads are awaited through a signal
 * spy on loadFinished, created before the action that starts them.
 */
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "core/widgets/loaded_state.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/leave/leave_routes.h"
#include "features/payroll/models/salary_calc_state.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/salary_calculation_screen.h"
#include "features/payroll/widgets/hover_panel.h"
#include "features/payroll/widgets/payroll_month_picker_dialog.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using salary_calc::DateRange;
using salary_calc::SalaryCalcState;

namespace {

// Month and range calculations go to the same path and differ only in their query, so counting
// requests on it covers both modes.
const QString kCalcPreview = QStringLiteral("/api/hrms/payroll/preview/");

// Builds an employee whose totals agree: 40,000 gross less 1,799.5 is 38,200.5 net, and the unpaid
// portions 1 and 0.5 make the 1.5 lop_days. One portion is a number and the other a string, so
// both forms are read.
QJsonObject calcEmployee(const QJsonObject &extra = {})
{
    QJsonObject e{{"full_name", "Asha Rao"},
                  {"employee_code", "EMP011"},
                  {"has_structure", true},
                  {"net_pay", 38200.5},
                  {"gross_earnings", 40000},
                  {"total_deductions", 1799.5},
                  {"total_days", 31},
                  {"lop_days", 1.5},
                  {"earnings", QJsonArray{QJsonObject{{"label", "Basic"}, {"amount", 20000}},
                                          QJsonObject{{"label", "Bonus"},
                                                      {"amount", 1500},
                                                      {"source", "MANUAL"}}}},
                  {"deductions", QJsonArray{}},
                  {"unpaid_days",
                   QJsonArray{QJsonObject{{"date", "2025-03-05"}, {"reason", "Absent"}, {"portion", 1}},
                              QJsonObject{{"date", "2025-03-18"}, {"reason", "Half"}, {"portion", "0.5"}}}}};
    // insert() replaces a key that is already there, so extra can override a default as well as
    // add to it. It can't take a key away; a test that needs one absent removes it from the
    // result.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e.insert(it.key(), it.value());
    return e;
}

// Fields about the calculation, such as "period" and "prorated", sit beside the employee, while
// "payslip_status" and "payslip_id" belong inside it. Passing one to the wrong builder puts it at
// the wrong level.
QJsonObject calcAnswer(const QJsonObject &employee, const QJsonObject &extra = {})
{
    QJsonObject a{{"employee", employee}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// Writes the whole permission list anew, so a second call replaces the rights given by the first.
// It has to run before the screen opens for the test to see these rights.
void calcGrant(const QStringList &codes)
{
    auto &values = fakeSecureStore().values;
    // Not a superuser, so that the listed codes are what decides.
    values[TokenStorage::kIsSuperuser] = "false";
    values[TokenStorage::kPermissions] = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

// Gives the state as it stands after a finished load. Month and year are filled in range mode too,
// because labels fall back to them when the answer has no period.
SalaryCalcState calcState(const QJsonObject &answer, bool range = false)
{
    SalaryCalcState s;
    s.employeeId = 7;
    s.callerName = QStringLiteral("From the run");
    s.month = 3;
    s.year = 2025;
    if (range)
        s.range = DateRange{QDate(2025, 3, 1), QDate(2025, 4, 15)};
    s.answer = answer;
    // Cleared explicitly because canSlip() refuses a state that is still loading.
    s.loading = false;
    return s;
}

} // namespace

// Labels, the slip record and the picker bounds, from the state alone.
class TstSalaryCalcRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows vary three things: month or range, whether the answer is prorated, and the payslip
    // status. show_tds follows the prorated flag and not the range: it is false in both prorated
    // rows and true in the last row, a range without the flag.
    void slipRecord_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("footnote");
        QTest::addColumn<bool>("showTds");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("periodLabel");

        QTest::newRow("month, no payslip")
            << calcAnswer(calcEmployee(), {{"period", "March 2025"}}) << false
            << "Payslip for the month March 2025"
            << "Worked out from attendance for March 2025. No payroll run has been made for this "
               "month yet; these are the figures a run would write."
            << true << "Not generated" << "March 2025";
        // A status in the answer is passed on as it came, and the footnote points to the recorded
        // payslip instead of saying that no run was made.
        QTest::newRow("month, finalized payslip")
            << calcAnswer(calcEmployee({{"payslip_status", "FINALIZED"}, {"payslip_id", 9}}))
            << false << "Payslip for the month March 2025"
            << "Worked out from attendance for March 2025. A finalized payslip is on record for "
               "this month -- open it for the figures payroll recorded."
            << true << "FINALIZED" << "March 2025";
        // covers_to of 2025-03-05 turns into "up to 5 Mar" in the heading and footnote, while the
        // period label stays the plain month.
        QTest::newRow("month in progress")
            << calcAnswer(calcEmployee({{"payslip_status", "DRAFT"}}),
                          {{"prorated", true}, {"month_in_progress", true}, {"covers_to", "2025-03-05"}})
            << false << "Salary for March 2025 up to 5 Mar"
            << "March 2025 up to 5 Mar, worked out from attendance. The month is still running, so "
               "this is what has been earned so far and not a full month's pay."
            << false << "DRAFT" << "March 2025";
        // The employee carries PAID, yet the slip says "Not generated": a payslip belongs to a
        // month, so its status must not leak into a range.
        QTest::newRow("range keeps no payslip status")
            << calcAnswer(calcEmployee({{"payslip_status", "PAID"}}),
                          {{"prorated", true}, {"period", "1 Mar – 15 Apr 2025"}})
            << true << "Salary for 1 Mar – 15 Apr 2025"
            << "Salary earned 1 Mar – 15 Apr 2025, worked out from attendance. A date range is not "
               "a payroll period, so no payroll run generated this and no payslip exists for it."
            << false << "Not generated" << "1 Mar – 15 Apr 2025";
        QTest::newRow("range without a period label falls back to the month")
            << calcAnswer(calcEmployee()) << true << "Salary for March 2025"
            << "Salary earned March 2025, worked out from attendance. A date range is not a "
               "payroll period, so no payroll run generated this and no payslip exists for it."
            << true << "Not generated" << "March 2025";
    }

    // QTEST compares with the column of that name in the current row, so a failure names the row
    // it came from.
    void slipRecord()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, range);
        const SalaryCalcState s = calcState(answer, range);
        const QJsonObject slip = s.slipData();
        QTEST(slip["heading"].toString(), "heading");
        QTEST(slip["footnote"].toString(), "footnote");
        QTEST(slip["show_tds"].toBool(), "showTds");
        QTEST(slip["status"].toString(), "status");
        QTEST(slip["period_label"].toString(), "periodLabel");
        // Month and year stay in the slip in range mode as well.
        QCOMPARE(slip["month"].toInt(), 3);
        QCOMPARE(slip["year"].toInt(), 2025);
        // The employee's own keys travel with the slip.
        QCOMPARE(slip["net_pay"].toDouble(), 38200.5);
        QCOMPARE(slip["employee_code"].toString(), QStringLiteral("EMP011"));
    }

    // Follows the fallbacks for the name and the period, then breaks the conditions of canSlip()
    // in turn: no structure, an error, a running load, no net pay.
    void namesAndSlipBar()
    {
        // The answer holds a net pay but neither a name nor has_structure, so one state serves the
        // name fallbacks and the first refusal of a slip.
        SalaryCalcState s = calcState(calcAnswer(QJsonObject{{"net_pay", 100}}), true);
        // Until the answer names the employee, the caller's name; then nobody.
        QCOMPARE(s.title(), QStringLiteral("From the run"));
        s.callerName.clear();
        QCOMPARE(s.title(), QStringLiteral("Salary calculation"));
        // Without a name the slip's subtitle is the period alone, with no separator left in front.
        QCOMPARE(s.slipSubtitle(), QStringLiteral("March 2025"));
        // A range answer without "period" gives an empty range label, the month as subtitle.
        QCOMPARE(s.period(), QString());
        QCOMPARE(s.subtitle(), QStringLiteral("March 2025"));
        // The slip bar needs a structure and a net pay, and a settled load.
        QVERIFY(!s.canSlip());
        // A new state for the case where all conditions hold; the later cases each spoil one thing
        // about it.
        s = calcState(calcAnswer(calcEmployee()));
        QVERIFY(s.canSlip());
        QCOMPARE(s.slipSubtitle(), QStringLiteral("Asha Rao • March 2025"));
        // The answer is still there, so this shows that an error alone is enough to withhold the
        // slip.
        s.error = QStringLiteral("down");
        QVERIFY(!s.canSlip());
        s = calcState(calcAnswer(calcEmployee()));
        s.loading = true;
        QVERIFY(!s.canSlip());
        QJsonObject noNet = calcEmployee();
        // Removed by hand because the builder can only add or replace keys.
        noNet.remove("net_pay");
        QVERIFY(!calcState(calcAnswer(noNet)).canSlip());
    }

    void datesAndBounds()
    {
        QCOMPARE(salary_calc::shortDate("2025-03-05"), QStringLiteral("5 Mar"));
        // Text that isn't a date comes back unchanged, so an odd value from the backend is shown
        // rather than lost.
        QCOMPARE(salary_calc::shortDate("soon"), QStringLiteral("soon"));
        QCOMPARE(salary_calc::dayLabel("2025-01-06"), QStringLiteral("Mon, 06 Jan"));
        QCOMPARE(salary_calc::dayLabel("n/a"), QStringLiteral("n/a"));
        // A fixed date keeps these checks independent of the day they run on.
        const QDate today(2025, 4, 14);
        // The month in progress is asked up to today; an earlier month to its last day.
        QCOMPARE(salary_calc::initialRange(std::nullopt, 4, 2025, today),
                 (DateRange{QDate(2025, 4, 1), today}));
        // February 2024 is a leap month, so its range ends on the 29th.
        QCOMPARE(salary_calc::initialRange(std::nullopt, 2, 2024, today),
                 (DateRange{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
        const DateRange picked{QDate(2025, 1, 10), QDate(2025, 2, 3)};
        // A range already picked wins over the month on show, here January to February against
        // April.
        QCOMPARE(salary_calc::initialRange(picked, 4, 2025, today), picked);
        // A shown year older than today's minus 2 stays pickable.
        QCOMPARE(salary_calc::firstPickableYear(2021, today), 2021);
        // The result is the smaller of the shown year and today's year minus 2: 2024 against 2023
        // gives 2023, while 2021 above is smaller and stays.
        QCOMPARE(salary_calc::firstPickableYear(2024, today), 2023);
    }
};
NORVANE_TEST(TstSalaryCalcRules)

// The "Payroll month" dialog.
class TstPayrollMonthPicker : public QObject
{
    Q_OBJECT

    static QPushButton *tile(QDialog *d, int m)
    {
        // Tiles are numbered by calendar month from 1, so tile 2 is February.
        return child<QPushButton>(d, QStringLiteral("monthTile_%1").arg(m));
    }

private slots:
    // Walks from the last pickable year back to the first and takes a month there, checking the
    // arrows and tiles at both ends.
    void boundsAndYears()
    {
        // Shown month March 2025; pickable from January 2023 to April 2025.
        PayrollMonthPickerDialog d(QDate(2025, 3, 1), QDate(2023, 1, 1), QDate(2025, 4, 14));
        QCOMPARE(d.shownYear(), 2025);
        // The last pickable month is in the shown year, so there is no later year to go to.
        QVERIFY(!d.canGoForward());
        QVERIFY(!child<QPushButton>(&d, "nextYear")->isEnabled());
        QVERIFY(tile(&d, 3)->property("selected").toBool());
        QVERIFY(tile(&d, 4)->property("pickable").toBool());
        QVERIFY(!tile(&d, 5)->property("pickable").toBool());
        // A month after the last one does nothing.
        click(tile(&d, 5));
        QVERIFY(!d.chosen());
        // A new QDialog also has the result Rejected, so it is the empty chosen() together with
        // this that shows the click did nothing.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Back to the first year: earlier years stay out of reach; the selection is per year.
        click(&d, QStringLiteral("previousYear"));
        click(&d, QStringLiteral("previousYear"));
        // Two steps back from 2025 pass 2024 and reach 2023, the year of the first bound.
        QCOMPARE(d.shownYear(), 2023);
        QVERIFY(!d.canGoBack());
        QVERIFY(!child<QPushButton>(&d, "previousYear")->isEnabled());
        // March is selected only in 2025; the same tile in 2023 must not carry the mark over.
        QVERIFY(!tile(&d, 3)->property("selected").toBool());
        QVERIFY(tile(&d, 1)->property("pickable").toBool());
        click(tile(&d, 2));
        // One click on a tile both chooses and accepts, and the choice is given as the first day
        // of that month.
        QCOMPARE(d.chosen(), std::optional<QDate>(QDate(2023, 2, 1)));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void selectedOutsideTheBoundsIsShownButCannotBeTaken()
    {
        // June 2025 is on show although April 2025 is the last month allowed, so being selected
        // and being pickable have to be separate properties.
        PayrollMonthPickerDialog d(QDate(2025, 6, 1), QDate(2023, 3, 1), QDate(2025, 4, 1));
        QVERIFY(tile(&d, 6)->property("selected").toBool());
        QVERIFY(!tile(&d, 6)->property("pickable").toBool());
        click(tile(&d, 6));
        QVERIFY(!d.chosen());
        // 31 March falls in the first allowed month and passes; 28 February, just below, falls in
        // the month before and fails.
        QVERIFY(PayrollMonthPickerDialog::isPickable(QDate(2023, 3, 31), QDate(2023, 3, 15),
                                                     QDate(2025, 4, 1)));
        QVERIFY(!PayrollMonthPickerDialog::isPickable(QDate(2023, 2, 28), QDate(2023, 3, 15),
                                                      QDate(2025, 4, 1)));
    }
};
NORVANE_TEST(TstPayrollMonthPicker)

// The screen against the fake backend.
class TstSalaryCalculationScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so it is also destroyed before it if the test object goes away
    // with both still set.
    std::unique_ptr<WindowFixture> m_fx;

    // Opens the page for employee 7 and March 2025. The reply has to be registered before this
    // call, and nullptr comes back when the window can't open, so callers check the pointer first.
    SalaryCalculationScreen *open(QSize size = {1200, 900})
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(size, [](Navigator &n) { registerSalaryCalculationRoutes(n); }))
            return nullptr;
        // Blank pages stand in for the screens reached from here; the tests only look at the route
        // and its arguments.
        m_fx->addBlankRoute(payroll_routes::payslipView());
        m_fx->addBlankRoute(payroll_routes::payslipDetail());
        m_fx->addBlankRoute(leave_routes::lopAdjust());
        return m_fx->push<SalaryCalculationScreen>(
            payroll_routes::salaryCalculation(),
            {{payroll_routes::argEmployeeId, 7},
             {payroll_routes::argEmployeeName, "From the run"},
             {payroll_routes::argMonth, 3},
             {payroll_routes::argYear, 2025}});
    }

    // Needs at least one recorded request, since last() may not be called on an empty list. The
    // text is compared whole, so the order of the parameters matters too.
    QString lastQuery() const
    {
        return m_backend->requests("GET", kCalcPreview).last().query.toString();
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Written after the sign-in, so this list is the one in the store when a screen opens. A
        // test that needs other rights calls calcGrant() again before open().
        calcGrant({"hrms_payroll_edit"});
    }
    void cleanup()
    {
        // The window goes first, so no screen is left that could still use the backend.
        m_fx.reset();
        m_backend.reset();
    }

    void adjustingUnpaidDaysNeedsThePayrollEditRight()
    {
        // Seeing payroll and editing attendance do not add up to the right to adjust; payroll edit
        // itself is required.
        calcGrant({"hrms_payroll_view", "hrms_attendance_edit"});
        m_backend->on("GET", kCalcPreview, FakeBackend::json(200, calcAnswer(calcEmployee())));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(!screen->mayAdjust());
        // Proves that the unpaid days are on the page; without it the missing button could simply
        // mean that nothing had been drawn.
        QVERIFY(showsText(screen, QStringLiteral("Absent")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("adjustDaysButton")));
    }

    // Follows one answer from the request to the cards and on to the arguments of the slip view,
    // with the figures of calcEmployee() in their displayed form.
    void monthAnswerShowsCardsAndHandsTheSlipToTheView()
    {
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(calcEmployee({{"payslip_id", 31},
                                                                      {"payslip_status", "DRAFT"}}),
                                                        {{"period", "March 2025"}})));
        auto *screen = open();
        QVERIFY(screen);
        QCOMPARE(lastQuery(), QStringLiteral("month=3&year=2025&employee=7"));
        QVERIFY(showsText(screen, QStringLiteral("Asha Rao")));
        QCOMPARE(child<QLabel>(screen, "netAmount")->text(), QStringLiteral("₹38,200.50"));
        QVERIFY(showsText(screen, QStringLiteral("1.5 unpaid of 31 days")));
        // The mark comes from the Bonus line, whose source is MANUAL; the Basic line has no
        // source.
        QVERIFY(showsText(screen, QStringLiteral("added by HR")));
        // The string "0.5" and the number 1 both come out as days, and only the whole day takes
        // the singular.
        QVERIFY(showsText(screen, QStringLiteral("-0.5 days")));
        QVERIFY(showsText(screen, QStringLiteral("-1 day")));
        QVERIFY(showsText(screen, QStringLiteral("Tue, 18 Mar")));
        QVERIFY(showsText(screen, QStringLiteral("A draft payslip exists for March 2025.")));
        QCOMPARE(child<QLabel>(screen, "slipText")->text(),
                 QStringLiteral("March 2025 • ₹38,200.50"));

        click(screen, QStringLiteral("viewSlipButton"));
        QVERIFY(m_fx->waitForRoute(payroll_routes::payslipView()));
        // The view is a blank page here, so what the screen handed over is read from the arguments
        // of that page.
        const QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(payroll_routes::argTitle).toString(), QStringLiteral("Salary slip"));
        QCOMPARE(args.value(payroll_routes::argSubtitle).toString(),
                 QStringLiteral("Asha Rao • March 2025"));
        const QJsonObject slip = args.value(payroll_routes::argPayslip).toJsonObject();
        QCOMPARE(slip["period_label"].toString(), QStringLiteral("March 2025"));
        QCOMPARE(slip["heading"].toString(), QStringLiteral("Payslip for the month March 2025"));
        // Only the opening is compared; the full wording of the footnotes is covered by the
        // slipRecord rows.
        QVERIFY(slip["footnote"].toString().startsWith("Worked out from attendance for March 2025. A draft payslip"));
        QCOMPARE(slip["show_tds"], QJsonValue(true));
        QCOMPARE(slip["status"].toString(), QStringLiteral("DRAFT"));
        QCOMPARE(slip["net_pay"].toDouble(), 38200.5);
    }

    void payslipAndAdjustmentOpenTheirScreens()
    {
        // The payslip id is sent as a string here and as a number in the test before; both must
        // open payslip 31.
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(calcEmployee({{"payslip_id", "31"},
                                                                      {"payslip_status", "PAID"}}))));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(showsText(screen, QStringLiteral("Paid — this payslip is settled")));
        click(screen, QStringLiteral("openPayslipButton"));
        QVERIFY(m_fx->waitForRoute(payroll_routes::payslipDetail()));
        QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(payroll_routes::argPayslipId).toLongLong(), 31);
        QCOMPARE(args.value(payroll_routes::argHrMode), QVariant(true));
        m_fx->nav->pop();
        QVERIFY(m_fx->waitForRoute(payroll_routes::salaryCalculation()));
        // Coming back from the payslip sends no new request, unlike the return from the adjustment
        // page below.
        QCOMPARE(m_backend->requests("GET", kCalcPreview).size(), 1);

        // The loss-of-pay page gets the month and the employee; closing it reloads.
        click(screen, QStringLiteral("adjustDaysButton"));
        QVERIFY(m_fx->waitForRoute(leave_routes::lopAdjust()));
        args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(leave_routes::argMonth).toInt(), 3);
        QCOMPARE(args.value(leave_routes::argYear).toInt(), 2025);
        QCOMPARE(args.value(leave_routes::argEmployeeId).toLongLong(), 7);
        // The page gets the name from the answer and not the caller's "From the run".
        QCOMPARE(args.value(leave_routes::argEmployeeName).toString(), QStringLiteral("Asha Rao"));
        // Created only now, so the first load can't be taken for the reload that the pop sets off.
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        m_fx->nav->pop();
        QVERIFY(loaded.wait());
        QCOMPARE(m_backend->requests("GET", kCalcPreview).size(), 2);
    }

    // Switches from month to range and back, then picks the same month again, checking the query
    // and the chips after the switches. The canned answer stays the same throughout, so what
    // changes on the page comes from the mode.
    void rangeAsksFromToAndBackToMonthReloads()
    {
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(calcEmployee({{"payslip_status", "PAID"},
                                                                      {"payslip_id", 4}}),
                                                        {{"prorated", true},
                                                         {"period", "1 Mar – 15 Apr 2025"}})));
        auto *screen = open();
        QVERIFY(screen);
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        // Calls the screen directly and so skips the date dialog, which has a test of its own.
        screen->chooseRange(DateRange{QDate(2025, 3, 1), QDate(2025, 4, 15)});
        QVERIFY(loaded.wait());
        // Month and year are left out of a range query; the two dates take their place.
        QCOMPARE(lastQuery(), QStringLiteral("employee=7&from=2025-03-01&to=2025-04-15"));
        // A range: no adjustment, no payslip card, the range note; the chip shows the range.
        QVERIFY(!findChildWidget(screen, QStringLiteral("adjustDaysButton")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("payslipCard")));
        QVERIFY(findChildWidget(screen, QStringLiteral("rangeNote")));
        QVERIFY(child<HoverPanel>(screen, "rangeChip")->isSelected());
        QVERIFY(!child<HoverPanel>(screen, "monthChip")->isSelected());
        QCOMPARE(child<ElidedLabel>(screen, "rangeChipLabel")->fullText(),
                 QStringLiteral("1 Mar – 15 Apr 2025"));
        QVERIFY(showsText(screen, QStringLiteral("Earned 1 Mar – 15 Apr 2025")));
        QCOMPARE(screen->state().slipData()["status"].toString(), QStringLiteral("Not generated"));
        // Compared as a JSON value because toBool() would also give false if the key were missing.
        QCOMPARE(screen->state().slipData()["show_tds"], QJsonValue(false));

        // Picking the shown month leaves the range and reloads that month.
        screen->chooseMonth(QDate(2025, 3, 1));
        QVERIFY(loaded.wait());
        // The month is the one already on show, so the reload comes from leaving the range.
        QVERIFY(!screen->state().isRange());
        QVERIFY(child<HoverPanel>(screen, "monthChip")->isSelected());
        // The answer still carries the range as its period, so the plain label shows that the chip
        // goes by the mode and not by the answer.
        QCOMPARE(child<ElidedLabel>(screen, "rangeChipLabel")->fullText(),
                 QStringLiteral("Date range"));
        QCOMPARE(lastQuery(), QStringLiteral("month=3&year=2025&employee=7"));
        // In month mode the same month does nothing.
        const qsizetype asked = m_backend->requests("GET", kCalcPreview).size();
        screen->chooseMonth(QDate(2025, 3, 1));
        QVERIFY(!screen->isLoading());
        QCOMPARE(m_backend->requests("GET", kCalcPreview).size(), asked);
    }

    // Puts two requests in flight and lets the older one finish last; the month chosen last must
    // win whatever the order of the replies.
    void onlyTheNewestAnswerCounts()
    {
        // The reply repeats the month it was asked for, so the text on the page tells which answer
        // was used.
        m_backend->on("GET", kCalcPreview, [](const RecordedRequest &r) {
            const QString month = r.query.queryItemValue("month");
            return FakeBackend::json(
                200, calcAnswer(calcEmployee({{"full_name", "Month " + month}}),
                                {{"period", "Answer for " + month}}));
        });
        // Only March is held back; January goes through at once and overtakes it.
        m_backend->hold("GET", kCalcPreview, [](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == QLatin1String("3");
        });
        m_fx = std::make_unique<WindowFixture>();
        QVERIFY(m_fx->open({1200, 900}, [](Navigator &n) { registerSalaryCalculationRoutes(n); }));
        m_fx->pushRoute(payroll_routes::salaryCalculation(),
                        {{payroll_routes::argEmployeeId, 7},
                         {payroll_routes::argMonth, 3},
                         {payroll_routes::argYear, 2025}});
        // March's request has to be on its way before another month is chosen, or there would be
        // no race to test.
        QVERIFY(m_backend->waitForHeld("GET", kCalcPreview, 1));
        auto *screen = qobject_cast<SalaryCalculationScreen *>(m_fx->nav->currentPage());
        QVERIFY(screen);
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        screen->chooseMonth(QDate(2025, 1, 1));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state().period(), QStringLiteral("Answer for 1"));
        // March's late answer is read and dropped.
        m_backend->release("GET", kCalcPreview);
        // Two replies have gone out by now, January's and the released one for March.
        QVERIFY(m_backend->waitForReplies("GET", kCalcPreview, 2));
        // Lets pending events run, so the late answer gets its chance to do harm before the
        // checks; otherwise they could pass merely because it had not been handled yet.
        QTest::qWait(0);
        QCOMPARE(screen->state().period(), QStringLiteral("Answer for 1"));
        QCOMPARE(screen->state().month, 1);
        QVERIFY(showsText(screen, QStringLiteral("Month 1")));
        QVERIFY(!showsText(screen, QStringLiteral("Month 3")));
    }

    // A failed first calculation shows the message with Retry and offers no slip; a failed
    // recalculation of the period on show keeps its figures under the not-current notice.
    void failureShowsTheMessageWithRetry()
    {
        // The four replies match four loads in order: the opening one fails, Retry succeeds, the
        // recalculation fails and the retry from the notice succeeds. An extra request would shift
        // the sequence, which the count of 4 at the end guards against.
        m_backend->onSequence(
            "GET", kCalcPreview,
            {FakeBackend::json(500, QJsonObject{{"error", "Exception: Attendance not locked"}}),
             FakeBackend::json(200, calcAnswer(calcEmployee())),
             FakeBackend::json(500, QJsonObject{{"error", "Exception: Attendance not locked"}}),
             FakeBackend::json(200, calcAnswer(calcEmployee()))});
        auto *screen = open();
        QVERIFY(screen);
        // Polls for the phase, since the failed load may still be settling when the page appears.
        QTRY_COMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Failed);
        // The "Exception: " in front of the backend's message is dropped before it is shown.
        QCOMPARE(screen->state().error, std::optional<QString>("Attendance not locked"));
        QVERIFY(!screen->state().answer);
        QVERIFY(showsText(child<QWidget>(screen, "calcState"), "Attendance not locked"));
        QVERIFY(!findChildWidget(screen, QStringLiteral("calcCards")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("slipBar")));
        // The period bar stays usable beside the error.
        QVERIFY(findChildWidget(screen, QStringLiteral("monthChip")));
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        // Looks for the button inside calcState, so it is the Retry of the full error view that
        // gets clicked and not the one in the stale notice.
        click(child<QWidget>(screen, "calcState"), QStringLiteral("errorRetryButton"));
        QVERIFY(loaded.wait());
        QVERIFY(!screen->state().error);
        QVERIFY(findChildWidget(screen, QStringLiteral("slipBar")));
        QVERIFY(findChildWidget(screen, QStringLiteral("calcCards")));
        // Kept to show that the failed recalculation below leaves the old figure in place.
        const QString net = child<QLabel>(screen, "netAmount")->text();

        click(screen, QStringLiteral("recalculateAction"));
        QVERIFY(loaded.wait());
        // With figures already on show a failure ends in Stale, not in Failed as it did on the
        // first load.
        QCOMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(screen->state().answer);
        QVERIFY(child<QWidget>(screen, "calcCards")->isVisible());
        QCOMPARE(child<QLabel>(screen, "netAmount")->text(), net);
        // Visibility is checked and not mere presence, because the notice stays among the widgets
        // and is hidden once a load succeeds.
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QCOMPARE(child<QLabel>(screen, "loadedStateStaleMessage")->text(),
                 QStringLiteral("Attendance not locked"));
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(findChildWidget(screen, QStringLiteral("calcCards")));
        QCOMPARE(m_backend->requests("GET", kCalcPreview).size(), 4);
    }

    // The answer has neither a net pay nor a name, so this covers the placeholders: a dash for the
    // amount and the caller's name for the employee.
    void noStructureShowsNoLinesAndNoSlip()
    {
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(QJsonObject{{"has_structure", false},
                                                                    {"total_days", 30},
                                                                    {"lop_days", 0}})));
        auto *screen = open();
        QVERIFY(screen);
        QVERIFY(findChildWidget(screen, QStringLiteral("noStructureNote")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("earningsCard")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("deductionsCard")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("slipBar")));
        QCOMPARE(child<QLabel>(screen, "netAmount")->text(), QStringLiteral("—"));
        // lop_days of 0 gives this wording in place of an unpaid count such as "1.5 unpaid of 31
        // days".
        QVERIFY(showsText(screen, QStringLiteral("Full attendance")));
        QVERIFY(showsText(screen, QStringLiteral("Nothing docked — the whole period is paid.")));
        // init() granted payroll edit, so the button is missing because of the answer and not for
        // lack of rights.
        QVERIFY(!findChildWidget(screen, QStringLiteral("adjustDaysButton")));
        QVERIFY(findChildWidget(screen, QStringLiteral("noPayslipNote")));
        // The caller's name until the answer names the employee.
        QVERIFY(showsText(screen, QStringLiteral("From the run")));
    }

    // Shows where the explanation of a prorated figure appears: nowhere in month mode, in a card
    // with a line per month for a range over two months, and as a single note when the range holds
    // one month.
    void monthByMonthAndStructureNotes()
    {
        // The structure starts on 20 March, so 12 days of the month are taken, counting both the
        // 20th and the 31st. Of these 10 are paid, and 50,000 * 10 / 31 gives 16,129.
        const QJsonObject march{{"period", "March 2025"},
                                {"paid_days", 10},
                                {"total_days", 12},
                                {"days_in_month", 31},
                                {"monthly_gross", 50000},
                                {"gross_earnings", 16129},
                                {"structure_from", "2025-03-20"}};
        // April has neither a monthly gross nor earnings, to show how a line reads without them.
        const QJsonObject april{{"period", "April 2025"}, {"paid_days", 15},
                                {"total_days", 15},       {"days_in_month", 30}};
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(calcEmployee({{"months", QJsonArray{march, april}}}),
                                                        {{"prorated", true}, {"period", "Mar–Apr"}})));
        auto *screen = open();
        QVERIFY(screen);
        // Month mode never shows the month-by-month card; a one-month prorated answer with a
        // monthly gross explains it under the earnings.
        QVERIFY(!findChildWidget(screen, QStringLiteral("monthsCard")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("structureNote")));
        // The answer is prorated, so the figures are worded as earned even though a month is on
        // show.
        QVERIFY(showsText(screen, QStringLiteral("EARNED")));
        QVERIFY(showsText(screen, QStringLiteral("Gross earned")));

        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        screen->chooseRange(DateRange{QDate(2025, 3, 20), QDate(2025, 4, 15)});
        QVERIFY(loaded.wait());
        auto *months = child<QWidget>(screen, "monthsCard");
        QVERIFY(showsText(months, QStringLiteral(
                                      "10 paid of 12 days taken, priced over 31 of a ₹50,000 month")));
        // The exact match makes sure that nothing follows the 30, as April has no monthly gross to
        // name.
        QVERIFY(showsText(months, QStringLiteral("15 paid of 15 days taken, priced over 30"),
                          TextMatch::Exact));
        // April's missing earnings appear as a dash; an exact match is needed because a dash may
        // also be part of longer texts.
        QVERIFY(showsText(months, QStringLiteral("—"), TextMatch::Exact));

        // Registering the path again makes the following request get this answer, with a single
        // month in its list.
        m_backend->on("GET", kCalcPreview,
                      FakeBackend::json(200, calcAnswer(calcEmployee({{"months", QJsonArray{march}}}),
                                                        {{"prorated", true}})));
        screen->chooseRange(DateRange{QDate(2025, 3, 20), QDate(2025, 3, 31)});
        QVERIFY(loaded.wait());
        QVERIFY(!findChildWidget(screen, QStringLiteral("monthsCard")));
        // Takes its date from structure_from and its days from paid_days and days_in_month of the
        // only month.
        QCOMPARE(child<QLabel>(screen, "structureNote")->text(),
                 QStringLiteral("₹50,000 a month on the salary structure effective 20 Mar, "
                                "prorated to 10 of 31 days."));
    }

    // Goes through the dialog twice, once taking a month and once cancelling, while the tests of
    // the dialog itself need no screen.
    void monthPickerFromTheChip()
    {
        m_backend->on("GET", kCalcPreview, FakeBackend::json(200, calcAnswer(calcEmployee())));
        auto *screen = open();
        QVERIFY(screen);
        click(screen, QStringLiteral("monthChip"));
        QDialog *dialog = waitForDialog(QStringLiteral("payrollMonthPicker"));
        QVERIFY(dialog);
        // The dialog opens on the year the screen shows, whatever the current year is.
        QCOMPARE(child<QLabel>(dialog, "pickerYear")->text(), QStringLiteral("2025"));
        // Created before the click on the tile, since that click closes the dialog and starts the
        // load.
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        click(dialog, QStringLiteral("monthTile_1"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state().month, 1);
        QCOMPARE(lastQuery(), QStringLiteral("month=1&year=2025&employee=7"));
        // Cancelling changes nothing.
        click(screen, QStringLiteral("monthChip"));
        dialog = waitForDialog(QStringLiteral("payrollMonthPicker"));
        QVERIFY(dialog);
        // Taken while the dialog is open, so a request caused by cancelling would show up as a
        // higher count.
        const qsizetype asked = m_backend->requests("GET", kCalcPreview).size();
        click(dialog, QStringLiteral("pickerCancel"));
        // Waits for the dialog to be gone, so the checks below run after the cancel has been dealt
        // with.
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("payrollMonthPicker")); }));
        QCOMPARE(screen->state().month, 1);
        QCOMPARE(m_backend->requests("GET", kCalcPreview).size(), asked);
    }

    void rangePickerStartsOnTheShownMonth()
    {
        m_backend->on("GET", kCalcPreview, FakeBackend::json(200, calcAnswer(calcEmployee())));
        auto *screen = open();
        QVERIFY(screen);
        click(screen, QStringLiteral("rangeChip"));
        auto *dialog = qobject_cast<DateRangePickDialog *>(waitForDialog(QStringLiteral("dateRangePickDialog")));
        QVERIFY(dialog);
        // The screen goes by the real date in Indian time, so the expected bounds are worked out
        // from the same clock and not written in.
        const QDate today = date_utils::todayIst();
        // With March 2025 past, this is 1 to 31 March 2025, by the same rule as checked in
        // datesAndBounds().
        const DateRange expected = salary_calc::initialRange(std::nullopt, 3, 2025, today);
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(today.year() - 2, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), today);
        QCOMPARE(child<QLabel>(dialog, "dateRangeHelp")->text(), QStringLiteral("Salary between two dates"));
        QCOMPARE(child<QPushButton>(dialog, "dateRangeSave")->text(), QStringLiteral("Calculate"));
        // The start is compared only when the calendar can show it. With today in 2026 the minimum
        // is 1 January 2024, so 1 March 2025 is in reach and gets compared.
        if (expected.start >= dialog->calendar()->minimumDate()) {
            QCOMPARE(dialog->start(), expected.start);
            QCOMPARE(dialog->end(), expected.end);
        }
        // Read before the click, while the dialog is still there; the state and the query are then
        // held against what it really offered.
        const DateRange shown{dialog->start(), dialog->end()};
        QSignalSpy loaded(screen, &SalaryCalculationScreen::loadFinished);
        click(dialog, QStringLiteral("dateRangeSave"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state().range, std::optional<DateRange>(shown));
        // The month stays behind the range, so the month chip still has one to go back to.
        QCOMPARE(screen->state().month, 3);
        QCOMPARE(lastQuery(), QStringLiteral("employee=7&from=%1&to=%2")
                                  .arg(shown.start.toString(Qt::ISODate),
                                       shown.end.toString(Qt::ISODate)));
    }
};
NORVANE_TEST(TstSalaryCalculationScreen)
#include "tst_salary_calculation.moc"
