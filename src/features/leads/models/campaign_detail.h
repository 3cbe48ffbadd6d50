#pragma once

// One campaign with its open leads, as the campaign detail answer sends them.

#include "features/leads/models/campaign.h"
#include "features/leads/models/lead.h"

#include <QList>
#include <QSet>

class QJsonObject;

struct CampaignDetail
{
    Campaign campaign;    // read from the whole detail object
    QList<Lead> leads;    // "leads", in the server's order
    int skippedLeads = 0; // malformed entries of "leads", left out
    QSet<qint64> poolLeadIds;    // "pool_lead_ids"
    QSet<qint64> waitingLeadIds; // "waiting_lead_ids"
    bool canAssign = false;      // only a JSON true
    bool canImport = false;      // only a JSON true

    // Throws AppError when the campaign has no id or "leads" is present but not a list.
    static CampaignDetail fromJson(const QJsonObject &o);
};
