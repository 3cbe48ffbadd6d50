#include "core/widgets/effects.h"

#include "core/preferences.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScopedValueRollback>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace effects {

namespace {
std::optional<bool> s_reduceMotion;
constexpr auto kReduceMotionKey = "accessibility/reduce_motion";
} // namespace

bool reduceMotion()
{
    if (s_reduceMotion)
        return *s_reduceMotion;
    const QByteArray env = qgetenv("NORVANE_REDUCE_MOTION");
    if (!env.isEmpty())
        return env != "0";
    return Preferences::instance().getBool(QLatin1String(kReduceMotionKey), false);
}

void setReduceMotion(bool reduce)
{
    s_reduceMotion = reduce;
}

void clearReduceMotion()
{
    s_reduceMotion.reset();
}

int duration(int ms)
{
    return reduceMotion() ? 0 : std::max(0, ms);
}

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

namespace {

// Whether widget or a shown widget inside it paints opaquely (a scroll area's viewport, a
// filled panel). Qt then takes those parts as covering what lies under them, so an opacity
// effect on widget leaves that unpainted.
bool paintsOpaquely(const QWidget *widget)
{
    const auto opaque = [](const QWidget *w) {
        return !w->isHidden() &&
               (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent));
    };
    if (opaque(widget))
        return true;
    const QList<QWidget *> inside = widget->findChildren<QWidget *>();
    return std::any_of(inside.cbegin(), inside.cend(), opaque);
}

// A painted sibling of a widget that follows it (geometry, visibility, stacking): no effect,
// no mouse, no focus. Goes with the widget.
class Follower : public QWidget
{
public:
    Follower(QWidget *target, const QString &name)
        : QWidget(target->parentWidget()), m_target(target)
    {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        target->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_target)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ZOrderChange:
            follow();
            break;
        case QEvent::Hide:
            targetHidden();
            break;
        case QEvent::ParentChange:
            targetReparented();
            break;
        case QEvent::Destroy:
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    virtual void follow() = 0;
    virtual void targetHidden() { follow(); }
    virtual void targetReparented() { follow(); }

    QPointer<QWidget> m_target;
};

// Fades a widget with opaque parts: a sibling over it paints what lies under it (its ancestors
// without their children) at 1 - the widget's opacity, following its geometry. No effect.
class FadeCover : public Follower
{
public:
    explicit FadeCover(QWidget *target) : Follower(target, QStringLiteral("effectsFadeCover"))
    {
        follow();
    }

    static FadeCover *of(const QWidget *target)
    {
        if (!target || !target->parentWidget())
            return nullptr;
        const auto covers = target->parentWidget()->findChildren<FadeCover *>(
            QStringLiteral("effectsFadeCover"), Qt::FindDirectChildrenOnly);
        for (FadeCover *cover : covers)
            if (cover->m_target == target)
                return cover;
        return nullptr;
    }

    // The widget's opacity; the cover shows the rest.
    void setOpacity(qreal opacity)
    {
        m_opacity = std::clamp(opacity, 0.0, 1.0);
        refresh();
    }

    // The fade has ended at this opacity: a cover left over a hidden part goes with the part.
    void settle()
    {
        m_settled = true;
        if (m_opacity >= 1.0 || !m_target || m_target->isHidden())
            deleteLater();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_backdrop.isNull())
            return;
        QPainter p(this);
        p.setOpacity(1.0 - m_opacity);
        p.drawPixmap(0, 0, m_backdrop);
    }

protected:
    void targetHidden() override
    {
        if (m_settled)
            deleteLater();
        else
            hide();
    }
    void targetReparented() override { deleteLater(); }

    void follow() override
    {
        if (!m_target)
            return;
        setGeometry(m_target->geometry());
        setVisible(!m_target->isHidden());
        // Just above the widget, under whatever stands above it.
        const QObjectList siblings = parentWidget()->children();
        const qsizetype at = siblings.indexOf(m_target.data());
        QWidget *above = nullptr;
        for (qsizetype i = at + 1; at >= 0 && i < siblings.size() && !above; ++i) {
            auto *w = qobject_cast<QWidget *>(siblings.at(i));
            if (w && w != this && !w->isWindow())
                above = w;
        }
        if (above)
            stackUnder(above);
        else
            raise();
        refresh();
    }

