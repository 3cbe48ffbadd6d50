/*
 * Runs the client form by connecting its state to the record loader, the associate list, the
 * associate search, type changes and the submission. The loader applies the record to m_state
 * first and then fetches associates if the record's type needs one. Each coroutine here that
 * touches members after an await holds a QPointer and stops if the controller is gone. Results are
 * written to the state before changed() is emitted, so listeners read the new values.
 */
#include "features/clients/models/lms_onboarding_controller.h"

#include "core/widgets/app_messages.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/clients/models/lms_onboarding_choices.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/services/leads_service.h"

#include <QJsonObject>
#include <QPointer>
#include <exception>

// Both callbacks capture this. The loader is a child of the controller and checks that it still
// exists before using them after the fetch.
LmsOnboardingController::LmsOnboardingController(qint64 leadId, QObject *parent)
    : LmsFormController(leadId, parent),
      m_loader(new LmsRecordLoader(
          leadId, &ClientService::fetchLMSOnboarding,
          [this](const QVariantMap &reply) { return m_state.apply(reply); },
          [this] { return fetchAssociatesIfNeeded(); }, this))
{
    setLoader(m_loader);
}

QCoro::Task<> LmsOnboardingController::fetchAssociatesIfNeeded()
{
    // Depends on m_state.onboardingType, so it must run after the record was applied; the loader
    // calls it in that order.
    if (!OnboardingTypeOptions::needsAssociate(m_state.onboardingType))
        co_return;
    QCoro::Task<> fetching = fetchAssociates();
    co_await std::move(fetching);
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
        // The fetched rows replaced the whole list, so the remembered associate is put back if the
        // rows don't contain it.
        m_state.applyPinnedAssociate();
        m_associatesFailure.clear();
        emit changed();
    } catch (const std::exception &e) {
        // The handler needs the same check, as the controller can be gone when the request fails
        // too. The previous associates stay in place.
        if (!self)
            co_return;
        // The chosen associate's name still comes from the record or a search.
        m_associatesFailure = app_messages::userErrorText(e);
        emit changed();
    }
}

QCoro::Task<> LmsOnboardingController::changeType(QString code)
{
    // Turns away the current type, a second change while one is running and any change before the
    // record is loaded.
    if (code == m_state.onboardingType || isChangingType() || !loaded())
        co_return;
    QPointer<LmsOnboardingController> self(this);
    QCoro::Task<std::optional<TypeChange>> sending =
        sendTypeChange(code, QStringLiteral("CLIENT"), &ClientService::fetchLMSOnboarding);
    const std::optional<TypeChange> change = co_await std::move(sending);
    if (!self || !change)
        co_return;
    const QString &savedType = change->savedType;
    const QString &error = change->error;
    // The state's type is written only further down, so after an error the form keeps its previous
    // type.
    if (!error.isEmpty()) {
        emit changed();
        emit problem(error);
        co_return;
    }
    // An associate-side type is not stored in m_state, which holds the types of this form; the
    // switch signal is sent instead.
    if (OnboardingTypeOptions::isAssociateSide(savedType)) {
        emit changed();
        emit switchToAssociateForm();
        co_return;
    }
    m_state.onboardingType = savedType;
    // Drops an associate chosen under the old type, so it doesn't carry over to a type without
    // one.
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
    // Numbers each search so that only the latest may write results. If "a" is search 1 and "ab"
    // is search 2, a late reply to "a" finds the counter at 2 and is dropped, as is a late error.
    const quint64 generation = ++m_searchGeneration;
    try {
        const auto rows = co_await ClientService::searchAssociates(query);
        if (!self || generation != m_searchGeneration)
            co_return;
        m_results = rows.items;
        m_searchFailure.clear();
        emit changed();
    } catch (const std::exception &e) {
        if (!self || generation != m_searchGeneration)
            co_return;
        // The results on show are another query's.
        m_results.clear();
        m_searchFailure = app_messages::userErrorText(e);
        emit changed();
    }
}

void LmsOnboardingController::chooseAssociate(const QVariantMap &row)
{
    const auto id = lms_onboarding_choices::asId(row.value("id"));
    if (!id)
        return;
    m_state.associateId = id;
    // The list is replaced before the row is remembered, because rememberAssociate() checks this
    // list and appends the row only if its id is absent.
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
    // Fields and files are copied out before the await, so edits made during the send don't change
    // what is sent.
    const ClientService::Fields fields = m_state.textFields();
    const ClientService::Files files = m_state.uploads();
    QCoro::Task<send::Outcome> sending =
        sendSubmission(m_state.onboardingType, fields, files, &ClientService::fetchLMSOnboarding);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The check found the onboarding on record; locked makes canSubmit() false, so this form sends
    // nothing further.
    if (outcome.confirmedByCheck)
        m_state.locked = true;
    emit changed();
    if (outcome.ok())
        emit submitted();
}
