/*
 * Starts two loads of one path, lets the older answer come in last and checks that the newer one
 * stays on show. olderAnswerLoses() runs the race; a test hands it the path, the older and the
 * newer answer, a function that starts a load and a predicate for the expected end state. It
 * returns a failure text, empty on success. The answers hold different rows, so what is shown
 * tells which one won.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_deal_reports_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/management_margin/management_margin_report_screen.h"
#include "features/deal_reports/payments/deal_payments_dialog.h"
#include "features/deal_reports/transactions/transaction_id_screen.h"

#include <memory>

using namespace deal_reports_test;
using norvane::test::olderAnswerLoses;

namespace {

// The margin report's answer wraps its rows in an object under "rows", unlike the bare array of
// txnRows(). The sale codes tell the answers apart; the other values are filler.
QJsonObject marginRows(const QStringList &codes)
{
    QJsonArray out;
    for (const QString &code : codes)
        out.append(QJsonObject{{"sale_code", code}, {"buy_code", "BUY-" + code},
                               {"product", "ORBIT"}, {"sale_date", "2026-04-03"},
                               {"quantity", 10}, {"buy_price", 40}, {"margin", 5}});
    return QJsonObject{{"rows", out}};
}

// The id is repeated in sr_no and sale_code, so a list of ids is enough to recognise an answer.
QJsonArray txnRows(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(QJsonObject{{"id", id}, {"sr_no", id}, {"status", "PENDING"},
                               {"transaction_id", ""},
                               {"sale_code", QStringLiteral("SL-%1").arg(id)},
                               {"client_name", "Meera Iyer"}, {"quantity", 100}});
    return out;
}

// JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, so small ids come
// through unchanged.
QList<qint64> ids(const QList<QJsonObject> &rows)
{
    QList<qint64> out;
    for (const QJsonObject &row : rows)
        out << qint64(row.value("id").toDouble());
    return out;
}

// A load has ended when the view shows rows or says there are none. Any other phase keeps the
// waiting callers polling.
bool settled(LoadedStateView *state)
{
    return state->phase() == LoadedStateView::Phase::Rows
           || state->phase() == LoadedStateView::Phase::Empty;
}

} // namespace

// The deal reports that load on their own (not through the filtered-report frame): an older
// answer arriving after a newer one never replaces it.
class TstDealReportRaces : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // Opens a report on a first answer and lets that load finish, so that the race starts from a
    // settled screen and not in the middle of the opening load. Sets up the fixture itself, and
    // returns null if the page does not open or settle.
    template <typename T> T *openSettled(const QString &route, const QString &path,
                                         const QJsonValue &rows)
    {
        fx.setUp();
        fx.backend->on("GET", path, FakeBackend::json(200, rows));
        auto *screen = fx.openReport<T>(route);
        if (!screen)
            return nullptr;
        // The word template is required because the type of screen depends on T.
        auto *state = screen->template findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] { return settled(state); }) ? screen : nullptr;
    }

private slots:
    void cleanup() { fx.tearDown(); }

    void managementMargin()
    {
        const QString path = QStringLiteral("/api/crm/reports/management-margin/");
        auto *screen = openSettled<ManagementMarginReportScreen>(
            deal_reports_routes::managementMargin(), path, marginRows({"S1"}));
        QVERIFY(screen);
        // Reads the sale codes from the screen afresh on every call, as the predicate below is
        // asked about the current state.
        const auto shown = [screen] {
            QStringList out;
            for (const QJsonObject &row : screen->shownRows())
                out << row.value("sale_code").toString();
            return out;
        };
        auto *state = screen->findChild<LoadedStateView *>();
        // The screen opens on S1, the older answer brings S2 and S4, the newer S3. The end state
        // wants a settled view as well as S3, so a screen still loading over the right rows does
        // not pass.
        const QString failure = olderAnswerLoses(
            *fx.backend, {"GET", path, FakeBackend::json(200, marginRows({"S2", "S4"})),
                          FakeBackend::json(200, marginRows({"S3"})),
                          [&] { detach(screen->load()); },
                          [&] { return settled(state) && shown() == QStringList{"S3"}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Both desks; the first load either a full one or the quiet reload that follows a save,
    // the second a full one under another status filter.
    void transactionDesks_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("quietFirst");
        QTest::newRow("delivery") << false << false;
        QTest::newRow("delivery, quiet reload answers last") << false << true;
        QTest::newRow("receipt") << true << false;
        QTest::newRow("receipt, quiet reload answers last") << true << true;
    }
    void transactionDesks()
    {
        QFETCH(bool, receipt);
        QFETCH(bool, quietFirst);
        const QString path = receipt ? QStringLiteral("/api/crm/receipt-transactions/")
                                     : QStringLiteral("/api/crm/delivery-transactions/");
        // The two desks share this base type, but each is opened by its own class, because the
        // page is waited for by type.
        TransactionIdScreen *screen = nullptr;
        if (receipt)
            screen = openSettled<ReceiptTransactionScreen>(deal_reports_routes::receiptTransactions(),
                                                           path, txnRows({1}));
        else
            screen = openSettled<DeliveryTransactionScreen>(
                deal_reports_routes::deliveryTransactions(), path, txnRows({1}));
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        // The extra last function is the second load: setting the status filter starts it, so it
        // is a full one even when load(quietFirst) made the first one quiet. The winning answer
        // leaves id 3 alone, without 2 and 4.
        const QString failure = olderAnswerLoses(
            *fx.backend,
            {"GET", path, FakeBackend::json(200, txnRows({2, 4})),
             FakeBackend::json(200, txnRows({3})),
             [&] { detach(screen->load(quietFirst)); },
             [&] { return settled(state) && ids(screen->rows()) == QList<qint64>{3}; },
             [&] { screen->setStatusFilter(QString()); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void dealPayments()
    {
        // The fixture is here for the signed-in session and the backend; no report page is opened.
        fx.setUp();
        const QString path = QStringLiteral("/api/crm/share-sales/5/payments/");
        const auto payment = [](double amount) {
            return QJsonArray{QJsonObject{{"payment_date", "2026-04-03"},
                                          {"payment_amount", amount},
                                          {"payment_mode", "NEFT"}}};
        };
        // The dialog is built directly and never shown, so the test reads its state and model.
        // Being local, it is destroyed at the end of the test, before cleanup() drops the backend.
        auto dialog = std::make_unique<DealPaymentsDialog>(
            QJsonObject{{"id", 5}, {"sale_code", "SL-5"}}, DealPaymentsDialog::Kind::Sale);
        const QString failure = olderAnswerLoses(
            *fx.backend,
            {"GET", path, FakeBackend::json(200, payment(100)),
             FakeBackend::json(200, payment(250.5)), [&] { detach(dialog->load()); },
             [&] {
                 // The row count is checked before the cell is read. It also rules out a table
                 // that holds both answers: the older one pays 100, the newer 250.5, and one row
                 // reading "250.50" must remain.
                 return dialog->state()->phase() == LoadedStateView::Phase::Rows
                        && dialog->model()->rowCount() == 1
                        && dialog->model()->index(0, 1).data().toString() == "250.50";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstDealReportRaces)

#include "tst_deal_report_races.moc"
