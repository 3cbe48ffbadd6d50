/*
 * Makes the lead screens' fonts and the style sheets of their chips, tags and input fields from
 * the constants in the header. The two public font functions differ only in family and letter
 * spacing and share scaledFont, which applies the theme's text scale.
 */
#include "features/leads/widgets/ledger_look.h"

#include "core/theme/color_math.h"
#include "core/theme/theme_css.h"

#include <algorithm>
#include <cmath>

namespace ledger {

namespace {
QFont scaledFont(const QString &family, qreal size, int weight, qreal letterSpacing)
{
    QFont f(family);
    // Rounds to whole pixels, halves upwards: at a scale of 1, 12.5 becomes 13. The floor of 1 is
    // needed because QFont does not accept a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    // Spacing is in absolute pixels and is not multiplied by the text scale.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}
} // namespace

QFont uiFont(qreal size, int weight, qreal letterSpacing)
{
    return scaledFont(AppTheme::sansFamily(), size, weight, letterSpacing);
}

QFont displayFont(qreal size, int weight)
{
    return scaledFont(AppTheme::serifFamily(), size, weight, 0);
}

QString productChipSheet(bool selected)
{
    using theme::css;
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: %4px; padding: %5px %6px; }")
        .arg(css(selected ? selectedFill : surface), css(selected ? accent : ink),
             css(selected ? accent : border))
        .arg(chipRadius)
        .arg(chipPaddingV)
        .arg(chipPaddingH);
}

QString newTagSheet()
{
    using theme::css;
    return QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: %3px; "
                          "padding: %4px %5px; }")
        .arg(css(flash), css(surface))
        .arg(tagRadius)
        .arg(tagPaddingV)
        .arg(tagPaddingH);
}

QString menuSearchSheet()
{
    using theme::css;
    // The extra rule is joined on after the arg calls, so its text is not searched for
    // placeholders.
    return QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: %4px; padding: 0 8px; }"
                          "QLineEdit:focus { border-color: %5; }")
               .arg(css(highlight), css(ink), css(border))
               .arg(menuRadius)
               .arg(css(accent)) +
           theme::offFieldRule(QStringLiteral("QLineEdit"));
}

QString placeFieldSheet(bool error)
{
    using theme::css;
    // With error set, the danger colour is used for the focused border too, so focusing the field
    // does not hide the failure. The right padding is 30 px against 10 on the left, which keeps
    // typed text clear of the field's right end.
    return QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3; "
                          "border-radius: %4px; padding: 6px 30px 6px 10px; }"
                          "QLineEdit:focus { border: 1.5px solid %5; }")
               .arg(css(surface), css(ink), css(error ? theme::danger : theme::fieldOutline))
               .arg(placeRadius)
               .arg(css(error ? theme::danger : accent)) +
           theme::offFieldRule(QStringLiteral("QLineEdit"));
}

} // namespace ledger
