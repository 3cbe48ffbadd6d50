#pragma once

class QLayout;
class QWidget;

// Takes a widget out of its parent at once (hidden, unparented) and deletes it later, so that
// a rebuilt view never shows or finds the old one (it may be the widget whose click started
// the rebuild).
void retireWidget(QWidget *widget);

// Takes the items of layout from the front until keep are left: widgets are retired, nested
// layouts emptied the same way and deleted, spacings deleted.
void retireLayoutItems(QLayout *layout, int keep = 0);
