#pragma once

#include "features/shell/widgets/nav_dock_config.h"

#include <QWidget>

class AssistantButton;
class CrmFloatingDock;
class CrmMobileDock;

// A page body framed by the portal's docks: the side rail at its left from an available width
// of 1000, below that the pill dock floating over the body, centred 10 above the bottom edge,
// with the bottom 78 of the body kept clear for it. Wide layouts may float the "Ask AI" button
// at the bottom right, in a strip below the body kept for it.
class NavDockFrame : public QWidget
{
    Q_OBJECT
public:
    NavDockFrame(const NavDockConfig &config, QWidget *body, QWidget *parent = nullptr);

    bool isWide() const { return m_wide; }
    QWidget *body() const { return m_body; }
    CrmFloatingDock *floatingDock() const { return m_floating; }
    CrmMobileDock *mobileDock() const { return m_mobile; }
    // The floating "Ask AI" of wide layouts; null unless the config asks for it.
    AssistantButton *assistantButton() const { return m_assistant; }

    void setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError = {});
    void setUserName(const QString &userName);
    void setRoleLabel(const std::optional<QString> &roleLabel);
    void setPortalSwitcher(const std::optional<PortalSwitcher> &switcher);

signals:
    void wideChanged(bool wide);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QWidget *m_body = nullptr;
    CrmFloatingDock *m_floating = nullptr;
    CrmMobileDock *m_mobile = nullptr;
    AssistantButton *m_assistant = nullptr;
    bool m_wide = false;
    bool m_laidOut = false;
};
