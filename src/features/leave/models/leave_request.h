#pragma once

// Leave requests and short leaves as the HRMS server sends them: JSON maps read by key, never
// turned into classes. The readers here are lenient: numbers may come as numeric text, dates
// as yyyy-MM-dd with an optional time part after "T", and a missing key gives its fallback.
//
// LeaveRequest keys: id, employee, full_name, username, employee_code, employee_department,
// employee_designation, employee_phone, leave_type_name, leave_type_is_paid, from_date,
// to_date, date, days, day_portion ("FULL" when missing; anything else is a half day),
// day_portion_display, reason, status, applied_on, decided_on, approver_name,
// approver_username, approver_remarks, is_backdated, unpaid_overflow_of_name,
// unpaid_on_approval, applicant_balance, funding_balance, adjustments.
// ShortLeave keys: id, employee, the employee texts, date, kind ("LATE_ARRIVAL" or
// "EARLY_DEPARTURE"), kind_display, minutes, reason, status, applied_on and the decision keys.

#include <QJsonObject>
#include <QString>
#include <optional>

class QDate;
class QJsonValue;

using LeaveRequest = QJsonObject;
using ShortLeave = QJsonObject;

namespace leave_record {

// Status codes of both records.
inline QString pending()
{
    return QStringLiteral("PENDING");
}
inline QString approved()
{
    return QStringLiteral("APPROVED");
}
inline QString rejected()
{
    return QStringLiteral("REJECTED");
}
inline QString cancelled()
{
    return QStringLiteral("CANCELLED");
}

// A finite number, or text that reads as one ("1.5", " 2 "); none otherwise.
std::optional<double> optNumber(const QJsonValue &value);
// optNumber, 0 when unreadable.
double number(const QJsonValue &value);

// The text of a date value cut at the first "T"; empty for null or missing.
QString dateText(const QJsonValue &value);
// dateText read as yyyy-MM-dd; invalid when it does not parse.
QDate date(const QJsonValue &value);

// "status" as text, empty when missing.
QString status(const QJsonObject &record);
// The trimmed text under key (empty when missing).
QString trimmed(const QJsonObject &record, const QString &key);

// "day_portion" is given and not "FULL".
bool isHalfDay(const LeaveRequest &request);
// "days" as a number (0 when unreadable).
double days(const LeaveRequest &request);
// "leave_type_name", or "Leave".
QString typeName(const LeaveRequest &request);
// "day_portion_display", or fallback when it is empty.
QString halfDayLabel(const LeaveRequest &request,
                     const QString &fallback = QStringLiteral("Half Day"));

// "minutes": a number rounded, a text read as a whole number, else 0.
int minutes(const ShortLeave &shortLeave);

} // namespace leave_record
