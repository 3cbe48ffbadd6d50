#include "support/dev_menus.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace norvane::test {

namespace {

void collect(const QJsonArray &entries, const QString &file, QStringList &out)
{
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString route = entry.value(QLatin1String("route")).toString();
        if (!route.isEmpty())
            out << file + QStringLiteral(": ") + route;
        collect(entry.value(QLatin1String("children")).toArray(), file, out);
    }
}

} // namespace

QStringList devMenuRoutes(const QString &portal)
{
    const QDir fixtures(QStringLiteral(NORVANE_DEVSERVER_FIXTURES_DIR));
    QFile routesFile(fixtures.filePath(QStringLiteral("routes.json")));
    if (!routesFile.open(QIODevice::ReadOnly))
        return {QStringLiteral("routes.json: unreadable")};
    // The menu route's data names a file for each kind of person.
    QJsonObject files;
    for (const QJsonValue &route : QJsonDocument::fromJson(routesFile.readAll()).array()) {
        const QJsonObject r = route.toObject();
        if (r.value(QLatin1String("view")).toString() == u"menu")
            files = r.value(QLatin1String("data")).toObject();
    }
    const QString prefix = portal.toLower() + u'_';
    QStringList out;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString name = it.value().toString();
        QFile file(fixtures.filePath(name));
        const QJsonDocument menu =
            file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
        if (!menu.isArray()) {
            out << name + QStringLiteral(": unreadable");
            continue;
        }
        collect(menu.array(), name, out);
    }
    if (out.isEmpty())
        out << QStringLiteral("routes.json: no ") + portal + QStringLiteral(" menu");
    return out;
}

QString devMenuRoute(const QString &entry)
{
    return entry.section(QStringLiteral(": "), 1);
}

} // namespace norvane::test
