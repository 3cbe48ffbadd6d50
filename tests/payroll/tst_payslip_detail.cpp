/*
 * Checks the input rules for payslip adjustments, then drives the payslip detail screen against a
 * fake backend by clicking widgets found by object name. The first class calls the
 * payslip_adjustments functions directly and needs no window. In the second, init() makes a
 * signed-in backend, stores the user's rights and registers a draft slip; a test then changes
 * these where it needs to, opens the screen and compares the widgets and the requests the backend
 * recorded. Rights and answers for the first load must therefore be set before open(). Both
 * classes have Q_OBJECT in a .cpp file, so the .moc include at the end has to stay.
 */
#include "core/widgets/loaded_state.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wire_amounts.h"

#include "core/session/token_storage.h"
#include "features/payroll/models/payslip_adjustments.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/payslip_detail_screen.h"
#include "features/payroll/screens/payslip_view_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// The 7 has to agree with the id that open() passes to the route, or the screen would ask for a
// path this answer is not registered under.
const QString kSlipPath = QStringLiteral("/api/hrms/payslips/7/");

// Overwrites both entries of the shared fake store, so nothing is left of an earlier grant. The
// codes are stored as the text of a compact JSON array: {"a", "b"} becomes ["a","b"] and an empty
// list becomes []. Call it before open(), since an HR-mode screen resolves its rights while it
// opens.
void payslipGrant(const QStringList &codes, bool superUser = false)
{
    auto &values = fakeSecureStore().values;
    values[TokenStorage::kIsSuperuser] = superUser ? "true" : "false";
    values[TokenStorage::kPermissions] = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

// The amount is a QJsonValue so that a line can carry either a number or text; draftSlip() uses
// both, "250.00" and 1800.
QJsonObject deductionLine(int id, const QString &label, const QJsonValue &amount,
                          const QString &source)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("amount"), amount},
                       {QStringLiteral("source"), source}};
}

// A draft of July 2025 with one line HR added (Canteen, held as text) and one from the structure.
QJsonObject draftSlip(const QString &status = QStringLiteral("DRAFT"))
{
    // The figures agree with each other: 20000 + 10000 + 10000 = 40000 earned, 250 + 1800 = 2050
    // deducted, 40000 - 2050 = 37950 net, and 29.5 paid + 1.5 unpaid = 31 days. Tests look for
    // some of these as shown text, such as ₹37,950, so a change here has to be carried into them.
    QJsonObject slip{
        {QStringLiteral("id"), 7},
        {QStringLiteral("full_name"), QStringLiteral("Asha Rao")},
        {QStringLiteral("employee_code"), QStringLiteral("EMP0001")},
        {QStringLiteral("month"), 7},
        {QStringLiteral("year"), 2025},
        {QStringLiteral("basic"), 20000},
        {QStringLiteral("hra"), 10000},
        {QStringLiteral("other_earnings"), 10000},
        {QStringLiteral("gross_earnings"), 40000},
        {QStringLiteral("deductions"),
         QJsonArray{deductionLine(11, QStringLiteral("Canteen"), QStringLiteral("250.00"),
                                  QStringLiteral("MANUAL")),
                    deductionLine(12, QStringLiteral("Provident Fund"), 1800,
                                  QStringLiteral("STRUCTURE"))}},
        {QStringLiteral("total_deductions"), 2050},
        {QStringLiteral("net_pay"), 37950},
        {QStringLiteral("total_days"), 31},
        {QStringLiteral("paid_days"), 29.5},
        {QStringLiteral("payable_days"), 26},
        {QStringLiteral("lop_days"), 1.5},
    };
    // An empty status leaves the key out altogether, which is how a test serves a slip that has no
    // status.
    if (!status.isEmpty())
        slip.insert(QStringLiteral("status"), status);
    return slip;
}

} // namespace

