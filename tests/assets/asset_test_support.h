/*
 * Sets up asset tests in a fixed order: the session is stored first, then the window opens with
 * the asset routes, so screens are built with their rights already in place. The caller owns the
 * returned backend.
 */
#pragma once

// Shared pieces of the asset tests: a signed-in backend with the given rights, asset records
// and the window the screens open in.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/machine_zone.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "features/assets/screens/asset_list_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace asset_test {

inline const QString kEdit = QStringLiteral("hrms_assets_edit");

inline std::unique_ptr<FakeBackend> backendWith(const QStringList &permissions)
{
    auto backend = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.permissions = permissions;
    // Saved after signedInBackend, so these permissions are the last written, and awaited, so no
    // screen opens before the save has finished.
    norvane::test::await(TokenStorage::saveLogin(login));
    return backend;
}

inline QString api(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

inline QJsonObject asset(int id, const QString &status, QJsonObject extra = {})
{
    // The tag pads the id with zeros to three digits: 7 gives AT-007, while 1234 stays AT-1234.
    QJsonObject a{{"id", id},
                  {"name", QStringLiteral("Asset %1").arg(id)},
                  {"asset_tag", QStringLiteral("AT-%1").arg(id, 3, 10, QLatin1Char('0'))},
                  {"category", "LAPTOP"},
                  {"status", status}};
    // Inserted last, so a key in extra replaces the default of the same name, even id or status.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

inline bool openWindow(norvane::test::WindowFixture &fx, QSize size = QSize(1400, 900))
{
    if (!fx.open(size, [](Navigator &n) { registerAssetRoutes(n); }))
        return false;
    // The blank page gives tests a current page to use as a parent or push from.
    fx.addBlankRoute(QStringLiteral("/start"));
    fx.pushRoute(QStringLiteral("/start"));
    return fx.waitForRoute(QStringLiteral("/start"));
}

} // namespace asset_test
