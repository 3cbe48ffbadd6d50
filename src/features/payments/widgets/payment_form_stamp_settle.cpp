/*
 * Builds the stamp-duty cells of the deal table and runs a settlement from the click to its
 * answer. A sale or purchase is reduced to a StampSettleTarget, settleCell() makes a button of it,
 * and a click starts the coroutine settleRun(). That loops over dialog, request and report until
 * the settlement succeeds, is dropped or times out, or the form is gone. Cells and runs share the
 * controller's StampSettleFlights: a run marks its deal there between begin() and end(), and the
 * buttons of that deal are disabled meanwhile.
 */
#include "features/payments/widgets/payment_form_stamp_settle.h"

#include "core/async.h"
#include "core/net/error_text.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/money.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/models/share_purchase.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/widgets/payment_form_settle_dialog.h"
#include "features/payments/widgets/payment_form_settle_look.h"
#include "features/sales/models/share_sale.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString settleClient = QStringLiteral("CLIENT");
const QString settleBa = QStringLiteral("BA");
const QString settleCompany = QStringLiteral("COMPANY");
const QString settleVendor = QStringLiteral("VENDOR");

// A code other than the three tested is labelled "Vendor", so a caller with a code from outside
// has to check it first, as chipText() does.
StampPayerChoice settlePayer(const QString &code)
{
    if (code == settleClient)
        return {code, QStringLiteral("Client")};
    if (code == settleBa)
        return {code, QStringLiteral("Associate")};
    if (code == settleCompany)
        return {code, QStringLiteral("Company")};
    return {code, QStringLiteral("Vendor")};
}

// Whether the payment form is still shown: there (the pointer), and live by its own LiveState
// when it has one and by one that follows it from the request on.
class SettleFormWatch
{
public:
    explicit SettleFormWatch(QWidget *form) : m_form(form)
    {
        const auto states = form->findChildren<LiveState *>(QString(), Qt::FindDirectChildrenOnly);
        for (LiveState *state : states) {
            // Runs for two deals can wait on the same form at once, each with its own watch as a
            // direct child. The name keeps a watch of another run from being taken for the form's
            // own LiveState.
            if (state->objectName() != watchName()) {
                m_own = state;
                break;
            }
        }
        m_made = new LiveState(form, form);
        m_made->setObjectName(watchName());
    }
    // The form is the watch's parent and may have deleted it already; the QPointer is then null,
    // and deleting null does nothing.
    ~SettleFormWatch() { delete m_made.data(); }
    SettleFormWatch(const SettleFormWatch &) = delete;
    SettleFormWatch &operator=(const SettleFormWatch &) = delete;

    bool isShown() const
    {
        // A form without a LiveState of its own, or whose own one has been deleted, is judged by
        // the other conditions alone.
        return m_form && m_made && m_made->isLive() && (!m_own || m_own->isLive());
    }

private:
    static QString watchName() { return QStringLiteral("stampSettleWatch"); }

    QPointer<QWidget> m_form;
    QPointer<LiveState> m_own;
    QPointer<LiveState> m_made;
};

// The request is taken by value: the coroutine frame then owns it while the call is awaited,
// whatever becomes of the caller's copy.
QCoro::Task<send::Outcome> settleStep(StampSettleRequest request)
{
    QCoro::Task<CrmOutcome> task = CRMService::settleStamp(
        request.paidBy, request.purchaseId, request.saleId, money::fromPaise(request.paise));
    const CrmOutcome result = co_await std::move(task);
    // Unsent, the dialog comes back with what was chosen and typed.
    send::Outcome outcome = crm_send::outcome(result, net::Typed::Kept);
    // An answered refusal passes its message on as it stands, even when empty. An unanswered one
    // keeps the text that crm_send::outcome() gave it.
    if (!result.ok && !result.unanswered)
        outcome.message = result.message; // the form has its own text for none
    co_return outcome;
}

