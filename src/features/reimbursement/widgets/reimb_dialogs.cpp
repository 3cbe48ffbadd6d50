/*
 * Asks for what a reimbursement action needs: a reason, an amount, payment details, per-km rates
 * or a receipt to open. Each dialog is a coroutine that builds its fields, shows them, waits, and
 * hands back the checked input, or nothing when the user backs out. The submit handlers do the
 * checking: a bad entry is told in the dialog, which stays open, and only a good one reaches
 * accept(). The policy dialog also saves what was entered, while the others leave acting on the
 * answer to their caller. Arguments are taken by value because they must outlast the wait.
 */
#include "features/reimbursement/widgets/reimb_dialogs.h"

#include "core/send/told.h"
#include "core/widgets/amount_field.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/sheet_host.h"
#include "core/theme/icons.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/widgets/reimb_view_parts.h"
#include "core/utils/date_utils.h"
#include "core/widgets/wrapped_label.h"

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace reimb_dialogs {


namespace {

QLabel *grey(const QString &text)
{
    return wrappedLabel(text, QStringLiteral("color:#64748B;"));
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    // Labels hold text from the data, such as category names; as plain text, a "<" in it is shown
    // and not read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color:#334155;font-weight:600;"));
    return l;
}

QString dateText(const QDate &d)
{
    // The locale is fixed so that month names stay English on any system, as in "5 Mar 2026".
    return QLocale(QLocale::English).toString(d, QStringLiteral("d MMM yyyy"));
}

// Turns a failed save into an outcome instead of an exception, whether it is thrown when the
// request starts or while it is awaited, so the send guard's step has one kind of result to
// handle.
QCoro::Task<send::Outcome> savePolicy(QJsonArray policies)
{
    try {
        auto sending = HrmsService::saveReimbursementPolicy(policies);
        const QJsonArray saved = co_await std::move(sending);
        Q_UNUSED(saved);
    } catch (...) {
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

// Tells the user why the entry was not taken. It does not stop anything itself: a submit handler
// must return after it, or it would go on to accept().
void refuse(QWidget *dialog, const QString &text)
{
    workforce_ui::wfSnack(dialog, text, true);
}

// A "Paid on" button that opens the date picker from 1 January of last year to today.
QPushButton *paidOnButton(QWidget *parent, std::shared_ptr<QDate> paidOn)
{
    // The date is shared with the calling dialog, which sets it first, since the button shows it
    // at once, and reads it back when the dialog has ended.
    auto *button = new QPushButton(dateText(*paidOn), parent);
    button->setObjectName(QStringLiteral("paidOn"));
    workforce_ui::wfSecondaryButton(button, QColor(0xFF334155));
    QObject::connect(button, &QPushButton::clicked, button, [button, paidOn] {
        QPointer<QPushButton> guard(button);
        // The button, with the captures of its click handler, can be destroyed while the picker is
        // open. The coroutine therefore captures nothing and takes both values as parameters,
        // which are copied into its own frame.
        [](QPointer<QPushButton> b, std::shared_ptr<QDate> on) -> QCoro::Task<> {
            // Worked out at each click, so a dialog left open past midnight offers the new day. On
            // 10 March 2026 the range runs from 1 January 2025 to 10 March 2026.
            const QDate today = date_utils::todayIst();
            auto picking = date_pick::pickDate(b, *on, QDate(today.year() - 1, 1, 1), today);
            const std::optional<QDate> picked = co_await std::move(picking);
            // Either the button went away during the wait or the picker was left without a date;
            // in both cases the earlier date stands.
            if (!b || !picked)
                co_return;
            *on = *picked;
            b->setText(dateText(*picked));
        }(guard, paidOn);
    });
    return button;
}

} // namespace

// Gives the trimmed reason, never an empty one. No value means that the dialog was cancelled or
// destroyed while it was open.
QCoro::Task<std::optional<QString>> promptReason(QWidget *context, QString title,
                                                 QString fieldLabel, QString actionLabel,
                                                 QColor tint)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(caption(fieldLabel));
    auto *field = new QPlainTextEdit(content);
    field->setObjectName(QStringLiteral("reasonField"));
    field->setPlaceholderText(QStringLiteral("The employee sees exactly this"));
    field->setFixedHeight(72);
    col->addWidget(field);
    WfFormDialog::Options o;
    o.title = title;
    o.icon = QStringLiteral("edit_note");
    o.content = content;
    o.submitLabel = actionLabel;
    o.tint = tint;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    content->setObjectName(QStringLiteral("reasonDialog")); // the dialog keeps its own name: its look is keyed to it
    WfFormDialog *raw = dialog;
    dialog->setSubmit(actionLabel, [raw, field] {
        // Trimmed first, so spaces and line breaks alone do not count as a reason.
        if (field->toPlainText().trimmed().isEmpty()) {
            refuse(raw, QStringLiteral("Give a reason first"));
            return;
        }
        raw->accept();
    });
    // The zero timer fires on the next turn of the event loop, when the dialog is being shown;
    // focus set now would come too early. With the field as context, nothing runs if the field is
    // gone by then.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    const int code = co_await workforce_ui::wfShowDialog(dialog, context);
    // The dialog can be destroyed during the wait, and the field with it, so nothing of it may be
    // read before this test.
    if (!dialog)
        co_return std::nullopt;
    const QString text = field->toPlainText().trimmed();
    dialog->deleteLater();
    // The text is tested again because a dialog accepted in some way other than through the
    // handler above would skip the check there.
    if (code != QDialog::Accepted || text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

// Asks for the amount to reimburse, opening with a suggested one, and for remarks. With a claim of
// 1000 and an opening of 800, entering 800 needs no remarks unless reasonAlways is set, 700 needs
// them, and 1200 is refused unless mayExceedClaim is set.
QCoro::Task<std::optional<std::pair<double, QString>>> promptAmount(QWidget *context,
                                                                    QJsonObject claim,
                                                                    AmountPrompt prompt)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(grey(QStringLiteral("Claimed: ") + reimb::moneyOf(claim.value("amount"))));
    col->addWidget(caption(QStringLiteral("Amount to reimburse (₹)")));
    // Two decimals are always shown, so an opening amount of 1250.5 stands in the field as
    // 1250.50.
    auto *amount = new QLineEdit(QString::number(prompt.opening, 'f', 2), content);
    amount->setObjectName(QStringLiteral("amountField"));
    amount_field::rupeePrefix(amount);
    col->addWidget(amount);
    col->addWidget(caption(prompt.remarksLabel));
    auto *remarks = new QPlainTextEdit(content);
    remarks->setObjectName(QStringLiteral("remarksField"));
    remarks->setFixedHeight(56);
    col->addWidget(remarks);
    WfFormDialog::Options o;
    o.title = prompt.title;
    o.icon = QStringLiteral("payments");
    o.content = content;
    o.submitLabel = prompt.actionLabel;
    o.tint = prompt.tint;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    content->setObjectName(QStringLiteral("amountDialog")); // the dialog keeps its own name: its look is keyed to it
    WfFormDialog *raw = dialog;
    const double claimed = reimb::amount(claim.value("amount"));
    // Shared because the handler captures by copy: the handler's write has to reach the coroutine
    // that reads it after the wait.
    auto result = std::make_shared<std::pair<double, QString>>();
    dialog->setSubmit(prompt.actionLabel, [=] {
        const std::optional<double> value = reimb::amountOf(QJsonValue(amount->text().trimmed()));
        // The value is tested before it is read, since text that is no amount gives none. An
        // amount equal to the claim is allowed.
        const bool tooHigh = !prompt.mayExceedClaim && value && *value > claimed;
        if (!value || *value <= 0 || tooHigh) {
            refuse(raw, prompt.mayExceedClaim ? QStringLiteral("Enter an amount greater than 0")
                                              : QStringLiteral("Amount must be between 0 and the claim"));
            return;
        }
        const QString text = remarks->toPlainText().trimmed();
        // Paying less than the opening amount must be explained even when remarks are otherwise
        // optional. Remarks left blank in the other cases come back as an empty string.
        if ((prompt.reasonAlways || *value < prompt.opening) && text.isEmpty()) {
            refuse(raw, QStringLiteral("Give a reason -- the employee will see it"));
            return;
        }
        *result = {*value, text};
        raw->accept();
    });
    const int code = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    // Filled just before accept(), so after an accepted dialog it holds the very values that
    // passed the checks, and the widgets need not be read again.
    co_return *result;
}

// CASH and PAYROLL have their own wording; any other mode, an empty one included, is asked for a
// UTR. The star marks a required field and has to agree with the submit checks of payDialog and
// batchPayDialog, where only CASH may go without a reference. The batch wording is shorter because
// it is used as placeholder text inside the field.
QString referenceLabel(const QString &mode, bool batch)
{
    if (mode == u"CASH")
        return batch ? QStringLiteral("Note") : QStringLiteral("Note (optional)");
    if (mode == u"PAYROLL")
        return batch ? QStringLiteral("Payroll month *")
                     : QStringLiteral("Payroll month, e.g. Oct 2026 *");
    return batch ? QStringLiteral("UTR *") : QStringLiteral("UTR / transaction reference *");
}

// Collects how, when and under which reference one claim was paid. The amount is shown but cannot
// be changed here; it comes from reimb::payable().
QCoro::Task<std::optional<Payment>> payDialog(QWidget *context, QJsonObject claim)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *head = new QLabel(reimb::money(reimb::payable(claim)) + QStringLiteral(" to ") +
                            reimb::claimant(claim, QStringLiteral("the employee")) +
                            QStringLiteral(" · ") + reimb::str(claim.value("claim_number")));
    head->setTextFormat(Qt::PlainText);
    head->setWordWrap(true);
    head->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;"));
    col->addWidget(head);
    const QJsonValue bank = claim.value("bank");
    // The bank line appears only with an account number, as a bank name or IFSC alone is not
    // enough to pay to.
    if (bank.isObject() && !reimb::str(bank.toObject().value("account_number")).isEmpty()) {
        const QJsonObject b = bank.toObject();
        col->addWidget(grey(reimb::str(b.value("bank_name")) + QStringLiteral(" · A/c ") +
                            reimb::str(b.value("account_number")) + QStringLiteral(" · IFSC ") +
                            reimb::str(b.value("ifsc"))));
    }
    col->addWidget(caption(QStringLiteral("Paid by")));
    auto *mode = new SearchableDropdown(content);
    mode->setObjectName(QStringLiteral("payMode"));
    mode->setLabel(QStringLiteral("Paid by"));
    QList<DropdownItem> modes;
    for (const char *code : {"BANK_TRANSFER", "UPI", "CASH", "PAYROLL"})
        modes.append({QString::fromLatin1(code), reimb::paymentModeLabel(QString::fromLatin1(code)), {}, {}});
    mode->setItems(modes);
    // The claim's own mode is preselected, and BANK_TRANSFER stands in when it has none. The
    // reference caption is built from the same start value, so the two agree from the beginning.
    QString start = reimb::str(claim.value("payment_mode"));
    if (start.isEmpty())
        start = QStringLiteral("BANK_TRANSFER");
    mode->setValue(start);
    col->addWidget(mode);
    auto *refCaption = caption(referenceLabel(start, false));
    refCaption->setObjectName(QStringLiteral("referenceLabel"));
    col->addWidget(refCaption);
    auto *reference = new QLineEdit(content);
    reference->setObjectName(QStringLiteral("referenceField"));
    col->addWidget(reference);
    // The mode as last picked. The change handler writes it, and the submit check and the returned
    // payment read it, so all three go by one value.
    auto currentMode = std::make_shared<QString>(start);
    // A pick has to reach three places: currentMode, the dropdown itself, and the caption, which
    // says whether a reference is required for the new mode.
    QObject::connect(mode, &SearchableDropdown::changed, refCaption,
                     [refCaption, currentMode, mode](const QVariant &value) {
                         *currentMode = value.toString();
                         mode->setValue(value);
                         refCaption->setText(referenceLabel(*currentMode, false));
                     });
    col->addWidget(caption(QStringLiteral("Paid on")));
    auto paidOn = std::make_shared<QDate>(date_utils::todayIst());
    col->addWidget(paidOnButton(content, paidOn));
    WfFormDialog::Options o;
    o.title = QStringLiteral("Mark as paid");
    o.icon = QStringLiteral("payments");
    o.content = content;
    o.submitLabel = QStringLiteral("Mark paid");
    o.tint = QColor(0xFF00B853);
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    content->setObjectName(QStringLiteral("payDialog")); // the dialog keeps its own name: its look is keyed to it
    WfFormDialog *raw = dialog;
    dialog->setSubmit(o.submitLabel, [=] {
        // Follows the mode picked now and not the one the claim came with: changing from UPI to
        // CASH lifts the need for a reference.
        if (reference->text().trimmed().isEmpty() && *currentMode != u"CASH") {
            refuse(raw, QStringLiteral("Enter the reference for this payment"));
            return;
        }
        raw->accept();
    });
    const int code = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    // Read while the fields still exist, and before the result code is looked at; after a cancel
    // it is simply dropped.
    Payment out{reference->text().trimmed(), *paidOn, *currentMode};
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return out;
}

// Records one payment date for several claims, with a reference for each. The mode cannot be
// changed here: each claim keeps its own, and that decides its placeholder and whether its
// reference may be blank.
QCoro::Task<std::optional<BatchPayment>> batchPayDialog(QWidget *context, QList<QJsonObject> claims)
{
    // Sums what is payable on each claim, for the title: 500, 250.50 and 100 give a total of
    // 850.50.
    double total = 0;
    for (const QJsonObject &c : claims)
        total += reimb::payable(c);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(caption(QStringLiteral("Paid on")));
    auto paidOn = std::make_shared<QDate>(date_utils::todayIst());
    col->addWidget(paidOnButton(content, paidOn));
    auto *grid = new QGridLayout;
    QList<QLineEdit *> refs;
    // The index ties everything together: claim i has grid row i, refs[i] and the field named
    // batchRef followed by i. No claim may be skipped in this loop, or the later loops would pair
    // references with the wrong claims.
    for (int i = 0; i < claims.size(); ++i) {
        const QJsonObject &c = claims[i];
        auto *who = new QLabel(reimb::claimant(c) + u'\n' + reimb::str(c.value("claim_number")) +
                               QStringLiteral(" · ") + reimb::money(reimb::payable(c)) +
                               QStringLiteral(" · ") + reimb::str(c.value("payment_mode_display")));
        who->setTextFormat(Qt::PlainText);
        grid->addWidget(who, i, 0);
        auto *ref = new QLineEdit(content);
        ref->setObjectName(QStringLiteral("batchRef%1").arg(i));
        ref->setPlaceholderText(referenceLabel(reimb::str(c.value("payment_mode")), true));
        grid->addWidget(ref, i, 1);
        refs.append(ref);
    }
    col->addLayout(grid);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Pay %1 claim(s) · %2").arg(claims.size()).arg(reimb::money(total));
    o.icon = QStringLiteral("payments");
    o.content = content;
    o.submitLabel = QStringLiteral("Mark all paid");
    o.tint = QColor(0xFF00B853);
    o.width = 560;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    content->setObjectName(QStringLiteral("batchPayDialog")); // the dialog keeps its own name: its look is keyed to it
    WfFormDialog *raw = dialog;
    // The handler copies claims and refs, so its indexes keep matching for as long as the dialog
    // is open.
    dialog->setSubmit(o.submitLabel, [=] {
        for (int i = 0; i < claims.size(); ++i) {
            // Stops at the first claim without a reference and names its claimant, so several gaps
            // are told one press at a time. A claim with no mode counts as not CASH and needs a
            // reference.
            if (reimb::str(claims[i].value("payment_mode")) != u"CASH" &&
                refs[i]->text().trimmed().isEmpty()) {
                refuse(raw, QStringLiteral("Enter the reference for ") + reimb::claimant(claims[i]));
                return;
            }
        }
        raw->accept();
    });
    const int code = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return std::nullopt;
    BatchPayment out;
    out.paidOn = *paidOn;
    // One entry for each claim, in the order given; a CASH claim may have an empty reference.
    for (int i = 0; i < claims.size(); ++i)
        out.references.append({reimb::idOf(claims[i].value("id")).value_or(0), refs[i]->text().trimmed()});
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return out;
}

// Edits the car and two-wheeler rates and saves them while the dialog is still open. True means
// that the save succeeded, as accept() is called only after that; false covers a cancel and a
// dialog destroyed meanwhile.
QCoro::Task<bool> policyDialog(QWidget *context, QJsonArray rows)
{
    struct Row
    {
        QString category;
        QLineEdit *car;
        QLineEdit *bike;
    };
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(grey(QStringLiteral(
        "The default per-km rate the claim form fills in for Fuel and Client Meeting travel. "
        "Employees can change it on their claim; there are no spending limits.")));
    // Links each category to its two fields, so that the submit handler can read them back. It is
    // shared because the handler holds a copy of the pointer.
    auto kept = std::make_shared<QList<Row>>();
    // A missing or unreadable rate gives an empty box. A stored 0 is a value, so it is shown and
    // not left blank.
    const auto rateText = [](const QJsonValue &v) {
        const auto n = reimb::amountOf(v);
        return n ? reimb::plain(*n) : QString();
    };
    for (const QJsonValue &v : rows) {
        if (!v.isObject())
            continue;
        const QJsonObject r = v.toObject();
        const QString category = r.value("category").toString();
        // Rows of other categories get no fields, and since the handler goes through the fields,
        // they are not part of the saved list either.
        if (category != u"FUEL" && category != u"CLIENT_MEETING")
            continue;
        auto *line = new QHBoxLayout;
        QString label = reimb::str(r.value("category_display"));
        // The category code serves as the label when the row brings no display name.
        if (label.isEmpty())
            label = category;
        auto *name = caption(label);
        name->setFixedWidth(150);
        line->addWidget(name);
        auto *car = new QLineEdit(rateText(r.value("rate_per_km_car")), content);
        car->setObjectName(QStringLiteral("car_") + category);
        auto *bike = new QLineEdit(rateText(r.value("rate_per_km_bike")), content);
        bike->setObjectName(QStringLiteral("bike_") + category);
        // Both fields get the same treatment, a rupee prefix and a small caption above, and stand
        // side by side on the category's line.
        for (auto [box, text] : {std::pair{car, "Car / km"}, std::pair{bike, "2-wheeler / km"}}) {
            amount_field::rupeePrefix(box);
            auto *labelled = new QVBoxLayout;
            labelled->setSpacing(2);
            labelled->addWidget(caption(QString::fromUtf8(text)));
            labelled->addWidget(box);
            line->addLayout(labelled);
        }
        col->addLayout(line);
        kept->append({category, car, bike});
    }
    WfFormDialog::Options o;
    o.title = QStringLiteral("Reimbursement policy");
    o.icon = QStringLiteral("tune");
    o.content = content;
    o.submitLabel = QStringLiteral("Save policy");
    o.width = 480;
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    content->setObjectName(QStringLiteral("policyDialog")); // the dialog keeps its own name: its look is keyed to it
    WfFormDialog *raw = dialog;
    // One save at a time; its failures and a time-out are told in the dialog.
    auto *sends = new send::SendGuard(raw, {QStringLiteral("the policy"), QStringLiteral("saved")});
    sends->setNotifier([raw](const QString &text, send::SendGuard::Tone tone) {
        workforce_ui::wfSnack(raw, text, send::toldAsFailure(tone));
    });
    sends->addControl(raw->submitButton());
    dialog->setSubmit(o.submitLabel, [=] {
        // A submit during a running save is ignored here, before anything is read or checked.
        if (sends->isBusy())
            return;
        QJsonArray policies;
        for (const Row &row : *kept) {
            const QString car = row.car->text().trimmed();
            const QString bike = row.bike->text().trimmed();
            // An empty box is accepted and so is 0, while "abc" and "-1" are refused. Since the
            // whole list is checked before anything is sent, one bad rate in the last row stops
            // the save of all rows.
            for (const QString &rate : {car, bike}) {
                const auto n = reimb::amountOf(QJsonValue(rate));
                if (!rate.isEmpty() && (!n || *n < 0)) {
                    refuse(raw, QStringLiteral("Enter each rate as an amount of 0 or more"));
                    return;
                }
            }
            // The rates go out as the trimmed text that was typed, not as numbers, and an empty
            // box as an empty string.
            policies.append(QJsonObject{{"category", row.category},
                                        {"rate_per_km_car", car},
                                        {"rate_per_km_bike", bike}});
        }
        QPointer<WfFormDialog> guard(raw);
        // The handler is a plain function and cannot wait, so the save runs as a detached
        // coroutine. What it needs is passed as parameters, which live in its own frame after the
        // handler has returned.
        detach([](QPointer<WfFormDialog> d, send::SendGuard *g, QJsonArray body) -> QCoro::Task<> {
            // The step holds its own copy of the policies, so each call of it starts a save with
            // the same content, whatever is typed meanwhile.
            send::SendStep step = [body](QString) { return savePolicy(body); };
            auto sending = g->run(send::fingerprint(QJsonObject{{"policies", body}}), step);
            const send::Outcome sent = co_await std::move(sending);
            // The dialog may have been closed during the save, hence the guarded pointer. After a
            // failure it stays open with the typed rates, ready for another try.
            if (d && sent.ok())
                d->accept();
        }(guard, sends, policies));
    });
    const int code = co_await workforce_ui::wfShowDialog(dialog, context);
    if (!dialog)
        co_return false;
    dialog->deleteLater();
    co_return code == QDialog::Accepted;
}

// Lists the receipts in a sheet and gives the path of the one clicked, or no value when the sheet
// ends without a choice. Opening the receipt is left to the caller.
QCoro::Task<std::optional<QString>> pickReceipt(QWidget *context, QList<reimb::ReceiptEntry> entries)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("receiptsSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(4);
    auto *head = new QHBoxLayout;
    auto *headIcon = new QLabel(icons::glyph(QStringLiteral("receipt_long")));
    headIcon->setFont(icons::font(20));
    headIcon->setStyleSheet(QStringLiteral("color:#004B93;"));
    head->addWidget(headIcon);
    head->addWidget(reimb_view_parts::text(QStringLiteral("%1 receipts").arg(entries.size()),
                         QStringLiteral("font-weight:700;font-size:15px;color:#0F172A;")),
                    1);
    col->addLayout(head);
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E3E9F2;"));
    col->addWidget(rule);
    QList<QPushButton *> rows;
    for (const reimb::ReceiptEntry &e : entries) {
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("receiptRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:8px;text-align:left;}"
                                          "QPushButton:hover{background:#F1F5F9;}"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 8, 8, 8);
        // The icon and its colour are chosen from the receipt's name, not from its path or
        // content.
        const reimb::FileMark mark = reimb::receiptIcon(e.name);
        auto *icon = new QLabel(icons::glyph(mark.icon));
        icon->setObjectName(QStringLiteral("receiptMark"));
        icon->setProperty("iconName", mark.icon);
        icon->setFont(icons::font(20));
        icon->setStyleSheet(QStringLiteral("color:%1;").arg(mark.color.name()));
        line->addWidget(icon);
        auto *name = new ElidedLabel(e.name);
        name->setStyleSheet(QStringLiteral("color:#0F172A;"));
        line->addWidget(name, 1);
        auto *open = new QLabel(icons::glyph(QStringLiteral("open_in_new")));
        open->setFont(icons::font(18));
        open->setStyleSheet(QStringLiteral("color:#64748B;"));
        line->addWidget(open);
        // The labels lie on top of the button and would take the mouse from it; made transparent,
        // they let the whole row react to hover and click. This must come after the last label is
        // added, as findChildren sees only those already there.
        for (QWidget *w : row->findChildren<QWidget *>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A push button works out its size from its own text and icon, and this one has neither,
        // so without a minimum taken from the layout the row would be too low for its labels.
        row->setMinimumHeight(line->sizeHint().height());
        // Kept on the button, so the click handler can pass it on without a separate table of rows
        // and paths.
        row->setProperty("receiptPath", e.path);
        col->addWidget(row);
        rows << row;
    }
    SheetHost *sheet = SheetHost::open(context, content);
    // The rows are connected only now because done() needs the sheet, which exists once the
    // content has been opened in it. With the sheet as context, the connections end with it.
    for (QPushButton *row : rows)
        QObject::connect(row, &QPushButton::clicked, sheet,
                         [sheet, row] { sheet->done(row->property("receiptPath")); });
    auto waiting = sheet->result();
    const QVariant chosen = co_await std::move(waiting);
    // An invalid value is what tells a closed sheet from a chosen receipt. After the wait only
    // this value is used, not the sheet or its rows, which may be gone.
    if (!chosen.isValid())
        co_return std::nullopt;
    co_return chosen.toString();
}

} // namespace reimb_dialogs
