#pragma once

// Working days of one employee and what a leave range costs: the weekly off (0 = Monday to
// 6 = Sunday, Sunday when unknown), the second and fourth Saturdays, and the company holidays
// by day key (yyyy-MM-dd). Also how a number of days is written, and the note that explains
// the unpaid part of a pending request. Pure functions.

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <optional>

class QDate;
class QJsonArray;
class QJsonValue;

namespace leave_calendar {

using HolidayKeys = QSet<QString>;

// A number's whole part, or a text that is a base-10 whole number ("4"); none otherwise
// ("Friday", "4.0", null). Not limited to 0..6.
std::optional<int> weekOffDayFrom(const QJsonValue &value);
// "Monday" .. "Sunday" of weekOffDayFrom(value); "Sunday" for anything outside 0..6.
QString weekOffDayLabel(const QJsonValue &value);

// yyyy-MM-dd of the date's calendar fields; empty for an invalid date.
QString dayKey(const QDate &date);
// The day keys of the holiday maps' "date" (the text before any "T").
HolidayKeys holidayKeysFrom(const QJsonArray &holidays);

// The weekly off (none means Sunday) or a second or fourth Saturday.
bool isWeekOff(const QDate &date, std::optional<int> weekOffDay = std::nullopt);
// Neither a weekly off nor a holiday.
bool isWorkingDay(const QDate &date, const HolidayKeys &holidays, std::optional<int> weekOffDay);
// Working days from start to end, both included; 0 when end is before start.
int workingDaysBetween(const QDate &start, const QDate &end, const HolidayKeys &holidays,
                       std::optional<int> weekOffDay);
// A half day costs 0.5 on a working start date (else 0) whatever the end; full days cost the
// working days of the range.
double leaveDays(const QDate &start, const QDate &end, bool halfDay, const HolidayKeys &holidays,
                 std::optional<int> weekOffDay);

// "3" for a whole number, else one decimal ("2.5").
QString formatDays(double days);
// " day" or " days" after a number: singular only when it is exactly 1.
QString dayWord(double days);
// formatDays(days) + dayWord(days): "1 day", "2.5 days".
QString daysText(double days);

// The explanation of a pending request's unpaid days ("unpaid_on_approval"), for the
// applicant or for an approver; none when nothing becomes unpaid or it is not pending.
std::optional<QString> unpaidOnApprovalNote(const QJsonObject &request, bool forApplicant = false);

} // namespace leave_calendar
