/*
 * Gives a sales test its window over a fake backend. setUp signs a session in, stubs the
 * notifications read and then opens the window, so both are in place before a page loads; tearDown
 * closes the window before it frees the backend.
 */
#pragma once

// What the invoice dialog and emergency deal note tests share: the fake platform and backend,
// a signed-in session, and a window whose navigator knows the sales routes.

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

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace sale_notes_test {

inline const QString kSales = QStringLiteral("/api/crm/share-sales/");

// The action brings its own closing slash: salePath(7, "approve/") gives
// /api/crm/share-sales/7/approve/.
inline QString salePath(qint64 id, const QString &action)
{
    return kSales + QString::number(id) + QLatin1Char('/') + action;
}

class SaleNotesFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp()
    {
        // Fills backend, which is null until then, so the stubs have to come after it.
        norvane::test::startSignedIn(backend);
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        open(
            QSize(1280, 800),
            [](Navigator &n) {
                // A blank widget serves as the start page, so that opening the window loads no
                // sales.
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
};

} // namespace sale_notes_test
