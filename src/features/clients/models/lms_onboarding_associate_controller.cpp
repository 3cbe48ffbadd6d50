#include "features/clients/models/lms_onboarding_associate_controller.h"

#include "core/send/send_guard.h"
#include "features/clients/models/lms_onboarding_associate_form.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/clients/models/onboarding_send.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QJsonObject>
#include <QPointer>

LmsAssociateOnboardingController::LmsAssociateOnboardingController(qint64 leadId, QObject *parent)
    : QObject(parent), m_leadId(leadId), m_loader(new LmsAssociateFormLoader(leadId, this)),
      m_send(new send::SendGuard(this,
                                 {QStringLiteral("the onboarding"), QStringLiteral("submitted")}))
{
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        if (tone == send::SendGuard::Tone::Error)
            emit problem(QStringLiteral("Error: ") + text);
        else
            emit notice(text);
    };
    m_send->setNotifier(notify);
    // A type change shows its own failure; its time-out texts go where the submission's do.
    m_typeSend =
        new send::SendGuard(this, {QStringLiteral("the onboarding type"), QStringLiteral("saved")});
    m_typeSend->setShowsErrors(false);
    m_typeSend->setNotifier(notify);
    connect(m_typeSend, &send::SendGuard::busyChanged, this,
            &LmsAssociateOnboardingController::changed);
    connect(m_send, &send::SendGuard::busyChanged, this,
            &LmsAssociateOnboardingController::changed);
    connect(m_loader, &LmsAssociateFormLoader::changed, this,
            &LmsAssociateOnboardingController::changed);
}

bool LmsAssociateOnboardingController::isSubmitting() const
{
    return m_send->isBusy();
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
    if (code == state().selectedType || isChangingType() || !loaded())
        co_return;
    QPointer<LmsAssociateOnboardingController> self(this);
    const qint64 leadId = m_leadId;
    const QString fallback = QStringLiteral("ASSOCIATE");
    const send::SendStep step = [leadId, code, fallback](QString) {
        return lms_onboarding_state::sendType(leadId, code, fallback);
    };
    const send::CheckStep check = [leadId, code, fallback]() {
        return lms_onboarding_state::checkType(&ClientService::fetchLMSAssociate, leadId, code,
                                               fallback);
    };
    const QJsonObject body{{QStringLiteral("onboarding_type"), code}};
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = m_typeSend->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    const QString savedType = outcome.reply.value(QStringLiteral("onboarding_type")).toString();
    const QString error =
        outcome.ok() ? QString()
                     : QStringLiteral("Could not change onboarding type: ") + outcome.message;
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
    const qint64 leadId = m_leadId;
    const QString type = state().selectedType;
    const send::SendStep step = [leadId, type, fields, files](QString key) {
        return lms_onboarding_state::sendForm(leadId, type, fields, files, key);
    };
    const send::CheckStep check = [leadId]() {
        return lms_onboarding_state::checkOnRecord(&ClientService::fetchLMSAssociate, leadId);
    };
    const QByteArray fingerprint = onboarding_send::fingerprint(fields, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    emit changed();
    if (outcome.ok())
        emit submitted();
}
