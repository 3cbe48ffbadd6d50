#include "core/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// The value control a widget belongs to (a combo box's or spin box's own line edit included).
QWidget *valueControl(QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    for (int depth = 0; w && depth < 2; ++depth, w = w->parentWidget()) {
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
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
            if (auto *w = qobject_cast<QWidget *>(watched);
                w && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) &&
                (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus); // the wheel does not take the focus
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
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new WheelGuard(qApp));
}

bool passesWheelOn(const QWidget *widget)
{
    return widget && !widget->hasFocus() &&
           !(widget->focusProxy() && widget->focusProxy()->hasFocus());
}

} // namespace wheel_guard
