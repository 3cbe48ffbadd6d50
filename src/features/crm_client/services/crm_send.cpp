/*
 * Bridges two ways of reporting failure: CRM results carry it as a value, while the send guard
 * expects an outcome or a thrown time-out. Each outcome overload tests success first, then the
 * time-out, and then turns whatever is left into a failure with a text; outcomeOf awaits a request
 * and passes its result through them.
 */
#include "features/crm_client/services/crm_send.h"

#include "core/net/net.h"

namespace crm_send {

namespace {

QString textOr(const QString &text, const QString &fallback)
{
    // Text of spaces alone counts as missing, so the fallback is used.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace

send::Outcome outcome(const CrmOutcome &result, const QString &fallback)
{
    return outcome(result, net::Typed::Nothing, fallback);
}

send::Outcome outcome(const CrmOutcome &result, net::Typed typed, const QString &fallback)
{
    if (result.ok)
        return send::Outcome::done(result.reply, result.status);
    if (result.timedOut())
        throw net::TimeoutError(textOr(result.message, net::TimeoutError::timeoutMessage()));
    // An unanswered request's stored message is worded for nothing typed, so it is replaced with
    // the text for typed.
    const QString message = result.unanswered ? net::unsentText(typed) : result.message;
    return send::Outcome::fromStatus(result.status, textOr(message, fallback), result.kind);
}

send::Outcome outcome(const CrmObject &result, const QString &fallback)
{
    if (result.ok)
        return send::Outcome::done(result.value, result.status);
    if (result.timedOut())
        throw net::TimeoutError(textOr(result.error, net::TimeoutError::timeoutMessage()));
    return send::Outcome::fromStatus(result.status, textOr(result.error, fallback), result.kind);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<CrmOutcome> request, QString fallback)
{
    const CrmOutcome result = co_await std::move(request);
    co_return outcome(result, net::Typed::Nothing, fallback);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<CrmOutcome> request, net::Typed typed,
                                     QString fallback)
{
    const CrmOutcome result = co_await std::move(request);
    co_return outcome(result, typed, fallback);
}

} // namespace crm_send
