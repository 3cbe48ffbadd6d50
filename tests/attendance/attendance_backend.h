#pragma once

// A fake backend serving the HRMS client with a signed-in user, for the attendance tests.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/session/token_storage.h"

#include <memory>

namespace att_test {

inline std::unique_ptr<FakeBackend> signedInBackend()
{
    norvane::test::installFakePlatform();
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    norvane::test::await(TokenStorage::clear());
    norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    return backend;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

} // namespace att_test
