/*
 * Animates the bar's value property from its present position to an end fixed when the glide
 * starts, so later range growth is not followed.
 */
#include "core/widgets/scroll_glide.h"

#include <QPropertyAnimation>
#include <QScrollBar>

namespace scroll_glide {

void to(QScrollBar *bar, int value, int ms)
{
    auto *anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(ms);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(value);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void toEnd(QScrollBar *bar, int ms)
{
    to(bar, bar->maximum(), ms);
}

} // namespace scroll_glide
