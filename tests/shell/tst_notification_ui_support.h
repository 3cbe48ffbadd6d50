#pragma once

// Shared pieces of the notification control tests: a window with a navigator, notification
// items, the backend paths and the set-up of the notification page tests.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/services/notification_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

namespace notif_test {

inline const QString kList = QStringLiteral("/api/crm/notifications/");
inline const QString kMarkAll = QStringLiteral("/api/crm/notifications/mark-all-read/");
inline const QString kBriefing = QStringLiteral("/api/crm/notifications/briefing/");
inline const QString kSettings = QStringLiteral("/api/crm/notification-settings/");
inline const QString kRoles = QStringLiteral("/api/crm/roles/");
inline const QString kUsers = QStringLiteral("/api/crm/users/");

inline QString markReadPath(qint64 id)
{
    return QStringLiteral("/api/crm/notifications/%1/read/").arg(id);
}

// One notification; a null type leaves "type" out, an empty createdAt leaves "created_at" out.
inline QJsonObject item(qint64 id, const QString &type, bool read = false,
                        const QString &priority = QStringLiteral("MEDIUM"),
                        const QString &createdAt = {})
{
    QJsonObject o{{"id", id},
                  {"title", QStringLiteral("Title %1").arg(id)},
                  {"message", QStringLiteral("Message %1").arg(id)},
                  {"is_read", read},
                  {"priority", priority}};
    if (!type.isNull())
        o.insert("type", type);
    if (!createdAt.isEmpty())
        o.insert("created_at", createdAt);
    return o;
}

inline QList<qint64> idsOf(const QList<QJsonObject> &items)
{
    QList<qint64> ids;
    for (const QJsonObject &o : items)
        ids << o.value("id").toInteger();
    return ids;
}

inline QJsonArray array(const QList<QJsonObject> &items)
{
    QJsonArray a;
    for (const QJsonObject &o : items)
        a.append(o);
    return a;
}

// A shown window whose navigator is the application's, with a home page.
struct Window : nav_test::NavWindow
{
    explicit Window(QSize size = QSize(1100, 800)) : NavWindow(size)
    {
        registerPage(QStringLiteral("/home"));
        QCoro::Task<QVariant> home = nav->push(QStringLiteral("/home"));
    }

    // Pushes name (not awaited) and returns the page once it is on top.
    QWidget *open(const QString &name, const QVariantMap &args = {})
    {
        QCoro::Task<QVariant> pushed = nav->push(name, args);
        if (!QTest::qWaitFor([&] { return nav->currentRoute() == name; }, 3000))
            return nullptr;
        return nav->currentPage();
    }

    // The text of the snack bar over the window; empty when none shows.
    QString snack() const { return snackText(); }
};

// A backend with a signed-in session.
inline std::unique_ptr<FakeBackend> signedInBackend()
{
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    return backend;
}

// The set-up of the notification page tests: a signed-in backend serving a list and a
// briefing, an empty NotificationStore and a window whose navigator knows the page routes.
struct PageFixture
{
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<Window> w;

    void setUp(const QList<QJsonObject> &list, const QJsonObject &briefing,
               const std::function<void(Navigator &)> &registerRoutes)
    {
        backend = signedInBackend();
        NotificationStore::instance()->clear();
        backend->on("GET", kList, FakeBackend::json(200, array(list)));
        backend->on("GET", kBriefing, FakeBackend::json(200, briefing));
        w = std::make_unique<Window>();
        registerRoutes(*w->nav);
    }

    void tearDown()
    {
        w.reset();
        NotificationStore::instance()->clear();
        backend.reset();
    }

    // Pushes route and returns the page once its first load has ended; null otherwise.
    template <typename Page> Page *openLoaded(const QString &route, const QVariantMap &args = {})
    {
        auto *page = qobject_cast<Page *>(w->open(route, args));
        if (!page || !norvane::test::waitUntil([&] { return !page->isLoading(); }))
            return nullptr;
        return page;
    }
};

} // namespace notif_test
