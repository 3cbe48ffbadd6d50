/*
 * Pairs each value with its display format; only amount converts its input, from paise through
 * money::fromPaise, while rate and percent pass the number on unchanged.
 */
#include "core/export/register_cells.h"

#include "core/utils/money.h"

namespace register_cells {

XlCell text(const QString &value)
{
    return XlCell::fromText(value);
}

XlCell amount(qint64 paise)
{
    return XlCell::fromNumber(money::fromPaise(paise), amountFormat);
}

XlCell rate(double value)
{
    return XlCell::fromNumber(value, amountFormat);
}

XlCell percent(double value)
{
    return XlCell::fromNumber(value, percentFormat);
}

} // namespace register_cells
