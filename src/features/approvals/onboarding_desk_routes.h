#pragma once

// Registration of the onboarding approvals, onboarding hub and edit approvals routes.

class Navigator;

void registerOnboardingDeskRoutes(Navigator &navigator);
