#pragma once

// The backend client of the organisation: its levels, people, reporting lines and chart, and
// the team report that rolls figures up the reporting lines. A failure throws AppError with
// the reply's "error", else its "detail", else the operation's text and the status
// ("Failed to load team report (503)").

#include <QDate>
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
    // GET "/api/crm/reports/team/" with "metric", then "user_id", "from" and "to" when given.
    static QCoro::Task<QJsonObject> fetchTeamReport(QString metric,
                                                    std::optional<qint64> userId = {},
                                                    QDate from = {}, QDate to = {});

    // The failure text of a reply.
    static QString errorText(const net::Response &response, const QString &fallback);
};
