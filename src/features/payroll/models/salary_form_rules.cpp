#include "features/payroll/models/salary_form_rules.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace salary_form {

std::optional<double> typedNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double typedAmount(const QString &text)
{
    return typedNumber(text).value_or(0);
}

QJsonValue typedJson(const QString &text)
{
    const std::optional<double> value = typedNumber(text);
    if (!value)
        return 0;
    if (!text.contains(QLatin1Char('.')) && *value <= 9007199254740992.0)
        return static_cast<qint64>(*value);
    return *value;
}

QString plain(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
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
