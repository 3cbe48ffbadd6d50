#pragma once

// Every pop-up (menus, drop-down lists, floating panels: any Qt::Popup window) lies inside the
// top-level window it was opened from. One that has no room below its anchor opens above it,
// one that has no room at the right moves left (or opens at the anchor's left), and one larger
// than the window is capped at the window's size; a menu so capped scrolls inside the window
// (arrow keys, wheel, its scroll arrows), where Qt would scroll only one taller than the screen.
// Installed once on the application, it acts on every pop-up's show, move and resize, whatever
// code opens it; the screen, which may be larger than the window, is not the bound.

#include <QPoint>

class QRect;
class QWidget;

namespace popup_place {

// The place for a pop-up meant for wanted inside inside (global rectangles). anchor is what
// it opens from (a button, the menu of a submenu; a menu opened at a point has that point), or
// empty. Under the anchor and out of room, it goes above the anchor; beside it at the right,
// to its left; otherwise it moves up or left, never past inside's top or left edge.
QRect fitted(const QRect &wanted, const QRect &inside, const QRect &anchor);

// The top-level window popup was opened from, through the pop-ups that opened it; the active
// window when it has no parent. Null when there is none.
QWidget *openerWindow(const QWidget *popup);

// The control popup opens from, where it is not the pop-up's parent widget.
void setAnchor(QWidget *popup, QWidget *anchor);

// Puts popup in the place fitted to the window it was opened from, from where it was asked to
// be (its position when it was shown or last moved by its own code) at its present size.
void keepInside(QWidget *popup);

// Opens popup at offset from anchor's bottom-left corner, kept inside the window.
void showUnder(QWidget *popup, QWidget *anchor, QPoint offset = QPoint(0, 4));

// Once for the application: every pop-up is kept inside on show, move and resize.
void install();

} // namespace popup_place
