/*
 * Builds the style sheet strings for the answer cards by filling theme colours and sizes into
 * fixed templates. The functions hold no state. The frame rules are tied to the object names
 * actionCard and draftCard, so a frame must carry that name to be styled.
 */
#include "features/assistant/widgets/card_look.h"

#include "core/theme/theme_css.h"

namespace card_look {

// The state colour is used just while pending, at 1.2px and 55% opacity; otherwise the border is a
// 1px hairline.
QString actionFrame(const QColor &state, bool pending)
{
    QColor border = state;
    border.setAlphaF(pendingBorderOpacity);
    return QStringLiteral(
               "#actionCard { background: white; border: %1px solid %2; border-radius: 12px; }")
        .arg(pending ? QStringLiteral("1.2") : QStringLiteral("1"),
             pending ? theme::css(border) : theme::css(hairline));
}

QString draftFrame()
{
    return QStringLiteral(
               "#draftCard { background: white; border: 1px solid %1; border-radius: 12px; }")
        .arg(theme::css(palette::withOpacity(green, draftBorderOpacity)));
}

// Bare declarations without a selector, meant to be set directly on the chip's own widget.
QString chip()
{
    return QStringLiteral("color: %1; font-size: 11px; background: %2; border: 1px solid %3; "
                          "border-radius: 6px; padding: 3px 7px;")
        .arg(theme::css(ink), theme::css(lightFill), theme::css(hairline));
}

QString fillButton(const QColor &fill)
{
    return QStringLiteral("QPushButton { padding: 4px 12px; border: none; border-radius: 6px; "
                          "background: %1; color: white; font-size: 12px; font-weight: 600; }")
        .arg(theme::css(fill));
}

// The ink parameter hides the namespace colour of the same name. Chained arg() calls fill the
// lowest remaining placeholder, so their order must follow %1 to %4.
QString textButton(const QColor &ink, qreal px, int weight)
{
    return QStringLiteral("QPushButton { padding: 4px 8px; border: none; background: transparent; "
                          "color: %1; font-size: %2px; font-weight: %3; }"
                          "QPushButton:hover { background: %4; border-radius: 6px; }")
        .arg(theme::css(ink))
        .arg(px)
        .arg(weight)
        .arg(theme::css(hover));
}

QString text(const QColor &colour, qreal px, int weight)
{
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
        .arg(theme::css(colour))
        .arg(px)
        .arg(weight);
}

} // namespace card_look
