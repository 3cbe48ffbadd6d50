#pragma once

// Registration of the recovery case tracking routes (names in features/shell/models/notification_routes.h).

class Navigator;

void registerRecoveryTrackingRoutes(Navigator &navigator);

// The sign-up list and the courier entry.
void registerSignUpRoutes(Navigator &navigator);
// The attach-documents screen.
void registerAttachDocumentsRoutes(Navigator &navigator);
// The status update screen.
void registerStatusUpdateRoutes(Navigator &navigator);
