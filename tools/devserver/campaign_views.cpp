/*
 * Answers the campaign list, one campaign with its leads, and the two ways of adding leads to a
 * campaign. A lead belongs to a campaign through its own "campaign" value, so membership is
 * decided by inCampaign, and adding leads means rewriting that value on the lead records. The list
 * and the detail both count through leadsSeen, so two people can get different counts for the same
 * campaign. addLeads puts the same kind of visibility test to one lead at a time. Owner names are
 * looked up again for each answer and are not written back.
 */
#include "campaign_views.h"

#include "lead_scope.h"
#include "lead_views.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace norvane::devserver::campaigns {

namespace {

const QString kLeads = QStringLiteral("leads");

// A missing or non-boolean flag reads as false, so a record without it is an ordinary campaign.
bool isBucket(const QJsonObject &campaign)
{
    return campaign.value(QLatin1String("is_no_campaign_bucket")).toBool();
}

// A record without a numeric id is in no campaign, the bucket included. Otherwise the bucket takes
// a lead whose campaign is null, missing or not a number, while an ordinary campaign needs its own
// id there: campaign 7 holds a lead with 7 and not one with null. The -1 keeps a lead without a
// number from reading as campaign 0.
bool inCampaign(const QJsonObject &lead, const QJsonObject &campaign)
{
    if (!lead.value(QLatin1String("id")).isDouble())
        return false;
    const QJsonValue of = lead.value(QLatin1String("campaign"));
    return isBucket(campaign) ? !of.isDouble()
                              : of.toInteger(-1) == campaign.value(QLatin1String("id")).toInteger();
}

QJsonArray leadsOf(const RecordStore &store, const QJsonObject &campaign)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(kLeads)) {
        if (inCampaign(v.toObject(), campaign))
            out.append(v);
    }
    return out;
}

// The campaign's leads that viewer sees (lead_scope.h), as the lead list shows them.
QJsonArray leadsSeen(const ViewContext &c, const QJsonObject &campaign)
{
    return lead_scope::seenBy(c.store, c.creator, leadsOf(c.store, campaign));
}

// campaign is taken by value, so the count goes on the answer only and replaces whatever
// lead_count the record holds.
QJsonObject counted(const ViewContext &c, QJsonObject campaign)
{
    campaign.insert(QStringLiteral("lead_count"), leadsSeen(c, campaign).size());
    return campaign;
}

// The owners' names, in the order of their ids, from the people table (the stored name of an
// id the table does not hold).
QJsonArray ownerNames(const RecordStore &store, const QJsonObject &campaign)
{
    QHash<qint64, QString> names;
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        names.insert(v.toObject().value(QLatin1String("id")).toInteger(),
                     v.toObject().value(QLatin1String("full_name")).toString());
    const QJsonArray ids = campaign.value(QLatin1String("assigned_user_ids")).toArray();
    const QJsonArray stored = campaign.value(QLatin1String("assigned_user_names")).toArray();
    QJsonArray out;
    // Both arrays are read by position. Where stored is shorter than ids, at(i) is undefined and
    // its string empty, so an unknown id still gives an entry and the names stay lined up with the
    // ids.
    for (qsizetype i = 0; i < ids.size(); ++i)
        out.append(names.value(ids.at(i).toInteger(), stored.at(i).toString()));
    return out;
}

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// The person on a lead can be an object with a username or a plain string; both come out as the
// user name, and null comes out empty.
QString userOf(const QJsonValue &v)
{
    return v.isObject() ? v.toObject().value(QLatin1String("username")).toString() : v.toString();
}

