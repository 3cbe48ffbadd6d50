/*
 * Ties the hierarchy path to a factory that makes a new parentless screen, ignoring route
 * arguments, under the admin right.
 */
#include "features/org/org_routes.h"

#include "core/navigator.h"
#include "features/org/hierarchy/hierarchy_screen.h"

void registerOrgRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        org_routes::hierarchy(), [](const QVariantMap &) -> QWidget * { return new HierarchyScreen; },
        Navigator::RouteKind::Page, org_routes::hierarchyRight());
}
