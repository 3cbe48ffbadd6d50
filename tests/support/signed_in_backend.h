#pragma once

// A fake backend that the services point at, with a fresh access token stored: no refresh
// hook and no forced logout, so a 401 is an ordinary answer.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QMap>
#include <QString>
#include <memory>

namespace norvane::test {

// token: receives the stored access token when given.
inline std::unique_ptr<FakeBackend> signedInBackend(QString *token = nullptr)
{
    installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    await(TokenStorage::clear());
    const QString jwt = makeJwt(3600);
    await(TokenStorage::saveAccessToken(jwt));
    if (token)
        *token = jwt;
    return backend;
}

// Starts backend, the fake backend the services point at, with a fresh access token alone in
// the secure store (written there directly, the token cache emptied); the store is handed back
// for the session's other keys.
inline QMap<QString, QString> &startSignedIn(std::unique_ptr<FakeBackend> &backend)
{
    installFakePlatform();
    backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    TokenStorage::cachedAccessToken.reset();
    auto &store = fakeSecureStore().values;
    store.clear();
    store[TokenStorage::kAccessToken] = makeJwt(3600);
    return store;
}

} // namespace norvane::test
