/*
 * Paints a round button with an icon, a hover and press wash and a press scale, and manages two
 * optional children: a widget in place of the icon, and a count badge. Setters store their state
 * and repaint or lay out again; placeChildren() positions both children after a change or a
 * resize. The press animation scales what the button paints itself, not the children, which paint
 * on their own.
 */
#include "core/widgets/header_icon_button.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"
#include "core/widgets/header_badge.h"

#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

HeaderIconButton::HeaderIconButton(const QString &icon, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon),
      m_color(color.isValid() ? color : controls::color(theme::onPrimary)),
      m_badgeFill(controls::color(theme::danger)), m_badgeRing(controls::color(theme::onPrimary))
{
    setObjectName(QStringLiteral("headerIconButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(controls::headerButtonBox, controls::headerButtonBox);
    // Reached with Tab, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);

    m_press = new QVariantAnimation(this);
    m_press->setDuration(controls::headerButtonPressMs);
    m_press->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

void HeaderIconButton::setIconName(const QString &icon)
{
    m_icon = icon;
    update();
}

void HeaderIconButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// The same widget again returns early; otherwise it would be scheduled for deletion and kept at
// once. The old widget goes through deleteLater(), so a replacement made from one of its own
// handlers does not free it under the call.
void HeaderIconButton::setIconWidget(QWidget *widget)
{
    if (m_iconWidget == widget)
        return;
    if (m_iconWidget)
        m_iconWidget->deleteLater();
    m_iconWidget = widget;
    if (widget) {
        widget->setParent(this);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent() hides a widget, so it has to be shown again.
        widget->show();
    }
    placeChildren();
    update();
}

void HeaderIconButton::setBadgeUnknown()
{
    setBadgeCount(HeaderBadge::kUnknown);
}

bool HeaderIconButton::isBadgeUnknown() const
{
    return m_badgeCount == HeaderBadge::kUnknown;
}

// A count of 0 deletes the badge, and so does a negative one, except the unknown marker of -1. An
// existing badge is updated rather than replaced, so an equal count does not restart its
// animation.
void HeaderIconButton::setBadgeCount(int count)
{
    m_badgeCount = count;
    if (count <= 0 && count != HeaderBadge::kUnknown) {
        delete m_badge;
        m_badge = nullptr;
        return;
    }
    if (!m_badge) {
        m_badge = new HeaderBadge(count, m_badgeFill, m_badgeRing, this);
        // On a disabled button the badge is created but hidden; changeEvent() shows it once the
        // button is enabled.
        m_badge->setVisible(isEnabled());
    } else {
        m_badge->setCount(count);
    }
    // The pill's width depends on its text, so going from 9 to 10 can move its left edge.
    placeChildren();
}

// Asks relative to the button, so the answer does not depend on the button's window being on
// screen.
bool HeaderIconButton::isBadgeShown() const
{
    return m_badge && m_badge->isVisibleTo(this);
}

// Kept even without a badge, for the next one created.
void HeaderIconButton::setBadgeColors(const QColor &fill, const QColor &ring)
{
    m_badgeFill = fill;
    m_badgeRing = ring;
    if (m_badge)
        m_badge->setColors(fill, ring);
}

// A white icon gives a white wash and a black icon a black one; a luminance of exactly 0.5 counts
// as light.
QColor HeaderIconButton::inkColor() const
{
    return theme::luminance(m_color) >= 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QSize HeaderIconButton::sizeHint() const
{
    return {controls::headerButtonBox, controls::headerButtonBox};
}

void HeaderIconButton::animatePress(bool down)
{
    m_press->stop();
    // Starts from the current scale: a release at 0.9, halfway through the shrink, grows from 0.9
    // without a jump.
    m_press->setStartValue(m_scale);
    m_press->setEndValue(down ? controls::headerButtonPressedScale : 1.0);
    m_press->start();
}

void HeaderIconButton::placeChildren()
{
    if (m_iconWidget) {
        const QSize s = m_iconWidget->sizeHint().boundedTo(size());
        m_iconWidget->setGeometry(
            QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
    if (m_badge) {
        // The pill's top right corner 1 from the top and 2 from the right.
        const QSize pill = m_badge->pillSize();
        // The badge widget is larger than its pill by this margin on each side. With a 40 wide
        // button, a 16 wide pill and a margin of 5, x is 40 - 2 - 16 - 5 = 17 and y is 1 - 5 = -4,
        // which puts the pill at 22 to 38, 1 from the top.
        const int m = HeaderBadge::margin();
        m_badge->resize(m_badge->sizeHint());
        m_badge->move(width() - controls::badgeRight - pill.width() - m, controls::badgeTop - m);
        // Keeps the badge above an icon widget added later.
        m_badge->raise();
    }
}

void HeaderIconButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void HeaderIconButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_badge)
        m_badge->setVisible(isEnabled());
}

void HeaderIconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HeaderIconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void HeaderIconButton::paintEvent(QPaintEvent *)
{
    using namespace controls;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Moving to the centre, scaling and moving back shrinks the drawing around the middle instead
    // of the top left corner.
    p.translate(c);
    p.scale(m_scale, m_scale);
    p.translate(-c);

    // A disabled button shows no wash, even under the mouse; the hover flag is still kept, so the
    // wash can appear once it is enabled. Pressed wins over hovered.
    if (isEnabled() && (isDown() || m_hovered)) {
        QColor ink = inkColor();
        ink.setAlphaF(isDown() ? headerInkPressed : headerInkHover);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const qreal r = std::min<qreal>(headerButtonInkRadius, width() / 2.0);
        p.drawEllipse(c, r, r);
    }
    // The icon widget takes the icon's place. If that widget is deleted elsewhere its guarded
    // pointer turns null, and the icon is drawn again at the next paint.
    if (!m_iconWidget && !m_icon.isEmpty()) {
        const QColor ic =
            isEnabled() ? m_color : theme::withAlpha(m_color, headerButtonDisabledOpacity);
        const int s = headerButtonIconSize;
        // Whole numbers keep the icon on the pixel grid: centre 20 and size 21 give 20 - 10 = 10
        // for the left and top.
        icons::icon(m_icon, ic, s).paint(&p, QRect(int(c.x()) - s / 2, int(c.y()) - s / 2, s, s));
    }
}
