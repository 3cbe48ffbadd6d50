/*
 * Fixture::setUp starts a fake backend, writes a signed-in session into the fake secure store and
 * shows a window whose navigator has the purchase screens registered. A test then adds its replies
 * to the backend, calls open() to reach a screen, and uses the free functions to find rows, click
 * cell buttons and catch dialogs. The Navigator instance, the cached token and the secure store
 * are shared by the whole process, so setUp resets the session before use and tearDown must follow
 * before the next setUp.
 */
#pragma once

// What the tests of the buy report, the approval queue, the recycle bin and the reversal
// sheet share: a window with a navigator over the fake backend, the signed-in user's role and
// permissions, purchase objects, and the clicks a user makes in the tables.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "features/crm/purchases/purchase_list_delegate.h"
#include "features/crm/purchases/purchase_list_routes.h"
#include "features/crm/purchases/purchase_routes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <memory>

namespace purchase_list_test {

// Ends with a slash because purchasePath appends the id directly.
inline const QString kPurchases = QStringLiteral("/api/crm/share-purchases/");
inline const QString kDeleted = QStringLiteral("/api/crm/share-purchases/deleted/");

// The action is appended as given, so it brings its own trailing slash if the endpoint has one: id
// 12 with "approve/" gives /api/crm/share-purchases/12/approve/.
inline QString purchasePath(qint64 id, const QString &action)
{
    return kPurchases + QString::number(id) + QLatin1Char('/') + action;
}

// An approved purchase; overrides replace or add keys.
inline QJsonObject purchase(qint64 id, const QJsonObject &overrides = {})
{
    // The id is padded to at least four digits, so 7 gives BUY-0007 and 12345 gives BUY-12345. The
    // total is a fixed 5000 that fits 100 * 50; a test that overrides quantity or landing_rate has
    // to override the total as well if it matters.
    QJsonObject p{{"id", id},
                  {"deal_code", QStringLiteral("BUY-%1").arg(id, 4, 10, QLatin1Char('0'))},
                  {"status", "APPROVED"},
                  {"deal_date", "2024-03-05"},
                  {"product_name", "Orbit Pharma"},
                  {"product_short_name", "orbit"},
                  {"product_long_name", "Orbit Pharma Limited"},
                  {"supplier_name", "Venkat Traders"},
                  {"created_by_name", "Asha Rao"},
                  {"quantity", 100},
                  {"received_quantity", 0},
                  {"landing_rate", 50},
                  {"total_buy_payment", 5000},
                  {"vendor_payment_status", "PAID"},
                  {"delivery_status", "IN_PROCESS"}};
    // insert() replaces the value of an existing key, so an override wins over the default above.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        p.insert(it.key(), *it);
    return p;
}

// Who is signed in; a default-made one has no role, no permissions and is not a superuser.
struct Session
{
    // When empty, the role is left out of the store altogether instead of being stored as an empty
    // text.
    QString role;
    QStringList permissions;
    bool superUser = false;
};

class Fixture
{
public:
    // Declared before window, so that it is also destroyed after it when a test ends without
    // tearDown.
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QWidget> window;
    // Created with window as its parent, so it is not deleted here and must not be used after
    // tearDown.
    Navigator *nav = nullptr;

    // The order matters: the platform, the base URL and the session have to be in place before the
    // first page is pushed, because screens may read them as soon as they are built.
    void setUp(const Session &session = {})
    {
        norvane::test::installFakePlatform();
        backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(backend->baseUrl());
        // The token is cached outside the store, so clearing the store alone would leave the
        // previous test's token in use.
        TokenStorage::cachedAccessToken.reset();
        auto &store = norvane::test::fakeSecureStore().values;
        store.clear();
        store[TokenStorage::kAccessToken] = norvane::test::makeJwt(3600);
        if (!session.role.isEmpty())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        // Stored as the text of a JSON array; a session without permissions stores an empty array,
        // not a missing key.
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(session.permissions)).toJson());
        // The bell and the category bar of the app bars ask for notifications.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));

        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(window.get());
        layout->addWidget(stack);
        nav = new Navigator(stack, window.get());
        Navigator::setInstance(nav);
        nav->registerRoute(QStringLiteral("/home"),
                           [](const QVariantMap &) { return new QWidget; });
        registerPurchaseListRoutes(*nav);
        registerPurchaseFormRoutes(*nav);
        window->resize(1400, 900);
        window->show();
        detach(nav->push(QStringLiteral("/home")));
    }

    // The instance is cleared before the window takes the navigator down, so nothing can reach a
    // dead one through it. The backend goes last, after the screens that send requests to it.
    void tearDown()
    {
        SnackBar::hideAll();
        Navigator::setInstance(nullptr);
        window.reset();
        backend.reset();
    }

    // Opens route and waits until its screen (type T) has finished loading.
    template <typename T> T *open(const QString &route)
    {
        // While another kind of page is on top the cast gives null and the wait goes on. After
        // qWaitFor's default time the result is null, so callers check it before use.
        detach(nav->push(route));
        T *screen = nullptr;
        if (!QTest::qWaitFor([&] {
                screen = qobject_cast<T *>(nav->currentPage());
                return screen && !screen->isLoading();
            }))
            return nullptr;
        return screen;
    }

    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }

    // A part of the snack's text is enough. On a time-out the text that was showing instead is
    // logged, which tells a wrong message from a missing one.
    bool waitForSnack(const QString &text, int timeoutMs = 5000) const
    {
        const bool shown = QTest::qWaitFor([&] { return snackText().contains(text); }, timeoutMs);
        if (!shown)
            qWarning() << "snack shows" << snackText();
        return shown;
    }

    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return backend->requests(method, path);
    }
};

// The modal dialog with that objectName, once it is shown.
inline QDialog *waitForDialog(const QString &objectName, int timeoutMs = 5000)
{
    // Stays null on a time-out, which is why the result of qWaitFor itself can be dropped.
    QDialog *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (d && d->isVisible() && d->objectName() == objectName) {
                    found = d;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Clicks the button of kind hit in the table cell at (row, column) of the view's model.
inline bool clickCellButton(QTableView *view, int row, int column, PurchaseListDelegate::Hit hit)
{
    const QModelIndex index = view->model()->index(row, column);
    // Scrolled into view first, because the rectangle of a cell outside the viewport is no place a
    // click could land on.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // Asks the delegate where the button lies, so the click follows its layout. An empty rectangle
    // means the cell has no such button; nothing is clicked and the caller gets false.
    const QRect button = PurchaseListDelegate::hitRect(cell, index, hit);
    if (button.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    return true;
}

// The row of the view's model that shows deal code code in column, -1 when none.
inline int rowOf(QAbstractItemModel *model, int column, const QString &text)
{
    // Compares the whole display text, case included, and returns the first match, so with equal
    // texts the lower row wins.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

} // namespace purchase_list_test
