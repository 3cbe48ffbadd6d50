#pragma once

class QScrollArea;
class QWidget;

// Takes a widget out of its parent at once (hidden, unparented) and deletes it later, so that
// a rebuilt view never shows or finds the old one (it may be the widget whose click started
// the rebuild).
void retireWidget(QWidget *widget);

// Retires a page that a new one replaces at once, as a rebuilt view does: out of its parent's
// layout, hidden, and deleted later, while it stays on its parent. It and its parts lose their
// object names, so that nothing looking for a child by name finds them instead of the new
// page's. Staying on the parent, it is deleted with it should the parent go first (its parts
// may call back into the parent), and it is not restyled on the way out, as a widget taken
// off a styled parent is, every part of it.
void retirePage(QWidget *page);

// Puts page in area in place of the widget there, which goes as retireWidget does: a control on
// the old page may be the one whose click or choice brought the new one.
void replaceScrollPage(QScrollArea *area, QWidget *page);
