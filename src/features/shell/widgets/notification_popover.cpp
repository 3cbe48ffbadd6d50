/*
 * Places a card near its anchor, fades in a barrier and slides the card into position. The caller
 * computes a rectangle with one of the placement functions, usually from an anchor rectangle in
 * window coordinates, and hands it over through setPlacement; until then the card has zero width.
 * Showing the layer starts one animation whose progress drives both the barrier's opacity and the
 * card's offset. The height is worked out from the card's content each time the geometry is asked
 * for.
 */
#include "features/shell/widgets/notification_popover.h"

#include "features/shell/notification_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace notification_ui {

QRect placeUnderLeft(const QRect &anchor, int overlayWidth, int maxWidth, int gap, int margin)
{
    const int width = std::max(0, std::min(overlayWidth - 2 * margin, maxWidth));
    // The outer max keeps the upper bound from falling below margin, which std::clamp requires.
    // With an overlay of 1000, maxWidth 300 and margin 10, an anchor at 900 gives width 300 and
    // maxLeft 690, so the card starts at 690.
    const int maxLeft = std::max(overlayWidth - width - margin, margin);
    const int left = std::clamp(anchor.left(), margin, maxLeft);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the true lower
    // edge before the gap.
    return QRect(left, anchor.bottom() + 1 + gap, width, 0);
}

QRect placeUnderBell(const QRect &bell, int overlayWidth)
{
    const int width = std::max(
        0, std::min(notif_look::bellDropdownMax, overlayWidth - notif_look::bellDropdownInset));
    // This is the free space to the right of the bell. In an overlay of 1000 with bell.right() at
    // 949 it is 50; a card 380 wide then starts at 1000 - 50 - 380 = 570 and ends level with the
    // bell.
    const int rawRight = overlayWidth - (bell.right() + 1);
    // For windows narrower than 32 the bounds cross; the inner edge then wins.
    const int right = std::max(notif_look::bellDropdownEdge,
                               std::min(rawRight, overlayWidth - notif_look::bellDropdownInset));
    // A bell far to the left would push the card past the left edge; keep it on screen.
    const int left = std::max(overlayWidth - right - width,
                              std::min(notif_look::bellDropdownEdge, overlayWidth - width));
    return QRect(left, bell.bottom() + 1 + notif_look::bellDropdownGap, width, 0);
}

} // namespace notification_ui

NotificationPopover::NotificationPopover(QWidget *context, qreal barrierOpacity,
                                         const QString &label, int transitionMs)
    : NavOverlay(context, Options{notif_look::color(notif_look::black, barrierOpacity), true, 0})
{
    setObjectName(QStringLiteral("notificationPopover"));
    setAccessibleName(label);
    // Escape closes it (the dialog's own key handling needs the focus inside).
    setFocusPolicy(Qt::StrongFocus);
    m_entrance = new QVariantAnimation(this);
    m_entrance->setDuration(transitionMs);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // The progress is stored before the card is placed, because cardGeometry() reads it for
        // the slide.
        m_progress = v.toReal();
        setBarrierOpacity(m_progress);
        placeCard();
    });
}

void NotificationPopover::setPlacement(const Placement &placement)
{
    m_placement = placement;
    placeCard();
}

QRect NotificationPopover::anchorRect(const QWidget *anchor)
{
    if (!anchor || !anchor->window())
        return {};
    const QPoint topLeft = anchor->mapTo(anchor->window(), QPoint(0, 0));
    return QRect(topLeft, anchor->size());
}

QRect NotificationPopover::cardGeometry() const
{
    QWidget *c = card();
    if (!c)
        return {};
    const QRect place = m_placement.place;
    // The share applies to the layer's height: 0.5 of a layer 801 high allows 400, as the fraction
    // is dropped.
    const int maxHeight = std::max(0, int(height() * m_placement.maxHeightShare));
    // A card with wrapping content reports its height for the placed width; for other cards the
    // size hint is enough.
    int preferred =
        c->hasHeightForWidth() ? c->heightForWidth(place.width()) : c->sizeHint().height();
    preferred = std::min(preferred, maxHeight);
    // Keep the card inside the window.
    preferred =
        std::min(preferred, std::max(0, height() - place.top() - notif_look::dropdownMargin));
    // The offset shrinks to 0 as progress reaches 1. The height limits above use the final top, so
    // the card keeps its height while it moves.
    const int slide = int((1 - m_progress) * notif_look::slideFrom);
    return QRect(place.left(), place.top() - slide, place.width(), preferred);
}

void NotificationPopover::paintUnderCard(QPainter &painter)
{
    // A soft shadow under the card.
    const QRect r = cardGeometry();
    if (r.isEmpty())
        return;
    // Six nested shapes overlap, so their faint fills add up near the card and thin out away from
    // it. The shift of 3 drops the shadow: the largest shape reaches 3 above the card and 9 below
    // it.
    for (int i = 1; i <= 6; ++i) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r).adjusted(-i, -i + 3, i, i + 3), notif_look::cardRadius + i,
                            notif_look::cardRadius + i);
        painter.fillPath(path, notif_look::color(notif_look::black, 0.018));
    }
}

void NotificationPopover::showEvent(QShowEvent *event)
{
    NavOverlay::showEvent(event);
    setFocus(Qt::PopupFocusReason);
    // Progress is 1 before the first show and after a finished entrance, so each such show plays
    // it from the start. A show during a running entrance leaves it alone.
    if (m_entrance->state() != QAbstractAnimation::Running && m_progress >= 1) {
        m_progress = 0;
        m_entrance->start();
    }
}

QCoro::Task<> NotificationPopover::run(NotificationPopover *popover)
{
    co_await NavOverlay::show(popover, QString());
}

namespace notification_ui {

bool closePopoverOf(QWidget *content)
{
    // The walk starts at content itself, so passing the popover works too; a null content ends it
    // at once.
    for (QWidget *w = content; w; w = w->parentWidget()) {
        if (auto *popover = qobject_cast<NotificationPopover *>(w)) {
            popover->accept();
            return true;
        }
    }
    return false;
}

} // namespace notification_ui

PopoverCard::PopoverCard(QWidget *parent)
    : QWidget(parent), m_border(notif_look::color(notif_look::cardBorder))
{}

void PopoverCard::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void PopoverCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel border on whole pixels, so it is not clipped at the
    // widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), notif_look::cardRadius,
                        notif_look::cardRadius);
    p.fillPath(path, notif_look::color(notif_look::white));
    p.setPen(QPen(m_border, 1));
    p.drawPath(path);
}