// Table rows go straight into the rule functions. The messages are compared word for word, so a
// changed text in the rules has to be changed here too.
class TstPayslipAdjustmentRules : public QObject
{
    Q_OBJECT

private slots:
    // A blank amount counts as zero and is no error, with or without a label. Where the amount
    // itself is refused, the expected value is 0 and the label gets no error of its own.
    void readings_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("labelError");
        QTest::newRow("empty") << QString() << QStringLiteral("  ") << 0.0 << QString()
                               << QString();
        QTest::newRow("label but no amount")
            << QStringLiteral("Arrear") << QString() << 0.0 << QString() << QString();
        // A label of spaces counts as none, and one is needed once the amount is above zero. The
        // value still comes through as 2500 beside the label error, in line with the dialog, whose
        // total counts an amount that has no name yet.
        QTest::newRow("unnamed") << QStringLiteral("  ") << QStringLiteral("2500") << 2500.0
                                 << QString() << QStringLiteral("Name it for the slip");
        QTest::newRow("named") << QStringLiteral("July arrear") << QStringLiteral(" 2500.5 ")
                               << 2500.5 << QString() << QString();
        QTest::newRow("negative") << QStringLiteral("x") << QStringLiteral("-5") << 0.0
                                  << QStringLiteral("Can't be negative") << QString();
        QTest::newRow("not a number") << QStringLiteral("x") << QStringLiteral("12a") << 0.0
                                      << QStringLiteral("Enter a number") << QString();
        // A grouping comma is accepted and dropped: "1,000" reads as 1000.
        QTest::newRow("grouped") << QStringLiteral("x") << QStringLiteral("1,000") << 1000.0
                                 << QString() << QString();
        // A third decimal is refused, not rounded: 1500.555 gives 0 and an error, neither 1500.55
        // nor 1500.56.
        QTest::newRow("three decimals") << QStringLiteral("x") << QStringLiteral("1500.555") << 0.0
                                        << QStringLiteral("At most two decimals") << QString();
        QTest::newRow("zero needs no name")
            << QString() << QStringLiteral("0") << 0.0 << QString() << QString();
    }
    // Qt Test runs this once for each row of readings_data(). The QFETCH names must match the
    // column names there, as they are looked up at run time.
    void readings()
    {
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(double, value);
        QFETCH(QString, amountError);
        QFETCH(QString, labelError);
        const payslip_adjustments::Reading r = payslip_adjustments::readAdjustment(label, amount);
        QCOMPARE(r.amount, value);
        QCOMPARE(r.amountError, amountError);
        QCOMPARE(r.labelError, labelError);
    }

    // An empty refusal means the entry is accepted. Unlike an adjustment, a deduction must have a
    // label and an amount above zero, so a zero that passes in readings_data() is refused here.
    void deductionEntries_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        const QString invalid = QStringLiteral("Enter a label and a valid amount");
        const QString zero =
            QStringLiteral("Amount has to be more than zero -- remove the line instead");
        QTest::newRow("ok") << QStringLiteral(" Canteen ") << QStringLiteral("250") << QString();
        QTest::newRow("zero") << QStringLiteral("Canteen") << QStringLiteral("0") << zero;
        // "-1" is a readable number, so it gets the more-than-zero message and not the one for an
        // invalid amount.
        QTest::newRow("negative") << QStringLiteral("Canteen") << QStringLiteral("-1") << zero;
        QTest::newRow("no label") << QStringLiteral(" ") << QStringLiteral("250") << invalid;
        QTest::newRow("no number") << QStringLiteral("Canteen") << QStringLiteral("abc") << invalid;
        QTest::newRow("three decimals")
            << QStringLiteral("Canteen") << QStringLiteral("250.005") << invalid;
    }
    void deductionEntries()
    {
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        const payslip_adjustments::DeductionEntry e =
            payslip_adjustments::readDeduction(label, amount);
        QCOMPARE(e.refusal, refusal);
        // The accepted result is compared with fixed values, so a further accepted row would also
        // have to come out as "Canteen" and 250. The " Canteen " of the present row shows that the
        // label is trimmed.
        if (refusal.isEmpty()) {
            QCOMPARE(e.label, QStringLiteral("Canteen"));
            QCOMPARE(e.amount, 250.0);
        }
    }

    void wordsOfTheSlip()
    {
        using namespace payslip_adjustments;
        // Zero gives empty text, a whole amount has no decimals, and other amounts get two: 1500.5
        // becomes "1500.50".
        QCOMPARE(plainAmount(0), QString());
        QCOMPARE(plainAmount(1500), QStringLiteral("1500"));
        QCOMPARE(plainAmount(1500.5), QStringLiteral("1500.50"));
        QCOMPARE(monthName(QJsonValue(7)), QStringLiteral("July"));
        // The month may come as a number or as text with a whole number. 13, "7.0" and null each
        // give an empty name instead of a wrong month.
        QCOMPARE(monthName(QJsonValue(QStringLiteral("12"))), QStringLiteral("December"));
        QCOMPARE(monthName(QJsonValue(13)), QString());
        QCOMPARE(monthName(QJsonValue(QStringLiteral("7.0"))), QString());
        QCOMPARE(monthName(QJsonValue()), QString());
        // The two pairs cover opposite cases. The arrear has an amount, 500, but a blank label, so
        // the fallback name is used. The incentive has the label "Bonus" but an amount of 0, so
        // its label comes back empty.
        const QJsonObject slip{{QStringLiteral("arrear"), 500},
                               {QStringLiteral("arrear_label"), QStringLiteral("  ")},
                               {QStringLiteral("incentive"), 0},
                               {QStringLiteral("incentive_label"), QStringLiteral("Bonus")}};
        QCOMPARE(labelField(slip, QStringLiteral("arrear"), QStringLiteral("Arrear salary")),
                 QStringLiteral("Arrear salary"));
        QCOMPARE(labelField(slip, QStringLiteral("incentive"), QStringLiteral("Incentive / bonus")),
                 QString());
    }
};

NORVANE_TEST(TstPayslipAdjustmentRules)

