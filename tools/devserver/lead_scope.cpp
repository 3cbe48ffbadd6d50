/*
 * Reduces a viewer to the set of holder usernames whose leads they may see, then tests each lead's
 * holder against that set. An absent set means no limit at all, while a present one limits, even
 * when it is empty. seenBy works the set out once for a whole list; callers with single leads hand
 * the result of holdersSeenBy to sees.
 */
#include "lead_scope.h"

namespace norvane::devserver::lead_scope {

namespace {

// The LMS role of a person of the table with the LMS portal, else empty.
QString lmsRoleOf(const QJsonObject &person)
{
    return person.value(QLatin1String("portals"))
                   .toArray()
                   .contains(QJsonValue(QStringLiteral("LMS")))
               ? person.value(QLatin1String("directory"))
                     .toObject()
                     .value(QLatin1String("lms_role"))
                     .toString()
               : QString();
}

} // namespace

std::optional<QSet<QString>> holdersSeenBy(const RecordStore &store, const QString &viewer)
{
    const QJsonArray people = store.all(QStringLiteral("people"));
    QString role;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        if (viewer.isEmpty() || p.value(QLatin1String("username")).toString() != viewer)
            continue;
        if (p.value(QLatin1String("is_superuser")).toBool())
            return std::nullopt;
        role = lmsRoleOf(p);
    }
    if (role == u"ADMIN")
        return std::nullopt;
    // The viewer's own username goes in whatever the role, so a viewer missing from the people
    // table still sees the leads held under that name.
    QSet<QString> out{viewer};
    if (role == u"TL")
        for (const QJsonValue &v : people) {
            const QJsonObject p = v.toObject();
            if (!lmsRoleOf(p).isEmpty() &&
                p.value(QLatin1String("lms_team_leader")).toString() == viewer)
                out.insert(p.value(QLatin1String("username")).toString());
        }
    // holderOf gives an empty string for a lead without a holder, so an empty name left in the set
    // would match every such lead.
    out.remove(QString());
    return out;
}

QString holderOf(const QJsonObject &lead)
{
    return lead.value(QLatin1String("assigned_to"))
        .toObject()
        .value(QLatin1String("username"))
        .toString();
}

bool sees(const std::optional<QSet<QString>> &holders, const QJsonObject &lead)
{
    return !holders || holders->contains(holderOf(lead));
}

QJsonArray seenBy(const RecordStore &store, const QString &viewer, const QJsonArray &records)
{
    const std::optional<QSet<QString>> holders = holdersSeenBy(store, viewer);
    if (!holders)
        return records;
    QJsonArray out;
    for (const QJsonValue &v : records)
        if (sees(holders, v.toObject()))
            out.append(v);
    return out;
}

} // namespace norvane::devserver::lead_scope
