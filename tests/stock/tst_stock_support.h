/*
 * Bundles a test's sign-in and its canned stock JSON. A test calls start() on a StockSession
 * first, which signs in through the backend pointer and then writes the user's name, role and
 * permissions into the token store. The JSON builders are independent of the session and agree by
 * id: batchSeven() allocates to user 4, who is also in stockUsers().
 */
#pragma once

// What the stock screen tests share: a signed-in session on the fake backend with a CRM role
// and permissions, and small batch and user maps.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

namespace stock_test {

using norvane::test::await;

inline const QString kBatches = QStringLiteral("/api/crm/stock/batches/");
inline const QString kUsers = QStringLiteral("/api/crm/users/");
inline const QString kAllocate = QStringLiteral("/api/crm/stock/allocate/");
inline const QString kTransfer = QStringLiteral("/api/crm/stock-transfer/");
inline const QString kReturn = QStringLiteral("/api/crm/stock-return/");
inline const QString kAllocations = QStringLiteral("/api/crm/allocations/");

struct StockSession
{
    std::unique_ptr<FakeBackend> backend;

    // role: the stored CRM role (none when empty); username and display name of the user.
    void start(const QString &role, const QStringList &permissions = {},
               const QString &username = QStringLiteral("asha.rao"))
    {
        auto &store = norvane::test::startSignedIn(backend);
        // Clears both handlers, so a refresh or forced logout does not reach one set earlier.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        store[TokenStorage::kUsername] = username;
        // An empty role writes nothing, so the key stays as sign-in left it instead of holding an
        // empty string.
        if (!role.isEmpty())
            store[TokenStorage::kCrmRole] = role;
        // Kept as JSON text: the empty default is stored as [].
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(permissions)).toJson(QJsonDocument::Compact));
    }
    void stop() { backend.reset(); }
};

inline QJsonObject allocationOf(qint64 userId, const QString &name, qint64 current,
                                const QJsonObject &more = {})
{
    // The extra fields go in first, so the five below win: more can add a rate but cannot change
    // sold_qty from 0.
    QJsonObject o = more;
    o.insert("user_id", userId);
    o.insert("user_name", name);
    o.insert("assigned_qty", current);
    o.insert("sold_qty", 0);
    o.insert("current_stock", current);
    return o;
}

// Batch 7: available 50, landing 120, allocated to user 4 (Vikram Shah, 30 in stock).
inline QJsonObject batchSeven(const QJsonObject &more = {})
{
    QJsonObject o{{"batch_id", 7},           {"product", "ORBIT"},
                  {"product_long_name", "Orbit Capital Ltd"},
                  {"isin", "INE777A01011"},   {"batch_number", "B-7"},
                  {"deal_code", "D-77"},     {"entity", "Norvane Holdings"},
                  {"landing_rate", 120},     {"cost_to_brevanta", 130},
                  {"batch_qty", 100},        {"allocated_qty", 30},
                  {"sold_qty", 0},           {"qty_available_for_sale", 50},
                  {"usage_percent", 30},
                  {"users", QJsonArray{allocationOf(4, "Vikram Shah", 30)}}};
    // Here the extra fields go in last and win, the reverse of allocationOf(). A users value
    // replaces the whole array.
    for (auto it = more.begin(); it != more.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonArray stockUsers()
{
    // Users 4 and 5 share a name, so only the id tells them apart.
    return QJsonArray{QJsonObject{{"id", 1}, {"name", "Asha Rao"}},
                      QJsonObject{{"id", 4}, {"name", "Vikram Shah"}},
                      QJsonObject{{"id", 5}, {"name", "Vikram Shah"}},
                      QJsonObject{{"id", 6}, {"name", "Rohit Menon"}, {"is_active", false}}};
}

} // namespace stock_test
