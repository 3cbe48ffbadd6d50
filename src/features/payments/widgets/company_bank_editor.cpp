/*
 * Runs the dialog that enters one bank account and sends it to the server. The constructor builds
 * the fields, the two-part opening date and the guards; setDate(), setError() and setSaving() are
 * then the places where the shown state changes. save() checks the required fields, copies the
 * input into a draft and hands the send guard two steps: sendBank() to send it and findBank() to
 * look for it after a time-out. Because the dialog can be destroyed during an await, the
 * coroutines hold QPointers and local copies and test them afterwards.
 */
#include "features/payments/widgets/company_bank_editor.h"

#include "core/widgets/date_pick_dialog.h"
#include "core/async.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/leave_guard.h"
#include "features/crm_client/services/crm_send.h"
#include "features/deals/models/deal_record_reader.h"
#include "features/deals/widgets/purchase_list_widgets.h"
#include "features/payments/models/payment_form_controller.h"
#include "features/payments/services/payment_service.h"
#include "features/payments/widgets/company_bank_look.h"
#include "features/payments/widgets/company_bank_manager.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = company_bank_look;

namespace {

// The earliest opening date the picker offers; pickDate() also uses it as the lower end when it
// clamps a stored date.
const QDate kBankFirstDate(2010, 1, 1);

// Each word starts with a capital, as typed; the other letters stay as they are.
QString bankCapitaliseWords(QString text)
{
    // True at the start of the text and after each space, so "state bank" becomes "State Bank" and
    // "hDFC bank" becomes "HDFC Bank". QChar::toUpper() maps one character to one, so the length
    // stays the same.
    bool start = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            start = true;
        } else {
            if (start)
                c = c.toUpper();
            // Any character that is not a space ends the word's start, a bracket or digit too:
            // "(main" stays as it is.
            start = false;
        }
    }
    return text;
}

// Keeps what is typed in the field in the given form, the cursor where it was.
void bankFormatAsTyped(QLineEdit *field, QString (*form)(QString))
{
    // textEdited comes from the user's edits and not from setText(), so the setText() below does
    // not call this again, and stored values stay as they were loaded until someone edits them.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, form](const QString &text) {
        const QString formed = form(text);
        // Text already in the right form is left alone, because setText() would also drop the
        // field's undo history.
        if (formed == text)
            return;
        // Read before setText(), which moves the cursor to the end; without this, a letter typed
        // in the middle would throw the cursor out of place.
        const int cursor = field->cursorPosition();
        field->setText(formed);
        field->setCursorPosition(cursor);
    });
}

QString bankUpperCase(QString text)
{
    return text.toUpper();
}

QSet<qint64> bankIds(const QList<QJsonObject> &banks)
{
    // A record without a readable id is left out. save() takes this set before sending, and
    // findBank() uses it to tell a new account from the old ones.
    QSet<qint64> ids;
    for (const QJsonObject &bank : banks) {
        if (const std::optional<qint64> id = DealRecordReader::readId(bank))
            ids.insert(*id);
    }
    return ids;
}

QCoro::Task<send::Outcome> sendBank(CompanyBankDraft draft, QString key)
{
    // Draft and key are parameters by value, so the coroutine's own frame holds them however long
    // the request takes.
    QCoro::Task<CrmObject> task = PaymentService::saveCompanyBank(std::move(draft), key);
    const CrmObject reply = co_await std::move(task);
    co_return crm_send::outcome(reply);
}

// After a time-out: a new account is saved when the list holds an account with its number
// that was not there before; an edited one when its account reads the sent name and number.
QCoro::Task<send::CheckResult> findBank(std::optional<qint64> id, QString bankName,
                                        QString accountNumber, QSet<qint64> before)
{
    QCoro::Task<CrmList> task = PaymentService::fetchCompanyBanks();
    const CrmList banks = co_await std::move(task);
    // A list that could not be read proves nothing about the save, so the answer is unknown and
    // not notFound.
    if (!banks.ok)
        co_return send::CheckResult::unknown(banks.error);
    for (const QJsonObject &bank : banks.value) {
        const std::optional<qint64> bankId = DealRecordReader::readId(bank);
        if (!bankId)
            continue;
        // The sent number was trimmed in save(), so the stored one is trimmed before they are
        // compared.
        const bool sameNumber =
            json::text(bank, QStringLiteral("account_number")).trimmed() == accountNumber;
        // With no id, before = {3, 5} and a list where 3 and 8 both hold the sent number, 3 is
        // passed over as old and 8 is the match. With id 5, only record 5 can match.
        if (id ? (*bankId == *id && sameNumber &&
                  json::text(bank, QStringLiteral("bank_name")).trimmed() == bankName)
               : (!before.contains(*bankId) && sameNumber))
            co_return send::CheckResult::found(bank);
    }
    co_return send::CheckResult::notFound();
}

} // namespace

