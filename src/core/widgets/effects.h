#pragma once

// The one place fades and shadows come from. Qt cannot paint a graphics effect inside another
// one ("QPainter::begin: A paint device can only be painted by one painter at a time": the inner
// widget is then never painted), so:
// - a fade uses an opacity effect only while it runs, and only where no ancestor or descendant
//   has an effect; otherwise the widget is simply shown at the end opacity;
// - a shadow is painted by a widget of ours behind the panel, never by an effect.
// Nothing else in the application sets a QGraphicsEffect.

#include <QColor>
#include <QEasingCurve>
#include <QPoint>

class QAbstractAnimation;
class QWidget;

namespace effects {

// Whether widget, an ancestor of it or a widget inside it has a graphics effect.
bool hasEffectAround(const QWidget *widget);

// Fades widget from `from` to `to` opacity over ms milliseconds (shown first). The effect is
// removed when the fade ends, so that it never stays to block another. Returns the running
// animation, or null when the fade was skipped (0 ms, nested, or hidden parent).
QAbstractAnimation *fade(QWidget *widget, qreal from, qreal to, int ms,
                         QEasingCurve curve = QEasingCurve::OutCubic);
inline QAbstractAnimation *fadeIn(QWidget *widget, int ms)
{
    return fade(widget, 0, 1, ms);
}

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

} // namespace effects
