#include "core/theme/theme_css.h"

#include "core/theme/theme_tokens.h"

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

QString offFieldRule(const QString &selector)
{
    return QStringLiteral("%1:disabled { background-color: %2; color: %3; border-color: %4; }\n")
        .arg(selector, css(disabledFieldFill), css(color(textPrimary, disabledTextOpacity)),
             css(disabledFieldBorder));
}

} // namespace theme
