#include "features/campaigns/services/target_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString myTargetsUrl(int year, int month)
{
    QUrl url(ApiConfig::api(QStringLiteral("/targets/mine/")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("year"), QString::number(year));
    query.addQueryItem(QStringLiteral("month"), QString::number(month));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// A finite figure rounded to a whole number, half away from zero; huge values saturate.
qint64 wholeFigure(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = 9.0e18;
    return std::llround(std::clamp(value, -limit, limit));
}

} // namespace

TargetMetric targetMetricFromJson(const QJsonValue &value)
{
    const QString code = value.toString();
    if (code == QLatin1String("CONVERTED"))
        return TargetMetric::Converted;
    if (code == QLatin1String("CONNECTED"))
        return TargetMetric::Connected;
    return TargetMetric::Amount;
}

QString formatTargetValue(TargetMetric metric, double value)
{
    if (metric == TargetMetric::Amount)
        return currency_format::formatPaiseSymbol(money::toPaise(value));
    return currency_format::formatCount(wholeFigure(value));
}

LmsTarget LmsTarget::fromJson(const QJsonObject &o)
{
    LmsTarget t;
    t.assigneeRole = json::text(o, QStringLiteral("assignee_role"));
    t.metric = targetMetricFromJson(o.value(QStringLiteral("metric")));
    t.targetValue = json::decimal(o, QStringLiteral("target_value"));
    t.achievedValue = json::decimal(o, QStringLiteral("achieved_value"));
    return t;
}

QCoro::Task<json::ListResult<LmsTarget>> TargetService::fetchMyTargets(int year, int month)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(myTargetsUrl(year, month), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load my targets"), r.status);
    co_return json::readList<LmsTarget>(doc.array());
}
