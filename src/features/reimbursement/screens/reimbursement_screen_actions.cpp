/*
 * Carries each action on a claim from the question put to the user to the reloaded list. A
 * decision passes through askFirst, then a SendStep built from the answer, then sendThenReload;
 * m_acting is held from the question to the outcome, so one decision runs at a time. submitDraft
 * and withdraw set that flag themselves, and the workbook export has its own, m_exporting. The
 * screen can be destroyed while a coroutine waits, so a QPointer taken beforehand is tested before
 * members are touched again.
 */
#include "features/reimbursement/screens/reimbursement_screen.h"


#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/utils/media_auth.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/reimbursement/export/reimbursement_export.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/widgets/reimb_dialogs.h"
#include "features/reimbursement/widgets/reimb_view_parts.h"

#include <QJsonArray>

using reimb::str;
using namespace reimb_view_parts;

// Awaits a task and turns a thrown error into a message on the screen. An empty optional means
// that the task failed or that the screen is gone, and the caller just stops in both cases. A
// value also tells the caller that the screen still exists, so exportBank and editPolicy go on to
// use this without a check first.
template <typename T>
QCoro::Task<std::optional<T>> ReimbursementScreen::awaitOrSay(QCoro::Task<T> task)
{
    QPointer<ReimbursementScreen> self(this);
    std::optional<T> result;
    QString failure;
    try {
        result = co_await std::move(task);
    } catch (...) {
        // The current exception can be read only inside the handler, so its text is taken here; it
        // is shown further down, once the screen is known to exist.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    if (!failure.isEmpty()) {
        msg(failure, true);
        co_return std::nullopt;
    }
    // result is set only when the task finishes, so a throw whose error text is empty still
    // reaches the caller as nullopt.
    co_return result;
}

// Asks the user something while holding m_acting. nullopt covers three cases: another action is
// running, the user backed out, or the screen is gone. ask is a by-value parameter, so whatever
// its lambda captured stays alive in this coroutine's frame until the answer comes.
template <typename T>
QCoro::Task<std::optional<T>> ReimbursementScreen::askFirst(std::function<QCoro::Task<std::optional<T>>()> ask)
{
    if (m_acting)
        co_return std::nullopt;
    // Set before the dialog opens, so a second tap while it is open finds the flag and does
    // nothing.
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    auto asking = ask();
    std::optional<T> answer = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    // With an answer the flag stays set on return, and sendThenReload clears it. A caller that
    // gets an answer must therefore go on to sendThenReload, or later actions would all be
    // refused.
    if (!answer)
        m_acting = false;
    co_return answer;
}

// Second half of a decision: runs the step under its key, releases m_acting, then reports and
// reloads. The result is true only if the outcome was ok and the screen was still there after the
// send; payBatch relies on this to know whether its ticks were used up.
QCoro::Task<bool> ReimbursementScreen::sendThenReload(QByteArray key, send::SendStep step, QString done,
                                                     std::function<void()> onSent)
{
    QPointer<ReimbursementScreen> self(this);
    auto sending = m_send->run(std::move(key), std::move(step));
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return false;
    // Released on failure as well as success, so the user can try again; it comes before the
    // reload, so a slow load doesn't block the next action.
    m_acting = false;
    if (!outcome.ok())
        co_return false;
    // Runs before the reload and only after the self check, which is why payBatch can pass a
    // lambda that captures a bare this.
    if (onSent)
        onSent();
    msg(done);
    // The screen may go away during the load, so no member is touched after it.
    co_await load();
    co_return true;
}

