/*
 * Reads the menu route out of the fixture directory's routes.json and loads the menu files it
 * names for one portal. Route data maps a key to a file name, and the key's prefix selects the
 * portal. A routes file that cannot be opened gives an empty list, while a bad menu file still
 * gives an entry.
 */
#include "support/dev_menus.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace norvane::test {

QList<DevMenu> devMenus(const QString &portal)
{
    const QDir fixtures(QStringLiteral(NORVANE_DEVSERVER_FIXTURES_DIR));
    QFile routesFile(fixtures.filePath(QStringLiteral("routes.json")));
    if (!routesFile.open(QIODevice::ReadOnly))
        return {};
    // The menu route's data names a file for each kind of person.
    QJsonObject files;
    // If several routes have the view "menu", the data of the last one is used.
    for (const QJsonValue &route : QJsonDocument::fromJson(routesFile.readAll()).array()) {
        const QJsonObject r = route.toObject();
        if (r.value(QLatin1String("view")).toString() == u"menu")
            files = r.value(QLatin1String("data")).toObject();
    }
    // "CRM" becomes "crm_", which takes a key such as "crm_admin" and leaves "hrms_admin".
    const QString prefix = portal.toLower() + u'_';
    QList<DevMenu> out;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        // Starts as unreadable, so a file that is missing or holds no JSON array stays in the
        // result with an empty tree.
        DevMenu menu{it.value().toString(), {}, false};
        QFile file(fixtures.filePath(menu.file));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
            menu.readable = doc.isArray();
            menu.tree = doc.array();
        }
        out << menu;
    }
    return out;
}

} // namespace norvane::test
