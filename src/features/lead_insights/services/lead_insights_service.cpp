/*
 * Turns an insights query into one authenticated GET request and the reply into a LeadInsights.
 * fetch() awaits the access token, builds the URL from queryParts() and the headers from
 * headers(), then parses the body. Nothing is kept between calls, and a status that is not a
 * success leaves as an AppError carrying that status.
 */
#include "features/lead_insights/services/lead_insights_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/query.h"
#include "core/session/token_storage.h"

namespace {

QString dayText(const QDate &d)
{
    // Padding keeps the widths fixed: 5 March 2024 becomes 2024-03-05.
    const QLatin1Char zero('0');
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, zero)
        .arg(d.month(), 2, 10, zero)
        .arg(d.day(), 2, 10, zero);
}

} // namespace

net::QueryParts LeadInsightsService::queryParts(const InsightsQuery &q)
{
    net::QueryParts parts;
    parts.append({QStringLiteral("range"), q.range});
    // Page 1 is left out, as is the NEWEST sort below, so a default query sends only range=MONTH.
    if (q.page > 1)
        parts.append({QStringLiteral("page"), QString::number(q.page)});
    if (q.from.isValid())
        parts.append({QStringLiteral("from"), dayText(q.from)});
    if (q.to.isValid())
        parts.append({QStringLiteral("to"), dayText(q.to)});
    // A filter's values share one parameter: A and B under source become source=A,B. An empty list
    // adds no parameter.
    const auto list = [&parts](const char *key, const QStringList &values) {
        if (!values.isEmpty())
            parts.append({QString::fromLatin1(key), values.join(QLatin1Char(','))});
    };
    list("source", q.sources);
    list("status", q.statuses);
    list("stage", q.stages);
    list("user", q.users);
    if (!q.focus.isEmpty())
        parts.append({QStringLiteral("focus"), q.focus});
    if (q.sort != QLatin1String("NEWEST"))
        parts.append({QStringLiteral("sort"), q.sort});
    return parts;
}

net::Headers LeadInsightsService::headers(const QString &token)
{
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

// The query is taken by value, so the coroutine owns its copy while it is suspended on the token.
QCoro::Task<LeadInsights> LeadInsightsService::fetch(InsightsQuery query)
{
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    const QString url =
        net::withQuery(ApiConfig::api(QStringLiteral("/leads/insights/")), queryParts(query));
    // The wrapper refreshes a 401 once and ends the session when that fails; asking again
    // here would only race the forced logout.
    const net::Response r = co_await net::get(url, headers(token.value_or(QString())));
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load lead insights (%1)").arg(r.status), r.status);
    co_return LeadInsights::fromJson(json::parseObject(r.body));
}
