#pragma once

// A fake backend that the services point at, with a fresh access token stored: no refresh
// hook and no forced logout, so a 401 is an ordinary answer.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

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

} // namespace norvane::test
