#include "core/session/activity_service.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>

QCoro::Task<> ActivityService::reportEvent(QString label, int count)
{
    try {
        const net::Headers headers = co_await AuthService::getAuthHeaders();
        if (headers.isEmpty())
            co_return;
        QJsonObject event;
        event.insert(QStringLiteral("event"), QStringLiteral("export"));
        event.insert(QStringLiteral("label"), label);
        event.insert(QStringLiteral("count"), count);
        const QByteArray body = QJsonDocument(event).toJson(QJsonDocument::Compact);
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/activity/event/")), headers, body);
    } catch (...) {
    }
}
