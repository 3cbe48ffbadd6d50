/*
 * Draws a count pill with a glow, whose size and brightness follow two animated values. An intro
 * value pops the pill in while a pulse value swings between 0 and 1; scale() and glowOpacity()
 * combine them at each paint. restart() sets both going together with a timer that ends the pulse,
 * and runs on construction and on a changed count.
 */
#include "core/widgets/header_badge.h"

#include "core/widgets/control_look.h"

#include <QEasingCurve>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr qreal kBreath = 0.03;
constexpr qreal kGlowBase = 0.3;
constexpr qreal kGlowRange = 0.3;
constexpr qreal kGlowBlur = 4;
constexpr int kExtraBold = 800;

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

HeaderBadge::HeaderBadge(int count, const QColor &fill, const QColor &ring, QWidget *parent)
    : QWidget(parent), m_count(count), m_fill(fill), m_ring(ring)
{
    setObjectName(QStringLiteral("headerBadge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);

    m_intro = new QVariantAnimation(this);
    m_intro->setStartValue(0.0);
    m_intro->setEndValue(1.0);
    m_intro->setDuration(kIntroMs);
    // This curve overshoots its end value before settling, so the intro value passes 1 for a
    // moment; that is the pop.
    m_intro->setEasingCurve(QEasingCurve::OutBack);
    connect(m_intro, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_introValue = v.toReal();
        update();
    });

    // Back and forth until the timer ends it.
    m_pulse = new QSequentialAnimationGroup(this);
    auto *up = new QVariantAnimation(m_pulse);
    auto *down = new QVariantAnimation(m_pulse);
    up->setStartValue(0.0);
    up->setEndValue(1.0);
    down->setStartValue(1.0);
    down->setEndValue(0.0);
    // Both legs write the same pulse value, and the group plays them one after the other, so they
    // never compete.
    for (QVariantAnimation *a : {up, down}) {
        a->setDuration(kPulseMs);
        a->setEasingCurve(easeInOut());
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_pulseValue = v.toReal();
            update();
        });
        m_pulse->addAnimation(a);
    }
    // Endless by itself; the timer ends it after 12800 ms, which is eight legs of 1600 ms or four
    // full breaths.
    m_pulse->setLoopCount(-1);

    m_pulseTimer = new QTimer(this);
    m_pulseTimer->setSingleShot(true);
    m_pulseTimer->setInterval(kPulseForMs);
    connect(m_pulseTimer, &QTimer::timeout, this, [this] {
        m_pulse->stop();
        m_pulseValue = 0.5; // rests at its middle
        update();
    });

    resize(sizeHint());
    restart();
}

// Stops everything while the badge is still whole; the timer and animations are deleted later, as
// its children, and their handlers write to its members.
HeaderBadge::~HeaderBadge()
{
    m_pulseTimer->stop();
    m_intro->stop();
    m_pulse->stop();
}

// 99 gives "99" and 100 gives "99+". The unknown value is negative and must be caught before the
// number is formatted.
QString HeaderBadge::textFor(int count)
{
    if (count == kUnknown)
        return QStringLiteral("!");
    return count < 100 ? QString::number(count) : QStringLiteral("99+");
}

// An unchanged count returns early, so repeated updates do not replay the pop. Going from 120 to
// 130 does replay it, although the text stays "99+".
void HeaderBadge::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    resize(sizeHint());
    updateGeometry();
    restart();
}

void HeaderBadge::setColors(const QColor &fill, const QColor &ring)
{
    m_fill = fill;
    m_ring = ring;
    update();
}

// Both values go back to 0 after the stops, so the badge starts out invisible. Starting a running
// timer begins its interval anew, so the breathing lasts its full time from the latest change.
void HeaderBadge::restart()
{
    m_intro->stop();
    m_pulse->stop();
    m_introValue = 0;
    m_pulseValue = 0;
    m_intro->start();
    m_pulse->start();
    m_pulseTimer->start();
    update();
}

bool HeaderBadge::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

// Once the intro is at 1, the scale runs from 0.97 at pulse 0 to 1.03 at pulse 1. The resting
// pulse of 0.5 gives exactly 1, so the pill ends at its true size.
qreal HeaderBadge::scale() const
{
    return m_introValue * (1 + kBreath * m_introValue * (2 * m_pulseValue - 1));
}

qreal HeaderBadge::glowOpacity() const
{
    return kGlowBase + kGlowRange * m_introValue * m_pulseValue;
}

QFont HeaderBadge::textFont() const
{
    return controls::textFont(controls::badgeTextSize, kExtraBold, controls::badgeLetterSpacing);
}

QSize HeaderBadge::pillSize() const
{
    using namespace controls;
    const QString t = text();
    const QFontMetrics fm(textFont());
    // A single character gets no padding and stays in the minimum width if it fits. Two digits 13
    // wide give 13 + 2 x 4 = 21.
    const int pad = t.size() > 1 ? badgePaddingH : 0;
    const int w = std::max(badgeMinSize, fm.horizontalAdvance(t) + 2 * pad);
    const int h = std::max(badgeMinSize, fm.height());
    return {w, h};
}

// The glow reaches 4 beyond the pill and one more is spare, so a 16 by 16 pill needs a widget of
// 26 by 26. HeaderIconButton subtracts this margin to place the pill itself.
int HeaderBadge::margin()
{
    return int(kGlowBlur) + 1;
}

QSize HeaderBadge::sizeHint() const
{
    return pillSize() + QSize(2 * margin(), 2 * margin());
}

void HeaderBadge::paintEvent(QPaintEvent *)
{
    const qreal s = scale();
    if (s <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF pill = pillSize();
    // Moves the origin to the centre, so that scaling grows the pill evenly to all sides.
    p.translate(QRectF(rect()).center());
    p.scale(s, s);
    const QRectF box(-pill.width() / 2, -pill.height() / 2, pill.width(), pill.height());
    const qreal radius = std::min<qreal>(controls::badgeRadius, pill.height() / 2);

    // Glow: the fill colour fading outwards.
    p.setPen(Qt::NoPen);
    const int rings = 4;
    // The rings overlap, each with a quarter of the glow's opacity: just outside the pill four add
    // up, at the outer edge just one is left.
    for (int i = rings; i >= 1; --i) {
        const qreal grow = kGlowBlur * i / rings;
        QColor glow = m_fill;
        glow.setAlphaF(glowOpacity() / rings);
        p.setBrush(glow);
        p.drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }

    // Painted after the glow, which also covers the pill's own area.
    p.setBrush(m_fill);
    p.setPen(QPen(m_ring, controls::badgeRing));
    p.drawRoundedRect(box, radius, radius);

    p.setPen(controls::color(tokens::textOnDark));
    p.setFont(textFont());
    p.drawText(box, Qt::AlignCenter, text());
}
