#pragma once

// The frame's back control. Whatever button a page's frame shows to go back, it also takes the
// page's back keys while it shows: Escape, Alt+Left, the keyboard's Back key and the mouse's
// back button, when they reach the window unused (no field, list, sheet or dialog took them).

class QAbstractButton;
class QColor;
class QWidget;

namespace page_back {

// back clicks itself on the back keys while it is visible and enabled and its page is the
// navigator's top route with no sheet open over the window. Marks back as its page's back
// control. With follow, back also shows only while its page sits above another page of its
// navigator (frames that place their back button themselves pass false).
void attach(QAbstractButton *back, bool follow = false);

// Whether the page holding widget sits above another page of its navigator.
bool canGoBack(const QWidget *widget);

// A page that is a root although it stands above another: a gate the user has to pass (its way
// out is its own, such as signing out), so it offers no way back.
void setRoot(QWidget *page);
bool isRoot(const QWidget *page);

// A back control for a page's own bar: a round header button with the back arrow in color,
// tooltip "Back", going back through the page's navigator; attached and following.
QAbstractButton *button(const QColor &color, QWidget *page);

// The page's back control on show: a visible, enabled button under page that takes the back
// keys; null when none.
QAbstractButton *backControl(const QWidget *page);

} // namespace page_back
