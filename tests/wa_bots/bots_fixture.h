#pragma once

// JSON written with single quotes, the signed-in fake backend and the window the bot and
// automation screens open in.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/snack_bar.h"
#include "features/wa_bots/wa_bots_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

inline QJsonObject jobj(const char *singleQuoted)
{
    QByteArray text(singleQuoted);
    text.replace('\'', '"');
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        qFatal("bad test JSON: %s", singleQuoted);
    return doc.object();
}

inline const QString kFlows = QStringLiteral("/api/whatsapp/bot/flows/");
inline const QString kAuto = QStringLiteral("/api/whatsapp/auto-replies/");
inline const QString kAssignable = QStringLiteral("/api/whatsapp/assignable-users/");

struct BotsFixture
{
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    void start(QSize size = QSize(1280, 900))
    {
        backend = norvane::test::signedInBackend();
        backend->on("GET", kAssignable,
                    FakeBackend::json(200, jobj("{'tls':[{'id':5,'name':'Tara'}],"
                                                "'users':[{'id':17,'name':'Uma'}]}")));
        window.open(size, [](Navigator &n) { registerWaBotsRoutes(n); });
    }

    void stop()
    {
        SnackBar::hideAll();
        window.close();
        backend.reset();
    }
};
