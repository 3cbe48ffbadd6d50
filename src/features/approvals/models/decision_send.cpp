/*
 * Sends approval decisions through CRMService and translates the answers into the outcomes and
 * check results of a send guard. Each coroutine awaits a single call. Failed decisions pass
 * through failureOf and failed checks through unknownOf, so a check that could not read the server
 * never claims a result. The two checks read the server's present state to tell whether a decision
 * took effect.
 */
#include "features/approvals/models/decision_send.h"

#include "features/approvals/models/onboarding_approval_records.h"
#include "features/crm_client/services/crm_service.h"

namespace decision_send {

namespace {

send::Outcome failureOf(int status, const QString &message, ErrorKind kind)
{
    // A 2xx that could not be read is no confirmation.
    const int code = status >= 200 && status < 300 ? 0 : status;
    // A 200 with an unreadable body goes on as 0, while a 409 keeps its number.
    return send::Outcome::fromStatus(code, message, kind);
}

send::CheckResult unknownOf(const QString &error, int status)
{
    return send::CheckResult::unknown(error.isEmpty() ? QStringLiteral("status %1").arg(status)
                                                      : error);
}

} // namespace

send::Outcome outcomeOf(const CrmOutcome &answer, const QString &fallback, net::Typed typed)
{
    if (answer.ok) {
        QJsonObject reply = answer.reply;
        // The server's text replaces any "message" the reply already holds.
        if (!answer.message.isEmpty())
            reply.insert(QStringLiteral("message"), answer.message);
        // A success that carries no status is reported as 200.
        return send::Outcome::done(reply, answer.status > 0 ? answer.status : 200);
    }
    // Without an answer the text depends on what is left of the typing, and answer.message is not
    // used. The fallback steps in only for a blank text.
    const QString text = answer.unanswered ? net::unsentText(typed) : answer.message;
    const QString message = text.trimmed().isEmpty() ? fallback : text;
    return failureOf(answer.status, message, answer.kind);
}

// The parameters are taken by value so that they live in the coroutine's frame and outlast the
// caller's temporaries across the co_await.
QCoro::Task<send::Outcome> approveOnboarding(qint64 id, QString type,
                                             std::optional<QString> product, QJsonObject further,
                                             QString key)
{
    const CrmReply<QString> answer =
        co_await CRMService::approveOnboarding(id, type, product, further, key);
    if (!answer.ok)
        co_return failureOf(answer.status, answer.error, answer.kind);
    const QJsonObject reply{{QStringLiteral("welcome_email"), answer.value}};
    co_return send::Outcome::done(reply, answer.status > 0 ? answer.status : 200);
}

QCoro::Task<send::Outcome> rejectOnboarding(qint64 id, QString type, std::optional<QString> product,
                                            QString reason, QString key)
{
    const CrmOutcome answer =
        co_await CRMService::rejectOnboarding(id, type, product, reason, key);
    co_return outcomeOf(answer);
}

QCoro::Task<send::CheckResult> onboardingDecided(QString rowKey)
{
    const CrmList pending = co_await CRMService::fetchOnboardingApprovals();
    if (!pending.ok)
        co_return unknownOf(pending.error, pending.status);
    // A row still in the list means no decision yet. Its absence counts as decided, but does not
    // tell an approval from a rejection.
    for (const QJsonObject &row : pending.value)
        if (onboarding_records::rowKey(row) == rowKey)
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

QCoro::Task<send::Outcome> approveEdit(qint64 id, QString key)
{
    const CrmOutcome answer = co_await CRMService::approveEditRequest(id, key);
    co_return outcomeOf(answer, QStringLiteral("Approval failed"));
}

QCoro::Task<send::Outcome> rejectEdit(qint64 id, QString reason, QString key)
{
    const CrmOutcome answer = co_await CRMService::rejectEditRequest(id, reason, key);
    // A failed rejection asks again with the reason typed.
    co_return outcomeOf(answer, QStringLiteral("Reject failed"), net::Typed::Kept);
}

QCoro::Task<send::CheckResult> editDecided(qint64 id)
{
    const CrmObject request = co_await CRMService::fetchEditRequest(id);
    if (!request.ok)
        co_return unknownOf(request.error, request.status);
    const QString status = request.value.value(QStringLiteral("status")).toString();
    // A missing status, or one that is no text, reads as empty and counts as still pending.
    if (status.isEmpty() || status == QLatin1String("PENDING"))
        co_return send::CheckResult::notFound();
    // The record goes along, so its status shows which decision was made.
    co_return send::CheckResult::found(request.value);
}

} // namespace decision_send
