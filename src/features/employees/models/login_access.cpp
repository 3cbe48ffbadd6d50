/*
 * Turns login access JSON into plain value types and builds the body that saves a policy. The
 * readers go through the small helpers at the top, where an absent or null key takes a default and
 * a wrongly typed list or number ends in shapeError. An error in a nested reader passes up through
 * its callers, so one malformed rule in one account yields no data at all rather than a partial
 * result. The screen helpers and saveBody work only on values already parsed.
 */
#include "features/employees/models/login_access.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"
#include "features/employees/models/employee_rules.h"
#include "features/hrms_client/models/person_name.h"

#include <QJsonArray>

namespace {

// Never returns, so callers can use the value right after their type check without an else branch.
[[noreturn]] void shapeError(const QString &key)
{
    throw AppError(QStringLiteral("The login access answer could not be read (\"%1\").").arg(key));
}

QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    return person_name::text(v);
}

// Unlike text, keeps a missing or null key apart from a present one, for fields where having no
// value means something to the caller.
std::optional<QString> optText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return person_name::text(v);
}

// Looser than the id check in LoginAccessUser, which refuses a fraction: here 3.7 reads as 3.
qint64 whole(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        shapeError(QLatin1String(key));
    return static_cast<qint64>(v.toDouble()); // truncated toward zero
}

QJsonArray list(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        shapeError(QLatin1String(key));
    return v.toArray();
}

QJsonObject objectAt(const QJsonValue &v, const char *key)
{
    if (!v.isObject())
        shapeError(QLatin1String(key));
    return v.toObject();
}

// One item that is not a string, null included, fails the whole list; items are neither converted
// nor trimmed.
QStringList texts(const QJsonArray &a, const char *key)
{
    QStringList out;
    for (const QJsonValue &v : a) {
        if (!v.isString())
            shapeError(QLatin1String(key));
        out << v.toString();
    }
    return out;
}

QMap<QString, qint64> countMap(const QJsonObject &o, const char *key)
{
    QMap<QString, qint64> out;
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return out;
    if (!v.isObject())
        shapeError(QLatin1String(key));
    const QJsonObject m = v.toObject();
    // An entry that is not a number counts as 0 instead of raising an error, so one odd count does
    // not lose the answer.
    for (auto it = m.begin(); it != m.end(); ++it)
        out.insert(it.key(), it.value().isDouble() ? static_cast<qint64>(it.value().toDouble()) : 0);
    return out;
}

QList<MacRule> rules(const QJsonArray &a)
{
    QList<MacRule> out;
    for (const QJsonValue &v : a)
        out << MacRule::fromJson(objectAt(v, "mac_rules"));
    return out;
}

} // namespace

MacRule MacRule::fromJson(const QJsonObject &o)
{
    MacRule r;
    r.mac = text(o, "mac");
    r.label = text(o, "label");
    // A missing, null or empty list all end up empty, which allPortals takes as a rule covering
    // every portal.
    r.portals = texts(list(o, "portals"), "portals");
    r.kind = text(o, "kind", QStringLiteral("MAC address"));
    return r;
}

// An empty portal list is written as an empty array, which fromJson reads back with the same
// meaning.
QJsonObject MacRule::toJson() const
{
    return QJsonObject{{QStringLiteral("mac"), mac},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("portals"), QJsonArray::fromStringList(portals)}};
}

KnownMachine KnownMachine::fromJson(const QJsonObject &o)
{
    KnownMachine m;
    m.mac = text(o, "mac");
    m.label = text(o, "label");
    m.device = text(o, "device");
    // A blank or unreadable time does not fail the read; it leaves lastSeen invalid, so check
    // isValid before formatting it.
    const QString seen = text(o, "last_seen").trimmed();
    if (!seen.isEmpty()) {
        const QDateTime t = date_utils::parseMoment(seen);
        if (t.isValid())
            m.lastSeen = date_utils::toIst(t);
    }
    m.loginCount = whole(o, "login_count");
    m.blockedCount = whole(o, "blocked_count");
    return m;
}

LoginAccessUser LoginAccessUser::fromJson(const QJsonObject &o)
{
    LoginAccessUser u;
    // A missing id stays 0, but one that is present must be a whole number: 7 passes, while 7.5 or
    // the string "7" raises an error.
    const QJsonValue id = o.value(QStringLiteral("id"));
    if (!id.isUndefined() && !id.isNull()) {
        if (!id.isDouble() || id.toDouble() != static_cast<double>(static_cast<qint64>(id.toDouble())))
            shapeError(QStringLiteral("id"));
        u.id = static_cast<qint64>(id.toDouble());
    }
    u.username = text(o, "username");
    // Read after the username, which is its fallback. Only a missing or null name falls back; an
    // empty string that is present does not.
    u.displayName = text(o, "display_name", u.username);
    u.organisation = optText(o, "organisation");
    // Only a JSON true counts. A missing key, null, 1 or the string "true" all read as false, so
    // an unclear answer enables nothing.
    u.isActive = o.value(QStringLiteral("is_active")) == QJsonValue(true);
    u.editable = o.value(QStringLiteral("editable")) == QJsonValue(true);
    u.lockedReason = optText(o, "locked_reason");
    const QJsonValue access = o.value(QStringLiteral("access"));
    if (!access.isUndefined() && !access.isNull()) {
        if (!access.isObject())
            shapeError(QStringLiteral("access"));
        const QJsonObject a = access.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            QStringList devices;
            // A null entry keeps the portal with no devices, which hasPortal reports as not
            // granted. Any other value that is not an object raises an error.
            if (!it.value().isNull() && !it.value().isUndefined())
                devices = texts(list(objectAt(it.value(), "access"), "devices"), "devices");
            u.access.append({it.key(), devices});
        }
    }
    u.macRules = rules(list(o, "mac_rules"));
    for (const QJsonValue &m : list(o, "machines"))
        u.machines << KnownMachine::fromJson(objectAt(m, "machines"));
    u.machineCount = whole(o, "machine_count");
    u.note = text(o, "note");
    u.updatedBy = optText(o, "updated_by");
    return u;
}

