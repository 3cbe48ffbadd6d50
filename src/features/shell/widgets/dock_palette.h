#pragma once

// The command palette as a dock opens it: over the dock's navigator, navigating through the
// dock's tracker. After a choice inside a group that opened a page, the palette opens again on
// that group once the page has closed.

#include <QJsonArray>
#include <QString>
#include <optional>

class ActiveNavTracker;

void openDockPalette(ActiveNavTracker &tracker, const std::optional<QString> &initialQuery,
                     const QJsonArray &menus, bool menuLoaded, const QString &portal);
