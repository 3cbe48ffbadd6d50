#pragma once

#include <QAbstractButton>
#include <QColor>

class ProfileAvatar;

// The trigger of the application bar's account menu in a 40 by 40 box: the user's avatar in a
// 32 circle with a ring and a soft glow ("appBarAvatar"), or, when no user name is known, an
// account icon of 26 ("appBarAccountIcon").
class AppBarAccountButton : public QAbstractButton
{
public:
    // label: the avatar's name (its initial shows until a photo loads).
    static AppBarAccountButton *avatar(const QString &label, const QColor &ring,
                                       QWidget *parent = nullptr);
    static AppBarAccountButton *icon(const QColor &color, QWidget *parent = nullptr);

    // The avatar of the avatar style; null for the icon.
    ProfileAvatar *profileAvatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppBarAccountButton(const QColor &color, QWidget *parent);
    void paintAvatar(QPainter &p);
    void paintIcon(QPainter &p);

    QColor m_color; // the ring, or the icon's colour
    ProfileAvatar *m_avatar = nullptr;
};
