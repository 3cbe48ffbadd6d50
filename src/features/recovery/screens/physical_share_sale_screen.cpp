/*
 * Runs the agreement sheet screen: it loads the choices, opens or starts a deal, lets a person
 * fill it in or have an uploaded agreement read into it, and sends it. The data lives in m_form.
 * The inputs write into it as the person types, and rebuild draws the whole page again from it
 * whenever the set of controls changes, while refreshChecks and setSaving touch up the page in
 * place. Requests are coroutines that check that the screen is still there and live before they
 * touch it again. Saving goes through m_send, whose busy signal locks the page, and markClean has
 * to follow each load, opened deal, reset or save so that only later edits count as changes.
 */
#include "features/recovery/screens/physical_share_sale_screen.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_client_picker.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using recovery_sheet_dialogs::kFillHighlighted;

RecoveryPickedFile fromPicked(const platform::PickedFile &file)
{
    return RecoveryPickedFile{file.name, file.path};
}

// Fills in the name and path only; the other members of the platform type keep their defaults.
platform::PickedFile toPicked(const RecoveryPickedFile &file)
{
    platform::PickedFile picked;
    picked.name = file.name;
    picked.path = file.path;
    return picked;
}

// A role nobody holds gives an empty text, so callers need no test of their own.
QString nameOf(const std::optional<QJsonObject> &person)
{
    return person ? json::text(person->value(QStringLiteral("name"))) : QString();
}

// Text field checks, run on the trimmed text when the sheet is saved.
QString checkText(const QString &raw, bool integer, bool phone, bool email)
{
    // Blank text passes whatever the flags are, so these checks judge only what was typed and
    // never make a field compulsory. The result is the message to show, empty when the text is
    // fine.
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // Text that does not parse counts as 0 and gets the same message as a typed 0; "6" passes.
    if (integer && json::parseWholeNumber(text).value_or(0) < 1)
        return QStringLiteral("Must be at least 1");
    if (phone) {
        static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9 -]{6,20}$"));
        // Digits are counted apart from the pattern because the pattern also accepts spaces and
        // hyphens. "------" matches it with no digit at all and is refused, while "98-76 54" has
        // six digits and passes.
        const auto digits =
            std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
        if (!pattern.match(text).hasMatch() || digits < 6)
            return QStringLiteral("Enter a valid contact number");
    }
    if (email) {
        static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!pattern.match(text).hasMatch())
            return QStringLiteral("Enter a valid mail ID");
    }
    return {};
}

// Saves the sheet: a new one (with the guard's key) or the fill-in of a stored deal.
QCoro::Task<send::Outcome> saveAgreementSheet(RecoverySheetFields fields, RecoverySheetFiles files,
                                              std::optional<qint64> dealId, QString key)
{
    // The lambda holds copies of everything it sends, so it does not depend on the form while the
    // request runs. A deal id selects the fill-in; without one a new deal is created, and only
    // that call carries the key.
    return recovery_send::savedOutcome(
        [fields, files, dealId, key] {
            return dealId ? PhysicalShareSaleService::fillIn(*dealId, fields, files)
                          : PhysicalShareSaleService::create(fields, files, key);
        },
        [](std::exception_ptr error) { return recoverySaveFailureText(error, net::Typed::Kept); });
}

// After a create that timed out: the new deal is the one of this client (and contract date)
// still waiting for its case details.
QCoro::Task<send::CheckResult> findCreatedAgreement(QString clientCode, QString contractDate)
{
    // Both dates and the status go out unset, so the narrowing to one deal is done row by row
    // below.
    const std::optional<QDate> anyDay;
    const QString anyStatus;
    QCoro::Task<recovery_send::Caught<QList<QJsonObject>>> fetching =
        recovery_send::caught<QList<QJsonObject>>([anyDay, anyStatus] {
            return PhysicalShareSaleService::fetchReport(anyDay, anyStatus, anyDay);
        });
    const recovery_send::Caught<QList<QJsonObject>> got = co_await std::move(fetching);
    const QList<QJsonObject> rows = got.value.value_or(QList<QJsonObject>());
    // Three answers are possible. A failed fetch must end as unknown and not as notFound, because
    // a list that could not be read proves nothing about whether the deal was created.
    send::CheckResult result = send::CheckResult::notFound();
    if (got.failure)
        result = send::CheckResult::unknown(recoveryFailureText(got.failure));
    // The first row that passes all the tests ends the search. An empty client code matches no
    // row, so a deal is never claimed on its status and date alone, whereas an empty contract date
    // just drops the date test. The date is compared by its start, so a stored
    // "2024-05-03T00:00:00" still matches "2024-05-03".
    for (const QJsonObject &row : std::as_const(rows)) {
        if (json::text(row.value(QStringLiteral("status"))) != QLatin1String("AWAITING_CASE"))
            continue;
        if (clientCode.isEmpty() ||
            json::text(row.value(QStringLiteral("client_code"))) != clientCode)
            continue;
        const QString date = json::text(row.value(QStringLiteral("contract_date")));
        if (!contractDate.isEmpty() && !date.startsWith(contractDate))
            continue;
        result = send::CheckResult::found(row);
        break;
    }
    co_return result;
}

// After a fill-in that timed out: the stored sheet read again; saved when it changed.
QCoro::Task<send::CheckResult> reloadFilledSheet(qint64 dealId, QJsonObject before)
{
    return recovery_send::changedSince(
        [dealId] { return PhysicalShareSaleService::fetchSheet(dealId); }, before);
}

// Options of one text input. The integer and phone flags limit what can be typed into a one-line
// input and are checked again on saving; email is checked on saving only. More than one line gives
// a multi-line editor, which gets neither the typing limits nor the suggestion menu. An empty hint
// becomes "Enter " and the label.
struct TextArgs
{
    bool email = false;
    bool integer = false;
    bool phone = false;
    QString hint{};
    std::optional<QString> note{};
    int lines = 1;
    QStringList suggestions{};
};

} // namespace

// Pointers to the widgets of the sheet now on screen. The page is replaced often, so they are
// QPointers, which turn null when their widget is deleted, and each rebuild starts with a new Ui.
// Code that uses them has to test for null.
struct PhysicalShareSaleScreen::Ui
{
    // The widget under which submit validates the fields. It is null while the options load or
    // after a failed load, and submit then refuses to send.
    QPointer<QWidget> sheetRoot;
    QPointer<RecoverySheetLayout> layout;
    // In page order, with "Open or Start a Deal" at index 0. refreshChecks and the side panel both
    // rely on this order when they add 1 to a check's index to reach its section.
    QList<QPointer<RecoverySheetSection>> sections;
    QList<QPointer<RecoveryPanelCheck>> checks;
    QPointer<QLabel> panelCount;
    QPointer<RecoverySheetBar> bar;
    // Holds the bar's button and the side panel's button, so that setSaving can switch both
    // together.
    QList<QPointer<RecoverySubmitButton>> submits;
};

PhysicalShareSaleScreen::PhysicalShareSaleScreen(std::optional<qint64> dealId, QWidget *parent)
    : RecoverySheetScreen({QStringLiteral("physicalShareSaleScreen"),
                           QStringLiteral("Recovery of Shares Sale"), QStringLiteral("sheetState"),
                           QStringLiteral("the agreement")},
                          parent),
      m_dealId(dealId), m_ui(std::make_unique<Ui>())
{
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setSaving(busy); });
    connect(m_view, &LoadedStateView::retryRequested, this, [this] { load(); });
    // Back waits while a save runs; otherwise the leave guard asks when the sheet holds changes.
    Navigator::setBackHandler(this, [this] { return m_send->isBusy(); });
    // Draws the page in its first state. m_ui already exists by now, which rebuild needs because
    // it reads the old layout before it replaces anything.
    rebuild();
    // The load starts from the event loop, after construction has finished. With the screen as the
    // timer's context, the call is dropped if the screen is deleted first.
    QTimer::singleShot(0, this, [this] { load(); });
}

QString PhysicalShareSaleScreen::failureText(std::exception_ptr error) const
{
    return recoveryFailureText(error);
}

bool PhysicalShareSaleScreen::isSaving() const
{
    return m_send->isBusy();
}

// Compares the form with the snapshot taken by markClean. A sheet that is loading, failed to load,
// can only be viewed or has no snapshot yet has nothing to lose and counts as unchanged.
bool PhysicalShareSaleScreen::isDirty() const
{
    if (m_load.loading || m_load.error || m_form.viewOnly() || !m_clean)
        return false;
    return m_form.snapshot() != *m_clean;
}

// Two records must agree: m_clean, which isDirty compares with, and the leave guard's own. Call
// this after the form has its final content, since anything written later counts as an edit.
void PhysicalShareSaleScreen::markClean()
{
    m_clean = m_form.snapshot();
    m_leave->markClean();
}

void PhysicalShareSaleScreen::leave(const QVariant &result)
{
    recovery_sheet_page::close(this, m_leave, result);
}

// ---- loading and finding

