/*
 * Draws a widget through a graphics effect that fades it in and slides it home. play() installs
 * the effect and starts a delayed animation on progress; each setProgress() asks for a repaint,
 * and draw() turns the value into opacity and shift.
 */
#include "features/auth/widgets/entrance_effect.h"

#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

EntranceEffect::EntranceEffect(QPoint offset, QObject *parent)
    : QGraphicsEffect(parent), m_offset(offset)
{}

void EntranceEffect::play(QWidget *widget, int delayMs, int durationMs, QPoint offset)
{
    if (!widget)
        return;
    auto *effect = new EntranceEffect(offset);
    widget->setGraphicsEffect(effect); // the widget owns it from here
    auto *animation = new QPropertyAnimation(effect, "progress", effect);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> target(widget);
    QPointer<EntranceEffect> self(effect);
    // The animation is a child of the effect, so removing the effect deletes both. If another
    // effect has replaced this one by then, it stays.
    QObject::connect(animation, &QPropertyAnimation::finished, effect, [target, self] {
        // Removed on the next turn of the event loop, not from inside its own animation.
        QTimer::singleShot(0, target, [target, self] {
            if (target && self && target->graphicsEffect() == self)
                target->setGraphicsEffect(nullptr);
        });
    });
    QTimer::singleShot(delayMs, effect, [animation] { animation->start(); });
}

void EntranceEffect::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

QRectF EntranceEffect::boundingRectFor(const QRectF &rect) const
{
    // Covers both the start and the end position, so no frame of the slide is cut off.
    return rect.united(rect.translated(m_offset));
}

void EntranceEffect::draw(QPainter *painter)
{
    if (m_progress <= 0.0)
        return;
    if (m_progress >= 1.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The shift is in device pixels: an offset of 20 at progress 0.25 and ratio 2 gives 20 * 0.75
    // * 2 = 30.
    const QPointF slide = QPointF(m_offset) * (1.0 - m_progress) * dpr;
    painter->save();
    // The pixmap and its offset are already in device coordinates, so the painter's own transform
    // must not apply again.
    painter->setWorldTransform(QTransform());
    painter->setOpacity(painter->opacity() * m_progress);
    painter->drawPixmap(QPointF(offset) + slide, pixmap);
    painter->restore();
}
