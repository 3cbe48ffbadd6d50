#pragma once

// The layer that holds the drop-down cards of the bells and the category bar and the AI
// insight popover: a dimmed barrier over the window (a click on it closes the layer) and the
// card at a place computed from its anchor, sliding down into place as it opens.

#include "features/shell/widgets/nav_overlay.h"

#include <QRect>
#include <qcoro/qcorotask.h>

class QVariantAnimation;

namespace notification_ui {

// Under an anchor, left-aligned: top = anchor bottom + gap; width = min(overlay width -
// 2 x margin, maxWidth); left = anchor left clamped to [margin, max(overlay width - width -
// margin, margin)]. The height is left 0.
QRect placeUnderLeft(const QRect &anchor, int overlayWidth, int maxWidth, int gap, int margin);
// Under the bell, right-aligned: top = bell bottom + 2; right offset = overlay width - bell
// right edge, kept within [8, overlay width - 24]; width = min(380, overlay width - 24); a card
// that would then start left of the overlay is moved right to start at 8 (or at 0 when it is
// wider than the overlay allows). The height is left 0.
QRect placeUnderBell(const QRect &bell, int overlayWidth);

} // namespace notification_ui

class NotificationPopover : public NavOverlay
{
    Q_OBJECT
public:
    struct Placement
    {
        QRect place;              // left, top and width (height ignored)
        qreal maxHeightShare = 1; // of the overlay's height
    };

    // barrierOpacity: black at this opacity; label: the barrier's accessible name.
    NotificationPopover(QWidget *context, qreal barrierOpacity, const QString &label,
                        int transitionMs);

    void setPlacement(const Placement &placement);
    // The card's own geometry in the layer.
    QRect cardRect() const { return cardGeometry(); }

    // Shows the layer over context's window; completes once it has closed, however it closed.
    static QCoro::Task<> run(NotificationPopover *popover);

    // The anchor's rectangle in the coordinates of the layer that would cover its window.
    static QRect anchorRect(const QWidget *anchor);

protected:
    QRect cardGeometry() const override;
    void paintUnderCard(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;

private:
    Placement m_placement;
    QVariantAnimation *m_entrance = nullptr;
    qreal m_progress = 1;
};

namespace notification_ui {
// Closes the popover that holds content (the card or anything inside it); false when none.
bool closePopoverOf(QWidget *content);
} // namespace notification_ui

// The white rounded card of the drop-downs and the popover (radius 18, 1-pixel border).
class PopoverCard : public QWidget
{
    Q_OBJECT
public:
    explicit PopoverCard(QWidget *parent = nullptr);
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
};