QCoro::Task<> PhysicalShareSaleScreen::load()
{
    // The screen can be deleted while a request is under way, and the coroutine then resumes with
    // a dangling this. The QPointer lives in the coroutine itself, so it can be tested before any
    // member is touched; the other coroutines here follow the same pattern.
    QPointer<PhysicalShareSaleScreen> self(this);
    // The returned number marks this load. It is compared again after the wait, so when a retry
    // has started a newer load, the older answer is dropped.
    const int shown = m_load.begin(m_view);
    rebuild();
    using Fetched = std::pair<QJsonObject, QList<QJsonObject>>;
    // Both requests leave at once; the options are awaited first.
    QCoro::Task<std::optional<Fetched>> loading =
        fetchForLoad<Fetched>(shown, []() -> QCoro::Task<Fetched> {
            auto optionsTask = PhysicalShareSaleService::fetchOptions();
            auto organisationsTask = PhysicalShareSaleService::fetchOrganisations();
            Fetched fetched;
            {
                auto awaited = co_await optionsTask;
                fetched.first = std::move(awaited);
            }
            {
                auto awaited = co_await organisationsTask;
                fetched.second = std::move(awaited);
            }
            co_return fetched;
        });
    const std::optional<Fetched> fetched = co_await std::move(loading);
    // No value ends the load here, with the form as it was.
    if (!fetched)
        co_return;
    // A newer load has the last word: an older answer changes nothing.
    if (!recovery_sheet_page::current(self, m_live, m_view, shown))
        co_return;
    // The form takes its options and organisations before markClean, so whatever they change in it
    // does not look like an edit, and before rebuild, which draws the drop-downs from them.
    m_form.takeOptions(fetched->first);
    m_form.organisations = fetched->second;
    m_load.succeed(m_view, shown);
    markClean();
    rebuild();
    if (!m_dealId || m_dealOpened)
        co_return;
    // The deal given to the constructor is opened once only. The flag is set before the wait, so
    // another load that finishes meanwhile does not fetch the deal a second time, and a later load
    // does not put it over a sheet the person has since started.
    m_dealOpened = true;
    try {
        const QJsonObject sheet = co_await PhysicalShareSaleService::fetchSheet(*m_dealId);
        if (!self || !m_live->isLive())
            co_return;
        show(sheet);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive())
            co_return;
        // A deal that cannot be opened leaves the empty new sheet usable, with the reason shown
        // under the search box.
        m_findError = message;
        rebuild();
    }
}

QCoro::Task<> PhysicalShareSaleScreen::find()
{
    QPointer<PhysicalShareSaleScreen> self(this);
    const QString code = m_form.code.trimmed();
    // Return in the code box and the Search button both lead here, so a second press during a
    // search or a save is ignored.
    if (m_finding || m_saving)
        co_return;
    if (code.isEmpty()) {
        m_findError = QStringLiteral("Enter an Agreement Code.");
        rebuild();
        co_return;
    }
    // Asked before m_finding is set, so a person who chooses to keep their edits is left with the
    // page exactly as it was. The code was copied before this wait, so the search uses what was
    // entered when it began.
    const bool go = co_await confirmDrop();
    if (!go || !self || !m_live->isLive())
        co_return;
    m_finding = true;
    m_findError.reset();
    rebuild();
    try {
        const QJsonObject sheet = co_await PhysicalShareSaleService::fetchByAgreement(code);
        if (!self || !m_live->isLive())
            co_return;
        // Cleared before show, because show rebuilds the page and the search box would otherwise
        // still be drawn with its loader in place of the button.
        m_finding = false;
        show(sheet);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive())
            co_return;
        m_finding = false;
        // A failed search changes only the note; the sheet that was open stays.
        m_findError = message;
        rebuild();
    }
}

// The order matters: the form takes the record first, then the clean snapshot is made from it,
// then the page is drawn. With the snapshot first, a deal just opened would count as edited.
void PhysicalShareSaleScreen::show(const QJsonObject &sheet)
{
    m_form.show(sheet);
    m_send->reset(); // another record
    markClean();
    rebuild();
}

// Drops the sheet without asking. newSheet gets the person's consent first, and submit calls it
// only after a save. The search code and its error go too, so that nothing of the last deal
// remains beside the empty sheet.
void PhysicalShareSaleScreen::resetToNew()
{
    m_form.clear();
    m_form.code.clear();
    m_findError.reset();
    m_send->reset();
    markClean();
    rebuild();
}

QCoro::Task<> PhysicalShareSaleScreen::newSheet()
{
    QPointer<PhysicalShareSaleScreen> self(this);
    if (m_saving)
        co_return;
    const bool go = co_await confirmDrop();
    if (!go || !self || !m_live->isLive())
        co_return;
    resetToNew();
}

void PhysicalShareSaleScreen::requestClose()
{
    if (m_send->isBusy())
        return;
    // Some inputs, such as the remarks, write to the form without calling refreshChecks, which is
    // where the leave guard is otherwise brought up to date. It is therefore synced once more
    // before it decides whether to ask.
    syncLeave();
    m_leave->leave();
}

// ---- the agreement upload

QCoro::Task<> PhysicalShareSaleScreen::chooseAgreement()
{
    QPointer<PhysicalShareSaleScreen> self(this);
    // No extensions are given, so the choice is not limited to certain file types.
    const auto picked = co_await platform::fileSelector().pickFile({});
    if (!picked || !self || !m_live->isLive())
        co_return;
    m_form.chooseAgreement(fromPicked(*picked));
    // A scan that starts now draws the page itself.
    if (!m_form.agreementFile || m_form.scanning)
        rebuild();
    // scanAgreement returns at once under the same condition that led to the rebuild above. Keep
    // the two conditions in step, or a picked file is drawn twice or not at all.
    co_await scanAgreement();
}

QCoro::Task<> PhysicalShareSaleScreen::scanAgreement()
{
    QPointer<PhysicalShareSaleScreen> self(this);
    if (!m_form.agreementFile || m_form.scanning)
        co_return;
    // The earlier note and failure are cleared together with setting the flag, so the page shows
    // that reading is under way and not the last result. The flag also keeps a second scan from
    // starting and disables the file box.
    m_form.scanning = true;
    m_form.scanNote.reset();
    m_form.scanFailed = false;
    rebuild();
    try {
        const QJsonObject answer =
            co_await PhysicalShareSaleService::scanAgreement(*m_form.agreementFile);
        if (!self || !m_live->isLive())
            co_return;
        // Success and failure share scanNote, and scanFailed tells them apart: it selects the
        // colour and decides whether "Try again" is offered. Both paths clear scanning before the
        // one rebuild that follows.
        m_form.scanning = false;
        m_form.scanNote = m_form.fillFromAgreement(answer);
    } catch (...) {
        const QString message = failureText(std::current_exception());
        if (!self || !m_live->isLive())
            co_return;
        m_form.scanning = false;
        m_form.scanFailed = true;
        m_form.scanNote = message;
    }
    rebuild();
}

// ---- submitting

