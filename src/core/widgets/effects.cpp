#include "core/widgets/effects.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace effects {

bool hasEffectAround(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->graphicsEffect())
            return true;
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(),
                       [](const QWidget *w) { return w->graphicsEffect() != nullptr; });
}

QAbstractAnimation *fade(QWidget *widget, qreal from, qreal to, int ms, QEasingCurve curve,
                         std::function<void(qreal)> onStep)
{
    if (!widget)
        return nullptr;
    // A fade already running on this widget ends where it is.
    if (auto *running = widget->findChild<QVariantAnimation *>(QStringLiteral("effectsFade"),
                                                               Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
        if (qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()))
            widget->setGraphicsEffect(nullptr);
    }
    if (ms <= 0) {
        if (onStep)
            onStep(1.0);
        return nullptr;
    }
    const bool nested = hasEffectAround(widget);
    if (nested && !onStep)
        return nullptr;
    QPointer<QGraphicsOpacityEffect> opacity;
    if (!nested) {
        opacity = new QGraphicsOpacityEffect(widget);
        opacity->setOpacity(from);
        widget->setGraphicsEffect(opacity);
    }
    auto *animation = new QVariantAnimation(widget);
    animation->setObjectName(QStringLiteral("effectsFade"));
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [opacity, from, to, onStep](const QVariant &value) {
                         const qreal t = value.toReal();
                         if (opacity)
                             opacity->setOpacity(from + (to - from) * t);
                         if (onStep)
                             onStep(t);
                     });
    QPointer<QWidget> target(widget);
    QObject::connect(animation, &QAbstractAnimation::finished, widget,
                     [target, animation, opacity, to, onStep] {
                         animation->deleteLater();
                         if (onStep)
                             onStep(1.0);
                         // Fully shown: the effect goes, so it blocks no other effect.
                         if (target && opacity && to >= 1.0 && target->graphicsEffect() == opacity)
                             target->setGraphicsEffect(nullptr);
                     });
    animation->start();
    return animation;
}

namespace {

// Draws its widget faded and shifted by what is left of the entrance.
class EntranceEffect : public QGraphicsEffect
{
public:
    EntranceEffect(QPoint offset, QObject *parent) : QGraphicsEffect(parent), m_offset(offset) {}

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.united(rect.translated(m_offset));
    }

    void draw(QPainter *painter) override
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
        const QPointF slide = QPointF(m_offset) * (1.0 - m_progress) * dpr;
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setOpacity(painter->opacity() * m_progress);
        painter->drawPixmap(QPointF(offset) + slide, pixmap);
        painter->restore();
    }

private:
    QPoint m_offset;
    qreal m_progress = 0.0;
};

} // namespace

void enter(QWidget *widget, int delayMs, int durationMs, QPoint offset)
{
    if (!widget || hasEffectAround(widget) || durationMs <= 0)
        return;
    auto *effect = new EntranceEffect(offset, widget);
    widget->setGraphicsEffect(effect); // the widget owns it from here
    auto *animation = new QVariantAnimation(effect);
    animation->setDuration(durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> target(widget);
    QPointer<EntranceEffect> self(effect);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [self](const QVariant &v) {
                         if (self)
                             self->setProgress(v.toReal());
                     });
    QObject::connect(animation, &QVariantAnimation::finished, effect, [target, self] {
        // Removed on the next turn of the event loop, not from inside its own animation.
        QTimer::singleShot(0, target, [target, self] {
            if (target && self && target->graphicsEffect() == self)
                target->setGraphicsEffect(nullptr);
        });
    });
    QTimer::singleShot(delayMs, effect, [animation] { animation->start(); });
}

namespace {

// Paints a soft shadow around the panel it follows.
class ShadowWidget : public QWidget
{
public:
    ShadowWidget(QWidget *panel, const Shadow &shadow)
        : QWidget(panel->parentWidget()), m_panel(panel), m_shadow(shadow)
    {
        setObjectName(QStringLiteral("effectsShadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        panel->installEventFilter(this);
        follow();
    }

    void setShadow(const Shadow &shadow)
    {
        m_shadow = shadow;
        follow();
        update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_panel) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
            case QEvent::ParentChange:
                follow();
                break;
            case QEvent::Destroy:
                deleteLater();
                break;
            default:
                break;
            }
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const int steps = std::max(1, m_shadow.blur);
        const QRectF core = QRectF(rect()).adjusted(steps, steps, -steps, -steps);
        // Rings from the outside in, each a little darker: a blur without an effect.
        for (int i = 0; i < steps; ++i) {
            const qreal t = qreal(i + 1) / steps;
            QColor c = m_shadow.color;
            c.setAlphaF(m_shadow.color.alphaF() * t * t / steps * 2.2);
            p.setBrush(c);
            const qreal grow = steps - i;
            QPainterPath ring;
            ring.addRoundedRect(core.adjusted(-grow, -grow, grow, grow), m_shadow.radius + grow,
                                m_shadow.radius + grow);
            p.drawPath(ring);
        }
    }

private:
    void follow()
    {
        if (!m_panel)
            return;
        QWidget *parent = m_panel->parentWidget();
        if (!parent) {
            hide(); // never a window of its own
            return;
        }
        if (parentWidget() != parent) {
            setParent(parent);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        const int b = m_shadow.blur;
        setGeometry(m_panel->geometry().translated(m_shadow.offset).adjusted(-b, -b, b, b));
        setVisible(!m_panel->isHidden());
        stackUnder(m_panel);
    }

    QPointer<QWidget> m_panel;
    Shadow m_shadow;
};

} // namespace

QWidget *addShadow(QWidget *panel, const Shadow &shadow)
{
    if (!panel)
        return nullptr;
    auto *w = new ShadowWidget(panel, shadow);
    QObject::connect(panel, &QObject::destroyed, w, &QObject::deleteLater);
    return w;
}

void setShadow(QWidget *shadowWidget, const Shadow &shadow)
{
    if (auto *w = dynamic_cast<ShadowWidget *>(shadowWidget))
        w->setShadow(shadow);
}

} // namespace effects
