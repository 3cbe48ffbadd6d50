#include "people_views.h"

#include <QJsonArray>
#include <QSet>
#include <functional>

namespace norvane::devserver::people {

namespace {

bool isAdmin(const QJsonObject &p)
{
    const QJsonObject dir = p.value(QLatin1String("directory")).toObject();
    return p.value(QLatin1String("is_superuser")).toBool() ||
           dir.value(QLatin1String("crm_role_name")).toString().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0 ||
           dir.value(QLatin1String("level")).toString().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
}

qint64 managerOf(const QJsonObject &p)
{
    return p.value(QLatin1String("account")).toObject().value(QLatin1String("reports_to")).toInteger();
}

} // namespace

stub::Response meetingEmployeeOptions(const ViewContext &c)
{
    QList<QJsonObject> crm;
    QSet<qint64> ids;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("is_active")).toBool() &&
            p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM"))) {
            crm << p;
            ids.insert(p.value(QLatin1String("id")).toInteger());
        }
    }
    QHash<qint64, QList<QJsonObject>> under;
    QList<QJsonObject> roots;
    std::optional<QJsonObject> me;
    for (const QJsonObject &p : std::as_const(crm)) {
        const qint64 boss = managerOf(p);
        if (boss > 0 && ids.contains(boss))
            under[boss] << p;
        else
            roots << p;
        if (p.value(QLatin1String("username")).toString() == c.creator)
            me = p;
    }
    const bool wholeOrg = me && isAdmin(*me);
    QJsonArray rows;
    std::function<void(const QJsonObject &, int)> add = [&](const QJsonObject &p, int depth) {
        const qint64 id = p.value(QLatin1String("id")).toInteger();
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("level"), p.value(QLatin1String("directory")).toObject().value(QLatin1String("level"))},
                                {QStringLiteral("depth"), depth},
                                {QStringLiteral("is_me"), p.value(QLatin1String("username")).toString() == c.creator},
                                {QStringLiteral("team_size"), int(under.value(id).size())}});
        for (const QJsonObject &q : under.value(id))
            add(q, depth + 1);
    };
    if (wholeOrg) {
        for (const QJsonObject &root : std::as_const(roots))
            add(root, 0);
    } else if (me) {
        add(*me, 0);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("can_filter"), rows.size() > 1},
                                                 {QStringLiteral("whole_org"), wholeOrg},
                                                 {QStringLiteral("employees"), rows}});
}

stub::Response myCrmRoles(const ViewContext &c)
{
    QJsonArray roles;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == c.creator &&
            p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            roles = p.value(QLatin1String("crm_roles")).toArray();
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("multiple_roles"), roles.size() > 1},
                                                 {QStringLiteral("available_roles"), roles}});
}

stub::Response crmUsers(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (!p.value(QLatin1String("is_active")).toBool() ||
            !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            continue;
        rows.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                {QStringLiteral("username"), p.value(QLatin1String("username"))},
                                {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("value"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("role"), p.value(QLatin1String("directory")).toObject().value(QLatin1String("level"))}});
    }
    return stub::Response::json(200, rows);
}

} // namespace norvane::devserver::people