// The claim is taken by value, as in the other actions here: the coroutine outlives the call that
// started it, and a reference could dangle after the first wait.
QCoro::Task<> ReimbursementScreen::approve(QJsonObject claim)
{
    const bool first = reimb::isFirstApproved(claim);
    const QString own = reimb::ownStage(claim);
    reimb_dialogs::AmountPrompt p;
    // The dialog opens with the first approver's amount if there is one, else with the claimed
    // amount. Claimed 1000 and first approved at 800 opens at 800.
    p.opening = reimb::amountOf(claim.value(QStringLiteral("first_approved_amount")))
                    .value_or(reimb::amount(claim.value(QStringLiteral("amount"))));
    p.title = first ? QStringLiteral("Final approval")
              : m_approveAll ? QStringLiteral("Manager-stage approval")
                             : QStringLiteral("Approve claim");
    p.tint = QColor(0xFF00B853);
    p.actionLabel = QStringLiteral("Approve");
    p.remarksLabel = QStringLiteral("Remarks (needed if approving less)");
    // An amount above the claim is allowed only when the user approves for all and ownStage gives
    // nothing for this claim.
    p.mayExceedClaim = m_approveAll && own.isEmpty();
    auto prompting = askFirst<std::pair<double, QString>>(
        [this, claim, p] { return reimb_dialogs::promptAmount(this, claim, p); });
    const auto answer = co_await std::move(prompting);
    if (!answer)
        co_return;
    // The opening amount is shown with two decimals: an amount left as it was sends none.
    std::optional<double> changed;
    // Half of the last shown decimal is the limit. An opening of 1234.567 shows as 1234.57; left
    // alone it differs by 0.003 and changed stays empty, while 1234.50 differs by 0.067 and is
    // sent.
    if (std::abs(answer->first - p.opening) >= 0.005)
        changed = answer->first;
    // The closing message depends on both flags: approving for all on a first-approved claim ends
    // at Finance, approving for all on any other claim still leaves the final approval to give,
    // and everyone else hands the claim to the admin.
    const bool awaitedFinal = m_approveAll && first;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const QString remarks = answer->second;
    send::SendStep step = [id, remarks, changed](QString) {
        return send::outcomeOf(HrmsService::decideReimbursement(id, QStringLiteral("APPROVED"), remarks, changed));
    };
    // The key joins the claim id and the action, so approving claim 41 runs as "41approve" and
    // rejecting it as "41REJECTED": two separate keys.
    co_await sendThenReload(QByteArray::number(id) + "approve", step,
                            awaitedFinal ? QStringLiteral("Claim approved -- it's with Finance for payment")
                            : m_approveAll
                                ? QStringLiteral("Approved at the manager stage -- give it the final approval next")
                                : QStringLiteral("Claim approved -- sent to the admin for final approval"));
}

// One flow for three decisions that differ only in wording and tint. The decision string goes to
// the service unchanged and is also part of the send key.
QCoro::Task<> ReimbursementScreen::turnBack(QJsonObject claim, QString decision)
{
    QString title, field, action, done;
    QColor tint(0xFFD97706);
    if (decision == u"REJECTED") {
        title = QStringLiteral("Reject claim");
        field = QStringLiteral("Why is it rejected? *");
        action = QStringLiteral("Reject");
        tint = QColor(0xFFFF5252);
        done = QStringLiteral("Claim rejected");
    } else if (decision == u"RETURNED") {
        title = QStringLiteral("Send back to the employee");
        field = QStringLiteral("What needs correcting? *");
        action = QStringLiteral("Send back");
        done = QStringLiteral("Sent back to the employee to correct");
    } else {
        // Any decision other than REJECTED or RETURNED gets the manager's wording, so a new
        // decision value needs a branch of its own above.
        title = QStringLiteral("Send back to the manager");
        field = QStringLiteral("What should the manager look at? *");
        action = QStringLiteral("Send back");
        done = QStringLiteral("Sent back to the manager");
    }
    auto prompting = askFirst<QString>([this, title, field, action, tint] {
        return reimb_dialogs::promptReason(this, title, field, action, tint);
    });
    const std::optional<QString> reason = co_await std::move(prompting);
    if (!reason)
        co_return;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const QString remarks = *reason;
    send::SendStep step = [id, decision, remarks](QString) {
        return send::outcomeOf(HrmsService::decideReimbursement(id, decision, remarks));
    };
    co_await sendThenReload(QByteArray::number(id) + decision.toUtf8(), step, done);
}

// Changes an amount already approved. Unlike approve, it sends the value even if it equals the
// opening one, and it asks for a reason every time.
QCoro::Task<> ReimbursementScreen::editAmount(QJsonObject claim)
{
    reimb_dialogs::AmountPrompt p;
    // Opens at the approved amount, or at the claimed amount when none is recorded.
    p.opening = reimb::approvedOf(claim).value_or(reimb::amount(claim.value(QStringLiteral("amount"))));
    p.title = QStringLiteral("Edit approved amount");
    p.tint = QColor(0xFF004B93);
    p.actionLabel = QStringLiteral("Save");
    p.remarksLabel = QStringLiteral("Reason for the change *");
    p.mayExceedClaim = m_approveAll && reimb::ownStage(claim).isEmpty();
    p.reasonAlways = true;
    auto prompting = askFirst<std::pair<double, QString>>(
        [this, claim, p] { return reimb_dialogs::promptAmount(this, claim, p); });
    const auto answer = co_await std::move(prompting);
    if (!answer)
        co_return;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const double value = answer->first;
    const QString reason = answer->second;
    send::SendStep step = [id, value, reason](QString) {
        return send::outcomeOf(HrmsService::updateReimbursementAmount(id, value, reason));
    };
    co_await sendThenReload(QByteArray::number(id) + "amount", step,
                            QStringLiteral("Approved amount updated"));
}