QCoro::Task<> PhysicalShareSaleScreen::submit()
{
    QPointer<PhysicalShareSaleScreen> self(this);
    // Checked here as well as on the buttons, since a press can arrive before they are switched
    // off.
    if (m_send->isBusy() || m_form.viewOnly())
        co_return;
    // Runs the validator of the fields on the page. The checks on client roles come afterwards,
    // because they concern the client's own record, which this sheet cannot change.
    if (!m_ui->sheetRoot || !RecoveryField::validateAll(m_ui->sheetRoot)) {
        app_messages::showErrorMessage(kFillHighlighted);
        co_return;
    }
    if (m_form.client.client) {
        const QString missing = m_form.client.missingRole();
        if (!missing.isEmpty()) {
            app_messages::showErrorMessage(QStringLiteral("This client has no ") + missing +
                                           QStringLiteral(". Set one on the client first."));
            co_return;
        }
    }
    // Starts at 1 because the first party uses m_form.client, checked just above. The message
    // counts from 1, so index 1 is reported as "Party 2's client". A party with no client chosen
    // is passed over here, as its picker's own validator deals with that.
    for (qsizetype i = 1; i < m_form.parties.size(); ++i) {
        const RecoveryClientInfo &info = m_form.parties[i].client;
        if (!info.client || info.missingRole().isEmpty())
            continue;
        app_messages::showErrorMessage(QStringLiteral("Party %1's client has no ").arg(i + 1) +
                                       info.missingRole() +
                                       QStringLiteral(". Set one on the client first."));
        co_return;
    }

    // Saving over a deal that is with its approvers or approved asks first.
    const QString status =
        json::text(m_form.sheet.value_or(QJsonObject()).value(QStringLiteral("status")));
    // Only a fill-in of a deal with one of these two statuses asks. A new deal, a correction or
    // any other status goes straight on.
    if (m_form.mode() == AgreementSheet::Mode::Filling &&
        (status == QLatin1String("PENDING") || status == QLatin1String("APPROVED"))) {
        // The readable label is preferred, and the raw status code is shown when the label is
        // blank.
        QString label = json::text(m_form.sheet->value(QStringLiteral("status_label"))).trimmed();
        if (label.isEmpty())
            label = status;
        auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
        dialog->setObjectName(QStringLiteral("confirmSaveDecided"));
        const auto frame =
            recovery_dialogs::buildFrame(dialog, QStringLiteral("Save changes to this deal?"));
        frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
            QStringLiteral("This deal is %1. What you add here is saved on it as it stands.")
                .arg(label),
            dialog));
        frame.actions->addWidget(recovery_sheet_dialogs::button(
            dialog, QStringLiteral("confirmCancel"), QStringLiteral("Cancel"), QDialog::Rejected));
        frame.actions->addWidget(
            recovery_sheet_dialogs::button(dialog, QStringLiteral("confirmSave"),
                                           QStringLiteral("Save changes"), QDialog::Accepted));
        // The page can change or go away while the dialog is open, so the screen is tested again
        // along with the answer. Any result other than Accepted stops here, before anything is
        // sent.
        const int code = co_await recovery_sheet_dialogs::run(dialog);
        if (code != QDialog::Accepted || !self || !m_live->isLive())
            co_return;
    }

    std::optional<RecoveryApprovalPick> pick;
    // A correction whose sheet names no approvers needs them picked before it can be sent. If the
    // options do not arrive or the picker is cancelled, submit ends with the edits still in the
    // form. In the other cases pick stays empty and the payload is built without it.
    if (m_form.correcting() &&
        !recovery_approval_widgets::recoveryHasApprovers(m_form.sheet.value_or(QJsonObject()))) {
        QCoro::Task<std::optional<QJsonObject>> fetching = fetchApprovalOptions();
        const std::optional<QJsonObject> options = co_await std::move(fetching);
        if (!options || !self || !m_live->isLive())
            co_return;
        {
            auto awaiting = pickApprovers(*options);
            auto awaited = co_await std::move(awaiting);
            pick = std::move(awaited);
        }
        if (!pick || !self)
            co_return;
    }

    // The fields and files are copied out of the form once, after all questions have been
    // answered. The send, the check after a timeout and the fingerprint then all work from the
    // same content.
    const RecoverySheetFields fields = m_form.payload(pick);
    const RecoverySheetFiles files = m_form.files();
    const bool creating = !m_form.sheet.has_value();
    // No id means create; saveAgreementSheet selects the request by this alone.
    const std::optional<qint64> dealId =
        creating ? std::nullopt : std::optional<qint64>(m_form.dealId().value_or(0));
    send::SendStep step = [fields, files, dealId](QString key) {
        return saveAgreementSheet(fields, files, dealId, key);
    };
    send::CheckStep check;
    if (creating) {
        const QString clientCode = json::text(
            m_form.client.client.value_or(QJsonObject()).value(QStringLiteral("client_code")));
        QString contractDate;
        // The date is taken from the fields that are sent and not from the form, so the check
        // looks for exactly what the server was given. It stays empty if the payload has no such
        // field, and the check then goes by client alone.
        for (const auto &field : fields) {
            if (field.first == QLatin1String("contract_date"))
                contractDate = field.second;
        }
        check = [clientCode, contractDate] {
            return findCreatedAgreement(clientCode, contractDate);
        };
    } else {
        const qint64 id = dealId.value_or(0);
        // The sheet as it was before the save. The check reads the stored one again and compares
        // it with this copy to learn whether the save arrived.
        const QJsonObject before = m_form.sheet.value_or(QJsonObject());
        check = [id, before] { return reloadFilledSheet(id, before); };
    }
    const QByteArray fingerprint = recovery_send::sheetFingerprint(fields, files);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<std::optional<QJsonObject>> settling =
        recovery_sheet_page::settled(this, m_live, m_send->run(fingerprint, step, check));
    const std::optional<QJsonObject> saved = co_await std::move(settling);
    // Without a saved answer nothing is cleared: the form keeps its content and still counts as
    // edited.
    if (!saved)
        co_return;
    const QJsonObject answer = *saved;
    // Comes before any dialog or closing, so the leave guard does not ask about changes that have
    // just been stored.
    markClean();

    // A new deal ends by showing its code and closing the screen, with true as the result for the
    // opener. How the dialog was dismissed makes no difference.
    if (creating) {
        const QString code = json::text(answer.value(QStringLiteral("agreement_code")));
        const recovery_sheet_page::DoneDialog done = recovery_sheet_page::doneDialog(
            this, QStringLiteral("agreementSaved"), QStringLiteral("Agreement code generated"));
        auto *dialog = done.dialog;
        const recovery_dialogs::Frame &frame = done.frame;
        frame.content->addLayout(recovery_sheet_page::codeRow(
            dialog, recovery_sheet_dialogs::plainLabel(QStringLiteral("Agreement Code"), dialog),
            code, QStringLiteral("savedCode"), QStringLiteral("savedCodeCopy")));
        QLabel *note = recovery_sheet_dialogs::plainLabel(
            QStringLiteral("Fill its Case and Payment Details next, by this "
                           "Agreement Code. It goes for approval once they "
                           "are saved."),
            dialog);
        note->setAlignment(Qt::AlignCenter);
        frame.content->addWidget(note);
        frame.actions->addWidget(recovery_sheet_dialogs::button(
            dialog, QStringLiteral("agreementSavedOk"), QStringLiteral("OK"), QDialog::Accepted));
        co_await recovery_sheet_dialogs::run(dialog);
        if (self)
            leave(true);
        co_return;
    }

    // A key that is absent or not a boolean reads as false and falls through to the plain saved
    // message. The deal codes name what was sent, with the agreement code as the fallback.
    if (answer.value(QStringLiteral("sent_for_approval")).toBool(false)) {
        QString what = recovery_approval_widgets::recoveryDealCodes(answer);
        if (what.isEmpty())
            what = json::text(answer.value(QStringLiteral("agreement_code")));
        co_await recovery_approval_widgets::showRecoverySentForApproval(
            this, recovery_approval_widgets::recoveryApproversLabel(answer), what,
            QStringLiteral("Sent for approval again"));
        if (!self || !m_live->isLive())
            co_return;
        resetToNew();
        co_return;
    }
    // Builds one sentence or two, depending on what the answer holds: code AGR00001 with the label
    // Approved gives "AGR00001 saved. Status: Approved.", and an answer with neither gives "The
    // deal saved.".
    QString code = json::text(answer.value(QStringLiteral("agreement_code"))).trimmed();
    if (code.isEmpty())
        code = QStringLiteral("The deal");
    QString message = code + QStringLiteral(" saved.");
    QString state = json::text(answer.value(QStringLiteral("status_label"))).trimmed();
    if (state.isEmpty())
        state = json::text(answer.value(QStringLiteral("status"))).trimmed();
    if (!state.isEmpty())
        message += QStringLiteral(" Status: ") + state + QLatin1Char('.');
    resetToNew();
    app_messages::showSuccessMessage(message);
}

// ---- drawing

