#pragma once

// The backend client of the organisation: its levels, people, reporting lines and chart, and
// the team report that rolls figures up the reporting lines. A failure throws AppError with
// the reply's "error", else its "detail", else the operation's text and the status
// ("Failed to load team report (503)").

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

class OrgService
{
public:
    // GET "/api/auth/org/chart/": {"chart": [...], "unassigned": [...]}.
    static QCoro::Task<QJsonObject> fetchChart();
    // GET "/api/auth/org/people/" with "active_only=1", and "q" when search is not blank.
    static QCoro::Task<QJsonArray> fetchPeople(QString search = {});
    // GET "/api/auth/org/ladder/": {"levels": [...]}.
    static QCoro::Task<QJsonObject> fetchLadder();
    // GET "/api/auth/org/people/{id}/manager-options/".
    static QCoro::Task<QJsonArray> fetchManagerOptions(qint64 userId);
    // PATCH "/api/auth/org/people/{id}/" with "position_id" then "reports_to_id": null when its
    // clear flag is set, the id when given, left out otherwise.
    static QCoro::Task<QJsonObject> setPerson(qint64 userId, std::optional<qint64> levelId,
                                              std::optional<qint64> managerId,
                                              bool clearLevel = false, bool clearManager = false);
    // The body setPerson sends, in its key order.
    static QByteArray personBody(std::optional<qint64> levelId, std::optional<qint64> managerId,
                                 bool clearLevel, bool clearManager);

    // GET "/api/crm/reports/team/" with "metric", then "user_id", "from" and "to" when given.
    static QCoro::Task<QJsonObject> fetchTeamReport(QString metric,
                                                    std::optional<qint64> userId = {},
                                                    QDate from = {}, QDate to = {});

    // The failure text of a reply.
    static QString errorText(const net::Response &response, const QString &fallback);
};
