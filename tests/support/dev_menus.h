#pragma once

// The menus the development backend sends (its auth/menu/ route's data files), for tests that
// check every entry opens a screen of the application.

#include <QString>
#include <QStringList>

namespace norvane::test {

// The route texts of every entry, at any depth, of the backend's menu files for portal ("CRM"
// or "HRMS"), each with the file it came from: "file: route". Empty routes (groups) are left
// out. A file that does not read as a menu gives "file: unreadable".
QStringList devMenuRoutes(const QString &portal);

// The route part of an entry of devMenuRoutes().
QString devMenuRoute(const QString &entry);

} // namespace norvane::test
