/*
 * Builds the JSON answers and the signed-in window that the approval tests start from. The payment
 * builders fill in a complete default map and then lay the caller's overrides on top, so a test
 * names just the keys it cares about. The fixture writes the session and the default empty answers
 * first and opens the window last. A test then sets its payments through answerPayments and calls
 * open to reach a page, in that order, so that the page finds its data when it asks.
 */
#pragma once

// What the payment approval tests share: a window with a navigator over the fake backend with
// the payment routes, a signed-in approver, and payment maps as the payments list sends them.

#include "../deals/tst_purchase_fixture.h"

#include "support/widget_helpers.h"

#include "core/preferences.h"
#include "features/payments/payments_routes.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace payment_approval_test {

inline const QString kPayments = QStringLiteral("/api/crm/payments/");
inline const QString kApprovedSales = QStringLiteral("/api/crm/approved-share-sales/");
inline const QString kApprovedPurchases = QStringLiteral("/api/crm/approved-share-purchases/");

// decisionPath(12, "approve") gives "/api/crm/payments/12/approve/"; kPayments already ends in a
// slash.
inline QString decisionPath(qint64 id, const QString &action)
{
    return kPayments + QString::number(id) + QLatin1Char('/') + action + QLatin1Char('/');
}

inline QJsonObject with(QJsonObject base, const QJsonObject &overrides)
{
    // An override replaces a key or adds one but cannot remove one; pass null to blank a value.
    // base is a copy, so the caller's map stays as it was.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

// A client's receipt for a sale.
inline QJsonObject receipt(qint64 id, const QString &group, qint64 sale, const QJsonValue &amount,
                           const QJsonObject &overrides = {})
{
    // amount is a QJsonValue so that a test can send a number, a string or null. The category is
    // present but null, and sale 9 gets the code "SALE-9".
    return with({{"id", id},
                 {"group_code", group},
                 {"payment_type", "RECEIVE"},
                 {"pay_to_category", QJsonValue()},
                 {"client", 7},
                 {"sale", sale},
                 {"client_name", "Meera Iyer"},
                 {"sale_code", QStringLiteral("SALE-%1").arg(sale)},
                 {"payment_amount", amount},
                 {"payment_date", "2025-03-05"},
                 {"created_at", "2025-03-05T04:30:00Z"},
                 {"utr_no", "UTR123"},
                 {"processed_by_name", "Ravi Kumar"},
                 {"status", "PENDING"}},
                overrides);
}

// The stamp duty a client paid with a sale receipt.
inline QJsonObject clientStamp(qint64 id, const QString &group, qint64 sale,
                               const QJsonValue &amount, const QJsonObject &overrides = {})
{
    // The type and category go in as receipt's overrides, the caller's are applied after them and
    // so win.
    return with(receipt(id, group, sale, amount,
                        {{"payment_type", "PAY"}, {"pay_to_category", "STAMP_DUTY"}}),
                overrides);
}

// A payment to a vendor for a purchase.
inline QJsonObject vendorPayment(qint64 id, const QString &group, qint64 purchase,
                                 const QJsonValue &amount, const QJsonObject &overrides = {})
{
    // Unlike receipt, this sets no status and no payment_date; a test that needs them passes them
    // as overrides.
    return with({{"id", id},
                 {"group_code", group},
                 {"payment_type", "PAY"},
                 {"pay_to_category", "VENDOR"},
                 {"purchase", purchase},
                 {"vendor_name", "Sunrise Traders"},
                 {"purchase_code", QStringLiteral("BUY-%1").arg(purchase)},
                 {"payment_amount", amount},
                 {"created_at", "2025-03-04T04:30:00Z"},
                 {"processed_by_name", "Ravi Kumar"}},
                overrides);
}

struct ApprovalSession
{
    QString role = QStringLiteral("ACCOUNTS");
    // JSON text, stored as it stands, so no rights is "[]" and not an empty string.
    QString permissions = QStringLiteral("[\"payment_approval\"]");
    QString displayName = QStringLiteral("Anita Desai");
};

class ApprovalFixture : public PurchaseWindowFixture
{
public:
    void setUp(const ApprovalSession &session = {}, QSize size = QSize(1280, 800))
    {
        // A reference: the writes below must land in the session's own store, before the window
        // opens.
        auto &store = startSession();
        store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] = session.permissions;
        store[TokenStorage::kDisplayName] = session.displayName;
        store[TokenStorage::kUsername] = QStringLiteral("anita");
        // A column choice saved by an earlier test would otherwise change the table.
        Preferences::instance().remove(QStringLiteral("table_cols_admin_payment_approval_screen"));
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kApprovedSales, FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kApprovedPurchases, FakeBackend::json(200, QJsonArray{}));
        openWindow(size, [](Navigator &n) { registerPaymentRoutes(n); });
    }

    // The payments list answers by status.
    void answerPayments(const QHash<QString, QJsonArray> &byStatus)
    {
        // The map is captured by value because the handler runs after this call has returned. A
        // status without an entry gets 200 with an empty list.
        backend->on("GET", kPayments, [byStatus](const RecordedRequest &r) {
            const QString status = QUrlQuery(r.query).queryItemValue(QStringLiteral("status"));
            return FakeBackend::json(200, byStatus.value(status));
        });
    }

    template <typename T> T *open(const QString &route, const QVariantMap &args = {})
    {
        // The push is detached, not awaited; T must be the page type that the route builds.
        detach(nav->push(route, args));
        return waitForPage<T>();
    }
};

} // namespace payment_approval_test
