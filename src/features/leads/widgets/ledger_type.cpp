/*
 * Pairs the fonts of ledger_look with a colour to make the two text styles.
 */
#include "features/leads/widgets/ledger_type.h"

TextStyle LedgerType::display(qreal size, const QColor &color, int weight)
{
    return {ledger::displayFont(size, weight), color};
}

TextStyle LedgerType::ui(qreal size, const QColor &color, int weight)
{
    return {ledger::uiFont(size, weight), color};
}
