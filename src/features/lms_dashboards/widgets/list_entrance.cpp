/*
 * Derives a card's opacity and shift from one shared clock and its row, so nothing is stored per
 * card. start() sets the clock and a repaint timer going, begin() and end() apply the values
 * during painting, and the timer stops itself once the visible rows are done.
 */
#include "features/lms_dashboards/widgets/list_entrance.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <algorithm>

bool ListEntrance::s_enabled = true;

ListEntrance::ListEntrance(QAbstractItemView *view, Timing timing)
    : QObject(view), m_view(view), m_timing(timing)
{
    m_frames = new QTimer(this);
    m_frames->setInterval(16);
    connect(m_frames, &QTimer::timeout, this, [this] {
        // Updating before the check gives the settled cards one last frame.
        m_view->viewport()->update();
        if (!running())
            m_frames->stop();
    });
}

void ListEntrance::start()
{
    if (!s_enabled) {
        // With an invalid clock, progress() returns 1.
        m_clock.invalidate();
        return;
    }
    m_clock.start();
    m_frames->start();
}

int ListEntrance::durationMs(int row) const
{
    // With base 400, step 50 and cap 200, row 2 takes 500 ms and row 10 takes 600.
    int extra = m_timing.stepMs * std::max(0, row);
    if (m_timing.capMs >= 0)
        extra = std::min(extra, m_timing.capMs);
    return m_timing.baseMs + extra;
}

qreal ListEntrance::progress(int row) const
{
    if (!m_clock.isValid())
        return 1;
    const int ms = durationMs(row);
    if (ms <= 0)
        return 1;
    const qreal t = std::clamp(qreal(m_clock.elapsed()) / ms, 0.0, 1.0);
    return QEasingCurve(m_timing.easing).valueForProgress(t);
}

bool ListEntrance::running() const
{
    if (!m_clock.isValid() || !m_view->model())
        return false;
    // Only the cards on screen matter; the last visible one takes longest.
    const int rows = m_view->model()->rowCount();
    int last = rows - 1;
    const QModelIndex bottom = m_view->indexAt(m_view->viewport()->rect().bottomRight() - QPoint(1, 1));
    if (bottom.isValid())
        last = bottom.row();
    return rows > 0 && m_clock.elapsed() < durationMs(std::max(0, last));
}

void ListEntrance::begin(QPainter *painter, int row) const
{
    // Saved before the early return, because end() restores in either case.
    painter->save();
    const qreal p = progress(row);
    if (p >= 1)
        return;
    painter->setOpacity(painter->opacity() * p);
    painter->translate(0, m_timing.rise * (1 - p));
}

void ListEntrance::end(QPainter *painter)
{
    painter->restore();
}
