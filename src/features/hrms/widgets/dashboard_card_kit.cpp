/*
 * Supplies the painting helpers, hover behaviour and motion of the dashboard's cards, counters,
 * badges and headings. Motion depends on one switch: while it is off, runTo() and FadeSlideIn go
 * straight to the end state. DashHoverSurface turns enter and leave into a value from 0 to 1 that
 * moves the content through the layout margins, and DashCard and HoverLift read the same value
 * when they paint. FadeSlideIn stands apart: it places its child by hand from its own progress and
 * numbers its runs, so that an outdated delayed start does nothing.
 */
#include "features/hrms/widgets/dashboard_card_kit.h"

#include "features/hrms_client/widgets/hr_look.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"

#include "core/widgets/effects.h"
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <functional>
#include <optional>

namespace Dash {

namespace {
// Empty means not decided yet. animationsEnabled() fills it on first use, when the application
// object can tell the platform name, unless setAnimationsEnabled() has set it before.
std::optional<bool> &animationSwitch()
{
    static std::optional<bool> enabled;
    return enabled;
}
} // namespace

QList<Shadow> restingShadow()
{
    return {{QColor::fromRgba(0x0A0F172A), {0, 6}, 18}, {QColor::fromRgba(0x05101828), {0, 1}, 2}};
}

QList<Shadow> hoverShadow(const QColor &accent)
{
    return {{theme::withAlpha(accent, 0.16), {0, 12}, 22}};
}

// Stacks rounded rectangles of growing size, each with an equal share of the alpha, so the shadow
// is densest near the box and thins outwards. Blur 18 gives 6 steps with a sixth of the alpha
// each, grown by 1.5, 3 and so on up to 9, half the blur.
void paintShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<Shadow> &shadows)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const Shadow &shadow : shadows) {
        // At least one step, so a blur of 0 draws a single hard-edged shape and the division by
        // steps holds.
        const int steps = qMax(1, qRound(shadow.blur / 3));
        QColor color = shadow.color;
        color.setAlphaF(shadow.color.alphaF() / steps);
        painter.setBrush(color);
        for (int i = 1; i <= steps; ++i) {
            const qreal grow = shadow.blur * i / steps / 2;
            painter.drawRoundedRect(
                rect.translated(shadow.offset).adjusted(-grow, -grow, grow, grow), radius + grow,
                radius + grow);
        }
    }
    painter.restore();
}

// The alpha is written as a fraction from 0 to 1, so Dash::accent becomes rgba(0,75,147,1).
QString cssColor(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF());
}

bool animationsEnabled()
{
    if (!animationSwitch())
        animationSwitch() = QGuiApplication::platformName() != QLatin1String("offscreen");
    return *animationSwitch();
}

void setAnimationsEnabled(bool enabled)
{
    animationSwitch() = enabled;
}

int duration(int ms)
{
    return animationsEnabled() ? ms : 0;
}

} // namespace Dash

namespace {

// Runs animation from its current value to end, or jumps there while animations are off.
void runTo(QVariantAnimation *animation, qreal from, qreal to, int ms, QEasingCurve::Type curve,
           const std::function<void(qreal)> &set)
{
    // Stops a run in progress first, or its next tick would overwrite the value set here.
    animation->stop();
    const int length = Dash::duration(ms);
    // Without a run the animation reports nothing, so set() delivers the end value itself.
    if (length <= 0 || from == to) {
        set(to);
        return;
    }
    animation->setDuration(length);
    animation->setEasingCurve(curve);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
}

} // namespace

// ---- DashHoverSurface

DashHoverSurface::DashHoverSurface(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_anim(new QVariantAnimation(this))
{
    m_layout->setSpacing(0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        applyOffset();
    });
    applyOffset();
}

// A lift above kShadowRoom would carry the painted surface past the widget's top edge, where it is
// cut off.
void DashHoverSurface::setLiftDistance(int lift)
{
    m_lift = lift;
    applyOffset();
}

// The previous content is deleted, not handed back. Null leaves the surface empty.
void DashHoverSurface::setContent(QWidget *content, int padding)
{
    if (m_content)
        delete m_content;
    m_content = content;
    m_padding = padding;
    if (content)
        m_layout->addWidget(content);
    applyOffset();
}

// Switching this off ends a current hover at once, without waiting for the mouse to leave.
void DashHoverSurface::setHoverable(bool hoverable)
{
    m_hoverable = hoverable;
    if (!hoverable)
        setHovered(false);
}

void DashHoverSurface::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_hoverable)
        setHovered(true);
}

void DashHoverSurface::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void DashHoverSurface::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // Starts from m_value, so a mouse that leaves at 0.4 sends the card back from 0.4 without a
    // jump.
    runTo(m_anim, m_value, hovered ? 1.0 : 0.0, Dash::hoverMs, QEasingCurve::OutCubic,
          [this](qreal v) {
              m_value = v;
              applyOffset();
          });
}

