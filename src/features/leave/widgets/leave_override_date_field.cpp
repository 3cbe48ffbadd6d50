/*
 * Builds a date edit whose minimum date stands for no date, so show() and isPicked() rely on the
 * range that make() sets.
 */
#include "features/leave/widgets/leave_override_date_field.h"

#include "core/utils/date_utils.h"

#include <QDateEdit>

namespace leave_override_date_field {

QDateEdit *make(const QString &objectName, const std::optional<QDate> &date)
{
    auto *edit = new QDateEdit;
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    // A date in 2024 gives a range of 31 December 2020 to 1 January 2027, the first day being the
    // empty slot.
    const int year = date ? date->year() : date_utils::todayIst().year();
    // The day before the window holds "Pick a date".
    edit->setDateRange(QDate(year - 3, 1, 1).addDays(-1), QDate(year + 3, 1, 1));
    edit->setSpecialValueText(QStringLiteral("Pick a date"));
    // The range must be set before this, since show() falls back on its minimum.
    show(edit, date);
    return edit;
}

void show(QDateEdit *edit, const std::optional<QDate> &date)
{
    edit->setDate(date ? *date : edit->minimumDate());
}

bool isPicked(const QDateEdit *edit, const QDate &date)
{
    return date.isValid() && date != edit->minimumDate();
}

} // namespace leave_override_date_field