// The dialog, then the settlement it asks for, then its outcome over the form. A refused or
// unsent settlement shows the dialog again with what was chosen and typed, and why.
QCoro::Task<> settleRun(QPointer<PaymentFormController> controller, StampSettleTarget target,
                        QPointer<QWidget> form)
{
    // Empty in the first round; after a failed one these three fill the next dialog through
    // restore().
    std::optional<StampSettleRequest> failed;
    QString failedAmount;
    QString failure;
    for (;;) {
        // Checked again in each round, since the controller or the form may have been destroyed
        // while the last one was waiting.
        if (!controller || !form)
            co_return;
        QPointer<StampSettleDialog> dialog = new StampSettleDialog(target, form);
        if (failed)
            dialog->restore(*failed, failedAmount, failure);
        co_await recovery_dialogs::run(dialog);
        std::optional<StampSettleRequest> request;
        QString amount;
        // The form is the dialog's parent, so closing the form can delete the dialog while it is
        // open. The request then stays empty and the run ends below.
        if (dialog) {
            request = dialog->decision();
            amount = dialog->amountText();
            dialog->deleteLater();
        }
        if (!request || !controller || !form)
            co_return;

        QPointer<StampSettleFlights> flights = StampSettleFlights::of(controller);
        const PaymentDealKey key = request->key();
        // Refused when another run has begun settling the same deal since this dialog was opened;
        // this run then ends without sending. Between begin() and end() there must be no early
        // return, or the deal would stay marked as running and its buttons disabled.
        if (!flights->begin(key))
            co_return;
        const SettleFormWatch watch(form);
        send::SendGuard *guard = flights->guard(key, form);
        const StampSettleRequest sent = *request;
        send::SendStep step = [sent](QString) { return settleStep(sent); };
        // The fingerprint covers only payer and amount. The deal needs no place in it, because
        // guard() is asked for by deal.
        const QJsonObject body{{QStringLiteral("paid_by"), sent.paidBy},
                               {QStringLiteral("paise"), QString::number(sent.paise)}};
        QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step);
        const send::Outcome outcome = co_await std::move(sending);
        // Comes before the checks of the form: the deal has to be released even when nobody is
        // left to see the answer. The pointer is null when the flights went away with their
        // controller.
        if (flights)
            flights->end(key);
        if (!watch.isShown() || outcome.kind == send::Outcome::Kind::Ignored)
            co_return;
        // After a time-out the settlement may have been recorded all the same, so the run ends
        // here instead of offering the same dialog for a second send.
        if (outcome.timedOut && !outcome.ok()) {
            // Told by the guard: the form shows the server's state again.
            if (controller)
                detach(controller->loadDeals());
            co_return;
        }

        CrmOutcome told;
        told.ok = outcome.ok();
        told.status = outcome.status;
        told.message = outcome.message;
        if (!told.ok && told.status == 0)
            told.kind = ErrorKind::Transport; // no answer at all: the form reloads
        const StampSettleReport report = StampSettleReport::of(told);
        SnackBar::show(form, report.message,
                       report.success ? SnackBar::Kind::Success : SnackBar::Kind::Error,
                       tokens::snackDefaultMs);
        if (report.reload && controller)
            detach(controller->loadDeals());
        if (report.success)
            co_return;
        // Reached only after a failure. The amount is kept as typed, beside the request, because
        // the request holds just the rounded paise; the next round then shows the user's own text.
        failed = sent;
        failedAmount = amount;
        failure = report.message;
    }
}

} // namespace

