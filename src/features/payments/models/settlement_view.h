#pragma once

// The views of the settlement desks (stamp duty and TDS), in the order of their chips.

#include <QString>

namespace settlement_view {

enum class View { Pending = 0, Settled = 1, All = 2, Nil = 3 };
// "Pending", "Settled", "All", "Nil".
QString viewName(View view);

} // namespace settlement_view
