/*
 * Tests a list of payslips at two levels: first the plain sorting, grouping and summing functions
 * on fixed JSON, then the real screen in a window that talks to a fake backend. Both classes draw
 * on the same five slips, so the ids, years and amounts they expect follow from that fixture. Each
 * screen test gets a fresh backend, registers its answers to the payslip request and only then
 * opens the screen, because the first load starts without the test asking for it. Later loads come
 * from calling load() or from the screen's own retry and reload controls.
 */
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "core/widgets/loaded_state.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/models/my_payslips.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/my_payslips_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kMySlips = QStringLiteral("/api/hrms/payslips/me/");

// The year and month are raw JSON values so that a slip can carry a number, numeric text or
// unreadable text. Gross is derived to keep the totals consistent: net 38200.5 with deductions of
// 1800 gives a gross of 40000.5.
QJsonObject mySlip(int id, const QJsonValue &year, const QJsonValue &month, const QString &status,
                   double net, double deductions = 0, double arrear = 0, double incentive = 0)
{
    return QJsonObject{{"id", id},           {"year", year},
                       {"month", month},     {"status", status},
                       {"net_pay", net},     {"gross_earnings", net + deductions},
                       {"total_deductions", deductions}, {"arrear", arrear},
                       {"incentive", incentive}};
}

// 2025: February paid, March and December released; 2024 (as text): one paid slip; one slip
// with an unreadable year.
QJsonArray mySlips()
{
    // Ids do not follow the dates, so an unsorted list would read 1, 2, 3, 4, 5 instead of the
    // expected 3, 5, 1, 2, 4. Only slip 3 has extras, 1500 + 500 = 2000. Expected texts further
    // down spell out sums of these amounts, so a change here has to be carried into them.
    return QJsonArray{mySlip(1, 2025, 2, "PAID", 38200.5, 1800),
                      mySlip(2, "2024", "11", "PAID", 40000),
                      mySlip(3, 2025, 12, "FINALIZED", 41000, 0, 1500, 500),
                      mySlip(4, "n/a", 5, "PAID", 100),
                      mySlip(5, 2025, 3, "FINALIZED", 39000)};
}

// Unpacks the array into the list of objects that the rule functions take, so they can be tested
// with no backend or screen.
QList<QJsonObject> mySlipObjects()
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : mySlips())
        out << v.toObject();
    return out;
}

} // namespace

// Grouping by year, the year's net and the unpaid count.
class TstMyPayslipsRules : public QObject
{
    Q_OBJECT

private slots:
    void groupsNewestFirst()
    {
        // The checks on years, sums and unpaid slips below all run on this sorted list.
        const QList<QJsonObject> sorted = my_payslips::sorted(mySlipObjects());
        QList<int> ids;
        for (const QJsonObject &s : sorted)
            ids << s["id"].toInt();
        // Slip 2 holds its year and month as text, yet still sorts as 2024. Slip 4's year "n/a"
        // reads as 0, which puts it behind every real year.
        QCOMPARE(ids, (QList<int>{3, 5, 1, 2, 4}));
        QCOMPARE(my_payslips::years(sorted), (QList<int>{2025, 2024, 0}));
        QCOMPARE(my_payslips::slipsIn(sorted, 2024).size(), 1);
        // Every slip of the year counts, paid or not.
        QCOMPARE(my_payslips::netIn(sorted, 2025), 38200.5 + 41000 + 39000);
        // The two FINALIZED slips, 3 and 5, are the ones counted.
        QCOMPARE(my_payslips::unpaid(sorted), 2);
        QCOMPARE(my_payslips::wholeNumber(QJsonValue("12")), 12);
        // A fraction is rejected as 0, not cut down to 2, so 0 stands for "not a whole number"
        // here just as it does for an unreadable year.
        QCOMPARE(my_payslips::wholeNumber(QJsonValue(2.5)), 0);
        QCOMPARE(my_payslips::cardsPerRow(900), 2);
        QCOMPARE(my_payslips::cardsPerRow(1260), 3);
        // One unit of width can decide the layout: 839 gives a single column, while 900 already
        // gives two.
        QCOMPARE(my_payslips::cardsPerRow(839), 1);
    }
};
NORVANE_TEST(TstMyPayslipsRules)

