#pragma once

#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/nav_dock_config.h"
#include "features/shell/widgets/portal_shell.h"

// What a shell hands to PortalShell::setUp.
struct PortalShell::Setup
{
    // setUp paints the bar brand blue with white icons and title (unless a colour is given)
    // and gives it the shell's logout.
    CommonAppBar::Options bar;
    // setUp gives the docks the shell's logout.
    NavDockConfig dock;
    BodyBuilder builder;
    QString bodyName; // object name of the body's host
    // The menu comes from the server (loadServerMenu): a failed load shows the strip.
    bool serverMenu = false;
    // The server's menu as the docks get it (entries added or dropped); unchanged when null.
    std::function<QJsonArray(const QJsonArray &)> shapeMenu;
    // Runs before the local sign-out while the session is still stored (its failure is the
    // hook's own business).
    std::function<QCoro::Task<>()> beforeSignOut;
};
