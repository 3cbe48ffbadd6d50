#pragma once

// Helpers that payroll figures share and that screens beside payroll (loss of pay) reuse:
// reading numbers out of server JSON, and the words written beside day counts and statuses.

#include <QString>

class QJsonValue;

namespace payroll_common {

// A JSON number unchanged; any other value's text (null reads as "") read as a plain number
// ("12.5"; "1,000" and "abc" are no number); 0 when missing or unreadable.
double payrollNum(const QJsonValue &value);
// The count with one decimal, a trailing ".0" dropped: 2 gives "2", 1.5 gives "1.5".
QString payrollDays(double days);
// "day" when the count equals 1, else "days".
QString payrollDayWord(double days);
// First character upper case, the rest lower case ("FINALIZED" gives "Finalized").
QString payrollTitleCase(const QString &text);

} // namespace payroll_common
