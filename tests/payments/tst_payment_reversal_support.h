#pragma once

// What the payment reversal and detail tests share: a window over the fake backend with a
// signed-in session, a previewable approved payment (id 501) and the paths of its reversal.

#include "deals/tst_purchase_fixture.h"

#include "support/await.h"
#include "support/widget_helpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace payment_reversal_test {

inline const QString kPreview = QStringLiteral("/api/crm/payments/501/reverse/preview/");
inline const QString kReverse = QStringLiteral("/api/crm/payments/501/reverse/");

// A receipt of 1,50,000.00 with its ledger, and a settlement leg of 225.00 that moved no
// cash; overrides replace or add keys.
inline QJsonObject impact(const QJsonObject &overrides = {})
{
    QJsonObject i{
        {"can_reverse", true},
        {"blockers", QJsonArray{}},
        {"warnings", QJsonArray{QJsonObject{{"severity", "MEDIUM"},
                                            {"message", "The client was sent a receipt"}}}},
        {"requires_confirmation", true},
        {"legs",
         QJsonArray{
             QJsonObject{{"label", "Client receipt"},
                         {"party", "Kavya Menon"},
                         {"deal_code", "SALE-0107"},
                         {"amount", "1,50,000.00"},
                         {"payment_date", "2025-04-02"},
                         {"payment_mode", "NEFT"},
                         {"bank", "HDFC Bank 4421"},
                         {"utr_no", "HDFCN001"},
                         {"approved_by", "Ravi Iyer"},
                         {"ledger", QJsonArray{QJsonObject{{"account", "Kavya Menon (client)"},
                                                           {"debit", 150000},
                                                           {"credit", 0}},
                                               QJsonObject{{"account", "HDFC Bank 4421"},
                                                           {"debit", 0},
                                                           {"credit", 150000}}}}},
             QJsonObject{
                 {"label", "Stamp duty settlement"}, {"amount", 225}, {"moves_cash", false}}}},
        {"total_amount", 150225},
        {"deals", QJsonArray{QJsonObject{{"kind", "SALE"},
                                         {"code", "SALE-0107"},
                                         {"remaining_before", 0},
                                         {"remaining_after", 150225}}}},
        {"posting_date", "2025-04-10"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        i.insert(it.key(), *it);
    return i;
}

struct Session
{
    QString role;
    QStringList permissions;
    bool superUser = false;
};

class Fixture : public PurchaseWindowFixture
{
public:
    void setUp(const Session &session = {})
    {
        auto &store = startSession();
        if (!session.role.isEmpty())
            store[TokenStorage::kCrmRole] = session.role;
        store[TokenStorage::kIsSuperuser] =
            session.superUser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(session.permissions)).toJson());
        // Signed in: the access token is held in memory, as after a login.
        norvane::test::await(TokenStorage::getAccessToken());
        openWindow(QSize(1280, 800), [](Navigator &) {});
    }

    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const
    {
        return backend->requests(method, path);
    }

    // The page the sheets open over.
    QWidget *page() const { return nav->currentPage(); }
};

} // namespace payment_reversal_test
