/*
 * Counts the loaded leads per assignee for the user menu, and an administrator's picked users'
 * leads in total and per campaign. The functions walk the model's rows and compare ready keys,
 * keeping nothing between calls. The menu list is made in a fixed order: names first, then counts,
 * then picked names, then the sort.
 */
#include "features/lead_list/models/lead_user_counts.h"

#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_list_model.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kUnassigned = QStringLiteral("Unassigned");

} // namespace

QList<LeadUserCount> LeadUserCounts::userOptions(const LeadListModel &model,
                                                 const LeadFilter &filter, bool admin)
{
    const bool needsLost = admin && filter.wantsLost();
    QList<LeadUserCount> out;
    // Maps a name to its index in out. An index outlives the growth of out, while the reference
    // that entry returns holds just until the next append.
    QHash<QString, qsizetype> at;
    const auto entry = [&](const QString &name) -> LeadUserCount & {
        auto it = at.constFind(name);
        if (it == at.constEnd()) {
            it = at.insert(name, out.size());
            out.append({name, 0});
        }
        return out[*it];
    };
    const auto qualifies = [&](const LeadRowKeys &keys) {
        // With a campaign chosen by a non-admin, a lead without a campaign gives an empty
        // optional, which differs from the chosen id and fails.
        return admin || !filter.campaignId || keys.campaign() == filter.campaignId;
    };
    // Names in order of first appearance: open leads, then lost ones.
    for (const LeadOrigin origin : {LeadOrigin::Listable, LeadOrigin::Lost}) {
        // Names are taken whatever their status, so an assignee whose leads are all filtered out
        // stays in the menu with 0.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.originAt(row) == origin && qualifies(model.keysAt(row)))
                entry(model.keysAt(row).assignee);
        }
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        const LeadOrigin origin = model.originAt(row);
        const bool source =
            origin == LeadOrigin::Listable || (origin == LeadOrigin::Lost && needsLost);
        const LeadRowKeys &keys = model.keysAt(row);
        if (source && qualifies(keys) && filter.status.shows(keys.status, keys.subKeys))
            ++entry(model.keysAt(row).assignee).count;
    }
    // A set has no fixed iteration order, so the names are sorted before any missing ones are
    // appended.
    QStringList picked(filter.pickedUsers.cbegin(), filter.pickedUsers.cend());
    std::sort(picked.begin(), picked.end());
    for (const QString &name : std::as_const(picked))
        entry(name);
    std::stable_sort(out.begin(), out.end(), [](const LeadUserCount &a, const LeadUserCount &b) {
        const bool ua = a.name == kUnassigned;
        const bool ub = b.name == kUnassigned;
        // With just one of the two Unassigned, a goes first when b is that one.
        if (ua != ub)
            return ub;
        if (a.count != b.count)
            return a.count > b.count;
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

std::optional<int> LeadUserCounts::userLeadTotal(const LeadListModel &model,
                                                 const LeadFilter &filter, bool admin)
{
    if (!admin || filter.pickedUsers.isEmpty())
        return std::nullopt;
    int total = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.originAt(row) == LeadOrigin::Listable &&
            filter.pickedUsers.contains(model.keysAt(row).assignee))
            ++total;
    }
    return total;
}

std::optional<QMap<qint64, int>>
LeadUserCounts::userCampaignCounts(const LeadListModel &model, const LeadFilter &filter,
                                   bool admin)
{
    if (!admin || filter.pickedUsers.isEmpty())
        return std::nullopt;
    QMap<qint64, int> counts;
    for (int row = 0; row < model.rowCount(); ++row) {
        const LeadRowKeys &keys = model.keysAt(row);
        if (model.originAt(row) == LeadOrigin::Listable && keys.hasCampaign &&
            filter.pickedUsers.contains(keys.assignee))
            ++counts[keys.campaignId];
    }
    return counts;
}
