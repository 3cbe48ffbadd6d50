#pragma once

// The menus the development backend sends (its auth/menu/ route's data files), for tests that
// check every entry opens a screen of the application.

#include <QJsonArray>
#include <QList>
#include <QString>

namespace norvane::test {

struct DevMenu
{
    QString file; // as the backend's routes name it
    QJsonArray tree;
    bool readable = true;
};

// The backend's menu files for portal ("CRM" or "HRMS"), as the docks read them. None when the
// backend names no menu file of that portal.
QList<DevMenu> devMenus(const QString &portal);

} // namespace norvane::test
