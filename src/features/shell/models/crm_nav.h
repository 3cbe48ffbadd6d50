#pragma once

// The navigation model shared by the three portals: a portal's menu tree (the server's list of
// {"name", "route", "children"} items, or the one the client builds for LMS), its flattening
// into navigable entries, the icon of an entry, the route search, and the page transition and
// snack bars that the route tables and the docks use.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Navigator;
class QColor;
class QWidget;

// One navigable entry of a menu tree.
struct NavEntry
{
    QString label;
    QString route;                // never empty
    std::optional<QString> group; // the parent group's name; none for a top-level entry
    QString icon;                 // Material icon name

    bool operator==(const NavEntry &) const = default;
};

// The shell's navigate callback: opens the route's page and completes once that page has been
// closed again (at once when nothing was opened).
using NavigateCallback = std::function<QCoro::Task<>(const QString &route)>;
// Whether this build has a screen for a route; entries of other routes are shown disabled.
using RouteAvailable = std::function<bool(const QString &route)>;

namespace crm_nav {

// A menu value read as text: missing or null reads as "", other values as their text form.
QString readText(const QJsonValue &value);
// The "children" of a menu item: a list, else none.
QJsonArray childrenOf(const QJsonValue &item);

// The navigable entries of a tree, in menu order (two levels; groups are not entries).
QList<NavEntry> flattenMenus(const QJsonArray &menus);
// The icon of an entry or rail item, chosen from its name.
QString navIconForName(const QString &name);
// Whether the item or any descendant has exactly this route.
bool menuHoldsRoute(const QJsonValue &item, const QString &route);
// The name of the first top-level group holding the route; none when no group holds it or
// its name is empty.
std::optional<QString> groupHoldingRoute(const QJsonArray &menus, const QString &route);

} // namespace crm_nav

// A page's entrance: it fades in while sliding up from a fraction of its height.
struct PageTransition
{
    int durationMs = 0;
    qreal slideFraction = 0;
};
// The navigation's own: 240 ms, from 2.5 % of the height.
PageTransition navPageTransition();

// Pushes a route as a page with a transition (the navigation's by default) and completes with
// the value it is popped with, once it has been closed again.
QCoro::Task<QVariant> crmNavPageRoute(Navigator *navigator, QString route, QVariantMap args = {},
                                      PageTransition transition = navPageTransition());
// Plays a forward page transition on a page that has just been shown.
void playNavPageTransition(QWidget *page, PageTransition transition = navPageTransition());

// A floating snack bar: the message in white on color, corner radius 12.
void showNavSnack(QWidget *context, const QString &message, const QColor &color);
// The message for a route this build does not know (nothing without a context).
void showRouteNeedsUpdate(QWidget *context, const QString &route);
// Its text, for a route ("" for none).
QString routeNeedsUpdateText(const QString &route);
