/*
 * Runs a send through a SendGuard with the follow-up check folded into the guarded step. The step
 * handed to the guard is a wrapper around sendThenCheck, which sends, runs the check after a
 * time-out and turns its finding into the outcome the guard receives. That outcome doesn't say how
 * the check ended, so the real result travels beside it in a shared Settled, from which run
 * corrects the outcome for its caller once the guard has finished.
 */
#include "features/clients/models/send_check.h"

#include "core/widgets/app_messages.h"

#include <QPointer>
#include <memory>

namespace send_check {

namespace {

// How the check inside the send ended (none when it did not run).
struct Settled
{
    bool checked = false;
    send::CheckResult::Kind kind = send::CheckResult::Kind::Unknown;
};

// Results are declared, never assigned from a co_await, and texts are named before they are
// passed on: both kinds of temporary are mishandled around a co_await by GCC 12.
QCoro::Task<send::Outcome> sendOnce(send::SendStep step, QString key)
{
    std::exception_ptr thrown;
    try {
        const send::Outcome sent = co_await step(key);
        co_return sent;
    } catch (...) {
        thrown = std::current_exception();
    }
    co_return send::Outcome::fromError(thrown);
}

// A check that throws counts as Unknown with the error's text as its failure, so a failed lookup
// is never taken for "not found".
QCoro::Task<send::CheckResult> checkOnce(send::CheckStep check)
{
    std::exception_ptr thrown;
    try {
        const send::CheckResult found = co_await check();
        co_return found;
    } catch (...) {
        thrown = std::current_exception();
    }
    const QString why = app_messages::describeApiError(thrown);
    co_return send::CheckResult::unknown(why);
}

QCoro::Task<send::Outcome> sendThenCheck(QPointer<send::SendGuard> guard, send::SendStep step,
                                         send::CheckStep check, send::SendGuard::Notifier notify,
                                         std::shared_ptr<Settled> settled, QString key)
{
    QCoro::Task<send::Outcome> sending = sendOnce(step, key);
    const send::Outcome outcome = co_await std::move(sending);
    // Unconfirmed and NotDone count as time-outs even where the timedOut flag is not set; any
    // other outcome goes back without a check.
    const bool timedOut = outcome.timedOut || outcome.kind == send::Outcome::Kind::Unconfirmed ||
                          outcome.kind == send::Outcome::Kind::NotDone;
    if (!timedOut || !check || !guard)
        co_return outcome;
    const QString checking = guard->timeoutText(true);
    if (notify)
        notify(checking, send::SendGuard::Tone::Info);
    QCoro::Task<send::CheckResult> looking = checkOnce(check);
    const send::CheckResult found = co_await std::move(looking);
    settled->checked = true;
    settled->kind = found.kind;
    // The guard may be destroyed during the check, and the texts below come from it.
    if (!guard)
        co_return outcome;
    if (found.kind == send::CheckResult::Kind::Found) {
        // A definite success for the guard: the key is spent.
        send::Outcome done = send::Outcome::done(found.record);
        done.confirmedByCheck = true;
        co_return done;
    }
    // No definite answer for the guard: a resend keeps the key.
    const QString text = found.kind == send::CheckResult::Kind::NotFound
                             ? guard->notDoneText()
                             : guard->uncheckedText(found.failure);
    co_return send::Outcome::fromStatus(0, text);
}

} // namespace

QCoro::Task<send::Outcome> run(send::SendGuard *guard, QByteArray fingerprint, send::SendStep step,
                               send::CheckStep check, send::SendGuard::Notifier notify)
{
    // Shared, because the wrapper's coroutine writes it and this one reads it after the guard has
    // returned.
    const auto settled = std::make_shared<Settled>();
    const QPointer<send::SendGuard> watched(guard);
    const send::SendStep checked = [watched, step, check, notify, settled](QString key) {
        return sendThenCheck(watched, step, check, notify, settled, key);
    };
    QCoro::Task<send::Outcome> sending = guard->run(fingerprint, checked);
    send::Outcome outcome = co_await std::move(sending);
    if (!settled->checked)
        co_return outcome;
    // Restores what the guard could not be told: NotFound becomes NotDone, Unknown becomes
    // Unconfirmed, and Found keeps the guard's kind.
    outcome.timedOut = true;
    if (settled->kind == send::CheckResult::Kind::NotFound)
        outcome.kind = send::Outcome::Kind::NotDone;
    else if (settled->kind == send::CheckResult::Kind::Unknown)
        outcome.kind = send::Outcome::Kind::Unconfirmed;
    co_return outcome;
}

} // namespace send_check
