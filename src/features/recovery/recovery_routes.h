#pragma once

// Registration of the recovery deal routes (names in features/shell/models/notification_routes.h).

class Navigator;

void registerRecoveryRoutes(Navigator &navigator);

// The case and payment sheet (and the live company price it uses).
void registerRecoveryCaseRoutes(Navigator &navigator);
// The approval queue, deal detail and sale report.
void registerRecoveryApprovalRoutes(Navigator &navigator);
