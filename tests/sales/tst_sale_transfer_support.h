/*
 * Signs in against a new FakeBackend, narrows the stored session to the permissions a test passes,
 * and only then opens the window at /home. The sales routes come from registerSalesRoutes, while
 * the detail and invoice builders record the arguments they receive, so a test can tell where a
 * screen navigated and with what. Those builders write into the fixture, so it must outlive the
 * window they serve.
 */
#pragma once

// The window the transfer desk and due payments tests run in: the fake platform and backend,
// a user holding the given permissions, and a navigator with the sales routes and a stand-in
// for the sale detail and invoice routes.

#include "support/await.h"
#include "support/fake_backend.h"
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
#include "core/widgets/snack_bar.h"
#include "features/sales/sales_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace sale_transfer_test {

inline const QString kTransfers = QStringLiteral("/api/crm/transfer-shares/");
inline const QString kDues = QStringLiteral("/api/crm/reports/pending-receivables/");

inline QString salePath(qint64 id, const QString &action)
{
    return QStringLiteral("/api/crm/share-sales/") + QString::number(id) + QLatin1Char('/') +
           action;
}

// base is taken by value, so the caller's object stays as it was. A key present in both takes the
// override: {id: 1, quantity: 5} with {quantity: 8} gives {id: 1, quantity: 8}.
inline QJsonObject withKeys(QJsonObject base, const QJsonObject &overrides)
{
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

class SaleTransferFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(const QStringList &permissions, QSize size = QSize(1400, 900))
    {
        auto &store = norvane::test::startSignedIn(backend);
        // Written before open(), so the window starts with these rights. With the super user flag
        // off, the list passed in is what grants access.
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        open(
            size,
            [this](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerSalesRoutes(n);
                // Stand-ins for the screens of the rest of the sales desk.
                n.registerRoute(sales_routes::saleDetail(), [this](const QVariantMap &args) {
                    lastDetailArgs = args;
                    return new QWidget;
                });
                n.registerRoute(
                    sales_routes::saleInvoice(),
                    [this](const QVariantMap &args) {
                        invoiceArgs.append(args);
                        auto *w = new QWidget;
                        w->setObjectName(QStringLiteral("invoiceStandIn"));
                        return w;
                    },
                    Navigator::RouteKind::Dialog);
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        // The window goes first, while the backend its screens talk to still exists.
        close();
        backend.reset();
    }

    QVariantMap lastDetailArgs;
    // Grows by one entry per opened invoice, in order, so a test can count openings;
    // lastDetailArgs keeps just the latest.
    QList<QVariantMap> invoiceArgs;
};

} // namespace sale_transfer_test
