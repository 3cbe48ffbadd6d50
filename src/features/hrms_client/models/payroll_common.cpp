/*
 * Reads payroll values out of server JSON, words amounts and day counts, and picks payslip
 * letterheads. Every function is stateless apart from constant tables and a pattern built on first
 * use. Unreadable input leads to a fallback value: 0 for a number, the first letterhead or no
 * option for a code, Undecided for a blank organisation name.
 */
#include "features/hrms_client/models/payroll_common.h"

#include "core/json.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace payroll_common {

double payrollNum(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, arrays and objects arrive here with an empty text, so they share the path of
    // unreadable text.
    return json::parsePlainNumber(text.trimmed()).value_or(0.0);
}

QString payrollDays(double days)
{
    QString text = QString::number(days, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    // A small negative count rounds to a signed zero: -0.04 prints as "-0.0", loses its ".0" and
    // would show as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString payrollDayWord(double days)
{
    return days == 1.0 ? QStringLiteral("day") : QStringLiteral("days");
}

QString payrollTitleCase(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString payrollInr(double amount)
{
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    const double absolute = std::fabs(amount);
    // Whole paise first, so that a fraction rounding up to a rupee carries into the rupees.
    const long long totalPaise = std::llround(absolute * 100.0);
    // For 1234567.5 the total is 123456750 paise, so whole is 1234567 and the remainder 50 prints
    // as ".50".
    const long long whole = totalPaise / 100;
    QString paise;
    // Tests the amount before rounding, so 5.999 still shows paise: 600 in total, printed as 6 and
    // ".00".
    if (absolute - std::trunc(absolute) > 0)
        paise = QStringLiteral(".%1").arg(totalPaise % 100, 2, 10, QLatin1Char('0'));
    const QString digits = QString::number(whole);
    QString grouped;
    if (digits.size() <= 3) {
        grouped = digits;
    } else {
        grouped = digits.right(3);
        QString head = digits.left(digits.size() - 3);
        // The last three digits stand alone and the rest goes in pairs from the right: "1234567"
        // gives "567", then "34,567", then "12,34,567". An odd count leaves one leading digit.
        while (!head.isEmpty()) {
            const int take = head.size() >= 2 ? 2 : 1;
            grouped.prepend(head.right(take) + QLatin1Char(','));
            head.chop(take);
        }
    }
    return sign + QStringLiteral("\u20B9") + grouped + paise;
}

const QList<PayslipFormatOption> &payslipFormats()
{
    static const QList<PayslipFormatOption> options{
        {QString::fromLatin1(kFormatBrevanta), QStringLiteral("Brevanta Capital"),
         QStringLiteral("Brevanta Capital Financial Services Pvt. Ltd.")},
        {QString::fromLatin1(kFormatQuellmar), QStringLiteral("Quellmar Consultancy"),
         QStringLiteral("Quellmar Consultancy letterhead")},
    };
    return options;
}

std::optional<PayslipFormatOption> payslipFormatOf(const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    const QString upper = code.toUpper();
    for (const PayslipFormatOption &option : payslipFormats())
        if (option.code == upper)
            return option;
    return std::nullopt;
}

const PayslipFormatOption &payslipFormatOrDefault(const QString &code)
{
    const QString upper = code.toUpper();
    for (const PayslipFormatOption &option : payslipFormats())
        if (option.code == upper)
            return option;
    // The reference stays valid because the list is static; the list must keep at least one entry,
    // its first being the default.
    return payslipFormats().first();
}

OrgSchemes orgCoversSchemes(const QString &organisationName)
{
    const QString trimmed = organisationName.trimmed();
    if (trimmed.isEmpty())
        return OrgSchemes::Undecided;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString normal = trimmed.toUpper();
    // Makes the prefix test below independent of case and of double spaces or tabs between the
    // words.
    normal.replace(spaces, QStringLiteral(" "));
    return normal.startsWith(QLatin1String("BREVANTA CAPITAL")) ? OrgSchemes::Yes : OrgSchemes::No;
}

} // namespace payroll_common
