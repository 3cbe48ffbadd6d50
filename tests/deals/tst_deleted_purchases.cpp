/*
 * Tests the screen of deleted purchases through its table: cell buttons are clicked, dialogs
 * answered, and the rows read back from the proxy. openBin() queues the answers to the list
 * request in order, the first for opening and the next for the reload that a finished action or a
 * retry causes, so the queue is part of what a test states. Requests are held at the fake backend
 * where the busy state or a timeout is to be seen. A last test exercises the model alone, without
 * fixture or backend.
 */
#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/deals/models/deleted_purchases_model.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/screens/deleted_purchase_screen.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QSortFilterProxyModel>

using namespace purchase_list_test;
using Hit = PurchaseListDelegate::Hit;
using norvane::test::child;
using norvane::test::click;

namespace {

// The code is derived from the id, so deleted(7) is "BUY-7" and tests can name rows by it. An
// override of QJsonValue() leaves the key in place with a null value.
QJsonObject deleted(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject d{{"id", id},
                  {"deal_code", QStringLiteral("BUY-%1").arg(id)},
                  {"product", "Orbit Pharma"},
                  {"supplier", "Venkat Traders"},
                  {"deleted_by", "Asha Rao"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

// Reads through the proxy, so the codes come in the order and number the table displays and not as
// the model stores them.
QStringList shownCodes(DeletedPurchaseScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->proxy()->rowCount(); ++row)
        out << screen->proxy()->index(row, deleted_purchases::DealColumn).data().toString();
    return out;
}

} // namespace

// The recycle bin: its rows, restoring, deleting for good (after a question), refusals and
// failed loads.
class TstDeletedPurchases : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Sets up the fixture itself, so replies for restore or delete are registered after this call.
    // A test that causes a reload has to pass the second answer here.
    DeletedPurchaseScreen *openBin(const QList<FakeBackend::Response> &answers)
    {
        fx.setUp();
        fx.backend->onSequence("GET", kDeleted, answers);
        return fx.open<DeletedPurchaseScreen>(purchase_list_routes::deletedPurchases());
    }

private slots:
    // Also runs after modelTester(), which never calls setUp(), so tearDown() has to cope with a
    // fixture that was not set up.
    void cleanup() { fx.tearDown(); }

    // Rows in the server's order; missing texts show "-"; a row without an id is left out
    // and reported.
    void rows()
    {
        // Four records, two rows: deleted(0) has an id, but 0 counts as unreadable just like the
        // missing id of the last record. Both are in the skipped count of 2.
        auto *screen = openBin({FakeBackend::json(
            200, QJsonArray{deleted(7), deleted(8, {{"product", QJsonValue()}, {"deleted_by", ""}}),
                            deleted(0), QJsonObject{{"deal_code", "NO-ID"}}})});
        QVERIFY(screen);
        QCOMPARE(shownCodes(screen), (QStringList{"BUY-7", "BUY-8"}));
        // Row 1 is BUY-8. Its null product and its empty deleted_by both turn into "-", while the
        // supplier beside them is kept.
        const QModelIndex detail = screen->proxy()->index(1, deleted_purchases::DetailColumn);
        QCOMPARE(detail.data().toString(), "- | Venkat Traders");
        QCOMPARE(detail.data(purchase_list::SecondLineRole).toString(), "Deleted by: -");
        QCOMPARE(screen->loadedState()->skipped(), 2);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "2 items could not be read and are not shown.");
    }

