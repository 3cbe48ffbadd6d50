#pragma once

class Navigator;

// The associate and introducer master onboarding forms.
void registerMasterFormRoutes(Navigator &navigator);
