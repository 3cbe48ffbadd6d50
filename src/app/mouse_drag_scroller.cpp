#include "app/mouse_drag_scroller.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTextEdit>

namespace {

QPointer<MouseDragScroller> dragScrollerInstance;

// A widget whose own drag selects text.
bool selectsTextByDrag(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
        qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->textInteractionFlags() & Qt::TextSelectableByMouse;
    return false;
}

// A widget whose own drag means something else (a slider's handle, a splitter's bar).
bool hasOwnDrag(const QWidget *w)
{
    return qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QSplitterHandle *>(w);
}

} // namespace

MouseDragScroller::MouseDragScroller(QObject *parent) : QObject(parent) {}

void MouseDragScroller::install()
{
    if (dragScrollerInstance || !qApp)
        return;
    dragScrollerInstance = new MouseDragScroller(qApp);
    qApp->installEventFilter(dragScrollerInstance);
}

bool MouseDragScroller::isInstalled()
{
    return !dragScrollerInstance.isNull();
}

bool MouseDragScroller::scrollsByDrag(const QAbstractScrollArea *area)
{
    if (!area || qobject_cast<const QTextEdit *>(area) ||
        qobject_cast<const QPlainTextEdit *>(area))
        return false;
    if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
        area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return false;
    const QWidget *window = area->window();
    return !window || window->windowType() != Qt::Popup;
}

bool MouseDragScroller::eventFilter(QObject *watched, QEvent *event)
{
    // Only the events sent to widgets: the window's own copy must reach the window, which
    // routes the mouse to its widgets and keeps track of the pressed one.
    if (m_cancelling || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseMove:
        return moved(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return released();
    default:
        return false;
    }
}

void MouseDragScroller::pressed(QWidget *receiver, const QMouseEvent *event)
{
    const QPoint at = event->globalPosition().toPoint();
    // The same press passed on to a parent that the first receiver left it to.
    if (m_receiver && !m_dragging && at == m_pressAt && receiver->isAncestorOf(m_receiver))
        return;
    reset();
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return;

    QList<QPointer<QAbstractScrollArea>> areas;
    const QWidget *previous = nullptr;
    for (QWidget *w = receiver; w; previous = w, w = w->parentWidget()) {
        if (selectsTextByDrag(w) || hasOwnDrag(w))
            return;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            // Pressed on the view's frame, scroll bars or header rather than its content.
            if (previous != area->viewport())
                return;
            if (scrollsByDrag(area))
                areas.append(area);
        }
        if (w->isWindow())
            break;
    }
    if (areas.isEmpty())
        return;
    m_receiver = receiver;
    m_areas = areas;
    m_pressAt = at;
}

bool MouseDragScroller::moved(const QMouseEvent *event)
{
    if (!m_receiver && !m_dragging)
        return false;
    if (!(event->buttons() & Qt::LeftButton)) {
        reset();
        return false;
    }
    const QPoint at = event->globalPosition().toPoint();
    if (!m_dragging) {
        const QPoint delta = at - m_pressAt;
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return false;
        startDragging(delta);
        if (!m_dragging) {
            // Nothing around the press can move that way: the widget keeps its drag.
            reset();
            return false;
        }
        m_dragFrom = at;
    }
    if (!m_area) {
        reset();
        return false;
    }
    const QPoint d = at - m_dragFrom;
    m_area->horizontalScrollBar()->setValue(m_valuesFrom.x() - d.x());
    m_area->verticalScrollBar()->setValue(m_valuesFrom.y() - d.y());
    return true;
}

bool MouseDragScroller::released()
{
    const bool dragged = m_dragging;
    reset();
    return dragged;
}

void MouseDragScroller::startDragging(const QPoint &delta)
{
    const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
    QAbstractScrollArea *chosen = nullptr;
    for (const QPointer<QAbstractScrollArea> &area : std::as_const(m_areas)) {
        if (!area)
            continue;
        const QScrollBar *bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        if (bar->maximum() > bar->minimum()) {
            chosen = area;
            break;
        }
    }
    if (!chosen)
        return;
    // The view follows the pointer pixel by pixel, not item by item.
    if (auto *view = qobject_cast<QAbstractItemView *>(chosen)) {
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
    m_area = chosen;
    m_valuesFrom =
        QPoint(chosen->horizontalScrollBar()->value(), chosen->verticalScrollBar()->value());
    m_dragging = true;

    // The pressed widget lets go: a release far outside it clicks nothing.
    if (m_receiver) {
        const QPointF far(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
        QMouseEvent release(QEvent::MouseButtonRelease, far, far, far, Qt::LeftButton, Qt::NoButton,
                            QApplication::keyboardModifiers());
        m_cancelling = true;
        QCoreApplication::sendEvent(m_receiver, &release);
        m_cancelling = false;
    }
}

void MouseDragScroller::reset()
{
    m_receiver = nullptr;
    m_areas.clear();
    m_area = nullptr;
    m_dragging = false;
}
