#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/dock_control.h"

// The small square buttons of the side rail (expand/collapse, the user card's logout).
class RailIconButton : public DockControl
{
    Q_OBJECT
public:
    RailIconButton(const QString &icon, const QString &tooltip, bool danger = false,
                   QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    bool isDanger() const { return m_danger; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_danger = false;
    DockTheme m_theme = DockTheme::light();
};