// Records the payment of a single claim; the reference, mode and date come from the dialog, and
// the date is sent as ISO text such as 2025-03-31.
QCoro::Task<> ReimbursementScreen::markPaid(QJsonObject claim)
{
    auto asking = askFirst<reimb_dialogs::Payment>(
        [this, claim] { return reimb_dialogs::payDialog(this, claim); });
    const std::optional<reimb_dialogs::Payment> payment = co_await std::move(asking);
    if (!payment)
        co_return;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    const reimb_dialogs::Payment p = *payment;
    send::SendStep step = [id, p](QString) {
        return send::outcomeOf(HrmsService::markReimbursementPaid(id, p.reference, p.paidOn.toString(Qt::ISODate), p.mode));
    };
    co_await sendThenReload(QByteArray::number(id) + "paid", step, QStringLiteral("Marked as paid"));
}

// Pays several claims in one request. References are kept per claim, while one payment date covers
// them all.
QCoro::Task<> ReimbursementScreen::payBatch(QList<QJsonObject> claims)
{
    if (claims.isEmpty())
        co_return;
    QPointer<ReimbursementScreen> self(this);
    auto asking = askFirst<reimb_dialogs::BatchPayment>(
        [this, claims] { return reimb_dialogs::batchPayDialog(this, claims); });
    const std::optional<reimb_dialogs::BatchPayment> batch = co_await std::move(asking);
    if (!batch)
        co_return;
    QJsonArray list;
    for (const auto &[id, ref] : batch->references)
        list.append(QJsonObject{{"id", id}, {"payment_reference", ref}});
    const QString date = batch->paidOn.toString(Qt::ISODate);
    send::SendStep step = [list, date](QString) {
        return send::outcomeOf(HrmsService::markReimbursementsPaid(list, date));
    };
    // The key is a fingerprint of the ids and references, as there is no single claim id to build
    // it from. m_payout is emptied only once the send has succeeded.
    auto sending = sendThenReload(send::fingerprint(QJsonObject{{"claims", list}}), step,
                                  QStringLiteral("%1 claim(s) marked as paid").arg(list.size()),
                                  [this] { m_payout.clear(); });
    const bool sent = co_await std::move(sending);
    // The ticks stay as they were; the bar is drawn again.
    if (self && !sent)
        rebuild();
}

// Has no flag and no reload, since it changes nothing on the claims; only a failure is reported,
// and only if the screen is still there.
QCoro::Task<> ReimbursementScreen::exportVouchers(QList<QJsonObject> claims)
{
    QPointer<ReimbursementScreen> self(this);
    try {
        auto t = ReimbursementExport::journalVouchers(claims, this);
        co_await std::move(t);
    } catch (...) {
        const QString e = errorText(std::current_exception());
        if (self)
            msg(e, true);
    }
}

QCoro::Task<> ReimbursementScreen::exportBank(QList<QJsonObject> claims)
{
    auto writing = awaitOrSay(ReimbursementExport::bankFile(claims, this));
    const std::optional<QStringList> skipped = co_await std::move(writing);
    // nullopt means the file failed or the screen is gone. An empty list is different: the file
    // was written and no claim was left out.
    if (!skipped)
        co_return;
    if (!skipped->isEmpty()) {
        SnackBar::Options o;
        o.kind = SnackBar::Kind::Warning;
        o.durationMs = 8000;
        SnackBar::show(this,
                       QStringLiteral("Not in the bank file (not a bank transfer, or no account number and IFSC): ") +
                           skipped->join(QStringLiteral(", ")),
                       o);
    }
}

