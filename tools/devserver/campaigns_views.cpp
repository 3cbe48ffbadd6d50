/*
 * Answers the writes on lead campaigns and the choice of people that goes with them. The caller's
 * rights come from one record, found by userOf. The handlers for renaming, owners and assignment
 * first get their campaign from editable or campaignOf, which fill in the refusal to send when
 * they return nothing. Assigning leads ends in assignTo, which changes the leads and then writes
 * the pool and waiting lists back, starting from the campaign record it was handed. That record
 * therefore has to be freshly read for each call.
 */
#include "campaigns_views.h"

#include "lead_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>

namespace norvane::devserver::campaigns {

namespace {

const QString kCampaigns = QStringLiteral("campaigns");

stub::Response refused(int status, const QString &detail)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

// The caller's campaign record. An LMS administrator of the people table without one of their own
// (a super user, say) works with the administrators' record.
QJsonObject userOf(const ViewContext &c)
{
    // The first administrators' record met is only remembered while the loop goes on, because the
    // caller's own record may come later and takes precedence.
    QJsonObject admins;
    for (const QJsonValue &v : c.store.all(QStringLiteral("campaign_users"))) {
        const QJsonObject u = v.toObject();
        if (u.value(QLatin1String("username")).toString() == c.creator)
            return u;
        if (admins.isEmpty() && u.value(QLatin1String("is_admin")).toBool())
            admins = u;
    }
    // Reached only by a caller without a record. Someone who is neither a super user nor an LMS
    // ADMIN, or is not in the table, ends with an empty object, which reads as no admin right, no
    // edit right and nobody to assign to.
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
        if (p.value(QLatin1String("is_superuser")).toBool() || role.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0)
            return admins;
        break;
    }
    return {};
}

bool isAdmin(const ViewContext &c)
{
    return userOf(c).value(QLatin1String("is_admin")).toBool();
}

// Whether the caller may give leads to this person. The list in the caller's record alone decides;
// being an administrator does not widen it.
bool assignable(const ViewContext &c, qint64 id)
{
    for (const QJsonValue &v : userOf(c).value(QLatin1String("assignable_ids")).toArray())
        if (v.toInteger() == id)
            return true;
    return false;
}

// The campaign of the path, or the refusal to answer.
std::optional<QJsonObject> campaignOf(const ViewContext &c, stub::Response *refusal)
{
    // When nothing is returned, *refusal holds the answer to send; on success it is left
    // untouched.
    if (c.ids.isEmpty()) {
        *refusal = refused(404, QStringLiteral("Not found"));
        return std::nullopt;
    }
    const std::optional<QJsonObject> campaign = c.store.find(kCampaigns, c.ids.first());
    if (!campaign)
        *refusal = refused(404, QStringLiteral("Not found"));
    return campaign;
}

// Admin only, and never the bucket.
std::optional<QJsonObject> editable(const ViewContext &c, stub::Response *refusal)
{
    // The order decides the answer: 403 without the right, whether or not the campaign exists,
    // then 404 for a missing campaign, then 400 for the bucket.
    if (!isAdmin(c)) {
        *refusal = refused(403, QStringLiteral("Only an admin can change campaigns."));
        return std::nullopt;
    }
    std::optional<QJsonObject> campaign = campaignOf(c, refusal);
    if (campaign && campaign->value(QLatin1String("is_no_campaign_bucket")).toBool()) {
        *refusal = refused(400, QStringLiteral("The No Campaign bucket can't be renamed or given owners."));
        return std::nullopt;
    }
    return campaign;
}

// Looks for the person in the trees of all campaign users, not only the caller's, depth first. An
// id found in none of them, such as 42, gives "User 42", so the name is never empty.
QString nameOf(const ViewContext &c, qint64 userId)
{
    // A std::function, because the lambda calls itself and one held by auto could not name itself
    // in its own body.
    std::function<QString(const QJsonArray &)> walk = [&](const QJsonArray &nodes) -> QString {
        for (const QJsonValue &v : nodes) {
            const QJsonObject n = v.toObject();
            if (n.value(QLatin1String("id")).toInteger() == userId)
                return n.value(QLatin1String("name")).toString();
            const QString inner = walk(n.value(QLatin1String("children")).toArray());
            // An empty string means not found in this branch, so the search goes on with the next
            // node.
            if (!inner.isEmpty())
                return inner;
        }
        return {};
    };
    for (const QJsonValue &v : c.store.all(QStringLiteral("campaign_users"))) {
        const QString found = walk(v.toObject().value(QLatin1String("tree")).toArray());
        if (!found.isEmpty())
            return found;
    }
    return QStringLiteral("User %1").arg(userId);
}

// Adds or removes one owner and rebuilds ids and names in the same pass, which keeps the two
// arrays in step. With owners [3, 8], adding 8 leaves [3, 8], adding 5 gives [3, 8, 5] and
// removing 3 gives [8]. Removing someone who is not an owner writes the same ids again and still
// answers 200.
stub::Response changeOwner(const ViewContext &c, bool add)
{
    stub::Response refusal;
    const std::optional<QJsonObject> campaign = editable(c, &refusal);
    if (!campaign)
        return refusal;
    const qint64 user = c.request.json().toObject().value(QLatin1String("user_id")).toInteger();
    // A missing or non-numeric user_id reads as 0 and is refused here.
    if (user < 1)
        return refused(400, QStringLiteral("user_id is needed."));
    QJsonArray ids;
    QJsonArray names;
    bool present = false;
    for (const QJsonValue &v : campaign->value(QLatin1String("assigned_user_ids")).toArray()) {
        if (v.toInteger() == user) {
            present = true;
            if (!add)
                continue;
        }
        ids.append(v);
        names.append(nameOf(c, v.toInteger()));
    }
    if (add && !present) {
        ids.append(user);
        names.append(nameOf(c, user));
    }
    const std::optional<QJsonObject> updated = c.store.update(
        kCampaigns, c.ids.first(),
        QJsonObject{{QStringLiteral("assigned_user_ids"), ids},
                    {QStringLiteral("assigned_user_names"), names}});
    return stub::Response::json(200, *updated);
}

// The lead as its assignee reads it: {id, username} of the people table, or none (the pool).
QJsonValue assigneeOf(const ViewContext &c, const QJsonValue &user)
{
    // Without a number there is no assignee; assignTo takes the null as the sign to put the leads
    // back in the pool.
    if (!user.isDouble())
        return QJsonValue(QJsonValue::Null);
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("id")).toInteger() == user.toInteger())
            return QJsonObject{{QStringLiteral("id"), user.toInteger()},
                               {QStringLiteral("username"), p.value(QLatin1String("username"))}};
    }
    // An id the people table lacks is still assigned, with the id alone and no username.
    return QJsonObject{{QStringLiteral("id"), user.toInteger()}};
}

