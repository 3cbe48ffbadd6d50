#include "support/norvane_test.h"
#include "tst_sale_approval_support.h"

#include "core/session/access_right.h"
#include "core/widgets/error_retry_block.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/sales/models/deleted_sales_model.h"
#include "features/sales/screens/deleted_sale_screen.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTableView>

using namespace sale_approval_test;
using Hit = PurchaseListDelegate::Hit;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

QJsonObject deletedSale(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject d{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"product", "Orbit Pharma"},
                  {"client", "Meera Iyer"},
                  {"quantity", 50},
                  {"deleted_by", "Asha Rao"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

QStringList deletedSaleCodes(DeletedSaleScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        out << screen->model()->index(row, deleted_sales::CodeColumn).data().toString();
    return out;
}

bool deletedSaleClick(DeletedSaleScreen *screen, int row, Hit hit)
{
    QTableView *view = screen->table()->view();
    const QModelIndex index = view->model()->index(row, deleted_sales::ActionColumn);
    const QRect button = PurchaseListDelegate::hitRect(view->visualRect(index), index, hit);
    if (button.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    return true;
}

} // namespace

// Deleted sales: the admin right on entry, rows, restoring and deleting for good (after a
// confirmation naming the sale), refusals and failed loads.
class TstDeletedSales : public QObject
{
    Q_OBJECT

    SaleApprovalFixture fx;

    DeletedSaleScreen *openDeleted(const QList<FakeBackend::Response> &answers,
                                   const SaleApprovalSession &session = {})
    {
        fx.setUp(session);
        fx.backend->onSequence("GET", kDeletedSales, answers);
        return fx.open<DeletedSaleScreen>(sales_routes::deletedSales());
    }

private slots:
    void cleanup() { fx.tearDown(); }

    void right_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("ADMIN") << "ADMIN" << false << true;
        QTest::newRow("root, any case") << "root" << false << true;
        QTest::newRow("super user") << "SALES_MANAGER" << true << true;
        QTest::newRow("sales manager") << "SALES_MANAGER" << false << false;
        QTest::newRow("no role") << "" << false << false;
    }
    // Only admins see the list; anyone else is told so and nothing is asked of the server.
    void right()
    {
        QFETCH(QString, role);
        QFETCH(bool, superUser);
        QFETCH(bool, allowed);
        auto *screen =
            openDeleted({FakeBackend::json(200, QJsonArray{deletedSale(1)})}, {role, superUser});
        QVERIFY(screen);
        QCOMPARE(screen->isRefused(), !allowed);
        QCOMPARE(fx.requests("GET", kDeletedSales).size(), allowed ? 1 : 0);
        if (!allowed)
            QCOMPARE(child<ErrorRetryBlock>(screen, "errorRetryBlock")->message(),
                     AccessRight::refusalMessage());
    }

    // Rows as sent; missing texts show "-"; a row without an id is left out and told; an empty
    // answer says "No deleted sales".
    void rows()
    {
        auto *screen = openDeleted(
            {FakeBackend::json(200, QJsonArray{deletedSale(4), deletedSale(5, {{"product", ""}}),
                                               QJsonObject{{"sale_code", "NO-ID"}}}),
             FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        QCOMPARE(deletedSaleCodes(screen), (QStringList{"SALE-4", "SALE-5"}));
        QCOMPARE(screen->model()->index(1, deleted_sales::ProductColumn).data().toString(), "-");
        QCOMPARE(screen->model()->index(0, deleted_sales::QuantityColumn).data().toString(), "50");
        QVERIFY(fx.waitForSnack("1 deleted sale could not be read and was left out."));

        detach(screen->load());
        QTRY_VERIFY(child<QWidget>(screen, "emptyState")->isVisible());
    }

    // Restore: a refusal is shown and the row stays; a success reloads without the sale.
    void restore()
    {
        auto *screen =
            openDeleted({FakeBackend::json(200, QJsonArray{deletedSale(7), deletedSale(8)}),
                         FakeBackend::json(200, QJsonArray{deletedSale(8)})});
        QVERIFY(screen);
        const QString path = salePath(7, "restore/");
        fx.backend->onSequence("POST", path,
                               {FakeBackend::json(403, QJsonObject{{"detail", "Admins only"}}),
                                FakeBackend::json(200, QJsonObject{})});
        QVERIFY(deletedSaleClick(screen, 0, Hit::Restore));
        QVERIFY(fx.waitForSnack("Admins only"));
        QCOMPARE(deletedSaleCodes(screen), (QStringList{"SALE-7", "SALE-8"}));

        QVERIFY(deletedSaleClick(screen, 0, Hit::Restore));
        QVERIFY(fx.waitForSnack("Sale restored"));
        QTRY_COMPARE(deletedSaleCodes(screen), QStringList{"SALE-8"});
        QCOMPARE(fx.requests("POST", path).size(), 2);
    }

    // Deleting for good asks first, naming the sale; Cancel sends nothing; the row's buttons
    // do nothing while the request runs; success reloads.
    void deleteForever()
    {
        auto *screen = openDeleted({FakeBackend::json(200, QJsonArray{deletedSale(7)}),
                                    FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        const QString path = salePath(7, "permanent_delete/");
        fx.backend->on("DELETE", path, FakeBackend::json(200, QJsonObject{}));
        QVERIFY(deletedSaleClick(screen, 0, Hit::Purge));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QCOMPARE(child<QLabel>(ask, "confirmText")->text(),
                 "Sale SALE-7 will be deleted for good. This cannot be undone.");
        QVERIFY(closeDialogWith(ask, "confirmCancel"));
        QTest::qWait(50);
        QVERIFY(fx.requests("DELETE", path).isEmpty());
        QVERIFY(!screen->model()->isBusy(7));

        fx.backend->hold("DELETE", path);
        QVERIFY(deletedSaleClick(screen, 0, Hit::Purge));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.backend->waitForHeld("DELETE", path, 1));
        QVERIFY(screen->model()->isBusy(7));
        QVERIFY(deletedSaleClick(screen, 0, Hit::Restore));
        QVERIFY(deletedSaleClick(screen, 0, Hit::Purge));
        fx.backend->release("DELETE", path);
        QVERIFY(fx.waitForSnack("Permanently deleted"));
        QTRY_VERIFY(deletedSaleCodes(screen).isEmpty());
        QCOMPARE(fx.requests("DELETE", path).size(), 1);
        QVERIFY(fx.requests("POST", salePath(7, "restore/")).isEmpty());
    }

    // A failed load is shown with a retry, not as an empty list.
    void failedLoad()
    {
        auto *screen = openDeleted({FakeBackend::json(500, QJsonObject{{"error", "Database down"}}),
                                    FakeBackend::json(200, QJsonArray{deletedSale(3)})});
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "errorRetryBlock");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().contains("Database down"));
        click(error, "errorRetryButton");
        QTRY_COMPARE(deletedSaleCodes(screen), QStringList{"SALE-3"});
    }

    void modelTester()
    {
        DeletedSalesModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords({deletedSale(1), deletedSale(2)});
        model.setBusy(2, true);
        QVERIFY(model.index(1, 0).data(purchase_list::BusyRole).toBool());
        QCOMPARE(model.textOf(2, QStringLiteral("sale_code")), "SALE-2");
        model.setRecords({});
    }
};

NORVANE_TEST(TstDeletedSales)

#include "tst_deleted_sales.moc"
