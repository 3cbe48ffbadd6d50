#include "features/recovery_tracking/recovery_tracking_routes.h"

void registerAttachDocumentsRoutes(Navigator &) {}
