/*
 * Collects the details of one TDS row, sends them and closes with the outcome stored for the
 * opener. A company row has an amount and a second confirming dialog; a client row has neither and
 * goes to another service call. submit drives it all: validate, confirm, lock the form, send
 * through the guard, store the outcome, close. The flags for asking, busy and outcome keep a
 * second submit out. The dialog can be destroyed during any wait, so the coroutines hold a
 * QPointer to it and test that before touching members again.
 */
#include "features/payments/widgets/tds_settle_dialog.h"

#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/amount_field.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/widgets/tds_look.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace look = tds_look;

namespace {

constexpr int kTdsSpinnerSize = 16;

// Starts hidden, so the layout gives it no room until tdsShowError has something to say.
QLabel *tdsFieldError(QWidget *parent, const QString &name)
{
    auto *error = look::label({}, look::failure, look::smallText, theme::weightRegular, parent);
    error->setObjectName(name);
    error->setWordWrap(true);
    error->hide();
    return error;
}

// No value means the field is fine: the old text is cleared and the label hidden.
void tdsShowError(QLabel *label, const std::optional<QString> &error)
{
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

} // namespace

namespace {

// After a time-out: settled when the row is no longer pending in its report.
QCoro::Task<send::CheckResult> findSettled(bool client, QString key)
{
    QCoro::Task<CrmObject> task =
        client ? CRMService::fetchClientTdsReport() : CRMService::fetchTdsPending();
    const CrmObject report = co_await std::move(task);
    // A report that could not be fetched proves nothing about the row, so the answer is unknown
    // and not notFound.
    if (!report.ok)
        co_return send::CheckResult::unknown(report.error);
    for (const QJsonValue &value : json::array(report.value, QStringLiteral("results"))) {
        // Declared outside the try block so that the parsed row can still be used after it.
        std::optional<TdsRow> row;
        try {
            row = TdsRow::fromJson(value.toObject());
        } catch (const std::exception &) {
            continue;
        }
        // The first row with the key decides: still pending means the settlement did not arrive,
        // any other state means it did.
        if (row->key() == key)
            co_return row->isPending() ? send::CheckResult::notFound() : send::CheckResult::found();
    }
    co_return send::CheckResult::found(); // it has left the pending report
}

} // namespace

// The row decides the kind once, and the kind then picks title, fields, button and request.
// settler is the value sent to the service; settlerText is only what the user reads in the note
// and in the confirmation.
TdsSettleDialog::TdsSettleDialog(const TdsRow &row, QString settler, const QString &settlerText,
                                 QWidget *parent)
    : QDialog(parent), m_kind(row.isClient() ? Kind::Client : Kind::Company), m_row(row),
      m_settler(std::move(settler)), m_settlerText(settlerText), m_date(date_utils::todayIst())
{
    const bool company = m_kind == Kind::Company;
    setObjectName(company ? QStringLiteral("tdsSettleDialog") : QStringLiteral("tdsRecordDialog"));
    setStyleSheet(look::styleSheet());
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        this,
        (company ? QStringLiteral("Settle TDS — ") : QStringLiteral("Record client TDS — ")) +
            row.dealCode,
        nullptr, look::dialogWidth);
    // Must be set before the first addField call, which appends to this layout.
    m_content = frame.content;

    QString party = row.partyName;
    if (!row.baName.isEmpty())
        party += QStringLiteral("  ·  Associate: ") + row.baName;
    auto *partyLine = look::label(party, look::muted, look::smallText, theme::weightRegular, this);
    partyLine->setObjectName(QStringLiteral("partyLine"));
    partyLine->setWordWrap(true);
    frame.content->addWidget(partyLine);

    auto *amountLine =
        company ? look::label(QStringLiteral("Pending: ") + tds::formatMoney(row.pendingTds),
                              look::pendingAmount, look::bodyText, theme::weightBold, this)
                : look::label(QStringLiteral("Client TDS: ") + tds::formatMoney(row.clientTds),
                              look::client, look::bodyText, theme::weightBold, this);
    amountLine->setObjectName(QStringLiteral("amountLine"));
    frame.content->addWidget(amountLine);

