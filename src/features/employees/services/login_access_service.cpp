#include "features/employees/services/login_access_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString address(const QString &path)
{
    return ApiConfig::baseUrl() + QStringLiteral("/api/auth/login-access") + path;
}

QJsonObject objectOf(const net::Response &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(QStringLiteral("The login access answer could not be read."), r.status);
    return doc.object();
}

} // namespace

QString LoginAccessService::errorText(const net::Response &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const char *key : {"error", "detail"}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isNull() && !v.isUndefined())
                return v.isString() ? v.toString() : json::text(v);
        }
    }
    return QStringLiteral("Request failed (%1)").arg(r.status);
}

QCoro::Task<LoginAccessData> LoginAccessService::fetch()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(address(QStringLiteral("/")), headers);
    if (!r.isSuccess())
        throw AppError(errorText(r), r.status);
    co_return LoginAccessData::fromJson(objectOf(r));
}

QCoro::Task<AccessInsights> LoginAccessService::insights(bool summary)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString path = summary ? QStringLiteral("/insights/") : QStringLiteral("/insights/?summary=0");
    const net::Response r = co_await net::get(address(path), headers);
    if (!r.isSuccess())
        throw AppError(errorText(r), r.status);
    co_return AccessInsights::fromJson(objectOf(r));
}

QCoro::Task<SaveResult> LoginAccessService::save(qint64 id, std::optional<QList<MacRule>> rules,
                                                 std::optional<bool> canLogin,
                                                 std::optional<QList<QPair<QString, QStringList>>> access,
                                                 std::optional<QString> note)
{
    const QString path = net::recordPath(QStringLiteral("/"), id, QStringLiteral("/"));
    const QByteArray body = login_access::saveBody(rules, canLogin, access, note).toJson();
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r =
        co_await net::post(address(path), headers, body);
    if (!r.isSuccess())
        throw AppError(errorText(r), r.status);
    const QJsonObject o = objectOf(r);
    SaveResult result;
    // The saved account, under "user" or as the body itself.
    const QJsonValue user = o.value(QStringLiteral("user"));
    result.user = LoginAccessUser::fromJson(user.isObject() ? user.toObject() : o);
    for (const QJsonValue &w : o.value(QStringLiteral("warnings")).toArray())
        result.warnings << w.toString();
    co_return result;
}
