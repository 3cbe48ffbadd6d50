#pragma once

// The campaigns list's search: a name part and an owner, typed (contains) or picked (exact).

#include "features/leads/models/campaign.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CampaignListFilter
{
    QString nameQuery;
    QString ownerQuery;
    bool exactOwner = false; // the owner was picked from the suggestions

    bool isActive() const;
    bool matches(const Campaign &campaign) const;
    QList<Campaign> apply(const QList<Campaign> &campaigns) const;

    // Every owner name that is not blank, each distinct text once, sorted by lower case.
    static QStringList owners(const QList<Campaign> &campaigns);
};
