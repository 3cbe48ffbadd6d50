/*
 * Reads a campaign from the server's JSON, insisting only on its id, and writes the filter picks
 * as a request body in which every key is present.
 */
#include "features/leads/models/campaign.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonArray>

Campaign Campaign::fromJson(const QJsonObject &o)
{
    const std::optional<qint64> id = json::optInteger(o, QStringLiteral("id"));
    if (!id)
        throw AppError(QStringLiteral("Campaign without an id"));
    Campaign c;
    c.id = *id;
    c.name = json::text(o, QStringLiteral("name"));
    // A missing, null or non-text description leaves the optional unset, while "" is kept as a
    // present, empty text.
    const QJsonValue description = o.value(QStringLiteral("description"));
    if (description.isString())
        c.description = description.toString();
    c.leadCount = json::integer(o, QStringLiteral("lead_count"));
    // Ids and names are filled independently: an id that does not parse is dropped while its name
    // stays. The same index in the two lists therefore need not mean the same person.
    for (const QJsonValue &v : json::array(o, QStringLiteral("assigned_user_ids")))
        if (const std::optional<qint64> user = json::optInteger(v))
            c.assignedUserIds.append(*user);
    for (const QJsonValue &v : json::array(o, QStringLiteral("assigned_user_names")))
        c.assignedUserNames.append(json::text(v));
    c.isNoCampaignBucket = json::boolean(o, QStringLiteral("is_no_campaign_bucket"));
    return c;
}

QJsonObject CampaignFilter::toJson() const
{
    // Applied to the two assignee texts only; an empty list goes out as [], not as null.
    const auto orNull = [](const QString &t) {
        return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t);
    };
    return {{QStringLiteral("client_types"), QJsonArray::fromStringList(clientTypes)},
            {QStringLiteral("categories"), QJsonArray::fromStringList(categories)},
            {QStringLiteral("stars"), QJsonArray::fromStringList(stars)},
            {QStringLiteral("products"), QJsonArray::fromStringList(products)},
            {QStringLiteral("labels"), QJsonArray::fromStringList(labels)},
            {QStringLiteral("assigned_tl"), orNull(assignedTl)},
            {QStringLiteral("assigned_user"), orNull(assignedUser)}};
}
