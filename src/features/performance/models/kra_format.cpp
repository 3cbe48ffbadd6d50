#include "features/performance/models/kra_format.h"

#include <cmath>

namespace kra_format {

QString kraDirectionLabel(const QString &direction)
{
    return direction == u"LOWER" ? QStringLiteral("Lower is better")
                                 : QStringLiteral("Higher is better");
}

QString kraValueLabel(const QJsonValue &value, const QString &unit)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("--");
    double n = 0;
    if (value.isDouble()) {
        n = value.toDouble();
    } else {
        const QString text = value.isString() ? value.toString() : QString();
        bool ok = false;
        n = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(n))
            return text;
    }
    const QString figure = n == std::floor(n) ? QString::number(n, 'f', 0) : QString::number(n, 'f', 2);
    if (unit == u"AMOUNT")
        return QStringLiteral("₹") + figure;
    if (unit == u"PERCENT")
        return figure + QStringLiteral("%");
    if (unit == u"DAYS")
        return figure + QStringLiteral(" d");
    if (unit == u"HOURS")
        return figure + QStringLiteral(" h");
    return figure;
}

} // namespace kra_format
