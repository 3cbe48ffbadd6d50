#pragma once

// The top bar pieces the allocation list and the available stock report share.

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace stock_bar {

// The back arrow (tooltip "Back") that closes page's route and takes the page's back keys.
QToolButton *backButton(QWidget *page, const QString &objectName = {});
// A bar button named objectName showing icon, with toolTip.
QToolButton *action(QWidget *page, const QString &objectName, const QString &icon,
                    const QString &toolTip);
// The bar's title: 18 px bold.
QLabel *title(const QString &text, QWidget *parent);

} // namespace stock_bar
