#pragma once

#include "features/shell/models/crm_nav.h"
#include "features/shell/widgets/portal_switch_button.h"

#include <QJsonArray>
#include <QString>
#include <functional>
#include <optional>

// What a shell hands to its docks: the portal's menu tree and the shell's callbacks.
struct NavDockConfig
{
    QJsonArray menus;
    bool menuLoaded = false;       // the shell's menu fetch has finished, with or without success
    // Why that fetch failed (empty: it answered). The shell tells it with Retry; the docks'
    // search, which would search no menu, is off until the menu comes.
    QString menuError;
    NavigateCallback onNavigate;   // null: the portal's route table (NavRouteTable)
    RouteAvailable routeAvailable; // null: the portal's route table
    std::function<void()> onLogout;
    std::function<void()> onAskAi; // the pill dock's "Ask AI", and the floating one below
    // Wide layouts show the floating "Ask AI" button at the bottom right (disabled without
    // onAskAi); narrow ones have it in the pill dock.
    bool assistantButton = false;
    QString userName;
    std::optional<QString> roleLabel;
    std::optional<PortalSwitcher> portalSwitcher; // no Switch portal entry without one
    QString portal;                               // "CRM", "LMS" or "HRMS"
    std::optional<QString> initialRoute;          // side rail only: shown as active from the start
};
