#pragma once

// A wheel over a drop-down, spin box, date field or month calendar that does not have the focus
// scrolls the page under it and never changes its value or month (nor takes the focus).
// Installed once on the application; a focused control takes the wheel as usual.

class QObject;
class QWidget;

namespace wheel_guard {

void install();
// Whether the wheel over widget would be passed on to what lies under it.
bool passesWheelOn(const QWidget *widget);

} // namespace wheel_guard
