/*
 * Reads the tree of people that leads can go to and the reply of an auto-assign run. The strict
 * helpers treat absent and null as empty or as a fallback, but throw AppError when a value has the
 * wrong type, so a misshapen reply is not mistaken for an empty one. One bad person or per-user
 * line fails the whole read.
 */
#include "features/leads/models/campaign_people.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonArray>

namespace {

// A present value that is not an array is an error; absent and null read as empty.
QJsonArray strictArray(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        throw AppError(QStringLiteral("\"%1\" is not a list").arg(key));
    return v.toArray();
}

QJsonObject strictObject(const QJsonValue &v)
{
    if (!v.isObject())
        throw AppError(QStringLiteral("A list entry is not an object"));
    return v.toObject();
}

// Absent and null give the fallback; a real number or any other kind is an error.
qint64 strictInteger(const QJsonObject &o, const QString &key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    // Both tests count: isDouble refuses text such as "5" whatever optInteger makes of it, and
    // optInteger refuses a number like 2.5.
    const std::optional<qint64> n = json::optInteger(v);
    if (!v.isDouble() || !n)
        throw AppError(QStringLiteral("\"%1\" is not a whole number").arg(key));
    return *n;
}

bool present(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

} // namespace

CampaignPerson CampaignPerson::fromJson(const QJsonObject &o)
{
    const std::optional<qint64> id = json::optInteger(o, QStringLiteral("id"));
    if (!id)
        throw AppError(QStringLiteral("Person without an id"));
    CampaignPerson p;
    p.id = *id;
    p.name = json::text(o, QStringLiteral("name"));
    p.login = json::text(o, QStringLiteral("login"));
    p.level = json::text(o, QStringLiteral("level"));
    p.levelLabel = json::text(o, QStringLiteral("level_label"));
    // Recurses level by level; a person without "children" yields an empty array, which ends the
    // descent. An exception from a deep child passes through all its ancestors.
    for (const QJsonValue &child : strictArray(o, QStringLiteral("children")))
        p.children.append(fromJson(strictObject(child)));
    return p;
}

CampaignPeople CampaignPeople::fromJson(const QJsonObject &o)
{
    CampaignPeople people;
    for (const QJsonValue &node : strictArray(o, QStringLiteral("tree")))
        people.tree.append(CampaignPerson::fromJson(strictObject(node)));
    // More lenient than the tree: an id that does not parse is skipped, though a value that is not
    // a list still throws.
    for (const QJsonValue &v : strictArray(o, QStringLiteral("assignable_ids")))
        if (const std::optional<qint64> id = json::optInteger(v))
            people.assignableIds.insert(*id);
    people.isAdmin = o.value(QStringLiteral("is_admin")) == QJsonValue(true);
    return people;
}

AutoAssignResult AutoAssignResult::fromJson(const QJsonObject &o)
{
    AutoAssignResult r;
    r.assigned = strictInteger(o, QStringLiteral("assigned"), 0);
    // Read after "assigned", which is its fallback: {"assigned": 5} gives moved 5, while
    // {"assigned": 5, "moved": 0} keeps the 0.
    r.moved = strictInteger(o, QStringLiteral("moved"), r.assigned);
    r.remaining = strictInteger(o, QStringLiteral("remaining"), 0);
    for (const QJsonValue &v : strictArray(o, QStringLiteral("per_user"))) {
        const QJsonObject line = strictObject(v);
        PerUser u;
        u.name = present(line, QStringLiteral("name")) ? json::text(line.value(QStringLiteral("name")))
                                                        : QString();
        u.count = strictInteger(line, QStringLiteral("count"), 0);
        // The same fallback per line: without "moved", the line's own count is used, so count has
        // to be read first.
        u.moved = strictInteger(line, QStringLiteral("moved"), u.count);
        r.perUser.append(u);
    }
    return r;
}
