#pragma once

// The navigation preferences: the pins of each portal and whether the side rail is expanded
// (the same for every user of this machine), and the recent destinations of each portal, kept
// per signed-in user so that one user's recents never show to the next.

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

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
    // The signed-in user's recent destinations in the portal, newest first.
    static QCoro::Task<QList<NavLink>> loadRecent(QString portal);
    static void savePinned(const QString &portal, const QList<NavLink> &pins);
    // Moves (or adds) the route to the front of the signed-in user's recents in the portal,
    // keeping 6. An empty route changes nothing.
    static QCoro::Task<> pushRecent(QString portal, QString route, QString name);
    // One value for every portal and user; false until saved.
    static bool loadRailExpanded();
    static void saveRailExpanded(bool expanded);

    // The portal code: trimmed and upper-cased, "CRM" when empty.
    static QString portalOf(const QString &portal);
    static QString pinnedKey(const QString &portal);
    static QString recentKey(const QString &portal);
    // recentKey scoped to the signed-in user (TokenStorage::userScopedKey).
    static QCoro::Task<QString> userRecentKey(QString portal);
    static const QString legacyCrmPinnedKey;
    static const QString railExpandedKey;

private:
    // The list under key, else (when key is absent) under legacyKey; empty when unreadable.
    static QList<NavLink> load(const QString &key, const QString &legacyKey = {});
    static void store(const QString &key, const QList<NavLink> &links);
};
