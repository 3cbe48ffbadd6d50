#pragma once

// The CRM page on which staff complete a lead's introducer master record, and on which a
// reviewer approves or rejects it (review mode: read-only, the decision goes through the
// opener's hooks).

#include "features/clients/screens/master_entry_screen.h"

class IntroducerOnboardingController;
class IntroducerOnboardingForm;

class IntroducerOnboardingScreen
    : public MasterEntryScreen<IntroducerOnboardingController, IntroducerOnboardingForm>
{
    Q_OBJECT
public:
    IntroducerOnboardingScreen(qint64 leadId, bool reviewMode,
                               std::optional<OnboardingReviewHooks> hooks = std::nullopt,
                               QWidget *parent = nullptr);
};
