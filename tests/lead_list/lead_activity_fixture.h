#pragma once

// The backend of the lead detail pane's activity tests: a fake backend that the services
// point at, with a fresh access token stored (no refresh, no forced logout).

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "features/lead_list/services/lead_list_cache.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace lead_activity_test {

// token: receives the stored access token when given.
inline std::unique_ptr<FakeBackend> signedInBackend(QString *token = nullptr)
{
    return norvane::test::signedInBackend(token);
}

// A fake backend with nobody signed in, the LMS access and the lead list cache forgotten.
inline std::unique_ptr<FakeBackend> freshLeadListBackend()
{
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    norvane::test::await(TokenStorage::clear());
    LmsAccess::resetForTesting();
    LeadListCache::clear();
    return backend;
}

// Stores an LMS sign-in of user with the LMS role.
inline void signInLms(const QString &user, const QString &role)
{
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.refreshToken = QStringLiteral("refresh-1");
    login.username = user;
    login.lmsRole = role;
    login.allowedPortals = {QStringLiteral("LMS")};
    norvane::test::await(TokenStorage::saveLogin(login));
}

// Answers the next "Discard changes?" question with button ("leaveGuardDiscard" or
// "leaveGuardKeep"), whether it is shown modally or by the navigator.
inline void answerLeaveQuestion(const char *button = "leaveGuardDiscard")
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        for (QWidget *w : QApplication::allWidgets()) {
            if (w->objectName() != QLatin1String("leaveGuardDialog") || !w->isVisible())
                continue;
            if (auto *b = w->findChild<QPushButton *>(QLatin1String(button))) {
                timer->deleteLater();
                b->click();
                return;
            }
        }
    });
    QTimer::singleShot(5000, timer, &QObject::deleteLater);
    timer->start();
}

} // namespace lead_activity_test