namespace {

using recovery_sheet_page::tint;

// The margins are zero so that nested columns line up with their parent. The spacing applies
// between all children, and gap adds to it where more room is wanted.
QWidget *column(QWidget *parent, int spacing = 8)
{
    auto *w = new QWidget(parent);
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

// The cast is unchecked, here and in gap, so both may only be given a widget made by column.
void add(QWidget *col, QWidget *child)
{
    static_cast<QVBoxLayout *>(col->layout())->addWidget(child);
}

void gap(QWidget *col, int height)
{
    static_cast<QVBoxLayout *>(col->layout())->addSpacing(height);
}

} // namespace

// Called by the send guard's busy signal. It alters the existing widgets and does not rebuild, so
// the scroll position and everything on the page stay put while a save starts and ends.
void PhysicalShareSaleScreen::setSaving(bool saving)
{
    m_saving = saving;
    // With no sheet on screen there is nothing to switch; the rebuild reads m_saving for whatever
    // it draws.
    if (!m_ui->layout) {
        rebuild();
        return;
    }
    // Every control stays visible but none can be changed while a save runs.
    m_ui->layout->contentArea()->widget()->setEnabled(!saving);
    for (RecoverySubmitButton *button : std::as_const(m_ui->submits)) {
        if (!button)
            continue;
        // The handler is taken away as well as the look changed, so a press during a save calls
        // nothing. After the save it is put back, unless the deal can only be viewed.
        button->setBusy(saving);
        button->setOnPressed(saving || m_form.viewOnly() ? std::function<void()>()
                                                         : [this] { submit(); });
    }
    // These controls set their own enabled state when they are built. Qt does not re-enable a
    // child that was disabled by itself when its parent is enabled, so they are switched one by
    // one. Some are not always there, such as "newDeal" on a new sheet or the search button during
    // a search, hence the null test.
    for (const char *name : {"panelCancel", "newDeal", "agreementSearch", "agreementCodeSearch"}) {
        if (QWidget *w = m_ui->layout->findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(!saving);
    }
}

// Replaces the whole page from the state in m_form. The scroll position has to be read before the
// old layout goes and is put back on the new one. Anything held only by a widget is lost here,
// which is why the inputs write each edit to the form at once.
void PhysicalShareSaleScreen::rebuild()
{
    const int scroll = recovery_sheet_page::scrolled(m_ui->layout);
    recovery_sheet_page::replace(m_pageColumn, m_body, [this]() -> QWidget * {
        // Must come before buildSheet, which appends its buttons and checks to these lists; with
        // the old Ui they would pile up behind entries of the previous page.
        m_ui = std::make_unique<Ui>();
        // Loading and a failed load are the loaded state's; the sheet is built once options came.
        return m_load.loading || m_load.error ? nullptr : buildSheet();
    });
    recovery_sheet_page::keepScroll(m_ui->layout, scroll);
}

// Builds the page from the form alone and records its widgets in m_ui. Call it only through
// rebuild, which supplies an empty Ui and puts the result in place.
QWidget *PhysicalShareSaleScreen::buildSheet()
{
    const QString title =
        m_form.sheet ? QStringLiteral("Deal ") +
                           json::text(m_form.sheet->value(QStringLiteral("agreement_code")))
                     : QStringLiteral("New deal sheet");
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Recovery of Shares"), QStringLiteral("Recovery of Shares Sale"), title,
        QStringLiteral("A client's physical share certificates: the parties and the agreement. "
                       "Submitting gives it its Agreement Code; it goes for approval once its "
                       "Case and Payment Details are filled."));
    QList<QWidget *> actions;
    if (m_form.sheet) {
        auto *fresh = new QPushButton(QStringLiteral("New deal"));
        fresh->setObjectName(QStringLiteral("newDeal"));
        fresh->setEnabled(!m_saving);
        connect(fresh, &QPushButton::clicked, this, [this] { newSheet(); });
        actions.append(fresh);
    }
    // The first section counts as done when a stored deal is open, or when an agreement has been
    // picked and its reading has ended without failure.
    const bool firstDone = m_form.sheet.has_value() ||
                           (m_form.agreementFile && !m_form.scanning && !m_form.scanFailed);
    auto *s1 = new RecoverySheetSection(
        1, QStringLiteral("Open or Start a Deal"),
        QStringLiteral(
            "Search a deal already submitted by its Agreement Code, to see it -- or upload "
            "the signed agreement, which is read to fill a new sheet below. Both optional. "
            "Then say whether the agreement was signed online or offline."),
        sectionOpen(), firstDone, actions);
    auto *s2 = new RecoverySheetSection(
        2, QStringLiteral("Client Info"),
        QStringLiteral("The two parties to the deal, and who looks after it."), sectionClient(),
        m_form.clientReady());
    auto *s3 =
        new RecoverySheetSection(3, QStringLiteral("Agreement Details"),
                                 QStringLiteral("The contract, its terms and the signed papers."),
                                 sectionAgreement(), m_form.agreementReady());
    auto *s4 = new RecoverySheetSection(
        4, QStringLiteral("Nominee & Contact Person Details"),
        QStringLiteral("Who the deal names as nominees, and who to reach about it. Optional."),
        sectionPersons(), m_form.personsFilled());
    auto *s5 = new RecoverySheetSection(
        5, QStringLiteral("Remarks"),
        QStringLiteral("Anything the approver should know. Optional."), sectionRemarks(), false);
    // Set before buildPanel is called, and in page order, since the checks in the panel find their
    // sections by index.
    m_ui->sections = {s1, s2, s3, s4, s5};

    auto *barButton = new RecoverySubmitButton(
        m_form.submitLabel(), m_saving,
        m_saving || m_form.viewOnly() ? std::function<void()>() : [this] { submit(); });
    barButton->setObjectName(QStringLiteral("sheetSubmit"));
    m_ui->submits.append(barButton);
    // The count is left empty here and filled in by refreshChecks at the end.
    m_ui->bar = new RecoverySheetBar(QStringLiteral("Sections ready"), QString(), barButton);
    // Made on the screen, so that putting it in place does not restyle it once more.
    auto *layout =
        new RecoverySheetLayout(header, {s1, s2, s3, s4, s5},
                                static_cast<RecoverySidePanel *>(buildPanel()), m_ui->bar, this);
    m_ui->layout = layout;
    m_ui->sheetRoot = layout;
    // Every control stays visible but none can be changed while a save runs.
    layout->contentArea()->widget()->setEnabled(!m_saving);
    // Comes last because it returns without updating anything until the layout and sections are
    // recorded.
    refreshChecks();
    return layout;
}

// Brings the counts and ticks up to date while the person types. It must not rebuild, as that
// would replace the input being typed in and take the focus away.
void PhysicalShareSaleScreen::refreshChecks()
{
    syncLeave();
    if (!m_ui->layout || m_ui->sections.size() < 4)
        return;
    // Only the client and the agreement are counted, so with the client ready and the agreement
    // not, both counters show 1 of 2. Nominees and contacts never hold the count back.
    const bool flags[] = {m_form.clientReady(), m_form.agreementReady()};
    const int ready = int(flags[0]) + int(flags[1]);
    const bool done[] = {flags[0], flags[1], m_form.personsFilled()};
    // The +1 skips the opening section, whose tick is decided in buildSheet: index 0 here is
    // Client Info at section 1, and index 2 is the nominees at section 3. The size test above
    // keeps the highest of these in range.
    for (int i = 0; i < 3; ++i) {
        if (RecoverySheetSection *section = m_ui->sections[i + 1])
            section->setDone(done[i]);
    }
    if (m_ui->bar)
        m_ui->bar->setValue(QStringLiteral("%1 of 2").arg(ready));
    if (m_ui->panelCount)
        m_ui->panelCount->setText(QStringLiteral("%1 of 2 ready").arg(ready));
    for (int i = 0; i < 2 && i < m_ui->checks.size(); ++i) {
        if (!m_ui->checks[i])
            continue;
        m_ui->checks[i]->setState(flags[i] ? RecoveryCheck::done : RecoveryCheck::missing);
        m_ui->checks[i]->setDetail(flags[i] ? QStringLiteral("Done") : QStringLiteral("To fill"));
    }
    // The third check stands apart because it is never reported as still to fill: it reads Filled
    // or Optional.
    if (m_ui->checks.size() > 2 && m_ui->checks[2]) {
        const bool filled = m_form.personsFilled();
        m_ui->checks[2]->setState(filled ? RecoveryCheck::done : RecoveryCheck::optional);
        m_ui->checks[2]->setDetail(filled ? QStringLiteral("Filled") : QStringLiteral("Optional"));
    }
}

QWidget *PhysicalShareSaleScreen::buildPanel()
{
    using namespace recovery_sheet_widgets;
    QList<QWidget *> items;
    items.append(recoveryPanelHeading(QStringLiteral("Deal summary")));
    const bool chosen = m_form.client.client.has_value();
    items.append(
        recoveryPanelTitle(chosen ? json::text(m_form.client.client->value(QStringLiteral("name")))
                                  : QStringLiteral("No client chosen yet"),
                           !chosen));
    if (chosen) {
        // Blank values are left out before joining, so a client with no PAN shows just the code
        // and no loose separator.
        QStringList parts;
        for (const QString &key : {QStringLiteral("client_code"), QStringLiteral("pan_no")}) {
            const QString v = json::text(m_form.client.client->value(key));
            if (!v.isEmpty())
                parts.append(v);
        }
        items.append(recoveryPanelNote(parts.join(QStringLiteral("  \u00B7  "))));
    }
    items.append(recoveryPanelDivider());
    recovery_sheet_page::addSectionChecks(
        items,
        {QStringLiteral("Client Info"), QStringLiteral("Agreement Details"),
         QStringLiteral("Nominee & Contact Person Details")},
        2, m_ui->panelCount, m_ui->checks, [this](int i) {
            // The layout does not exist yet when the panel is built, so it is looked up at the
            // press and not captured. The first check leads to section index 1, Client Info.
            if (m_ui->layout && i + 1 < m_ui->sections.size() && m_ui->sections[i + 1])
                m_ui->layout->scrollToSection(m_ui->sections[i + 1]);
        });
    auto *submitDark = new RecoverySubmitButton(
        m_form.submitLabel(), m_saving,
        m_saving || m_form.viewOnly() ? std::function<void()>() : [this] { submit(); }, true);
    submitDark->setObjectName(QStringLiteral("panelSubmit"));
    m_ui->submits.append(submitDark);
    return recovery_sheet_page::sidePanel(items, submitDark, m_saving, this,
                                          [this] { requestClose(); });
}

QWidget *PhysicalShareSaleScreen::findBox()
{
    auto *box = column(nullptr, 4);
    auto *rowWidget = new QWidget(box);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    auto *code = new QLineEdit(rowWidget);
    code->setObjectName(QStringLiteral("agreementCodeSearch"));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("e.g. AGR00001");
    look.icon = QStringLiteral("search");
    recovery_form_widgets::recoveryInput(look).apply(code);
    code->setText(m_form.code);
    code->setEnabled(!m_saving);
    // The code goes to the form on each keystroke, because a rebuild makes a new input and fills
    // it from m_form.code.
    connect(code, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.code = t; });
    connect(code, &QLineEdit::returnPressed, this, [this] { find(); });
    row->addWidget(code, 1);
    if (m_finding) {
        row->addWidget(new AppLoader(18, QColor(), rowWidget));
    } else {
        auto *search = new QPushButton(QStringLiteral("Search"), rowWidget);
        search->setObjectName(QStringLiteral("agreementSearch"));
        search->setEnabled(!m_saving);
        connect(search, &QPushButton::clicked, this, [this] { find(); });
        row->addWidget(search);
    }
    add(box, new RecoveryField(QStringLiteral("Agreement Code"), rowWidget));
    QString note;
    // A search error takes precedence over the line about the open sheet, and the colour follows
    // the same choice.
    if (m_findError)
        note = *m_findError;
    else
        note = m_form.statusLine();
    if (!note.isEmpty()) {
        QLabel *line =
            recovery_sheet_dialogs::plainLabel(note, box, QStringLiteral("agreementFindNote"));
        tint(line, m_findError ? recovery_look::errorRed : recovery_look::slate);
        add(box, line);
    }
    return box;
}

