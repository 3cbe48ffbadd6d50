/*
 * Gives each settlement view its fixed English name; a value outside the four enumerators yields
 * an empty string.
 */
#include "features/payments/models/settlement_view.h"

namespace settlement_view {

QString viewName(View view)
{
    switch (view) {
    case View::Pending:
        return QStringLiteral("Pending");
    case View::Settled:
        return QStringLiteral("Settled");
    case View::All:
        return QStringLiteral("All");
    case View::Nil:
        return QStringLiteral("Nil");
    }
    return {};
}

} // namespace settlement_view
