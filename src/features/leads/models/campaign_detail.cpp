/*
 * Reads a campaign together with its leads: a malformed lead is counted and skipped, but a wrongly
 * typed list fails the whole read.
 */
#include "features/leads/models/campaign_detail.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonArray>
#include <QJsonObject>

CampaignDetail CampaignDetail::fromJson(const QJsonObject &o)
{
    CampaignDetail detail;
    // Comes first, so a missing id throws before the leads are read.
    detail.campaign = Campaign::fromJson(o);
    const QJsonValue leads = o.value(QStringLiteral("leads"));
    if (leads.isArray()) {
        const json::ListResult<Lead> read = json::readList<Lead>(leads.toArray());
        detail.leads = read.items;
        detail.skippedLeads = read.skipped;
    } else if (!leads.isUndefined() && !leads.isNull()) {
        throw AppError(QStringLiteral("Campaign leads are not a list"));
    }
    // Entries that do not parse are skipped, and duplicates collapse in the set.
    const auto ids = [&o](const char *key) {
        QSet<qint64> set;
        for (const QJsonValue &v : json::array(o, QString::fromLatin1(key)))
            if (const std::optional<qint64> id = json::optInteger(v))
                set.insert(*id);
        return set;
    };
    detail.poolLeadIds = ids("pool_lead_ids");
    detail.waitingLeadIds = ids("waiting_lead_ids");
    // Compared with a JSON true, so 1, "true" and a missing key all leave the permission off.
    detail.canAssign = o.value(QStringLiteral("can_assign")) == QJsonValue(true);
    detail.canImport = o.value(QStringLiteral("can_import")) == QJsonValue(true);
    return detail;
}