CompanyBankEditor::CompanyBankEditor(PaymentFormController *controller,
                                     std::optional<QJsonObject> bank, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_bank(std::move(bank))
{
    setObjectName(QStringLiteral("companyBankEditor"));
    // Must come before the first addField() or addCaption(): both look up the content column by
    // its object name.
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        this, m_bank ? QStringLiteral("Edit account") : QStringLiteral("Add bank account"), nullptr,
        look::editorWidth);
    // Added to the sheet the dialog already has, so earlier rules stay in force beside the
    // bankRole ones.
    setStyleSheet(styleSheet() + look::styleSheet());
    // For a new account this is an empty object, so the same reads serve both adding and editing.
    const QJsonObject stored = m_bank.value_or(QJsonObject());
    const auto text = [&stored](const char *key) { return json::text(stored, QLatin1String(key)); };

    m_name =
        addField(QStringLiteral("Bank name *"), QStringLiteral("bankNameField"), text("bank_name"));
    bankFormatAsTyped(m_name, bankCapitaliseWords);
    m_account = addField(QStringLiteral("Account number *"), QStringLiteral("bankAccountField"),
                         text("account_number"));
    bankFormatAsTyped(m_account, bankUpperCase);
    m_ifsc = addField(QStringLiteral("IFSC"), QStringLiteral("bankIfscField"), text("ifsc"));
    bankFormatAsTyped(m_ifsc, bankUpperCase);
    m_branch =
        addField(QStringLiteral("Branch"), QStringLiteral("bankBranchField"), text("branch"));
    bankFormatAsTyped(m_branch, bankCapitaliseWords);
    // The amount with the rupee sign in front, inside one box.
    m_balance = new QLineEdit(
        company_bank_manager::openingText(stored.value(QStringLiteral("opening_balance"))), this);
    m_balance->setObjectName(QStringLiteral("bankBalanceField"));
    // A bare field has no border of its own; the box around it draws one frame for the rupee sign
    // and the amount together.
    m_balance->setProperty("bankRole", QStringLiteral("bare"));
    // Only a hint to on-screen keyboards. Other text can still be typed or pasted, and
    // setOpeningBalance() deals with it on saving.
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto *balanceBox = new QFrame(this);
    balanceBox->setProperty("bankRole", QStringLiteral("box"));
    auto *balanceRow = new QHBoxLayout(balanceBox);
    balanceRow->setContentsMargins(look::rowPadding + 2, 0, 0, 0);
    balanceRow->setSpacing(0);
    auto *prefix = look::label(QStringLiteral("₹ "), look::muted, look::bodyText,
                               theme::weightRegular, balanceBox);
    prefix->setObjectName(QStringLiteral("bankBalancePrefix"));
    balanceRow->addWidget(prefix);
    balanceRow->addWidget(m_balance, 1);
    // The box exists already, but its place in the column is set by the order of adding, so the
    // caption goes in first.
    addCaption(QStringLiteral("Opening balance"));
    frame.content->addWidget(balanceBox);
    auto *help = look::label(QStringLiteral("As per passbook. Negative if overdrawn."), look::muted,
                             look::smallText, theme::weightRegular, this);
    help->setObjectName(QStringLiteral("bankBalanceHelp"));
    help->setWordWrap(true);
    // Room for two lines of wrapped text: with a line spacing of 15 pixels the limit is 15 * 2 + 2
    // = 32.
    help->setMaximumHeight(help->fontMetrics().lineSpacing() * 2 + 2);
    frame.content->addSpacing(2);
    frame.content->addWidget(help);

    // The opening date: "Not set" or dd-MM-yyyy; a press opens the picker, the cross clears it.
    addCaption(QStringLiteral("Opening balance as on"));
    auto *dateField = new QFrame(this);
    dateField->setObjectName(QStringLiteral("bankDateField"));
    dateField->setProperty("bankRole", QStringLiteral("box"));
    auto *dateRow = new QHBoxLayout(dateField);
    dateRow->setContentsMargins(0, 0, look::smallGap, 0);
    dateRow->setSpacing(0);
    m_dateText = new QPushButton(dateField);
    m_dateText->setObjectName(QStringLiteral("bankDateText"));
    m_dateText->setProperty("bankRole", QStringLiteral("dateText"));
    m_dateText->setCursor(Qt::PointingHandCursor);
    connect(m_dateText, &QPushButton::clicked, this, [this] { detach(pickDate()); });
    dateRow->addWidget(m_dateText, 1);
    m_dateButton = new QToolButton(dateField);
    m_dateButton->setObjectName(QStringLiteral("bankDateButton"));
    m_dateButton->setAutoRaise(true);
    // One button with two jobs, chosen by m_date in step with the icon from setDate(). Clearing
    // marks the form dirty here; picking does so in pickDate(), once a date is really chosen.
    connect(m_dateButton, &QToolButton::clicked, this, [this] {
        if (m_date) {
            setDate(std::nullopt);
            m_leave->markDirty();
        } else {
            detach(pickDate());
        }
    });
    dateRow->addWidget(m_dateButton);
    frame.content->addWidget(dateField);
    // Called only now because setDate() writes to both date widgets. It does not mark the form
    // dirty, so loading a stored date does not count as an edit.
    setDate(
        company_bank_manager::parseIsoDate(stored.value(QStringLiteral("opening_balance_date"))));

    m_error = look::label({}, look::danger, look::bodyText, theme::weightRegular, this);
    m_error->setObjectName(QStringLiteral("bankEditorError"));
    m_error->setWordWrap(true);
    // setError() shows the label again when there is text for it.
    m_error->hide();
    frame.content->addSpacing(look::gap);
    frame.content->addWidget(m_error);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("bankEditorCancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantText);
    connect(m_cancel, &QPushButton::clicked, this, &CompanyBankEditor::reject);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("bankEditorSave"));
    m_save->setProperty("bankRole", QStringLiteral("save"));
    // Enter in a text field presses this button.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    // The editor shows every outcome under its fields.
    m_send =
        new send::SendGuard(this, {QStringLiteral("the bank account"), QStringLiteral("saved")});
    m_send->setShowsErrors(false);
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) { setError(text); });
    // The date handlers above use this pointer, but they run on clicks, which cannot arrive before
    // the constructor has ended.
    m_leave = new LeaveGuard(this);
    frame.actions->addWidget(m_cancel);
    frame.actions->addWidget(m_save);
}