namespace payment_stamp_settle {

StampSettleTarget saleTarget(const ShareSale &sale)
{
    StampSettleTarget target;
    target.dealCode = sale.saleCode;
    target.payers.append(settlePayer(settleClient));
    if (sale.hasBa && PaymentFormController::saleBaCanBearStamp(sale))
        target.payers.append(settlePayer(settleBa));
    target.payers.append(settlePayer(settleCompany));
    // A negative remainder becomes 0, for which settleCell() shows the "settled" text and no
    // button.
    target.pendingPaise = qMax<qint64>(sale.remainingStamp, 0);
    if (sale.hasBa)
        target.baName = sale.baName.value_or(QString());
    // Without a positive id the target carries no deal, and decision() then gives nothing to send.
    if (sale.id > 0)
        target.saleId = sale.id;
    return target;
}

StampSettleTarget purchaseTarget(const SharePurchase &purchase)
{
    StampSettleTarget target;
    target.dealCode = purchase.dealCode;
    target.payers = {settlePayer(settleVendor), settlePayer(settleCompany)};
    target.pendingPaise =
        qMax<qint64>(PaymentFormController::purchaseStampSettleAmount(purchase), 0);
    target.defaultPayer =
        purchase.stampDutyPaidBy == QLatin1String("SELF") ? settleCompany : settleVendor;
    if (purchase.id > 0)
        target.purchaseId = purchase.id;
    return target;
}

QString chipText(const QString &label, bool settled, const QString &payer)
{
    QString text = label + QStringLiteral(": ") +
                   (settled ? QStringLiteral("Settled") : QStringLiteral("Pending"));
    // The payer is named only on a settled chip and only for three codes. For example, " ba " on a
    // settled "Stamp" gives "Stamp: Settled (Associate)"; the same payer on a pending one gives
    // "Stamp: Pending", and "VENDOR" adds nothing.
    const QString code = payer.trimmed().toUpper();
    if (settled && (code == settleBa || code == settleCompany || code == settleClient))
        text += QStringLiteral(" (") + settlePayer(code).label + QLatin1Char(')');
    return text;
}

QWidget *settledChip(const QString &label, bool settled, const QString &payer, QWidget *parent)
{
    auto *chip = settle_look::label(chipText(label, settled, payer),
                                    settled ? settle_look::settled : settle_look::pending,
                                    settle_look::smallText, theme::weightBold, parent);
    chip->setObjectName(QStringLiteral("settledChip"));
    chip->setProperty("settled", settled);
    return chip;
}

QWidget *saleChips(const ShareSale &sale, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("saleChips"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // A sale without stamp duty counts as settled too. With a duty of 500, a remainder of 200 is
    // pending and a remainder of 0 is settled.
    const bool stampSettled = sale.stampDutyValue <= 0 || sale.remainingStamp <= 0;
    QWidget *stamp = settledChip(QStringLiteral("Stamp"), stampSettled,
                                 sale.stampDutyPaidBy.value_or(QString()), box);
    // Replaces the common name set by settledChip(), so that the two chips of a sale can be told
    // apart.
    stamp->setObjectName(QStringLiteral("stampChip"));
    // The status is compared in upper case, so "paid" counts as well; a missing status reads as
    // empty and leaves a TDS above 0 pending.
    const bool tdsSettled =
        sale.tdsValue <= 0 ||
        sale.clientTdsStatus.value_or(QString()).toUpper() == QLatin1String("PAID");
    QWidget *tds = settledChip(QStringLiteral("TDS"), tdsSettled, {}, box);
    tds->setObjectName(QStringLiteral("tdsChip"));
    column->addWidget(stamp);
    column->addWidget(tds);
    return box;
}

QWidget *settleCell(PaymentFormController *controller, const StampSettleTarget &target,
                    QWidget *form, QWidget *parent)
{
    if (target.pendingPaise <= 0) {
        auto *done = settle_look::label(QStringLiteral("settled"), settle_look::done,
                                        settle_look::smallText, theme::weightRegular, parent);
        done->setObjectName(QStringLiteral("stampSettledText"));
        return done;
    }

    auto *cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("stampSettleCell"));
    cell->setStyleSheet(settle_look::styleSheet());
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(cell);
    button->setObjectName(QStringLiteral("settleStampButton"));
    button->setProperty("settleRole", QStringLiteral("cell"));
    button->setToolTip(QStringLiteral("Settle stamp duty"));
    button->setIcon(icons::icon(QStringLiteral("add_circle_outline"),
                                settle_look::color(settle_look::action), settle_look::cellIcon));
    button->setIconSize(QSize(settle_look::cellIcon, settle_look::cellIcon));
    button->setFixedSize(settle_look::cellButton, settle_look::cellButton);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    row->addStretch(1);

    // A deal whose settlement waits for its answer cannot be settled again meanwhile, also
    // from a cell built after the table was redrawn.
    const std::optional<PaymentDealKey> key =
        target.purchaseId ? std::optional(PaymentDealKey::purchase(*target.purchaseId))
        : target.saleId   ? std::optional(PaymentDealKey::sale(*target.saleId))
                          : std::nullopt;
    // With no controller or no deal id there is nothing to follow. The button stays enabled, but a
    // run started from it ends without sending.
    if (controller && key) {
        StampSettleFlights *flights = StampSettleFlights::of(controller);
        const auto follow = [button, flights, key] {
            button->setEnabled(!flights->isRunning(*key));
        };
        // The signal tells only of later changes, so the present state is applied once by hand.
        // Having the button as context ends the connection when the button is deleted, which keeps
        // the captured pointer from being used after that.
        follow();
        QObject::connect(flights, &StampSettleFlights::changed, button, follow);
    }

    // The run goes on long after the click, and a redraw of the table may delete this cell
    // meanwhile. It therefore gets a copy of the target and guarded pointers, and nothing that
    // belongs to the cell.
    QPointer<PaymentFormController> owner(controller);
    QPointer<QWidget> shownOn(form);
    QObject::connect(button, &QToolButton::clicked, button,
                     [owner, target, shownOn] { detach(settleRun(owner, target, shownOn)); });
    return cell;
}

} // namespace payment_stamp_settle
