#pragma once

// Shared pieces of the performance tests: a signed-in backend, the HRMS paths and a window
// whose navigator knows the performance routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "features/performance/performance_routes.h"

#include <QCoreApplication>
#include <QDate>
#include <QScrollArea>
#include <QWheelEvent>
#include <memory>

namespace perf_test {

inline std::unique_ptr<FakeBackend> backend()
{
    auto b = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = QStringLiteral("meera@norvane.test");
    norvane::test::await(TokenStorage::saveLogin(login));
    return b;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

inline QString day(int offset)
{
    return date_utils::todayIst().addDays(offset).toString(Qt::ISODate);
}

inline std::unique_ptr<norvane::test::WindowFixture> window(QSize size = QSize(1200, 800))
{
    auto fx = std::make_unique<norvane::test::WindowFixture>();
    if (!fx->open(size, [](Navigator &n) {
            registerPerformanceRoutes(n);
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
        }, QStringLiteral("/home")))
        return nullptr;
    return fx;
}

// Turns the wheel upwards past the top of the list, far enough to ask for a refresh.
inline void pullDown(QScrollArea *area)
{
    QWidget *viewport = area->viewport();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
}

} // namespace perf_test
