/*
 * Requests the targets endpoints of the backend and turns their JSON into LmsTarget records,
 * display figures and metric names. Each request coroutine awaits the auth headers, then the HTTP
 * call, and throws AppError with the response status when the answer is refused or, where a body
 * is read, has the wrong shape. The two target lists differ in strictness: the caller's own list
 * goes through a shared record reader, while one unreadable entry fails the team list. Saving and
 * deleting prefer the server's own error text to a fixed message. Nothing is kept between calls.
 */
#include "features/campaigns/services/target_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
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
    // Numbers go in unpadded: year 2025 and month 3 give "?year=2025&month=3".
    return url.toString(QUrl::FullyEncoded);
}

// A finite figure rounded to a whole number, half away from zero; huge values saturate.
qint64 wholeFigure(double value)
{
    // Has to come before the clamp: std::clamp lets NaN through, and llround has no defined result
    // for it.
    if (!std::isfinite(value))
        return 0;
    // Lies below the qint64 maximum of about 9.22e18, so llround cannot overflow: 1e19 becomes
    // 9.0e18, while -2.5 simply becomes -3.
    constexpr double limit = 9.0e18;
    return std::llround(std::clamp(value, -limit, limit));
}

} // namespace

TargetMetric targetMetricFromJson(const QJsonValue &value)
{
    // toString() gives an empty string for a number, null or missing value, so those reach the
    // fallback at the end. The match is case-sensitive: "converted" reads as Amount.
    const QString code = value.toString();
    if (code == QLatin1String("CONVERTED"))
        return TargetMetric::Converted;
    if (code == QLatin1String("CONNECTED"))
        return TargetMetric::Connected;
    return TargetMetric::Amount;
}

QString formatTargetValue(TargetMetric metric, double value)
{
    // The metric picks the unit. Amount is converted to paise before formatting; for the other
    // two, 1199.5 is rounded by wholeFigure() to 1200.
    if (metric == TargetMetric::Amount)
        return currency_format::formatPaiseSymbol(money::toPaise(value));
    return currency_format::formatCount(wholeFigure(value));
}

// Reads field by field and rejects nothing, so a caller that needs a real id or assignee has to
// check the object first, as fetchTargets() does.
LmsTarget LmsTarget::fromJson(const QJsonObject &o)
{
    LmsTarget t;
    t.assigneeRole = json::text(o, QStringLiteral("assignee_role"));
    t.metric = targetMetricFromJson(o.value(QStringLiteral("metric")));
    t.targetValue = json::decimal(o, QStringLiteral("target_value"));
    t.achievedValue = json::decimal(o, QStringLiteral("achieved_value"));
    t.id = json::integer(o, QStringLiteral("id"));
    t.assignee = json::integer(o, QStringLiteral("assignee"));
    t.assigneeName = json::text(o, QStringLiteral("assignee_name"));
    t.year = int(json::integer(o, QStringLiteral("year")));
    t.month = int(json::integer(o, QStringLiteral("month")));
    t.remaining = json::decimal(o, QStringLiteral("remaining"));
    // A JSON true is required: 1, "true" or a missing key compares unequal and leaves the flag
    // false.
    t.isAuto = o.value(QStringLiteral("auto")) == QJsonValue(true);
    return t;
}

double LmsTarget::progress() const
{
    // Keeps the division below from running with zero; a target of 0 shows no progress even when
    // something was achieved.
    if (targetValue <= 0)
        return 0;
    // 150 achieved of 100 is 1.5 and becomes 1.0; a negative achieved value becomes 0.
    return std::clamp(achievedValue / targetValue, 0.0, 1.0);
}

QString targetMetricLabel(TargetMetric metric)
{
    switch (metric) {
    case TargetMetric::Amount:
        return QStringLiteral("Revenue");
    case TargetMetric::Converted:
        return QStringLiteral("Converted");
    case TargetMetric::Connected:
        // Leaves the switch for the return after it, so the function ends in a return whatever
        // value comes in.
        break;
    }
    return QStringLiteral("Connected");
}

// The inverse of targetMetricFromJson(). Change both together: a code that is written here but
// unknown there would read back as Amount.
QString targetMetricCode(TargetMetric metric)
{
    switch (metric) {
    case TargetMetric::Amount:
        return QStringLiteral("AMOUNT");
    case TargetMetric::Converted:
        return QStringLiteral("CONVERTED");
    case TargetMetric::Connected:
        break;
    }
    return QStringLiteral("CONNECTED");
}

QCoro::Task<json::ListResult<LmsTarget>> TargetService::fetchMyTargets(int year, int month)
{
    QCoro::Task<net::Headers> headersTask = AuthService::requireAuthHeaders();
    const net::Headers headers = co_await std::move(headersTask);
    QCoro::Task<net::Response> rTask = net::get(myTargetsUrl(year, month), headers);
    const net::Response r = co_await std::move(rTask);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A body that is no JSON parses to a null document, so isArray() also catches an empty or HTML
    // answer with a success status.
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load my targets"), r.status);
    co_return net::readRecords<LmsTarget>(doc.array());
}

