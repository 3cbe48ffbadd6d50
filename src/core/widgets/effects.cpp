#include "core/widgets/effects.h"

#include "core/preferences.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QScopedValueRollback>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QSplitter>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>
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

QPixmap transparentPixmap(QSize size, qreal dpr)
{
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// What lies under a widget inside parent: parent and its ancestors up to the nearest filled
// one (or the window), outermost first, each painted without its children.
QList<QWidget *> backdropChain(QWidget *parent)
{
    QList<QWidget *> chain;
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        chain.prepend(w);
        if (w->isWindow() || w->autoFillBackground())
            break;
    }
    return chain;
}

// Whether what the chain paints is opaque (not a translucent window).
bool opaqueChain(const QList<QWidget *> &chain)
{
    const QWidget *base = chain.constFirst();
    return !base->testAttribute(Qt::WA_TranslucentBackground) &&
           base->palette().brush(base->backgroundRole()).isOpaque();
}

// Paints the chain under area (at `at` in parent, the chain's last widget) into device, from
// its top left.
void paintChain(const QList<QWidget *> &chain, QPaintDevice *device, QPoint at, QSize area)
{
    QWidget *parent = chain.constLast();
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QWidget *w = chain.at(i);
        const QRect under(parent->mapTo(w, at), area);
        w->render(device, QPoint(), QRegion(under),
                  i == 0 ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
}

// The one colour of what lies under area of parent when it is a single opaque colour
// throughout (a page's plain background), found a strip at a time so that no picture of the
// whole area is made; none when anything is drawn there.
std::optional<QRgb> plainColourUnder(const QList<QWidget *> &chain, QRect area, qreal dpr)
{
    if (area.isEmpty() || !opaqueChain(chain))
        return std::nullopt;
    constexpr int kStrip = 64;
    QImage strip(QSize(area.width(), kStrip) * dpr, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(dpr);
    std::optional<QRgb> colour;
    for (int top = 0; top < area.height(); top += kStrip) {
        const int h = std::min(kStrip, area.height() - top);
        strip.fill(Qt::transparent);
        paintChain(chain, &strip, area.topLeft() + QPoint(0, top), QSize(area.width(), h));
        const int rows = std::min(strip.height(), int(std::ceil(h * dpr)));
        for (int y = 0; y < rows; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
            if (!colour) {
                if (qAlpha(line[0]) != 255)
                    return std::nullopt;
                colour = line[0];
            }
            const QRgb c = *colour;
            if (!std::all_of(line, line + strip.width(), [c](QRgb p) { return p == c; }))
                return std::nullopt;
        }
    }
    return colour;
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
        case QEvent::ShowToParent:
        case QEvent::ZOrderChange:
            follow();
            break;
        case QEvent::Hide:
        // Hidden while its window is not on show yet: no Hide comes then.
        case QEvent::HideToParent:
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

// Whether an event to a widget inside a faded widget may change what it shows. Painting alone
// (update()) sends no event, but what leads to it nearly always does: a layout, a show, an input
// event, a timer (a caret, an item view's delayed layout), a queued call. (A repaint asked for
// while painting, as the picture is taken, is not a change.)
bool mayChangeLook(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::ChildRemoved:
    case QEvent::ZOrderChange:
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
    case QEvent::ReadOnlyChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Timer:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

// The widget an object belongs to: itself, or the nearest widget among its parents.
const QWidget *owningWidget(const QObject *object)
{
    for (; object; object = object->parent())
        if (object->isWidgetType())
            return static_cast<const QWidget *>(object);
    return nullptr;
}

// Whether a child of a scroll area holds its scroll bar: a range change repaints the bar
// without an event.
bool isScrollBarHolder(const QWidget *w)
{
    return w->objectName().startsWith(QLatin1String("qt_scrollarea_")) &&
           w->objectName() != QLatin1String("qt_scrollarea_viewport");
}

// Where a widget itself may have changed, in its own coordinates, when it got a layout
// request, a queued call or a timer: its area less that of the widgets inside with a layout
// of their own. A change in one of those (a text, a child shown, a size) reaches its own
// layout as a request of its own; its own background changes only with an event of its own
// (a palette, a style). Widgets without a layout are looked into: what they hold with a
// layout tells its changes itself (a holder filled by its content, a scroll area's content).
QRegion ownArea(const QWidget *widget, int depth = 0)
{
    QRegion area(widget->rect());
    if (depth > 4)
        return area;
    for (const QObject *object : widget->children()) {
        if (!object->isWidgetType())
            continue;
        const auto *child = static_cast<const QWidget *>(object);
        if (child->isWindow() || child->isHidden() || isScrollBarHolder(child))
            continue;
        area -= child->geometry();
        if (!child->layout())
            area |= ownArea(child, depth + 1).translated(child->pos());
    }
    return area;
}

// The events whose receiver stands for a change somewhere in it that sent it no event of its own.
bool standsForInnerChange(QEvent::Type type)
{
    return type == QEvent::LayoutRequest || type == QEvent::MetaCall || type == QEvent::Timer;
}

// Fades a widget with opaque parts: a sibling over it, following its geometry, paints what lies
// under it (its ancestors without their children) and over that a picture of the widget at its
// opacity. No effect. The cover is opaque, so a frame repaints only the cover, not the widget
// and its ancestors under it; the picture is taken again only when the widget changes (an
// event inside it that may change its look), at most once a frame. Where what lies under the
// widget is not opaque (a translucent window), the cover paints only that at 1 - the opacity,
// over the widget painted as usual.
class FadeCover : public Follower
{
public:
    // rising: the fade goes up from opacity, so the widget's picture is taken ahead.
    FadeCover(QWidget *target, qreal opacity, bool rising)
        : Follower(target, QStringLiteral("effectsFadeCover")),
          m_opacity(std::clamp(opacity, 0.0, 1.0)), m_rising(rising)
    {
        // The application's events, for those to the widget and to what lies inside it.
        target->removeEventFilter(this);
        qApp->installEventFilter(this);
        follow();
    }
    ~FadeCover() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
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

    // No fade: the cover stays over the widget, showing what lies under it, while the widget
    // is rendered a band a turn (its layouts, polish and glyphs done then), and then goes, so
    // that the widget shows whole at once and no one turn paints all of it the first time.
    void revealWhenWarm()
    {
        m_reveal = true;
        m_opacity = 0.0;
        m_rising = true;
        prepare();
    }

    // The widget's opacity; the cover shows the rest.
    void setOpacity(qreal opacity)
    {
        m_opacity = std::clamp(opacity, 0.0, 1.0);
        if (m_opacity <= 0.0 && !m_rising) {
            m_picture = QPixmap(); // only what lies under shows
            m_changed = QRegion();
        }
        prepare();
        update();
    }

    // The fade has ended at this opacity: a cover left over a hidden part goes with the part.
    void settle()
    {
        m_settled = true;
        if (m_opacity >= 1.0 || !m_target || m_target->isHidden()) {
            deleteLater();
            return;
        }
        // Left over the widget at nothing of it: no picture to keep, only the widget to follow.
        if (m_opacity <= 0.0) {
            m_rising = false;
            m_picture = QPixmap();
            m_changed = QRegion();
            qApp->removeEventFilter(this);
            m_target->installEventFilter(this);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target) {
            // The widget's own layout request stands for a change of a widget it holds.
            if (!m_picture.isNull() && !m_refreshing && standsForInnerChange(event->type())) {
                m_changed |= ownArea(m_target);
                update();
            }
            return Follower::eventFilter(watched, event);
        }
        if (m_picture.isNull() || m_refreshing || !m_target || !mayChangeLook(event->type()))
            return false;
        const QWidget *owner = owningWidget(watched);
        if (!owner || owner == this || !m_target->isAncestorOf(owner))
            return false;
        // A plain widget without a layout does nothing with a layout request; what a layout
        // changes shows as moves and resizes.
        if (event->type() == QEvent::LayoutRequest && !owner->layout() &&
            owner->metaObject() == &QWidget::staticMetaObject)
            return false;
        // The part of the picture to take again: where the widget is and, moved or resized,
        // where it was; for a layout request, a queued call or a timer only the part of it
        // that tells no change of its own.
        const QPoint at = owner->mapTo(m_target, QPoint(0, 0));
        QRegion area(QRect(at, owner->size()));
        if (owner == watched && event->type() == QEvent::Move) {
            const auto *move = static_cast<const QMoveEvent *>(event);
            area |= area.translated(move->oldPos() - move->pos());
        } else if (owner == watched && event->type() == QEvent::Resize) {
            area |= QRect(at, static_cast<const QResizeEvent *>(event)->oldSize());
        } else if (standsForInnerChange(event->type())) {
            area = ownArea(owner).translated(at);
        }
        m_changed |= area & m_target->rect();
        update(); // taken again by the next frame
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasBackdrop())
            return;
        QPainter p(this);
        if (!m_opaque) {
            p.setOpacity(1.0 - m_opacity);
            p.drawPixmap(0, 0, m_backdrop);
            return;
        }
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (m_plain)
            p.fillRect(rect(), QColor::fromRgba(*m_plain));
        else
            p.drawPixmap(0, 0, m_backdrop);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (m_opacity > 0.0 && pictureComplete()) {
            p.setOpacity(m_opacity);
            p.drawPixmap(0, 0, m_picture);
        }
    }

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
        // What lies under changes with where the cover is in the window and its size.
        const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
        if (inWindow != m_backdropAt) {
            m_backdropAt = inWindow;
            m_backdropStale = true;
        }
        if (m_picture.size() != size() * devicePixelRatioF())
            m_picture = QPixmap(); // taken again whole
        prepare();
        update();
    }

private:
    // Renders what is out of date: the backdrop, and the picture once the widget shows.
    void prepare()
    {
        // Rendering sends the widgets' pending resizes, which make the cover follow again.
        if (m_refreshing)
            return;
        const QScopedValueRollback<bool> busy(m_refreshing, true);
        if (!parentWidget() || size().isEmpty() || !isVisible()) {
            m_backdrop = QPixmap();
            m_plain.reset();
            m_picture = QPixmap();
            setOpaque(false);
            return;
        }
        if (m_backdropStale || !hasBackdrop())
            renderBackdrop();
        if (!m_opaque) {
            if (m_reveal) // nothing hides the widget: it shows as it is
                reveal();
            return;
        }
        if (m_opacity > 0.0) {
            // A fade in shows the widget once its picture is whole: a band a frame at first,
            // the rest at once from half way.
            if (m_rising && m_opacity < 0.5 && !pictureComplete()) {
                if (!justRendered())
                    renderBand();
                if (!pictureComplete()) {
                    takePictureLater();
                    return;
                }
            }
            while (!pictureComplete())
                renderBand();
            if (!m_changed.isEmpty())
                renderChanged();
        } else if (m_rising && !pictureComplete()) {
            takePictureLater();
        }
    }

    // The picture is taken a band a turn ahead of the frames that show it, so that no one turn
    // paints the whole widget.
    static constexpr int kBands = 6;
    bool pictureComplete() const
    {
        return (m_reveal || !m_picture.isNull()) && m_bandsDone >= kBands;
    }

    void reveal()
    {
        m_reveal = false;
        m_opacity = 1.0;
        settle();
    }

    void takePictureLater()
    {
        if (m_bandPending)
            return;
        m_bandPending = true;
        // A timer, not a queued call: the event loop turns (input, other timers) in between.
        QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
            m_bandPending = false;
            if (m_refreshing || !m_opaque || !m_target || !isVisible() || size().isEmpty() ||
                pictureComplete())
                return;
            // Not straight after another band (a frame's, due with this timer).
            if (justRendered()) {
                takePictureLater();
                return;
            }
            {
                const QScopedValueRollback<bool> busy(m_refreshing, true);
                renderBand();
            }
            if (!pictureComplete())
                takePictureLater();
            else if (m_reveal)
                reveal();
            else if (m_opacity > 0.0)
                update();
        });
    }

    bool hasBackdrop() const { return m_plain || !m_backdrop.isNull(); }

    // What lies under the widget: its ancestors, from the nearest filled one down, each
    // painted without its children. A plain colour there is kept as the colour, not a picture.
    void renderBackdrop()
    {
        const QList<QWidget *> chain = backdropChain(parentWidget());
        const bool opaque = opaqueChain(chain);
        const qreal dpr = devicePixelRatioF();
        m_backdropStale = false;
        const std::optional<QRgb> was =
            std::exchange(m_plain, plainColourUnder(chain, geometry(), dpr));
        if (was != m_plain)
            m_picture = QPixmap(); // taken over what lies under it now
        if (m_plain) {
            m_backdrop = QPixmap();
            setOpaque(true);
            return;
        }
        // Rendered into the last backdrop where it fits.
        QPixmap backdrop = std::exchange(m_backdrop, QPixmap());
        if (backdrop.size() != size() * dpr)
            backdrop = transparentPixmap(size(), dpr);
        else
            backdrop.fill(Qt::transparent);
        paintChain(chain, &backdrop, pos(), size());
        m_backdrop = backdrop;
        setOpaque(opaque);
    }

    // The next band of the picture, from the top; a picture begun afresh when there is none.
    // What changes inside the widget meanwhile is taken again once the bands are in. Over a
    // plain colour the picture is the widget over that colour, opaque: each band is filled
    // with it as it is taken, so the picture's memory is only touched band by band.
    void renderBand()
    {
        if (m_reveal) {
            // Rendered for its side effects only, into a band's room that is dropped.
            const QRect band = nextBand();
            if (!band.isEmpty()) {
                const qreal dpr = devicePixelRatioF();
                QPixmap scratch(band.size() * dpr);
                scratch.setDevicePixelRatio(dpr);
                m_target->render(&scratch, QPoint(), QRegion(band), QWidget::DrawChildren);
            }
            ++m_bandsDone;
            m_bandRendered.start();
            return;
        }
        if (m_picture.isNull()) {
            const qreal dpr = devicePixelRatioF();
            if (m_plain) {
                m_picture = QPixmap(size() * dpr); // filled band by band
                m_picture.setDevicePixelRatio(dpr);
            } else {
                m_picture = transparentPixmap(size(), dpr);
            }
            m_bandsDone = 0;
            m_changed = QRegion();
        }
        const QRect band = nextBand();
        if (!band.isEmpty()) {
            if (m_plain)
                clearPicture(QRegion(band));
            m_target->render(&m_picture, band.topLeft(), QRegion(band), QWidget::DrawChildren);
        }
        ++m_bandsDone;
        m_bandRendered.start();
    }

    // The part of the widget the next band takes: a kBands-th of its height, from the top.
    QRect nextBand() const
    {
        const int h = height();
        const int top = h * m_bandsDone / kBands;
        return QRect(0, top, width(), h * (m_bandsDone + 1) / kBands - top);
    }

    // Whether a band was taken a moment ago: the next waits for the event loop to turn.
    bool justRendered() const
    {
        return m_bandRendered.isValid() && m_bandRendered.elapsed() < 3;
    }

    // Only the parts of the picture where the widget changed.
    void renderChanged()
    {
        const QRegion changed = std::exchange(m_changed, QRegion());
        clearPicture(changed);
        m_target->render(&m_picture, changed.boundingRect().topLeft(), changed,
                         QWidget::DrawChildren);
    }

    // Where the picture is taken again: the plain colour under the widget, or nothing.
    void clearPicture(const QRegion &area)
    {
        QPainter clear(&m_picture);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor under = m_plain ? QColor::fromRgba(*m_plain) : QColor(Qt::transparent);
        for (const QRect &r : area)
            clear.fillRect(r, under);
    }

    // An opaque cover hides the widget from painting: nothing under it repaints for a frame.
    void setOpaque(bool opaque)
    {
        if (opaque == m_opaque)
            return;
        m_opaque = opaque;
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        if (!opaque)
            m_picture = QPixmap();
    }

    bool m_refreshing = false;
    bool m_opaque = false;
    bool m_backdropStale = true;
    QRect m_backdropAt; // the cover's place in the window when the backdrop was rendered
    int m_bandsDone = 0;
    bool m_bandPending = false;
    QElapsedTimer m_bandRendered;
    QRegion m_changed; // where the widget changed since its picture was taken
    QPixmap m_backdrop;
    std::optional<QRgb> m_plain; // the backdrop when it is one colour (no picture of it)
    QPixmap m_picture;
    qreal m_opacity = 1.0;
    bool m_rising = false;
    bool m_settled = false;
    bool m_reveal = false; // see revealWhenWarm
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
        cover = new FadeCover(widget, from, to > from);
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

void revealIn(QWidget *widget, int ms)
{
    if (!widget)
        return;
    if (duration(ms) > 0) {
        fadeIn(widget, ms);
        return;
    }
    fade(widget, 0, 1, 0); // ends a running fade
    if (widget->isWindow() || !widget->parentWidget() ||
        qobject_cast<QSplitter *>(widget->parentWidget()) || !paintsOpaquely(widget))
        return;
    (new FadeCover(widget, 0.0, true))->revealWhenWarm();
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
    // The delay runs as the first part of the entrance, so that the entrance is running (and
    // can be seen to be) from now on, not only once its motion starts.
    auto *entrance = new QSequentialAnimationGroup(effect);
    if (delayMs > 0)
        entrance->addPause(delayMs);
    auto *animation = new QVariantAnimation;
    entrance->addAnimation(animation);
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
    QObject::connect(entrance, &QAbstractAnimation::finished, effect, [target, self] {
        // Removed on the next turn of the event loop, not from inside its own animation.
        QTimer::singleShot(0, target, [target, self] {
            if (target && self && target->graphicsEffect() == self)
                target->setGraphicsEffect(nullptr);
        });
    });
    entrance->start();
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
