/*
 * Turns reply values into doubles and doubles into display text. Amounts pass through whole paise
 * before formatting, so sign and digits come from the same rounding.
 */
#include "features/accounting/common/book_format.h"

#include "core/json.h"
#include "core/utils/currency_format.h"
#include "core/utils/money.h"

#include <QDate>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace book_format {

double num(const QJsonValue &value)
{
    // NaN and infinity would spread through later sums, so they become 0 too.
    const double read = json::optDecimal(value).value_or(0.0);
    return std::isfinite(read) ? read : 0.0;
}

QString money(double amount)
{
    // "#,##,##0.00": rounded once to paise, never more decimals.
    return currency_format::formatPaise(money::toPaise(std::fabs(amount)));
}

QString compact(double amount)
{
    // Tested after rounding: -0.004 shows "₹0.00", not "-₹0.00".
    const bool negative = money::toPaise(amount) < 0;
    return (negative ? QStringLiteral("-₹") : QStringLiteral("₹")) + money(amount);
}

QString shortDate(const QDate &date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("dd MMM yy")) : QString();
}

QString periodLabel(const QDate &from, const QDate &to)
{
    return shortDate(from) + QStringLiteral("  to  ") + shortDate(to);
}

} // namespace book_format
