/*
 * Prepares what a recruitment test needs before a screen is pushed: a fake server with a stored
 * login, a window with routes, and sample postings. The tests call backend(), add their replies,
 * and only then call window(), so login and replies are in place when a page first asks. The
 * caller owns both returned objects.
 */
#pragma once

// Shared pieces of the recruitment tests: a signed-in backend with chosen HRMS rights, the
// HRMS paths and a window whose navigator knows the recruitment routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "features/recruitment/recruitment_routes.h"

#include <QScrollArea>
#include <QCoreApplication>
#include <QJsonArray>
#include <QWheelEvent>
#include <QJsonObject>
#include <memory>

namespace recruit_test {

// Stores its own login after signedInBackend(), so the rights in storage are the caller's. The
// await means they are saved before the backend is handed back.
inline std::unique_ptr<FakeBackend> backend(const QStringList &permissions, bool superUser = false)
{
    auto b = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = QStringLiteral("asha@norvane.test");
    login.permissions = permissions;
    login.isSuperUser = superUser;
    norvane::test::await(TokenStorage::saveLogin(login));
    return b;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

// Starts on an empty /home page and returns null if the window fails to open.
inline std::unique_ptr<norvane::test::WindowFixture> window(QSize size = QSize(1200, 800))
{
    auto fx = std::make_unique<norvane::test::WindowFixture>();
    if (!fx->open(size, [](Navigator &n) {
            registerRecruitmentRoutes(n);
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
        }, QStringLiteral("/home")))
        return nullptr;
    return fx;
}

inline QJsonObject posting(int id, const QString &title, const QString &status = QStringLiteral("OPEN"),
                           int candidates = 0)
{
    return {{"id", id}, {"title", title}, {"status", status}, {"openings", 1},
            {"candidate_count", candidates}, {"department_name", "Sales"},
            {"posted_on", "2025-03-05T10:00:00Z"}};
}

inline QJsonArray postings(int n)
{
    QJsonArray out;
    // Ids start at 1: postings(3) gives Role 1 to Role 3, and postings(0) an empty array.
    for (int i = 1; i <= n; ++i)
        out.append(posting(i, QStringLiteral("Role %1").arg(i)));
    return out;
}

// Turns the wheel upwards over area by three notches: a pull past the top of the list.
inline void pull(QAbstractScrollArea *area)
{
    QWidget *port = area->viewport();
    for (int i = 0; i < 3; ++i) {
        // A delta of 120 is one notch, and positive means up. The event goes to the viewport,
        // where a scroll area takes its wheel input.
        QWheelEvent wheel(QPointF(10, 10), port->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(port, &wheel);
    }
}

} // namespace recruit_test
