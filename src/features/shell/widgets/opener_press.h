#pragma once

// Presses what opens a sheet, dialog or menu the way a pointer would (a press and a release at
// its centre), for the openers a screen declares: buttons and the dock's own controls alike.

#include <QString>

class QWidget;

namespace opener_press {

// Presses control; false when it is missing, hidden or disabled.
bool press(QWidget *control);
// Presses the first shown child of root named objectName.
bool pressNamed(QWidget *root, const QString &objectName);

} // namespace opener_press
