#include "features/payroll/models/salary_form_rules.h"

#include "core/utils/money.h"
#include "core/widgets/amount_field.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace salary_form {

std::optional<qint64> typedPaise(const QString &text)
{
    const std::optional<qint64> paise = amount_field::paise(text);
    if (!paise || *paise < 0)
        return std::nullopt;
    return paise;
}

qint64 typedPaiseOr0(const QString &text)
{
    return typedPaise(text).value_or(0);
}

qint64 percentOfPaise(qint64 basePaise, qint64 pctHundredths)
{
    // base × pct / 10,000 with one rounding; the product stays in range for any real salary.
    const qint64 product = money::multiplyPaise(basePaise, pctHundredths);
    const qint64 whole = product / 10000;
    const qint64 rest = product % 10000;
    if (rest >= 5000)
        return whole + 1;
    if (rest <= -5000)
        return whole - 1;
    return whole;
}

QString plain(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const qint64 paise = money::toPaise(value);
    if (paise % 100 == 0)
        return QString::number(paise / 100);
    QString text = money::toFixed(money::fromPaise(paise), 2);
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QDate firstPayrollMonth(QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    return date.day() <= 28 ? first : first.addMonths(1);
}

QString monthYear(QDate month)
{
    return QLocale::c().toString(month, QStringLiteral("MMMM yyyy"));
}

QString dayMonthYear(QDate date)
{
    return QLocale::c().toString(date, QStringLiteral("d MMM yyyy"));
}

QString storedDateText(const QString &value)
{
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    return date.isValid() ? dayMonthYear(date) : value;
}

bool isBefore(QDate date, const QString &value)
{
    if (value.size() < 10)
        return false;
    return date.toString(QStringLiteral("yyyy-MM-dd")) < value.left(10);
}

} // namespace salary_form
