#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/dock_control.h"

// A square button of the pill dock: a quick entry, Ask AI, Switch portal or Logout. The
// active one is filled with the brand gradient (its glow is painted by the pill).
class DockIconButton : public DockControl
{
    Q_OBJECT
public:
    DockIconButton(const QString &icon, const QString &tooltip, int size,
                   QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    int side() const { return m_side; }
    void setSide(int size);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isDanger() const { return m_danger; }
    void setDanger(bool danger);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_side = 0;
    bool m_active = false;
    bool m_danger = false;
    DockTheme m_theme = DockTheme::light();
};
