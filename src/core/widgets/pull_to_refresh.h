#pragma once

// Pull-to-refresh on the desktop: turning the wheel (or swiping the touchpad) upwards past the
// top of a scrolled list, by three notches' worth, asks for a refresh. Any other scroll starts
// the count again.
//
//     pull_to_refresh::attach(scrollArea, [this] { detach(load()); });

#include <functional>

class QAbstractScrollArea;
class QObject;

namespace pull_to_refresh {

inline constexpr int kThreshold = 3 * 120; // wheel angle, in eighths of a degree

// Watches area's viewport; refresh runs while area lives. Returns the watcher (owned by area,
// named "pullToRefresh").
QObject *attach(QAbstractScrollArea *area, std::function<void()> refresh);

} // namespace pull_to_refresh
