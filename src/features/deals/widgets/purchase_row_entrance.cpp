/*
 * Turns the time since start() into an offset and opacity per row. The timer repaints the view
 * every 16 ms or so until tick() finds that the last row in sight has arrived.
 */
#include "features/deals/widgets/purchase_row_entrance.h"

#include <QAbstractItemView>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kFrameMs = 16;

} // namespace

PurchaseRowEntrance::Frame PurchaseRowEntrance::frameAt(int row, qint64 elapsedMs)
{
    // Linear in time: row 2 takes 400 ms, so at 100 ms t is 0.25, the offset 22.5 px and the
    // opacity 0.25.
    const qreal t = std::clamp(qreal(elapsedMs) / durationOf(row), qreal(0), qreal(1));
    return {kRisePx * (1 - t), t};
}

PurchaseRowEntrance::PurchaseRowEntrance(QAbstractItemView *view) : QObject(view), m_view(view)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &PurchaseRowEntrance::tick);
}

void PurchaseRowEntrance::start()
{
    m_started.start();
    m_running = true;
    m_timer->start();
    if (m_view)
        m_view->viewport()->update();
}

qint64 PurchaseRowEntrance::elapsed() const
{
    return m_clock ? m_clock() : m_started.elapsed();
}

PurchaseRowEntrance::Frame PurchaseRowEntrance::frame(int row) const
{
    return m_running ? frameAt(row, elapsed()) : Frame{};
}

void PurchaseRowEntrance::tick()
{
    if (!m_view) {
        m_timer->stop();
        m_running = false;
        return;
    }
    // Done once the last row in sight has arrived; rows further down are drawn in place.
    QWidget *viewport = m_view->viewport();
    // No index at the bottom edge means the rows end higher up, so the model's last row counts; an
    // empty model gives -1, which durationOf() treats as row 0.
    const QModelIndex last = m_view->indexAt(QPoint(1, viewport->height() - 1));
    const int lastRow =
        last.isValid() ? last.row() : (m_view->model() ? m_view->model()->rowCount() - 1 : 0);
    if (elapsed() >= durationOf(lastRow)) {
        m_timer->stop();
        m_running = false;
    }
    viewport->update();
}
