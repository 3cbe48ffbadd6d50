/*
 * Writes colours as style sheet text and builds the rule for disabled fields from them.
 */
#include "core/theme/theme_css.h"

#include "core/theme/theme_tokens.h"

#include <QStringList>

namespace theme {

QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // Alpha stays an integer: textPrimary at 0.38 becomes rgba(30, 41, 59, 97).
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

QString offFieldRule(const QString &selectors)
{
    QStringList off;
    // Each selector needs its own state: "QLineEdit, QComboBox" becomes "QLineEdit:disabled,
    // QComboBox:disabled".
    for (const QString &selector : selectors.split(QLatin1Char(','), Qt::SkipEmptyParts))
        off << selector.trimmed() + QStringLiteral(":disabled");
    return QStringLiteral("%1 { background-color: %2; color: %3; border-color: %4; }\n")
        .arg(off.join(QStringLiteral(", ")), css(disabledFieldFill),
             css(color(textPrimary, disabledTextOpacity)), css(disabledFieldBorder));
}

} // namespace theme
