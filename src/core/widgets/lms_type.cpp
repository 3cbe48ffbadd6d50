/*
 * Builds both text styles through one helper; they differ in typeface and defaults.
 */
#include "core/widgets/lms_type.h"

namespace {

TextStyle styleOf(const QString &family, qreal size, int weight, const QColor &color)
{
    QFont font;
    font.setFamily(family);
    // Whole pixels and at least 1, since QFont refuses 0: 15.5 becomes 16, 0.2 becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Weight(weight));
    return TextStyle{font, color};
}

} // namespace

TextStyle LmsType::ui(const LmsUiArgs &style)
{
    return styleOf(AppTheme::sansFamily(), style.size, style.weight, style.color);
}

TextStyle LmsType::display(qreal size, const LmsDisplayArgs &style)
{
    return styleOf(AppTheme::serifFamily(), size, style.weight, style.color);
}
