#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QMouseEvent;
class QWidget;

// Scroll views and item views scroll when dragged with the left mouse button, as they do with
// the wheel. One filter on the application serves every view, including those created later.
// A press still reaches its widget; once the pointer has moved further than the drag distance
// the widget gets a release far outside itself (so a button is not clicked and a list does not
// drag-select) and the view follows the pointer until the button is released.
//
// Left alone: text fields (a drag there selects text: line edits, spin boxes, editable combo
// boxes, text edits and labels whose text can be selected), sliders, views inside pop-ups
// (combo box and completer lists) and views that never scroll themselves (both scroll bars
// always off); a drag in a view that cannot move that way scrolls the view around it.
class MouseDragScroller : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();
    static bool isInstalled();

    // Whether a drag in area may scroll it (its kind, not its current range).
    static bool scrollsByDrag(const QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MouseDragScroller(QObject *parent);

    void pressed(QWidget *receiver, const QMouseEvent *event);
    bool moved(const QMouseEvent *event);
    bool released();
    void startDragging(const QPoint &delta);
    void reset();

    // The press being watched: its first receiver and the views around it, innermost first.
    QPointer<QWidget> m_receiver;
    QList<QPointer<QAbstractScrollArea>> m_areas;
    QPoint m_pressAt;
    // While dragging: the view that follows the pointer and where the drag began.
    QPointer<QAbstractScrollArea> m_area;
    QPoint m_dragFrom;
    QPoint m_valuesFrom;
    bool m_dragging = false;
    bool m_cancelling = false;
};
