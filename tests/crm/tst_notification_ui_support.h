#pragma once

// Shared pieces of the notification control tests: a window with a navigator, notification
// items and the backend paths.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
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
struct Window
{
    std::unique_ptr<QWidget> window;
    QStackedWidget *host = nullptr;
    std::unique_ptr<Navigator> nav;

    explicit Window(QSize size = QSize(1100, 800))
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = new QStackedWidget(window.get());
        layout->addWidget(host);
        nav = std::make_unique<Navigator>(host);
        Navigator::setInstance(nav.get());
        registerPage(QStringLiteral("/home"));
        QCoro::Task<QVariant> home = nav->push(QStringLiteral("/home"));
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    ~Window()
    {
        SnackBar::hideAll();
        Navigator::setInstance(nullptr);
        nav.reset();
        window.reset();
    }

    void registerPage(const QString &name)
    {
        nav->registerRoute(name, [name](const QVariantMap &) {
            auto *page = new QWidget;
            page->setObjectName(name);
            new QLabel(name, page);
            return page;
        });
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
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }
};

// A backend with a signed-in session.
inline std::unique_ptr<FakeBackend> signedInBackend()
{
    auto backend = std::make_unique<FakeBackend>();
    ApiConfig::setBaseUrl(backend->baseUrl());
    norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    return backend;
}

} // namespace notif_test
