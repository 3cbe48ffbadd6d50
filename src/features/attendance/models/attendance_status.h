#pragma once

// The one table of attendance status codes: the label and colour under which every attendance
// screen, report and export shows a day's status. The server decides the codes.

#include <QColor>
#include <QString>
#include <QStringList>

class QJsonValue;

struct AttendanceStatus
{
    QColor color;
    QString label;
};

namespace attendance_status {

inline constexpr QRgb kUnknownColor = 0xFF94A3B8;

// The known codes in table order: PRESENT, HALF_DAY, ABSENT, ON_LEAVE, UNPAID_LEAVE, HOLIDAY,
// WEEK_OFF.
const QStringList &codes();
bool isKnown(const QString &code);

} // namespace attendance_status

// The table's entry for a known code (matched exactly); any other text comes back as itself
// with "_" read as blanks, in #94A3B8. Null and "" give an empty label.
AttendanceStatus attendanceStatusOf(const QString &code);
AttendanceStatus attendanceStatusOf(const QJsonValue &code);
