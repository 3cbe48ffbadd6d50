/*
 * Runs two overlapping reloads on each of two list screens and checks which answer ends up in the
 * table. Each test opens its screen on a one-row list, then hands olderAnswerLoses two different
 * answers, a way to start a reload and a condition on the final rows. Ids differ between the first
 * load and both answers, so the codes shown tell which answer they came from.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_purchase_list_support.h"

#include "features/deals/models/deleted_purchases_model.h"
#include "features/deals/models/purchase_queue_model.h"
#include "features/deals/screens/deleted_purchase_screen.h"
#include "features/deals/screens/purchase_approval_screen.h"

#include <QSortFilterProxyModel>

using namespace purchase_list_test;

namespace {

// Reads through the proxy, so the codes come in the order and filtering the table shows.
QStringList codes(QSortFilterProxyModel *proxy, int column)
{
    QStringList out;
    for (int row = 0; row < proxy->rowCount(); ++row)
        out << proxy->index(row, column).data().toString();
    return out;
}

// purchase() defaults to APPROVED; the override replaces that status.
QJsonObject pending(qint64 id)
{
    return purchase(id, {{"status", "PENDING"}});
}

// Codes here are not zero-padded as in purchase(): id 3 gives BUY-3, not BUY-0003.
QJsonObject binned(qint64 id)
{
    return QJsonObject{{"id", id}, {"deal_code", QStringLiteral("BUY-%1").arg(id)},
                       {"product", "Orbit Pharma"}, {"supplier", "Venkat Traders"}};
}

} // namespace

// The approval queue and the recycle bin share the list loader: an older reload answering
// last never replaces the newer rows.
class TstPurchaseListRaces : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    // Qt Test runs this after each test function, even when a failed QVERIFY returned early.
    void cleanup() { fx.tearDown(); }

    void approvalQueueNewestWins()
    {
        fx.setUp();
        // Registered before the screen opens, since open() waits for the first load to finish.
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, QJsonArray{pending(1)}));
        auto *screen = fx.open<PurchaseApprovalScreen>(purchase_list_routes::approvalQueue());
        QVERIFY(screen);
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kPurchases, FakeBackend::json(200, QJsonArray{pending(2), pending(4)}),
             FakeBackend::json(200, QJsonArray{pending(3)}), [&] { detach(screen->load()); },
             [&] {
                 // Comparing the whole list also rejects a merge: rows 2 and 4 beside 3 would
                 // fail.
                 return !screen->isLoading()
                        && codes(screen->proxy(), purchase_queue::DealColumn)
                               == QStringList{"BUY-0003"};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void recycleBinNewestWins()
    {
        fx.setUp();
        fx.backend->on("GET", kDeleted, FakeBackend::json(200, QJsonArray{binned(1)}));
        auto *screen = fx.open<DeletedPurchaseScreen>(purchase_list_routes::deletedPurchases());
        QVERIFY(screen);
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kDeleted, FakeBackend::json(200, QJsonArray{binned(2), binned(4)}),
             FakeBackend::json(200, QJsonArray{binned(3)}), [&] { detach(screen->load()); },
             [&] {
                 return !screen->isLoading()
                        && codes(screen->proxy(), deleted_purchases::DealColumn) == QStringList{"BUY-3"};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstPurchaseListRaces)

#include "tst_purchase_list_races.moc"