// The employee's payslips against the fake backend.
class TstMyPayslipsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend so that default destruction, which runs in reverse order, also
    // takes the window down first.
    std::unique_ptr<WindowFixture> m_fx;

    // Opens the window, adds the routes and pushes the screen. It returns null if the window
    // cannot be opened, so callers check the pointer before using it. The answers for the first
    // load must already be registered on the backend by then.
    MyPayslipsScreen *open(QSize size = {932, 800})
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(size, [](Navigator &n) { registerSalaryCalculationRoutes(n); }))
            return nullptr;
        // Gives the detail route a blank page to land on, so a tap can be checked by route and
        // arguments without a real detail screen and its requests.
        m_fx->addBlankRoute(payroll_routes::payslipDetail());
        return m_fx->push<MyPayslipsScreen>(payroll_routes::myPayslips());
    }

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // The window goes first: its screen may still have a request running against the backend,
        // which therefore has to outlive it.
        m_fx.reset();
        m_backend.reset();
    }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        // Slips on show would stay, not current; the race runs over a failed first load.
        m_backend->on("GET", kMySlips, FakeBackend::json(500, QJsonObject{{"error", "Down"}}));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // Created after the first failure, so the count checked at the end covers the raced load
        // alone.
        QSignalSpy finished(screen, &MyPayslipsScreen::loadFinished);
        // The helper returns an empty string on success and otherwise the reason, which QVERIFY2
        // prints. The task in the load callback is a local that is dropped at once; a QCoro
        // coroutine starts eagerly and runs on without it.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", kMySlips, FakeBackend::json(200, mySlips()), screen->state(),
                         [screen] { QCoro::Task<> t = screen->load(); },
                         [screen] {
                             // Had the late answer been accepted, five slips would be present, the
                             // error would be gone and the stat strip would show.
                             return screen->slips().isEmpty() && screen->error() &&
                                    !showsText(screen, QStringLiteral("SLIPS"));
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The load that ran out of time reports its end once, and the late answer must not report
        // it a second time.
        QCOMPARE(finished.size(), 1);
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        m_backend->on("GET", kMySlips, FakeBackend::json(200, mySlips()));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->slips().size(), 5);
        // The two answers are told apart by content: the older one has five slips, the newer one
        // only slip 9. The end state must be the newer list, with the loading flag cleared as
        // well.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kMySlips, FakeBackend::json(200, mySlips()),
             FakeBackend::json(200, QJsonArray{mySlip(9, 2026, 1, "PAID", 500)}),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && screen->slips().size() == 1 &&
                        screen->slips().first().value("id").toInt() == 9;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void yearsStatsAndCards()
    {
        m_backend->on("GET", kMySlips, FakeBackend::json(200, mySlips()));
        auto *screen = open();
        QVERIFY(screen);
        // Stat strip: slips, the newest year's net, the slips not yet paid.
        QVERIFY(showsText(screen, QStringLiteral("SLIPS")));
        // Rupee amounts use Indian digit grouping, three digits and then pairs, so 118200.5
        // becomes 1,18,200.50.
        QVERIFY(showsText(screen, QStringLiteral("₹1,18,200.50")));
        QVERIFY(showsText(screen, QStringLiteral("IN 2025")));
        QVERIFY(showsText(screen, QStringLiteral("NOT YET PAID")));
        // Sections newest first, the unreadable year last.
        auto *y2025 = child<QWidget>(screen, "yearSection_2025");
        auto *y2024 = child<QWidget>(screen, "yearSection_2024");
        auto *y0 = child<QWidget>(screen, "yearSection_0");
        // Positions are mapped into the screen's coordinates because y() alone is relative to each
        // section's own parent.
        QVERIFY(y2025->mapTo(screen, QPoint()).y() < y2024->mapTo(screen, QPoint()).y());
        QVERIFY(y2024->mapTo(screen, QPoint()).y() < y0->mapTo(screen, QPoint()).y());
        QVERIFY(showsText(y2025, QStringLiteral("₹1,18,200.50 paid across the year")));
        // 900 of content: two cards a row; 2025's three slips leave the second row half empty.
        QCOMPARE(screen->columns(), 2);
        // findChildren walks the object tree, so this order reflects how the cards were added, not
        // where they are painted. The first three labels belong to 2025.
        const QList<QLabel *> months = screen->findChildren<QLabel *>(QStringLiteral("slipMonth"));
        QStringList order;
        for (QLabel *m : months)
            order << m->text();
        QCOMPARE(order.mid(0, 3), (QStringList{"December", "March", "February"}));
        // Chips: deductions amber only above 0; arrear and incentive only when above 0.
        QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("extraChip")).size(), 1);
        // Arrear and incentive share one chip that shows their sum, 1500 + 500.
        QVERIFY(showsText(screen, QStringLiteral("Arrear & incentive ₹2,000")));
        QVERIFY(showsText(screen, QStringLiteral("Released, payment pending")));
        QVERIFY(showsText(screen, QStringLiteral("Paid out")));
    }

    void oneSlipAndNothingUnpaid()
    {
        m_backend->on("GET", kMySlips,
                      FakeBackend::json(200, QJsonArray{mySlip(9, 2025, 1, "PAID", 500)}));
        auto *screen = open();
        QVERIFY(screen);
        // The exact match matters: "SLIP" is also part of "SLIPS", so a looser match could not
        // prove the singular form.
        QVERIFY(showsText(screen, QStringLiteral("SLIP"), TextMatch::Exact));
        QVERIFY(!showsText(screen, QStringLiteral("NOT YET PAID")));
    }

    void tapOpensTheEmployeesOwnDetail()
    {
        m_backend->on("GET", kMySlips, FakeBackend::json(200, mySlips()));
        auto *screen = open();
        QVERIFY(screen);
        // The first card is December 2025, the newest slip, which is why id 3 is expected below.
        click(screen->findChildren<WfCard *>(QStringLiteral("slipCard")).first());
        QVERIFY(m_fx->waitForRoute(payroll_routes::payslipDetail()));
        const QVariantMap args = Navigator::arguments(m_fx->nav->currentPage());
        QCOMPARE(args.value(payroll_routes::argPayslipId).toLongLong(), 3);
        // Compared as a QVariant so that a missing argument fails: it would be an invalid variant,
        // whereas toBool() would read false in both cases.
        QCOMPARE(args.value(payroll_routes::argHrMode), QVariant(false));
    }

    void emptyErrorAndFailedReload()
    {
        // Answers are handed out in this order, one per load: error, empty list, five slips,
        // error, an object in place of a list, five slips. An additional load anywhere would shift
        // every later step.
        m_backend->onSequence(
            "GET", kMySlips,
            {FakeBackend::json(500, QJsonObject{{"error", "Exception: Payroll offline"}}),
             FakeBackend::json(200, QJsonArray{}), FakeBackend::json(200, mySlips()),
             FakeBackend::json(500, QJsonObject{{"error", "Payroll offline"}}),
             FakeBackend::json(200, QJsonObject{{"results", mySlips()}}),
             FakeBackend::json(200, mySlips())});
        auto *screen = open();
        QVERIFY(screen);
        // A failed first load: the error with retry, never the empty panel.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        // The "Exception: " prefix sent by the backend is stripped before the message is shown.
        QCOMPARE(screen->state()->message(), QStringLiteral("Payroll offline"));
        QVERIFY(!findChildWidget(screen, QStringLiteral("payslipsEmpty")));
        QSignalSpy loaded(screen, &MyPayslipsScreen::loadFinished);
        emit screen->state()->retryRequested();
        // wait() needs a new emission after it is called, so this relies on the load finishing
        // through the event loop and not inside the emit.
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(showsText(screen, QStringLiteral("No payslips yet")));
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->slips().size(), 5);
        QVERIFY(findChildWidget(screen, QStringLiteral("yearSection_2025")));
        // A failed reload, or an answer that is not a list, keeps the slips and their figures
        // under the not-current notice.
        const QStringList figures = visibleTexts(screen);
        // The first pass reloads from the screen's action and gets the 500. The second uses the
        // notice's own retry and gets the object with "results", which is not accepted as a list.
        for (int i = 0; i < 2; ++i) {
            if (i == 0)
                click(screen, QStringLiteral("reloadAction"));
            else
                click(screen, QStringLiteral("loadedStateStaleRetry"));
            QVERIFY(loaded.wait());
            QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
            QCOMPARE(screen->slips().size(), 5);
            QVERIFY(findChildWidget(screen, QStringLiteral("yearSection_2025"))->isVisible());
            QVERIFY(showsText(screen, QStringLiteral("SLIPS")));
            QVERIFY(child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        }
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->slips().size(), 5);
        // The notice widget still exists after recovery and is merely hidden, so visibility is
        // tested, not absence.
        QVERIFY(!child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        // Equal texts show that the notice left nothing behind and that the figures were rebuilt
        // unchanged.
        QCOMPARE(visibleTexts(screen), figures);
    }

    // Slips without a readable id cannot be opened: skipped and counted.
    void slipsWithoutAnIdAreCounted()
    {
        // Three bad entries join the five good slips: one with no id, one with the id "abc" and
        // one that is a bare number, not an object. Of the eight, five are kept and three counted
        // as skipped.
        QJsonArray slips = mySlips();
        QJsonObject noId = slips.first().toObject();
        noId.remove("id");
        QJsonObject badId = noId;
        badId["id"] = "abc";
        slips.append(noId);
        slips.append(badId);
        slips.append(QJsonValue(1));
        m_backend->on("GET", kMySlips, FakeBackend::json(200, slips));
        auto *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->slips().size(), 5);
        QCOMPARE(screen->state()->skipped(), 3);
        QVERIFY(showsText(screen, LoadedStateView::skippedText(3)));
    }
};
NORVANE_TEST(TstMyPayslipsScreen)
#include "tst_my_payslips.moc"
