#pragma once

// Dashboard leads of the follow-up tests, dated around a fixed India day.

#include "support/signed_in_backend.h"

#include "core/utils/date_utils.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace followups_test {

// 10:00 in India on 12 June 2025.
inline const QDate kToday(2025, 6, 12);
inline const QString kDashboardApi = QStringLiteral("/api/followups/dashboard/");

inline void fixClock()
{
    date_utils::setClockForTesting([] { return QDateTime(kToday, QTime(4, 30), Qt::UTC); });
}

inline QString day(int offset)
{
    return kToday.addDays(offset).toString(Qt::ISODate);
}

// A meeting whose India day is `offset` days from today, at 11:00 India time.
inline QJsonObject meeting(int offset, const QString &status = QStringLiteral("SCHEDULED"))
{
    return {{"status", status},
            {"scheduled_datetime", kToday.addDays(offset).toString(Qt::ISODate) + "T05:30:00Z"},
            {"meeting_type", "OFFLINE"},
            {"title", "Visit"}};
}

inline QJsonObject lead(qint64 id, const QString &name, const QJsonValue &next = QJsonValue(),
                        int stars = 0, const QJsonArray &meetings = {})
{
    QJsonObject o{{"id", id},
                  {"name", name},
                  {"phone", "98450 12345"},
                  {"email", "lead@example.com"},
                  {"status", "FOLLOW_UP"},
                  {"lead_star", stars},
                  {"created_at", "2025-01-01T10:00:00Z"},
                  {"followups", QJsonArray{}},
                  {"meetings", meetings}};
    if (!next.isNull())
        o.insert("next_follow_up", next);
    return o;
}

} // namespace followups_test
