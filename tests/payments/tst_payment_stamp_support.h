/*
 * Builds the JSON a fake server returns for the pending stamp report and a signed-in window to
 * show it in. Row builders start from one complete open deal and replace just the keys a test
 * passes, so a test spells out what differs. The fixture puts the session and the canned answers
 * in place before the window opens on a blank home page. A test calls setUp() first, pushes the
 * route it needs, and ends with tearDown().
 */
#pragma once

// Rows of the pending stamp report for the stamp-duty desk's tests, and the window the
// screen tests run in: the fake platform and backend, a user with the given permissions and a
// navigator with the payments routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "features/payments/payments_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace payment_stamp_test {

// Inline constants in a header share one definition across the test sources that include it.
inline const QString kStampPending = QStringLiteral("/api/crm/stamp/pending/");
inline const QString kStampBulk = QStringLiteral("/api/crm/stamp/bulk-settle/");

inline QJsonObject stampWith(QJsonObject base, const QJsonObject &overrides)
{
    // insert() replaces the value of a key already present, so an override wins over the default;
    // a key the base lacks is added.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

inline QJsonArray stampOptions()
{
    return {QJsonObject{{"value", "COMPANY"}, {"label", "Company"}, {"name", ""}},
            QJsonObject{{"value", "VENDOR"}, {"label", "Vendor"}, {"name", "Kiran Traders"}},
            QJsonObject{{"value", "CLIENT"}, {"label", "Client"}, {"name", "Asha Rao"}}};
}

// An open deal: stamp 15.00, pending 15.00, the company proposed.
inline QJsonObject stampRow(const QString &type, int id, const QJsonObject &overrides = {})
{
    // A type other than "BUY" gets the "SL-" prefix: stampRow("SALE", 21) has the code "SL-21"
    // while its deal_type stays "SALE".
    const QString code =
        (type == "BUY" ? QStringLiteral("BUY-") : QStringLiteral("SL-")) + QString::number(id);
    QJsonObject row{{"deal_type", type},
                    {"deal_id", id},
                    {"deal_code", code},
                    {"deal_date", "2025-04-10"},
                    {"party_label", type == "BUY" ? "Vendor" : "Client"},
                    {"party_name", type == "BUY" ? "Kiran Traders" : "Asha Rao"},
                    {"ba_name", ""},
                    {"product", "Orbit Pharma"},
                    {"quantity", 1000},
                    {"stamp_percent", 0.015},
                    {"stamp_value", 15},
                    {"paid_stamp", 0},
                    {"pending_stamp", 15},
                    {"settled", false},
                    {"suggested_payer", "COMPANY"},
                    {"bearer_name", ""},
                    {"payer_options", stampOptions()}};
    return stampWith(row, overrides);
}

// Three open deals, one settled, one nil; the server's open total differs from the rows' sum.
inline QJsonObject stampReport()
{
    // The open rows add up to 1500.50 + 15 + 15 = 1530.50 against a total_pending of 2000, so a
    // screen that summed rows itself would show a different figure. One pending amount is text
    // with a thousands comma. The nil row has settled false, and just its zero amounts set it
    // apart from an open one.
    return {
        {"results",
         QJsonArray{stampRow("BUY", 11, {{"pending_stamp", "1,500.50"}, {"stamp_value", 1500.5}}),
                    stampRow("SALE", 21, {{"ba_name", "Meera Shah"}}),
                    stampRow("BUY", 12, {{"deal_date", "2025-05-02"}, {"product", "Zeta Labs"}}),
                    stampRow("SALE", 22,
                             {{"settled", true},
                              {"pending_stamp", 0},
                              {"paid_stamp", 15},
                              {"suggested_payer", "CLIENT"},
                              {"bearer_name", "Asha Rao"},
                              {"settled_date", "2025-04-12T10:00:00+05:30"}}),
                    stampRow("BUY", 13, {{"stamp_value", 0}, {"pending_stamp", 0}})}},
        {"total_pending", 2000}};
}

class StampFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(const QStringList &permissions, QSize size = QSize(1280, 800),
               const QJsonObject &report = stampReport())
    {
        // Comes first: it fills the backend pointer used below and hands back the store the
        // session values go into.
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kStampPending, FakeBackend::json(200, report));
        // Opens last, so that the permissions and answers are in place before a page can ask for
        // them.
        open(
            size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerPaymentRoutes(n);
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        // The window closes before the backend goes, so no page outlives the backend it talks to.
        close();
        backend.reset();
    }
};

} // namespace payment_stamp_test
