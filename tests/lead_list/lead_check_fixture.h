#pragma once

// A signed-in LMS user, the fake backend and a shown window, for the detail pane's activity
// widgets.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QJsonObject>
#include <QStackedWidget>
#include <memory>

namespace lead_check_test {

struct PaneFixture
{
    std::unique_ptr<FakeBackend> backend = std::make_unique<FakeBackend>();
    norvane::test::WindowFixture window;

    PaneFixture()
    {
        norvane::test::installFakePlatform();
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        ApiConfig::setBaseUrl(backend->baseUrl());
        norvane::test::await(TokenStorage::clear());
        LoginRecord login;
        login.accessToken = norvane::test::makeJwt(3600);
        login.refreshToken = QStringLiteral("refresh-1");
        login.username = QStringLiteral("tl.one");
        login.lmsRole = QStringLiteral("TL");
        norvane::test::await(TokenStorage::saveLogin(login));
        window.open(QSize(1200, 800), [](Navigator &) {}, {});
    }
    ~PaneFixture() { window.close(); }

    // Puts widget on a page of the window and shows it.
    template <typename T> T *show(T *widget)
    {
        auto *page = new QWidget;
        widget->setParent(page);
        widget->resize(700, 400);
        window.stack->addWidget(page);
        window.stack->setCurrentWidget(page);
        widget->show();
        return widget;
    }
};

} // namespace lead_check_test
