#pragma once

// The navigation preferences of this machine (the same for every user): the pins and recent
// destinations of each portal, and whether the side rail is expanded.

#include <QList>
#include <QString>

// A stored destination: the route and the name it was chosen under.
struct NavLink
{
    QString route;
    QString name;

    bool operator==(const NavLink &) const = default;
};

class NavPrefs
{
public:
    static constexpr int recentLimit = 6;

    // The portal's pins, in pinning order. The CRM portal falls back to its older pins while it
    // has never saved pins of its own.
    static QList<NavLink> loadPinned(const QString &portal);
    // The portal's recent destinations, newest first.
    static QList<NavLink> loadRecent(const QString &portal);
    static void savePinned(const QString &portal, const QList<NavLink> &pins);
    // Moves (or adds) the route to the front of the portal's recents, keeping 6. An empty route
    // changes nothing.
    static void pushRecent(const QString &portal, const QString &route, const QString &name);
    // One value for every portal and user; false until saved.
    static bool loadRailExpanded();
    static void saveRailExpanded(bool expanded);

    // The portal code: trimmed and upper-cased, "CRM" when empty.
    static QString portalOf(const QString &portal);
    static QString pinnedKey(const QString &portal);
    static QString recentKey(const QString &portal);
    static const QString legacyCrmPinnedKey;
    static const QString railExpandedKey;

private:
    // The list under key, else (when key is absent) under legacyKey; empty when unreadable.
    static QList<NavLink> load(const QString &key, const QString &legacyKey = {});
    static void store(const QString &key, const QList<NavLink> &links);
};