private:
    // What lies under the widget: its ancestors, from the nearest filled one down, each
    // painted without its children.
    void refresh()
    {
        // Rendering sends the ancestors' pending resizes, which make the cover follow again.
        if (m_refreshing)
            return;
        const QScopedValueRollback<bool> busy(m_refreshing, true);
        QWidget *parent = parentWidget();
        if (!parent || size().isEmpty() || !isVisible()) {
            m_backdrop = QPixmap();
            return;
        }
        QList<QWidget *> chain;
        for (QWidget *w = parent; w; w = w->parentWidget()) {
            chain.prepend(w);
            if (w->isWindow() || w->autoFillBackground())
                break;
        }
        const qreal dpr = devicePixelRatioF();
        QPixmap backdrop(size() * dpr);
        backdrop.setDevicePixelRatio(dpr);
        backdrop.fill(Qt::transparent);
        for (qsizetype i = 0; i < chain.size(); ++i) {
            QWidget *w = chain.at(i);
            const QRect area(mapTo(w, QPoint(0, 0)), size());
            w->render(&backdrop, QPoint(), QRegion(area),
                      i == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        }
        m_backdrop = backdrop;
        update();
    }

    bool m_refreshing = false;
    QPixmap m_backdrop;
    qreal m_opacity = 1.0;
    bool m_settled = false;
};

} // namespace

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
    delete FadeCover::of(widget);
    ms = duration(ms);
    if (ms <= 0) {
        if (onStep)
            onStep(1.0);
        return nullptr;
    }
    // Opaque parts are faded by a painted cover (it nests inside any effect); anything else
    // by an opacity effect where no other effect is around.
    QPointer<FadeCover> cover;
    QPointer<QGraphicsOpacityEffect> opacity;
    // (Not in a splitter: it would take the cover for a pane of its own.)
    if (!widget->isWindow() && widget->parentWidget() &&
        !qobject_cast<QSplitter *>(widget->parentWidget()) && paintsOpaquely(widget)) {
        cover = new FadeCover(widget);
        cover->setOpacity(from);
    } else {
        const bool nested = hasEffectAround(widget);
        if (nested && !onStep)
            return nullptr;
        if (!nested) {
            opacity = new QGraphicsOpacityEffect(widget);
            opacity->setOpacity(from);
            widget->setGraphicsEffect(opacity);
        }
    }
    auto *animation = new QVariantAnimation(widget);
    animation->setObjectName(QStringLiteral("effectsFade"));
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [opacity, cover, from, to, onStep](const QVariant &value) {
                         const qreal t = value.toReal();
                         if (opacity)
                             opacity->setOpacity(from + (to - from) * t);
                         if (cover)
                             cover->setOpacity(from + (to - from) * t);
                         if (onStep)
                             onStep(t);
                     });
    QPointer<QWidget> target(widget);
    QObject::connect(animation, &QAbstractAnimation::finished, widget,
                     [target, animation, opacity, cover, to, onStep] {
                         animation->deleteLater();
                         if (onStep)
                             onStep(1.0);
                         if (cover) {
                             cover->setOpacity(to);
                             cover->settle();
                         }
                         // Fully shown: the effect goes, so it blocks no other effect.
                         if (target && opacity && to >= 1.0 && target->graphicsEffect() == opacity)
                             target->setGraphicsEffect(nullptr);
                     });
    // A fade stopped before its end (a new one on the widget) takes its cover with it.
    if (cover)
        QObject::connect(animation, &QObject::destroyed, cover, [cover] {
            if (cover)
                cover->settle();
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
    if (!widget || hasEffectAround(widget) || duration(durationMs) <= 0)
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
class ShadowWidget : public Follower
{
public:
    ShadowWidget(QWidget *panel, const Shadow &shadow)
        : Follower(panel, QStringLiteral("effectsShadow")), m_shadow(shadow)
    {
        follow();
    }

    void setShadow(const Shadow &shadow)
    {
        m_shadow = shadow;
        follow();
        update();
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

protected:
    void follow() override
    {
        if (!m_target)
            return;
        QWidget *parent = m_target->parentWidget();
        if (!parent) {
            hide(); // never a window of its own
            return;
        }
        if (parentWidget() != parent) {
            setParent(parent);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        const int b = m_shadow.blur;
        setGeometry(m_target->geometry().translated(m_shadow.offset).adjusted(-b, -b, b, b));
        setVisible(!m_target->isHidden());
        stackUnder(m_target);
    }

private:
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
