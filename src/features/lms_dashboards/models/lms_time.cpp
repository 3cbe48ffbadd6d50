#include "features/lms_dashboards/models/lms_time.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonValue>
#include <QTimeZone>
#include <algorithm>

namespace lms_time {

QDateTime parseIstMoment(const QString &raw)
{
    const QString s = raw.trimmed();
    const QDateTime read = json::dateTime(QJsonValue(s));
    if (!read.isValid())
        return {};
    const QStringView clock = QStringView(s).mid(qMin<qsizetype>(11, s.size()));
    const bool zoned = std::any_of(clock.begin(), clock.end(), [](QChar c) {
        return c == QLatin1Char('Z') || c == QLatin1Char('z') || c == QLatin1Char('+') ||
               c == QLatin1Char('-');
    });
    if (zoned)
        return read.toUTC();
    return QDateTime(read.date(), read.time(), QTimeZone(date_utils::kIstOffsetSeconds));
}

} // namespace lms_time
