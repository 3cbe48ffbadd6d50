#pragma once

// A control whose screen or form is not in this build is disabled, with the reason as its tool
// tip; it is never left live doing nothing. The control asks the navigator whether its route
// exists.

#include <QString>

class QWidget;

namespace route_gate {

QString defaultReason();

// Whether route can be opened from widget's navigator.
bool available(const QWidget *widget, const QString &route);
// Disables control with reason as its tool tip when route is not registered; true when it is.
bool bind(QWidget *control, const QString &route, const QString &reason = defaultReason());

} // namespace route_gate
