#include "features/clients/models/lms_onboarding_associate_controller.h"

#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QPointer>
#include <QUuid>

LmsAssociateOnboardingController::LmsAssociateOnboardingController(qint64 leadId,
                                                                   QObject *parent)
    : QObject(parent), m_leadId(leadId),
      m_idempotencyKey(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_loader(new LmsAssociateFormLoader(leadId, this))
{
    connect(m_loader, &LmsAssociateFormLoader::changed, this,
            &LmsAssociateOnboardingController::changed);
}

LmsAssociateFormState &LmsAssociateOnboardingController::state()
{
    return m_loader->state();
}

const LmsAssociateFormState &LmsAssociateOnboardingController::state() const
{
    return m_loader->state();
}

QList<LmsUserChoice> LmsAssociateOnboardingController::rmChoices() const
{
    return m_loader->rmChoices();
}

bool LmsAssociateOnboardingController::loaded() const
{
    return m_loader->loaded();
}

bool LmsAssociateOnboardingController::isLoading() const
{
    return m_loader->isLoading();
}

QString LmsAssociateOnboardingController::loadError() const
{
    return m_loader->loadError();
}

QCoro::Task<> LmsAssociateOnboardingController::load()
{
    return m_loader->load();
}

QCoro::Task<> LmsAssociateOnboardingController::changeType(QString code)
{
    if (code == state().selectedType || m_changingType || !loaded())
        co_return;
    QPointer<LmsAssociateOnboardingController> self(this);
    m_changingType = true;
    emit changed();
    const lms_onboarding_state::SavedType saved =
        co_await lms_onboarding_state::saveType(m_leadId, code, QStringLiteral("ASSOCIATE"));
    if (!self)
        co_return;
    m_changingType = false;
    if (saved.error.isEmpty() && OnboardingTypeOptions::isAssociateSide(saved.type))
        state().selectedType = saved.type;
    emit changed();
    if (!saved.error.isEmpty())
        emit problem(saved.error);
    else if (!OnboardingTypeOptions::isAssociateSide(saved.type))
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
    m_submitting = true;
    emit changed();
    const ClientService::Fields fields = lms_associate_form::textFields(state(), m_idempotencyKey);
    const ClientService::Files files = lms_associate_form::uploads(state());
    const lms_onboarding_state::SubmitOutcome outcome = co_await lms_onboarding_state::submitOnce(
        m_leadId, m_lastSubmitFailed, &ClientService::fetchLMSAssociate, state().selectedType,
        fields, files);
    if (!self)
        co_return;
    m_submitting = false;
    m_lastSubmitFailed = outcome.kind == lms_onboarding_state::SubmitOutcome::Kind::Failed;
    emit changed();
    if (m_lastSubmitFailed)
        emit problem(outcome.error);
    else
        emit submitted();
}
