#pragma once

// The lead campaigns client of the backend.

#include "core/json.h"
#include "features/leads/models/campaign.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

struct CampaignDetail;

class CampaignService
{
public:
    CampaignService() = delete;

    // GET "/api/leads/campaigns/" with the bearer header: the campaigns the caller may see; a
    // malformed entry is left out and counted. Refused: AppError "Failed to load campaigns".
    static QCoro::Task<json::ListResult<Campaign>> fetchCampaigns();

    // GET "/api/leads/campaigns/<id>/": the campaign and its open leads; a malformed lead is
    // left out and counted. Refused or unreadable: AppError "Failed to load campaign".
    static QCoro::Task<CampaignDetail> fetchCampaignDetail(qint64 campaignId);

    // POST "/api/leads/campaigns/" {"name", "description" (null when none), "assigned_user_ids"
    // (only when not empty)} with, when given, the key as its "Idempotency-Key" header: the new
    // campaign. Refused: AppError "Failed to create campaign".
    static QCoro::Task<Campaign> createCampaign(QString name,
                                                std::optional<QString> description = {},
                                                QList<qint64> assignedUserIds = {},
                                                QString idempotencyKey = {});

    // POST "/api/leads/campaigns/<id>/add-leads/" {"lead_ids"}: the server's count of updated
    // leads (0 when absent). Refused: AppError "Failed to add leads to campaign".
    static QCoro::Task<int> addLeads(qint64 campaignId, QList<qint64> leadIds);

    // POST "/api/leads/campaigns/<id>/add-by-filter/" with the filter: the count of updated
    // leads (0 when absent). Refused: AppError "Failed to add filtered leads to campaign".
    static QCoro::Task<int> addByFilter(qint64 campaignId, CampaignFilter filter);

    // POST "/api/leads/bulk-label/" {"lead_ids", "label_color" (null: no label)}.
    // Refused: AppError "Failed to set label".
    static QCoro::Task<> bulkSetLabel(QList<qint64> leadIds, std::optional<QString> label);
};
