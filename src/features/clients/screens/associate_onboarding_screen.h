#pragma once

// The CRM page on which staff complete a lead's associate master record, and on which a
// reviewer approves or rejects it (review mode: read-only, the decision goes through the
// opener's hooks).

#include "features/clients/screens/master_entry_screen.h"

class AssociateOnboardingController;
class AssociateOnboardingForm;

class AssociateOnboardingScreen
    : public MasterEntryScreen<AssociateOnboardingController, AssociateOnboardingForm>
{
    Q_OBJECT
public:
    AssociateOnboardingScreen(qint64 leadId, bool reviewMode,
                              std::optional<OnboardingReviewHooks> hooks = std::nullopt,
                              QWidget *parent = nullptr);
};
