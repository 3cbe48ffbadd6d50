/*
 * Turns the server's JSON about WhatsApp features, and who may use them, into plain values. Each
 * fromJson() reads one object and passes nested ones on, from the admin data or a person's access
 * down to features and people, with fallbacks for some fields. fromAnswer() also needs the raw
 * bytes, to restore the module order that parsing loses. After an edit, find() gives the stored
 * feature, absorb() takes over its new access, and recount() brings the totals in line.
 */
#include "features/wa_control/models/wa_feature_model.h"

#include "features/whatsapp/models/wa_json.h"

#include "core/net/record_path.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    return wa_json::anyText(o, QString::fromLatin1(key), fallback);
}

bool strict(const QJsonObject &o, const char *key)
{
    return wa_json::flag(o, QString::fromLatin1(key));
}

qint64 count(const QJsonObject &o, const char *key, qint64 fallback = 0)
{
    return wa_json::count(o, QString::fromLatin1(key), fallback);
}

// Null entries are dropped so that they don't become blank texts; a value that is not an array
// gives an empty list.
QStringList texts(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        if (!item.isNull() && !item.isUndefined())
            out.append(wa_json::anyText(item));
    return out;
}

QList<WaRoleOption> roles(const QJsonValue &v)
{
    QList<WaRoleOption> out;
    for (const QJsonValue &item : v.toArray())
        if (item.isObject())
            out.append(WaRoleOption::fromJson(item.toObject()));
    return out;
}

} // namespace

WaPerson WaPerson::fromJson(const QJsonObject &o)
{
    WaPerson p;
    // 0 stands for an id that is missing or could not be read.
    p.id = net::readRecordId(o.value(QStringLiteral("id"))).value_or(0);
    p.username = text(o, "username");
    // Depends on username being read on the line before, since it stands in for a missing name.
    p.name = text(o, "name", p.username);
    p.level = text(o, "level");
    p.portals = texts(o.value(QStringLiteral("portals")));
    return p;
}

QList<WaPerson> WaPerson::listFrom(const QJsonValue &v, int *skipped)
{
    const json::ListResult<WaPerson> people =
        net::readRecords<WaPerson>(v.toArray(), [](const QJsonObject &o) { return fromJson(o); });
    // Adds to the caller's counter and does not set it, so one counter can gather several lists;
    // it must start at a known value. Null means the caller does not want the number.
    if (skipped)
        *skipped += people.skipped;
    return people.items;
}

// An ADMIN called sam with portals A and B reads "Admin  ·  @sam  ·  A · B". Other levels appear
// as the server wrote them, and an empty level or portal list leaves no stray separator.
QString WaPerson::subtitle() const
{
    static const QString sep = QStringLiteral("  \u00B7  ");
    QStringList parts;
    if (!level.isEmpty())
        parts << (level == u"ADMIN" ? QStringLiteral("Admin") : level);
    parts << QStringLiteral("@") + username;
    if (!portals.isEmpty())
        parts << portals.join(QStringLiteral(" \u00B7 "));
    return parts.join(sep);
}

WaRoleOption WaRoleOption::fromJson(const QJsonObject &o)
{
    return {text(o, "token"), text(o, "label")};
}

WaFeature WaFeature::fromJson(const QJsonObject &o)
{
    WaFeature f;
    f.key = text(o, "key");
    f.name = text(o, "name");
    f.module = text(o, "module", QStringLiteral("CORE"));
    f.category = text(o, "category");
    f.description = text(o, "description");
    f.phase = count(o, "phase", 1);
    f.is_active = strict(o, "is_active");
    f.allowed_roles = texts(o.value(QStringLiteral("allowed_roles")));
    f.live = strict(o, "live");
    f.scope = text(o, "scope", QStringLiteral("people"));
    f.server_setting = text(o, "server_setting");
    f.reach = count(o, "reach");
    f.allowed_users = WaPerson::listFrom(o.value(QStringLiteral("allowed_users")));
    f.blocked_users = WaPerson::listFrom(o.value(QStringLiteral("blocked_users")));
    return f;
}

// Takes over only what an access change can alter; texts, phase, scope and live stay. The keys are
// not compared, so the caller must pass the same feature. The counts of the owning WaAdminData are
// stale until recount() runs.
void WaFeature::absorb(const WaFeature &updated)
{
    is_active = updated.is_active;
    allowed_roles = updated.allowed_roles;
    reach = updated.reach;
    allowed_users = updated.allowed_users;
    blocked_users = updated.blocked_users;
}

WaAdminData WaAdminData::fromJson(const QJsonObject &o)
{
    WaAdminData d;
    const QJsonObject modules = o.value(QStringLiteral("modules")).toObject();
    for (auto it = modules.begin(); it != modules.end(); ++it) { // sorted; see fromAnswer
        QList<WaFeature> features;
        for (const QJsonValue &item : it.value().toArray())
            if (item.isObject())
                features.append(WaFeature::fromJson(item.toObject()));
        d.modules.append({it.key(), features});
    }
    d.role_options = roles(o.value(QStringLiteral("role_options")));
    d.legacy_role_options = roles(o.value(QStringLiteral("legacy_role_options")));
    const QJsonObject counts = o.value(QStringLiteral("counts")).toObject();
    // These totals are the server's own numbers, not counted from the modules read above.
    d.total = count(counts, "total");
    d.active = count(counts, "active");
    d.live = count(counts, "live");
    d.live_active = count(counts, "live_active");
    d.people_overrides = count(counts, "people_overrides");
    return d;
}

