/*
 * Maps a status code to its colour and label by a linear search through one constant table, which
 * codes() and isKnown() also draw on. The JSON overload first turns its value into text and then
 * takes the same path as the string one.
 */
#include "features/attendance/models/attendance_status.h"

#include <QJsonValue>

namespace {

struct StatusRow
{
    const char *code;
    const char *label;
    QRgb color;
};

// Colours are written as alpha, red, green, blue. WEEK_OFF shares its colour with unknown codes,
// so colour alone does not tell them apart; isKnown() does.
constexpr StatusRow kAttendanceStatusRows[] = {
    {"PRESENT", "Full Day", 0xFF00B853},      {"HALF_DAY", "Half Day", 0xFFF59E0B},
    {"ABSENT", "Absent", 0xFFDC2626},         {"ON_LEAVE", "On Leave", 0xFF6366F1},
    {"UNPAID_LEAVE", "Unpaid Leave", 0xFFC026D3}, {"HOLIDAY", "Holiday", 0xFF64748B},
    {"WEEK_OFF", "Week Off", 0xFF94A3B8},
};

} // namespace

namespace attendance_status {

const QStringList &codes()
{
    static const QStringList list = [] {
        QStringList out;
        for (const StatusRow &row : kAttendanceStatusRows)
            out << QString::fromLatin1(row.code);
        return out;
    }();
    return list;
}

bool isKnown(const QString &code)
{
    return codes().contains(code);
}

} // namespace attendance_status

AttendanceStatus attendanceStatusOf(const QString &code)
{
    for (const StatusRow &row : kAttendanceStatusRows) {
        if (code == QLatin1String(row.code))
            return {QColor::fromRgba(row.color), QString::fromUtf8(row.label)};
    }
    QString label = code;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return {QColor::fromRgba(attendance_status::kUnknownColor), label};
}

AttendanceStatus attendanceStatusOf(const QJsonValue &code)
{
    if (code.isNull() || code.isUndefined())
        return attendanceStatusOf(QString());
    if (code.isString())
        return attendanceStatusOf(code.toString());
    // A numeric code is looked up by its digits, so 5 ends up with the label "5".
    if (code.isDouble())
        return attendanceStatusOf(code.toVariant().toString());
    if (code.isBool())
        return attendanceStatusOf(code.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    // Arrays and objects have no text form here and are treated like null.
    return attendanceStatusOf(QString());
}
