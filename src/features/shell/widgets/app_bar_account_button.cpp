/*
 * Builds and paints the round button that opens the account menu, in one of two styles. The static
 * factories are the way in, as the constructor is private: avatar() adds a child that shows the
 * user, icon() leaves m_avatar null. paintEvent branches on that null, so no separate style flag
 * is kept. The one stored colour serves both painters.
 */
#include "features/shell/widgets/app_bar_account_button.h"

#include "core/widgets/profile_avatar.h"
#include "features/shell/nav_look.h"

#include <QPainter>

namespace look = nav_look::app_bar;

namespace {
constexpr int kAvatarSize = 28;
}

AppBarAccountButton::AppBarAccountButton(const QColor &color, QWidget *parent)
    : QAbstractButton(parent), m_color(color)
{
    setFixedSize(look::triggerBox, look::triggerBox);
    setCursor(Qt::PointingHandCursor);
}

AppBarAccountButton *AppBarAccountButton::avatar(const QString &label, const QColor &ring,
                                                 QWidget *parent)
{
    auto *button = new AppBarAccountButton(ring, parent);
    button->setObjectName(QStringLiteral("appBarAvatar"));
    auto *avatar = new ProfileAvatar(button);
    avatar->setObjectName(QStringLiteral("appBarAvatarImage"));
    // Half of kAvatarSize, which makes the avatar a full circle; the two change together.
    avatar->setRadius(14);
    avatar->setFontSize(12);
    avatar->setBackgroundColor(theme::color(palette::white));
    avatar->setForegroundColor(theme::color(theme::primary));
    avatar->setName(label);
    // Presses must reach the button beneath; without this the child, which covers the middle,
    // would receive them itself.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred: in the box of 40 that the header gives, (40 - 28) / 2 puts the avatar at 6, 6.
    avatar->setGeometry((look::triggerBox - kAvatarSize) / 2, (look::triggerBox - kAvatarSize) / 2,
                        kAvatarSize, kAvatarSize);
    button->m_avatar = avatar;
    return button;
}

AppBarAccountButton *AppBarAccountButton::icon(const QColor &color, QWidget *parent)
{
    auto *button = new AppBarAccountButton(color, parent);
    button->setObjectName(QStringLiteral("appBarAccountIcon"));
    return button;
}

void AppBarAccountButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_avatar)
        paintAvatar(p);
    else
        paintIcon(p);
}

void AppBarAccountButton::paintAvatar(QPainter &p)
{
    const QRectF circle((width() - look::avatarCircle) / 2.0, (height() - look::avatarCircle) / 2.0,
                        look::avatarCircle, look::avatarCircle);
    // Both shadows go down before the white disc, which then covers their middle and leaves the
    // glow around the rim.
    nav_look::paintShadow(p, circle, look::avatarCircle / 2.0, theme::withAlpha(m_color, 0.35),
                          QPointF(0, 0), 6);
    nav_look::paintShadow(p, circle, look::avatarCircle / 2.0, theme::color(theme::shadow, 0.12),
                          QPointF(0, 2), 4);
    p.setBrush(theme::color(palette::white));
    p.setPen(QPen(m_color, look::avatarRingWidth));
    // A pen straddles its path, so the inset of half its width keeps the ring's outer edge on the
    // circle.
    p.drawEllipse(circle.adjusted(look::avatarRingWidth / 2, look::avatarRingWidth / 2,
                                  -look::avatarRingWidth / 2, -look::avatarRingWidth / 2));
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::shadow, 0.08));
        p.drawEllipse(circle);
    }
}

void AppBarAccountButton::paintIcon(QPainter &p)
{
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::withAlpha(m_color, 0.12));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    nav_look::paintIcon(p, QRectF(rect()), QStringLiteral("account_circle_rounded"),
                        look::iconMenuSize, m_color);
}
