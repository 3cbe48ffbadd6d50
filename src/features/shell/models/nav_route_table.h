#pragma once

// The route tables of the portals: which navigator route opens a menu route of a portal. Each
// area adds the menu routes of its screens when the application starts; the docks and the
// palette show a route without a screen disabled, and the shells' navigation shows
// showRouteNeedsUpdate for it.

#include "features/shell/models/crm_nav.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class NavRouteTable
{
public:
    struct Target
    {
        QString route; // a route registered with the navigator
        QVariantMap args;
    };

    // Menu route menuRoute of portal opens navigatorRoute with args. Adding the same menu route
    // again replaces it.
    static void add(const QString &portal, const QString &menuRoute, const QString &navigatorRoute,
                    const QVariantMap &args = {});
    static void remove(const QString &portal, const QString &menuRoute);
    // Forgets every route of the portal.
    static void clear(const QString &portal);

    static std::optional<Target> find(const QString &portal, const QString &menuRoute);
    // Whether the menu route has a target whose screen the application's navigator knows.
    static bool isAvailable(const QString &portal, const QString &menuRoute);
    static RouteAvailable availability(const QString &portal);

    // Opens the menu route's page on context's navigator with the navigation's transition and
    // completes once that page has closed; for a route without a screen shows
    // showRouteNeedsUpdate instead and completes at once.
    static QCoro::Task<> navigate(QWidget *context, QString portal, QString menuRoute);
    // navigate() bound to a context and portal: the docks' default navigate callback.
    static NavigateCallback navigator(QWidget *context, const QString &portal);
};
