#include "features/recovery_tracking/recovery_tracking_routes.h"

void registerRecoveryTrackingRoutes(Navigator &navigator)
{
    registerSignUpRoutes(navigator);
    registerAttachDocumentsRoutes(navigator);
    registerStatusUpdateRoutes(navigator);
}
