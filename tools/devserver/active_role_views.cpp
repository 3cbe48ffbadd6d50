/*
 * Switches the signed-in person to another of their CRM roles. The person is found by username,
 * the asked role among their "crm_roles", and the answer in the route's data; only when all three
 * are there is the choice written back to the people table. Each way out of the search before that
 * ends in the one 403 at the bottom.
 */
#include "active_role_views.h"

#include <QJsonArray>

namespace norvane::devserver::active_role {

stub::Response setActiveRole(const ViewContext &c)
{
    const QJsonValue wanted = c.request.json().toObject().value(QLatin1String("role_id"));
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (c.creator.isEmpty() || p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        if (!p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            break;
        for (const QJsonValue &r : p.value(QLatin1String("crm_roles")).toArray()) {
            const QJsonObject role = r.toObject();
            // A role_id sent as text, such as "3", matches nothing; without this check toInteger()
            // would read it as 0.
            if (!wanted.isDouble() ||
                role.value(QLatin1String("id")).toInteger() != wanted.toInteger())
                continue;
            const QString name = role.value(QLatin1String("name")).toString();
            const QJsonObject answer = c.data ? c.data->value(name).toObject() : QJsonObject();
            if (answer.isEmpty())
                break;
            // The directory is copied first so that its other keys stay in the object written
            // back.
            QJsonObject directory = p.value(QLatin1String("directory")).toObject();
            directory.insert(QStringLiteral("crm_role_name"), name);
            directory.insert(QStringLiteral("crm_role"), role.value(QLatin1String("id")));
            c.store.update(QStringLiteral("people"), p.value(QLatin1String("id")).toInteger(),
                           QJsonObject{{QStringLiteral("directory"), directory},
                                       {QStringLiteral("active_crm_permissions"),
                                        answer.value(QLatin1String("permissions"))}});
            return stub::Response::json(200, answer);
        }
        break;
    }
    return stub::Response::json(403,
                                QJsonObject{{QStringLiteral("error"),
                                             QStringLiteral("This role is not assigned to you.")}});
}

} // namespace norvane::devserver::active_role
