/*
 * Builds the fonts and Qt style sheet strings of the notification controls from the colours, sizes
 * and radii that callers pass in; nothing is kept between calls. The sheets are templates with
 * numbered markers: a multi-argument arg() fills its markers in one pass, while chained arg()
 * calls fill the lowest number still left, so the order of the calls has to follow the numbers,
 * not the positions in the text.
 */
#include "features/shell/notification_look.h"

#include "core/theme/app_theme.h"
#include "core/widgets/control_look.h"

namespace notif_look {

QFont font(qreal size, int weight)
{
    return controls::textFont(size, weight);
}

QFont appBarTitleFont()
{
    QFont f(AppTheme::serifFamily());
    f.setPixelSize(theme::textPx(theme::appBarTitleSize));
    f.setWeight(QFont::Bold);
    return f;
}

// The six colours fill %1 to %6 in one call, and the radius then takes %7. It is half of
// filterChipHeight, 30 / 2 = 15 px, so a change of that height keeps the ends round. The :disabled
// rule stands last because rules of equal weight are settled by order.
QString filterChipSheet(const QColor &selectedFill, const QColor &selectedText, const QColor &fill,
                        const QColor &text, const QColor &border)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %5; "
                          "border-radius: %7px; padding: 5px 12px; }"
                          "QPushButton:checked { background: %3; color: %4; border-color: %3; }"
                          "QPushButton:disabled { color: %6; }")
        .arg(css(fill), css(text), css(selectedFill), css(selectedText), css(border),
             css(withAlpha(text, 0.45)))
        .arg(filterChipHeight / 2);
}

QString tagSheet(const QColor &text, const QColor &fill)
{
    return QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
        .arg(css(text), css(fill));
}

QString textButtonSheet(const QColor &c, qreal size)
{
    // Rounds the scaled size to whole pixels, since the sheet takes an integer: a product of 11.5
    // gives 12. The floor of 1 keeps a tiny size from becoming 0.
    const int px = std::max(1, int(std::lround(size * theme::textScale)));
    return QStringLiteral("QPushButton, QToolButton { background: transparent; border: none; "
                          "color: %1; font-weight: 600; font-size: %2px; padding: 4px 8px; }"
                          "QPushButton:hover, QToolButton:hover { background: %3; "
                          "border-radius: 8px; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %4; }")
        .arg(css(c))
        .arg(px)
        .arg(css(withAlpha(c, 0.10)))
        .arg(css(withAlpha(c, 0.45)));
}

// Without a selector the declarations also reach the widget's children; use the overload with an
// object name where those have a look of their own.
QString roundedFillSheet(const QColor &fill, int radius)
{
    return QStringLiteral("background: %1; border-radius: %2px;").arg(css(fill)).arg(radius);
}

// objectName is passed without the leading #, which the template adds.
QString roundedFillSheet(const QString &objectName, const QColor &fill, int radius)
{
    return QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
        .arg(objectName, css(fill))
        .arg(radius);
}

QString gradientTileSheet(const QColor &from, const QColor &to, int radius)
{
    // The gradient's coordinates are fractions of the box, so it runs from the top left to the
    // bottom right corner whatever the tile's size.
    return QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                          "stop:0 %1, stop:1 %2); border-radius: %3px;")
        .arg(css(from), css(to))
        .arg(radius);
}

QString bareButtonSheet()
{
    return QStringLiteral(
        "QPushButton { border: none; background: transparent; text-align: left; }");
}

QString pillButtonSheet(const QColor &fill, const QColor &text, int radius)
{
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: %4px;"
               " padding: 4px 10px; } QPushButton:disabled { color: %3; }")
        .arg(css(fill), css(text), css(withAlpha(text, 0.45)))
        .arg(radius);
}

} // namespace notif_look
