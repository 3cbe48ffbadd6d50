#pragma once

// Lead counts per assignee for the user menu, and per campaign for the campaigns panel of an
// administrator who picked users.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

class LeadListModel;
struct LeadFilter;

struct LeadUserCount
{
    QString name;
    int count = 0;

    bool operator==(const LeadUserCount &other) const = default;
};

class LeadUserCounts
{
public:
    LeadUserCounts() = delete;

    // Every assignee of the loaded leads (of the chosen campaign unless admin), counted over
    // the leads the status filter lets through; picked users not found with 0. Larger counts
    // first, equal counts by lower-cased name, "Unassigned" last.
    static QList<LeadUserCount> userOptions(const LeadListModel &model, const LeadFilter &filter,
                                            bool admin);
    // Listable leads of the picked users: their number, and their number per campaign (leads
    // without a campaign left out). None unless admin with at least one user picked.
    static std::optional<int> userLeadTotal(const LeadListModel &model, const LeadFilter &filter,
                                            bool admin);
    static std::optional<QMap<qint64, int>>
    userCampaignCounts(const LeadListModel &model, const LeadFilter &filter, bool admin);
};
