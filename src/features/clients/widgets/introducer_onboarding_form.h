#pragma once

// The body of the introducer master page: lead chips, basic details, KYC, address and the
// action area, bound to the controller.

#include "features/clients/widgets/master_onboarding_form.h"
#include "features/shell/models/crm_desk_routes.h"

#include <functional>
#include <optional>

class IntroducerOnboardingController;

class IntroducerOnboardingForm : public MasterOnboardingForm
{
    Q_OBJECT
public:
    IntroducerOnboardingForm(IntroducerOnboardingController *controller, const Layout &layout,
                             std::optional<OnboardingReviewHooks> hooks, QWidget *parent = nullptr);

private:
    QWidget *leadSection();
    QWidget *basicSection();
    QWidget *kycSection();
    QWidget *row(const QList<QWidget *> &fields, QWidget *parent);
    void syncAll();

    IntroducerOnboardingController *m_c;
    QList<std::function<void()>> m_syncs;
};
