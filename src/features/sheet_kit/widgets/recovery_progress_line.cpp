#include "features/sheet_kit/widgets/recovery_progress_line.h"

#include "features/sheet_kit/recovery_look.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kCycleMs = 1400;
constexpr qreal kTrackOpacity = 0.2;
constexpr qreal kBarShare = 0.35;
} // namespace

RecoveryProgressLine::RecoveryProgressLine(QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("progressLine"));
    setFixedHeight(recovery_look::progressHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kCycleMs);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_phase = v.toReal();
        update();
    });
}

bool RecoveryProgressLine::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void RecoveryProgressLine::paintEvent(QPaintEvent *)
{
    using namespace recovery_look;
    QPainter p(this);
    p.fillRect(rect(), color(brandBlue, kTrackOpacity));
    const qreal barWidth = width() * kBarShare;
    const qreal x = -barWidth + (width() + barWidth) * m_phase;
    p.fillRect(QRectF(x, 0, barWidth, height()), color(brandBlue));
}

void RecoveryProgressLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void RecoveryProgressLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}
