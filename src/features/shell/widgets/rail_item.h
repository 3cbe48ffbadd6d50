#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/dock_control.h"

// One entry of the side rail: an icon and, when expanded, its label (and a chevron for a
// group). Active entries are tinted with the accent, danger entries (Logout) in red.
class RailItem : public DockControl
{
    Q_OBJECT
public:
    RailItem(const QString &icon, const QString &label, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString label() const { return m_label; }
    bool isExpanded() const { return m_expanded; }
    bool isActive() const { return m_active; }
    bool isDanger() const { return m_danger; }
    bool hasChildren() const { return m_hasChildren; }

    void setExpanded(bool expanded);
    void setActive(bool active);
    void setDanger(bool danger);
    void setHasChildren(bool hasChildren);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QString m_icon;
    QString m_label;
    bool m_expanded = false;
    bool m_active = false;
    bool m_danger = false;
    bool m_hasChildren = false;
    DockTheme m_theme = DockTheme::light();
};
