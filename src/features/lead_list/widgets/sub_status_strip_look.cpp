/*
 * Builds the Qt style sheet text of a chip. chipSheet picks one of two looks by whether the chip
 * is selected, and writes the colours through rgba.
 */
#include "features/lead_list/widgets/sub_status_strip_look.h"

namespace sub_status_look {

QString rgba(const QColor &color, qreal opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF() * opacity, 0, 'f', 3);
}

QString chipSheet(bool selected, bool tappable, const QColor &text, const QColor &fill)
{
    const int radius = chipMinHeight / 2;
    if (selected) {
        // A style sheet's min-height leaves out the border, so the two 1px edges come off: 28 - 2
        // = 26.
        return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3;"
                              " border-radius: %4px; padding: 0 %5px; min-height: %6px;"
                              " font-weight: 700; }")
            .arg(rgba(fill), rgba(text, chipBorderOpacity), rgba(text))
            .arg(radius)
            .arg(chipPaddingH)
            .arg(chipMinHeight - 2);
    }
    // Here text and fill play no part; tappable changes only the text colour.
    return QStringLiteral("QPushButton { background: %1; border: 1px solid %2; color: %3;"
                          " border-radius: %4px; padding: 0 %5px; min-height: %6px; }")
        .arg(rgba(QColor::fromRgba(chipFill)), rgba(QColor::fromRgba(chipBorder)),
             rgba(QColor::fromRgba(tappable ? chipText : chipTextIdle)))
        .arg(radius)
        .arg(chipPaddingH)
        .arg(chipMinHeight - 2);
}

} // namespace sub_status_look
