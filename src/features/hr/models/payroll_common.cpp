#include "features/hr/models/payroll_common.h"

#include "core/json.h"

#include <QJsonValue>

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
    return json::parsePlainNumber(text.trimmed()).value_or(0.0);
}

QString payrollDays(double days)
{
    QString text = QString::number(days, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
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

} // namespace payroll_common
