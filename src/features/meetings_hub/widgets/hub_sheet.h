#pragma once

// Bottom sheets of the meetings hub with the heights their screens ask for.

#include <QVariant>
#include <qcoro/qcorotask.h>

class QWidget;
class SheetHost;

namespace hub_sheet {

// share of windowHeight, kept between minHeight and maxHeight (0: no bound), never above the
// window.
int sizedHeight(int windowHeight, qreal share, int minHeight = 0, int maxHeight = 0);

// A sheet share of the window's height tall (kept between the bounds, also when the window is
// resized).
SheetHost *openSized(QWidget *context, QWidget *content, qreal share, int minHeight = 0,
                     int maxHeight = 0);
QCoro::Task<QVariant> showSized(QWidget *context, QWidget *content, qreal share,
                                int minHeight = 0, int maxHeight = 0);
// A sheet as tall as its content, at most share of the window's height.
QCoro::Task<QVariant> showCapped(QWidget *context, QWidget *content, qreal share);

} // namespace hub_sheet
