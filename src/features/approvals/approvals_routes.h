#pragma once

// Registration of the approvals and onboarding desk routes (names in features/shell/models/crm_desk_routes.h).

class Navigator;

void registerApprovalsRoutes(Navigator &navigator);