QWidget *PhysicalShareSaleScreen::agreementUpload()
{
    auto *box = column(nullptr, 6);
    RecoveryFileBox::Params params;
    if (m_form.agreementFile)
        params.pickedName = m_form.agreementFile->name;
    params.onPick = [this] { chooseAgreement(); };
    if (m_form.agreementFile) {
        // The file is captured by value, so the view handler does not depend on the form still
        // holding it.
        const RecoveryPickedFile file = *m_form.agreementFile;
        params.onViewPicked = [this, file] {
            picked_file_viewer::viewPickedFile(this, toPicked(file));
        };
        // The scan's note and failure go with the file, otherwise the last result would stand
        // under an empty box. What the scan already filled into the sheet is not touched by this.
        params.onRemove = [this] {
            m_form.agreementFile.reset();
            m_form.scanNote.reset();
            m_form.scanFailed = false;
            rebuild();
        };
    }
    params.enabled = !m_saving && !m_form.scanning && !m_form.viewOnly();
    auto *fileBox = new RecoveryFileBox(params);
    fileBox->setObjectName(QStringLiteral("agreementFileBox"));
    add(box, new RecoveryField(QStringLiteral("Agreement"), fileBox));
    // One of three texts is shown: reading in progress wins over any note, then the general hint
    // if there is no note, then the result of the scan. Each branch makes the label, so it can be
    // named and added afterwards without a null test.
    QLabel *status = nullptr;
    if (m_form.scanning) {
        status =
            recovery_sheet_dialogs::plainLabel(QStringLiteral("Reading the agreement..."), box);
        tint(status, recovery_look::hintGrey);
    } else if (!m_form.scanNote) {
        status = recovery_sheet_dialogs::plainLabel(
            QStringLiteral("Any format: PDF, Word, Excel, a photo or a scan."), box);
        tint(status, recovery_look::hintGrey);
    } else {
        status = recovery_sheet_dialogs::plainLabel(*m_form.scanNote, box);
        tint(status, m_form.scanFailed ? recovery_look::errorRed : recovery_look::statusGreen);
    }
    status->setObjectName(QStringLiteral("agreementScanNote"));
    add(box, status);
    if (m_form.scanNote && m_form.scanFailed && !m_form.scanning) {
        auto *retry = new QPushButton(QStringLiteral("Try again"), box);
        retry->setObjectName(QStringLiteral("agreementScanRetry"));
        retry->setEnabled(!m_saving);
        connect(retry, &QPushButton::clicked, this, [this] { scanAgreement(); });
        add(box, retry);
    }
    return box;
}

// ---- inputs

// The field controls of the sheet; each reads the form when built and writes into it.
class AgreementSheetInputs
{
public:
    // Keeps the screen and a reference to its form, not a copy. The form must therefore stay the
    // same object for the life of the screen; it is changed in place and never moved elsewhere.
    explicit AgreementSheetInputs(PhysicalShareSaleScreen *screen) : s(screen), form(screen->m_form)
    {}

    using Resolve = std::function<QString *()>;

    // Builds one labelled text input. The target is passed as a function and looked up again at
    // each use, because parties and nominees can be added or removed and a stored pointer could
    // then dangle. It may return null later on, but must find its text while the input is built,
    // when it is read without a test.
    QWidget *text(const QString &label, const QString &key, Resolve resolve,
                  const TextArgs &args = {})
    {
        // Two different conditions: locked makes the input read-only, while savedLook adds the
        // padlock and needs a fill-in in which this key is among those already saved. A field
        // locked for another reason gets no padlock.
        const bool locked = form.keeps(key);
        const bool savedLook = form.filling() && form.saved.contains(key);
        const QString hint = args.hint.isEmpty() ? QStringLiteral("Enter ") + label : args.hint;
        RecoveryInputArgs look;
        look.hint = hint;
        look.readOnly = form.filling() && locked;
        QWidget *control = nullptr;
        if (args.lines > 1) {
            auto *edit = new QPlainTextEdit;
            edit->setPlainText(*resolve());
            edit->setReadOnly(locked);
            // Two lines give 60 pixels and three give 84.
            edit->setFixedHeight(24 * args.lines + 12);
            recovery_form_widgets::recoveryInput(look).apply(edit);
            // Connected after the first text is set, so building the page does not write back to
            // the form. QPlainTextEdit has no signal for typed changes only, so the order matters
            // here.
            QObject::connect(edit, &QPlainTextEdit::textChanged, s, [this, edit, resolve] {
                if (QString *target = resolve())
                    *target = edit->toPlainText();
                s->refreshChecks();
            });
            edit->setObjectName(key);
            control = edit;
        } else {
            auto *edit = new QLineEdit;
            edit->setText(*resolve());
            edit->setReadOnly(locked);
            recovery_form_widgets::recoveryInput(look).apply(edit);
            // These validators only stop characters from being typed. A 0 in a whole-number field
            // or a phone number that is too short gets past them and is caught by checkText on
            // saving.
            if (args.integer)
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            else if (args.phone)
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9+ -]{0,20}")), edit));
            QObject::connect(edit, &QLineEdit::textEdited, s, [this, resolve](const QString &t) {
                if (QString *target = resolve())
                    *target = t;
                s->refreshChecks();
            });
            edit->setObjectName(key);
            control = edit;
        }
        QWidget *holder = control;
        // The extra row is made only when there is something to put beside the input. A saved
        // field gets the padlock and no suggestion menu, even when suggestions were given.
        if (savedLook || !args.suggestions.isEmpty()) {
            holder = new QWidget;
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(control, 1);
            if (savedLook) {
                auto *lock = new QLabel(holder);
                lock->setObjectName(QStringLiteral("savedFieldLock"));
                recovery_look::setIcon(lock, QStringLiteral("lock"),
                                       recovery_look::color(recovery_look::slate), 16);
                lock->setToolTip(QStringLiteral("Saved -- it cannot be changed"));
                row->addWidget(lock);
            } else if (auto *line = qobject_cast<QLineEdit *>(control)) {
                QToolButton *menu = recovery_form_widgets::recoverySuggestionMenu(
                    line, args.suggestions, !s->m_saving && !locked, holder);
                // textEdited stays silent when the text is set by code. An input with suggestions
                // therefore also listens to textChanged, which reports both ways, so that a text
                // put in from the menu reaches the form.
                QObject::connect(line, &QLineEdit::textChanged, s,
                                 [this, resolve](const QString &t) {
                                     if (QString *target = resolve())
                                         *target = t;
                                 });
                row->addWidget(menu);
            }
        }
        RecoveryFieldOptions options;
        options.note = args.note;
        auto *field = new RecoveryField(label, holder, options);
        // Copied because the validator runs long after this call, while args is a reference and
        // may be bound to the temporary default argument.
        const TextArgs checks = args;
        field->setValidator([resolve, checks] {
            // An input whose party or person has gone has nothing to check and passes.
            const QString *value = resolve();
            return value ? checkText(*value, checks.integer, checks.phone, checks.email)
                         : QString();
        });
        return field;
    }

    // A drop-down over (value, shown text) items.
    QWidget *dropdown(const QString &label, const QString &keyName,
                      const std::optional<QString> &value,
                      const QList<QPair<QString, QString>> &items, bool locked,
                      std::function<void(const QString &)> onChange, const QString &hint = {},
                      bool required = false)
    {
        auto *combo = new QComboBox;
        combo->setObjectName(keyName);
        for (const auto &item : items)
            combo->addItem(item.second, item.first);
        // A value that is not among the items gives -1, the same as no value: nothing is selected,
        // the hint shows, and a required field then asks for a choice.
        combo->setCurrentIndex(value ? combo->findData(*value) : -1);
        RecoveryInputArgs look;
        look.dropdown = true;
        look.hint = hint.isEmpty() ? QStringLiteral("Select ") + label : hint;
        recovery_form_widgets::recoveryInput(look).apply(combo);
        combo->setPlaceholderText(look.hint);
        const bool disabled = form.viewOnly() || locked;
        combo->setEnabled(!disabled);
        if (!disabled) {
            // activated fires for a choice made by the person and not for setCurrentIndex, so
            // drawing the page never runs onChange. It also fires when the same item is chosen
            // again, so onChange must bear being called with an unchanged value.
            QObject::connect(combo, &QComboBox::activated, s, [combo, onChange](int index) {
                if (index >= 0)
                    onChange(combo->itemData(index).toString());
            });
        }
        RecoveryFieldOptions options;
        options.required = required;
        auto *field = new RecoveryField(label, combo, options);
        if (required)
            field->setValidator([combo] {
                return combo->currentIndex() < 0 ? QStringLiteral("Required") : QString();
            });
        return field;
    }

    // Turns option records into (value, shown text) pairs. A label that is absent or null falls
    // back to the value, so {"value": "ONLINE"} is shown as ONLINE.
    static QList<QPair<QString, QString>> choiceItems(const QList<QJsonObject> &options)
    {
        QList<QPair<QString, QString>> items;
        for (const QJsonObject &o : options) {
            const QString value = json::text(o.value(QStringLiteral("value")));
            const QJsonValue label = o.value(QStringLiteral("label"));
            items.append(
                {value, label.isUndefined() || label.isNull() ? value : json::text(label)});
        }
        return items;
    }

    QWidget *dateInput()
    {
        RecoveryTapFieldOptions options;
        options.required = true;
        options.icon = QStringLiteral("calendar_today");
        const bool fault = form.contractDateFault;
        options.placeholder = fault;
        // A field that may not be changed gets no tap handler, so the calendar cannot be opened
        // from it.
        if (!s->m_saving && !form.keeps(QStringLiteral("contract_date")))
            options.onTap = [this] { pickDate(); };
        const QString shown = fault ? QStringLiteral("Stored date could not be read -- pick it")
                                    : form.contractDate.toString(QStringLiteral("dd-MM-yyyy"));
        auto *field = new RecoveryTapField(QStringLiteral("Contract Date"), shown, options);
        field->setObjectName(QStringLiteral("contract_date"));
        AgreementSheet *f = &form;
        // Only a stored date that could not be read blocks the save, and picking a date clears
        // that state.
        field->setValidator([f] {
            return f->contractDateFault ? QStringLiteral("Pick the contract date") : QString();
        });
        return field;
    }

    QCoro::Task<> pickDate()
    {
        // The inputs object belongs to the screen, so one test of the screen covers this as well
        // as s after the wait.
        QPointer<PhysicalShareSaleScreen> self(s);
        const QDate today = date_utils::todayIst();
        // With no date yet the calendar opens on today.
        const QDate initial = form.contractDate.isValid() ? form.contractDate : today;
        // The range runs from 1 January 2000 to 1 January five years ahead: on any day in 2025 the
        // last choice is 1 January 2030.
        auto picking =
            date_pick::pickDate(s, initial, QDate(2000, 1, 1), QDate(today.year() + 5, 1, 1),
                                {QStringLiteral("Contract Date"), {}});
        const std::optional<QDate> picked = co_await std::move(picking);
        if (!self || !picked)
            co_return;
        s->m_form.contractDate = *picked;
        // Marks the date as chosen and lifts the fault together, otherwise the validator would go
        // on asking for a date already picked. A cancelled calendar returns above and changes none
        // of this.
        s->m_form.contractDateSet = true;
        s->m_form.contractDateFault = false;
        s->rebuild();
    }

    // Chips of stored files; pressing one opens it.
    QWidget *storedChips(const QList<QJsonObject> &records)
    {
        // No records give null and not an empty row, so callers have to test the result before
        // adding it.
        if (records.isEmpty())
            return nullptr;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        for (const QJsonObject &r : records) {
            auto *chip = new QPushButton(json::text(r.value(QStringLiteral("name"))), row);
            chip->setObjectName(QStringLiteral("storedFileChip"));
            chip->setToolTip(QStringLiteral("On file -- view"));
            recovery_form_widgets::recoveryCompactButton(chip);
            const QString url = json::text(r.value(QStringLiteral("url")));
            PhysicalShareSaleScreen *screen = s;
            // A record without an address still gets its chip, but pressing it does nothing.
            QObject::connect(chip, &QPushButton::clicked, s, [screen, url] {
                if (!url.isEmpty())
                    media_auth::openRemoteDocument(screen, url);
            });
            layout->addWidget(chip);
        }
        layout->addStretch(1);
        return row;
    }

    using FileSlot = std::function<std::optional<RecoveryPickedFile> *()>;

    QWidget *fileInput(const QString &label, const QString &objectName, FileSlot slot,
                       const std::optional<QJsonObject> &stored, bool anyFormat)
    {
        auto *col = column(nullptr, 6);
        // A stored file takes the place of the upload box, except during a correction, when the
        // box and the stored file's chip are shown together.
        if (!stored || form.correcting()) {
            RecoveryFileBox::Params params;
            const std::optional<RecoveryPickedFile> picked = *slot();
            if (picked) {
                params.pickedName = picked->name;
                const RecoveryPickedFile file = *picked;
                params.onViewPicked = [this, file] {
                    picked_file_viewer::viewPickedFile(s, toPicked(file));
                };
                params.onRemove = [this, slot] {
                    slot()->reset();
                    s->rebuild();
                };
            }
            params.onPick = [this, slot, anyFormat] { pickInto(slot, anyFormat); };
            params.enabled = !s->m_saving && !form.viewOnly();
            auto *box = new RecoveryFileBox(params);
            box->setObjectName(objectName);
            add(col, box);
        }
        if (stored) {
            if (QWidget *chips = storedChips({*stored}))
                add(col, chips);
        }
        return new RecoveryField(label, col);
    }

    QCoro::Task<> pickInto(FileSlot slot, bool anyFormat)
    {
        QPointer<PhysicalShareSaleScreen> self(s);
        // Without extensions any file can be picked, as for the audit trail; the signed agreement
        // is limited to PDF, JPG, JPEG and PNG. A cancelled pick leaves the earlier file in place.
        platform::PickOptions options;
        if (!anyFormat)
            options.extensions = {QStringLiteral("pdf"), QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("png")};
        const auto picked = co_await platform::fileSelector().pickFile(options);
        if (!picked || !self)
            co_return;
        *slot() = fromPicked(*picked);
        s->rebuild();
    }

    using FileListSlot = std::function<QList<RecoveryPickedFile> *()>;

    // Shows the names as they are now, while the handlers look the list up again when used. The
    // index they receive comes from the drawn list, so it is checked against the current size
    // before use.
    RecoveryFileList *fileList(const QString &objectName, FileListSlot slot, bool enabled,
                               std::optional<QString> addLabel = {})
    {
        RecoveryFileList::Params params;
        params.names = AgreementSheet::fileNames(*slot());
        params.enabled = enabled;
        params.addLabel = addLabel;
        params.onAdd = [this, slot] { addFiles(slot); };
        params.onRemove = [this, slot](int i) {
            if (i >= 0 && i < slot()->size())
                slot()->removeAt(i);
            s->rebuild();
        };
        params.onView = [this, slot](int i) {
            if (i >= 0 && i < slot()->size())
                picked_file_viewer::viewPickedFile(s, toPicked(slot()->at(i)));
        };
        auto *list = new RecoveryFileList(params);
        list->setObjectName(objectName);
        return list;
    }

    QCoro::Task<> addFiles(FileListSlot slot)
    {
        QPointer<PhysicalShareSaleScreen> self(s);
        const QList<platform::PickedFile> picked = co_await platform::fileSelector().pickFiles({});
        if (picked.isEmpty() || !self)
            co_return;
        // New files are added after those already picked, and nothing filters duplicates: the same
        // file picked twice is listed twice.
        for (const platform::PickedFile &f : picked)
            slot()->append(fromPicked(f));
        s->rebuild();
    }

    QWidget *withFiles(QWidget *field, const QString &objectName, FileListSlot slot,
                       const QList<QJsonObject> &stored)
    {
        auto *col = column(nullptr, 6);
        add(col, field);
        if (QWidget *chips = storedChips(stored))
            add(col, chips);
        add(col, fileList(objectName, slot, !s->m_saving && !form.viewOnly()));
        return col;
    }

    PhysicalShareSaleScreen *s;
    AgreementSheet &form;
};

