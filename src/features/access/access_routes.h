#pragma once

// Registration of the access-control routes (names in features/shell/models/crm_desk_routes.h).

class Navigator;

void registerAccessRoutes(Navigator &navigator);