    // Who is named as the settler.
    auto *note = new QFrame(this);
    note->setObjectName(QStringLiteral("settlerNote"));
    note->setProperty("tdsRole", QStringLiteral("greyNote"));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(look::smallGap * 2, look::smallGap, look::smallGap * 2,
                                look::smallGap);
    auto *noteIcon = new QLabel(note);
    noteIcon->setPixmap(
        icons::icon(QStringLiteral("person_pin"), look::color(look::muted), look::cellIcon)
            .pixmap(look::cellIcon, look::cellIcon));
    noteRow->addWidget(noteIcon);
    auto *noteText = look::label(QStringLiteral("Settled by: ") + m_settlerText, look::ink,
                                 look::smallText, theme::weightMedium, note);
    noteText->setObjectName(QStringLiteral("settlerNoteText"));
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    frame.content->addWidget(note);

    if (company) {
        // The amount field is made for a company row only, which is why validate and setBusy test
        // the pointer before using it.
        m_amount = addField(QStringLiteral("TDS amount to remit"), QStringLiteral("amountField"),
                            &m_amountError);
        // Prefills the whole pending sum, turned from paise into rupees: 123450 paise shows as
        // 1234.50.
        m_amount->setText(money::toFixed(money::fromPaise(row.pendingTds), 2));
        amount_field::install(m_amount); // at most two decimals typed
        amount_field::rupeePrefix(m_amount);
        m_reference = addField(QStringLiteral("UTR / Challan no."), QStringLiteral("utrField"),
                               &m_referenceError);
    } else {
        m_reference = addField(QStringLiteral("TDS certificate / challan ref"),
                               QStringLiteral("refField"), &m_referenceError);
    }

    auto *dateLabel = look::label(company ? QStringLiteral("Payment date")
                                          : QStringLiteral("Recorded / deposit date"),
                                  look::muted, look::smallText, theme::weightMedium, this);
    frame.content->addSpacing(look::smallGap);
    frame.content->addWidget(dateLabel);
    // Read-only: a press opens the date picker.
    m_dateField = new QPushButton(this);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    m_dateField->setProperty("tdsRole", QStringLiteral("dateField"));
    m_dateField->setIcon(icons::icon(QStringLiteral("calendar_today"), look::color(look::muted)));
    m_dateField->setCursor(Qt::PointingHandCursor);
    connect(m_dateField, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    frame.content->addWidget(m_dateField);
    // The date is already stored; the call is made to put its text on the new button, so it has to
    // follow the button's creation.
    setDate(m_date);

    // Remarks are optional and not checked, so the pointer to their error label is dropped. The
    // label stays hidden and belongs to the dialog.
    QLabel *unused = nullptr;
    m_remarks =
        addField(QStringLiteral("Remarks (optional)"), QStringLiteral("remarksField"), &unused);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty(theme::variantProperty, theme::variantText);
    connect(m_cancel, &QPushButton::clicked, this, &TdsSettleDialog::reject);
    m_submit = new QPushButton(company ? QStringLiteral("Settle") : QStringLiteral("Record"), this);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setProperty("tdsRole", company ? QStringLiteral("settle") : QStringLiteral("record"));
    m_submit->setDefault(true);
    // Fixes the width while the button still has its text. setBusy empties the text to show the
    // spinner, and without this minimum the button could shrink at that moment.
    m_submit->setMinimumWidth(m_submit->sizeHint().width());
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    // A time-out and its check are told over the desk: the dialog closes after any outcome.
    m_send = new send::SendGuard(
        this, {company ? QStringLiteral("the TDS settlement") : QStringLiteral("the client TDS"),
               QStringLiteral("recorded")});
    // The guard shows no errors of its own; a failure's message leaves the dialog inside the
    // stored outcome.
    m_send->setShowsErrors(false);
    m_send->setNotifier(
        [desk = QPointer<QWidget>(parent)](const QString &text, send::SendGuard::Tone tone) {
            // The desk is watched through a QPointer, as a notice may come after it has been
            // destroyed; the notice is then dropped.
            if (desk)
                SnackBar::show(desk, text, send::snackKind(tone));
        });
    m_send->addControl(m_submit);
    m_leave = new LeaveGuard(this);
    // A child of the button, so setBusy can place it in the button's own coordinates.
    m_spinner = new Spinner(kTdsSpinnerSize, 2, look::color(look::onFilled), m_submit);
    m_spinner->setObjectName(QStringLiteral("submitSpinner"));
    m_spinner->hide();
    frame.actions->addWidget(m_cancel);
    frame.actions->addWidget(m_submit);
}

// Stacks caption, input and hidden error label in the content layout. The error label is named
// after the field, so utrField gets utrFieldError. error is written without a test and must not be
// null.
QLineEdit *TdsSettleDialog::addField(const QString &label, const QString &name, QLabel **error)
{
    auto *caption = look::label(label, look::muted, look::smallText, theme::weightMedium, this);
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    *error = tdsFieldError(this, name + QStringLiteral("Error"));
    m_content->addSpacing(look::smallGap);
    m_content->addWidget(caption);
    m_content->addWidget(field);
    m_content->addWidget(*error);
    return field;
}

// An invalid date is ignored and the last good one kept, so m_date stays usable for the request.
void TdsSettleDialog::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    if (m_dateField)
        m_dateField->setText(tds::formatDate(date));
}