namespace {

// Finds a party by its identity and not by its index, because removing one shifts the rest: with
// the second of three gone, the third moves from index 2 to 1 but keeps its identity. The pointer
// leads into the list, so use it at once and do not keep it over a change to the list.
AgreementParty *partyOf(AgreementSheet &form, int identity)
{
    for (AgreementParty &p : form.parties) {
        if (p.identity == identity)
            return &p;
    }
    return nullptr;
}

// The contact person stands outside the nominee list but is found the same way, so its identity
// must differ from that of each nominee. Null means the person has been removed.
AgreementPerson *personOf(AgreementSheet &form, int identity)
{
    if (form.contactPerson.identity == identity)
        return &form.contactPerson;
    for (AgreementPerson &p : form.nominees) {
        if (p.identity == identity)
            return &p;
    }
    return nullptr;
}

QWidget *grid(const QList<RecoveryCell> &cells)
{
    return new RecoveryGrid(cells);
}

} // namespace

QWidget *PhysicalShareSaleScreen::sectionOpen()
{
    AgreementSheetInputs &in = inputs();
    auto *col = column(nullptr, 0);
    // A correction implies an open sheet, which the lines below read without a test.
    if (m_form.correcting()) {
        RecoveryRejectionNote::Params note;
        note.subject = recovery_approval_widgets::recoveryRejectedWhat(*m_form.sheet);
        note.decidedBy = m_form.sheet->value(QStringLiteral("decided_by"));
        note.reason = json::text(m_form.sheet->value(QStringLiteral("decision_remarks")));
        note.approverName = recovery_approval_widgets::recoveryApproversLabel(*m_form.sheet);
        add(col, new RecoveryRejectionNote(note));
        gap(col, 16);
    }
    add(col, findBox());
    if (!m_form.sheet) {
        gap(col, 22);
        add(col, new RecoverySheetOr);
    }
    gap(col, 22);
    add(col, agreementUpload());
    gap(col, 22);
    QList<RecoveryCell> cells;
    cells.append({in.dropdown(
                      QStringLiteral("Agreement Signed"), QStringLiteral("signed"),
                      m_form.signedHow, AgreementSheetInputs::choiceItems(m_form.signedOptions),
                      m_form.keeps(QStringLiteral("signed")),
                      [this](const QString &v) {
                          // Only the step to or from an online signature changes which inputs
                          // exist, as the audit trail box comes or goes with it. Other choices
                          // leave the page as it stands.
                          const bool wasOnline = m_form.signedOnline();
                          m_form.signedHow = v;
                          if (wasOnline != m_form.signedOnline())
                              rebuild();
                      },
                      QStringLiteral("Select Online or Offline"), true),
                  6});
    if (m_form.signedOnline()) {
        cells.append({in.fileInput(
                          QStringLiteral("Upload Audit Trail"), QStringLiteral("auditTrailBox"),
                          [this] { return &m_form.auditTrailFile; }, m_form.auditTrail, true),
                      6});
    }
    add(col, grid(cells));
    return col;
}

