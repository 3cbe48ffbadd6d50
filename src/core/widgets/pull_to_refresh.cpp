/*
 * Counts upward wheel travel at the top of a scroll area through an event filter on its viewport,
 * and calls the refresh function when kThreshold is reached.
 */
#include "core/widgets/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace pull_to_refresh {

namespace {

class PullWatcher : public QObject
{
public:
    PullWatcher(QAbstractScrollArea *area, std::function<void()> refresh)
        : QObject(area), m_area(area), m_refresh(std::move(refresh))
    {
        setObjectName(QStringLiteral("pullToRefresh"));
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || watched != m_area->viewport())
            return QObject::eventFilter(watched, event);
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QScrollBar *bar = m_area->verticalScrollBar();
        const int dy = wheel->angleDelta().y();
        // A list too short to scroll rests at its minimum, so it can be pulled too; a purely
        // sideways swipe has dy 0 and restarts the count.
        if (dy > 0 && bar->value() == bar->minimum()) {
            m_pull += dy;
            if (m_pull >= kThreshold) {
                // Notches of 120 add up to 120, 240, 360, and the third one fires. The count is
                // cleared before the call, so the next refresh needs a full pull.
                m_pull = 0;
                if (m_refresh)
                    m_refresh();
            }
        } else {
            m_pull = 0;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractScrollArea *m_area;
    std::function<void()> m_refresh;
    int m_pull = 0;
};

} // namespace

QObject *attach(QAbstractScrollArea *area, std::function<void()> refresh)
{
    return new PullWatcher(area, std::move(refresh));
}

} // namespace pull_to_refresh
