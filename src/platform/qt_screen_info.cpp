/*
 * Reports the size, pixel ratio and free area of the screen the main window is on, and emits
 * changed when that screen or its geometry changes. The values are read afresh on each call; only
 * the signal connections are tied to m_followed. The event filter moves them when the window
 * changes screens.
 */
#include "platform/qt_screen_info.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

QtScreenInfo::QtScreenInfo(QWidget *window, QObject *parent) : ScreenInfo(parent), m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
    follow(screen());
}

QScreen *QtScreenInfo::screen() const
{
    if (m_window && m_window->screen())
        return m_window->screen();
    return QGuiApplication::primaryScreen();
}

void QtScreenInfo::follow(QScreen *screen)
{
    // Returning here keeps the same screen from being connected twice, which would emit changed
    // twice.
    if (screen == m_followed)
        return;
    // Otherwise changes of the screen the window has left would still be announced.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = screen;
    if (!screen)
        return;
    connect(screen, &QScreen::geometryChanged, this, &ScreenInfo::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenInfo::changed);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenInfo::changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ScreenInfo::changed);
}

bool QtScreenInfo::eventFilter(QObject *watched, QEvent *event)
{
    // The window moved to another screen (or got its native window on one).
    if (watched == m_window &&
        (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)) {
        QScreen *now = screen();
        // A window can be shown many times on one screen; only a real move is announced.
        if (now != m_followed) {
            follow(now);
            emit changed();
        }
    }
    // The event is passed on, so the window still handles it.
    return ScreenInfo::eventFilter(watched, event);
}

QSize QtScreenInfo::logicalSize() const
{
    const QScreen *s = screen();
    return s ? s->size() : QSize();
}

qreal QtScreenInfo::devicePixelRatio() const
{
    const QScreen *s = screen();
    return s ? s->devicePixelRatio() : 1.0;
}

QRect QtScreenInfo::availableGeometry() const
{
    const QScreen *s = screen();
    return s ? s->availableGeometry() : QRect();
}

} // namespace platform
