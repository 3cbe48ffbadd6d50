#pragma once

// The meetings dashboard endpoints: one month's dashboard for the signed-in user (narrowed to
// a team leader's team or one person when asked) and one lead's meetings. Without a stored
// token nothing is sent ("Access token missing"); a 401 is renewed once by the network layer.

#include "features/lead_meetings/models/meetings_dashboard_model.h"

#include "core/app_error.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

// The one failure of these calls; its message is the user's text.
class MeetingsDashboardException : public AppError
{
public:
    explicit MeetingsDashboardException(const QString &message, int status = 0)
        : AppError(message, status)
    {}
};

class MeetingsDashboardService
{
public:
    MeetingsDashboardService() = delete;

    // GET "/api/lms/meetings-dashboard/?month=yyyy-MM[&tl=..][&user=..]".
    static QCoro::Task<MeetingsDashboard> fetch(int year, int month,
                                                std::optional<qint64> tlId = std::nullopt,
                                                std::optional<qint64> userId = std::nullopt);
    // GET "/api/lms/meetings-dashboard/lead/<id>/": the answer's "meetings" objects. An answer
    // that is no object with a "meetings" list fails; a meeting that is no object or has no
    // readable "id" is left out and counted in *skipped when given.
    static QCoro::Task<QList<DashboardMeeting>> fetchForLead(qint64 leadId, int *skipped = nullptr);

    // "2025-03" for March 2025.
    static QString monthParam(int year, int month);
};
