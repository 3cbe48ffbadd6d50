#pragma once

#include <QJsonValue>
#include <QString>

namespace kra_format {

// "Lower is better" for LOWER, else "Higher is better".
QString kraDirectionLabel(const QString &direction);
// A KPI figure: "--" for null; an unreadable text unchanged; else the number (no decimals when
// whole, two otherwise) with the unit's sign (₹ before AMOUNT, % / d / h after PERCENT, DAYS,
// HOURS).
QString kraValueLabel(const QJsonValue &value, const QString &unit);

} // namespace kra_format
