/*
 * Searches a form's widget tree for the first widget carrying the error property, then animates
 * the vertical bars of the scroll areas around it. The search also stands on its own; the
 * scrolling runs it from a zero timer, so it sees the marks as they are at that moment.
 */
#include "core/widgets/form_validation_utils.h"

#include "core/theme/theme_tokens.h"

#include <QEasingCurve>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kScrollMs = 350;
constexpr qreal kAlignment = 0.2;

// Tests a widget before its children, so a marked container wins over a marked field inside it.
// Hidden widgets and separate windows are skipped with their subtree. Visibility is relative to
// form, so a form not yet on screen can be searched.
QWidget *firstInvalid(QWidget *root, QWidget *form)
{
    const QObjectList children = root->children();
    for (QObject *o : children) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(form))
            continue;
        if (w->property(theme::errorProperty).toBool())
            return w;
        if (QWidget *found = firstInvalid(w, form))
            return found;
    }
    return nullptr;
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void reveal(QWidget *field)
{
    // Does not stop at the first scroll area, so nested ones each move.
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(field))
            continue;
        QScrollBar *bar = area->verticalScrollBar();
        const int top = field->mapTo(area->widget(), QPoint(0, 0)).y();
        const int viewport = area->viewport()->height();
        // With top 500, a viewport of 400 and a field 40 high, the target is 500 - 0.2 x 360 =
        // 428; near the ends the bar's range limits it.
        const int target =
            qBound(bar->minimum(), qRound(top - kAlignment * (viewport - field->height())),
                   bar->maximum());
        if (target == bar->value())
            continue;
        auto *anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(kScrollMs);
        anim->setEasingCurve(easeInOut());
        anim->setStartValue(bar->value());
        anim->setEndValue(target);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

} // namespace

namespace form_validation_utils {

QWidget *findFirstInvalidField(QWidget *form)
{
    return form ? firstInvalid(form, form) : nullptr;
}

void scrollToFirstInvalidField(QWidget *form)
{
    if (!form)
        return;
    QPointer<QWidget> guard(form);
    QTimer::singleShot(0, form, [guard] {
        if (!guard)
            return;
        QPointer<QWidget> field = findFirstInvalidField(guard);
        if (field)
            reveal(field);
    });
}

} // namespace form_validation_utils
