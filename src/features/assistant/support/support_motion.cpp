/*
 * Provides the support screens' motion: entrances, a pulsing glow, the loading skeleton and the
 * empty state, with every length multiplied by one shared scale. A length is scaled when its
 * animation is created, so a changed scale reaches only widgets made afterwards. The skeleton and
 * the empty state each own one endless animation; it asks the painted child to repaint, and the
 * child reads the current value while painting. The pulse instead writes each value into a shadow
 * effect on its widget.
 */
#include "features/assistant/support/support_motion.h"

#include "core/theme/icons.h"
#include "core/widgets/effects.h"

#include <QEasingCurve>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace {

qreal g_scale = 1.0;

// Returns a stopped animation owned by owner; the caller starts it. With andBack it goes 0, 1, 0
// and forwardMs is the time for one way, so 2600 gives a loop of 5200 ms. Without it the value
// jumps from 1 back to 0.
QVariantAnimation *loopAnimation(QObject *owner, int forwardMs, bool andBack)
{
    auto *a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(andBack ? 0.0 : 1.0);
    if (andBack)
        a->setKeyValueAt(0.5, 1.0);
    // At least 1 ms, because a scale of 0 would otherwise leave an endless loop with no length.
    a->setDuration(std::max(1, support_motion::scaled(andBack ? 2 * forwardMs : forwardMs)));
    a->setLoopCount(-1);
    return a;
}

// Sizes of a placeholder card.
constexpr int kCardPad = 14;
// 14 + 16 + 10 + 13 + 7 + 11 + 14 = 85 px: padding, three rows with their gaps, padding.
// SkeletonCanvas::paintEvent() steps down by the same numbers, so change both together.
constexpr int kCardHeight = kCardPad + 16 + 10 + 13 + 7 + 11 + kCardPad;
constexpr int kCardGap = 10;

