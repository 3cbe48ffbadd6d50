#include "features/clients/models/lms_onboarding_controller.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/clients/models/onboarding_send.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/services/leads_service.h"

#include <QJsonObject>
#include <QPointer>
#include <exception>

LmsOnboardingController::LmsOnboardingController(qint64 leadId, QObject *parent)
    : QObject(parent), m_leadId(leadId),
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
    connect(m_typeSend, &send::SendGuard::busyChanged, this, &LmsOnboardingController::changed);
    connect(m_send, &send::SendGuard::busyChanged, this, &LmsOnboardingController::changed);
}

bool LmsOnboardingController::isSubmitting() const
{
    return m_send->isBusy();
}

QCoro::Task<> LmsOnboardingController::load()
{
    if (m_loaded || m_loading)
        co_return;
    QCoro::Task<> users = loadUsers();
    QCoro::Task<> record = loadRecord();
    co_await std::move(record);
    co_await std::move(users);
}

QCoro::Task<> LmsOnboardingController::loadRecord()
{
    QPointer<LmsOnboardingController> self(this);
    m_loading = true;
    m_loadError.clear();
    emit changed();
    QCoro::Task<QVariantMap> request = ClientService::fetchLMSOnboarding(m_leadId);
    const lms_onboarding_state::Reply reply =
        co_await lms_onboarding_state::awaitReply(std::move(request));
    if (!self)
        co_return;
    const QString error = reply.error.isEmpty() ? m_state.apply(reply.value) : reply.error;
    m_loading = false;
    m_loaded = error.isEmpty();
    m_loadError = error;
    emit changed();
    if (m_loaded && OnboardingTypeOptions::needsAssociate(m_state.onboardingType))
        co_await fetchAssociates();
}

QCoro::Task<> LmsOnboardingController::loadUsers()
{
    QPointer<LmsOnboardingController> self(this);
    const auto choices = co_await lms_onboarding_state::fetchUserChoices();
    if (!self || !choices)
        co_return;
    m_rmChoices = *choices;
    emit changed();
}

QCoro::Task<> LmsOnboardingController::fetchAssociates()
{
    QPointer<LmsOnboardingController> self(this);
    try {
        const QList<QJsonObject> rows = co_await LeadsService::fetchOnboardedAssociates();
        if (!self)
            co_return;
        m_state.associates.clear();
        for (const QJsonObject &row : rows)
            m_state.associates.append(row.toVariantMap());
        m_state.applyPinnedAssociate();
        emit changed();
    } catch (const std::exception &) {
        // The chosen associate's name comes from the record or a search.
    }
}

QCoro::Task<> LmsOnboardingController::changeType(QString code)
{
    if (code == m_state.onboardingType || isChangingType() || !m_loaded)
        co_return;
    QPointer<LmsOnboardingController> self(this);
    const qint64 leadId = m_leadId;
    const QString fallback = QStringLiteral("CLIENT");
    const send::SendStep step = [leadId, code, fallback](QString) {
        return lms_onboarding_state::sendType(leadId, code, fallback);
    };
    const send::CheckStep check = [leadId, code, fallback]() {
        return lms_onboarding_state::checkType(&ClientService::fetchLMSOnboarding, leadId, code,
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
    if (!error.isEmpty()) {
        emit changed();
        emit problem(error);
        co_return;
    }
    if (OnboardingTypeOptions::isAssociateSide(savedType)) {
        emit changed();
        emit switchToAssociateForm();
        co_return;
    }
    m_state.onboardingType = savedType;
    if (!OnboardingTypeOptions::needsAssociate(savedType))
        m_state.associateId.reset();
    emit changed();
    if (OnboardingTypeOptions::needsAssociate(savedType))
        co_await fetchAssociates();
}

QCoro::Task<> LmsOnboardingController::searchAssociates(QString text)
{
    const QString query = text.trimmed();
    if (query.isEmpty())
        co_return;
    QPointer<LmsOnboardingController> self(this);
    try {
        const auto rows = co_await ClientService::searchAssociates(query);
        if (!self)
            co_return;
        m_results = rows.items;
        emit changed();
    } catch (const std::exception &) {
        // The list stays as it was.
    }
}

void LmsOnboardingController::chooseAssociate(const QVariantMap &row)
{
    const auto id = lms_onboarding_choices::asId(row.value("id"));
    if (!id)
        return;
    m_state.associateId = id;
    m_state.associates = m_results;
    m_state.rememberAssociate(row);
    emit changed();
}

QCoro::Task<> LmsOnboardingController::submit()
{
    if (!canSubmit())
        co_return;
    const QString problemText = m_state.firstProblem();
    if (!problemText.isEmpty()) {
        emit problem(problemText);
        co_return;
    }
    QPointer<LmsOnboardingController> self(this);
    const ClientService::Fields fields = m_state.textFields();
    const ClientService::Files files = m_state.uploads();
    const qint64 leadId = m_leadId;
    const QString type = m_state.onboardingType;
    const send::SendStep step = [leadId, type, fields, files](QString key) {
        return lms_onboarding_state::sendForm(leadId, type, fields, files, key);
    };
    const send::CheckStep check = [leadId]() {
        return lms_onboarding_state::checkOnRecord(&ClientService::fetchLMSOnboarding, leadId);
    };
    const QByteArray fingerprint = onboarding_send::fingerprint(fields, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.confirmedByCheck)
        m_state.locked = true;
    emit changed();
    if (outcome.ok())
        emit submitted();
}
