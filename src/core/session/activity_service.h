#pragma once

// The activity log of the signed-in user.

#include <QString>
#include <qcoro/qcorotask.h>

class ActivityService
{
public:
    // POST "/auth/activity/event/" {"event": "export", "label", "count"} with the session's
    // headers. Nothing is sent without a session; every failure is swallowed (the log never
    // stands in the way of the export it tells about).
    static QCoro::Task<> reportEvent(QString label, int count);
};
