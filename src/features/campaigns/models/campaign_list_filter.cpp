/*
 * Narrows a campaign list by name and owner, and gathers the owner names to suggest. Both queries
 * are trimmed and lower-cased, a blank one matches everything, and a campaign must meet both.
 */
#include "features/campaigns/models/campaign_list_filter.h"

#include <QSet>
#include <algorithm>

bool CampaignListFilter::isActive() const
{
    return !nameQuery.trimmed().isEmpty() || !ownerQuery.trimmed().isEmpty();
}

bool CampaignListFilter::matches(const Campaign &campaign) const
{
    const QString name = nameQuery.trimmed().toLower();
    if (!name.isEmpty() && !campaign.name.toLower().contains(name))
        return false;
    const QString owner = ownerQuery.trimmed().toLower();
    if (owner.isEmpty())
        return true;
    // One matching owner is enough, and a campaign without owners fails. Typed "ann" finds
    // "Joanna"; a picked "ann" needs the whole name to be equal.
    return std::any_of(campaign.assignedUserNames.begin(), campaign.assignedUserNames.end(),
                       [&](const QString &n) {
                           const QString lower = n.toLower();
                           return exactOwner ? lower == owner : lower.contains(owner);
                       });
}

QList<Campaign> CampaignListFilter::apply(const QList<Campaign> &campaigns) const
{
    if (!isActive())
        return campaigns;
    QList<Campaign> out;
    for (const Campaign &c : campaigns)
        if (matches(c))
            out.append(c);
    return out;
}

QStringList CampaignListFilter::owners(const QList<Campaign> &campaigns)
{
    QStringList out;
    QSet<QString> seen;
    for (const Campaign &c : campaigns)
        for (const QString &n : c.assignedUserNames)
            if (!n.trimmed().isEmpty() && !seen.contains(n)) {
                seen.insert(n);
                out.append(n);
            }
    // Names that differ only in case, such as "Asha" and "asha", both stay, in the order first
    // met.
    std::stable_sort(out.begin(), out.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return out;
}
