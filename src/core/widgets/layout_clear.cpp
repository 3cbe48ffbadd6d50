#include "core/widgets/layout_clear.h"

#include "core/widgets/retire_widget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// The widgets an input event is being delivered to, until the event loop that delivered it
// turns again. A nested loop run from inside a handler (a menu's or a dialog's exec) is no
// such turn: the widget the handler is for stays noted until the loop it came by turns.
class InputInFlight : public QObject
{
public:
    using QObject::QObject;

    static InputInFlight *instance;

    bool touches(const QWidget *w) const
    {
        for (const Noted &n : m_receivers)
            if (n.receiver && (n.receiver == w || w->isAncestorOf(n.receiver)))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            if (watched->isWidgetType())
                note(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Noted
    {
        QPointer<QWidget> receiver;
        int loopLevel;
    };

    void note(QWidget *receiver)
    {
        m_receivers.append({receiver, thread()->loopLevel()});
        if (m_clearQueued)
            return;
        m_clearQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // What came by this loop or one nested in it is done; what came by an outer
                // loop is still being handled below this one.
                const int level = thread()->loopLevel();
                m_receivers.removeIf(
                    [level](const Noted &n) { return !n.receiver || n.loopLevel >= level; });
                m_clearQueued = false;
            },
            Qt::QueuedConnection);
    }

    QList<Noted> m_receivers;
    bool m_clearQueued = false;
};

InputInFlight *InputInFlight::instance = nullptr;

void disposeWidget(QWidget *w, LayoutClear how)
{
    switch (how) {
    case LayoutClear::Keep:
        break;
    case LayoutClear::Delete:
        // Deleted under its own press or key, Qt's handling of that event goes on in freed
        // memory once the handler returns.
        if (InputInFlight::instance && InputInFlight::instance->touches(w))
            retirePage(w);
        else
            delete w;
        break;
    case LayoutClear::DeleteLater:
        w->deleteLater();
        break;
    case LayoutClear::HideAndDeleteLater:
        w->hide();
        w->deleteLater();
        break;
    case LayoutClear::HideUnnameAndDeleteLater:
        w->hide();
        w->setObjectName(QString());
        w->deleteLater();
        break;
    case LayoutClear::Retire:
        retireWidget(w);
        break;
    case LayoutClear::RetirePage:
        retirePage(w);
        break;
    }
}

// Where the focus waits while a widget of layout goes: the scroll area around the layout (which
// neither scrolls for it nor goes away with a rebuild), or the layout's widget when there is none.
// Found before any item is taken: a nested layout taken out has no widget of its own any more.
QWidget *focusHost(QLayout *layout)
{
    QWidget *host = layout->parentWidget();
    for (QWidget *up = host; up; up = up->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            return area;
    return host;
}

// A widget going away with the focus would hand it to the next control in the chain, and a
// scroll area around both would scroll to that one: the focus waits on host instead.
void parkFocus(QWidget *w, QWidget *host)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != w && !w->isAncestorOf(focus)))
        return;
    if (host)
        host->setFocus(Qt::OtherFocusReason);
}

void clearItems(QLayout *layout, LayoutClear how, const QList<QWidget *> &keep, int keepFirst,
                int keepLast, QWidget *host)
{
    if (!layout)
        return;
    while (layout->count() > keepFirst + keepLast) {
        QLayoutItem *item = layout->takeAt(keepFirst);
        if (QWidget *w = item->widget()) {
            if (!keep.contains(w) && how != LayoutClear::Keep) {
                parkFocus(w, host);
                disposeWidget(w, how);
            }
        } else if (QLayout *nested = item->layout()) {
            clearItems(nested, how, keep, 0, 0, host);
        }
        delete item; // a nested layout is its own item
    }
}

} // namespace

void installLayoutClearGuard()
{
    if (InputInFlight::instance || !qApp)
        return;
    InputInFlight::instance = new InputInFlight(qApp);
    qApp->installEventFilter(InputInFlight::instance);
}

void clearLayout(QLayout *layout, LayoutClear how, const QList<QWidget *> &keep)
{
    installLayoutClearGuard();
    if (layout)
        clearItems(layout, how, keep, 0, 0, focusHost(layout));
}

void clearLayoutItems(QLayout *layout, LayoutClear how, int keepFirst, int keepLast)
{
    installLayoutClearGuard();
    if (layout)
        clearItems(layout, how, {}, keepFirst, keepLast, focusHost(layout));
}
