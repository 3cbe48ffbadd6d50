/*
 * Paints a small centred bar and turns a left-button drag on it into height factors for the open
 * sheet around it. A press records where in the panel the pointer took hold, a move works out the
 * factor from that hold and the height of the host's parent, and a release drops the hold.
 */
#include "core/widgets/sheet_drag_handle.h"

#include "core/widgets/sheet_host.h"

#include <QMouseEvent>
#include <QPainter>

SheetDragHandle::SheetDragHandle(qreal minFactor, qreal maxFactor, const QColor &color,
                                 QWidget *parent)
    : QWidget(parent), m_min(minFactor), m_max(maxFactor), m_color(color)
{
    setObjectName(QStringLiteral("sheetDragHandle"));
    setFixedHeight(16);
    setMinimumWidth(40);
    setCursor(Qt::SizeVerCursor);
}

void SheetDragHandle::setBarWidth(int width)
{
    m_barWidth = width;
    setMinimumWidth(width);
    update();
}

void SheetDragHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF((width() - m_barWidth) / 2.0, (height() - 4) / 2.0, m_barWidth, 4), 2, 2);
}

void SheetDragHandle::mousePressEvent(QMouseEvent *event)
{
    SheetHost *host = SheetHost::of(this);
    if (!host || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grab = host->panel()->mapFromGlobal(event->globalPosition().toPoint()).y();
    event->accept();
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    SheetHost *host = SheetHost::of(this);
    if (m_grab < 0 || !host || !host->parentWidget() || host->parentWidget()->height() <= 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    QWidget *window = host->parentWidget();
    const int top = window->mapFromGlobal(event->globalPosition().toPoint()).y() - m_grab;
    // With a window 800 high, the pointer at y 320 and a grab of 20, top is 300 and the factor is
    // 500 / 800 = 0.625, which then goes through the clamp to m_min and m_max.
    const qreal factor = qreal(window->height() - top) / window->height();
    host->setHeightFactor(qBound(m_min, factor, m_max));
    event->accept();
}

void SheetDragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    m_grab = -1;
    QWidget::mouseReleaseEvent(event);
}
