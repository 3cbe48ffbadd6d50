#pragma once

// Small pieces of the create-user page: the square icon action and the loading box shown in
// place of a picker while its list loads.

#include <QColor>
#include <QString>
#include <functional>

#include "features/users/widgets/users_look.h"

class QToolButton;
class QWidget;

namespace create_user_bits {

// A square icon button with a tooltip: a 20-point icon in color on a rounded square tinted
// with 8 % of it; without an action it is disabled on a light grey square.
QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        const QColor &color = users_look::color(users_look::brand));
// Enables or disables an icon action, with the matching look.
void setIconActionEnabled(QToolButton *button, bool enabled);

// A 48-point high rounded grey box with a small spinner.
QWidget *loadingBox();

} // namespace create_user_bits
