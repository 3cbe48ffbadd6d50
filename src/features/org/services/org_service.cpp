#include "features/org/services/org_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>

QString OrgService::errorText(const net::Response &response, const QString &fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (doc.isObject()) {
        for (const char *key : {"error", "detail"}) {
            const QJsonValue v = doc.object().value(QLatin1String(key));
            if (!v.isUndefined() && !v.isNull())
                return v.isString() ? v.toString()
                                    : QString::fromUtf8(QJsonDocument(QJsonObject{{"v", v}})
                                                            .toJson(QJsonDocument::Compact))
                                          .mid(5)
                                          .chopped(1);
        }
    }
    return fallback + QStringLiteral(" (") + QString::number(response.status) + QLatin1Char(')');
}

QCoro::Task<QJsonObject> OrgService::fetchTeamReport(QString metric, std::optional<qint64> userId,
                                                     QDate from, QDate to)
{
    net::QueryParts query{{QStringLiteral("metric"), metric}};
    if (userId)
        query.append({QStringLiteral("user_id"), QString::number(*userId)});
    if (from.isValid())
        query.append({QStringLiteral("from"), from.toString(Qt::ISODate)});
    if (to.isValid())
        query.append({QStringLiteral("to"), to.toString(Qt::ISODate)});
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QString url = ApiConfig::api(net::withQuery(QStringLiteral("/crm/reports/team/"), query));
    const net::Response r = co_await net::get(url, headers);
    const QString fallback = QStringLiteral("Failed to load team report");
    if (r.status != 200)
        throw AppError(errorText(r, fallback), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(fallback + QStringLiteral(" (") + QString::number(r.status) + QLatin1Char(')'),
                       r.status);
    co_return doc.object();
}
