#include "features/campaigns/campaigns_routes.h"

#include "core/navigator.h"
#include "features/campaigns/screens/campaign_detail_screen.h"
#include "features/campaigns/screens/campaigns_screen.h"

#include <QVariantMap>

// The server decides which campaigns a user sees and refuses what the user may not do; the
// pages open for every LMS user (the menu shows them by the campaigns permission).
void registerCampaignRoutes(Navigator &navigator)
{
    navigator.registerRoute(campaigns_routes::campaigns,
                            [](const QVariantMap &) -> QWidget * { return new CampaignsScreen; });
    navigator.registerRoute(campaigns_routes::campaignDetail,
                            [](const QVariantMap &args) -> QWidget * {
                                Campaign c;
                                c.id = args.value(campaigns_routes::argCampaignId).toLongLong();
                                c.name = args.value(campaigns_routes::argCampaignName).toString();
                                c.isNoCampaignBucket =
                                    args.value(campaigns_routes::argIsBucket).toBool();
                                return new CampaignDetailScreen(c);
                            });
}