    // A clicked row shows the light tint, its code and lines readable on it.
    void selectedRowStaysReadable()
    {
        auto *screen = openBin({FakeBackend::json(200, QJsonArray{deleted(7), deleted(8)})});
        QVERIFY(screen);
        QTableView *view = screen->table()->view();
        const QModelIndex detail = view->model()->index(0, deleted_purchases::DetailColumn);
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(detail).center());
        QVERIFY(view->selectionModel()->isRowSelected(0, {}));
        for (int column : {int(deleted_purchases::DealColumn), int(deleted_purchases::DetailColumn),
                           int(deleted_purchases::ActionColumn)}) {
            QString why;
            QVERIFY2(selectedCellReadable(view, 0, column,
                                          column != deleted_purchases::ActionColumn, &why),
                     qPrintable(why));
        }
    }

    // Restore needs no question; a 2xx restores and reloads; a refusal is shown and the row
    // stays.
    void restore()
    {
        // The second answer lacks BUY-7 and is meant for the reload after success. If the refusal
        // caused a reload too, the row would vanish early and the check after the first snack
        // could catch it.
        auto *screen = openBin({FakeBackend::json(200, QJsonArray{deleted(7), deleted(8)}),
                                FakeBackend::json(200, QJsonArray{deleted(8)})});
        QVERIFY(screen);
        fx.backend->onSequence("POST", purchasePath(7, "restore/"),
                               {FakeBackend::json(409, QJsonObject{{"error", "Deal code reused"}}),
                                FakeBackend::json(201, QJsonObject{})});
        QTableView *view = screen->table()->view();
        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, Hit::Restore));
        QVERIFY(fx.waitForSnack("Deal code reused"));
        QCOMPARE(shownCodes(screen), (QStringList{"BUY-7", "BUY-8"}));

        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, Hit::Restore));
        QVERIFY(fx.waitForSnack("Restored"));
        // Polled, because the snack can be up before the reloaded list has arrived.
        QTRY_COMPARE(shownCodes(screen), QStringList{"BUY-8"});
        QVERIFY(fx.requests("POST", purchasePath(7, "restore/")).last().body.isEmpty());
    }

    // Deleting for good asks first; "Cancel" sends nothing; a 204 counts as done; the row's
    // buttons do nothing while the request runs.
    void deleteForever()
    {
        auto *screen = openBin(
            {FakeBackend::json(200, QJsonArray{deleted(7)}), FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        fx.backend->on("DELETE", purchasePath(7, "permanent_delete/"), FakeBackend::empty(204));
        // Held from the start, although the first press is cancelled and sends nothing. The hold
        // serves the second press, which has to stay in progress while Restore is tried.
        fx.backend->hold("DELETE", purchasePath(7, "permanent_delete/"));
        QTableView *view = screen->table()->view();
        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, Hit::Purge));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QCOMPARE(child<QLabel>(ask, "confirmText")->text(),
                 "Deal BUY-7 will be deleted for good. This cannot be undone.");
        QVERIFY(answerDialog(ask, "confirmCancel"));
        QCOMPARE(fx.backend->pendingReplies("DELETE", purchasePath(7, "permanent_delete/")), 0);
        QVERIFY(fx.requests("DELETE", purchasePath(7, "permanent_delete/")).isEmpty());

        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, Hit::Purge));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        // Busy is kept by record id, here 7, and not by row number.
        QTRY_VERIFY(screen->model()->isBusy(7));
        // The click itself is delivered and returns true even though the busy row ignores it. That
        // it had no effect is proved at the end: one DELETE and no restore POST.
        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, Hit::Restore));
        QVERIFY(fx.backend->waitForHeld("DELETE", purchasePath(7, "permanent_delete/"), 1));
        fx.backend->release("DELETE", purchasePath(7, "permanent_delete/"));
        QVERIFY(fx.waitForSnack("Deleted permanently"));
        QTRY_VERIFY(shownCodes(screen).isEmpty());
        QCOMPARE(fx.requests("DELETE", purchasePath(7, "permanent_delete/")).size(), 1);
        QVERIFY(fx.requests("POST", purchasePath(7, "restore/")).isEmpty());
    }

    // No answer in time: the bin is fetched again. A row that has left it was restored (one
    // POST, told as done); a row still in it was not, and the next press sends once more.
    void unansweredRequestIsChecked_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("carriedOut");
        QTest::newRow("restore, carried out") << "restore" << true;
        QTest::newRow("restore, not carried out") << "restore" << false;
        QTest::newRow("purge, carried out") << "purge" << true;
        QTest::newRow("purge, not carried out") << "purge" << false;
    }
    void unansweredRequestIsChecked()
    {
        QFETCH(QString, action);
        QFETCH(bool, carriedOut);
        const bool restoring = action == "restore";
        const QByteArray method = restoring ? "POST" : "DELETE";
        const QString path = purchasePath(7, restoring ? "restore/" : "permanent_delete/");
        const QJsonArray before{deleted(7), deleted(8)};
        // This second list is the sole sign of the outcome. With carriedOut it holds just BUY-8,
        // so record 7 has left the bin; otherwise it equals the first list.
        const QJsonArray after = carriedOut ? QJsonArray{deleted(8)} : before;
        auto *screen = openBin({FakeBackend::json(200, before), FakeBackend::json(200, after)});
        QVERIFY(screen);
        // The 200 waits behind the hold in all four rows, also where the action was "not carried
        // out". The screen can therefore not learn the outcome from this reply, only from the
        // list.
        fx.backend->on(method, path, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold(method, path);
        // Lowered after the bin has loaded, so the first load is not cut off at 200 ms. The limit
        // is global, so the scope guard puts it back even when a failed check returns early.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restoreLimit = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        QTableView *view = screen->table()->view();
        const Hit hit = restoring ? Hit::Restore : Hit::Purge;
        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, hit));
        if (!restoring)
            click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.backend->waitForHeld(method, path, 1));
        // A second press while it runs sends nothing.
        QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, hit));
        if (carriedOut) {
            QVERIFY(fx.waitForSnack(restoring ? "Restored" : "Deleted permanently"));
            QTRY_COMPARE(shownCodes(screen), QStringList{"BUY-8"});
            QCOMPARE(fx.requests(method, path).size(), 1);
        } else {
            QVERIFY(fx.waitForSnack(restoring
                                        ? "The restore was not carried out. You can try again."
                                        : "The permanent deletion was not carried out. You "
                                          "can try again."));
            // A press on a busy row does nothing, so the retry has to wait until the row is free
            // again.
            QTRY_VERIFY(!screen->model()->isBusy(7));
            QCOMPARE(fx.requests(method, path).size(), 1);
            // Hold and short limit are both lifted before the retry; otherwise it would be held
            // and time out like the first request.
            fx.backend->releaseAll();
            net::setIdleLimit(net::defaultTimeout);
            QVERIFY(clickCellButton(view, 0, deleted_purchases::ActionColumn, hit));
            if (!restoring)
                click(waitForDialog("confirmDialog"), "confirmAccept");
            QTRY_COMPARE(fx.requests(method, path).size(), 2);
        }
        fx.backend->releaseAll();
    }

    // A refused list (here an error object) is a failure with a retry, not an empty bin.
    void failedLoad()
    {
        // The 403 has an object where a list is expected. Its detail is shown with "Error: " in
        // front, and the retry takes the second answer.
        auto *screen = openBin({FakeBackend::json(403, QJsonObject{{"detail", "No access"}}),
                                FakeBackend::json(200, QJsonArray{deleted(7)})});
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), "Error: No access");
        click(error, "errorRetryButton");
        QTRY_COMPARE(shownCodes(screen), QStringList{"BUY-7"});
    }

    // The tester is attached before the first setRecords(), so it follows the model's signals from
    // empty to filled and back to empty, and reports a broken model contract as a test failure.
    void modelTester()
    {
        DeletedPurchasesModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords({deleted(1), deleted(2)});
        // Id 2 is the second record, so the flag has to show up on row 1.
        model.setBusy(2, true);
        QVERIFY(model.index(1, 0).data(purchase_list::BusyRole).toBool());
        model.setBusy(2, false);
        model.setRecords({});
    }
};

NORVANE_TEST(TstDeletedPurchases)

#include "tst_deleted_purchases.moc"
