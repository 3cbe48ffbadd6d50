#pragma once

// A page built anew keeps the place its reader had scrolled to.

class QScrollBar;

namespace scroll_place {

// Puts bar at value now, and again as its range grows while the new page lays out, until the
// range holds value (a value set before the layout has run is cut to the empty range), the
// reader scrolls, or another place (0 for none) is given for the bar.
void restore(QScrollBar *bar, int value);

} // namespace scroll_place
