#pragma once

// The pieces every area's look file shares: a palette colour, its tint over white, the sans
// face at a nominal size and a plain-text label. A look file takes them into its own namespace
// with using-declarations and adds its colours, sizes and style sheet.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace look_kit {

inline QColor color(QRgb argb)
{
    return theme::color(argb);
}
// argb at opacity over white, opaque.
QColor tint(QRgb argb, qreal opacity);
// The theme's sans family at a nominal size (drawn at the theme's text scale) and weight.
QFont font(qreal nominalPx, int weight = theme::weightRegular);
// A plain-text label in colour at a nominal size and weight.
QLabel *label(const QString &text, QRgb colour, qreal nominalPx, int weight = theme::weightRegular,
              QWidget *parent = nullptr);
// A Material icon in colour as a label, size pixels square.
QLabel *icon(const QString &name, QRgb colour, int size, QWidget *parent = nullptr);

} // namespace look_kit
