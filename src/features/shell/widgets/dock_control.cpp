/*
 * Turns pointer events into the hover, press and tooltip state that the dock's custom-drawn
 * controls share. Enter and leave events set a raw hover flag; combined with the enabled state it
 * gives a target for a single animation, whose value drives both the hover progress and the scale.
 * Subclasses read these in their paint events, and each animation step asks for a repaint.
 * GradientIconButton is a plain subclass that draws a gradient shape and an icon.
 */
#include "features/shell/widgets/dock_control.h"

#include "features/shell/nav_look.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

DockControl::DockControl(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setDuration(nav_look::hoverMs);
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverProgress = v.toReal();
        // The scale goes from 1 to the zoom along with the progress: a zoom of 1.1 at progress 0.5
        // gives 1.05.
        m_scale = 1 + (m_zoom - 1) * m_hoverProgress;
        update();
    });
    m_tooltipTimer = new QTimer(this);
    m_tooltipTimer->setSingleShot(true);
    m_tooltipTimer->setInterval(nav_look::tooltipDelayMs);
    connect(m_tooltipTimer, &QTimer::timeout, this, [this] {
        // The state is checked again because the control may have been hidden or lost its text
        // during the delay.
        if (m_hovered && !toolTip().isEmpty() && isVisible())
            QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())), toolTip(), this);
    });
}

void DockControl::setHoverZoom(qreal scale)
{
    m_zoom = scale;
    // Applies the new zoom at the current progress, without waiting for the next animation step.
    m_scale = 1 + (m_zoom - 1) * m_hoverProgress;
    update();
}

void DockControl::setHoverDuration(int ms)
{
    m_hoverAnimation->setDuration(ms);
}

// Moves the origin to the centre, scales and moves back, so the centre stays put: in a control 40
// wide at scale 1.1, x = 10 lands on 9. It affects only what is drawn afterwards.
void DockControl::applyZoom(QPainter &painter) const
{
    if (qFuzzyCompare(m_scale, 1.0))
        return;
    const QPointF c = QRectF(rect()).center();
    painter.translate(c);
    painter.scale(m_scale, m_scale);
    painter.translate(-c);
}

bool DockControl::isHovered() const
{
    return m_hovered && isEnabled();
}

void DockControl::setHovered(bool hovered)
{
    // A repeated state must not restart the tooltip delay.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // The tooltip follows the pointer whether the control is enabled or not.
    if (hovered) {
        m_tooltipTimer->start();
    } else {
        m_tooltipTimer->stop();
        // The tooltip is shared by the whole application, so it is hidden only while it shows this
        // control's text.
        if (QToolTip::isVisible() && QToolTip::text() == toolTip())
            QToolTip::hideText();
    }
    animateHover();
}

// Compares the target with where the progress is heading, not where it is, so a run already going
// the right way isn't restarted. If the pointer leaves at 0.6 on the way to 1, a new run starts
// from 0.6 down to 0 without a jump.
void DockControl::animateHover()
{
    const qreal target = isHovered() ? 1.0 : 0.0;
    const bool running = m_hoverAnimation->state() == QAbstractAnimation::Running;
    const qreal heading = running ? m_hoverAnimation->endValue().toReal() : m_hoverProgress;
    // The added 1 is needed because qFuzzyCompare() is unreliable when a value is 0.
    if (qFuzzyCompare(1 + heading, 1 + target))
        return;
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(target);
    m_hoverAnimation->start();
    update();
}

void DockControl::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void DockControl::leaveEvent(QEvent *event)
{
    setHovered(false);
    // A release that arrives after this no longer counts as a click.
    m_pressed = false;
    QWidget::leaveEvent(event);
}

void DockControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DockControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the control. The flag is cleared and
    // the event accepted before the signal, so the slots run last.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (isEnabled() && rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DockControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Disabled: the highlight and zoom go, the tooltip stays; enabled under the pointer:
        // they come back.
        animateHover();
        // Subclasses dim themselves when disabled, so a repaint is needed even if no hover
        // animation starts.
        update();
    }
    QWidget::changeEvent(event);
}

bool DockControl::event(QEvent *event)
{
    // Tooltips come from our own timer, which waits 350 ms.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QWidget::event(event);
}

void paintBrandShape(QPainter &painter, const QRectF &box, qreal radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(nav_look::brandGradient(box));
    if (radius < 0)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, radius, radius);
}

GradientIconButton::GradientIconButton(const QString &icon, int side, qreal radius, qreal iconSize,
                                       QWidget *parent)
    : DockControl(parent), m_icon(icon), m_radius(radius), m_iconSize(iconSize)
{
    setFixedSize(side, side);
}

// The opacity is set first and so dims the shape and the icon together. Hover progress and zoom
// are not used here, so hovering doesn't change the picture.
void GradientIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF box(rect());
    paintBrandShape(p, box, m_radius);
    nav_look::paintIcon(p, box, m_icon, m_iconSize, QColor::fromRgba(nav_look::white));
}
