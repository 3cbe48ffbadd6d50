/*
 * Loads the meetings dashboard of a month, or the dashboard meetings of one lead, with GET
 * requests. Both start with dashboardHeaders, so without a token nothing is sent. The month's
 * answer is parsed on a worker thread and handed back as a Read, while a lead's list is parsed in
 * place. A status other than 200 throws MeetingsDashboardException; a 200 whose body cannot be
 * used throws AppError.
 */
#include "features/lead_meetings/services/meetings_dashboard_service.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// Takes the stored token directly; an empty one is treated like a missing one.
QCoro::Task<net::Headers> dashboardHeaders()
{
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    if (!token || token->isEmpty())
        throw MeetingsDashboardException(QStringLiteral("Access token missing"));
    co_return net::Headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                           {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token}};
}

QString loadFailure(int status)
{
    return QStringLiteral("Could not load meetings (%1)").arg(status);
}

// Throws on text that is not JSON, an empty body included. The shape is left to the caller to
// check.
QJsonDocument decode(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("Could not read the meetings: %1").arg(error.errorString()),
                       200);
    return doc;
}

// A month's answer read on the thread pool: a large month keeps the UI thread free.
struct Read
{
    // Empty means the read failed, and only then does failure hold the message.
    std::optional<MeetingsDashboard> dashboard;
    QString failure;
};

// Runs off the UI thread and reports bad input as a value; fetch turns it into an exception after
// the await.
Read readDashboard(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt,
                QStringLiteral("Could not read the meetings: %1").arg(error.errorString())};
    if (!doc.isObject())
        return {std::nullopt, QStringLiteral("Could not read the meetings: not an object")};
    return {MeetingsDashboard::fromJson(doc.object()), {}};
}

} // namespace

// The month is padded to two digits: 2025 and 3 give "2025-03".
QString MeetingsDashboardService::monthParam(int year, int month)
{
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QCoro::Task<MeetingsDashboard> MeetingsDashboardService::fetch(int year, int month,
                                                               std::optional<qint64> tlId,
                                                               std::optional<qint64> userId)
{
    const net::Headers headers = co_await dashboardHeaders();
    // The month is always sent; tl and user are added only when chosen.
    net::QueryParts query{{QStringLiteral("month"), monthParam(year, month)}};
    if (tlId)
        query.append({QStringLiteral("tl"), QString::number(*tlId)});
    if (userId)
        query.append({QStringLiteral("user"), QString::number(*userId)});
    const QString url =
        ApiConfig::api(net::withQuery(QStringLiteral("/lms/meetings-dashboard/"), query));
    const net::Response r = co_await net::get(url, headers);
    // The server's own "error" text replaces the general message if it is not blank. A 403 with
    // {"error":"No access"} shows "No access"; a body that is no JSON object keeps "Could not load
    // meetings (403)".
    if (r.status != 200) {
        QString message = loadFailure(r.status);
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (doc.isObject()) {
            const QJsonValue error = doc.object().value(QStringLiteral("error"));
            if (!error.isNull() && !error.isUndefined()) {
                const QString text = meetings_json::str(error).trimmed();
                if (!text.isEmpty())
                    message = text;
            }
        }
        throw MeetingsDashboardException(message, r.status);
    }
    const QByteArray body = r.body;
    // The lambda holds its own QByteArray, so the worker does not depend on this coroutine's
    // variables.
    QFuture<Read> reading = QtConcurrent::run([body] { return readDashboard(body); });
    Read read = co_await std::move(reading);
    if (!read.dashboard)
        throw AppError(read.failure, 200);
    // The move is needed: the dashboard is a part of read, not a local variable, and would
    // otherwise be copied.
    co_return std::move(*read.dashboard);
}

// skipped may be null. It is written only after a successful read, so it must stay valid until the
// task ends and keeps its old value on an exception.
QCoro::Task<QList<DashboardMeeting>> MeetingsDashboardService::fetchForLead(qint64 leadId,
                                                                           int *skipped)
{
    const net::Headers headers = co_await dashboardHeaders();
    const QString url = ApiConfig::api(net::recordPath(
        QStringLiteral("/lms/meetings-dashboard/lead/"), leadId, QStringLiteral("/")));
    const net::Response r = co_await net::get(url, headers);
    if (r.status != 200)
        throw MeetingsDashboardException(loadFailure(r.status), r.status);
    const QJsonDocument doc = decode(r.body);
    const QJsonValue meetings = doc.object().value(QStringLiteral("meetings"));
    // On a document that is no object the lookup above just gives an undefined value, so testing
    // the shape afterwards is enough.
    if (!doc.isObject() || !meetings.isArray())
        throw AppError(QStringLiteral("Could not read the meetings: not a list of meetings"), 200);
    json::ListResult<DashboardMeeting> read =
        net::readRecords<DashboardMeeting>(meetings.toArray());
    if (skipped)
        *skipped = read.skipped;
    co_return std::move(read.items);
}
