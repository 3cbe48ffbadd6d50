#pragma once

// The round action button of application bars: an icon (or a control such as a spinner in
// its place) in a 40 by 40 box, a round hover and press wash, a small shrink while pressed,
// and an optional count badge at its top right. The button itself is the anchor for a
// drop-down placed under it.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>

class HeaderBadge;
class QVariantAnimation;

class HeaderIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    // icon: a Material icon name drawn at 21 in color.
    explicit HeaderIconButton(const QString &icon, const QColor &color = {},
                              QWidget *parent = nullptr);

    QString iconName() const { return m_icon; }
    void setIconName(const QString &icon);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Shown instead of the icon (a spinner while busy); null puts the icon back. The button
    // takes ownership.
    void setIconWidget(QWidget *widget);
    QWidget *iconWidget() const { return m_iconWidget; }

    int badgeCount() const { return m_badgeCount; }
    // A badge shows while the count is above 0 and the button is enabled: a greyed-out
    // button shows no live count.
    void setBadgeCount(int count);
    bool isBadgeShown() const;
    // A count that could not be had: a "!" badge, never no badge (which reads as none); a
    // later setBadgeCount replaces it. badgeCount() is then HeaderBadge::kUnknown.
    void setBadgeUnknown();
    bool isBadgeUnknown() const;
    void setBadgeColors(const QColor &fill, const QColor &ring);
    HeaderBadge *badge() const { return m_badge; }

    // White on dark icon colours (luminance below 0.5 gives black), for the hover and press
    // wash.
    QColor inkColor() const;
    // The current press scale: 1, or down to 0.84 while pressed.
    qreal pressScale() const { return m_scale; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void animatePress(bool down);
    void placeChildren();

    QString m_icon;
    QColor m_color;
    QPointer<QWidget> m_iconWidget;
    int m_badgeCount = 0;
    QColor m_badgeFill;
    QColor m_badgeRing;
    HeaderBadge *m_badge = nullptr;
    QVariantAnimation *m_press = nullptr;
    qreal m_scale = 1.0;
    bool m_hovered = false;
};