// raw must be the bytes that o was parsed from. If they list CORE before AUTO, fromJson() yields
// AUTO, CORE, and the loop takes CORE out first and then AUTO.
WaAdminData WaAdminData::fromAnswer(const QJsonObject &o, const QByteArray &raw)
{
    WaAdminData d = fromJson(o);
    const QStringList order = moduleKeysInOrder(raw);
    QList<QPair<QString, QList<WaFeature>>> sorted;
    for (const QString &key : order) {
        for (qsizetype i = 0; i < d.modules.size(); ++i) {
            if (d.modules.at(i).first == key) {
                // Taking the module out means a key listed twice cannot add it twice. The break is
                // needed because the removal shifts the indexes.
                sorted.append(d.modules.takeAt(i));
                break;
            }
        }
    }
    sorted.append(d.modules); // anything the scan missed keeps its sorted place
    d.modules = sorted;
    return d;
}

QStringList WaAdminData::moduleKeysInOrder(const QByteArray &raw)
{
    return wa_json::rawMemberKeys(raw, QStringLiteral("modules"));
}

QList<WaFeature> WaAdminData::all() const
{
    QList<WaFeature> out;
    for (const auto &m : modules)
        out.append(m.second);
    return out;
}

// Returns a copy; changing it leaves the stored feature alone. Use find() to edit.
std::optional<WaFeature> WaAdminData::byKey(const QString &key) const
{
    for (const auto &m : modules)
        for (const WaFeature &f : m.second)
            if (f.key == key)
                return f;
    return std::nullopt;
}

// The pointer leads into the modules list. Use it at once: adding, removing or copying modules can
// leave it dangling or make a write reach a shared copy.
WaFeature *WaAdminData::find(const QString &key)
{
    for (auto &m : modules)
        for (WaFeature &f : m.second)
            if (f.key == key)
                return &f;
    return nullptr;
}

// An unknown module and one without features both give an empty list.
QList<WaFeature> WaAdminData::moduleFeatures(const QString &module) const
{
    for (const auto &m : modules)
        if (m.first == module)
            return m.second;
    return {};
}

// Leaves total and live alone, because absorb() changes neither. Overrides are counted per entry:
// a feature with 2 allowed and 1 blocked adds 3, and a person listed on two features counts twice.
void WaAdminData::recount()
{
    active = 0;
    live_active = 0;
    people_overrides = 0;
    for (const auto &m : modules)
        for (const WaFeature &f : m.second) {
            if (f.is_active)
                ++active;
            if (f.is_active && f.live)
                ++live_active;
            people_overrides += f.allowed_users.size() + f.blocked_users.size();
        }
}

WaPersonFeature WaPersonFeature::fromJson(const QJsonObject &o)
{
    WaPersonFeature p;
    // The feature's fields and the person's flags lie side by side in the same object, so o is
    // read twice.
    p.feature = WaFeature::fromJson(o);
    p.allowed = strict(o, "allowed");
    p.source = text(o, "source", QStringLiteral("none"));
    p.granted = strict(o, "granted");
    p.blocked = strict(o, "blocked");
    p.by_role = strict(o, "by_role");
    return p;
}

WaPersonAccess WaPersonAccess::fromJson(const QJsonObject &o)
{
    WaPersonAccess a;
    a.person = WaPerson::fromJson(o.value(QStringLiteral("person")).toObject());
    a.role_labels = texts(o.value(QStringLiteral("role_labels")));
    for (const QJsonValue &item : o.value(QStringLiteral("features")).toArray())
        if (item.isObject())
            a.features.append(WaPersonFeature::fromJson(item.toObject()));
    return a;
}

// The using line inside hides this file's own text(), which takes plain char keys; that is why the
// keys here are QStringLiteral.
WaGuide WaGuide::fromJson(const QJsonObject &o)
{
    using wa_json::text;
    WaGuide g;
    g.summary = text(o, QStringLiteral("summary"));
    g.what_it_does = text(o, QStringLiteral("what_it_does"));
    g.who_should_get_it = text(o, QStringLiteral("who_should_get_it"));
    g.when_to_use = text(o, QStringLiteral("when_to_use"));
    g.example = text(o, QStringLiteral("example"));
    g.cost_and_risk = text(o, QStringLiteral("cost_and_risk"));
    g.status_note = text(o, QStringLiteral("status_note"));
    g.live = wa_json::flag(o, QStringLiteral("live"));
    g.engine = text(o, QStringLiteral("engine"), QStringLiteral("rules"));
    return g;
}