QCoro::Task<> CompanyBankEditor::edit(QWidget *context, PaymentFormController *controller,
                                      std::optional<QJsonObject> bank)
{
    // Without a context no dialog is made, and the task finishes at once.
    if (!context)
        co_return;
    // The context is the dialog's parent and may be destroyed while the dialog is open, taking the
    // dialog with it; the QPointer then reads null and the deletion below is skipped.
    QPointer<CompanyBankEditor> dialog =
        new CompanyBankEditor(controller, std::move(bank), context);
    co_await recovery_dialogs::run(dialog);
    if (dialog)
        dialog->deleteLater();
}

void CompanyBankEditor::addCaption(const QString &text)
{
    auto *caption = look::label(text, look::muted, look::smallText, theme::weightMedium, this);
    // The cast is needed for addSpacing(), which a plain QLayout lacks. It relies on the frame
    // having a widget named dialogContent with a vertical layout.
    auto *column = qobject_cast<QVBoxLayout *>(
        findChild<QWidget *>(QStringLiteral("dialogContent"))->layout());
    column->addSpacing(look::gap);
    column->addWidget(caption);
    column->addSpacing(look::captionGap);
}

QLineEdit *CompanyBankEditor::addField(const QString &label, const QString &name,
                                       const QString &text)
{
    // The caption goes into the column first, so it stands above its field.
    addCaption(label);
    auto *field = new QLineEdit(text, this);
    field->setObjectName(name);
    field->setProperty("bankRole", QStringLiteral("field"));
    findChild<QWidget *>(QStringLiteral("dialogContent"))->layout()->addWidget(field);
    return field;
}

void CompanyBankEditor::setDate(std::optional<QDate> date)
{
    // The one place that writes m_date: an invalid date becomes none, so elsewhere a set m_date is
    // a valid one. Text, icon and tooltip follow from it here and cannot drift apart.
    m_date = date && date->isValid() ? date : std::nullopt;
    m_dateText->setText(m_date ? m_date->toString(QStringLiteral("dd-MM-yyyy"))
                               : QStringLiteral("Not set"));
    m_dateButton->setIcon(
        icons::icon(m_date ? QStringLiteral("close") : QStringLiteral("calendar_today"),
                    look::color(look::muted), look::icon));
    m_dateButton->setToolTip(m_date ? QStringLiteral("Clear") : QString());
}

void CompanyBankEditor::setError(const QString &text)
{
    m_error->setText(text);
    // A hidden label takes no room in the column, so an empty text also closes the gap.
    m_error->setVisible(!text.isEmpty());
}

