/*
 * Wraps a lead service call as a step for the send guard and turns its end into a send::Outcome.
 * step and objectStep only store the call; running the step starts runCall or runObjectCall, which
 * catch everything it throws and let outcomeOf word it, so a failed call comes back as an outcome.
 */
#include "features/leads/services/lead_send.h"

#include "core/app_error.h"

namespace {

// call is taken by value: its captures live in this coroutine's frame until the awaited task ends.
QCoro::Task<send::Outcome> runCall(lead_send::Call call)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = call();
        co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return lead_send::outcomeOf(failure);
    co_return send::Outcome::done();
}

QCoro::Task<send::Outcome> runObjectCall(lead_send::ObjectCall call)
{
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        QCoro::Task<QJsonObject> running = call();
        answer = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return lead_send::outcomeOf(failure);
    co_return send::Outcome::done(answer);
}

} // namespace

namespace lead_send {

send::SendStep step(Call call)
{
    return [call](QString) { return runCall(call); };
}

send::SendStep objectStep(ObjectCall call)
{
    return [call](QString) { return runObjectCall(call); };
}

send::Outcome outcomeOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError &e) {
        return send::Outcome::fromStatus(e.status(), e.message(), e.kind());
    } catch (...) {
    }
    // Reached by errors other than AppError, and by a null error.
    return send::Outcome::fromError(error);
}

QByteArray fingerprint(qint64 id, const QJsonObject &body)
{
    QJsonObject keyed = body;
    // Keeps equal bodies for different records apart: the same note for leads 7 and 8 gives two
    // fingerprints. A "__record" already in body is overwritten.
    keyed.insert(QStringLiteral("__record"), id);
    return send::fingerprint(keyed);
}

} // namespace lead_send
