/*
 * Decides whether a lead passes the campaign page's filter. Every group that holds choices must
 * accept the lead, while one matching choice within a group is enough, and an empty group accepts
 * any value. Status is the exception: with no status chosen, converted and lost leads are held
 * back.
 */
#include "features/campaigns/models/campaign_lead_filter.h"

#include "core/utils/date_utils.h"
#include "features/leads/models/product_options.h"

int CampaignLeadFilter::activeCount() const
{
    int n = 0;
    // Counts groups, not values: two statuses plus both dates give 2.
    for (bool empty : {statuses.isEmpty(), categories.isEmpty(), stars.isEmpty(),
                       products.isEmpty(), labels.isEmpty(), sources.isEmpty(),
                       clientTypes.isEmpty(), holders.isEmpty()})
        n += empty ? 0 : 1;
    if (from.isValid() || to.isValid())
        ++n;
    return n;
}

bool CampaignLeadFilter::wantsClosed() const
{
    return statuses.contains(QStringLiteral("CONVERTED")) || statuses.contains(QStringLiteral("LOST"));
}

bool CampaignLeadFilter::matches(const Lead &lead) const
{
    if (statuses.isEmpty()) {
        if (lead.status == u"CONVERTED" || lead.status == u"LOST")
            return false;
    } else if (!statuses.contains(lead.status)) {
        return false;
    }
    // A lead without the value passes only while nothing is chosen in that group.
    const auto inSet = [](const QSet<QString> &set, const std::optional<QString> &value) {
        return set.isEmpty() || (value && set.contains(*value));
    };
    if (!inSet(categories, lead.leadCategory) || !inSet(labels, lead.labelColor) ||
        !inSet(sources, lead.source))
        return false;
    if (!stars.isEmpty() && !(lead.leadStar && stars.contains(*lead.leadStar)))
        return false;
    if (!clientTypes.isEmpty() && !clientTypes.contains(lead.clientType))
        return false;
    if (!holders.isEmpty() && !(lead.assignedUserId && holders.contains(*lead.assignedUserId)))
        return false;
    if (!products.isEmpty()) {
        // One shared product is enough; a lead with no products fails once any product is chosen.
        bool any = false;
        for (const QString &code : ProductOptions::canonicalList(lead.products))
            any = any || products.contains(code);
        if (!any)
            return false;
    }
    if (from.isValid() || to.isValid()) {
        const QDateTime created = lead.createdAtTime();
        if (!created.isValid())
            return false;
        // Both end days are included, and a missing end leaves that side open.
        const QDate day = date_utils::calendarDay(created);
        if ((from.isValid() && day < from) || (to.isValid() && day > to))
            return false;
    }
    return true;
}
