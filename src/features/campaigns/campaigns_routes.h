#pragma once

// The campaign pages' route names; the LMS route table maps its menu routes to them.

#include <QString>

class Navigator;

namespace campaigns_routes {
// CampaignsScreen.
inline const QString campaigns = QStringLiteral("/lms/campaigns");
// CampaignManagementScreen.
inline const QString campaignManagement = QStringLiteral("/lms/campaign-management");
// CampaignDetailScreen: argCampaignId, argCampaignName, argIsBucket.
inline const QString campaignDetail = QStringLiteral("/lms/campaign-detail");
inline const QString argCampaignId = QStringLiteral("campaignId");
inline const QString argCampaignName = QStringLiteral("campaignName");
inline const QString argIsBucket = QStringLiteral("isNoCampaignBucket");
} // namespace campaigns_routes

void registerCampaignRoutes(Navigator &navigator);
