/*
 * Looks up a route in the navigator found from a widget and disables a control whose route is
 * missing.
 */
#include "core/widgets/route_gate.h"

#include "core/navigator.h"

#include <QWidget>

namespace route_gate {

QString defaultReason()
{
    return QStringLiteral("Not available in this version of the application.");
}

bool available(const QWidget *widget, const QString &route)
{
    // Having no navigator counts as having no route.
    const Navigator *nav = Navigator::of(widget);
    return nav && nav->hasRoute(route);
}

bool bind(QWidget *control, const QString &route, const QString &reason)
{
    if (!control)
        return false;
    // An available control is left untouched, not enabled.
    if (available(control, route))
        return true;
    control->setEnabled(false);
    control->setToolTip(reason);
    return false;
}

} // namespace route_gate
