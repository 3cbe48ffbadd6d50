/*
 * Carries a report test from sign-in to teardown, and the order matters. setUp() creates the
 * backend with its standing answers, the test then adds the answer for its own report,
 * openReport() opens the window and moves to the page, and tearDown() takes both away. The window
 * size is given to setUp() but used when the window opens.
 */
#pragma once

// The window the deal report tests run in: the fake platform and backend, a signed-in user,
// the deal report routes, and the filter lists answered.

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
#include "features/deal_reports/deal_reports_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace deal_reports_test {

inline const QString kProducts = QStringLiteral("/api/crm/share-sales/products/");
inline const QString kPersons = QStringLiteral("/api/crm/crm-users-dropdown/");

// base is taken by value, so the caller's row stays as it was. An override replaces a key or adds
// it; QJsonValue() leaves the key in place with null.
inline QJsonObject withKeys(QJsonObject base, const QJsonObject &overrides)
{
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

class DealReportsFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(QSize size = QSize(1400, 900))
    {
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kIsSuperuser] = QStringLiteral("true");
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kProducts,
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"short_name", "ORBIT"}},
                                                      QJsonObject{{"id", 9}, {"name", "Zenith"}}}));
        backend->on("GET", kPersons,
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"username", "asha"}}}));
        m_size = size;
    }

    // Starts on an empty home page and pushes the report on top, so the report has a page beneath
    // it. Callers must be ready for null when no page of type T turns up.
    template <typename T> T *openReport(const QString &route)
    {
        open(
            m_size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerDealReportsRoutes(n);
            },
            QStringLiteral("/home"));
        pushRoute(route);
        return waitForPage<T>();
    }

    void tearDown()
    {
        // The window closes first, because its pages send their requests to this backend.
        close();
        backend.reset();
    }

private:
    QSize m_size;
};

} // namespace deal_reports_test