// Cancel, Escape and the window's close button all arrive here, since QDialog sends them through
// reject. The callback names QDialog::reject because calling this override again would only start
// the question over.
void TdsSettleDialog::reject()
{
    // While a request is running the dialog refuses to close, so that its result can still be
    // stored and reported.
    if (m_busy)
        return;
    // Typed entries are not dropped without asking.
    m_leave->leave([this] { QDialog::reject(); });
}

QCoro::Task<> TdsSettleDialog::pickDate()
{
    if (m_busy)
        co_return;
    QPointer<TdsSettleDialog> self(this);
    // The earliest date offered depends on the kind; the latest is today in Indian time, so a
    // future date cannot be picked.
    const QDate first = m_kind == Kind::Company ? QDate(2020, 1, 1) : QDate(2018, 1, 1);
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, m_date, first, date_utils::todayIst());
    // A picker closed without a choice gives no value and leaves the date as it was.
    if (self && picked)
        setDate(*picked);
}

// Runs both checks even when the first fails, so one press shows every error and clears those
// already corrected.
bool TdsSettleDialog::validate()
{
    bool ok = true;
    if (m_amount) {
        const std::optional<QString> error = tds::amountError(m_amount->text(), m_row.pendingTds);
        tdsShowError(m_amountError, error);
        ok = ok && !error;
    }
    std::optional<QString> refError;
    // A reference made only of spaces counts as empty, in line with the trimmed text that submit
    // sends.
    if (m_reference->text().trimmed().isEmpty())
        refError = m_kind == Kind::Company
                       ? QStringLiteral("Enter the UTR / challan number")
                       : QStringLiteral("Enter the certificate / challan reference");
    tdsShowError(m_referenceError, refError);
    return ok && !refError;
}

// Used for company rows only. Answers true just for an explicit yes; cancelling, closing the
// question or losing the settle dialog meanwhile all count as no.
QCoro::Task<bool> TdsSettleDialog::confirm(qint64 paise, QString utr)
{
    QPointer<TdsSettleDialog> self(this);
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("tdsConfirmDialog"));
    dialog->setStyleSheet(look::styleSheet());
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        dialog, QStringLiteral("Confirm TDS settlement"), nullptr, look::dialogWidth - 40);
    // The sum shown is the parsed paise, the very value passed on to the request, so the user
    // confirms what will be sent and not merely what was typed.
    const QString text = QStringLiteral("Settle ") + tds::formatMoney(paise) +
                         QStringLiteral(" TDS for ") + m_row.dealCode + QStringLiteral("?\n\n") +
                         QStringLiteral("Settled by: ") + m_settlerText + QLatin1Char('\n') +
                         QStringLiteral("UTR / Challan: ") + utr + QLatin1Char('\n') +
                         QStringLiteral("Date: ") + tds::formatDate(m_date) +
                         QStringLiteral("\n\nIsse ek government TDS remittance ledger me post "
                                        "hoga.");
    auto *body = look::label(text, look::ink, look::bodyText, theme::weightRegular, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    frame.content->addWidget(body);
    auto *no = new QPushButton(QStringLiteral("Cancel"), dialog);
    no->setObjectName(QStringLiteral("confirmCancel"));
    no->setProperty(theme::variantProperty, theme::variantText);
    auto *yes = new QPushButton(QStringLiteral("Yes, settle"), dialog);
    yes->setObjectName(QStringLiteral("confirmYes"));
    yes->setProperty("tdsRole", QStringLiteral("settle"));
    // Answered once it closes, before the answer reaches the awaiting code.
    connect(dialog, &QDialog::finished, this, [this] { m_asking = false; });
    connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    frame.actions->addWidget(no);
    frame.actions->addWidget(yes);
    // The question is a child of this dialog and is destroyed along with it, so after the wait
    // both pointers have to be tested.
    const int result = co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return self &&result == QDialog::Accepted;
}

