#include "features/clients/models/lms_onboarding_associate_controller.h"

#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QPointer>
#include <QUuid>
#include <exception>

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
    try {
        const QVariantMap reply = co_await ClientService::saveLMSOnboardingType(m_leadId, code);
        if (!self)
            co_return;
        const QVariant saved = reply.value("onboarding_type");
        const QString type = OnboardingTypeOptions::normalize(
            saved.isNull() || !saved.isValid() ? code : saved.toString(),
            QStringLiteral("ASSOCIATE"));
        m_changingType = false;
        if (!OnboardingTypeOptions::isAssociateSide(type)) {
            emit changed();
            emit switchToClientForm();
            co_return;
        }
        state().selectedType = type;
        emit changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_changingType = false;
        emit changed();
        emit problem(QStringLiteral("Could not change onboarding type: ") +
                     lms_onboarding_state::failureText(e));
    }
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
    try {
        if (m_lastSubmitFailed) {
            // The earlier attempt may have reached the server: ask before sending again.
            const QVariantMap reply = co_await ClientService::fetchLMSAssociate(m_leadId);
            if (!self)
                co_return;
            if (lms_onboarding_state::onboardingOnRecord(reply)) {
                m_submitting = false;
                m_lastSubmitFailed = false;
                emit changed();
                emit submitted();
                co_return;
            }
        }
        const ClientService::Fields fields =
            lms_associate_form::textFields(state(), m_idempotencyKey);
        const ClientService::Files files = lms_associate_form::uploads(state());
        co_await ClientService::submitLMSOnboarding(m_leadId, state().selectedType, fields,
                                                    files);
        if (!self)
            co_return;
        m_submitting = false;
        m_lastSubmitFailed = false;
        emit changed();
        emit submitted();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_submitting = false;
        m_lastSubmitFailed = true;
        emit changed();
        emit problem(QStringLiteral("Error: ") + lms_onboarding_state::failureText(e));
    }
}