class SkeletonCanvas : public QWidget
{
public:
    SkeletonCanvas(int cards, const QVariantAnimation *animation, QWidget *parent)
        : QWidget(parent), m_cards(cards), m_animation(animation)
    {
        // Gaps lie only between cards: three cards need 3 × 85 + 2 × 10 = 275 px. The max() keeps
        // zero cards from giving −10.
        setFixedHeight(cards * kCardHeight + std::max(0, cards - 1) * kCardGap);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal v = m_animation->currentValue().toReal();
        for (int i = 0; i < m_cards; ++i) {
            const QRectF card(0.5, i * (kCardHeight + kCardGap) + 0.5, width() - 1, kCardHeight - 1);
            p.setPen(QPen(QColor(0xE2, 0xE8, 0xF2), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(card, 16, 16);
            const qreal x = card.left() + kCardPad, right = card.right() - kCardPad;
            qreal y = card.top() + kCardPad;
            // The first row is 16 px high, so the 11 px bar is moved down by (16 − 11) / 2 = 2.5
            // px to sit in its middle.
            bar(p, QRectF(x, y + 2.5, 62, 11), v);
            bar(p, QRectF(right - 70, y, 70, 16), v);
            y += 16 + 10;
            bar(p, QRectF(x, y, right - x, 13), v);
            y += 13 + 7;
            bar(p, QRectF(x, y, std::min<qreal>(190, right - x), 11), v);
        }
    }

private:
    // The band runs from x = 2v − 1 to 2v in the bar's own units (−1 left edge, 1 right edge).
    static void bar(QPainter &p, const QRectF &r, qreal v)
    {
        const auto at = [&r](qreal u) { return r.left() + (u + 1) / 2 * r.width(); };
        // For a bar from 0 to 100 px the band covers 0 to 50 at v = 0, 50 to 100 at v = 0.5 and
        // 100 to 150, outside the bar, at v = 1. Beyond its ends a gradient keeps its end colour,
        // so the rest of the bar stays plain.
        QLinearGradient g(at(2 * v - 1), 0, at(2 * v), 0);
        g.setColorAt(0, QColor(0xED, 0xF1, 0xF7));
        g.setColorAt(0.5, QColor(0xF7, 0xF9, 0xFC));
        g.setColorAt(1, QColor(0xED, 0xF1, 0xF7));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 6, 6);
    }

    int m_cards;
    const QVariantAnimation *m_animation;
};

// The 84 × 84 tinted circle with its icon, floating up and down by up to 5 px.
class FloatingIcon : public QWidget
{
public:
    FloatingIcon(const QVariantAnimation *animation, QWidget *parent)
        : QWidget(parent), m_animation(animation)
    {
        // The extra 10 px leave 5 px above and below the circle for the float, so it is not
        // clipped.
        setFixedSize(84, 84 + 10);
    }
    void set(const QString &icon, const QColor &color)
    {
        m_icon = icon;
        m_color = color;
        update();
    }
    // One full sine wave per way: 0 at v = 0, 5 px down at 0.25, 0 at 0.5, 5 px up at 0.75 and 0
    // at 1. The value then runs back along the same wave, so there is no jump where the loop
    // turns.
    qreal offset() const { return 5 * std::sin(2 * M_PI * m_animation->currentValue().toReal()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(0, 5 + offset(), 84, 84);
        QLinearGradient g(circle.topLeft(), circle.bottomRight());
        QColor a = m_color, b = m_color;
        a.setAlphaF(0.16);
        b.setAlphaF(0.04);
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(circle);
        p.setFont(icons::font(38));
        p.setPen(m_color);
        p.drawText(circle, Qt::AlignCenter, icons::glyph(m_icon));
    }

private:
    const QVariantAnimation *m_animation;
    QString m_icon;
    QColor m_color;
};

} // namespace

namespace support_motion {

void setDurationScale(qreal scale)
{
    g_scale = std::max<qreal>(0, scale);
}

int scaled(int ms)
{
    // At a scale of 0.5, 220 ms become 110; at 0 every length becomes 0, which callers starting
    // one-off animations must handle.
    return qRound(ms * g_scale);
}

} // namespace support_motion

void FadeSlideIn::apply(QWidget *child, int delayMs, int durationMs, int distance)
{
    const int delay = support_motion::scaled(delayMs);
    const int duration = support_motion::scaled(durationMs);
    effects::enter(child, delay, duration, QPoint(0, distance));
    // A delayed entrance is under way from the start, also for whoever waits for running
    // animations to end (a picture of the settled screen): a pause runs until it has ended.
    if (child && delay > 0 && duration > 0 && child->graphicsEffect()) {
        // Covers the wait and the movement: a delay of 100 and a duration of 300 make 400 ms. As a
        // child of the widget it goes when the widget does.
        auto *pending = new QPauseAnimation(delay + duration, child);
        pending->setObjectName(QStringLiteral("fadeSlideInPending"));
        pending->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

Pulse::Pulse(QWidget *child, const QColor &color, bool active)
    : QObject(child), m_child(child), m_color(color)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setKeyValueAt(0.5, 1.0);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(std::max(1, support_motion::scaled(3200)));
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { apply(v.toReal()); });
    // Comes last, since an active pulse starts the animation, which needs its key values and its
    // connection in place.
    setActive(active);
}

Pulse::~Pulse()
{
    if (m_glow)
        delete m_glow.data();
}

bool Pulse::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

qreal Pulse::value() const
{
    return isRunning() ? m_animation->currentValue().toReal() : 0.0;
}

void Pulse::setActive(bool active)
{
    m_active = active;
    if (active && !isRunning()) {
        // The shadow must exist before apply(), which returns without doing anything when there is
        // none. apply(0) then gives it the resting look before the first step arrives.
        if (m_child && !m_glow)
            m_glow = effects::addShadow(m_child, {});
        apply(0);
        m_animation->start();
    } else if (!active) {
        m_animation->stop();
        // Rewinding can report a value and so call apply() again; the glow is removed only after
        // that.
        m_animation->setCurrentTime(0);
        if (m_glow)
            delete m_glow.data();
    }
}

void Pulse::apply(qreal v)
{
    if (!m_glow)
        return;
    effects::Shadow s;
    s.color = m_color;
    // Opacity runs from 0.10 to 0.26 and blur from 10 to 23; halfway, at v = 0.5, they are 0.18
    // and 17 (16.5 rounded).
    s.color.setAlphaF(0.10 + 0.16 * v);
    s.blur = qRound(10 + 12 * v + v); // the spread adds to the blur's reach
    s.offset = QPoint(0, 0);
    s.radius = 16;
    effects::setShadow(m_glow, s);
}

TicketSkeleton::TicketSkeleton(int cards, QWidget *parent) : QWidget(parent), m_cards(std::max(0, cards))
{
    setObjectName(QStringLiteral("ticketSkeleton"));
    // Created before the canvas, which keeps a pointer to it and reads it in every paint.
    m_animation = loopAnimation(this, 1200, false);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // Inside a scroll area the fixed height of the canvas does not become the minimum height of
    // the whole screen.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget;
    auto *iv = new QVBoxLayout(inner);
    iv->setContentsMargins(0, 0, 0, 0);
    m_canvas = new SkeletonCanvas(m_cards, m_animation, inner);
    iv->addWidget(m_canvas);
    iv->addStretch(1);
    scroll->setWidget(inner);
    v->addWidget(scroll);
    connect(m_animation, &QVariantAnimation::valueChanged, m_canvas, qOverload<>(&QWidget::update));
    m_animation->start();
}

qreal TicketSkeleton::value() const
{
    return m_animation->currentValue().toReal();
}

bool TicketSkeleton::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

SupportEmptyState::SupportEmptyState(const QString &icon, const QString &title,
                                     const QString &message, const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("supportEmptyState"));
    m_animation = loopAnimation(this, 2600, true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_column = new QWidget;
    auto *v = new QVBoxLayout(m_column);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    v->addStretch(1);
    auto *circle = new FloatingIcon(m_animation, m_column);
    circle->setObjectName(QStringLiteral("emptyIcon"));
    // Kept as a plain widget pointer because FloatingIcon is local to this file. It is only set
    // here, which is what the casts in setContent() and floatOffset() rely on.
    m_circle = circle;
    v->addWidget(circle, 0, Qt::AlignHCenter);
    m_title = new QLabel(m_column);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: #16233A; font-weight: 700; font-size: 16px;"));
    v->addWidget(m_title);
    m_message = new QLabel(m_column);
    m_message->setObjectName(QStringLiteral("emptyMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #6B7A90; font-size: 13px;"));
    v->addWidget(m_message);
    v->addStretch(1);
    scroll->setWidget(m_column);
    outer->addWidget(scroll);
    connect(m_animation, &QVariantAnimation::valueChanged, m_circle, qOverload<>(&QWidget::update));
    // Needs the circle and both labels, so it runs after they are built.
    setContent(icon, title, message, color);
    m_animation->start();
}

// An action button already present keeps the colours it was made with; call setAction() again
// after a change of colour.
void SupportEmptyState::setContent(const QString &icon, const QString &title, const QString &message,
                                   const QColor &color)
{
    m_icon = icon;
    m_color = color.isValid() ? color : kDefaultColor;
    static_cast<FloatingIcon *>(m_circle)->set(icon, m_color);
    m_title->setText(title);
    m_message->setText(message);
}

QPushButton *SupportEmptyState::setAction(const QString &text, const QString &icon, bool filled,
                                          std::function<void()> onClick)
{
    // The former button is destroyed, so a pointer returned by an earlier call must not be used
    // any more. An empty text stops after this and just removes the action.
    delete m_action;
    m_action = nullptr;
    if (text.isEmpty())
        return nullptr;
    m_action = new QPushButton(text, m_column);
    m_action->setObjectName(QStringLiteral("emptyAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setIcon(icons::icon(icon, filled ? QColor(Qt::white) : m_color, 18));
    const QString c = m_color.name();
    m_action->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; padding: 8px 18px; font-weight: 600; }").arg(c)
               : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 10px; padding: 8px 18px; font-weight: 600; }").arg(c));
    connect(m_action, &QPushButton::clicked, this, [onClick] {
        if (onClick)
            onClick();
    });
    auto *v = static_cast<QVBoxLayout *>(m_column->layout());
    // Inserted before the closing stretch, which must stay the last item to keep the column
    // centred. With stretch, circle, title, message and stretch the count is 5 and the button goes
    // to index 4.
    v->insertWidget(v->count() - 1, m_action, 0, Qt::AlignHCenter);
    return m_action;
}

QString SupportEmptyState::title() const
{
    return m_title->text();
}

QString SupportEmptyState::message() const
{
    return m_message->text();
}

qreal SupportEmptyState::floatOffset() const
{
    return static_cast<FloatingIcon *>(m_circle)->offset();
}
