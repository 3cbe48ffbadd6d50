#include "features/campaigns/campaigns_routes.h"

#include "core/navigator.h"
#include "features/campaigns/screens/campaign_detail_screen.h"
#include "features/campaigns/screens/campaign_management_screen.h"
#include "features/campaigns/screens/campaigns_screen.h"

#include <QVariantMap>

// The server decides which campaigns a user sees and refuses what the user may not do. The
// LMS rights come from the role's defaults as well as the stored codes, which a route right
// cannot read: the management page checks lms_campaigns_edit itself and shows "You don't have
// access to this screen" without it.
void registerCampaignRoutes(Navigator &navigator)
{
    navigator.registerRoute(campaigns_routes::campaigns,
                            [](const QVariantMap &) -> QWidget * { return new CampaignsScreen; });
    navigator.registerRoute(campaigns_routes::campaignManagement, [](const QVariantMap &) -> QWidget * {
        return new CampaignManagementScreen;
    });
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
