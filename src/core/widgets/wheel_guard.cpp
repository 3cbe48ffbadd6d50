#include "core/widgets/wheel_guard.h"

#include "core/widgets/app_filter.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool takesWheel(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QCalendarWidget *>(w);
}

// The value control a widget belongs to: a combo box's or spin box's own line edit, or the
// table of days (and its viewport) of a calendar, which pages the month under the wheel.
QWidget *valueControl(QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    for (int depth = 0; w && depth < 3; ++depth, w = w->parentWidget()) {
        if ((depth < 2 && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))) ||
            qobject_cast<QCalendarWidget *>(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // The wheel does not take the focus (a calendar's sits on its table of days).
            auto *w = qobject_cast<QWidget *>(watched);
            const bool days = qobject_cast<QAbstractItemView *>(w) &&
                              qobject_cast<QCalendarWidget *>(w->parentWidget());
            if (w && (takesWheel(w) || days) &&
                (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget *control = valueControl(watched);
        if (!control || !wheel_guard::passesWheelOn(control))
            return false;
        // Not taken here: the page under the control scrolls instead.
        auto *wheel = static_cast<QWheelEvent *>(event);
        for (QWidget *p = control->parentWidget(); p; p = p->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(p);
            if (!area)
                continue;
            QWidget *viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(),
                               wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(viewport, &passed);
            break;
        }
        event->accept();
        return true;
    }
};

} // namespace

namespace wheel_guard {

void install()
{
    installAppFilterOnce<WheelGuard>();
}

bool passesWheelOn(const QWidget *widget)
{
    return widget && !widget->hasFocus() &&
           !(widget->focusProxy() && widget->focusProxy()->hasFocus());
}

} // namespace wheel_guard