QRectF DashHoverSurface::surfaceRect() const
{
    return QRectF(rect())
        .adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom)
        .translated(0, -m_lift * m_value);
}

// The bottom margin gains what the top one loses, so the size hint stays the same through a hover.
// With padding 16 and lift 3, margins of 28 and 28 become 25 and 31 at full hover.
void DashHoverSurface::applyOffset()
{
    const int shift = qRound(m_lift * m_value);
    const int side = kShadowRoom + m_padding;
    m_layout->setContentsMargins(side, side - shift, side, side + shift);
    update();
    // Sent on every call, so a change of lift or content repeats an unchanged value to listeners.
    emit hoverValueChanged(m_value);
}

// ---- DashCard

DashCard::DashCard(QWidget *child, int padding, QWidget *parent) : DashHoverSurface(parent)
{
    setContent(child, padding);
    // A new card is not tappable, so hover stays off until setTappable(true).
    setHoverable(false);
}

void DashCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setHoverable(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DashCard::setAccent(const QColor &accent)
{
    // An invalid colour brings back the default; setFill() and setBorderColor() work the same way.
    m_accent = accent.isValid() ? accent : QColor(Dash::accent);
    update();
}

void DashCard::setFill(const QColor &fill)
{
    m_fill = fill.isValid() ? fill : QColor(Qt::white);
    update();
}

void DashCard::setBorderColor(const QColor &border)
{
    m_border = border.isValid() ? border : QColor(Dash::border);
    update();
}

QColor DashCard::currentBorder() const
{
    return theme::mix(m_border, theme::withAlpha(m_accent, 0.35), hoverValue());
}

void DashCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = surfaceRect();
    const qreal h = hoverValue();
    // The resting shadow keeps its full strength beneath the incoming hover shadow and is dropped
    // only when the value reaches 1.
    if (h < 1)
        Dash::paintShadows(p, box, Dash::radius, Dash::restingShadow());
    if (h > 0) {
        p.setOpacity(h);
        Dash::paintShadows(p, box, Dash::radius, Dash::hoverShadow(m_accent));
        p.setOpacity(1);
    }
    p.setPen(QPen(currentBorder(), 1));
    p.setBrush(m_fill);
    // Drawn after the shadows, because their shapes also cover the area of the box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Dash::radius, Dash::radius);
    if (m_ripple) {
        QPainterPath shape;
        shape.addRoundedRect(box, Dash::radius, Dash::radius);
        m_ripple->paint(p, shape, m_accent);
    }
}

void DashCard::mousePressEvent(QMouseEvent *event)
{
    if (m_tappable && event->button() == Qt::LeftButton) {
        if (!m_ripple)
            m_ripple = new hr_look::PressRipple(this);
        m_ripple->start(event->position());
    }
    DashHoverSurface::mousePressEvent(event);
}

void DashCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the widget before the release does not count as a tap.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        emit tapped();
        // Skipping the base call leaves the event accepted, so the parent does not receive the
        // same release.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- AnimatedCountText

AnimatedCountText::AnimatedCountText(double value, QWidget *parent)
    : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    QFont f = font();
    f.setPixelSize(24);
    f.setWeight(QFont::ExtraBold);
    setFont(f);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
    setValue(value);
}

void AnimatedCountText::setValue(double value)
{
    m_target = value;
    // Counts on from the number on display, so a new value during a run does not jump back to 0.
    runTo(m_anim, m_shown, value, 850, QEasingCurve::OutCubic, [this](qreal v) {
        m_shown = v;
        update();
    });
    if (m_anim->state() != QAbstractAnimation::Running) {
        m_shown = value;
        update();
    }
}

QString AnimatedCountText::text() const
{
    return format(m_shown, m_target);
}

// The target picks the form, so the text keeps one format during a count: towards 12, 7.6 reads 8;
// towards 12.5, 7.64 reads 7.6.
QString AnimatedCountText::format(double current, double target)
{
    // Infinity equals its own floor, so isfinite() is needed to keep it away from llround(), which
    // has no meaningful result for it.
    if (std::isfinite(target) && std::floor(target) == target)
        return QString::number(static_cast<qint64>(std::llround(current)));
    return QString::number(current, 'f', 1);
}

QSize AnimatedCountText::sizeHint() const
{
    const QFontMetrics fm(font());
    // Measured on the target, so the hint does not change with each step of the count.
    return {fm.horizontalAdvance(format(m_target, m_target)) + 4, fm.height()};
}

void AnimatedCountText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor::fromRgba(Dash::dark));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- DashIconBadge

