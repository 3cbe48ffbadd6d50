#pragma once

#include "features/shell/nav_look.h"
#include "features/shell/widgets/nav_dock_config.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class ActiveNavTracker;
class DockIconButton;
class QHBoxLayout;

// The pill dock of narrow windows: up to three quick entries (top-level items without
// children), the palette button, Ask AI, Switch portal and Logout. It shrinks its buttons, and
// then drops quick entries, to fit the window's width.
class CrmMobileDock : public QWidget
{
    Q_OBJECT
public:
    explicit CrmMobileDock(const NavDockConfig &config, QWidget *parent = nullptr);

    struct Fit
    {
        int quickCount = 0;
        int side = 0;
        bool operator==(const Fit &) const = default;
    };
    // How many quick entries show, and at which button side, in a window this wide.
    static Fit fit(int windowWidth, int candidates, bool hasSwitcher);
    // The top-level items without children and with a route, in server order, at most 3.
    static QJsonArray quickCandidates(const QJsonArray &menus);

    const NavDockConfig &config() const { return m_config; }
    void setMenus(const QJsonArray &menus, bool menuLoaded, const QString &menuError = {});
    void setPortalSwitcher(const std::optional<PortalSwitcher> &switcher);

    Fit currentFit() const { return m_fit; }
    std::optional<QString> activeRoute() const;
    ActiveNavTracker *tracker() const { return m_tracker; }
    void openPalette(const std::optional<QString> &initialQuery = std::nullopt);
    // Room around the pill for its shadow.
    static QMargins shadowMargins();
    // The pill's rectangle within the dock.
    QRect pillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watchWindow();
    void relayout(bool force = false);
    void refreshActive();

    NavDockConfig m_config;
    ActiveNavTracker *m_tracker = nullptr;
    Fit m_fit{-1, 0};
    QHBoxLayout *m_row = nullptr;
    QList<DockIconButton *> m_quick;
    QList<QString> m_quickRoutes;
    QWidget *m_paletteButton = nullptr;
    QPointer<QWidget> m_window;
    DockTheme m_theme = DockTheme::light();
};