class TstPayslipDetail : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Declared after m_backend, so plain member destruction would drop the window before the
    // backend too, the order cleanup() uses.
    std::unique_ptr<WindowFixture> m_fx;

    // Opens slip 7 in a new window and returns null when the window, the page or the rights don't
    // come up, so callers check the result first. A second call in the same test replaces the
    // fixture; the screen pointer from the first call must not be used after that.
    PayslipDetailScreen *open(bool hrMode, QSize size = {1200, 900})
    {
        m_fx = std::make_unique<WindowFixture>();
        if (!m_fx->open(size, [](Navigator &n) { registerPayslipRoutes(n); }))
            return nullptr;
        auto *screen = m_fx->push<PayslipDetailScreen>(
            payroll_routes::payslipDetail(), {{QLatin1String(payroll_routes::argPayslipId), 7},
                                              {QLatin1String(payroll_routes::argHrMode), hrMode}});
        // Rights are looked up in HR mode only. Without the hrMode test an employee's screen would
        // wait here in vain, as its rightsResolved() stays false.
        if (screen && hrMode && !waitUntil([screen] { return screen->rightsResolved(); }))
            return nullptr;
        return screen;
    }

    // Changes what later reads of the slip get. A slip already on show stays as it is until the
    // screen loads again.
    void serve(const QJsonObject &slip)
    {
        m_backend->on("GET", kSlipPath, FakeBackend::json(200, slip));
    }

    // The count takes in the GETs since init(), the one made by open() included: the first reload
    // is 2 and the next one 3. It rises when the request is made, so a true result doesn't yet
    // mean that the new slip is drawn.
    bool reloaded(int loads)
    {
        return waitUntil([&] { return m_backend->requests("GET", kSlipPath).size() >= loads; }) &&
               m_fx->waitForPage<PayslipDetailScreen>() != nullptr;
    }

