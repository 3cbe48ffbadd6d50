#pragma once

// How the HRMS frame shapes the server's menu tree (entries {"name", "route", "children"}; a
// group has an empty or absent route) before the docks show it.

#include <QJsonArray>

namespace hrms_menus {

// Job postings replace open positions: when any entry at any depth has the route
// "/job-postings", top-level "/open-positions" entries are dropped. A super user then gets
// "Email Management" just before the top-level "Performance" group (else at the end), and
// "Login as User" and "Activity Monitor" after the children of the top-level "Administration"
// group (else in a new such group at the end).
QJsonArray shapeMenu(const QJsonArray &menu, bool superUser);

} // namespace hrms_menus
