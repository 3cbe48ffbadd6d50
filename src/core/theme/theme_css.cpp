#include "core/theme/theme_css.h"

namespace theme {

QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

QString css(QRgb argb)
{
    return css(QColor::fromRgba(argb));
}

} // namespace theme
