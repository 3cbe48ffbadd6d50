#pragma once

// Registration of the recovery deal routes (names in features/shell/models/notification_routes.h).

class Navigator;

void registerRecoveryRoutes(Navigator &navigator);