// The bucket takes a lead without a campaign number as well as one carrying the bucket's own id;
// another campaign takes only its own id.
bool leadOfCampaign(const QJsonObject &lead, const QJsonObject &campaign)
{
    const QJsonValue of = lead.value(QLatin1String("campaign"));
    if (campaign.value(QLatin1String("is_no_campaign_bucket")).toBool())
        return !of.isDouble() || of.toInteger() == campaign.value(QLatin1String("id")).toInteger();
    return of.isDouble() && of.toInteger() == campaign.value(QLatin1String("id")).toInteger();
}

// Gives the campaign's leads of ids to user (none: back to the pool) and keeps the campaign's
// pool and waiting leads in step: an assigned lead leaves both, a lead sent back joins both.
// The number of leads changed.
int assignTo(const ViewContext &c, const QJsonObject &campaign, const QList<qint64> &ids,
             const QJsonValue &user)
{
    // The same for each lead of the call, so it is looked up once.
    const QJsonValue assignee = assigneeOf(c, user);
    QList<qint64> pool, waiting;
    for (const QJsonValue &v : campaign.value(QLatin1String("pool_lead_ids")).toArray())
        pool.append(v.toInteger());
    for (const QJsonValue &v : campaign.value(QLatin1String("waiting_lead_ids")).toArray())
        waiting.append(v.toInteger());
    int changed = 0;
    for (qint64 id : ids) {
        const std::optional<QJsonObject> lead = c.store.find(QStringLiteral("leads"), id);
        // An id without a lead, or whose lead belongs to another campaign, is passed over and not
        // counted, so the result can be lower than the number of ids.
        if (!lead || !leadOfCampaign(*lead, campaign))
            continue;
        c.store.update(QStringLiteral("leads"), id, QJsonObject{{QStringLiteral("assigned_to"), assignee}});
        ++changed;
        // Taking the id out comes before adding it, so a lead already in the pool moves to the end
        // and is not listed twice: pool [4, 9] with 4 sent back becomes [9, 4].
        pool.removeAll(id);
        waiting.removeAll(id);
        if (assignee.isNull()) {
            pool.append(id);
            waiting.append(id);
        }
    }
    const auto array = [](const QList<qint64> &list) {
        QJsonArray out;
        for (qint64 id : list)
            out.append(id);
        return out;
    };
    // The lists are written once, after the loop, and whole. Built from an outdated campaign
    // argument, they would bring back ids that an earlier call had taken out.
    c.store.update(kCampaigns, campaign.value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("pool_lead_ids"), array(pool)},
                               {QStringLiteral("waiting_lead_ids"), array(waiting)}});
    return changed;
}

