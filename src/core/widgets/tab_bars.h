#pragma once

// A tab bar asks its layout for room again when the chosen tab changes: a chosen tab drawn
// wider than the others (a bolder font, a larger padding) would otherwise be laid out in the
// width of the last choice and push the other tabs behind scroll arrows, their labels cut.
// Installed once on the application; every tab bar, a tab widget's too, takes it.

namespace tab_bars {

void install();

} // namespace tab_bars
