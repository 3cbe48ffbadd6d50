#pragma once

// A scroll bar eased to a value instead of jumping there: an ease-out cubic animation of its
// value, owned by the bar and deleted when it ends.

class QScrollBar;

namespace scroll_glide {

// Glides bar from where it is to value over ms milliseconds.
void to(QScrollBar *bar, int value, int ms);
// Glides bar to its maximum as it stands now.
void toEnd(QScrollBar *bar, int ms = 200);

} // namespace scroll_glide
