#include "core/session/live_state.h"

#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

LiveState::LiveState(QWidget *screen, QObject *parent) : QObject(parent), m_screen(screen)
{
    if (m_screen) {
        m_screen->installEventFilter(this);
        connect(m_screen, &QObject::destroyed, this, [this] {
            m_screen = nullptr;
            m_live = false;
        });
    }
}

void LiveState::activate()
{
    m_live = true;
}

void LiveState::deactivate()
{
    m_live = false;
}

bool LiveState::takenOut() const
{
    if (!m_screen)
        return true;
    // Hidden with its window (closed, not minimised): the window is explicitly hidden.
    if (m_screen->window()->isHidden())
        return true;
    for (const QWidget *w = m_screen; w && !w->isWindow(); w = w->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
        if (stack && stack->indexOf(const_cast<QWidget *>(w)) < 0)
            return true;
    }
    return false;
}

bool LiveState::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous show and hide events come from the window system (minimise, restore) and
    // change nothing in the tree.
    if (watched == m_screen && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            activate();
        else if (event->type() == QEvent::Hide && takenOut())
            deactivate();
    }
    return QObject::eventFilter(watched, event);
}
