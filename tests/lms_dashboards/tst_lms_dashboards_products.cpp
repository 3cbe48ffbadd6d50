/*
 * Drives the product master page in a window against a scripted HTTP backend, and checks both what
 * it shows and which requests it sends. Each test sets the catalogue reply first, pushes the page,
 * waits for its load, then acts through widgets or calls the page's own methods. Calls that stop
 * at a dialog are started with detach and answered by a click afterwards; calls that end by
 * themselves are awaited. The catalogue service holds state outside the page, such as the right to
 * manage, so init and cleanup both clear it to keep one test from affecting the next.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/leads/services/product_catalog_service.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/screens/product_master_screen.h"

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QWheelEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;

namespace {
// Builds the catalogue reply the tests share. Category 1 holds product 101 under a platform with
// no code or label; category 2 has an active and an inactive platform, both without products, so
// it can be deleted. Tests reach these rows by position, with first() and at(1), so the order
// matters as much as the ids.
QJsonObject catalog(bool canManage)
{
    QJsonObject o = QJsonDocument::fromJson(R"({"categories":[
        {"id":1,"code":"UNLISTED","label":"Unlisted","is_active":true,"platforms":[
            {"id":11,"code":"","label":"","is_active":true,"products":[{"id":101,"code":"ORBIT","label":"Orbit Cables","is_active":true}]}]},
        {"id":2,"code":"EMPTY","label":"Empty group","is_active":true,"platforms":[
            {"id":21,"code":"P1","label":"House One","is_active":true,"products":[]},
            {"id":22,"code":"P2","label":"House Two","is_active":false,"products":[]}]}]})").object();
    o.insert("can_manage", canManage);
    return o;
}
} // namespace

// The product master: read-only without the right, the safe delete and the code change.
class TstLmsDashboardsProducts : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // The service is static, so a right to manage learned in one test would carry over to the
        // next. It is cleared before the window opens, so that each page starts from what its own
        // replies say.
        await(ProductCatalogService::clear());
        // Routes have to be registered before a test can push one. When this check fails, Qt Test
        // skips the test function, so nothing runs against a window that did not open.
        QVERIFY(m_fx.open(QSize(1100, 900), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
    }
    void cleanup()
    {
        // The window goes first, so that its pages are closed while the backend they talk to still
        // exists.
        m_fx.close();
        m_backend.reset();
        await(ProductCatalogService::clear());
    }

    void readOnlyWithoutTheRight()
    {
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(false)));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(s);
        QVERIFY(waitForText(s, "You can see it here; changing it needs the Manage Products permission."));
        // The two checks differ on purpose: the row menus are not built at all without the right,
        // while the Add button exists but is hidden.
        QVERIFY(s->findChildren<QToolButton *>("pmMenu").isEmpty());
        QVERIFY(!s->findChild<QPushButton *>("pmAddCategory")->isVisible());
        // Pulling the page down past its top loads the catalogue again.
        auto *content = s->findChild<QWidget *>("productMasterContent");
        QVERIFY(waitUntil([&] { return content->isVisible(); }));
        QScrollArea *scroll = nullptr;
        // The content sits below the scroll area's viewport, not directly in the scroll area, so
        // the search climbs parent by parent. The cast gives null for other widgets, and the loop
        // ends at the nearest QScrollArea or at the top of the window.
        for (QWidget *up = content->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea *>(up);
        QVERIFY(scroll);
        // Opening the page has already asked for the catalogue, so the pull is judged by one
        // request more than this count.
        const int loads = m_backend->requests("GET", "/api/product-catalog/").size();
        for (int i = 0; i < 3; ++i) {
            const QPointF at(20, 20);
            // An angle delta of +120 is one wheel notch upwards. The page is already at its top,
            // so the three notches, 360 in all, cannot scroll it and count as a pull.
            QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
        }
        QVERIFY(m_backend->waitForRequests("GET", "/api/product-catalog/", loads + 1));
    }

    // A category or product the page cannot read is left out and counted above the tree; the
    // rest stays. An answer of another shape is the error block, never an empty catalogue.
    void unreadableRowsAreCountedAndWrongShapeFails()
    {
        QJsonObject body = catalog(false);
        QJsonArray categories = body.value("categories").toArray();
        // Both additions are unreadable in a different way: an object whose id is text, and a bare
        // number. With the two good categories the array has four entries, so two are kept and two
        // counted.
        categories.append(QJsonObject{{"id", "x"}, {"code", "BAD"}});
        categories.append(7);
        // The array taken out above is a separate value, so it has to be put back for the reply to
        // carry the extra rows.
        body.insert("categories", categories);
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, body));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QCOMPARE(s->categories().size(), 2);
        QCOMPARE(s->skippedRows(), 2);
        auto *note = s->findChild<QLabel *>("loadedStateSkipped");
        QVERIFY(note);
        QVERIFY(waitUntil([&] { return note->isVisible(); }));
        QCOMPARE(note->text(), LoadedStateView::skippedText(2));

        // Scripting the same method and path again replaces the earlier reply. Here "categories"
        // is a string instead of an array, which fails the whole answer and not just a row.
        m_backend->on("GET", "/api/product-catalog/",
                      FakeBackend::json(200, QJsonObject{{"categories", "none"}}));
        detach(s->load());
        // Both conditions are needed, since a load that succeeded would also end with isLoading()
        // false.
        QVERIFY(waitUntil([&] { return !s->isLoading() && !s->errorText().isEmpty(); }));
        // The tree of the last answer stays under the not-current notice, never an empty one.
        QCOMPARE(child<LoadedStateView>(s, "loadedState")->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(s->categories().size(), 2);
    }

    // A failed first load shows the failure with a cloud-off icon and "Try again", which loads
    // the tree; a failed reload keeps the tree under the not-current notice. No category is
    // added until the catalogue has been read.
    void failedLoadOffersTryAgain()
    {
        // The right is known from an earlier read of the catalogue elsewhere in the app.
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        // This read succeeds and leaves the right set in the service. The reply is changed to a
        // 500 only afterwards, so the page's own first load fails while the right is already
        // known.
        await(ProductCatalogService::fetchAdminTree());
        QVERIFY(ProductCatalogService::canManage());
        m_backend->on("GET", "/api/product-catalog/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Catalogue is down"}}));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(s);
        auto *state = child<LoadedStateView>(s, "loadedState");
        auto *content = child<QWidget>(s, "productMasterContent");
        auto *error = child<QWidget>(state, "loadedStateError");
        auto *add = child<QPushButton>(s, "pmAddCategory");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QVERIFY(!content->isVisible());
        // The right decides whether the button shows, and a catalogue that was read decides
        // whether it can be pressed. After this failure the first holds and the second does not.
        QVERIFY(add->isVisible());
        QVERIFY(!add->isEnabled());
        QVERIFY(showsText(error, "Catalogue is down"));
        QCOMPARE(qobject_cast<ErrorRetryBlock *>(error)->iconName(), QStringLiteral("cloud_off"));
        auto *again = child<QPushButton>(error, "errorRetryButton");
        QCOMPARE(again->text(), QStringLiteral("Try again"));

        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        click(again);
        QVERIFY(waitUntil([&] { return content->isVisible() && !error->isVisible(); }));
        QVERIFY(waitForText(s, "Unlisted"));
        QVERIFY(add->isEnabled());

        m_backend->on("GET", "/api/product-catalog/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Catalogue is down"}}));
        detach(s->load());
        // The same 500 that gave the error block on the first load now gives the Stale phase,
        // because a tree is already there to keep.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Stale; }));
        auto *notice = child<QWidget>(state, "loadedStateStale");
        QVERIFY(waitUntil([&] { return notice->isVisible(); }));
        QVERIFY(content->isVisible());
        QVERIFY(waitForText(content, "Unlisted"));
        QVERIFY(add->isEnabled());
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        click(notice, "loadedStateStaleRetry");
        QVERIFY(waitUntil([&] {
            return state->phase() == LoadedStateView::Phase::Rows && !notice->isVisible();
        }));
        QVERIFY(waitForText(content, "Unlisted"));
    }

    void inUseProductOffersOnlyCloseAndSwitchOff()
    {
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        // The counts add up to the total, 2 + 1 = 3, and can_delete false is what leads to the
        // in-use dialog instead of the usual confirmation.
        m_backend->on("GET", "/api/product-catalog/products/101/usage/",
                      FakeBackend::json(200, QJsonDocument::fromJson(R"({"total":3,"can_delete":false,"counts":{"Leads":2,"Customers":1}})").object()));
        m_backend->on("PATCH", "/api/product-catalog/products/101/", FakeBackend::json(200, catalog(true)));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(waitUntil([&] { return !s->categories().isEmpty(); }));
        // Taken as a copy, so it stays valid when a change is answered with a new catalogue and
        // the page's list is replaced.
        const CatalogProductRow product = s->categories().first().platforms.first().products.first();
        // Started without waiting, because the call stops at a dialog that the test itself has to
        // answer below. Awaiting it here would leave nobody to press the button.
        detach(s->deleteProduct(product));
        QDialog *inUse = waitForDialog("productInUseDialog");
        QVERIFY(inUse);
        // The reply names Leads before Customers, but QJsonObject keeps its keys sorted, and the
        // text follows that order with the names in lower case.
        QVERIFY(waitForText(inUse, "1 customers, 2 leads hold this product."));
        QVERIFY(inUse->findChild<QPushButton *>("inUseSwitchOff"));
        QVERIFY(!inUse->findChild<QPushButton *>("confirmOk"));
        click(inUse, "inUseSwitchOff");
        QVERIFY(m_fx.waitForSnack("Orbit Cables retired"));
        QCOMPARE(m_backend->requests("DELETE", "/api/product-catalog/products/101/").size(), 0);
        // Switching off sends just the changed field. The extra parentheses keep the comma inside
        // the braces from splitting the macro's arguments.
        QCOMPARE(m_backend->requests("PATCH", "/api/product-catalog/products/101/").first().json().toObject(),
                 (QJsonObject{{"is_active", false}}));
    }

    void deletingAndCodes()
    {
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        m_backend->on("GET", "/api/product-catalog/products/101/usage/",
                      FakeBackend::json(200, QJsonDocument::fromJson(R"({"total":0,"can_delete":true,"counts":{}})").object()));
        m_backend->on("PATCH", "/api/product-catalog/products/101/", FakeBackend::json(200, catalog(true)));
        m_backend->on("DELETE", "/api/product-catalog/categories/2/", FakeBackend::json(200, catalog(true)));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(waitUntil([&] { return !s->categories().isEmpty(); }));
        // A category holding a product cannot be deleted; one with only empty platforms can.
        await(s->deleteCategory(s->categories().first()));
        // The refusal comes from the tree already loaded, with 1 for product 101. No dialog is
        // involved, which is why the call above can be awaited.
        QVERIFY(m_fx.waitForSnack("Unlisted still holds 1 product(s)."));
        detach(s->deleteCategory(s->categories().at(1)));
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(m_fx.waitForSnack("Empty group deleted"));
        // The same code does nothing; another case is sent.
        const CatalogProductRow product = s->categories().first().platforms.first().products.first();
        detach(s->changeCode(product));
        QDialog *d = waitForDialog("productMasterDialog");
        QVERIFY(d);
        QVERIFY(waitForText(d, "Nothing holds this code yet, so this is just a rename."));
        click(d, "pmConfirm");
        // There is no event to wait for when nothing should happen, so a fixed pause gives an
        // unwanted confirmation time to appear before its absence is checked.
        QTest::qWait(100);
        QVERIFY(!openDialog("confirmDialog"));
        detach(s->changeCode(product));
        d = waitForDialog("productMasterDialog");
        d->findChild<QLineEdit *>("pmField_Code")->setText("orbit");
        click(d, "pmConfirm");
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        // The title shows the new code in upper case, so both sides read ORBIT, while the PATCH
        // body checked below carries "orbit" as it was typed.
        QCOMPARE(ask->findChild<QLabel *>("confirmTitle")->text(), QStringLiteral("Change ORBIT to ORBIT?"));
        click(ask, "confirmOk");
        QVERIFY(m_fx.waitForSnack("Code changed to ORBIT"));
        QCOMPARE(m_backend->requests("PATCH", "/api/product-catalog/products/101/").last().json().toObject(),
                 (QJsonObject{{"code", "orbit"}}));
    }

    void oneChangeAtATime()
    {
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        m_backend->on("PATCH", "/api/product-catalog/products/101/", FakeBackend::json(200, catalog(true)));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(waitUntil([&] { return !s->categories().isEmpty(); }));
        const CatalogProductRow product = s->categories().first().platforms.first().products.first();
        // Holding the reply keeps the first change unfinished, so the busy state can be examined
        // for as long as the checks need.
        m_backend->hold("PATCH", "/api/product-catalog/products/101/");
        detach(s->toggleProduct(product));
        QVERIFY(m_backend->waitForHeld("PATCH", "/api/product-catalog/products/101/", 1));
        QVERIFY(s->isBusy());
        QVERIFY(waitUntil([&] {
            const auto menus = s->findChildren<QToolButton *>("pmMenu");
            // none_of is true for an empty list, so the menus must first be shown to exist;
            // otherwise a page without menus would pass.
            return !menus.isEmpty() && std::none_of(menus.begin(), menus.end(), [](QToolButton *b) { return b->isVisible() && b->isEnabled(); });
        }));
        // While one change runs, run() answers false and does not call the action it was given.
        // The count of zero DELETE requests at the end confirms it.
        QVERIFY(!await(s->run([] { return ProductCatalogService::deleteCategory(2); }, "x")));
        m_backend->release("PATCH", "/api/product-catalog/products/101/");
        QVERIFY(waitUntil([&] { return !s->isBusy(); }));
        QCOMPARE(m_backend->requests("DELETE", "/api/product-catalog/categories/2/").size(), 0);
    }

    // A create that gets no answer in time is told as not confirmed, never as a failure, and
    // the catalogue is read again; Add again sends the same body under the same key, and a
    // refused create is shown as an error.
    void createTimeOutIsNotConfirmed()
    {
        const QString categories = QStringLiteral("/api/product-catalog/categories/");
        m_backend->on("GET", "/api/product-catalog/", FakeBackend::json(200, catalog(true)));
        m_backend->on("POST", categories, FakeBackend::json(201, catalog(true)));
        auto *s = m_fx.push<ProductMasterScreen>(lms_dashboards_routes::productMaster);
        QVERIFY(waitUntil([&] { return !s->categories().isEmpty(); }));
        // A QVERIFY inside this lambda returns from the lambda alone: a missing dialog marks the
        // test as failed, but the caller goes on.
        const auto add = [&] {
            detach(s->addCategory());
            QDialog *d = waitForDialog("productMasterDialog");
            QVERIFY(d);
            d->findChild<QLineEdit *>("pmField_Name")->setText("Bonds");
            d->findChild<QLineEdit *>("pmField_Code")->setText("BONDS");
            click(d, "pmConfirm");
        };
        const int loads = m_backend->requests("GET", "/api/product-catalog/").size();
        m_backend->hold("POST", categories);
        // The held POST would otherwise keep the test waiting for the default limit. The limit is
        // shared by the whole process, so the guard puts it back even when a check below returns
        // early.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        add();
        QVERIFY(m_backend->waitForHeld("POST", categories, 1));
        QVERIFY(s->isBusy());
        QVERIFY(!s->findChild<QPushButton *>("pmAddCategory")->isEnabled());
        QVERIFY(m_fx.waitForSnack("No answer from the server in time: the change may or may not "
                                  "have been saved. Check before trying again."));
        QVERIFY(m_backend->waitForRequests("GET", "/api/product-catalog/", loads + 1));
        QVERIFY(waitUntil([&] { return !s->isBusy(); }));
        // Restored before the second create, so that its answer has the normal time to arrive.
        net::setIdleLimit(net::defaultTimeout);
        m_backend->releaseAll();
        add();
        QVERIFY(m_fx.waitForSnack("Bonds added"));
        const QList<RecordedRequest> posts = m_backend->requests("POST", categories);
        QCOMPARE(posts.size(), 2);
        // Checked first because two missing headers would also compare as equal.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        QCOMPARE(posts.last().header("Idempotency-Key"), posts.first().header("Idempotency-Key"));
        QCOMPARE(posts.last().json().toObject(), (QJsonObject{{"code", "BONDS"}, {"label", "Bonds"}}));
        m_backend->on("POST", categories,
                      FakeBackend::json(400, QJsonObject{{"detail", "That code is taken."}}));
        add();
        QVERIFY(m_fx.waitForSnack("That code is taken."));
        QVERIFY(waitUntil([&] { return !s->isBusy(); }));
        // The body is the same as before, but the second create was answered, so its key is
        // finished. The third create gets a new one and is not taken for a repeat.
        QVERIFY(m_backend->requests("POST", categories).last().header("Idempotency-Key")
                != posts.first().header("Idempotency-Key"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc code for it has to be included
// here, after the class.
NORVANE_TEST(TstLmsDashboardsProducts)
#include "tst_lms_dashboards_products.moc"
