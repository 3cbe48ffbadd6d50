/*
 * Hosts a page and turns focus changes of its window into lost and regained calls on a
 * SelectionKeeper. The news comes from three sources: the application state, the platform window
 * manager and the events of the top-level window. That window is followed through an event filter,
 * which moves along when the widget lands in another window.
 */
#include "core/widgets/text_selection_keeper.h"

#include "core/widgets/selection_keeper.h"
#include "platform/platform.h"
#include "platform/window_manager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

TextSelectionKeeper::TextSelectionKeeper(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    m_keeper = new SelectionKeeper(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);

    m_keeper->start();
    // One switch to another program can arrive here and through the window's events too, so the
    // keeper may get the same call twice.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    m_keeper->windowRegainedFocus();
                else
                    m_keeper->windowLostFocus();
            });
    try {
        connect(&platform::windowManager(), &platform::WindowManager::focusChanged, this,
                [this](bool focused) {
                    if (focused)
                        m_keeper->windowRegainedFocus();
                    else
                        m_keeper->windowLostFocus();
                });
    } catch (const std::logic_error &) {
        // No window manager registered: the window's own events suffice.
    }
    watchWindow();
}

TextSelectionKeeper::~TextSelectionKeeper()
{
    if (m_window && m_window != this)
        m_window->removeEventFilter(this);
    m_keeper->stop();
}

void TextSelectionKeeper::watchWindow()
{
    QWidget *top = window();
    if (top == m_window)
        return;
    // The old window must lose the filter first, or its events would still reach eventFilter.
    if (m_window && m_window != this)
        m_window->removeEventFilter(this);
    m_window = top;
    // When this widget is itself the window, event() already sees the events and no filter is
    // needed.
    if (top != this)
        top->installEventFilter(this);
}

bool TextSelectionKeeper::event(QEvent *event)
{
    switch (event->type()) {
    // A move of an ancestor sends no ParentChange here, so Show checks the window again.
    case QEvent::ParentChange:
    case QEvent::Show:
        watchWindow();
        break;
    default:
        break;
    }
    if (m_window == this)
        windowEvent(event);
    return QWidget::event(event);
}

bool TextSelectionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window)
        windowEvent(event);
    return QWidget::eventFilter(watched, event);
}

void TextSelectionKeeper::windowEvent(QEvent *event)
{
    if (!m_keeper)
        return;
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        m_keeper->windowLostFocus();
        break;
    case QEvent::WindowActivate:
        m_keeper->windowRegainedFocus();
        break;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const bool minimised = m_window && m_window->isMinimized();
        // Only entering or leaving the minimised state counts: going from normal to maximised
        // calls neither.
        if (minimised)
            m_keeper->windowLostFocus();
        else if (change->oldState().testFlag(Qt::WindowMinimized))
            m_keeper->windowRegainedFocus();
        break;
    }
    default:
        break;
    }
}
