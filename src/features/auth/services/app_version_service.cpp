#include "features/auth/services/app_version_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

std::optional<QString> linkOf(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return json::text(value);
}

} // namespace

AppVersion AppVersion::fromJson(const QJsonObject &json)
{
    AppVersion version;
    bool ok = false;
    const int latest = json::text(json, QStringLiteral("latest_build")).trimmed().toInt(&ok);
    if (ok && latest >= 1)
        version.latestBuild = latest;
    version.mobileUrl = linkOf(json, QStringLiteral("apk_url"));
    version.desktopUrl = linkOf(json, QStringLiteral("win_url"));
    for (const QJsonValue &v : json::array(json, QStringLiteral("release_notes"))) {
        const QString line = json::text(v).trimmed();
        if (!line.isEmpty())
            version.releaseNotes << line;
    }
    return version;
}

QCoro::Task<std::optional<AppVersion>> AppVersionService::fetchLatest()
{
    net::Headers headers;
    headers.insert(QStringLiteral("Accept"), QStringLiteral("application/json"));
    try {
        const net::Response r = co_await net::get(
            ApiConfig::api(QStringLiteral("/auth/app-version/")), headers, s_timeout);
        if (!r.isSuccess())
            co_return std::nullopt;
        co_return AppVersion::fromJson(json::parseObject(r.body));
    } catch (...) {
        co_return std::nullopt;
    }
}
