#pragma once

// The Pelliton tracking look of the recovery case tracking desks: dark teal title bands, teal
// links and codes, a teal Save/Submit beside a red Cancel, plain bordered boxes. Page frame
// classes are in pelliton_page.h.

#include <QColor>
#include <QString>
#include <functional>

class QAbstractButton;
class QAbstractItemModel;
class QLabel;
class QWidget;
class RecoveryTableBox;

namespace pelliton_widgets {

// A framed table over model: headings in capitals on grey, 13 px cells, rows at least 46 px,
// a light border, in a RecoveryTableBox. With onRowTap a click on a row reports its position
// and rows show the hand pointer; without it rows are inert.
RecoveryTableBox *pellitonTable(QAbstractItemModel *model, std::function<void(int)> onRowTap = {},
                                QWidget *parent = nullptr);

// An underlined teal link (one line, at most 200 px, ellipsis) that runs action.
QAbstractButton *pellitonFileLink(const QString &label, std::function<void()> action,
                                  QWidget *parent = nullptr);

// A centred 17 px bold message line (slate unless a colour is given).
QLabel *pellitonMessage(const QString &text, const QColor &color = QColor(),
                        QWidget *parent = nullptr);

// Entry, courier and deal codes: teal semi-bold.
QLabel *pellitonCodeText(const QString &text, QWidget *parent = nullptr);

// Button styles put on button.
void pellitonFilledStyle(QAbstractButton *button, const QColor &color);
void pellitonOutlinedStyle(QAbstractButton *button);

} // namespace pelliton_widgets
