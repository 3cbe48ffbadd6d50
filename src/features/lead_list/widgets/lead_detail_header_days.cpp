/*
 * Words a moment for the lead pane: istWhen picks "today" or "yesterday" by the offset from
 * istDayOffset and leaves other days, tomorrow included, to istShortDate.
 */
#include "features/lead_list/widgets/lead_detail_header_days.h"

#include "core/utils/date_utils.h"

#include <QDate>

namespace lead_header_days {

int istDayOffset(const QDateTime &t, const QDateTime &now)
{
    // With no offset from date_utils the result is 0, which istWhen words as "today".
    return date_utils::istDayOffset(t, now).value_or(0);
}

QString istShortDate(const QDateTime &t, const QDateTime &now)
{
    // Both years are India years: 20:00 UTC on 31 December already counts as 1 January.
    const bool thisYear = date_utils::istDate(t).year() == date_utils::istDate(now).year();
    return date_utils::formatIst(t, thisYear ? QStringLiteral("d MMM") : QStringLiteral("d MMM y"));
}

QString istWhen(const QDateTime &t, const QDateTime &now)
{
    const int offset = istDayOffset(t, now);
    QString day;
    if (offset == 0)
        day = QStringLiteral("today");
    else if (offset == -1)
        day = QStringLiteral("yesterday");
    else
        day = istShortDate(t, now);
    return day + QStringLiteral(", ") + date_utils::formatIst(t, QStringLiteral("hh:mm a"));
}

} // namespace lead_header_days
