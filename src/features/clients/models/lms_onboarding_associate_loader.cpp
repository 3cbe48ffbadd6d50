/*
 * Fetches a lead's record and the assignable users, and builds the send and check steps for type
 * changes and submissions. fetchUserChoices() and awaitReply() turn a thrown error into text, so
 * the loader handles success and failure as plain values. load() starts both fetches; loadRecord()
 * hands the reply to the apply callback and, if that reports no error, runs the follow-up
 * callback. State changes are announced through changed(), and after an await the loader's members
 * are touched only if it still exists.
 */
#include "features/clients/models/lms_onboarding_associate_loader.h"

#include "core/app_error.h"
#include "features/clients/models/onboarding_send.h"
#include "features/crm_client/services/client_service.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <exception>

namespace lms_onboarding_state {

QCoro::Task<UserChoices> fetchUserChoices()
{
    UserChoices out;
    try {
        const QList<QVariantMap> users = co_await ClientService::fetchCRMUsers();
        out.choices = userChoices(users);
    } catch (const std::exception &e) {
        // choices stays unset on this path, which lets loadUsers() tell a failed fetch from an
        // empty user list. The fixed sentence covers an exception without text, so failure is not
        // left empty.
        out.failure = failureText(e);
        if (out.failure.isEmpty())
            out.failure = QStringLiteral("The relationship managers could not be loaded.");
    }
    co_return out;
}

QString failureText(const std::exception &e)
{
    // The pointer form of dynamic_cast gives null for other exception types instead of throwing,
    // so those fall through to what(), read as UTF-8.
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

bool onboardingOnRecord(const QVariantMap &reply)
{
    static const QStringList sent{QStringLiteral("pending_onboarding"),
                                  QStringLiteral("pending_approval"),
                                  QStringLiteral("lms_onboarding"), QStringLiteral("converted")};
    // A reply without a lead gives an empty map and an empty status, which is not in the list, so
    // the answer is false. " Converted " is trimmed and lowered to "converted" and counts as sent.
    const QString status = reply.value(QStringLiteral("lead")).toMap().value("status").toString();
    return sent.contains(status.trimmed().toLower());
}

QCoro::Task<Reply> awaitReply(QCoro::Task<QVariantMap> request)
{
    try {
        QVariantMap value = co_await std::move(request);
        co_return Reply{std::move(value), {}};
    } catch (const std::exception &e) {
        co_return Reply{{}, failureText(e)};
    }
}

namespace {

// A non-null onboarding_type wins; client_type is read when the first is missing or null.
QString typeOf(const QVariantMap &record, const QString &fallback)
{
    const QVariantMap lead = record.value(QStringLiteral("lead")).toMap();
    const QVariant type =
        lead.contains("onboarding_type") && !lead.value("onboarding_type").isNull()
            ? lead.value("onboarding_type")
            : lead.value("client_type");
    return OnboardingTypeOptions::normalize(type.toString(), fallback);
}

QCoro::Task<std::optional<QJsonObject>> typeOnRecord(RecordFetch reload, qint64 leadId,
                                                     QString code, QString fallback)
{
    const QVariantMap record = co_await reload(leadId);
    const QString saved = typeOf(record, fallback);
    // Both sides are normalised with the same fallback, so the comparison is between two
    // normalised codes, not between the spellings of the record and the form.
    if (saved != OnboardingTypeOptions::normalize(code, fallback))
        co_return std::nullopt;
    co_return QJsonObject{{QStringLiteral("onboarding_type"), saved}};
}

} // namespace

QCoro::Task<send::Outcome> sendType(qint64 leadId, QString code, QString fallback)
{
    std::exception_ptr thrown;
    try {
        const QVariantMap reply = co_await ClientService::saveLMSOnboardingType(leadId, code);
        // A reply that names no type is taken as saving the chosen code.
        const QVariant saved = reply.value("onboarding_type");
        const QString type = OnboardingTypeOptions::normalize(
            saved.isNull() || !saved.isValid() ? code : saved.toString(), fallback);
        const QJsonObject answer{{QStringLiteral("onboarding_type"), type}};
        co_return send::Outcome::done(answer);
    } catch (...) {
        // The exception_ptr keeps the error alive after the handler ends, so the outcome can be
        // built from it below.
        thrown = std::current_exception();
    }
    co_return send::Outcome::fromError(thrown);
}

QCoro::Task<send::CheckResult> checkType(RecordFetch reload, qint64 leadId, QString code,
                                         QString fallback)
{
    QCoro::Task<std::optional<QJsonObject>> lookUp = typeOnRecord(reload, leadId, code, fallback);
    co_return co_await onboarding_send::foundOf(std::move(lookUp));
}

QCoro::Task<send::Outcome> sendForm(qint64 leadId, QString type, ClientService::Fields fields,
                                    ClientService::Files files, QString key)
{
    // Not a coroutine: outcomeOf()'s task is returned directly, and awaiting it is left to the
    // caller.
    return send::outcomeOf(ClientService::submitLMSOnboarding(leadId, type, fields, files, key));
}

namespace {

QCoro::Task<std::optional<QJsonObject>> recordIfOnRecord(RecordFetch reload, qint64 leadId)
{
    // On a match the whole reply is handed on, not just its lead map.
    const QVariantMap record = co_await reload(leadId);
    if (onboardingOnRecord(record))
        co_return QJsonObject::fromVariantMap(record);
    co_return std::nullopt;
}

} // namespace

QCoro::Task<send::CheckResult> checkOnRecord(RecordFetch reload, qint64 leadId)
{
    QCoro::Task<std::optional<QJsonObject>> lookUp = recordIfOnRecord(reload, leadId);
    co_return co_await onboarding_send::foundOf(std::move(lookUp));
}

} // namespace lms_onboarding_state

// Only stores its arguments; nothing is fetched until load() is called.
LmsRecordLoader::LmsRecordLoader(qint64 leadId, lms_onboarding_state::RecordFetch fetch,
                                 Apply apply, Then then, QObject *parent)
    : QObject(parent), m_leadId(leadId), m_fetch(fetch), m_apply(std::move(apply)),
      m_then(std::move(then))
{}

QCoro::Task<> LmsRecordLoader::load()
{
    // A failed load leaves both flags false, so a retry passes here and fetches the users again as
    // well.
    if (m_loaded || m_loading)
        co_return;
    // QCoro tasks start running when they are called, so both requests are under way before the
    // first await. loadRecord() has also set m_loading by then, which turns away a second load().
    QCoro::Task<> users = loadUsers();
    QCoro::Task<> record = loadRecord();
    co_await std::move(record);
    co_await std::move(users);
}

QCoro::Task<> LmsRecordLoader::loadRecord()
{
    QPointer<LmsRecordLoader> self(this);
    m_loading = true;
    m_loadError.clear();
    emit changed();
    QCoro::Task<QVariantMap> request = m_fetch(m_leadId);
    const lms_onboarding_state::Reply reply =
        co_await lms_onboarding_state::awaitReply(std::move(request));
    if (!self)
        co_return;
    // The record is applied only if the request succeeded; an error text from m_apply counts as a
    // failed load too.
    const QString error = reply.error.isEmpty() ? m_apply(reply.value) : reply.error;
    m_loading = false;
    m_loaded = error.isEmpty();
    m_loadError = error;
    emit changed();
    if (m_loaded && m_then)
        co_await m_then();
}

QCoro::Task<> LmsRecordLoader::loadUsers()
{
    QPointer<LmsRecordLoader> self(this);
    const lms_onboarding_state::UserChoices users =
        co_await lms_onboarding_state::fetchUserChoices();
    if (!self)
        co_return;
    // After a failure the earlier choices stay; after a success the empty failure text clears the
    // old one.
    if (users.choices)
        m_rmChoices = *users.choices;
    m_rmFailure = users.failure;
    emit changed();
}

QCoro::Task<> LmsRecordLoader::reloadUsers()
{
    return loadUsers();
}

// The lambda refers to m_state, which is constructed after the base class. That works because the
// base constructor only stores it and calls it later, from loadRecord(). The empty follow-up is
// skipped there.
LmsAssociateFormLoader::LmsAssociateFormLoader(qint64 leadId, QObject *parent)
    : LmsRecordLoader(
          leadId, &ClientService::fetchLMSAssociate,
          [this](const QVariantMap &reply) { return m_state.apply(reply); }, {}, parent)
{}
