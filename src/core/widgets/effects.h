#pragma once

// The one place fades and shadows come from. Qt cannot paint a graphics effect inside another
// one ("QPainter::begin: A paint device can only be painted by one painter at a time": the inner
// widget is then never painted), so:
// - a widget with opaque parts (a table, a scroll area) is faded by a painted cover over it that
//   shows what lies under it (an opacity effect would leave that unpainted: Qt takes the opaque
//   parts as covering it);
// - any other fade uses an opacity effect only while it runs, and only where no ancestor or
//   descendant has an effect; otherwise the widget is simply shown at the end opacity;
// - a shadow is painted by a widget of ours behind the panel, never by an effect.
// Nothing else in the application sets a QGraphicsEffect.

#include <QColor>
#include <QEasingCurve>
#include <QPoint>
#include <functional>

class QAbstractAnimation;
class QWidget;

namespace effects {

// Reduced motion: the request to turn animations off, from the preference
// "accessibility/reduce_motion" or the environment (NORVANE_REDUCE_MOTION=1); unknown is off.
// setReduceMotion overrides both (a settings switch, tests); clearReduceMotion drops that.
bool reduceMotion();
void setReduceMotion(bool reduce);
void clearReduceMotion();
// The duration an animation of ms runs: ms, or 0 under reduced motion. Every animation of the
// application takes its duration through this (fade and enter do).
int duration(int ms);

// Whether widget, an ancestor of it or a widget inside it has a graphics effect.
bool hasEffectAround(const QWidget *widget);

// Fades widget from `from` to `to` opacity over ms milliseconds. The effect is removed when
// the fade ends, so that it never stays to block another. onStep, when given, is called with
// the eased progress (0 to 1) on every frame and at the end, for a motion that goes with the
// fade (a slide); where another effect is around, only the motion runs. Returns the running
// animation, or null when nothing runs (0 ms, or nested without a motion).
QAbstractAnimation *fade(QWidget *widget, qreal from, qreal to, int ms,
                         QEasingCurve curve = QEasingCurve::OutCubic,
                         std::function<void(qreal progress)> onStep = {});
inline QAbstractAnimation *fadeIn(QWidget *widget, int ms)
{
    return fade(widget, 0, 1, ms);
}
// Fades widget in over ms, as fadeIn. Under reduced motion a widget with opaque parts shows
// whole at once a few turns later: meanwhile it stays under what lies under it while its first
// paint is done a band a turn, so that no one turn paints all of it for the first time.
void revealIn(QWidget *widget, int ms);

// Starts widget's entrance after delayMs: it fades in while it slides from offset to its place,
// painted without touching the layout, and is drawn invisible until then. Skipped (the widget
// simply shows) where another effect is around.
void enter(QWidget *widget, int delayMs, int durationMs, QPoint offset);

struct Shadow
{
    int blur = 16;             // how far the shadow spreads beyond the panel
    QPoint offset{0, 4};       // the shadow's shift under the panel
    QColor color{0, 0, 0, 46}; // darkest tone, at the panel's edge
    int radius = 12;           // the panel's corner radius
};

// A soft shadow behind panel, painted by a sibling that follows its geometry, visibility and
// stacking. Returns the shadow widget (owned by panel's parent; deleted with the panel).
QWidget *addShadow(QWidget *panel, const Shadow &shadow = {});
// Changes the look of a shadow made by addShadow (a panel raised under the pointer).
void setShadow(QWidget *shadowWidget, const Shadow &shadow);

} // namespace effects
