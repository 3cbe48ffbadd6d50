#include "platform/qt_window_manager.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace platform {

QtWindowManager::QtWindowManager(QWidget *window, QObject *parent)
    : WindowManager(parent), m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
}

QCoro::Task<> QtWindowManager::waitUntilReadyToShow()
{
    // Ready once the event loop runs and has handled what start-up posted.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

void QtWindowManager::maximize()
{
    if (m_window)
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) |
                                 Qt::WindowMaximized);
}

void QtWindowManager::show()
{
    if (m_window)
        m_window->show();
}

void QtWindowManager::focus()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}

void QtWindowManager::setMinimumSize(const QSize &size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}

QRect QtWindowManager::bounds() const
{
    return m_window ? m_window->geometry() : QRect();
}

void QtWindowManager::setBounds(const QRect &bounds)
{
    if (m_window)
        m_window->setGeometry(bounds);
}

bool QtWindowManager::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool QtWindowManager::isFocused() const
{
    return m_window && m_window->isActiveWindow();
}

bool QtWindowManager::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

bool QtWindowManager::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

QString QtWindowManager::title() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void QtWindowManager::setTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            emit focusChanged(true);
            break;
        case QEvent::WindowDeactivate:
            emit focusChanged(false);
            break;
        case QEvent::Resize:
            emit resized(static_cast<QResizeEvent *>(event)->size());
            break;
        case QEvent::Close:
            emit closeRequested();
            break;
        default:
            break;
        }
    }
    return WindowManager::eventFilter(watched, event);
}

} // namespace platform
