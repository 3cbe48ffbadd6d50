#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/nav_dock_config.h"

#include <QPair>
#include <QPointer>
#include <QSet>
#include <QWidget>

class ActiveNavTracker;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QAbstractAnimation;
class QVBoxLayout;
class RailItem;
class DockSearchField;

// The side rail of wide windows: a card at the left edge with the portal's top-level menu
// items, collapsed to icons (72 wide) or expanded with labels (244 wide). A group opens the
// command palette on its name; a leaf navigates through the shell.
class CrmFloatingDock : public QWidget
{
    Q_OBJECT
public:
    explicit CrmFloatingDock(const NavDockConfig &config, QWidget *parent = nullptr);
    ~CrmFloatingDock() override;

    const NavDockConfig &config() const { return m_config; }
    void setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError = {});
    void setUserName(const QString &userName);
    void setRoleLabel(const std::optional<QString> &roleLabel);
    void setPortalSwitcher(const std::optional<PortalSwitcher> &switcher);

    // The stored preference: expanded to 244, else collapsed to 72.
    bool isExpanded() const { return m_expanded; }
    // Whether the card is laid out wide (its width is 170 or more).
    bool isWide() const { return m_wide; }
    std::optional<QString> activeRoute() const;
    ActiveNavTracker *tracker() const { return m_tracker; }

    void toggleExpand();
    void openPalette(const std::optional<QString> &initialQuery = std::nullopt);

signals:
    // The rail's width changed (it animates when expanded or collapsed).
    void railWidthChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setCardWidth(qreal width);
    void placeCard();
    void updateWide();
    void rebuildHeader();
    void rebuildMenu();
    void rebuildFooter();
    void refreshActive();
    QWidget *buildUserCard(QWidget *parent);
    QString subtitle() const;

    NavDockConfig m_config;
    ActiveNavTracker *m_tracker = nullptr;
    bool m_expanded = false;
    bool m_wide = false;
    bool m_laidOut = false;
    qreal m_cardWidth = 0;
    qreal m_shift = 0;
    bool m_entered = false;
    DockTheme m_theme = DockTheme::light();

    QWidget *m_card = nullptr;
    QWidget *m_header = nullptr;
    DockSearchField *m_search = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_narrowGap = nullptr;
    QStackedWidget *m_menuStack = nullptr;
    QWidget *m_menuEmpty = nullptr;
    QScrollArea *m_menuScroll = nullptr;
    QVBoxLayout *m_menuLayout = nullptr;
    QList<RailItem *> m_items;
    QList<QPair<RailItem *, QString>> m_childItems; // the open groups' entries and their routes
    QSet<QString> m_openGroups;
    QWidget *m_footer = nullptr;
    QVBoxLayout *m_footerLayout = nullptr;
    QLabel *m_subtitle = nullptr;
    QVariantAnimation *m_widthAnimation = nullptr;
    QPointer<QAbstractAnimation> m_entrance;
};
