#pragma once

#include <QJsonObject>
#include <qcoro/qcorotask.h>

// The LMS dashboard calendar of one month.
class DashboardCalendarService
{
public:
    // GET /api/dashboard/calendar/?month=<year>-<MM> with the session's headers. Gives the
    // decoded answer on any 2xx; throws AppError "Access token missing" without a token and
    // the server's message for any other answer, else "Calendar Error <status>" (never the
    // body of an error page).
    static QCoro::Task<QJsonObject> fetchCalendar(int month, int year);

    // The follow-ups plus the meetings due today, read from an answer's
    // summary.followups.today and summary.meetings.today (0 where missing).
    static int todayCount(const QJsonObject &calendar);
};