DashIconBadge::DashIconBadge(const QString &icon, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(color), m_size(size)
{
    setFixedSize(size, size);
}

void DashIconBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withAlpha(m_color, 0.11));
    p.drawRoundedRect(QRectF(0, 0, m_size, m_size), cornerRadius(m_size), cornerRadius(m_size));
    // At size 34 the icon is 17 and starts at (34 - 17) / 2 = 8, in whole pixels.
    const int side = iconSize(m_size);
    icons::icon(m_icon, m_color, side)
        .paint(&p, QRect((m_size - side) / 2, (m_size - side) / 2, side, side));
}

// ---- DashSectionLabel

DashSectionLabel::DashSectionLabel(const QString &label, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *text = new QLabel(label.toUpper(), this);
    text->setObjectName(QStringLiteral("sectionLabelText"));
    QFont f = text->font();
    f.setPixelSize(11);
    f.setWeight(QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: #64748B;"));
    row->addWidget(text);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("sectionHairline"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E6EDF6;"));
    // Stretch 1 gives the line the spare width, which pushes a trailing item to the far end.
    row->addWidget(line, 1);
    if (trailing)
        row->addWidget(trailing);
}

// ---- HoverLift

HoverLift::HoverLift(QWidget *child, const QColor &shadowColor, int radius, int lift,
                     QWidget *parent)
    : DashHoverSurface(parent), m_shadow(shadowColor), m_radius(radius)
{
    setLiftDistance(lift);
    // Without padding the child sits kShadowRoom inside the widget, and that margin holds the
    // shadow.
    setContent(child);
}

void HoverLift::paintEvent(QPaintEvent *)
{
    if (hoverValue() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Ties the shadow's strength to the hover value, so it fades in step with the lift.
    p.setOpacity(hoverValue());
    Dash::paintShadows(p, surfaceRect(), m_radius, {{m_shadow, {0, 10}, 18}});
}

// ---- FadeSlideIn

FadeSlideIn::FadeSlideIn(QWidget *child, int delayMs, const QVariant &replayKey, int durationMs,
                         QWidget *parent)
    : QWidget(parent), m_child(child), m_key(replayKey), m_delay(delayMs),
      m_duration(qMax(1, durationMs))
{
    // No QLayout manages the child. That is why apply() sets its geometry and this class handles
    // layout requests and size queries itself.
    child->setParent(this);
    apply();
}

void FadeSlideIn::setReplayKey(const QVariant &key, int delayMs)
{
    // An equal key also leaves the stored delay as it was.
    if (key == m_key)
        return;
    m_key = key;
    m_delay = delayMs;
    start();
}

bool FadeSlideIn::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Refits the child even when the outer layout leaves this widget's size unchanged, in
        // which case no resize event comes.
        apply();
    }
    return QWidget::event(event);
}

void FadeSlideIn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding the widget and showing it again does not replay the entrance.
    if (!m_started)
        start();
}

void FadeSlideIn::start()
{
    m_started = true;
    // Stopped before the reset, or the old fade would go on writing m_progress.
    if (m_running)
        m_running->stop();
    m_progress = 0;
    apply();
    // A timer already set is not cancelled, so each run carries a number. If a run with delay 300
    // is replayed after 100, its timer still fires at 300, finds 1 against 2 and returns.
    const int generation = ++m_generation;
    auto play = [this, generation] {
        if (generation != m_generation)
            return;
        // Asked again here, since animations may be switched off while the delay runs.
        if (!Dash::animationsEnabled()) {
            m_progress = 1;
            apply();
            return;
        }
        m_running = effects::fade(m_child, 0, 1, m_duration, QEasingCurve::OutCubic,
                                  [this](qreal progress) {
                                      m_progress = progress;
                                      apply();
                                  });
    };
    // With animations off the delay is skipped as well, so the end state is in place when start()
    // returns.
    if (m_delay > 0 && Dash::animationsEnabled())
        QTimer::singleShot(m_delay, this, play); // dropped with this widget
    else
        play();
}

void FadeSlideIn::apply()
{
    // Waiting for its entrance the child is not drawn; the fade shows it.
    m_child->setVisible(m_progress > 0 || !m_started);
    // Only the position moves: progress 0.25 gives qRound(0.75 * 16) = 12 down. The child keeps
    // its full size, so its lowest part is clipped until it arrives.
    m_child->setGeometry(0, qRound((1 - m_progress) * 16), width(), height());
}

void FadeSlideIn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply();
}

// This and the three queries below answer for the child, as no layout does. Without the
// height-for-width pair, a child with wrapping text would get a height that ignores its width.
QSize FadeSlideIn::sizeHint() const
{
    return m_child->sizeHint();
}

QSize FadeSlideIn::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

bool FadeSlideIn::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}

int FadeSlideIn::heightForWidth(int width) const
{
    return m_child->heightForWidth(width);
}
