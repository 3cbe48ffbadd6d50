#pragma once

// Shared set-up of the HRMS home tests: a fake backend with a signed-in token, and a shown
// host window for the widget under test.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"

#include "core/api_config.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QtTest>

#include <memory>

namespace hrms_home_test {

inline QString api(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

struct Backend
{
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QWidget> window;

    void start()
    {
        norvane::test::installFakePlatform();
        backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(backend->baseUrl());
        norvane::test::await(TokenStorage::saveAccessToken(QStringLiteral("tok")));
    }

    // Shows widget in a window of size; false when the window could not show.
    bool host(QWidget *widget, QSize size = {700, 600})
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        if (widget)
            layout->addWidget(widget);
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void stop()
    {
        SnackBar::hideAll();
        window.reset();
        TokenStorage::cachedAccessToken.reset();
        backend.reset();
    }
};

} // namespace hrms_home_test