namespace {

QList<RecoveryCell>
clientCells(PhysicalShareSaleScreen *screen, AgreementSheetInputs &in, RecoveryClientInfo &info,
            const std::function<void(const std::optional<QJsonObject> &)> &onPick)
{
    // With no client chosen this is an empty object, and the cells filled from it are drawn blank.
    const QJsonObject c = info.client.value_or(QJsonObject());
    const auto value = [&c](const char *key) { return json::text(c.value(QLatin1String(key))); };
    const auto readOnly = [](const QString &label, const QString &v, bool required,
                             std::optional<QString> hint = {}) {
        RecoveryReadOnlyOptions o;
        o.required = required;
        o.autoValue = true;
        o.hint = hint;
        return new RecoveryReadOnly(label, v, o);
    };
    const bool locked = in.form.keeps(info.key());
    auto *picker = new RecoveryClientPicker(
        info.client, [](QString q) { return PhysicalShareSaleService::searchClients(q); }, locked);
    picker->setObjectName(info.key());
    picker->setEnabled(!locked);
    // The cells do not update themselves. onPick has to put the client into the form and rebuild
    // the page, which draws the new client's details.
    QObject::connect(picker, &RecoveryClientPicker::picked, screen, onPick);
    RecoveryFieldOptions pickerOptions;
    pickerOptions.required = true;
    auto *pickerField = new RecoveryField(QStringLiteral("Client"), picker, pickerOptions);
    // Fixed when the page is built, which is enough because each pick rebuilds the page and with
    // it this validator.
    const bool chosen = info.client.has_value();
    pickerField->setValidator(
        [chosen] { return chosen ? QString() : QStringLiteral("Select a client"); });
    return {
        {pickerField, 6},
        {readOnly(QStringLiteral("PAN No."), value("pan_no"), false), 3},
        {readOnly(QStringLiteral("Sales Manager"), nameOf(info.salesManager), true), 3},
        {readOnly(QStringLiteral("RM Name"), nameOf(info.rm), false), 3},
        {readOnly(QStringLiteral("Service Manager"), nameOf(info.serviceManager), true), 3},
        {readOnly(QStringLiteral("Account Manager"), nameOf(info.accountManager), false), 3},
        {readOnly(QStringLiteral("Operation Executive"), nameOf(info.operationExecutive), false),
         3},
        {readOnly(QStringLiteral("Associate Status"), value("ba_status"), true,
                  QStringLiteral("Filled in from the client")),
         6},
        {readOnly(QStringLiteral("Client Email"), value("email"), false), 3},
        {readOnly(QStringLiteral("Client Phone No."), value("phone"), false), 3}};
}

QWidget *headingRow(const QString &title, const QString &objectName, QWidget *trailing)
{
    auto *row = new QWidget;
    row->setObjectName(objectName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 0);
    auto *text = new QLabel(title, row);
    text->setTextFormat(Qt::PlainText);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    layout->addWidget(text);
    auto *rule = new QFrame(row);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule, 1);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

} // namespace

QWidget *PhysicalShareSaleScreen::sectionClient()
{
    AgreementSheetInputs &in = inputs();
    auto *col = column(nullptr, 12);
    add(col, new RecoverySubheading(
                 QStringLiteral("First Party Info"),
                 QStringLiteral("Brevanta's side, as it is named on the contract."), 0));
    QList<QPair<QString, QString>> organisations;
    for (const QJsonObject &o : std::as_const(m_form.organisations)) {
        // An organisation without a whole-number id is left out, since the choice is carried as
        // the id in text and turned back into a number when picked.
        if (const auto id = recovery_approval_widgets::integerId(o.value(QStringLiteral("id"))))
            organisations.append(
                {QString::number(*id), json::text(o.value(QStringLiteral("name")))});
    }
    const auto sheetField = [this](const QString &key) {
        return AgreementSheetInputs::Resolve([this, key] { return m_form.sheetText(key); });
    };
    TextArgs idDoc;
    idDoc.hint = QStringLiteral("Document and its number");
    idDoc.suggestions = m_form.idDocumentOptions;
    TextArgs verified;
    verified.suggestions = m_form.verifiedThroughOptions;
    TextArgs twoLines;
    twoLines.lines = 2;
    // Written as text in the same way as the items above, so that the drop-down can find the
    // stored choice among them.
    const std::optional<QString> firstParty =
        m_form.firstParty ? std::optional<QString>(QString::number(*m_form.firstParty))
                          : std::nullopt;
    add(col,
        grid({
            {in.dropdown(
                 QStringLiteral("First Party Name"), QStringLiteral("first_party"), firstParty,
                 organisations, m_form.keeps(QStringLiteral("first_party")),
                 [this](const QString &v) { m_form.firstParty = v.toLongLong(); },
                 QStringLiteral("Select Organisation")),
             6},
            {in.text(QStringLiteral("Company Name"), QStringLiteral("first_party_company_name"),
                     sheetField(QStringLiteral("first_party_company_name"))),
             6},
            {in.text(QStringLiteral("Authorised Person"),
                     QStringLiteral("first_party_authorised_person"),
                     sheetField(QStringLiteral("first_party_authorised_person"))),
             6},
            {in.text(QStringLiteral("Address"), QStringLiteral("first_party_address"),
                     sheetField(QStringLiteral("first_party_address")), twoLines),
             6},
            {in.withFiles(
                 in.text(QStringLiteral("ID Documents"), QStringLiteral("first_party_id_document"),
                         sheetField(QStringLiteral("first_party_id_document")), idDoc),
                 QStringLiteral("first_party_files"), [this] { return &m_form.firstPartyFiles; },
                 m_form.firstPartySavedFiles),
             6},
            {in.text(QStringLiteral("Verified Through"),
                     QStringLiteral("first_party_verified_through"),
                     sheetField(QStringLiteral("first_party_verified_through")), verified),
             6},
        }));
    add(col, new RecoverySubheading(
                 QStringLiteral("Second Party Info"),
                 QStringLiteral("The client's side, and who looks after the deal."), 26));

    QList<RecoveryCell> cells =
        clientCells(this, in, m_form.client, [this](const std::optional<QJsonObject> &c) {
            m_form.applyClient(m_form.client, c);
            rebuild();
        });
    const qsizetype n = m_form.parties.size();
    // Draws the cells of each party. The first party's client cells are already in place from
    // m_form.client, so only later ones add their own. The reference to the party is for building
    // only; handlers keep its identity instead.
    for (qsizetype i = 0; i < n; ++i) {
        AgreementParty &party = m_form.parties[i];
        const int id = party.identity;
        // A single party has no heading and so no way to be removed. With more, a stored party
        // shows a lock where an unsaved one has its remove button.
        if (n > 1) {
            QWidget *trailing = nullptr;
            if (party.stored()) {
                trailing = new RecoverySavedLock;
            } else {
                auto *remove = new QToolButton;
                remove->setObjectName(QStringLiteral("removeParty"));
                remove->setText(QStringLiteral("\u2715"));
                remove->setToolTip(QStringLiteral("Remove this party"));
                remove->setEnabled(!m_saving && !m_form.viewOnly());
                connect(remove, &QToolButton::clicked, this, [this, id] {
                    m_form.parties.removeIf(
                        [id](const AgreementParty &p) { return p.identity == id; });
                    rebuild();
                });
                trailing = remove;
            }
            cells.append({headingRow(QStringLiteral("Party %1").arg(i + 1),
                                     QStringLiteral("partyHeading"), trailing),
                          12});
        }
        if (i > 0) {
            cells.append(clientCells(this, in, party.client,
                                     [this, id](const std::optional<QJsonObject> &c) {
                                         if (AgreementParty *p = partyOf(m_form, id))
                                             m_form.applyClient(p->client, c);
                                         rebuild();
                                     }));
        }
        const auto partyField = [this, id](const QString &key) {
            return AgreementSheetInputs::Resolve([this, id, key]() -> QString * {
                AgreementParty *p = partyOf(m_form, id);
                return p ? p->field(key) : nullptr;
            });
        };
        cells.append(
            {in.text(QStringLiteral("Second Party Name"), party.fieldKey(QStringLiteral("name")),
                     partyField(QStringLiteral("name"))),
             6});
        cells.append({in.text(QStringLiteral("Authorised Person"),
                              party.fieldKey(QStringLiteral("authorised_person")),
                              partyField(QStringLiteral("authorised_person"))),
                      6});
        cells.append({in.text(QStringLiteral("Address"), party.fieldKey(QStringLiteral("address")),
                              partyField(QStringLiteral("address")), twoLines),
                      6});
        cells.append({in.withFiles(
                          in.text(QStringLiteral("ID Document"),
                                  party.fieldKey(QStringLiteral("id_document")),
                                  partyField(QStringLiteral("id_document")), idDoc),
                          party.fieldKey(QStringLiteral("files")),
                          [this, id]() -> QList<RecoveryPickedFile> * {
                              // The file list code uses the returned pointer without a null test,
                              // so a slot has to return some list even when its party has been
                              // removed.
                              static QList<RecoveryPickedFile> none;
                              AgreementParty *p = partyOf(m_form, id);
                              return p ? &p->files : &none;
                          },
                          party.savedFiles),
                      6});
        cells.append({in.text(QStringLiteral("Verified Through"),
                              party.fieldKey(QStringLiteral("verified_through")),
                              partyField(QStringLiteral("verified_through")), verified),
                      6});
    }
    auto *addParty = new QPushButton(QStringLiteral("Add another party"));
    addParty->setObjectName(QStringLiteral("addParty"));
    addParty->setEnabled(!m_saving && !m_form.viewOnly());
    connect(addParty, &QPushButton::clicked, this, [this] {
        m_form.parties.append(m_form.newParty());
        rebuild();
    });
    cells.append({addParty, 12});
    add(col, grid(cells));
    return col;
}

