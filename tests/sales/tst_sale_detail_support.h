#pragma once

// What the sale detail and signed deal note check tests share: a window whose navigator has
// the sales routes, over the fake backend, with the signed-in user's role and rights.

#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "features/sales/sales_routes.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace sale_detail_test {

struct SaleDetailSession
{
    QString role;
    QStringList permissions;
    bool superUser = false;
};

class SaleDetailFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(const SaleDetailSession &session = {})
    {
        auto &store = norvane::test::startSignedIn(backend);
        if (!session.role.isEmpty())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(session.permissions)).toJson());
        // The bell and the category bar ask for notifications.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        open(
            QSize(1280, 800),
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerSalesRoutes(n);
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        close();
        backend.reset();
    }

    template <typename T> T *openRoute(const QString &route, const QVariantMap &args = {})
    {
        detach(nav->push(route, args));
        return waitForPage<T>();
    }
};

// Clicks the button named button in dialog and waits until the dialog has gone.
inline bool answerSaleDialog(QDialog *dialog, const QString &button)
{
    QPointer<QDialog> guard(dialog);
    norvane::test::click(dialog, button);
    return QTest::qWaitFor([&] { return guard.isNull(); });
}

} // namespace sale_detail_test
