#pragma once

// How the own attendance page and the day detail view read a day record: texts of minutes,
// times, hours and sources, the painted status, the clock card's day state, the calendar's day
// cells and the month figures. Pure functions of the records.

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QJsonValue;

namespace attendance_day {

inline constexpr QRgb kPageUnknownStatus = 0xFFE2E8F0;

// "0 min", "45 min", "1h", "2h 15m" of a number of minutes (0 when not a number).
QString minutesText(const QJsonValue &value);
// India time "hh:mm a"; "" for a missing or unreadable value.
QString istTime(const QJsonValue &value);
// "1:30 PM" of "13:30:00"; "--" when it cannot be read.
QString hm12(const QJsonValue &value);
// How often a punch button was pressed; at least 1 when that end was punched.
int taps(const QJsonValue &count, bool punched);
// "Half Day" of "HALF_DAY"; "-" for an empty code.
QString prettyStatus(const QString &code);
// The number without decimals when whole, else with `decimals`.
QString hoursNumber(double value, int decimals);
// "GPS (mobile app)" ...; "Not recorded" for none; an unknown code as itself.
QString sourceLabel(const QJsonValue &source);

// Break types: label ("" when unknown) and Material icon.
QString breakLabel(const QString &code);
QString breakIcon(const QString &code);
const QStringList &breakCodes();

// The record's status, with ON_LEAVE read as UNPAID_LEAVE when leave.is_paid is exactly false.
QString paintedStatus(const QJsonObject &record);
// The status table's colour; #E2E8F0 for a code outside it.
QColor pageStatusColor(const QString &code);
// The calendar's label: "Present", "Paid Leave", ...; "-" for other codes.
QString calendarLabel(const QString &code);

// Key present, not null and not an empty text.
bool hasValue(const QJsonObject &record, const QString &key);
// A finite number; none for anything else.
std::optional<double> numberOf(const QJsonValue &value);

// Weekly off: a number's whole part, or the integer in a text; none otherwise.
std::optional<int> weekOffDayFrom(const QJsonValue &value);
// The week-off weekday (0 = Monday; Sunday when none), and the second and fourth Saturdays.
bool isWeekOff(const QDate &date, std::optional<int> weekOffDay);

struct DayState
{
    QString title;
    QString subtitle;
    QColor color;
    QString icon;
};
DayState dayState(const std::optional<QJsonObject> &today, const QDate &todayDate);

// One day of the month calendar.
struct DayPaint
{
    QString code;      // the code it is painted with; empty when blank or no status
    bool blank = true; // no record, holiday or weekly off
    bool holidayWins = false;
    bool weekOffShows = false;
    QColor color; // invalid when blank
    QStringList tooltip;
};
DayPaint dayPaint(const QDate &date, const std::optional<QJsonObject> &record,
                  const std::optional<QJsonObject> &holiday, std::optional<int> weekOffDay);

struct MonthFigure
{
    QString label;
    QString value;
    QColor color; // invalid: the strip's default
};
QList<MonthFigure> monthFigures(const QHash<QString, QJsonObject> &recordsByDate);

// A row of the punch location report in the shape of a day record: its "location" section
// ("flag", "manual", "check_in", "check_out", "distance_km") and each end's capture source as
// "check_in_source" / "check_out_source", where the row does not carry them itself.
QJsonObject dayFromLocationRow(const QJsonObject &row);

} // namespace attendance_day
