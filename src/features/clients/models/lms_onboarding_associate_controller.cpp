#include "features/clients/models/lms_onboarding_associate_controller.h"

#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QPointer>

LmsAssociateOnboardingController::LmsAssociateOnboardingController(qint64 leadId, QObject *parent)
    : LmsFormController(leadId, parent), m_loader(new LmsAssociateFormLoader(leadId, this))
{
    setLoader(m_loader);
}

LmsAssociateFormState &LmsAssociateOnboardingController::state()
{
    return m_loader->state();
}

const LmsAssociateFormState &LmsAssociateOnboardingController::state() const
{
    return m_loader->state();
}

QCoro::Task<> LmsAssociateOnboardingController::changeType(QString code)
{
    if (code == state().selectedType || isChangingType() || !loaded())
        co_return;
    QPointer<LmsAssociateOnboardingController> self(this);
    QCoro::Task<std::optional<TypeChange>> sending =
        sendTypeChange(code, QStringLiteral("ASSOCIATE"), &ClientService::fetchLMSAssociate);
    const std::optional<TypeChange> change = co_await std::move(sending);
    if (!self || !change)
        co_return;
    const QString &savedType = change->savedType;
    const QString &error = change->error;
    if (error.isEmpty() && OnboardingTypeOptions::isAssociateSide(savedType))
        state().selectedType = savedType;
    emit changed();
    if (!error.isEmpty())
        emit problem(error);
    else if (!OnboardingTypeOptions::isAssociateSide(savedType))
        emit switchToClientForm();
}

QCoro::Task<> LmsAssociateOnboardingController::submit()
{
    if (!canSubmit())
        co_return;
    const QString problemText = lms_associate_form::firstProblem(state());
    if (!problemText.isEmpty()) {
        emit problem(problemText);
        co_return;
    }
    QPointer<LmsAssociateOnboardingController> self(this);
    const ClientService::Fields fields = lms_associate_form::textFields(state());
    const ClientService::Files files = lms_associate_form::uploads(state());
    QCoro::Task<send::Outcome> sending =
        sendSubmission(state().selectedType, fields, files, &ClientService::fetchLMSAssociate);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    emit changed();
    if (outcome.ok())
        emit submitted();
}
