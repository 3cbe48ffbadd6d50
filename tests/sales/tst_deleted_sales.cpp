/*
 * Drives the deleted sales screen against a scripted backend and checks what its cards, model,
 * messages and outgoing requests look like afterwards. Most tests queue the answers to the list
 * request, open the screen through the shared fixture, then press card buttons or start another
 * load. Since opening the screen already takes the first list answer, later answers in a queue
 * stand for reloads. Results that arrive through the event loop are polled, while request counts
 * show whether something was sent at all. The last test works on the model alone, without screen
 * or backend.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_sale_approval_support.h"

#include "core/net/net.h"
#include "core/session/access_right.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/sales/models/deleted_sales_model.h"
#include "features/sales/screens/deleted_sale_screen.h"

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

using namespace sale_approval_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Builds one list row as the server would send it, with the code derived from the id:
// deletedSale(7) has sale_code "SALE-7".
QJsonObject deletedSale(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject d{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"product", "Orbit Pharma"},
                  {"client", "Meera Iyer"},
                  {"quantity", 50},
                  {"deleted_by", "Asha Rao"}};
    // Inserting under an existing key replaces its value, so an override of {"product", ""} leaves
    // the key present with an empty text rather than removing it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

// Reads the codes in row order from the model, not from the cards, so it says nothing about
// whether a card is visible; tests that care about that ask card() as well.
QStringList deletedSaleCodes(DeletedSaleScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        out << screen->model()->index(row, deleted_sales::CodeColumn).data().toString();
    return out;
}

// Presses a button of the sale's card ("deletedSaleRestore", "deletedSaleDelete"); false when
// the card or its button is not there or not enabled.
bool deletedSaleClick(DeletedSaleScreen *screen, qint64 id, const char *button)
{
    QFrame *card = screen->card(id);
    // The search starts at the card because the buttons of different cards share their object
    // names; a search from the screen could find another sale's button.
    auto *b = card ? card->findChild<QToolButton *>(QLatin1String(button)) : nullptr;
    if (!b || !b->isEnabled())
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// Same lookup as deletedSaleClick but without the press, so it can be polled: QTRY_VERIFY
// evaluates its expression repeatedly, and a click inside it could be sent more than once.
bool canClick(DeletedSaleScreen *screen, qint64 id, const char *button)
{
    QFrame *card = screen->card(id);
    auto *b = card ? card->findChild<QToolButton *>(QLatin1String(button)) : nullptr;
    return b && b->isEnabled();
}

QString cardText(DeletedSaleScreen *screen, qint64 id, const char *line)
{
    QFrame *card = screen->card(id);
    auto *label = card ? card->findChild<QLabel *>(QLatin1String(line)) : nullptr;
    // An elided label may display a shortened text depending on its width, so the full text is
    // compared to keep the result independent of the window size.
    if (auto *elided = qobject_cast<ElidedLabel *>(label))
        return elided->fullText();
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// Deleted sales: the admin right on entry, rows, restoring and deleting for good (after a
// confirmation naming the sale), refusals and failed loads.
class TstDeletedSales : public QObject
{
    Q_OBJECT

    SaleApprovalFixture fx;

    // Common start of the screen tests. The answers are queued after setUp has prepared the
    // backend and before open, because opening triggers the first load. cards() reads the rows
    // straight after this returns, so it relies on that load having finished by then.
    DeletedSaleScreen *openDeleted(const QList<FakeBackend::Response> &answers,
                                   const SaleApprovalSession &session = {})
    {
        fx.setUp(session);
        fx.backend->onSequence("GET", kDeletedSales, answers);
        return fx.open<DeletedSaleScreen>(sales_routes::deletedSales());
    }

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed.
    // modelTester() never calls setUp, so tearDown has to cope with a fixture that was not set up.
    void cleanup() { fx.tearDown(); }

    void right_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("ADMIN") << "ADMIN" << false << true;
        QTest::newRow("root, any case") << "root" << false << true;
        // Same role as the next row with the flag turned on, so the pair shows that the super user
        // flag alone grants access.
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
        // The count separates a refusal made before loading from one that hides a list already
        // fetched: an allowed role gives 1 request, a refused one 0.
        QCOMPARE(fx.requests("GET", kDeletedSales).size(), allowed ? 1 : 0);
        if (!allowed)
            QCOMPARE(child<ErrorRetryBlock>(screen, "loadedStateError")->message(),
                     AccessRight::refusalMessage());
    }

    // One card per sale: "<code> - <product>", then "Client: ", "Qty: " and "Deleted By: ";
    // missing texts show "-"; a row without an id is left out and counted on screen; an
    // empty answer says "No deleted sales".
    void cards()
    {
        auto *screen = openDeleted(
            {FakeBackend::json(200, QJsonArray{deletedSale(4),
                                               deletedSale(5, {{"product", ""}, {"client", ""}}),
                                               QJsonObject{{"sale_code", "NO-ID"}}}),
             FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        QCOMPARE(deletedSaleCodes(screen), (QStringList{"SALE-4", "SALE-5"}));
        QCOMPARE(cardText(screen, 4, "deletedSaleTitle"), "SALE-4 - Orbit Pharma");
        QCOMPARE(cardText(screen, 4, "deletedSaleClient"), "Client: Meera Iyer");
        QCOMPARE(cardText(screen, 4, "deletedSaleQuantity"), "Qty: 50");
        QCOMPARE(cardText(screen, 4, "deletedSaleDeletedBy"), "Deleted By: Asha Rao");
        // With an empty product the title is the code alone, without the " - " separator; the dash
        // placeholder is for lines such as the client.
        QCOMPARE(cardText(screen, 5, "deletedSaleTitle"), "SALE-5");
        QCOMPARE(cardText(screen, 5, "deletedSaleClient"), "Client: -");
        QVERIFY(screen->card(5)->findChild<QToolButton *>("deletedSaleCopy"));
        QCOMPARE(screen->state()->skipped(), 1);
        QVERIFY(child<QLabel>(screen, "loadedStateSkipped")->isVisible());
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "1 item could not be read and is not shown.");

        // The second load takes the empty array. It is started without waiting for its end, hence
        // the polling of the phase; once it is Empty, the card of sale 4 must be gone, not just
        // hidden.
        detach(screen->load());
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QCOMPARE(child<QLabel>(screen, "loadedStateEmpty")->text(), "No deleted sales");
        QVERIFY(!screen->card(4));
    }

    // Restore: a refusal is shown and the row stays; a success reloads without the sale.
    // A late answer to an older load is dropped: the newer cards stand.
    void newestLoadWins()
    {
        auto *screen = openDeleted({FakeBackend::json(200, QJsonArray{deletedSale(1)})});
        QVERIFY(screen);
        // The opening load has to be over first, so that the two loads started below are the ones
        // that compete.
        QTRY_VERIFY(!screen->isLoading());
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", kDeletedSales,
            FakeBackend::json(200, QJsonArray{deletedSale(1), deletedSale(2), deletedSale(3)}),
            FakeBackend::json(200, QJsonArray{deletedSale(4), deletedSale(5)}),
            [screen] { detach(screen->load()); },
            [screen] {
                // The three lists differ on purpose: SALE-1 from opening, 1 to 3 from the older
                // load, 4 and 5 from the newer. Finding exactly 4 and 5 means the newer answer was
                // applied and the older one did not replace it.
                return !screen->isLoading() &&
                       deletedSaleCodes(screen) == QStringList{"SALE-4", "SALE-5"};
            },
        });
        // The helper reports by text: empty means the check held, anything else is shown as the
        // failure message.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Two presses on the same card: the first is answered with 403, the second with 200. The
    // second list answer lacks sale 7, so a reload after the refusal would remove the row and the
    // next press would find no card.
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
        QVERIFY(deletedSaleClick(screen, 7, "deletedSaleRestore"));
        QVERIFY(fx.waitForSnack("Admins only"));
        QCOMPARE(deletedSaleCodes(screen), (QStringList{"SALE-7", "SALE-8"}));

        // The message can appear before the row is released, so the second press waits until the
        // button is enabled again.
        QTRY_VERIFY(canClick(screen, 7, "deletedSaleRestore"));
        QVERIFY(deletedSaleClick(screen, 7, "deletedSaleRestore"));
        QVERIFY(fx.waitForSnack("Sale restored"));
        QTRY_COMPARE(deletedSaleCodes(screen), QStringList{"SALE-8"});
        // One request per press: the refused one is not repeated on its own.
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
        QVERIFY(deletedSaleClick(screen, 7, "deletedSaleDelete"));
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QCOMPARE(child<QLabel>(ask, "confirmText")->text(),
                 "Sale SALE-7 will be deleted for good. This cannot be undone.");
        QVERIFY(closeDialogWith(ask, "confirmCancel"));
        // That nothing was sent cannot be polled for, so the event loop runs for a moment to let a
        // wrongly started request show up before the count is read.
        QTest::qWait(50);
        QVERIFY(fx.requests("DELETE", path).isEmpty());
        QVERIFY(!screen->model()->isBusy(7));

        // Holding the answer keeps the request running, which makes the busy state observable
        // until release.
        fx.backend->hold("DELETE", path);
        QTRY_VERIFY(canClick(screen, 7, "deletedSaleDelete"));
        QVERIFY(deletedSaleClick(screen, 7, "deletedSaleDelete"));
        click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.backend->waitForHeld("DELETE", path, 1));
        QVERIFY(screen->model()->isBusy(7));
        QVERIFY(!deletedSaleClick(screen, 7, "deletedSaleRestore"));
        QVERIFY(!deletedSaleClick(screen, 7, "deletedSaleDelete"));
        // Direct calls bypass the disabled buttons, so these check that the screen's own methods
        // also refuse a busy sale. They must come before release, while sale 7 is still busy; the
        // counts at the end prove that neither sent anything.
        detach(screen->restore(7));
        detach(screen->deleteForever(7));
        fx.backend->release("DELETE", path);
        QVERIFY(fx.waitForSnack("Permanently deleted"));
        QTRY_VERIFY(deletedSaleCodes(screen).isEmpty());
        // The cancelled dialog adds 0, the accepted one 1 and the direct call 0.
        QCOMPARE(fx.requests("DELETE", path).size(), 1);
        QVERIFY(fx.requests("POST", salePath(7, "restore/")).isEmpty());
    }

    // A failed load shows its error with Retry, never as an empty list; a failed reload hides
    // the earlier cards.
    void failedLoad()
    {
        auto *screen =
            openDeleted({FakeBackend::json(500, QJsonObject{{"error", "Database down"}}),
                         FakeBackend::json(200, QJsonArray{deletedSale(3)}),
                         FakeBackend::json(500, QJsonObject{{"error", "Database down"}})});
        QVERIFY(screen);
        // The pointer is used again after the second failure, so the test depends on the error
        // block outliving reloads instead of being rebuilt.
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().startsWith("Error: "));
        QVERIFY(error->message().contains("Database down"));
        click(error, "errorRetryButton");
        QTRY_COMPARE(deletedSaleCodes(screen), QStringList{"SALE-3"});
        QTRY_VERIFY(screen->card(3) && screen->card(3)->isVisible());

        detach(screen->load());
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(error->isVisible());
        // After a failed reload the card still exists but is hidden, unlike after an empty answer,
        // where card() returns null.
        QVERIFY(!screen->card(3)->isVisible());
    }

    // No answer in time: the deleted list is read again. The sale gone from it is a success
    // after one request; still listed, the row stays and a second press sends again.
    void timeOutChecksTheList_data()
    {
        QTest::addColumn<bool>("purge");
        QTest::addColumn<bool>("gone");
        QTest::newRow("restore, gone") << false << true;
        QTest::newRow("restore, still listed") << false << false;
        QTest::newRow("delete, gone") << true << true;
        QTest::newRow("delete, still listed") << true << false;
    }
    void timeOutChecksTheList()
    {
        QFETCH(bool, purge);
        QFETCH(bool, gone);
        const QJsonArray listed{deletedSale(7), deletedSale(8)};
        // The second list decides the outcome: [7, 8] becomes [8] when the change did reach the
        // server, and stays [7, 8] when it did not.
        const QJsonArray after = gone ? QJsonArray{deletedSale(8)} : listed;
        auto *screen = openDeleted({FakeBackend::json(200, listed), FakeBackend::json(200, after)});
        QVERIFY(screen);
        const QByteArray method = purge ? "DELETE" : "POST";
        const QString path = salePath(7, purge ? "permanent_delete/" : "restore/");
        fx.backend->on(method, path, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold(method, path);
        // The held request gets no answer, so a limit of 200 ms makes it time out quickly instead
        // of after the default wait.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is global to the process. A failing QVERIFY returns from the function early,
        // and the guard makes sure later tests still get the default.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        const char *button = purge ? "deletedSaleDelete" : "deletedSaleRestore";
        QVERIFY(deletedSaleClick(screen, 7, button));
        if (purge)
            click(waitForDialog("confirmDialog"), "confirmAccept");
        QVERIFY(fx.waitForSnack(purge ? "No answer from the server in time: the sale may or may "
                                        "not have been deleted for good. Checking…"
                                      : "No answer from the server in time: the sale may or may "
                                        "not have been restored. Checking…"));
        // The first list request came from opening the screen, so a second one is the check after
        // the timeout.
        QTRY_VERIFY(fx.requests("GET", kDeletedSales).size() >= 2);
        // Put back before the second press, so that the new request runs under the normal limit;
        // the guard setting it again later changes nothing.
        net::setIdleLimit(net::defaultTimeout);
        // Taken before any second press: the timeout leads to reading the list, not to sending the
        // change again.
        QCOMPARE(fx.requests(method, path).size(), 1);
        if (gone) {
            QTRY_COMPARE(deletedSaleCodes(screen), QStringList{"SALE-8"});
        } else {
            QVERIFY(fx.waitForSnack(purge ? "The sale was not deleted for good. You can try again."
                                          : "The sale was not restored. You can try again."));
            QTRY_VERIFY(!screen->model()->isBusy(7));
            fx.backend->releaseAll();
            QVERIFY(deletedSaleClick(screen, 7, button));
            if (purge)
                click(waitForDialog("confirmDialog"), "confirmAccept");
            // The second press is checked as far as its request: the count going from 1 to 2 shows
            // that the row became usable again.
            QTRY_COMPARE(fx.requests(method, path).size(), 2);
        }
        fx.backend->releaseAll();
    }

    void modelTester()
    {
        DeletedSalesModel model;
        // The tester is attached while the model is empty, so it follows the filling, the busy
        // change and the final emptying, and reports broken model rules as test failures.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecords({deletedSale(1), deletedSale(2)});
        model.setBusy(2, true);
        // Busy is set by sale id but read by row: id 2 is in row 1.
        QVERIFY(model.index(1, 0).data(purchase_list::BusyRole).toBool());
        QCOMPARE(model.textOf(2, QStringLiteral("sale_code")), "SALE-2");
        // Emptied while sale 2 is still marked busy, so the tester also sees rows leave in that
        // state.
        model.setRecords({});
    }
};

NORVANE_TEST(TstDeletedSales)

#include "tst_deleted_sales.moc"
