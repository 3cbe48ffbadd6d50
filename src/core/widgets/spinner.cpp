/*
 * Draws a rotating arc whose length grows and shrinks, driven by a repeating timer. Each timeout
 * advances a frame counter and asks for a repaint, and the paint step works out the whole arc from
 * that counter. Show and hide events start and stop the timer, so a hidden spinner costs no ticks.
 */
#include "core/widgets/spinner.h"

#include "core/theme/core_tokens.h"

#include <QPainter>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace {
constexpr int kFramesPerTurn = 80;
} // namespace

Spinner::Spinner(QWidget *parent)
    : Spinner(tokens::spinnerDiameter, tokens::spinnerStroke, tokens::color(tokens::spinnerColor),
              parent)
{}

Spinner::Spinner(int diameter, qreal strokeWidth, const QColor &color, QWidget *parent)
    : QWidget(parent), m_timer(new QTimer(this)), m_color(color), m_diameter(diameter),
      m_stroke(strokeWidth)
{
    setObjectName(QStringLiteral("spinner"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer->setInterval(tokens::spinnerFrameMs);
    connect(m_timer, &QTimer::timeout, this, &Spinner::tick);
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::setDiameter(int diameter)
{
    // The size policy is fixed to sizeHint(), so the layout has to be told that the hint changed.
    m_diameter = diameter;
    updateGeometry();
    update();
}

void Spinner::setStrokeWidth(qreal width)
{
    m_stroke = width;
    update();
}

bool Spinner::isSpinning() const
{
    return m_timer->isActive();
}

QSize Spinner::sizeHint() const
{
    return {m_diameter, m_diameter};
}

QSize Spinner::minimumSizeHint() const
{
    return sizeHint();
}

void Spinner::tick()
{
    // Wraps after two full turns, where angle and length both equal those of frame 0, so no jump
    // shows.
    m_frame = (m_frame + 1) % (kFramesPerTurn * 2);
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The pen straddles the box's edge, so one stroke width is taken off to keep the arc inside
    // the widget.
    const qreal side = qMin(width(), height()) - m_stroke;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The arc turns once per kFramesPerTurn frames while its length breathes between 30° and 270°.
    const qreal phase = qreal(m_frame) / kFramesPerTurn;
    const qreal start = -phase * 360.0;
    const qreal span = 30.0 + 240.0 * std::fabs(std::sin(phase * std::numbers::pi));
    // drawArc counts sixteenths of a degree, counter-clockwise when positive. Frame 40 gives start
    // -180° and span 270°.
    p.drawArc(box, int(start * 16), int(span * 16));
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}
