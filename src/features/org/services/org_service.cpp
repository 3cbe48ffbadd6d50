/*
 * Reads the organisation's chart, people, ladder and team report and saves a person's level and
 * manager, one HTTP request per call and no state in between. Most reads go through getObject() or
 * getArray(), which check the shape of what getDocument() fetched; fetchTeamReport() and
 * setPerson() do their own request and checks. Failure replies are turned into text by
 * errorText(), which HierarchyService uses too, so a change to it alters the messages of both
 * services.
 */
#include "features/org/services/org_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "features/org/services/org_json.h"

#include <QJsonDocument>

namespace {

QString withStatus(const QString &fallback, int status)
{
    return fallback + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')');
}

// The reply of a GET on path (relative to the API base) when its status is 200.
QCoro::Task<QJsonDocument> getDocument(QString path, QString fallback)
{
    // path and fallback are taken by value, so the coroutine owns them while it is suspended here
    // and on the request below.
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    if (r.status != 200)
        throw AppError(OrgService::errorText(r, fallback), r.status);
    // Broken JSON isn't reported here: it yields a null document, which is neither object nor
    // array, so getObject() and getArray() reject it.
    co_return QJsonDocument::fromJson(r.body);
}

QCoro::Task<QJsonObject> getObject(QString path, QString fallback)
{
    auto task = getDocument(path, fallback);
    const QJsonDocument doc = co_await std::move(task);
    // 200 can be written out because getDocument() has already thrown for any other status.
    if (!doc.isObject())
        throw AppError(withStatus(fallback, 200), 200);
    co_return doc.object();
}

QCoro::Task<QJsonArray> getArray(QString path, QString fallback)
{
    auto task = getDocument(path, fallback);
    const QJsonDocument doc = co_await std::move(task);
    // An empty array passes and is returned as it is; only a reply of another shape throws.
    if (!doc.isArray())
        throw AppError(withStatus(fallback, 200), 200);
    co_return doc.array();
}

} // namespace

// Safe to call with any body: one that is empty, not JSON or not an object falls through to the
// fallback with the status.
QString OrgService::errorText(const net::Response &response, const QString &fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (doc.isObject()) {
        // The order of the keys is their rank: "detail" is looked at only when "error" is absent
        // or null.
        for (const char *key : {"error", "detail"}) {
            const QJsonValue v = doc.object().value(QLatin1String(key));
            // A value that isn't text is shown as compact JSON. It is wrapped as {"v":...} because
            // a document holds an object or array; mid(5) cuts the five characters {"v": and
            // chopped(1) the closing brace. So {"error":["a","b"]} gives ["a","b"].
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
    // The default QDate is invalid, so an omitted bound adds no parameter; each bound is tested
    // alone, which allows a range open at one end. Valid dates go out as yyyy-MM-dd.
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

QCoro::Task<QJsonObject> OrgService::fetchChart()
{
    co_return co_await getObject(QStringLiteral("/auth/org/chart/"),
                                 QStringLiteral("Failed to load chart"));
}

QCoro::Task<QJsonArray> OrgService::fetchPeople(QString search)
{
    net::QueryParts query{{QStringLiteral("active_only"), QStringLiteral("1")}};
    // The test and the value sent are both trimmed: "  north " searches for "north", and a search
    // of spaces lists the people without "q".
    if (!search.trimmed().isEmpty())
        query.append({QStringLiteral("q"), search.trimmed()});
    co_return co_await getArray(net::withQuery(QStringLiteral("/auth/org/people/"), query),
                                QStringLiteral("Failed to load people"));
}

QCoro::Task<QJsonObject> OrgService::fetchLadder()
{
    co_return co_await getObject(QStringLiteral("/auth/org/ladder/"),
                                 QStringLiteral("Failed to load levels"));
}

QCoro::Task<QJsonArray> OrgService::fetchManagerOptions(qint64 userId)
{
    // The user id sits in the middle of the path: 7 gives "/auth/org/people/7/manager-options/".
    const QString path =
        net::recordPath(QStringLiteral("/auth/org/people/"), userId, QStringLiteral("/manager-options/"));
    co_return co_await getArray(path, QStringLiteral("Failed to load managers"));
}

QByteArray OrgService::personBody(std::optional<qint64> levelId, std::optional<qint64> managerId,
                                  bool clearLevel, bool clearManager)
{
    QList<QPair<QString, QJsonValue>> entries;
    // The clear flag wins over an id given with it. Level 4 with clearManager gives
    // {"position_id":4,"reports_to_id":null}; with nothing given or cleared the body is {}, so a
    // field left out is distinct from one set to null.
    if (clearLevel)
        entries.append({QStringLiteral("position_id"), QJsonValue::Null});
    else if (levelId)
        entries.append({QStringLiteral("position_id"), *levelId});
    if (clearManager)
        entries.append({QStringLiteral("reports_to_id"), QJsonValue::Null});
    else if (managerId)
        entries.append({QStringLiteral("reports_to_id"), *managerId});
    return org_json::orderedObject(entries);
}

QCoro::Task<QJsonObject> OrgService::setPerson(qint64 userId, std::optional<qint64> levelId,
                                               std::optional<qint64> managerId, bool clearLevel,
                                               bool clearManager)
{
    // Path and body are ready before the first await, so what is sent no longer depends on the
    // arguments after that point.
    const QString path = net::recordPath(QStringLiteral("/auth/org/people/"), userId, QStringLiteral("/"));
    const QByteArray body = personBody(levelId, managerId, clearLevel, clearManager);
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::patch(ApiConfig::api(path), body, headers);
    const QString fallback = QStringLiteral("Could not save");
    if (!r.isSuccess())
        throw AppError(errorText(r, fallback), r.status);
    // A success without a body is still a save, so callers must accept an empty object and not
    // count on the person's fields being in it.
    if (r.body.trimmed().isEmpty())
        co_return QJsonObject{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(withStatus(fallback, r.status), r.status);
    co_return doc.object();
}