private slots:
    // The default is a user with both payroll codes who is no superuser, and a draft slip. A test
    // that needs something else registers it over this before it opens the screen.
    void init()
    {
        m_backend = signedInBackend();
        payslipGrant({QStringLiteral("hrms_payroll_edit"), QStringLiteral("hrms_payroll_approve")});
        serve(draftSlip());
    }
    // The window goes first, so that no page outlives the backend it talks to.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    // A failed first load, or an answer of the wrong shape, shows the failure alone and is no
    // "Payslip not found"; only a 404 is.
    void failedLoadIsNeitherASlipNorNotFound_data()
    {
        // Each row pairs an answer with whether it means "not found". The list row matters because
        // its status is 200: the shape of the body alone has to make the load fail.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("server error")
            << 500 << QJsonValue(QJsonObject{{"detail", "Payroll offline"}}) << false;
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{draftSlip()})
                                               << false;
        QTest::newRow("gone") << 404 << QJsonValue(QJsonObject{{"detail", "Not found"}}) << true;
    }
    void failedLoadIsNeitherASlipNorNotFound()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        QFETCH(bool, notFound);
        m_backend->on("GET", kSlipPath, FakeBackend::json(status, answer));
        auto *screen = open(false);
        QVERIFY(screen);
        // Outside HR mode open() doesn't wait for rights, so the load is waited for here before
        // its outcome is read.
        QTRY_VERIFY(!screen->isLoading());
        QVERIFY(!screen->record());
        // A 404 is a finished load with a definite answer, so the view leaves the Failed phase to
        // the 500 and the list, and shows its content, here the not-found notice.
        QCOMPARE(screen->loadState()->phase(),
                 notFound ? LoadedStateView::Phase::Rows : LoadedStateView::Phase::Failed);
        // Comparing presence with the flag checks both ways: the notice must be there for the 404
        // and must be absent in the other rows.
        QCOMPARE(findChildWidget(screen, QStringLiteral("payslipNotFound")) != nullptr, notFound);
        QVERIFY(!findChildWidget(screen, QStringLiteral("netPay")));
    }

    // The slip read again after a change keeps the page as it is while it runs; when that read
    // fails or answers in the wrong shape the slip and its figures stay under the not-current
    // notice; Try again brings the changed slip.
    void failedReadBackKeepsTheSlipNotCurrent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error")
            << 500 << QJsonValue(QJsonObject{{"detail", "Payroll offline"}});
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{draftSlip()});
    }
    void failedReadBackKeepsTheSlipNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        // The button needs both the loaded slip and the resolved rights, so its arrival shows that
        // the screen is ready for the change.
        QTRY_VERIFY(findChildWidget(screen, QStringLiteral("finalizePayslip")));
        // The change itself succeeds, so the failure seen afterwards can come only from reading
        // the slip again.
        m_backend->on("POST", QStringLiteral("/api/hrms/payslips/7/finalize/"),
                      FakeBackend::json(200, QJsonObject{}));
        // Taken before the change, because the failed read must leave this very text standing.
        const QString net = child<QLabel>(screen, QStringLiteral("netPay"))->text();
        // The first answer is the failing read, the second the finalised slip that Try again
        // brings. The first of the last two lambdas makes the change that starts the read, the
        // second checks what stayed on the page. A QVERIFY in a lambda returns from that lambda
        // only, not from the test.
        heldReloadKeepsRows(
            *m_backend, "GET", kSlipPath, screen->loadState(),
            [screen] { return findChildWidget(screen, QStringLiteral("netPay")); },
            FakeBackend::json(status, answer),
            FakeBackend::json(200, draftSlip(QStringLiteral("FINALIZED"))),
            [screen] {
                click(screen, QStringLiteral("finalizePayslip"));
                QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
                QVERIFY(confirm);
                click(confirm, QStringLiteral("wfConfirmButton"));
            },
            [&] {
                QVERIFY(screen->record());
                QCOMPARE(child<QLabel>(screen, QStringLiteral("netPay"))->text(), net);
                QVERIFY(showsText(screen, QStringLiteral("July 2025 · EMP0001")));
                QVERIFY(showsText(screen, QStringLiteral("NET PAY")));
            });
        // The button goes only with a slip that is no longer a draft, so its absence shows that
        // the second answer was drawn.
        QTRY_VERIFY(!findChildWidget(screen, QStringLiteral("finalizePayslip")));
    }

    void draftShowsItsFiguresAndOnlyManualLinesEdit()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        // Both rights come from the two codes granted in init(), not from superuser status.
        QVERIFY(screen->canEdit() && screen->canApprove());
        QVERIFY(showsText(screen, QStringLiteral("July 2025 · EMP0001")));
        QVERIFY(showsText(screen, QStringLiteral("₹37,950")));
        // These are lop_days over payable_days, 1.5 and 26, not over the 31 total days.
        QVERIFY(showsText(screen, QStringLiteral("1.5 of 26 days")));
        QVERIFY(findChildWidget(screen, QStringLiteral("editDeduction_11")));
        QVERIFY(findChildWidget(screen, QStringLiteral("removeDeduction_11")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("editDeduction_12")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("removeDeduction_12")));
        QVERIFY(findChildWidget(screen, QStringLiteral("addDeduction")));
        QVERIFY(findChildWidget(screen, QStringLiteral("finalizePayslip")));
        // Holds at the default width of 1200; missingSlipAndNarrowPage() covers the other side
        // with 950.
        QVERIFY(screen->twoColumns());
    }

    // A load past the view's limit has failed; its late answer changes nothing.
    void loadPastTheLimitFails()
    {
        // The slip on show would stay, not current; the race runs over a failed first load.
        m_backend->on("GET", kSlipPath, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        PayslipDetailScreen *screen = open(false);
        QVERIFY(screen);
        QTRY_COMPARE(screen->loadState()->phase(), LoadedStateView::Phase::Failed);
        // The helper returns a description of what went wrong, empty when the race ended as it
        // should. The last lambda is the state that must hold: still no record, although the late
        // answer carries a good slip. load() starts running at the call, so the local task object
        // is enough to set it off.
        const QString failure = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", kSlipPath, FakeBackend::json(200, draftSlip()), screen->loadState(),
                         [screen] { QCoro::Task<> t = screen->load(); },
                         [screen] { return !screen->record(); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A reload answered after a newer one changes nothing.
    void newestLoadWins()
    {
        PayslipDetailScreen *screen = open(false);
        QVERIFY(screen);
        // The first load must be over before the race, or it would be a third load running beside
        // the two under test.
        QTRY_VERIFY(screen->record().has_value());
        // The two slips differ in net_pay alone, so the figure tells which answer was kept: 11111
        // for the older load, 22222 for the newer.
        QJsonObject older = draftSlip();
        older.insert(QStringLiteral("net_pay"), 11111);
        QJsonObject newer = draftSlip();
        newer.insert(QStringLiteral("net_pay"), 22222);
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kSlipPath, FakeBackend::json(200, older), FakeBackend::json(200, newer),
             [screen] { QCoro::Task<> t = screen->load(); },
             [screen] {
                 return !screen->isLoading() && screen->record() &&
                        screen->record()->value("net_pay").toInt() == 22222;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Loss of pay shows its row, its note and its stat tile only when there is some: a slip of
    // 0 unpaid days (or none given) shows none of them.
    void lossOfPayOnlyWhenThereIsSome_data()
    {
        // Zero comes both as a number and as the text "0.00", which is not empty and so has to be
        // read as a number to count as none. Undefined stands for a slip without the key.
        QTest::addColumn<QJsonValue>("lop");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1.5 days") << QJsonValue(1.5) << true;
        QTest::newRow("0 days") << QJsonValue(0) << false;
        QTest::newRow("\"0.00\"") << QJsonValue(QStringLiteral("0.00")) << false;
        QTest::newRow("not given") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void lossOfPayOnlyWhenThereIsSome()
    {
        QFETCH(QJsonValue, lop);
        QFETCH(bool, shown);
        QJsonObject slip = draftSlip();
        // The draft already holds 1.5 unpaid days, so the key has to be taken out to get a slip
        // that gives none.
        if (lop.isUndefined())
            slip.remove(QStringLiteral("lop_days"));
        else
            slip.insert(QStringLiteral("lop_days"), lop);
        serve(slip);
        PayslipDetailScreen *screen = open(false);
        QVERIFY(screen);
        QTRY_VERIFY(screen->record().has_value());
        // Presence is compared with the flag for each part, so a part shown without need fails as
        // surely as a missing one.
        QCOMPARE(findChildWidget(screen, QStringLiteral("lossOfPay")) != nullptr, shown);
        QCOMPARE(findChildWidget(screen, QStringLiteral("lossOfPayNote")) != nullptr, shown);
        QCOMPARE(showsText(screen, QStringLiteral("UNPAID DAYS")), shown);
        QCOMPARE(showsText(screen, QStringLiteral("Loss of pay")), shown);
        // The paid days show either way.
        QVERIFY(showsText(screen, QStringLiteral("Paid days")));
    }

    void noActionsOffered_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hrMode");
        QTest::addColumn<bool>("superUser");
        // The first four rows grant superuser, so missing rights can't be the reason that the
        // buttons are absent: it is the status or the employee's mode. Only the last row has a
        // draft in HR mode and no rights.
        QTest::newRow("finalised") << QStringLiteral("FINALIZED") << true << true;
        QTest::newRow("paid") << QStringLiteral("PAID") << true << true;
        QTest::newRow("employee's own draft") << QStringLiteral("DRAFT") << false << true;
        QTest::newRow("missing status") << QString() << true << true;
        QTest::newRow("draft without rights") << QStringLiteral("DRAFT") << true << false;
    }
    void noActionsOffered()
    {
        QFETCH(QString, status);
        QFETCH(bool, hrMode);
        QFETCH(bool, superUser);
        // Replaces the two codes from init() with an empty list, so superUser alone decides the
        // rights.
        payslipGrant({}, superUser);
        serve(draftSlip(status));
        PayslipDetailScreen *screen = open(hrMode);
        QVERIFY(screen);
        QVERIFY(screen->record());
        // The name is passed as the message too, so a failure says which of the buttons was found.
        for (const char *name : {"addDeduction", "editAdjustments", "finalizePayslip",
                                 "editDeduction_11", "removeDeduction_11"})
            QVERIFY2(!findChildWidget(screen, QLatin1String(name)), name);
        // Viewing and downloading stay.
        QVERIFY(findChildWidget(screen, QStringLiteral("viewPayslip")));
        QVERIFY(findChildWidget(screen, QStringLiteral("downloadPdf")));
        if (!hrMode)
            QVERIFY(!screen->rightsResolved()); // no rights are looked up
        // A slip without a status is labelled Draft but, as checked above, is not treated as one:
        // the label falls back, the actions do not.
        if (status.isEmpty())
            QVERIFY(showsText(screen, QStringLiteral("Draft")));
    }

    // Walks one dialog through its states: empty and ready to save, blocked by a missing label,
    // blocked by a negative amount as well, then valid and sent.
    void arrearWithoutLabelCannotBeSaved()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        click(screen, QStringLiteral("editAdjustments"));
        QDialog *dialog = waitForDialog(QStringLiteral("wfFormDialog"));
        QVERIFY(dialog);
        auto *save = child<QPushButton>(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(save->isEnabled()); // nothing on the slip yet
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("adjustmentsTotal"))->text(),
                 QStringLiteral("+ ₹0"));

        typeText(dialog, QStringLiteral("arrearAmount"), QStringLiteral("2500"));
        // The amount alone blocks saving because it has no name yet, while the total below already
        // counts the 2500.
        QVERIFY(!save->isEnabled());
        auto *labelError = child<QLabel>(dialog, QStringLiteral("arrearLabelError"));
        QVERIFY(labelError->isVisible());
        QCOMPARE(labelError->text(), QStringLiteral("Name it for the slip"));
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("adjustmentsTotal"))->text(),
                 QStringLiteral("+ ₹2,500"));

        // Taken before the second error appears, as the growth is measured against it.
        const int heightBefore = dialog->height();
        typeText(dialog, QStringLiteral("incentiveAmount"), QStringLiteral("-5"));
        QCOMPARE(child<QLabel>(dialog, QStringLiteral("incentiveAmountError"))->text(),
                 QStringLiteral("Can't be negative"));
        // The dialog grows with its errors: every field and error stays in view, unscrolled.
        QTRY_VERIFY(dialog->height() > heightBefore);
        auto *form = child<QScrollArea>(dialog, QStringLiteral("wfFormBody"));
        // A scroll range of 0 means that the whole form fits. The checks that follow look at
        // single fields, so a failure names the one out of view.
        QTRY_COMPARE(form->verticalScrollBar()->maximum(), 0);
        for (const char *name : {"arrearAmount", "incentiveAmount"}) {
            auto *field = child<QLineEdit>(dialog, QLatin1String(name));
            // A widget's own coordinates start at its own corner, so they are mapped to the
            // viewport first; contains() then demands that the whole field lies inside, not just a
            // part.
            const QRect inView(field->mapTo(form->viewport(), QPoint(0, 0)), field->size());
            QVERIFY2(form->viewport()->rect().contains(inView), name);
        }
        auto *error = child<QLabel>(dialog, QStringLiteral("incentiveAmountError"));
        QVERIFY(form->viewport()->rect().contains(
            QRect(error->mapTo(form->viewport(), QPoint(0, 0)), error->size())));
        // An emptied amount reads as zero without error, which leaves the arrear's missing label
        // as the one thing that blocks saving.
        child<QLineEdit>(dialog, QStringLiteral("incentiveAmount"))->clear();

        typeText(dialog, QStringLiteral("arrearLabel"), QStringLiteral(" Arrear for June "));
        QVERIFY(save->isEnabled());
        QVERIFY(!labelError->isVisible());

        m_backend->on("POST", QStringLiteral("/api/hrms/payslips/7/adjustments/"),
                      FakeBackend::json(200, QJsonObject{}));
        click(save);
        QVERIFY(m_backend->waitForRequests(1));
        // Waits for this very POST, so that first() below has a request to read.
        QVERIFY(waitUntil([&] {
            return !m_backend->requests("POST", QStringLiteral("/api/hrms/payslips/7/adjustments/"))
                        .isEmpty();
        }));
        const QJsonObject body =
            m_backend->requests("POST", QStringLiteral("/api/hrms/payslips/7/adjustments/"))
                .first()
                .json()
                .toObject();
        QCOMPARE(body.value(QStringLiteral("arrear")).toDouble(), 2500.0);
        // Typed as " Arrear for June "; the spaces are trimmed before it is sent.
        QCOMPARE(body.value(QStringLiteral("arrear_label")).toString(),
                 QStringLiteral("Arrear for June"));
        QCOMPARE(body.value(QStringLiteral("incentive")).toDouble(), 0.0);
        QCOMPARE(body.value(QStringLiteral("incentive_label")).toString(), QString());
        // Two reads: the one from open() and the one that follows the saved change.
        QVERIFY(reloaded(2));
    }

    // Tries three entries in turn: a zero amount, a missing label and a good one. Each starts from
    // the add button again, and the refusals are told in a snack, with the words readDeduction()
    // gives.
    void zeroDeductionIsRefused()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        const QString deductions = QStringLiteral("/api/hrms/payslips/7/deductions/");
        m_backend->on("POST", deductions, FakeBackend::json(201, QJsonObject{}));

        click(screen, QStringLiteral("addDeduction"));
        QDialog *dialog = waitForDialog(QStringLiteral("deductionDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("deductionLabel"), QStringLiteral("Canteen"));
        typeText(dialog, QStringLiteral("deductionAmount"), QStringLiteral("0"));
        click(dialog, QStringLiteral("deductionSubmit"));
        QVERIFY(m_fx->waitForSnack(
            QStringLiteral("Amount has to be more than zero -- remove the line instead")));

        click(screen, QStringLiteral("addDeduction"));
        dialog = waitForDialog(QStringLiteral("deductionDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("deductionAmount"), QStringLiteral("300"));
        click(dialog, QStringLiteral("deductionSubmit"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Enter a label and a valid amount")));
        // Neither refused entry reached the backend, which also means that first() further down
        // reads the third entry.
        QVERIFY(m_backend->requests("POST", deductions).isEmpty());

        click(screen, QStringLiteral("addDeduction"));
        dialog = waitForDialog(QStringLiteral("deductionDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("deductionLabel"), QStringLiteral(" Laptop EMI "));
        typeText(dialog, QStringLiteral("deductionAmount"), QStringLiteral("1200.5"));
        click(dialog, QStringLiteral("deductionSubmit"));
        QVERIFY(waitUntil([&] { return !m_backend->requests("POST", deductions).isEmpty(); }));
        const QJsonObject body = m_backend->requests("POST", deductions).first().json().toObject();
        // The label goes out trimmed and the amount as a number, from " Laptop EMI " and "1200.5".
        QCOMPARE(body.value(QStringLiteral("label")).toString(), QStringLiteral("Laptop EMI"));
        QCOMPARE(body.value(QStringLiteral("amount")).toDouble(), 1200.5);
        QVERIFY(reloaded(2));
    }

    // The amounts of a slip's changes go with at most two decimals; a third cannot be typed.
    void amountsSentHaveTwoDecimals()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        const QString deductions = QStringLiteral("/api/hrms/payslips/7/deductions/");
        const QString adjustments = QStringLiteral("/api/hrms/payslips/7/adjustments/");
        m_backend->on("POST", deductions, FakeBackend::json(201, QJsonObject{}));
        m_backend->on("POST", adjustments, FakeBackend::json(200, QJsonObject{}));

        click(screen, QStringLiteral("addDeduction"));
        QDialog *dialog = waitForDialog(QStringLiteral("deductionDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("deductionLabel"), QStringLiteral("Loan"));
        // The field takes the text up to the second decimal and ignores the last 5, so the amount
        // is cut and not rounded. The comma stays in the field but not in what is sent: "1,500.55"
        // goes as 1500.55.
        typeText(dialog, QStringLiteral("deductionAmount"), QStringLiteral("1,500.555"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("deductionAmount"))->text(),
                 QStringLiteral("1,500.55"));
        click(dialog, QStringLiteral("deductionSubmit"));
        QVERIFY(waitUntil([&] { return !m_backend->requests("POST", deductions).isEmpty(); }));
        QVERIFY(reloaded(2));

        screen = m_fx->waitForPage<PayslipDetailScreen>();
        // reloaded() is content once the read has been asked for. Waiting until the screen is idle
        // and has its slip keeps the next dialog from opening in the middle of that read.
        QVERIFY(waitUntil([screen] { return !screen->isBusy() && screen->record(); }));
        click(screen, QStringLiteral("editAdjustments"));
        dialog = waitForDialog(QStringLiteral("wfFormDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("arrearLabel"), QStringLiteral("June"));
        typeText(dialog, QStringLiteral("arrearAmount"), QStringLiteral("1111.115"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("arrearAmount"))->text(),
                 QStringLiteral("1111.11"));
        click(dialog, QStringLiteral("wfSubmit"));
        QVERIFY(waitUntil([&] { return !m_backend->requests("POST", adjustments).isEmpty(); }));

        // Checked on the wire after both changes, once as values and once as raw text.
        const RecordedRequest added = m_backend->requests("POST", deductions).first();
        const RecordedRequest adjusted = m_backend->requests("POST", adjustments).first();
        QCOMPARE(added.json().toObject().value("amount").toDouble(), 1500.55);
        QCOMPARE(adjusted.json().toObject().value("arrear").toDouble(), 1111.11);
        // Looks at the bytes of the body, because a parsed number hides its length:
        // 1500.5499999999999 would compare equal to 1500.55 and still be too long. The body is
        // printed on failure.
        for (const RecordedRequest &r : {added, adjusted})
            QVERIFY2(wire_amounts::overlong(r.body).isEmpty(), r.body.constData());
    }

    // Typed figures in the arrears dialog are not dropped without asking; an untouched dialog
    // closes at once.
    void arrearsDialogAsksBeforeDiscarding()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        click(screen, QStringLiteral("editAdjustments"));
        QDialog *dialog = waitForDialog(QStringLiteral("wfFormDialog"));
        QVERIFY(dialog);
        // Nothing was typed, so Cancel has to close the dialog without the question.
        click(dialog, QStringLiteral("wfCancel"));
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("wfFormDialog")); }));
        QVERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));

        click(screen, QStringLiteral("editAdjustments"));
        dialog = waitForDialog(QStringLiteral("wfFormDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("incentiveAmount"), QStringLiteral("800"));
        click(dialog, QStringLiteral("wfCancel"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        // Keeping must leave both the dialog and the typed 800 in place.
        click(ask, QStringLiteral("leaveGuardKeep"));
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("leaveGuardDialog")); }));
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("incentiveAmount"))->text(),
                 QStringLiteral("800"));
        // The same Cancel has to ask again: an earlier "keep" doesn't switch the question off.
        // Only "discard" closes the dialog.
        click(dialog, QStringLiteral("wfCancel"));
        ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("wfFormDialog")); }));
        // Covers the three cancels together: none of them may have sent the figures.
        QVERIFY(m_backend->requests("POST", QStringLiteral("/api/hrms/payslips/7/adjustments/"))
                    .isEmpty());
    }

    void manualLineEditAndRemove()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        // Ends in 11, the id of the manual line in draftSlip(), as do the names of its buttons.
        const QString line = QStringLiteral("/api/hrms/payslips/7/deductions/11/");
        m_backend->on("PATCH", line, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("DELETE", line, FakeBackend::empty(204)); // any 2xx is success

        click(screen, QStringLiteral("editDeduction_11"));
        QDialog *dialog = waitForDialog(QStringLiteral("deductionDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("deductionLabel"))->text(),
                 QStringLiteral("Canteen"));
        // The slip holds the amount as the text "250.00"; the field shows it without needless
        // decimals.
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("deductionAmount"))->text(),
                 QStringLiteral("250"));
        // Replaces the prefilled 250 as a whole, so no part of the old value stays in the field.
        child<QLineEdit>(dialog, QStringLiteral("deductionAmount"))->setText(QStringLiteral("300"));
        click(dialog, QStringLiteral("deductionSubmit"));
        QVERIFY(waitUntil([&] { return !m_backend->requests("PATCH", line).isEmpty(); }));
        // Compares the whole object, so a further field in the body would fail as well. The
        // parentheses around the expected object are needed: without them the preprocessor would
        // split the macro's arguments at the commas inside the braces.
        QCOMPARE(m_backend->requests("PATCH", line).first().json().toObject(),
                 (QJsonObject{{QStringLiteral("label"), QStringLiteral("Canteen")},
                              {QStringLiteral("amount"), 300}}));
        QVERIFY(reloaded(2));

        screen = m_fx->waitForPage<PayslipDetailScreen>();
        click(screen, QStringLiteral("removeDeduction_11"));
        QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        // Still ₹250.00 and not 300, because the fake keeps serving the same draft after the
        // PATCH. The message goes by the slip as last read, not by what was typed.
        QCOMPARE(child<QLabel>(confirm, QStringLiteral("wfConfirmMessage"))->text(),
                 QStringLiteral("\"Canteen\" of ₹250.00 comes off the slip and the net pay goes "
                                "back up by it."));
        click(confirm, QStringLiteral("wfConfirmButton"));
        QVERIFY(waitUntil([&] { return !m_backend->requests("DELETE", line).isEmpty(); }));
        // Three reads by now: open(), after the edit and after the removal.
        QVERIFY(reloaded(3));
    }

    void finalizeAsksFirst()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        const QString finalize = QStringLiteral("/api/hrms/payslips/7/finalize/");
        m_backend->on("POST", finalize, FakeBackend::json(200, QJsonObject{}));

        click(screen, QStringLiteral("finalizePayslip"));
        QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfCancel"));
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("wfConfirmDialog")); }));
        // Lets pending events run once, so that a request set off by closing the dialog would be
        // on record before the check that there is none.
        QTest::qWait(0);
        QVERIFY(m_backend->requests("POST", finalize).isEmpty());

        // Has to come before the confirmation, since the slip is read again right after the POST;
        // otherwise the reload would bring back a draft and the buttons would stay.
        serve(draftSlip(QStringLiteral("FINALIZED")));
        click(screen, QStringLiteral("finalizePayslip"));
        confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfConfirmButton"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Payslip finalized")));
        // Exactly one: the cancelled try added nothing and the confirmed one was sent once.
        QCOMPARE(m_backend->requests("POST", finalize).size(), 1);
        QVERIFY(reloaded(2));
        screen = m_fx->waitForPage<PayslipDetailScreen>();
        // The buttons are checked once the screen is idle, when the finalised slip has replaced
        // the draft.
        QVERIFY(waitUntil([screen] { return !screen->isBusy(); }));
        QVERIFY(!findChildWidget(screen, QStringLiteral("finalizePayslip")));
        QVERIFY(!findChildWidget(screen, QStringLiteral("editDeduction_11")));
    }

    void failedChangeKeepsTheSlip()
    {
        PayslipDetailScreen *screen = open(true);
        QVERIFY(screen);
        // The backend's own words, here under the "error" key, are what the user has to see.
        m_backend->on("POST", QStringLiteral("/api/hrms/payslips/7/finalize/"),
                      FakeBackend::json(400, QJsonObject{{QStringLiteral("error"),
                                                          QStringLiteral("Payroll is locked")}}));
        click(screen, QStringLiteral("finalizePayslip"));
        QDialog *confirm = waitForDialog(QStringLiteral("wfConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("wfConfirmButton"));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Payroll is locked")));
        // The request count below means something only once the change is over; before that, a
        // reload could still be on its way.
        QVERIFY(waitUntil([screen] { return !screen->isBusy(); }));
        QCOMPARE(m_backend->requests("GET", kSlipPath).size(), 1); // not reloaded
        // The slip is still a draft on the page, so the user can try to finalise it again.
        QVERIFY(findChildWidget(screen, QStringLiteral("finalizePayslip")));
    }

    void missingSlipAndNarrowPage()
    {
        m_backend->on("GET", kSlipPath,
                      FakeBackend::json(404, QJsonObject{{QStringLiteral("detail"),
                                                          QStringLiteral("Not found.")}}));
        PayslipDetailScreen *screen = open(false);
        QVERIFY(screen);
        QVERIFY(findChildWidget(screen, QStringLiteral("payslipNotFound")));
        // The reason from the answer's "detail" is told in a snack as well as by the notice on the
        // page.
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Not found.")));

        // The second half is a separate case in a new window. The good slip has to be registered
        // before open(), and screen is assigned again because the first window is gone.
        serve(draftSlip());
        screen = open(false, {950, 800});
        QVERIFY(screen);
        // Waits instead of checking at once, as the column layout may settle only after the page
        // has its size.
        QVERIFY(waitUntil([screen] { return !screen->twoColumns(); }));
    }

    void viewOpensThePdfScreen()
    {
        PayslipDetailScreen *screen = open(false);
        QVERIFY(screen);
        click(screen, QStringLiteral("viewPayslip"));
        auto *view = m_fx->waitForPage<PayslipViewScreen>();
        QVERIFY(view);
        // This screen gives the month as a number, 7/2025, where the detail screen writes July
        // 2025.
        QVERIFY(showsText(view, QStringLiteral("Asha Rao • 7/2025")));
        QCOMPARE(view->downloadButton()->text(), QStringLiteral("Download Payslip (PDF)"));
    }
};

NORVANE_TEST(TstPayslipDetail)
#include "tst_payslip_detail.moc"
