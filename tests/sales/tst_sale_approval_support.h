#pragma once

// What the sale approval and deleted sales tests share: a window with a navigator over the
// fake backend with the sales routes, the signed-in user's CRM role, sale objects and the
// clicks a user makes.

#include "../deals/tst_purchase_fixture.h"

#include "support/widget_helpers.h"

#include "core/preferences.h"
#include "core/utils/date_utils.h"
#include "features/sales/sales_routes.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace sale_approval_test {

inline const QString kSales = QStringLiteral("/api/crm/share-sales/");
inline const QString kDeletedSales = QStringLiteral("/api/crm/share-sales/deleted/");

inline QString salePath(qint64 id, const QString &action)
{
    return kSales + QString::number(id) + QLatin1Char('/') + action;
}

// "yyyy-MM-dd" of the India day daysAgo days before today.
inline QString daysAgo(int days)
{
    return date_utils::apiDate(date_utils::todayIst().addDays(-days));
}

// A pending sale dated today; overrides replace or add keys.
inline QJsonObject sale(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject s{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"status", "PENDING"},
                  {"client_name", "Meera Iyer"},
                  {"product_name", "Orbit Pharma"},
                  {"sale_date", daysAgo(0)},
                  {"created_at", "2025-03-05T04:30:00Z"},
                  {"quantity", 100},
                  {"landing_rate_to_client", 120.5},
                  {"total_payment", 12050},
                  {"due_payment_client", 12050}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

struct SaleApprovalSession
{
    QString role = QStringLiteral("ADMIN");
    bool superUser = false;
};

class SaleApprovalFixture : public PurchaseWindowFixture
{
public:
    void setUp(const SaleApprovalSession &session = {}, QSize size = QSize(1280, 800))
    {
        auto &store = startSession();
        if (!session.role.isEmpty())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kPermissions] = QStringLiteral("[]");
        Preferences::instance().remove(QStringLiteral("table_cols_sale_approval_screen_v2"));
        // The bell and the category bar of the app bars ask for notifications.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        openWindow(size, [](Navigator &n) { registerSalesRoutes(n); });
    }

    template <typename T> T *open(const QString &route)
    {
        detach(nav->push(route));
        return waitForPage<T>();
    }

    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return backend->requests(method, path);
    }
};

// Clicks the button named button in dialog and waits until the dialog is gone.
inline bool closeDialogWith(QDialog *dialog, const QString &button)
{
    QPointer<QDialog> guard(dialog);
    norvane::test::click(dialog, button);
    return QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); });
}

} // namespace sale_approval_test