// The conditions are joined with "and", the values inside one with "or": {"stars": [4, 5],
// "labels": ["red"]} takes a red lead with 4 or 5 stars. A missing or empty condition lets the
// lead through, so an empty filter matches any lead.
bool matchesFilter(const QJsonObject &lead, const QJsonObject &filter)
{
    const auto within = [&](const char *key, const QStringList &values) {
        const QJsonArray wanted = filter.value(QLatin1String(key)).toArray();
        if (wanted.isEmpty())
            return true;
        for (const QJsonValue &w : wanted) {
            // Going through a variant makes numbers and strings compare alike: a wanted 5 and a
            // wanted "5" both become "5", the form in which lead_star is passed in.
            if (values.contains(w.toVariant().toString(), Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    QStringList products;
    for (const QJsonValue &p : lead.value(QLatin1String("products")).toArray())
        products.append(p.toString());
    // Each of these two may be a user name or an id written as text: "12" matches an assigned_tl
    // object whose id is 12.
    const QString tl = filter.value(QLatin1String("assigned_tl")).toString();
    const QString user = filter.value(QLatin1String("assigned_user")).toString();
    return within("client_types", {lead.value(QLatin1String("client_type")).toString()}) &&
           within("labels", {lead.value(QLatin1String("label_color")).toString()}) &&
           within("stars", {QString::number(lead.value(QLatin1String("lead_star")).toInt())}) &&
           within("categories", {lead.value(QLatin1String("category")).toString()}) &&
           within("products", products) &&
           (tl.isEmpty() || userOf(lead.value(QLatin1String("assigned_tl"))) == tl ||
            QString::number(lead.value(QLatin1String("assigned_tl")).toObject().value(QLatin1String("id")).toInteger()) == tl) &&
           (user.isEmpty() || userOf(lead.value(QLatin1String("assigned_to"))) == user ||
            QString::number(lead.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("id")).toInteger()) == user);
}

} // namespace

stub::Response list(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        QJsonObject row = counted(c, v.toObject());
        row.insert(QStringLiteral("assigned_user_names"), ownerNames(c.store, row));
        // Each row of the list carries description, as null when the record has none.
        if (!row.contains(QLatin1String("description")))
            row.insert(QStringLiteral("description"), QJsonValue::Null);
        for (const char *key : {"created_by_name", "created_at"})
            row.remove(QLatin1String(key));
        rows.append(row);
    }
    return stub::Response::json(c.status, rows);
}

stub::Response detail(const ViewContext &c)
{
    const auto campaign = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!campaign)
        return notFound();
    QJsonObject body = counted(c, *campaign);
    QJsonArray leads;
    for (const QJsonValue &v : leadsSeen(c, *campaign))
        leads.append(devserver::leads::shownLead(c.store, v.toObject()));
    body.insert(QStringLiteral("leads"), leads);
    body.insert(QStringLiteral("assigned_user_names"), ownerNames(c.store, body));
    return stub::Response::json(c.status, body);
}

stub::Response addLeads(const ViewContext &c)
{
    // The right is checked before the campaign is looked up, so someone without it gets 403 even
    // for a campaign that does not exist.
    if (!leads::editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    const auto campaign = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!campaign)
        return notFound();
    const QJsonObject body = c.request.json().toObject();
    const bool byFilter = c.extra.value(QLatin1String("by")).toString() == QLatin1String("filter");
    QSet<qint64> picked;
    for (const QJsonValue &id : body.value(QLatin1String("lead_ids")).toArray())
        picked.insert(id.toInteger());
    int updated = 0;
    // Worked out once, before the first lead changes, and used for each lead of the loop.
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(c.store, c.creator);
    for (const QJsonValue &v : c.store.all(kLeads)) {
        const QJsonObject lead = v.toObject();
        // Leads already in the campaign are passed over, so updated counts real moves: lead_ids
        // [4, 5, 5] with 4 already inside and 5 visible elsewhere gives 1.
        if (!lead.value(QLatin1String("id")).isDouble() || inCampaign(lead, *campaign) || !lead_scope::sees(seen, lead))
            continue;
        if (byFilter ? !matchesFilter(lead, body) : !picked.contains(lead.value(QLatin1String("id")).toInteger()))
            continue;
        const bool bucket = isBucket(*campaign);
        // The lead stores the campaign's name beside its id, so the two change together. Moving
        // into the bucket writes null to both, which inCampaign reads as belonging to no campaign.
        c.store.update(kLeads, lead.value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("campaign"), bucket ? QJsonValue(QJsonValue::Null) : campaign->value(QLatin1String("id"))},
                                   {QStringLiteral("campaign_name"), bucket ? QJsonValue(QJsonValue::Null) : campaign->value(QLatin1String("name"))}});
        ++updated;
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("updated"), updated}});
}

} // namespace norvane::devserver::campaigns