// Writes the claims now shown under Records to a workbook. m_exporting refuses a second run, and
// recordsView draws a note in place of the Excel button while it is set.
QCoro::Task<> ReimbursementScreen::exportRecords()
{
    if (m_exporting)
        co_return;
    QPointer<ReimbursementScreen> self(this);
    m_exporting = true;
    rebuild();
    // List, file name, months and label are all taken before the wait, so a filter changed during
    // the export alters neither the workbook nor the closing message.
    const QList<QJsonObject> shown = shownRecords();
    const QString base = recordsFileBase();
    const QStringList months = periodMonths(shown);
    // True only when one particular month is chosen, not for a whole year, a quarter or a
    // financial year.
    const bool single = m_periodMode == PeriodMode::Month && m_recordMonth.has_value();
    const QString period = periodLabel().isEmpty() ? QStringLiteral("All time") : periodLabel();
    QString failure;
    try {
        auto t = ReimbursementExport::workbook(shown, this, base, months, single);
        co_await std::move(t);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Cleared after a failure too, and followed by a rebuild, so the button comes back in both
    // cases.
    m_exporting = false;
    rebuild();
    if (failure.isEmpty())
        msg(QStringLiteral("Exported %1 claim(s) for %2.").arg(shown.size()).arg(period));
    else
        msg(failure, true);
}

// ---- Claimant's actions

QCoro::Task<> ReimbursementScreen::openForm(std::optional<QJsonObject> claim)
{
    QPointer<ReimbursementScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    if (claim)
        args.insert(QLatin1String(reimbursement_routes::argClaim), *claim);
    auto pushing = nav->push(reimbursement_routes::claimForm(), args);
    const QVariant result = co_await std::move(pushing);
    if (!self)
        co_return;
    const QString r = result.toString();
    if (r == u"draft")
        msg(QStringLiteral("Saved as a draft -- submit it when it's ready"));
    else if (r == u"submitted")
        msg(QStringLiteral("Claim submitted for approval"));
    else
        co_return;
    detach(load());
}

QCoro::Task<> ReimbursementScreen::submitDraft(QJsonObject claim)
{
    if (m_acting)
        co_return;
    // No question is asked, so the flag that askFirst would take is set here; sendThenReload
    // clears it.
    m_acting = true;
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::submitReimbursement(id));
    };
    co_await sendThenReload(QByteArray::number(id) + "submit", step,
                            QStringLiteral("Claim submitted for approval"));
}

QCoro::Task<> ReimbursementScreen::withdraw(QJsonObject claim)
{
    if (m_acting)
        co_return;
    // wfConfirm answers with a bool and not an optional, so askFirst doesn't fit; the flag is
    // taken here and given back below on a "No".
    m_acting = true;
    QPointer<ReimbursementScreen> self(this);
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Withdraw claim?");
    o.message = QStringLiteral("The claim is cancelled and goes to nobody.");
    o.confirmLabel = QStringLiteral("Withdraw");
    o.cancelLabel = QStringLiteral("No");
    o.icon = QStringLiteral("remove_circle_outline");
    o.tint = QColor(0xFFDC2626);
    auto asking = workforce_ui::wfConfirm(this, o);
    const bool yes = co_await std::move(asking);
    if (!self)
        co_return;
    if (!yes) {
        m_acting = false;
        co_return;
    }
    const qint64 id = reimb::idOf(claim.value(QStringLiteral("id"))).value_or(0);
    send::SendStep step = [id](QString) {
        return send::outcomeOf(HrmsService::cancelReimbursement(id));
    };
    co_await sendThenReload(QByteArray::number(id) + "cancel", step, QStringLiteral("Claim withdrawn"));
}

QCoro::Task<> ReimbursementScreen::openReceipts(QJsonObject claim)
{
    const QList<reimb::ReceiptEntry> entries = reimb::claimReceipts(claim);
    if (entries.isEmpty()) {
        SnackBar::show(this, QStringLiteral("No receipt attached"), 4000);
        co_return;
    }
    // With a single receipt this path is opened directly, without the sheet.
    QString path = entries.first().path;
    if (entries.size() > 1) {
        // Several receipts: a sheet lists them; the one tapped opens.
        QPointer<ReimbursementScreen> self(this);
        auto picking = reimb_dialogs::pickReceipt(this, entries);
        const std::optional<QString> chosen = co_await std::move(picking);
        if (!self || !chosen)
            co_return;
        path = *chosen;
    }
    co_await media_auth::openRemoteDocument(this, ApiConfig::mediaUrl(path));
}

// Loads the current policy rows first and opens the dialog only if that worked. The claims aren't
// reloaded afterwards.
QCoro::Task<> ReimbursementScreen::editPolicy()
{
    QPointer<ReimbursementScreen> self(this);
    auto fetching = awaitOrSay(HrmsService::fetchReimbursementPolicy());
    const std::optional<QJsonArray> rows = co_await std::move(fetching);
    if (!rows)
        co_return;
    auto showing = reimb_dialogs::policyDialog(this, *rows);
    const bool saved = co_await std::move(showing);
    if (self && saved)
        msg(QStringLiteral("Reimbursement policy saved"));
}
