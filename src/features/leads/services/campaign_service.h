#pragma once

// The lead campaigns client of the backend.

#include "core/json.h"
#include "features/leads/models/campaign.h"

#include <qcoro/qcorotask.h>

class CampaignService
{
public:
    CampaignService() = delete;

    // GET "/api/leads/campaigns/" with the bearer header: the campaigns the caller may see; a
    // malformed entry is left out and counted. Refused: AppError "Failed to load campaigns".
    static QCoro::Task<json::ListResult<Campaign>> fetchCampaigns();
};
