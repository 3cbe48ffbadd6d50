/*
 * Drives the purchase approval queue through a fake backend and checks what reaches the user:
 * rows, labels, load phases and page changes. Apart from the model check at the end, each test
 * scripts the answers to the purchases GET, opens the screen through its route, and then reads the
 * proxy and child widgets. The answers are given in request order, so a test that retries,
 * refreshes or approves lists one for each load it expects. The fixture is shared by the tests but
 * set up and torn down around each of them, so no rows, requests or pages carry over.
 */
#include "core/widgets/loaded_state.h"
#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "core/widgets/error_retry_block.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/purchase_queue_model.h"
#include "features/deals/screens/purchase_approval_screen.h"
#include "features/deals/screens/purchase_approve_detail.h"
#include "features/deals/widgets/purchase_row_entrance.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

using namespace purchase_list_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Builds on the shared purchase() record and turns it into one the queue accepts. Overrides go in
// last and replace a default with the same key. They can set a key to null but cannot take it out,
// so a test that needs a missing key removes it from the result itself.
QJsonObject pendingPurchase(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject p = purchase(id, {{"status", "PENDING"},
                                  {"isin", "INE111P01011"},
                                  {"entity_name", "Brevanta Capital"},
                                  {"total_buy_payment", "5000.00"}});
    // Without a request time, rows stay in the order the test lists them. The removal has to come
    // before the overrides, or a created_at passed by a test would be lost.
    p.remove("created_at");
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        p.insert(it.key(), *it);
    return p;
}

// Reads through the proxy rather than the source model, so the result reflects both the filter and
// the sort order, top row first.
QStringList shownCodes(PurchaseApprovalScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->proxy()->rowCount(); ++row)
        out << screen->proxy()->index(row, purchase_queue::DealColumn).data().toString();
    return out;
}

} // namespace

// The approver's queue: what enters it and in which order, the search, failures, and the
// round trip through the approval detail.
class TstPurchaseApprovalQueue : public QObject
{
    Q_OBJECT

    Fixture fx;

    // The order matters: the fixture must exist before its backend can be scripted, and the
    // answers must be in place before the screen opens and sends its first request. Callers check
    // the returned pointer before using it.
    PurchaseApprovalScreen *openQueue(const QList<FakeBackend::Response> &answers)
    {
        fx.setUp();
        fx.backend->onSequence("GET", kPurchases, answers);
        return fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
    }

private slots:
    // Qt Test runs this after every test function and after every data row, even a failed one, so
    // each of the search rows gets a fresh fixture.
    void cleanup() { fx.tearDown(); }

    // Exactly "PENDING" enters, oldest request first; rows without a time go last in the
    // server's order.
    void pendingOldestFirst()
    {
        auto *screen = openQueue({FakeBackend::json(
            200,
            QJsonArray{purchase(1), pendingPurchase(2, {{"created_at", "2024-03-05T10:00:00Z"}}),
                       pendingPurchase(3, {{"status", "pending"}}), pendingPurchase(4),
                       pendingPurchase(5, {{"created_at", "2024-03-01T09:00:00Z"}}),
                       pendingPurchase(6, {{"created_at", "not a time"}})})});
        QVERIFY(screen);
        // Row 5 (1 March) comes before row 2 (5 March), then 4 with no time and 6 with one that
        // cannot be parsed. Row 1 is not pending, and row 3 is dropped because the status match is
        // case-sensitive.
        QCOMPARE(shownCodes(screen), (QStringList{"BUY-0005", "BUY-0002", "BUY-0004", "BUY-0006"}));
        QCOMPARE(child<QLabel>(screen, "pendingCount")->text(), "4 Pending Purchases");
        const QModelIndex second = screen->proxy()->index(1, purchase_queue::DealColumn);
        // The time is sent in UTC and shown in Indian time, five and a half hours ahead: 10:00
        // becomes 03:30 PM.
        QCOMPARE(second.data(purchase_list::SecondLineRole).toString(),
                 "Deal date: 2024-03-05\n5 Mar 2024, 03:30 PM IST");
        const QModelIndex last = screen->proxy()->index(3, purchase_queue::DealColumn);
        // An unparseable time shows as a dash, the text itself never reaching the cell.
        QVERIFY(last.data(purchase_list::SecondLineRole).toString().endsWith("\n—"));
        QCOMPARE(screen->proxy()->index(0, purchase_queue::AmountColumn).data().toString(),
                 "₹5,000.00");
    }

