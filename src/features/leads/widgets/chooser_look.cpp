/*
 * Builds a product chip's style sheet from the header's colours and sizes; selecting a chip
 * changes its colours but not its size.
 */
#include "features/leads/widgets/chooser_look.h"

#include "core/theme/color_math.h"
#include "core/theme/theme_css.h"

namespace chooser {

QString chipSheet(bool selected)
{
    using theme::css;
    const QColor fill = selected ? theme::withAlpha(green, chipFillOpacity) : color(theme::surface);
    // Padding takes the vertical value first: 6px, then 10px.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: %4px; padding: %5px %6px; }")
        .arg(css(fill), css(color(text)), css(color(selected ? green : chipBorder)))
        .arg(chipRadius)
        .arg(chipPaddingV)
        .arg(chipPaddingH);
}

} // namespace chooser