QWidget *PhysicalShareSaleScreen::sectionAgreement()
{
    AgreementSheetInputs &in = inputs();
    RecoveryReadOnlyOptions codeOptions;
    codeOptions.hint = QStringLiteral("Given on submit");
    codeOptions.autoValue = true;
    const QString code = m_form.sheet
                             ? json::text(m_form.sheet->value(QStringLiteral("agreement_code")))
                             : QString();
    QStringList organisationNames;
    for (const QJsonObject &o : std::as_const(m_form.organisations)) {
        const QString name = json::text(o.value(QStringLiteral("name")));
        // Blank names would make empty entries in the suggestion menu. The names are suggestions
        // only; any other name can be typed.
        if (!name.trimmed().isEmpty())
            organisationNames.append(name);
    }
    const auto sheetField = [this](const QString &key) {
        return AgreementSheetInputs::Resolve([this, key] { return m_form.sheetText(key); });
    };
    TextArgs secondParty;
    secondParty.note = QStringLiteral("as per contract");
    secondParty.hint = QStringLiteral("Select an organisation or type the name");
    secondParty.suggestions = organisationNames;
    TextArgs months;
    months.hint = QStringLiteral("e.g. 6");
    months.integer = true;
    TextArgs threeLines;
    threeLines.lines = 3;
    return grid({
        {in.dateInput(), 3},
        {new RecoveryReadOnly(QStringLiteral("Agreement Code"), code, codeOptions), 3},
        {in.text(QStringLiteral("Second Party"), QStringLiteral("second_party_name"),
                 sheetField(QStringLiteral("second_party_name")), secondParty),
         6},
        {in.dropdown(
             QStringLiteral("Agreement / Mail Confirmation"), QStringLiteral("confirmation"),
             m_form.confirmation, AgreementSheetInputs::choiceItems(m_form.confirmationOptions),
             m_form.keeps(QStringLiteral("confirmation")),
             [this](const QString &v) {
                 // No other input depends on this choice or on the demat one, so updating the
                 // checks is enough and the page is not rebuilt.
                 m_form.confirmation = v;
                 refreshChecks();
             },
             {}, true),
         6},
        {in.text(QStringLiteral("Timeline (In Months)"), QStringLiteral("timeline"),
                 sheetField(QStringLiteral("timeline")), months),
         6},
        {in.fileInput(
             QStringLiteral("Signed Agreement"), QStringLiteral("signedAgreementBox"),
             [this] { return &m_form.signedFile; }, m_form.signedAgreement, false),
         6},
        {in.dropdown(
             QStringLiteral("Demat Account With Brevanta Capital"), QStringLiteral("demat"),
             m_form.demat, AgreementSheetInputs::choiceItems(m_form.dematOptions),
             m_form.keeps(QStringLiteral("demat")),
             [this](const QString &v) {
                 m_form.demat = v;
                 refreshChecks();
             },
             QStringLiteral("Select Value"), true),
         6},
        {in.text(QStringLiteral("Witness"), QStringLiteral("witness"),
                 sheetField(QStringLiteral("witness"))),
         6},
        {in.text(QStringLiteral("Payment Terms"), QStringLiteral("payment_terms"),
                 sheetField(QStringLiteral("payment_terms")), threeLines),
         6},
    });
}

QWidget *PhysicalShareSaleScreen::sectionPersons()
{
    AgreementSheetInputs &in = inputs();
    QList<RecoveryCell> cells;
    // Used for the nominees and the contact person alike, and it appends to cells, so the order of
    // the calls is the order on the page. What is captured by reference is used during building
    // only; the handlers made inside carry the identity.
    const auto personCells = [this, &in, &cells](const QString &title, AgreementPerson &person,
                                                 const QString &field, bool saved, bool removable) {
        const int id = person.identity;
        QWidget *trailing = nullptr;
        if (saved) {
            trailing = new RecoverySavedLock;
        } else if (removable) {
            auto *remove = new QToolButton;
            remove->setObjectName(QStringLiteral("removeNominee"));
            remove->setText(QStringLiteral("\u2715"));
            remove->setToolTip(QStringLiteral("Remove this nominee"));
            remove->setEnabled(!m_saving && !m_form.viewOnly());
            connect(remove, &QToolButton::clicked, this, [this, id] {
                m_form.nominees.removeIf(
                    [id](const AgreementPerson &p) { return p.identity == id; });
                rebuild();
            });
            trailing = remove;
        }
        cells.append({headingRow(title, QStringLiteral("personHeading"), trailing), 12});
        const auto personField = [this, id](const QString &key) {
            return AgreementSheetInputs::Resolve([this, id, key]() -> QString * {
                AgreementPerson *p = personOf(m_form, id);
                return p ? p->field(key) : nullptr;
            });
        };
        TextArgs relation;
        relation.hint = QStringLiteral("Relation with the client");
        relation.suggestions = m_form.relationOptions;
        TextArgs phone;
        phone.phone = true;
        TextArgs email;
        email.email = true;
        // An empty field name means the title serves as the label. "Nominee 2" passes "Nominee"
        // and so gets "Nominee Name", with the number left to the heading, while the contact
        // person gets "Contact Person Name".
        cells.append(
            {in.text((field.isEmpty() ? title : field) + QStringLiteral(" Name"),
                     person.fieldKey(QStringLiteral("name")), personField(QStringLiteral("name"))),
             6});
        cells.append(
            {in.text(QStringLiteral("Relation"), person.fieldKey(QStringLiteral("relation")),
                     personField(QStringLiteral("relation")), relation),
             6});
        cells.append({in.text(QStringLiteral("Contact Number"),
                              person.fieldKey(QStringLiteral("contact_number")),
                              personField(QStringLiteral("contact_number")), phone),
                      6});
        cells.append({in.text(QStringLiteral("Mail ID"), person.fieldKey(QStringLiteral("email")),
                              personField(QStringLiteral("email")), email),
                      6});
        // ID proof: its type, the stored files and the files picked for it.
        auto *proof = column(nullptr, 6);
        QList<QPair<QString, QString>> types;
        for (const QString &t : std::as_const(m_form.idTypeOptions))
            types.append({t, t});
        add(proof, in.dropdown(
                       QStringLiteral("ID Proof"), person.idKey(), person.idType, types,
                       m_form.keeps(person.idKey()),
                       [this, id](const QString &v) {
                           if (AgreementPerson *p = personOf(m_form, id))
                               p->idType = v;
                           // The upload list below takes its label and its enabled state from the
                           // ID type, so it has to be drawn again.
                           rebuild();
                       },
                       QStringLiteral("Select ID Type")));
        if (QWidget *chips = in.storedChips(person.savedFiles))
            add(proof, chips);
        // Files can be added only once the ID type is chosen; until then the list is disabled and
        // its label says what to do first.
        const bool typed = person.idType.has_value();
        add(proof, in.fileList(
                       person.fieldKey(QStringLiteral("files")),
                       [this, id]() -> QList<RecoveryPickedFile> * {
                           static QList<RecoveryPickedFile> none;
                           AgreementPerson *p = personOf(m_form, id);
                           return p ? &p->files : &none;
                       },
                       !m_saving && !m_form.viewOnly() && typed,
                       typed ? QStringLiteral("Upload ") + *person.idType
                             : QStringLiteral("Select the ID type to upload")));
        cells.append({proof, 6});
    };
    const qsizetype n = m_form.nominees.size();
    for (qsizetype i = 0; i < n; ++i) {
        AgreementPerson &p = m_form.nominees[i];
        // A lone nominee is titled without a number and gets neither lock nor remove button. From
        // two on, each saved one shows the lock and each unsaved one can be removed.
        personCells(n > 1 ? QStringLiteral("Nominee %1").arg(i + 1) : QStringLiteral("Nominee"), p,
                    QStringLiteral("Nominee"), n > 1 && p.saved, n > 1 && !p.saved);
    }
    auto *addNominee = new QPushButton(QStringLiteral("Add another nominee"));
    addNominee->setObjectName(QStringLiteral("addNominee"));
    addNominee->setEnabled(!m_saving && !m_form.viewOnly());
    connect(addNominee, &QPushButton::clicked, this, [this] {
        m_form.nominees.append(m_form.newPerson());
        rebuild();
    });
    cells.append({addNominee, 12});
    personCells(QStringLiteral("Contact Person"), m_form.contactPerson, QString(), false, false);
    return grid(cells);
}

QWidget *PhysicalShareSaleScreen::sectionRemarks()
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(QStringLiteral("remarks"));
    edit->setPlainText(m_form.remarks);
    const bool locked = m_form.keeps(QStringLiteral("remarks"));
    edit->setReadOnly(locked);
    edit->setFixedHeight(24 * 4 + 12);
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Add remarks");
    look.readOnly = m_form.filling() && locked;
    recovery_form_widgets::recoveryInput(look).apply(edit);
    // The text counts towards no section's readiness, so only the form is updated.
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this, edit] { m_form.remarks = edit->toPlainText(); });
    return edit;
}

// The inputs live as long as the screen: their controls call back into them.
AgreementSheetInputs &PhysicalShareSaleScreen::inputs()
{
    // Made on first use and kept, not made anew with each page, because handlers and waiting file
    // or date picks hold a pointer to it across rebuilds.
    if (!m_inputs)
        m_inputs = std::make_unique<AgreementSheetInputs>(this);
    return *m_inputs;
}

// Defined here because Ui and AgreementSheetInputs are complete types only in this source, and
// destroying a unique_ptr needs the complete type.
PhysicalShareSaleScreen::~PhysicalShareSaleScreen() = default;