void CompanyBankEditor::setSaving(bool saving)
{
    // The flag is what save() and reject() test; disabling the buttons alone would not stop Escape
    // or the window's close button, which reach reject() directly.
    m_saving = saving;
    m_save->setText(saving ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

void CompanyBankEditor::reject()
{
    // Closing now would hide the outcome of a request that is already on its way.
    if (m_saving)
        return;
    // Typed entries are not dropped without asking.
    m_leave->leave([this] { QDialog::reject(); });
}

QCoro::Task<> CompanyBankEditor::pickDate()
{
    QPointer<CompanyBankEditor> self(this);
    // Today is the latest date allowed, and the starting one when none is set. A stored 31-03-2005
    // opens the picker at 01-01-2010.
    const QDate last = date_utils::todayIst();
    // A stored date outside the picker's range opens it at the nearest end.
    const QDate initial = std::clamp(m_date.value_or(last), kBankFirstDate, last);
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, initial, kBankFirstDate, last);
    // A picker closed without a choice changes nothing and leaves the form as clean as it was.
    if (self && picked) {
        setDate(picked);
        m_leave->markDirty();
    }
}

QCoro::Task<> CompanyBankEditor::save()
{
    if (m_saving)
        co_return;
    CompanyBankDraft draft;
    draft.bankName = m_name->text().trimmed();
    draft.accountNumber = m_account->text().trimmed();
    // Blanks alone count as empty, since both texts are trimmed above. The check comes before
    // setSaving(), so this return leaves the buttons usable.
    if (draft.bankName.isEmpty() || draft.accountNumber.isEmpty()) {
        setError(QStringLiteral("Bank name and account number are required"));
        co_return;
    }
    // Set before the first await, so a second press or Enter finds m_saving true and returns at
    // the top.
    setSaving(true);
    setError({});
    draft.id = m_bank ? DealRecordReader::readId(*m_bank) : std::nullopt;
    draft.ifsc = m_ifsc->text().trimmed();
    draft.branch = m_branch->text().trimmed();
    company_bank_manager::setOpeningBalance(draft, m_balance->text());
    // No date is sent as an empty text.
    draft.openingBalanceDate = m_date ? date_utils::apiDate(*m_date) : QString();

    // Members are not read after an await without this check: the editor may be gone.
    QPointer<CompanyBankEditor> self(this);
    // A local copy, because m_controller goes away with the editor while the list may still have
    // to be reloaded.
    QPointer<PaymentFormController> controller = m_controller;
    const bool adding = !m_bank;
    // Must be read before sending: once a reload had brought in the new account, its id would
    // count as old and findBank() would pass it over.
    const QSet<qint64> before = controller ? bankIds(controller->companyBanks()) : QSet<qint64>();
    // Holds each value the user can change, so an edit to any field gives a different fingerprint.
    // The balance goes in as typed: "1,000" and "1000" differ here.
    QJsonObject fingerprint{{QStringLiteral("bank_name"), draft.bankName},
                            {QStringLiteral("account_number"), draft.accountNumber},
                            {QStringLiteral("ifsc"), draft.ifsc},
                            {QStringLiteral("branch"), draft.branch},
                            {QStringLiteral("opening_balance"), m_balance->text().trimmed()},
                            {QStringLiteral("opening_balance_date"), draft.openingBalanceDate}};
    if (draft.id)
        fingerprint.insert(QStringLiteral("id"), *draft.id);
    // Both steps own copies of what they need, so they read no widget and keep to the values of
    // this press even if the editor is closed.
    send::SendStep step = [draft](QString key) { return sendBank(draft, key); };
    send::CheckStep check = [id = draft.id, name = draft.bankName, number = draft.accountNumber,
                             before]() { return findBank(id, name, number, before); };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(fingerprint), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        // Unlocks the form with the typed entries still in place, so they can be corrected and
        // sent again.
        setSaving(false);
        using Kind = send::Outcome::Kind;
        // A refusal or failure shows its own message without the "Exception: " prefix. The
        // remaining kinds show their message, or the guard's time-out text when it is empty.
        if (outcome.kind == Kind::Refused || outcome.kind == Kind::Failed)
            setError(company_bank_manager::failureText(outcome.message));
        else
            setError(outcome.message.isEmpty() ? m_send->timeoutText(false) : outcome.message);
        co_return;
    }
    const std::optional<qint64> savedId = DealRecordReader::readId(outcome.reply);
    // Done even when the editor has gone, as the form still needs the current list. It comes
    // before the selection, so the new id is chosen only after the reload.
    if (controller)
        co_await controller->loadCompanyBanks();
    // Tested again because the controller may have been destroyed during the reload.
    if (adding && savedId && controller)
        controller->setSelectedBankId(savedId);
    if (self) {
        // The entries are stored, so nothing is left to ask about. Closing goes through accept()
        // because reject() would refuse: m_saving is still true here.
        m_leave->markClean();
        QDialog::accept();
    }
}
