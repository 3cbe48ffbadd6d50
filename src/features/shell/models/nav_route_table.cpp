#include "features/shell/models/nav_route_table.h"

#include "core/navigator.h"
#include "features/shell/models/nav_prefs.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
using Table = QHash<QString, NavRouteTable::Target>;

QHash<QString, Table> &tables()
{
    static QHash<QString, Table> all;
    return all;
}
} // namespace

void NavRouteTable::add(const QString &portal, const QString &menuRoute,
                        const QString &navigatorRoute, const QVariantMap &args)
{
    if (menuRoute.isEmpty() || navigatorRoute.isEmpty())
        return;
    tables()[NavPrefs::portalOf(portal)].insert(menuRoute, Target{navigatorRoute, args});
}

void NavRouteTable::remove(const QString &portal, const QString &menuRoute)
{
    tables()[NavPrefs::portalOf(portal)].remove(menuRoute);
}

void NavRouteTable::clear(const QString &portal)
{
    tables().remove(NavPrefs::portalOf(portal));
}

std::optional<NavRouteTable::Target> NavRouteTable::find(const QString &portal,
                                                         const QString &menuRoute)
{
    const auto table = tables().constFind(NavPrefs::portalOf(portal));
    if (table == tables().constEnd())
        return std::nullopt;
    const auto it = table->constFind(menuRoute);
    if (it == table->constEnd())
        return std::nullopt;
    return *it;
}

bool NavRouteTable::isAvailable(const QString &portal, const QString &menuRoute)
{
    const std::optional<Target> target = find(portal, menuRoute);
    Navigator *nav = Navigator::instance();
    return target && nav && nav->hasRoute(target->route);
}

RouteAvailable NavRouteTable::availability(const QString &portal)
{
    return [portal](const QString &route) { return isAvailable(portal, route); };
}

QCoro::Task<> NavRouteTable::navigate(QWidget *context, QString portal, QString menuRoute)
{
    const std::optional<Target> target = find(portal, menuRoute);
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (!target || !nav || !nav->hasRoute(target->route)) {
        showRouteNeedsUpdate(context, menuRoute);
        co_return;
    }
    QCoro::Task<QVariant> page = crmNavPageRoute(nav, target->route, target->args);
    co_await page;
}

NavigateCallback NavRouteTable::navigator(QWidget *context, const QString &portal)
{
    QPointer<QWidget> guard(context);
    return [guard, portal](const QString &route) -> QCoro::Task<> {
        return navigate(guard.data(), portal, route);
    };
}