    // The amount shows in the one money form, whatever form it was sent in.
    void amountsAsMoney()
    {
        auto *screen = openQueue({FakeBackend::json(
            200, QJsonArray{pendingPurchase(1, {{"total_buy_payment", "12,60,000"}}),
                            pendingPurchase(2, {{"total_buy_payment", 1260.005}}),
                            pendingPurchase(3, {{"total_buy_payment", -500}}),
                            pendingPurchase(4, {{"total_buy_payment", QJsonValue::Null}})})});
        QVERIFY(screen);
        QStringList amounts;
        for (int row = 0; row < screen->proxy()->rowCount(); ++row)
            amounts << screen->proxy()->index(row, purchase_queue::AmountColumn).data().toString();
        // Text that already has separators is parsed and grouped again, a third decimal is rounded
        // (1260.005 gives 1,260.01), a negative amount keeps its sign after the currency symbol,
        // and null gives a plain dash instead of zero. The rows have no request time, so they line
        // up with the order sent.
        QCOMPARE(amounts, (QStringList{"₹12,60,000.00", "₹1,260.01", "₹-500.00", "-"}));
    }

    // A selected row keeps its text readable on the light tint (the queue's cells are drawn
    // by the list delegate, its plain ones by the base delegate).
    void selectedRowStaysReadable()
    {
        auto *screen =
            openQueue({FakeBackend::json(200, QJsonArray{pendingPurchase(1), pendingPurchase(2)})});
        QVERIFY(screen);
        // The check looks at the drawn cells, so it must wait until the entrance animation has
        // stopped moving them.
        QTRY_VERIFY(!screen->entrance()->isRunning()); // the rows have slid in
        QTableView *view = screen->table()->view();
        view->selectRow(1);
        const QList<int> columns{purchase_queue::DealColumn, purchase_queue::ProductColumn,
                                 purchase_queue::EntityColumn, purchase_queue::QtyColumn,
                                 purchase_queue::AmountColumn};
        for (int column : columns) {
            QString why;
            QVERIFY2(selectedCellReadable(view, 1, column, true, &why), qPrintable(why));
        }
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("isin in lower case") << "ine222" << QStringList{"BUY-0002"};
        QTest::newRow("entity") << "brevanta" << QStringList{"BUY-0001", "BUY-0002"};
        // Finds nothing although row 1 carries SC-1; the check on the vendor cell in search()
        // proves the code was on show, so the empty result comes from the search and not from
        // missing data.
        QTest::newRow("supplier code is shown, not searched") << "sc-1" << QStringList{};
        // The same word without the space matches both rows, which shows that the text is not
        // trimmed before matching.
        QTest::newRow("leading space is searched") << " venkat" << QStringList{};
        QTest::newRow("vendor name") << "venkat" << QStringList{"BUY-0001", "BUY-0002"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        auto *screen = openQueue(
            {FakeBackend::json(200, QJsonArray{pendingPurchase(1, {{"supplier_code", "SC-1"}}),
                                               pendingPurchase(2, {{"isin", "INE222X01011"}})})});
        QVERIFY(screen);
        QCOMPARE(screen->proxy()
                     ->index(0, purchase_queue::VendorColumn)
                     .data(purchase_list::SecondLineRole)
                     .toString(),
                 "Code: SC-1");
        typeText(screen, "queueSearch", text);
        QCOMPARE(shownCodes(screen), expected);
        // The label counts the rows left by the search, not all those loaded, and keeps the plural
        // even for one: "1 Pending Purchases".
        QCOMPARE(child<QLabel>(screen, "pendingCount")->text(),
                 QString::number(expected.size()) + " Pending Purchases");
        // A search with no matches brings up the same empty state widget that must stay hidden
        // after a failed load.
        QCOMPARE(child<QWidget>(screen, "emptyState")->isVisible(), expected.isEmpty());
    }

    // A failed first load shows the failure and a retry, not "No Pending Purchases".
    void failedLoad()
    {
        auto *screen = openQueue({FakeBackend::json(500, QJsonObject{{"error", "Server busy"}}),
                                  FakeBackend::json(200, QJsonArray{pendingPurchase(1)})});
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(!child<QWidget>(screen, "emptyState")->isVisible());
        QCOMPARE(error->message(), "Error: Server busy");
        // Retry sends a second GET, which takes the second scripted answer; the reply arrives
        // later, hence the waiting comparison that follows.
        click(error, "errorRetryButton");
        QTRY_COMPARE(shownCodes(screen), QStringList{"BUY-0001"});
        QVERIFY(!error->isVisible());
    }

    // The count under the title tells only an answer on show: the name alone after a failed
    // first load, the count once Retry answers, and that count kept under the not-current
    // notice when a refresh fails.
    void countTellsOnlyAnAnswer()
    {
        const auto busy = FakeBackend::json(500, QJsonObject{{"error", "Server busy"}});
        // Three loads are scripted: the first fails, Retry gets two rows, and the refresh fails
        // again.
        auto *screen = openQueue(
            {busy, FakeBackend::json(200, QJsonArray{pendingPurchase(1), pendingPurchase(2)}),
             busy});
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        auto *count = child<QLabel>(screen, "pendingCount");
        // Each label check waits for the phase first, so that it reads the text belonging to that
        // answer and not the one before it.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(count->text(), QStringLiteral("Pending Purchases"));
        click(child<ErrorRetryBlock>(screen, "loadedStateError"), "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(count->text(), QStringLiteral("2 Pending Purchases"));
        click(screen, "refreshButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(count->text(), QStringLiteral("2 Pending Purchases"));
    }

    // A pending row whose id cannot be read, or whose figures no deal could have, is left out
    // and counted; rows that are not pending are not the queue's to count.
    void unreadableRowsLeftOut()
    {
        // A key that is absent is a different case from one that is present but unusable, such as
        // "three", 0 or -5.
        QJsonObject noId = pendingPurchase(2);
        noId.remove("id");
        auto *screen = openQueue({FakeBackend::json(
            200, QJsonArray{pendingPurchase(1), noId, pendingPurchase(3, {{"id", "three"}}),
                            pendingPurchase(4, {{"id", 0}}), pendingPurchase(5, {{"id", -5}}),
                            pendingPurchase(6, {{"vendor_tds_amount", 1e20}}),
                            pendingPurchase(7, {{"total_buy_payment", "9,99,99,99,99,99,999"}}),
                            purchase(8, {{"id", QJsonValue::Null}}), "junk"})});
        QVERIFY(screen);
        QCOMPARE(shownCodes(screen), QStringList{"BUY-0001"});
        // The seven are the missing id, the three bad ids, the two oversized amounts and "junk",
        // which is no object and has no status, yet is counted. Purchase 8 also has an unreadable
        // id but is not pending, so it adds nothing.
        QCOMPARE(screen->findChild<LoadedStateView *>()->skipped(), 7);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "7 items could not be read and are not shown.");
    }

    // Back from the detail reloads nothing; an approval there reloads the queue.
    void detailRoundTrip()
    {
        auto *screen =
            openQueue({FakeBackend::json(200, QJsonArray{pendingPurchase(1), pendingPurchase(2)}),
                       FakeBackend::json(200, QJsonArray{pendingPurchase(2)})});
        QVERIFY(screen);
        fx.backend->on("POST", purchasePath(1, "approve/"), FakeBackend::json(200, QJsonObject{}));
        QTableView *view = screen->table()->view();
        const QRect row0 = view->visualRect(view->model()->index(0, purchase_queue::EntityColumn));

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row0.center());
        PurchaseApproveDetail *detail = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (detail = qobject_cast<PurchaseApproveDetail *>(fx.nav->currentPage()));
        }));
        QCOMPARE(detail->record().value("deal_code").toString(), "BUY-0001");
        // The popped detail goes once the queue has taken its result.
        QPointer<PurchaseApproveDetail> popped(detail);
        click(detail, "backButton");
        // Waiting for the page to be destroyed makes sure the queue has already handled its
        // result; checked earlier, the "no reload" conditions below could pass simply because
        // nothing had happened yet.
        QTRY_VERIFY(popped.isNull());
        QCOMPARE(fx.nav->currentPage(), static_cast<QWidget *>(screen));
        QVERIFY(!screen->isLoading());
        QCOMPARE(fx.backend->pendingReplies("GET", kPurchases), 0);
        // Still the one request from opening the screen, so the second scripted answer remains for
        // the reload after approval.
        QCOMPARE(fx.requests("GET", kPurchases).size(), 1);

        // The action button leads to the same detail page as a click on the row. The pointer still
        // holds the destroyed first page here and is only usable again once the wait below has
        // assigned it.
        QVERIFY(clickCellButton(view, 0, purchase_queue::ActionColumn,
                                PurchaseListDelegate::Hit::Button));
        QVERIFY(QTest::qWaitFor([&] {
            return (detail = qobject_cast<PurchaseApproveDetail *>(fx.nav->currentPage()));
        }));
        click(detail, "approveButton");
        QTRY_COMPARE(fx.nav->currentPage(), static_cast<QWidget *>(screen));
        // The approval returns to the queue and causes exactly one more GET, whose answer no
        // longer holds purchase 1.
        QTRY_COMPARE(fx.requests("GET", kPurchases).size(), 2);
        QTRY_COMPARE(shownCodes(screen), QStringList{"BUY-0002"});
        QCOMPARE(fx.nav->pageRoutes(), (QStringList{"/home", "/buy-approval"}));
        QCOMPARE(fx.requests("POST", purchasePath(1, "approve/")).size(), 1);

        // Copying the deal code does not open the row.
        QVERIFY(clickCellButton(view, 0, purchase_queue::DealColumn,
                                PurchaseListDelegate::Hit::CopyCode));
        // Lets any queued page change run first, so that a detail opened by mistake would be
        // noticed by the next check.
        QCoreApplication::processEvents();
        QCOMPARE(fx.nav->currentPage(), static_cast<QWidget *>(screen));
        QCOMPARE(QGuiApplication::clipboard()->text(), "BUY-0002");
    }

    void modelTester()
    {
        PurchaseQueueModel model;
        PurchaseQueueProxy proxy;
        proxy.setSourceModel(&model);
        // Both testers are attached while the model is empty, so they watch every later change.
        // They report broken model rules as test failures, which is why some steps below have no
        // check of their own.
        QAbstractItemModelTester modelTest(&model,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTest(&proxy,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords({std::make_shared<QJsonObject>(pendingPurchase(1)),
                          std::make_shared<QJsonObject>(pendingPurchase(2, {{"quantity", 7}}))});
        // Sorts in ascending order, which puts the quantity of 7 ahead of the one purchase 1 has
        // by default.
        proxy.sort(purchase_queue::QtyColumn);
        QCOMPARE(proxy.index(0, purchase_queue::QtyColumn).data().toString(), "7");
        proxy.setSearch("0002");
        QCOMPARE(proxy.rowCount(), 1);
        // The update and the final clearing run with the sort and search still active, so the
        // proxy has to keep its row mapping right while rows are filtered out.
        model.recordsChanged();
        model.setRecords({});
    }
};

NORVANE_TEST(TstPurchaseApprovalQueue)

#include "tst_purchase_approval_queue.moc"