QList<qint64> idsOf(const QJsonArray &values)
{
    QList<qint64> out;
    for (const QJsonValue &v : values)
        out.append(v.toInteger());
    return out;
}

} // namespace

// Someone without a record gets 200 with an empty tree, no assignable ids and is_admin false, not
// an error.
stub::Response people(const ViewContext &c)
{
    const QJsonObject u = userOf(c);
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("tree"), u.value(QLatin1String("tree")).toArray()},
                         {QStringLiteral("assignable_ids"),
                          u.value(QLatin1String("assignable_ids")).toArray()},
                         {QStringLiteral("is_admin"), u.value(QLatin1String("is_admin")).toBool()}});
}

stub::Response create(const ViewContext &c)
{
    if (!isAdmin(c))
        return refused(403, QStringLiteral("Only an admin can change campaigns."));
    const QJsonObject body = c.request.json().toObject();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return stub::Response::json(
            400, QJsonObject{{QStringLiteral("name"),
                              QJsonArray{QStringLiteral("This field may not be blank.")}}});
    const QByteArray key = c.request.header("Idempotency-Key");
    // A create sent again with its key answers with the campaign the first one made.
    if (!c.store.keyUsed(QStringLiteral("campaign_create"), key)) {
        // A used key skips this check, since the campaign made by the first send has that very
        // name and would turn the repeat into a 400. Case is ignored, so "spring" is refused
        // beside "Spring".
        for (const QJsonValue &v : c.store.all(kCampaigns))
            if (v.toObject().value(QLatin1String("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
                return stub::Response::json(
                    400, QJsonObject{{QStringLiteral("name"),
                                      QJsonArray{QStringLiteral("A campaign with this name already exists.")}}});
    }
    QJsonArray names;
    // One name for each id in the order sent, the same pairing that changeOwner keeps.
    for (const QJsonValue &v : body.value(QLatin1String("assigned_user_ids")).toArray())
        names.append(nameOf(c, v.toInteger()));
    // The stored lead_count is only a start value: the list and detail answers put the viewer's
    // count in its place. A body without a description leaves that key out, as a QJsonObject does
    // not keep an undefined value.
    const QJsonObject record = c.store.create(
        kCampaigns, QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("description"), body.value(QLatin1String("description"))},
                                {QStringLiteral("lead_count"), 0},
                                {QStringLiteral("assigned_user_ids"),
                                 body.value(QLatin1String("assigned_user_ids")).toArray()},
                                {QStringLiteral("assigned_user_names"), names},
                                {QStringLiteral("is_no_campaign_bucket"), false},
                                {QStringLiteral("created_by_name"), signedInName(c.store, c.creator)},
                                {QStringLiteral("created_at"),
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}},
        key);
    // A request refused for its name returns before this line, so its key is not marked here.
    c.store.useKey(QStringLiteral("campaign_create"), key);
    return stub::Response::json(201, record);
}

stub::Response rename(const ViewContext &c)
{
    stub::Response refusal;
    const std::optional<QJsonObject> campaign = editable(c, &refusal);
    if (!campaign)
        return refusal;
    const QJsonObject body = c.request.json().toObject();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return refused(400, QStringLiteral("A campaign needs a name."));
    // The description goes along with the name; when the body has none, the key is absent from the
    // update.
    const std::optional<QJsonObject> updated = c.store.update(
        kCampaigns, c.ids.first(),
        QJsonObject{{QStringLiteral("name"), name},
                    {QStringLiteral("description"), body.value(QLatin1String("description"))}});
    return stub::Response::json(200, *updated);
}

stub::Response assignOwner(const ViewContext &c)
{
    return changeOwner(c, true);
}

stub::Response unassignOwner(const ViewContext &c)
{
    return changeOwner(c, false);
}

stub::Response assignLeads(const ViewContext &c)
{
    stub::Response refusal;
    const std::optional<QJsonObject> campaign = campaignOf(c, &refusal);
    if (!campaign)
        return refusal;
    const QJsonObject body = c.request.json().toObject();
    const QJsonValue user = body.value(QLatin1String("user_id"));
    // Null and a missing user_id both mean the pool. Sending leads back asks for the admin right,
    // while giving them to a person depends on assignable alone, so someone who is no admin can
    // still assign.
    if (user.isNull() || user.isUndefined()) {
        if (!isAdmin(c))
            return refused(403, QStringLiteral("Only an admin can send leads back to the pool."));
    } else if (!assignable(c, user.toInteger())) {
        return refused(403, QStringLiteral("You can't assign leads to that person."));
    }
    const int updated = assignTo(c, *campaign, idsOf(body.value(QLatin1String("lead_ids")).toArray()), user);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("updated"), updated}});
}

