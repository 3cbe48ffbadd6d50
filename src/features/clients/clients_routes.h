#pragma once

// Registration of the master onboarding form routes (names in features/shell/models/crm_desk_routes.h).

class Navigator;

void registerClientsRoutes(Navigator &navigator);