// Inputs become read-only instead of disabled, so their text can still be selected and copied
// while the request runs.
void TdsSettleDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_submit->setEnabled(!busy);
    m_reference->setReadOnly(busy);
    if (m_amount)
        m_amount->setReadOnly(busy);
    m_remarks->setReadOnly(busy);
    m_dateField->setEnabled(!busy);
    const QString label =
        m_kind == Kind::Company ? QStringLiteral("Settle") : QStringLiteral("Record");
    m_submit->setText(busy ? QString() : label);
    if (busy) {
        // Worked out at each start because the layout decides the button's real size: a button 100
        // wide and a spinner 16 wide give x = 42.
        m_spinner->move((m_submit->width() - m_spinner->width()) / 2,
                        (m_submit->height() - m_spinner->height()) / 2);
        m_spinner->show();
    } else {
        m_spinner->hide();
    }
}

QCoro::Task<> TdsSettleDialog::submit()
{
    // Three reasons to ignore a press: a request is running, the confirmation is open, or an
    // answer has already been stored.
    if (m_busy || m_asking || m_outcome)
        co_return;
    if (!validate())
        co_return;
    QPointer<TdsSettleDialog> self(this);
    // Reference, remarks and amount are copied before the first wait, so the request carries the
    // reference and amount the user confirmed.
    const QString reference = m_reference->text().trimmed();
    const QString remarks = m_remarks->text().trimmed();
    qint64 paise = 0;
    if (m_kind == Kind::Company) {
        // Parsed only after validate has accepted the same text against the pending sum.
        paise = tds::typedPaise(m_amount->text());
        // Raised before the wait because the event loop keeps running under the question, and
        // another press could enter submit again.
        m_asking = true;
        const bool yes = co_await confirm(paise, reference);
        if (!self)
            co_return;
        m_asking = false;
        // Checked a second time, since the state may have changed while the question was open.
        if (!yes || m_busy || m_outcome)
            co_return;
    }

    setBusy(true);
    const QString date = date_utils::apiDate(m_date);
    // Held as a callable, so nothing is sent until the guard runs the step. The lambdas capture
    // copies and not the dialog, which lets them work even after it is gone.
    std::function<QCoro::Task<CrmOutcome>()> request;
    if (m_kind == Kind::Company) {
        request = [id = m_row.dealId, type = m_row.dealType, date, remarks, settler = m_settler,
                   reference, paise] {
            // The sum stays in whole paise up to this call and becomes rupees only here, which
            // keeps rounding out of the earlier steps.
            return CRMService::settleTds(id, type, date, remarks, settler, reference,
                                         money::fromPaise(paise));
        };
    } else {
        request = [id = m_row.dealId, reference, remarks, settler = m_settler, date] {
            return CRMService::settleClientTds(id, reference, remarks, settler, date);
        };
    }
    // Serves only for the fingerprint; the request takes its values from its own captures. The
    // amount goes in as paise text, and a client row puts 0 there.
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("ref"), reference},
                           {QStringLiteral("remarks"), remarks},
                           {QStringLiteral("amount"), QString::number(paise)}};
    send::SendStep step = [request](QString) { return crm_send::outcomeOf(request()); };
    // Looks in the report that belongs to the row's kind, with the row's key copied in.
    send::CheckStep check = [client = m_kind == Kind::Client, key = m_row.key()]() {
        return findSettled(client, key);
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    CrmOutcome outcome;
    outcome.ok = sent.ok();
    outcome.status = sent.status;
    outcome.message = sent.message;
    outcome.reply = sent.reply;
    // Marked as a time-out only if the send did not end as a success after all.
    if (sent.timedOut && !sent.ok())
        outcome.kind = ErrorKind::Timeout; // told by the guard; the desk reloads
    // Stored before closing, so whoever reacts to the close can already read it.
    m_outcome = outcome;
    // Closed in every outcome; the desk reports it and reloads.
    m_leave->markClean();
    // Goes straight to done, since the form is still busy and reject would refuse. Accepted means
    // that an answer exists, not that it succeeded; the opener has to look at the outcome.
    QDialog::done(QDialog::Accepted);
}