// Splits the offered leads among several people in two phases: first each share is worked out and
// checked, then the leads are assigned. A refusal, for one person or for too many leads, thus
// comes before any lead has changed.
stub::Response autoAssign(const ViewContext &c)
{
    stub::Response refusal;
    const std::optional<QJsonObject> campaign = campaignOf(c, &refusal);
    if (!campaign)
        return refusal;
    const QJsonObject body = c.request.json().toObject();
    const QJsonArray shares = body.value(QLatin1String("shares")).toArray();
    const QList<qint64> offered = idsOf(body.value(QLatin1String("lead_ids")).toArray());
    const QJsonValue total = body.value(QLatin1String("count"));
    QList<QPair<qint64, qint64>> counts; // user, leads
    qint64 assigned = 0;
    for (const QJsonValue &v : shares) {
        const QJsonObject share = v.toObject();
        const qint64 user = share.value(QLatin1String("user_id")).toInteger();
        if (!assignable(c, user))
            return refused(403, QStringLiteral("You can't assign leads to that person."));
        // With a null count in the body each share brings its own number. Otherwise the share is a
        // percentage of that count, rounded down: 50 percent of 5 is 2, so two such shares give
        // out 4 leads and the fifth stays where it is.
        const qint64 n = total.isNull()
                             ? share.value(QLatin1String("count")).toInteger()
                             : qint64(std::floor(share.value(QLatin1String("percent")).toDouble() *
                                                 double(total.toInteger()) / 100.0));
        assigned += n;
        counts.append({user, n});
    }
    // Compared with the leads sent, because the slices below are cut from that list.
    if (assigned > offered.size())
        return refused(400, QStringLiteral("There are not that many leads here."));
    // The shares take the offered leads in the order sent.
    QJsonArray perUser;
    // Where the next slice starts. It moves on by the size of the share even when some of its
    // leads were skipped, so the slices do not overlap: shares of 2 and 2 over [11, 12, 13, 14,
    // 15] take 11 and 12, then 13 and 14.
    qsizetype next = 0;
    qint64 moved = 0;
    for (const auto &[user, n] : counts) {
        // The campaign is read again for each share because the previous assignTo rewrote its
        // lists. With pool [1, 2, 3], a first share taking 1 and a second taking 2, a record read
        // before the loop would leave [1, 3] after the second write; the fresh one leaves [3].
        const int done = assignTo(c, *c.store.find(kCampaigns, c.ids.first()), offered.mid(next, n), user);
        next += n;
        moved += done;
        perUser.append(QJsonObject{{QStringLiteral("name"), nameOf(c, user)},
                                   {QStringLiteral("count"), n},
                                   {QStringLiteral("moved"), done}});
    }
    // assigned and moved both give the leads really changed. remaining is the offered leads less
    // those, so it covers the leads beyond the shares and the ones skipped inside them; per_user
    // shows the difference as count against moved.
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("assigned"), moved},
                         {QStringLiteral("moved"), moved},
                         {QStringLiteral("remaining"), qint64(offered.size()) - moved},
                         {QStringLiteral("per_user"), perUser}});
}

stub::Response removeLead(const ViewContext &c)
{
    // This asks for can_edit, not is_admin; a caller for whom userOf finds no record has neither.
    if (!userOf(c).value(QLatin1String("can_edit")).toBool())
        return refused(403, QStringLiteral("You may not take leads out of a campaign."));
    // The lead moves into the bucket: the lists and the counts follow.
    const std::optional<QJsonObject> lead = c.store.update(
        QStringLiteral("leads"), c.ids.value(0),
        QJsonObject{{QStringLiteral("campaign"), 30},
                    {QStringLiteral("campaign_name"), QStringLiteral("No Campaign")}});
    // An update that returns no record becomes a 404. Without an id in the path, value(0) gives 0,
    // so the lookup is for lead 0.
    if (!lead)
        return refused(404, QStringLiteral("No such lead."));
    return stub::Response::json(200, leads::shownLead(c.store, *lead));
}

} // namespace norvane::devserver::campaigns
