#include "features/shell/models/nav_prefs.h"

#include "core/json.h"
#include "core/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QString NavPrefs::legacyCrmPinnedKey = QStringLiteral("crm_nav_pinned_v1");
const QString NavPrefs::railExpandedKey = QStringLiteral("crm_nav_rail_expanded_v1");

namespace {
const QString kRoute = QStringLiteral("route");
const QString kName = QStringLiteral("name");
const QString kCrm = QStringLiteral("CRM");

// A stored member as text; a missing or null member reads as "null".
QString memberText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("null");
    if (v.isObject() || v.isArray())
        return QString::fromUtf8(v.isObject()
                                     ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                                     : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return json::text(v);
}
} // namespace

QString NavPrefs::portalOf(const QString &portal)
{
    const QString code = portal.trimmed().toUpper();
    return code.isEmpty() ? kCrm : code;
}

QString NavPrefs::pinnedKey(const QString &portal)
{
    return QStringLiteral("nav_pinned_v2_") + portalOf(portal);
}

QString NavPrefs::recentKey(const QString &portal)
{
    return QStringLiteral("nav_recent_v2_") + portalOf(portal);
}

QList<NavLink> NavPrefs::load(const QString &key, const QString &legacyKey)
{
    const Preferences &prefs = Preferences::instance();
    QString raw;
    if (prefs.contains(key))
        raw = prefs.getString(key);
    else if (!legacyKey.isEmpty() && prefs.contains(legacyKey))
        raw = prefs.getString(legacyKey);
    if (raw.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(raw.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<NavLink> links;
    const QJsonArray array = doc.array();
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return {};
        const QJsonObject o = v.toObject();
        links.append(NavLink{memberText(o, kRoute), memberText(o, kName)});
    }
    return links;
}

void NavPrefs::store(const QString &key, const QList<NavLink> &links)
{
    QJsonArray array;
    for (const NavLink &link : links)
        array.append(QJsonObject{{kRoute, link.route}, {kName, link.name}});
    Preferences &prefs = Preferences::instance();
    prefs.setString(key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    prefs.sync();
}

QList<NavLink> NavPrefs::loadPinned(const QString &portal)
{
    const bool crm = portalOf(portal) == kCrm;
    return load(pinnedKey(portal), crm ? legacyCrmPinnedKey : QString());
}

QList<NavLink> NavPrefs::loadRecent(const QString &portal)
{
    return load(recentKey(portal));
}

void NavPrefs::savePinned(const QString &portal, const QList<NavLink> &pins)
{
    store(pinnedKey(portal), pins);
}

void NavPrefs::pushRecent(const QString &portal, const QString &route, const QString &name)
{
    if (route.isEmpty())
        return;
    QList<NavLink> recent = loadRecent(portal);
    recent.removeIf([&](const NavLink &l) { return l.route == route; });
    recent.prepend(NavLink{route, name});
    if (recent.size() > recentLimit)
        recent.resize(recentLimit);
    store(recentKey(portal), recent);
}

bool NavPrefs::loadRailExpanded()
{
    return Preferences::instance().getBool(railExpandedKey, false);
}

void NavPrefs::saveRailExpanded(bool expanded)
{
    Preferences &prefs = Preferences::instance();
    prefs.setBool(railExpandedKey, expanded);
    prefs.sync();
}
