#pragma once

// Helpers that payroll figures share and that screens beside payroll (loss of pay, assets)
// reuse: rupee text, reading numbers out of server JSON, the words written beside day counts and
// statuses, the two payslip letterheads and the rule that ties an organisation to them.

#include <QList>
#include <QString>

#include <optional>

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

// Rupees with Indian grouping and paise only when there is a fraction: ₹12,34,567.50, -₹2,500,
// ₹0. A fraction that rounds to a whole rupee carries into the rupees (5.999 gives ₹6.00).
QString payrollInr(double amount);

// One payslip letterhead. The code is what the server stores as "payslip_format".
struct PayslipFormatOption
{
    QString code;
    QString name;
    QString description;
};

// The firm's letterhead, the default wherever none is known.
inline const char *const kFormatBrevanta = "BREVANTA";
// The sister organisation's letterhead; never with PF or ESI.
inline const char *const kFormatQuellmar = "QUELLMAR";

// Both letterheads, BREVANTA first (the order of every choice list).
const QList<PayslipFormatOption> &payslipFormats();
// The option whose code equals the given one, case aside; none for an empty or unknown code.
std::optional<PayslipFormatOption> payslipFormatOf(const QString &code);
// The option of a code, the firm's letterhead when the code is empty or unknown.
const PayslipFormatOption &payslipFormatOrDefault(const QString &code);

// Whether an organisation's employees get the firm's letterhead with PF and ESI.
enum class OrgSchemes { Yes, No, Undecided };
// Undecided for a blank (or null) name; Yes when the upper-cased name, its runs of white space
// made one space, starts with "BREVANTA CAPITAL"; else No.
OrgSchemes orgCoversSchemes(const QString &organisationName);

} // namespace payroll_common