namespace target_svc {

QString monthUrl(const QString &path, int year, int month)
{
    QUrl url(ApiConfig::api(path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("year"), QString::number(year));
    query.addQueryItem(QStringLiteral("month"), QString::number(month));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// The answer's "error", else its "detail", as text; empty when neither is there.
QString errorText(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Callers take the empty text as a sign to use their own wording.
    if (!doc.isObject())
        return {};
    const QJsonObject o = doc.object();
    // The order sets the priority. An empty "error" does not end the search: {"error": "",
    // "detail": "Not allowed"} gives "Not allowed".
    for (const char *key : {"error", "detail"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull()) {
            const QString text = json::text(v);
            if (!text.isEmpty())
                return text;
        }
    }
    return {};
}

bool isWhole(const QJsonValue &v)
{
    return v.isDouble() && std::floor(v.toDouble()) == v.toDouble();
}

} // namespace target_svc

QCoro::Task<QList<LmsTarget>> TargetService::fetchTargets(int year, int month)
{
    QCoro::Task<net::Headers> headersTask = AuthService::requireAuthHeaders();
    const net::Headers headers = co_await std::move(headersTask);
    QCoro::Task<net::Response> rTask = net::get(target_svc::monthUrl(QStringLiteral("/targets/"), year, month), headers);
    const net::Response r = co_await std::move(rTask);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load targets"), r.status);
    QList<LmsTarget> out;
    for (const QJsonValue &v : doc.array()) {
        // toObject() gives an empty object for any other type, so the lookups below can run on
        // every entry.
        const QJsonObject o = v.toObject();
        // Throwing instead of skipping means the caller gets the complete list or an error, never
        // a shortened list that looks complete.
        if (!v.isObject() || !target_svc::isWhole(o.value(QStringLiteral("id"))) ||
            !target_svc::isWhole(o.value(QStringLiteral("assignee"))))
            throw AppError(QStringLiteral("A target of this month could not be read."), r.status);
        out.append(LmsTarget::fromJson(o));
    }
    co_return out;
}

// The people come back as raw JSON objects, so the caller picks the fields out itself.
QCoro::Task<QList<QJsonObject>> TargetService::fetchAssignees()
{
    QCoro::Task<net::Headers> headersTask = AuthService::requireAuthHeaders();
    const net::Headers headers = co_await std::move(headersTask);
    QCoro::Task<net::Response> rTask = net::get(ApiConfig::api(QStringLiteral("/targets/assignees/")), headers);
    const net::Response r = co_await std::move(rTask);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load team members"), r.status);
    int skipped = 0;
    co_return net::objectsWithIds(doc.array(), &skipped);
}

QCoro::Task<LmsTarget> TargetService::saveTarget(qint64 assignee, int year, int month,
                                                 TargetMetric metric, std::optional<double> target,
                                                 std::optional<double> achieved)
{
    QJsonObject body{{QStringLiteral("assignee"), assignee},
                     {QStringLiteral("year"), year},
                     {QStringLiteral("month"), month},
                     {QStringLiteral("metric"), targetMetricCode(metric)}};
    // Tests whether a figure was given, not its value: 0 is sent as 0, while an absent figure
    // leaves its key out of the body.
    if (target)
        body.insert(QStringLiteral("target_value"), *target);
    if (achieved)
        body.insert(QStringLiteral("achieved_value"), *achieved);
    QCoro::Task<net::Headers> headersTask = AuthService::requireAuthHeaders();
    const net::Headers headers = co_await std::move(headersTask);
    QCoro::Task<net::Response> rTask = net::post(ApiConfig::api(QStringLiteral("/targets/")), headers,
                                               QJsonDocument(body).toJson(QJsonDocument::Compact));
    const net::Response r = co_await std::move(rTask);
    if (!r.isSuccess()) {
        const QString text = target_svc::errorText(r.body);
        throw AppError(text.isEmpty() ? QStringLiteral("Failed to save target") : text, r.status);
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // The server has already accepted the save here; this error is about an unreadable answer, not
    // a refused target.
    if (!doc.isObject())
        throw AppError(QStringLiteral("The saved target could not be read."), r.status);
    co_return LmsTarget::fromJson(doc.object());
}

QCoro::Task<> TargetService::deleteTarget(qint64 id)
{
    const QString address =
        ApiConfig::api(net::recordPath(QStringLiteral("/targets/"), id, QStringLiteral("/")));
    QCoro::Task<net::Headers> headersTask = AuthService::requireAuthHeaders();
    const net::Headers headers = co_await std::move(headersTask);
    QCoro::Task<net::Response> rTask = net::del(address, headers);
    const net::Response r = co_await std::move(rTask);
    // The status alone decides; the body is read for its error text when the delete was refused.
    if (!r.isSuccess()) {
        const QString text = target_svc::errorText(r.body);
        throw AppError(text.isEmpty() ? QStringLiteral("Failed to delete target") : text, r.status);
    }
}
