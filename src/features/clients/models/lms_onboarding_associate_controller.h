#pragma once

// The LMS associate onboarding form of a won lead: loads the associate record once (beside the
// relationship-manager choices), saves type changes and sends the submission through its send
// guard: after a time-out the lead's record is reloaded, and a lead whose onboarding is on
// record counts as submitted instead of being sent again.

#include "features/clients/models/lms_form_controller.h"
#include "features/clients/models/lms_onboarding_state.h"

#include <qcoro/qcorotask.h>

class LmsAssociateFormLoader;
class LmsAssociateOnboardingController : public LmsFormController
{
    Q_OBJECT
public:
    explicit LmsAssociateOnboardingController(qint64 leadId, QObject *parent = nullptr);

    LmsAssociateFormState &state();
    const LmsAssociateFormState &state() const;
    bool canSubmit() const { return loaded() && !isSubmitting(); }

    // load() loads while nothing was loaded yet (first start, retry); never overwrites typing.
    QCoro::Task<> changeType(QString code);
    QCoro::Task<> submit();

Q_SIGNALS:
    // The saved type is a client or introducer type: the client form takes over.
    void switchToClientForm();

private:
    LmsAssociateFormLoader *m_loader = nullptr;
};
