#include "features/leads/models/campaign_detail.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonObject>

CampaignDetail CampaignDetail::fromJson(const QJsonObject &o)
{
    CampaignDetail detail;
    detail.campaign = Campaign::fromJson(o);
    const QJsonValue leads = o.value(QStringLiteral("leads"));
    if (leads.isArray()) {
        const json::ListResult<Lead> read = json::readList<Lead>(leads.toArray());
        detail.leads = read.items;
        detail.skippedLeads = read.skipped;
    } else if (!leads.isUndefined() && !leads.isNull()) {
        throw AppError(QStringLiteral("Campaign leads are not a list"));
    }
    return detail;
}
