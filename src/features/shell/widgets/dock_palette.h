#pragma once

// The command palette as a dock opens it: over the dock's navigator, navigating through the
// dock's tracker. A palette opened on a group whose choice in that group opened a page opens
// again on the group once the page has closed; one opened to search does not come back.

#include <QJsonArray>
#include <QString>
#include <optional>

class ActiveNavTracker;

void openDockPalette(ActiveNavTracker &tracker, const std::optional<QString> &initialQuery,
                     const QJsonArray &menus, bool menuLoaded, const QString &portal);
