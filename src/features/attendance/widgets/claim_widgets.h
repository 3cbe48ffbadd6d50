#pragma once

// Small pieces of the claim screens: tinted message boxes and icon lines.

#include <QColor>
#include <QString>

class HeaderIconButton;
class QPushButton;
class QWidget;

namespace claim_widgets {

// A box tinted in color with an icon and a wrapped text.
QWidget *tintedBox(const QString &icon, const QString &text, const QColor &color);
// An icon and one line of text; struck draws the text struck through.
QWidget *iconLine(const QString &icon, const QString &text, const QColor &color,
                  bool struck = false);
// A refresh action for a scaffold bar, tooltip "Reload".
HeaderIconButton *reloadAction(bool enabled);
// Puts a small spinner in place of the button's icon.
void showBusy(QPushButton *button, const QColor &color);

} // namespace claim_widgets