QStringList LoginAccessUser::devicesFor(const QString &portal) const
{
    // An unknown portal and one listed without devices both give an empty list, so callers cannot
    // tell them apart here.
    for (const auto &entry : access)
        if (entry.first == portal)
            return entry.second;
    return {};
}

// The result follows the order of the list passed in, not that of access, and leaves out granted
// portals the caller did not name.
QStringList LoginAccessUser::grantedPortals(const QStringList &portals) const
{
    QStringList out;
    for (const QString &p : portals)
        if (hasPortal(p))
            out << p;
    return out;
}

bool LoginAccessUser::machineLocked(const QString &portal) const
{
    // A single rule without portals locks the account on whichever portal is asked about.
    for (const MacRule &r : macRules)
        if (r.allPortals() || r.portals.contains(portal))
            return true;
    return false;
}

LoginAccessData LoginAccessData::fromJson(const QJsonObject &o)
{
    LoginAccessData d;
    d.portals = texts(list(o, "portals"), "portals");
    for (const QJsonValue &v : list(o, "devices")) {
        const QJsonObject dev = objectAt(v, "devices");
        d.devices.append({text(dev, "value"), text(dev, "label")});
    }
    for (const QJsonValue &v : list(o, "users"))
        d.users << LoginAccessUser::fromJson(objectAt(v, "users"));
    d.canEdit = o.value(QStringLiteral("can_edit")) == QJsonValue(true);
    return d;
}

AccessFinding AccessFinding::fromJson(const QJsonObject &o)
{
    AccessFinding f;
    f.severity = text(o, "severity", QStringLiteral("low"));
    f.userId = whole(o, "user_id");
    f.user = text(o, "user");
    f.title = text(o, "title");
    f.detail = text(o, "detail");
    const QJsonValue action = o.value(QStringLiteral("action"));
    // An action that is not an object is treated as no action. When there is one, actionRules is
    // set even if its rule list is missing, so a set but empty list differs from none.
    if (action.isObject()) {
        const QJsonObject a = action.toObject();
        f.actionLabel = optText(a, "label");
        f.actionRules = rules(list(a, "mac_rules"));
    }
    return f;
}

AccessInsights AccessInsights::fromJson(const QJsonObject &o)
{
    AccessInsights i;
    i.score = whole(o, "score");
    i.counts = countMap(o, "counts");
    i.stats = countMap(o, "stats");
    i.summary = text(o, "summary");
    i.summarySource = text(o, "summary_source", QStringLiteral("rules"));
    for (const QJsonValue &v : list(o, "findings"))
        i.findings << AccessFinding::fromJson(objectAt(v, "findings"));
    return i;
}

namespace login_access_screen {

QString deviceIcon(const QString &kind)
{
    return kind == u"MOBILE" ? QStringLiteral("smartphone") : QStringLiteral("laptop");
}

QString loginUnder(const LoginAccessUser &user)
{
    const QString login = user.username.trimmed();
    return login == user.displayName.trimmed() ? QString() : login;
}

bool isRestricted(const LoginAccessUser &user, const LoginAccessData &data)
{
    for (const QString &portal : data.portals) {
        const QStringList devices = user.devicesFor(portal);
        // A portal with no devices is not granted, which is not the same as restricted. With two
        // device kinds in the organisation, one kind on a portal restricts the account; both or
        // none do not. Sizes are compared, not the kinds themselves.
        if (!devices.isEmpty() && devices.size() < data.devices.size())
            return true;
    }
    return false;
}

} // namespace login_access_screen

namespace login_access {

OrderedJson saveBody(const std::optional<QList<MacRule>> &macRules, std::optional<bool> canLogin,
                     const std::optional<QList<QPair<QString, QStringList>>> &access,
                     const std::optional<QString> &note)
{
    OrderedJson body;
    // A value that is none leaves its key out, while an empty one is still sent: an empty rule
    // list writes "mac_rules":[], which keeps a cleared list apart from an untouched one.
    if (canLogin)
        body.insert(QStringLiteral("can_login"), *canLogin);
    if (access) {
        // Insertion order holds only for the outer keys. The portals pass through a QJsonObject,
        // so they come out sorted, and a portal given twice keeps its last device list.
        QJsonObject a;
        for (const auto &entry : *access)
            a.insert(entry.first, QJsonArray::fromStringList(entry.second));
        body.insert(QStringLiteral("access"), a);
    }
    if (macRules) {
        QJsonArray r;
        for (const MacRule &rule : *macRules)
            r.append(rule.toJson());
        body.insert(QStringLiteral("mac_rules"), r);
    }
    if (note)
        body.insert(QStringLiteral("note"), *note);
    return body;
}

} // namespace login_access
