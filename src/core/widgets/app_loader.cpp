/*
 * Draws a row of dots moving as a wave, with a timer that runs only between the show and hide
 * events. Each tick merely asks for a repaint; the paint works out the dots' positions from the
 * clock time since showing, so late or dropped ticks do not slow the wave.
 */
#include "core/widgets/app_loader.h"

#include "core/widgets/control_look.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kDots = 5;
constexpr int kFrameMs = 16;
constexpr qreal kCycleMs = 1000;
constexpr qreal kStagger = 0.12; // of a cycle between neighbouring dots
} // namespace

AppLoader::AppLoader(int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_size(std::max(1, size)),
      m_color(color.isValid() ? color : controls::color(controls::loaderColor)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("appLoader"));
    // Clicks pass through to whatever lies beneath the loader.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

bool AppLoader::isAnimating() const
{
    return m_timer->isActive();
}

QSize AppLoader::sizeHint() const
{
    return {m_size, m_size};
}

QSize AppLoader::minimumSizeHint() const
{
    return sizeHint();
}

void AppLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restarts the wave from its beginning at each showing.
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_timer->start();
}

void AppLoader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void AppLoader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    const qreal s = m_size;
    const QPointF origin(rect().center().x() + 0.5 - s / 2, rect().center().y() + 0.5 - s / 2);
    const qreal step = s / kDots;
    const qreal dot = step * 0.6;
    const qreal t = (QDateTime::currentMSecsSinceEpoch() - m_startMs) / kCycleMs;
    for (int i = 0; i < kDots; ++i) {
        // Each dot rises and falls, a little after its left neighbour.
        const qreal phase = std::fmod(t - i * kStagger + 10.0, 1.0);
        const qreal lift = std::sin(phase * 2 * M_PI);
        const qreal cx = origin.x() + step * (i + 0.5);
        // Subtracting the dot from the swing keeps it inside: at size 40 the centre rises 15.2 of
        // 20.
        const qreal cy = origin.y() + s / 2 - lift * (s / 2 - dot);
        p.drawEllipse(QPointF(cx, cy), dot / 2, dot / 2);
    }
}
