/*
 * Draws and runs the form that records a status update on a deal code, or corrects a stored one.
 * m_form holds the values as entered and m_baseline the last clean copy, so a difference between
 * them means unsaved work. Options come first, then a chosen deal has its record read, and
 * submit() sends the form through the send guard. Changes that alter the layout go through
 * rebuild(), which makes the whole page anew from m_form, while the saving and opening locks are
 * only applied to the widgets on show by refreshLock(). After a wait, the coroutines test that the
 * screen still exists and is live before touching members.
 */
#include "features/recovery_tracking/screens/physical_share_status_update_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/utils/upload_files.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/recovery_tracking/models/status_update_values.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "features/recovery_tracking/services/status_update_service.h"
#include "features/recovery_tracking/services/tracking_entry_save.h"
#include "features/recovery_tracking/widgets/deal_overview_cards.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_file_box.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace status_update_values;

namespace {

// Shown for a failure that is not a StatusUpdateException, so that raw exception text does not
// reach the user.
const QString kGenericStatusFailure =
    QStringLiteral("Something went wrong. Please check your connection and try again.");

// The day in Indian time, whatever the machine's own time zone says. Default dates and picker
// ranges are taken from here so that they agree with one another.
QDate statusToday()
{
    return date_utils::todayIst();
}

// What the check compares between a sent update and a stored one.
const QStringList &statusCheckKeys()
{
    // A stored row must agree with the payload on these five fields to be taken as the update that
    // was sent. The list is built once, on the first call, and handed out by reference.
    static const QStringList keys{QStringLiteral("entry_date"), QStringLiteral("rta_level_status"),
                                  QStringLiteral("case_status"), QStringLiteral("update_from_rta"),
                                  QStringLiteral("client_update")};
    return keys;
}

// After a new update timed out: the list holds it when an entry of the deal code carries what
// was sent.
QCoro::Task<send::CheckResult> findSavedStatusUpdate(QJsonObject payload)
{
    // A new update has no id to read back, so the list is searched instead. A failure of this read
    // is not caught here and passes to whoever awaits the check.
    const QList<QJsonObject> rows = co_await StatusUpdateService::fetchList();
    const QString dealCode = text(payload.value(QStringLiteral("deal_code")));
    for (const QJsonObject &row : rows) {
        QString rowCode = text(row.value(QStringLiteral("deal_code")));
        // The deal code may stand on the row itself or inside its nested deal object. A row
        // without its own deal_code but with deal.deal_code "D1" is compared as "D1".
        if (rowCode.isEmpty())
            rowCode = text(
                row.value(QStringLiteral("deal")).toObject().value(QStringLiteral("deal_code")));
        // The deal code alone is not enough, as one deal can hold many updates: a row for the same
        // deal with another client_update is passed over. The first row that matches on both
        // counts is returned.
        if (rowCode == dealCode && recovery_send::holdsPayload(row, payload, statusCheckKeys()))
            co_return send::CheckResult::found(row);
    }
    co_return send::CheckResult::notFound();
}

// After a correction timed out: the record read again holds what was sent.
QCoro::Task<send::CheckResult> reloadStatusUpdate(qint64 id, QJsonObject payload)
{
    // With a known id only that one record is read, and the lambda holds its own copy of the id.
    // The same five keys decide here as for a new update, so both checks mean the same by "saved".
    return recovery_send::holdingPayload([id] { return StatusUpdateService::fetch(id); }, payload,
                                         statusCheckKeys());
}

QLabel *statusDialogLabel(const QString &text, QWidget *parent, const char *objectName = nullptr)
{
    auto *label = wrappedLabel(text, {}, {}, parent);
    if (objectName)
        label->setObjectName(QLatin1String(objectName));
    return label;
}

// Clicking accepts the dialog, which is what ends the wait in showFailure() and showSaved().
QPushButton *statusDialogButton(QDialog *dialog, const char *objectName, const QString &text)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(objectName));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

// The focused text field, found again by name after the page is rebuilt.
struct StatusFocus
{
    // Object name of the field. The widget itself cannot be remembered, since rebuild() replaces
    // it, but its successor gets the same name.
    QString name;
    // Cursor position in characters. It stays -1 when no text field had the focus, and then the
    // empty name stops the restore before this is read.
    int cursor = -1;
};

// Answers with an empty name unless the focus is in a named line edit or plain text edit under
// root. Buttons, combo boxes and pickers therefore lose their focus over a rebuild, while typing
// can go on where it was.
StatusFocus statusFocusOf(QWidget *root)
{
    QWidget *f = root ? root->focusWidget() : nullptr;
    if (!f || !root->isAncestorOf(f) || f->objectName().isEmpty())
        return {};
    if (auto *line = qobject_cast<QLineEdit *>(f))
        return {f->objectName(), line->cursorPosition()};
    if (auto *text = qobject_cast<QPlainTextEdit *>(f))
        return {f->objectName(), text->textCursor().position()};
    return {};
}

// Does nothing when the field is gone or disabled. The SRN field, for example, is no longer built
// once the RTA status stops being a settled one, so the lookup by name finds nothing. rebuild()
// calls this after refreshLock(), so the enabled state tested here is the final one.
void restoreStatusFocus(QWidget *root, const StatusFocus &focus)
{
    if (focus.name.isEmpty() || !root)
        return;
    QWidget *w = root->findChild<QWidget *>(focus.name);
    if (!w || !w->isEnabled())
        return;
    w->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setCursorPosition(focus.cursor);
    if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
        QTextCursor c = text->textCursor();
        // The position is capped at the length of the new text, because setPosition() refuses a
        // place beyond the end. With a remembered 40 and 25 characters of text the cursor goes to
        // 25.
        c.setPosition(qMin(focus.cursor, text->toPlainText().size()));
        text->setTextCursor(c);
    }
}

} // namespace

// The first load is queued instead of called, so it starts from the event loop after the code that
// made the screen has finished with it. The screen may be deleted before that, hence the guarded
// pointer in the queued call.
PhysicalShareStatusUpdateScreen::PhysicalShareStatusUpdateScreen(Params params, QWidget *parent)
    : RecoverySheetScreen({QStringLiteral("physicalShareStatusUpdateScreen"),
                           QStringLiteral("Status Update"), QStringLiteral("statusState"),
                           QStringLiteral("the status update")},
                          parent),
      m_params(std::move(params))
{
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        // m_saving mirrors the guard's busy state. Only the lock is redrawn, as a rebuild here
        // would replace every widget for a change that touches just their enabled state.
        m_saving = busy;
        refreshLock();
    });
    // The entry date is preset before the baseline is copied. The other way round, an untouched
    // form would already count as having unsaved values.
    m_form.entryDate = statusToday();
    m_baseline = m_form;
    // Try again over options not current reads them again, keeping the form as typed.
    connect(m_view, &LoadedStateView::retryRequested, this, [this] {
        detach(m_view->phase() == LoadedStateView::Phase::Stale ? refreshOptions() : load());
    });
    rebuild();
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                detach(self->load());
        },
        Qt::QueuedConnection);
}

PhysicalShareStatusUpdateScreen::~PhysicalShareStatusUpdateScreen() = default;

bool PhysicalShareStatusUpdateScreen::hasUnsavedValues() const
{
    return !m_form.sameValues(m_baseline);
}

// Needs a real exception: rethrowing a null pointer is undefined, so loadDeal(), refreshOptions()
// and open() test the caught failure before calling this.
QString PhysicalShareStatusUpdateScreen::failureText(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const StatusUpdateException &e) {
        return e.message();
    } catch (...) {
        return kGenericStatusFailure;
    }
}

// True only when the deal's record was read and its last read did not fail. submit() hands this to
// payload(), since the folio number and Acquired By are filled from that record and mean nothing
// without it.
bool PhysicalShareStatusUpdateScreen::dealFieldsShown() const
{
    return m_dealRecord.has_value() && !m_dealError.has_value();
}

// The baseline and the leave guard must move together. If only one were updated, the screen's own
// question about dropping changes and the guard's question on leaving could disagree.
void PhysicalShareStatusUpdateScreen::markClean()
{
    m_baseline = m_form;
    m_leave->markClean();
}

// ---- loading

QCoro::Task<> PhysicalShareStatusUpdateScreen::load()
{
    // Reads the options with the page taken away, unlike refreshOptions(), which leaves it on
    // show. The guarded pointer is taken before the wait because the screen can be deleted while
    // the answer is on its way.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const int shown = m_load.begin(m_view);
    rebuild();
    QCoro::Task<std::optional<QJsonObject>> loading = fetchForLoad<QJsonObject>(
        shown, [] { return StatusUpdateService::fetchOptions(); });
    const std::optional<QJsonObject> answer = co_await std::move(loading);
    // No answer means the load failed, and an answer that is no longer current belongs to a screen
    // that is gone or to an overtaken load. Neither may write to the members below.
    if (!answer || !recovery_sheet_page::current(self, m_live, m_view, shown))
        co_return;
    m_view->succeed(shown, 1);
    // m_started is set only by a load that succeeded. If the first try fails and Try again
    // succeeds, this is still true then, so the deal given in the parameters is opened. Later
    // loads do not pick it again over the user's work.
    const bool first = !m_started;
    m_started = true;
    m_options = StatusUpdateOptions::fromJson(*answer);
    // The default case status is put into an empty new form only. It goes into the baseline too,
    // so the preset does not count as an unsaved value.
    if (!m_form.updating() && !m_form.deal) {
        m_form.caseStatus = m_options.defaultCaseStatus;
        m_baseline.caseStatus = m_form.caseStatus;
    }
    // Must be cleared before the rebuild, which builds no page while loading is set.
    m_load.loading = false;
    rebuild();
    if (first && m_params.dealId)
        startOnDeal();
}

// Needs the options, as the deal is looked up among their rows, and needs m_params.dealId to be
// set; load() sees to both. A deal that is not among the rows gets a message and the form stays
// empty.
void PhysicalShareStatusUpdateScreen::startOnDeal()
{
    const auto row = startRow(m_options.deals, *m_params.dealId, m_params.dealCode);
    if (!row) {
        app_messages::showErrorMessage(QStringLiteral("This deal cannot take a status update."));
        return;
    }
    pickDeal(*row);
    // Comes after pickDeal(), whose carryFrom() is given the default case status and would
    // otherwise have the last word. Marking the form clean again keeps the handed-over status from
    // counting as the user's own edit.
    if (!m_params.caseStatus.isEmpty()) {
        m_form.caseStatus = m_params.caseStatus;
        markClean();
        rebuild();
    }
}

// Replaces the options and leaves m_form alone, so typed values survive. The rebuild is needed for
// the new next code and the new rows to show, and because the deal picker's values are positions
// in the old list.
QCoro::Task<> PhysicalShareStatusUpdateScreen::refreshOptions()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    // The options on show again: a failure keeps them under the not-current notice.
    const int shown = m_view->beginReload();
    auto reading =
        recovery_send::caught<QJsonObject>([] { return StatusUpdateService::fetchOptions(); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(reading);
    if (!self || !recovery_sheet_page::stillCurrent(m_live, m_view, shown))
        co_return;
    if (got.failure) {
        m_view->fail(shown, failureText(got.failure));
        co_return;
    }
    m_options = StatusUpdateOptions::fromJson(*got.value);
    m_view->succeed(shown, 1);
    rebuild();
}

// ---- the deal

QCoro::Task<> PhysicalShareStatusUpdateScreen::chooseDeal(QJsonObject row)
{
    // The row is taken by value, as the options it came from can be replaced while the question
    // about unsaved values is open.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    // Choosing the deal already on the form changes nothing, so no question is asked and nothing
    // typed is lost.
    if (dealKey(row) == dealKey(m_form.deal))
        co_return;
    if (hasUnsavedValues()) {
        const bool drop = co_await confirmDrop();
        // The dialog can outlive the screen. self is tested first, since m_live is itself a member
        // and cannot be read once the screen is gone.
        if (!self || !m_live->isLive())
            co_return;
        if (!drop) {
            rebuild(); // the picker shows the deal kept
            co_return;
        }
    }
    pickDeal(row);
}

// Puts the form on another deal without asking; chooseDeal() asks first where there is something
// to lose. The old deal's record and the fields taken from it are cleared before the rebuild, so
// one deal's particulars never appear under another's code. The form is marked clean because
// everything in it now comes from the row and the defaults. The record itself is read afterwards,
// with the page already on show.
void PhysicalShareStatusUpdateScreen::pickDeal(const QJsonObject &row)
{
    m_form.deal = row;
    m_form.carryFrom(row, m_options.defaultCaseStatus, statusToday());
    m_send->reset(); // another entry
    m_dealRecord.reset();
    m_form.dealFieldsFrom(std::nullopt);
    markClean();
    rebuild();
    detach(loadDeal());
}

// Reads the record behind the overview cards and the folio and Acquired By fields. It is started
// by picking a deal, by opening or correcting an entry and by the cards' Retry, so several reads
// may be under way at once and only the newest may write its answer.
QCoro::Task<> PhysicalShareStatusUpdateScreen::loadDeal()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const QString key = dealKey(m_form.deal);
    const std::optional<qint64> id =
        m_form.deal ? json::optInteger(m_form.deal->value(QStringLiteral("id"))) : std::nullopt;
    // Without a usable deal id there is nothing to read. Reads still under way are made out of
    // date first, so that a late answer cannot fill the cleared fields.
    if (!id) {
        m_dealLoads.invalidate();
        m_dealRecord.reset();
        m_dealLoading = false;
        m_dealError.reset();
        rebuild();
        co_return;
    }
    const int generation = m_dealLoads.begin();
    m_dealLoading = true;
    m_dealError.reset();
    rebuild();
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [sale = *id, dealCode = text(m_form.deal->value(QStringLiteral("deal_code")))] {
            return StatusUpdateService::fetchDeal(sale, dealCode);
        });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    std::optional<QString> error;
    if (got.failure)
        error = failureText(got.failure);
    const QJsonObject record = got.value.value_or(QJsonObject());
    // Suppose deal A is being read and the user picks deal B, which starts a newer read. When A's
    // answer arrives its generation is no longer current and it is dropped here, before
    // m_dealLoading is touched, so the cards go on showing B as loading. The key test also drops
    // an answer whose deal has left the form in some other way.
    if (!m_dealLoads.isCurrent(generation) || dealKey(m_form.deal) != key)
        co_return;
    if (!error) {
        m_dealRecord = record;
        // Taken before the fields are written. The record goes into both the form and the
        // baseline, so loading it does not turn a clean form into an unsaved one. If the user
        // typed a client update during the read, clean is false, the baseline takes only the
        // deal's fields and the typed text still counts as unsaved.
        const bool clean = !hasUnsavedValues();
        m_form.dealFieldsFrom(record);
        m_baseline.dealFieldsFrom(record);
        if (clean)
            markClean();
    }
    m_dealError = error;
    m_dealLoading = false;
    rebuild();
}

// ---- opening, new entry, list

QCoro::Task<> PhysicalShareStatusUpdateScreen::open(qint64 id)
{
    // Loads a stored entry into the form for correction. It replaces the form without asking, so
    // reload() and openList() put the question about unsaved values before calling it.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    // Locks the screen for the length of the read, so that nothing can be typed or started that
    // the incoming record would wipe out.
    m_opening = true;
    refreshLock();
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching =
        recovery_send::caught<QJsonObject>([id] { return StatusUpdateService::fetch(id); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    // The lock is lifted on success and on failure alike. On failure the form is still as it was,
    // since nothing is written to it before the record has arrived.
    m_opening = false;
    if (got.failure) {
        refreshLock();
        app_messages::showErrorMessage(failureText(got.failure));
        co_return;
    }
    const QString previous = dealKey(m_form.deal);
    m_form.fill(*got.value, statusToday());
    // With the same deal as before, the record on show is kept while loadDeal() reads it again, so
    // the cards do not go empty on a plain reload. For another deal it is dropped at once.
    if (dealKey(m_form.deal) != previous) {
        m_dealRecord.reset();
        m_form.dealFieldsFrom(std::nullopt);
    }
    markClean();
    rebuild();
    co_await loadDeal();
}

// Only an entry under correction can be read again; a new one has no stored state to go back to.
QCoro::Task<> PhysicalShareStatusUpdateScreen::reload()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked() || !m_form.editingId)
        co_return;
    if (hasUnsavedValues()) {
        const bool drop = co_await confirmDrop();
        if (!drop || !self || !m_live->isLive())
            co_return;
    }
    co_await open(*m_form.editingId);
}

QCoro::Task<> PhysicalShareStatusUpdateScreen::newUpdate()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    if (hasUnsavedValues()) {
        const bool drop = co_await confirmDrop();
        if (!drop || !self || !m_live->isLive())
            co_return;
    }
    clearForm();
}

// Goes back to an empty new entry without asking. Reads of the former deal are made out of date,
// since a late answer would otherwise bring its record back. The send guard is reset because what
// follows is another entry, and the form is marked clean because it holds nothing but defaults.
void PhysicalShareStatusUpdateScreen::clearForm()
{
    m_form.clear(m_options.defaultCaseStatus, statusToday());
    m_dealLoads.invalidate();
    m_dealRecord.reset();
    m_dealLoading = false;
    m_dealError.reset();
    m_send->reset();
    markClean();
    rebuild();
}

QCoro::Task<> PhysicalShareStatusUpdateScreen::openList()
{
    // Waits for the list to hand back the id of the entry picked there. The unsaved values are
    // asked about only after a pick, so a look at the list costs the user nothing.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (isLocked() || !nav)
        co_return;
    const QString route = tracking_list_routes::statusUpdateList;
    const QVariant picked = co_await nav->push(route);
    if (!self || !m_live->isLive())
        co_return;
    bool ok = false;
    const qint64 id = picked.toLongLong(&ok);
    // Leaving the list without a pick gives an invalid value, which ends here. A value that is no
    // number, or an id of 0 or less, ends here as well.
    if (!picked.isValid() || !ok || id <= 0)
        co_return;
    if (hasUnsavedValues()) {
        const bool drop = co_await confirmDrop();
        if (!drop || !self || !m_live->isLive())
            co_return;
    }
    co_await open(id);
}

// ---- pickers

QCoro::Task<> PhysicalShareStatusUpdateScreen::pickEntryDate()
{
    // The range and the day first shown come from the form, worked out anew at each opening.
    // Closing the calendar without a choice leaves the date as it was.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    const StatusUpdateDateRange range = m_form.entryDateRange(statusToday());
    const QString title = QStringLiteral("Entry date");
    auto picking = date_pick::pickDate(this, range.initial, range.first, range.last, {title, {}});
    const std::optional<QDate> day = co_await std::move(picking);
    if (!day || !self || !m_live->isLive())
        co_return;
    m_form.setEntryDate(*day);
    rebuild();
}

QCoro::Task<> PhysicalShareStatusUpdateScreen::pickFollowUp()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    const StatusUpdateDateRange range = m_form.followUpRange(statusToday());
    const QString title = QStringLiteral("Follow-up date");
    auto picking = date_pick::pickDate(this, range.initial, range.first, range.last, {title, {}});
    const std::optional<QDate> day = co_await std::move(picking);
    if (!day || !self || !m_live->isLive())
        co_return;
    m_form.followUpDate = *day;
    rebuild();
}

// One picker for the dates that may stay empty; field says which member of the form is read and
// written. latest is the caller's upper limit: today for the exact date of EL/LOC, a later planned
// limit for the expected one.
QCoro::Task<> PhysicalShareStatusUpdateScreen::pickOptionalDate(QDate StatusUpdateForm::*field,
                                                                QString title, QDate latest)
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked())
        co_return;
    const auto range = StatusUpdateForm::optionalRange(m_form.*field, latest, statusToday());
    auto picking = date_pick::pickDate(this, range.initial, range.first, range.last, {title, {}});
    const std::optional<QDate> day = co_await std::move(picking);
    if (!day || !self || !m_live->isLive())
        co_return;
    m_form.*field = *day;
    rebuild();
}

QCoro::Task<> PhysicalShareStatusUpdateScreen::chooseFile()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    // A stored attachment is not replaced from here. The file box is given no pick action in that
    // case either, so the rule holds for the button and for any other caller.
    if (isLocked() || m_form.savedAttachment)
        co_return;
    const platform::PickOptions pickOptions;
    const auto picked = co_await platform::fileSelector().pickFile(pickOptions);
    if (!picked || !self || !m_live->isLive())
        co_return;
    // Name and size are judged before the file enters the form. A refused file leaves an earlier
    // pick in place.
    if (const auto refusal = upload_file_utils::uploadRefusal(picked->name, picked->size)) {
        app_messages::showErrorMessage(*refusal);
        co_return;
    }
    m_form.file = *picked;
    rebuild();
}

// ---- saving

QCoro::Task<> PhysicalShareStatusUpdateScreen::submit()
{
    // Sends the form as a new update or as a correction, depending on whether it holds an entry
    // id. The values are copied into payload, file and id before anything is sent, so the sending,
    // the check after a timeout and the dialog at the end all speak of the same entry.
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    if (isLocked() || m_load.loading)
        co_return;
    // Asked on its own before the validators run, so the user gets a message that names the
    // missing deal.
    if (!m_form.deal) {
        app_messages::showErrorMessage(QStringLiteral("Choose the deal code first."));
        co_return;
    }
    // Two tests have to pass: the validators, which belong to the widgets on show, and the form's
    // own list of missing values. Without a page there is nothing to validate and the form is not
    // sent.
    const bool valid = m_page ? m_page->validate() : false;
    if (!valid || !m_form.missingRequired().isEmpty()) {
        app_messages::showErrorMessage(QStringLiteral("Please fill the highlighted fields."));
        co_return;
    }
    // Remembered now because filling or clearing the form after the save changes what updating()
    // answers, while the dialog still needs to know which of the two it was.
    const bool corrected = m_form.updating();
    const QJsonObject payload = m_form.payload(m_options.rtaSettled, dealFieldsShown());
    std::optional<RecoveryPickedFile> file;
    if (m_form.file) {
        file = RecoveryPickedFile{m_form.file->name, m_form.file->path, std::nullopt};
        // The bytes stay unset when the pick brought no data with it, which leaves the name and
        // path to go by; an empty array would look like an empty file.
        if (!m_form.file->data.isEmpty())
            file->bytes = m_form.file->data;
    }
    const std::optional<qint64> id = m_form.editingId;
    // Captures by value, so a repeated call sends exactly the same entry. The key is supplied by
    // the guard for each call.
    send::SendStep step = [file, id, payload](QString key) {
        return tracking_entry_save::run(&StatusUpdateService::save, file, id, payload, key);
    };
    send::CheckStep check;
    // How to find out whether a save without an answer went through: a correction is read back by
    // its id, a new update is looked for in the list.
    if (id) {
        const qint64 editing = *id;
        check = [editing, payload] { return reloadStatusUpdate(editing, payload); };
    } else {
        check = [payload] { return findSavedStatusUpdate(payload); };
    }
    // Built from the payload and the file together, so that a changed attachment alone also makes
    // for a different entry.
    const QByteArray fingerprint =
        tracking_entry_save::fingerprint(payload, QStringLiteral("attachment"), file);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    const send::Outcome outcome = co_await sending;
    if (!self || !m_live->isLive())
        co_return;
    // The save definitely did not happen, so the form is left exactly as typed and the user can
    // put it right and submit again.
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        const QString title = QStringLiteral("Could not save");
        const QString name = QStringLiteral("couldNotSave");
        co_await showFailure(title, outcome.message, name);
        co_return;
    }
    if (!outcome.ok()) {
        // Not confirmed: the guard has said so and checked; the form stays as typed.
        detach(refreshOptions());
        co_return;
    }
    const QJsonObject answer = outcome.reply;

    // What the dialog shows when the server's answer could not be read.
    QJsonObject shown = answer;
    // An empty reply still means the entry was saved. The dialog's values are then put together
    // from the form, which must happen before clearForm() below. For a new update the code stays
    // blank, as only the server knows it.
    if (shown.isEmpty()) {
        QString statusLabel = m_form.caseStatus.value_or(QString());
        for (const QJsonObject &o : std::as_const(m_options.caseStatuses)) {
            if (text(o.value(QStringLiteral("value"))) == statusLabel)
                statusLabel = text(o.value(QStringLiteral("label")));
        }
        shown = {
            {QStringLiteral("code"), corrected ? m_form.editingCode : QString()},
            {QStringLiteral("deal"), m_form.deal.value_or(QJsonObject())},
            {QStringLiteral("rta_level_status"), m_form.rtaLevelStatus.value_or(QString())},
            {QStringLiteral("case_status_label"), statusLabel},
            {QStringLiteral("follow_up_date"), payload.value(QStringLiteral("follow_up_date"))}};
    }
    if (corrected) {
        // A correction stays open after the save and takes on the server's version of the entry.
        // If that version carries no deal, the one already on the form is kept, since the page and
        // loadDeal() depend on it.
        if (!answer.isEmpty()) {
            const std::optional<QJsonObject> deal = m_form.deal;
            m_form.fill(answer, statusToday());
            if (!m_form.deal)
                m_form.deal = deal;
        } else {
            // No record came back to fill from, so the typed values stand. The picked file is
            // dropped because it has been sent; left in the form, the next Update would send it
            // once more.
            m_form.file.reset();
        }
        markClean();
        rebuild();
        // The deal's record is read again so that its overview cards can take in the correction
        // just saved.
        detach(loadDeal());
    } else {
        clearForm();
    }
    // Brings the next free code and the current deal rows. It is not waited for, so the dialog
    // opens at once. The rebuild that follows does not disturb the dialog, which is a child of the
    // screen and not of the page.
    detach(refreshOptions());
    co_await showSaved(shown, corrected);
}

// The strings are taken by value because they have to last as long as the dialog is open. The
// message sits in a scroll area, so a long text from the server cannot push the OK button out of
// reach.
QCoro::Task<> PhysicalShareStatusUpdateScreen::showFailure(QString title, QString message,
                                                           QString objectName)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(objectName);
    const auto frame = recovery_dialogs::buildFrame(dialog, title, nullptr, 400);
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(statusDialogLabel(message, scroll, "couldNotSaveText"));
    frame.content->addWidget(scroll);
    frame.actions->addWidget(statusDialogButton(dialog, "couldNotSaveOk", QStringLiteral("OK")));
    co_await recovery_dialogs::run(dialog);
}

QCoro::Task<> PhysicalShareStatusUpdateScreen::showSaved(QJsonObject record, bool corrected)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("statusUpdateSaved"));
    QLabel *icon =
        recovery_look::iconLabel(QStringLiteral("check_circle"),
                                 recovery_look::color(recovery_tracking_look::okGreen), 40, dialog);
    const auto frame =
        recovery_dialogs::buildFrame(dialog,
                                     corrected ? QStringLiteral("Status update corrected")
                                               : QStringLiteral("Status update saved"),
                                     icon, 400);
    const auto deal = json::optObject(record.value(QStringLiteral("deal")));
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Code"), text(record.value(QStringLiteral("code")))},
        {QStringLiteral("Deal Code"), deal ? dealName(*deal) : QString()},
        {QStringLiteral("RTA Level Status"),
         text(record.value(QStringLiteral("rta_level_status")))},
        {QStringLiteral("Case Status"), text(record.value(QStringLiteral("case_status_label")))},
        {QStringLiteral("Follow-up Date"),
         shownDate(record.value(QStringLiteral("follow_up_date")))}};
    auto *grid = new QGridLayout;
    grid->setColumnMinimumWidth(0, 120);
    for (int i = 0; i < lines.size(); ++i) {
        QLabel *label = statusDialogLabel(lines.at(i).first, dialog);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, recovery_look::color(recovery_tracking_look::muted));
        label->setPalette(p);
        QLabel *value = statusDialogLabel(lines.at(i).second, dialog);
        // The value labels are named by their row, from savedValue0 for the code to savedValue4
        // for the follow-up date, so the order of the lines above also fixes these names.
        value->setObjectName(QStringLiteral("savedValue%1").arg(i));
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
    }
    frame.content->addLayout(grid);
    frame.actions->addWidget(
        statusDialogButton(dialog, "statusUpdateSavedOk", QStringLiteral("OK")));
    co_await recovery_dialogs::run(dialog);
}

// ---- drawing

QWidget *PhysicalShareStatusUpdateScreen::control(QWidget *widget)
{
    // Registers a widget for locking and hands it back, so the call can wrap an argument. An input
    // that is not passed through here stays usable while a save or an opening is under way.
    m_controls.append(widget);
    return widget;
}

// Brings the widgets on show in line with the current lock, keeping typed text, focus and scroll
// position. It has to be called after m_saving or m_opening changes unless a rebuild follows,
// which calls it itself.
void PhysicalShareStatusUpdateScreen::refreshLock()
{
    const bool locked = isLocked();
    for (const QPointer<QWidget> &w : std::as_const(m_controls)) {
        // A combo with nothing to choose from is marked statusInert when it is built. Without this
        // test, lifting the lock would enable it along with the rest.
        if (w)
            w->setEnabled(!locked && !w->property("statusInert").toBool());
    }
    if (m_page)
        m_page->setBusy(m_opening);
    if (m_actions) {
        m_actions->setSaving(m_saving);
        m_actions->saveButton()->setEnabled(!locked);
        m_actions->cancelButton()->setEnabled(!locked);
    }
}

// Replaces the page with one built from m_form, so a value has to be in m_form before this is
// called or it is lost from the screen. Scroll position and text cursor are read from the old page
// first and put back at the end, which makes the exchange hard to notice in the middle of typing.
void PhysicalShareStatusUpdateScreen::rebuild()
{
    StatusFocus focus = statusFocusOf(m_body);
    // Stays -1 when there was no old page, and then the new one is left at the top.
    int scroll = -1;
    if (m_body) {
        if (auto *area = m_body->findChild<QScrollArea *>())
            scroll = area->verticalScrollBar()->value();
        // Rebuilds are often started by a signal from a widget inside this very page, such as a
        // combo or a clear button, so the page cannot be deleted on the spot. It is hidden and
        // detached now and deleted once control is back in the event loop.
        m_pageColumn->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr); // out of the screen's children at once
        m_body->deleteLater();
    }
    // The list refers to widgets of the old page; buildPage() fills it again through control().
    m_controls.clear();
    m_body = nullptr;
    // Loading and a failed load are the loaded state's; the page is built once options came.
    if (m_load.loading || m_load.error) {
        refreshLock();
        return;
    }
    QWidget *body = buildPage();
    m_body = body;
    m_pageColumn->addWidget(body, 1);
    body->show();
    // The guard has to be pointed at each new page, since the one it watched before is about to be
    // deleted.
    m_leave->watch(body);
    syncLeave();
    refreshLock();
    if (scroll >= 0) {
        if (auto *area = body->findChild<QScrollArea *>())
            area->verticalScrollBar()->setValue(scroll);
    }
    restoreStatusFocus(body, focus);
}

// Builds header, cards and buttons from the present state and changes no form value. The cards
// receive a copy of the deal's state, so a later change to m_dealRecord, m_dealLoading or
// m_dealError shows only after another rebuild. The buttons' handlers hold a guarded pointer, as
// they start work that can outlast the click.
QWidget *PhysicalShareStatusUpdateScreen::buildPage()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const bool correcting = m_form.updating();
    QList<QWidget *> actions;
    if (correcting) {
        auto *reloadButton = new QPushButton(QStringLiteral("Reload"));
        reloadButton->setObjectName(QStringLiteral("reloadButton"));
        reloadButton->setFlat(true);
        reloadButton->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
        connect(reloadButton, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->reload());
        });
        auto *newButton = new QPushButton(QStringLiteral("New update"));
        newButton->setObjectName(QStringLiteral("newUpdateButton"));
        pelliton_widgets::pellitonOutlinedStyle(newButton);
        connect(newButton, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->newUpdate());
        });
        actions << control(reloadButton) << control(newButton);
    }
    auto *listButton = new QPushButton(QStringLiteral("Sign Up Status Update List"));
    listButton->setObjectName(QStringLiteral("openListButton"));
    pelliton_widgets::pellitonOutlinedStyle(listButton);
    connect(listButton, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->openList());
    });
    actions << control(listButton);
    const QString subtitle =
        correcting ? QStringLiteral("Correcting ") + m_form.editingCode +
                         QStringLiteral(". The entry is saved over, keeping its code.")
                   : QStringLiteral("Pick a deal code to update the client's case status");
    auto *header = new PellitonHeader(QStringLiteral("Status Update"), subtitle, actions);
    header->setObjectName(QStringLiteral("statusHeader"));

    DealOverviewState overview;
    overview.deal = m_form.deal;
    overview.correctingId = m_form.editingId;
    overview.record = m_dealRecord;
    overview.loading = m_dealLoading;
    overview.error = m_dealError;
    // Retry also answers a load that outran the time limit: the newest load wins.
    overview.retry = [self] {
        if (self)
            detach(self->loadDeal());
    };
    overview.openFile = [self](const QJsonObject &file) {
        if (self)
            detach(media_auth::openRemoteDocument(self, text(file.value(QStringLiteral("url")))));
    };

    DealOverviewFormCells cells;
    cells.dealCode = dealCodeCell();
    // Folio number and Acquired By are offered only with a deal chosen and its content on show,
    // since their values come from the deal's record.
    if (overview.contentShown() && m_form.deal) {
        cells.folioNo = folioCell();
        cells.acquiredBy = acquiredByCell();
        auto *viewMore = new QPushButton(QStringLiteral("View More SignUp Details"));
        viewMore->setObjectName(QStringLiteral("viewMoreSignUp"));
        pelliton_widgets::pellitonFilledStyle(viewMore,
                                              recovery_look::color(recovery_tracking_look::teal));
        connect(viewMore, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            SnackBar::hideCurrent(self);
            SnackBar::show(self, QStringLiteral("View More SignUp Details is not set up yet."),
                           4000);
        });
        cells.viewMore = viewMore;
    }
    QList<QWidget *> cards{deal_overview_cards::signUpCard(overview, cells)};
    // Documents, couriers and history belong to a deal, so without one the page consists of the
    // sign-up card and the form.
    if (m_form.deal) {
        cards << deal_overview_cards::documentsCard(overview)
              << deal_overview_cards::couriersCard(overview)
              << deal_overview_cards::historyCard(overview);
    }
    cards << fillCard();

    auto *formActions = new PellitonFormActions(
        correcting ? QStringLiteral("Update") : QStringLiteral("Submit"), m_saving,
        [self] {
            if (self)
                detach(self->submit());
        },
        [self] {
            if (!self || self->isLocked())
                return;
            // Brought up to date just before the guard is asked, because typing in a text field
            // writes to m_form without any rebuild. The route is closed only from the guard's
            // callback, by which time the screen may be gone, so the pointer is tested again.
            self->syncLeave();
            self->m_leave->leave([self] {
                if (Navigator *nav = self ? Navigator::of(self) : nullptr; nav && nav->canPop())
                    nav->closeRoute(self, {});
            });
        });
    formActions->setObjectName(QStringLiteral("statusFormActions"));
    m_actions = formActions;
    auto *page = new PellitonPage(header, cards, formActions, m_opening, this);
    page->setObjectName(QStringLiteral("statusPage"));
    m_page = page;
    return page;
}

// A correction shows its deal as plain text, as a stored entry keeps the deal it was made on. Only
// a new update gets the picker.
QWidget *PhysicalShareStatusUpdateScreen::dealCodeCell()
{
    if (m_form.updating()) {
        auto *field = new RecoveryReadOnly(QStringLiteral("Deal Code"),
                                           m_form.deal ? dealName(*m_form.deal) : QString(),
                                           {.required = true});
        field->setObjectName(QStringLiteral("dealCodeReadOnly"));
        return field;
    }
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("dealPicker"));
    QList<DropdownItem> items;
    int selected = -1;
    const QString currentKey = dealKey(m_form.deal);
    for (qsizetype i = 0; i < m_options.deals.size(); ++i) {
        const QJsonObject &row = m_options.deals.at(i);
        QStringList detail;
        for (const char *key : {"client_name", "company"}) {
            const QString t = text(row.value(QLatin1String(key))).trimmed();
            if (!t.isEmpty())
                detail.append(t);
        }
        detail.append(dealLastLine(row));
        // Each item's value is its position in m_options.deals: choosing the third entry gives 2.
        // This holds because both places that replace the options rebuild the page straight
        // afterwards, with no wait in between.
        items.append({int(i), dealChoiceText(row), detail.join(QStringLiteral("  ·  ")), {}});
        if (dealKey(row) == currentKey)
            selected = int(i);
    }
    picker->setItems(items);
    picker->setLabel(QStringLiteral("Deal Code"));
    picker->setHint(m_options.deals.isEmpty() ? QStringLiteral("No deal has a Deal Code yet")
                                              : QStringLiteral("Select Deal Code"));
    picker->setSearchHint(QStringLiteral("Search deal code, client or company"));
    picker->setDetailInField(false);
    picker->setEmptyTexts(
        {QStringLiteral("No deal matches \u201c%1\u201d"), QStringLiteral("No deals")});
    // The search covers these five fields of the row. A value outside the present list gives no
    // keywords instead of reading past the end.
    picker->setItemKeywords([this](const QVariant &v) {
        const int i = v.toInt();
        if (i < 0 || i >= m_options.deals.size())
            return QString();
        const QJsonObject &row = m_options.deals.at(i);
        QStringList words;
        for (const char *key :
             {"deal_code", "agreement_code", "client_name", "client_code", "company"})
            words.append(text(row.value(QLatin1String(key))));
        return words.join(QLatin1Char(' '));
    });
    picker->setSuffix(recovery_form_widgets::recoverySuffix(false));
    // The value is set before the changed signal is connected, so showing the current deal is not
    // mistaken for the user choosing it.
    if (selected >= 0)
        picker->setValue(selected);
    connect(picker, &SearchableDropdown::changed, this, [self](const QVariant &v) {
        if (!self || !v.isValid())
            return;
        const int i = v.toInt();
        if (i >= 0 && i < self->m_options.deals.size())
            detach(self->chooseDeal(self->m_options.deals.at(i)));
    });
    control(picker);
    auto *field = new RecoveryField(QStringLiteral("Deal Code"), picker, {.required = true});
    field->setObjectName(QStringLiteral("dealCodeField"));
    // Judges the form and not the picker, which is the same test submit() makes before sending.
    field->setValidator([self]() -> QString {
        return self && !self->m_form.deal ? QStringLiteral("Required") : QString();
    });
    return field;
}

QWidget *PhysicalShareStatusUpdateScreen::folioCell()
{
    return textField("folioNoInput", QStringLiteral("Folio No."), &StatusUpdateForm::folioNo, 1,
                     100);
}

QWidget *PhysicalShareStatusUpdateScreen::acquiredByCell()
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("acquiredByPicker"));
    // The person already on the form is passed in along with the request for entries, so that the
    // picker can be set to that person below.
    const QList<QJsonObject> entries = m_options.staffEntries(m_form.acquiredBy);
    QList<DropdownItem> items;
    for (const QJsonObject &e : entries)
        items.append({text(e.value(QStringLiteral("id"))), staffName(e), {}, {}});
    picker->setItems(items);
    picker->setLabel(QStringLiteral("Acquired By"));
    picker->setHint(QStringLiteral("Select Acquired By"));
    picker->setSearchHint(QStringLiteral("Search name or employee code"));
    picker->setEmptyTexts(
        {QStringLiteral("No one matches \u201c%1\u201d"), QStringLiteral("No employees")});
    QHash<QString, QString> codes;
    for (const QJsonObject &e : entries)
        codes.insert(text(e.value(QStringLiteral("id"))), text(e.value(QStringLiteral("code"))));
    picker->setItemKeywords([codes](const QVariant &v) { return codes.value(v.toString()); });
    picker->setSuffix(recovery_form_widgets::recoverySuffix(true));
    if (m_form.acquiredBy)
        picker->setValue(text(m_form.acquiredBy->value(QStringLiteral("id"))));
    connect(picker, &SearchableDropdown::changed, this, [self, entries](const QVariant &v) {
        if (!self)
            return;
        // Cleared first and then looked up by id. An emptied picker sends an invalid value,
        // matches no entry and so leaves no one chosen. The entries are the handler's own copy,
        // the same ones the picker shows, even if the options are replaced meanwhile.
        self->m_form.acquiredBy.reset();
        for (const QJsonObject &e : entries) {
            if (v.isValid() && text(e.value(QStringLiteral("id"))) == v.toString())
                self->m_form.acquiredBy = e;
        }
    });
    control(picker);
    auto *field = new RecoveryField(QStringLiteral("Acquired By"), picker);
    field->setObjectName(QStringLiteral("acquiredByField"));
    return field;
}

// One builder for the form's text fields; field names the member that is shown and written. Up to
// one line gives a line edit, more give a multi-line box, where maxLength is not applied.
// objectName has to be different for each field, because rebuild() finds the focused field again
// by that name.
QWidget *PhysicalShareStatusUpdateScreen::textField(const char *objectName, const QString &label,
                                                    QString StatusUpdateForm::*field, int lines,
                                                    int maxLength, const QString &hint)
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const QString shownHint = hint.isEmpty() ? QStringLiteral("Enter ") + label : hint;
    QWidget *input = nullptr;
    if (lines <= 1) {
        auto *line = new QLineEdit;
        // 0 or less means no limit of the form's own, and 32767 is what QLineEdit allows by
        // default.
        line->setMaxLength(maxLength > 0 ? maxLength : 32767);
        line->setText(m_form.*field);
        recovery_form_widgets::recoveryInput({.hint = shownHint}).apply(line);
        // textEdited comes only from the user's typing, not from setText(), and it stores the text
        // without a rebuild, so the cursor is left alone.
        connect(line, &QLineEdit::textEdited, this, [self, field](const QString &t) {
            if (self)
                self->m_form.*field = t;
        });
        input = line;
    } else {
        auto *text = new QPlainTextEdit;
        text->setPlainText(m_form.*field);
        text->setTabChangesFocus(true);
        recovery_form_widgets::recoveryInput({.hint = shownHint}).apply(text);
        const int lineHeight = text->fontMetrics().lineSpacing();
        // The box starts at the wanted number of lines and may grow by three. With 3 lines and a
        // line spacing of 15 pixels it is between 15 * 3 + 16 = 61 and 15 * 6 + 16 = 106 high.
        text->setMinimumHeight(lineHeight * lines + 16);
        text->setMaximumHeight(lineHeight * (lines + 3) + 16);
        // textChanged also fires for text set by code, so it is connected only after the stored
        // text is in place.
        connect(text, &QPlainTextEdit::textChanged, this, [self, field, text] {
            if (self)
                self->m_form.*field = text->toPlainText();
        });
        input = text;
    }
    input->setObjectName(QLatin1String(objectName));
    control(input);
    auto *wrapper = new RecoveryField(label, input);
    wrapper->setObjectName(QLatin1String(objectName) + QStringLiteral("Field"));
    return wrapper;
}

// Builds a combo over pairs of stored value and shown text. onChange runs only while the screen
// exists, which is why the callbacks in fillCard() use their pointer without a test of their own.
QWidget *PhysicalShareStatusUpdateScreen::comboField(
    const char *objectName, const QString &label, const StatusUpdateChoices &choices,
    const std::optional<QString> &current, const QString &hint, bool required,
    std::function<void(std::optional<QString>)> onChange, bool enabled)
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(objectName));
    combo->setPlaceholderText(hint.isEmpty() ? QStringLiteral("Select") : hint);
    // An optional field gets a first entry without a value, so that a choice can be taken back. A
    // required one does not; it shows its placeholder until something is chosen.
    if (!required && !choices.isEmpty())
        combo->addItem(QStringLiteral("Select"), QVariant());
    for (const auto &c : choices)
        combo->addItem(c.second, c.first);
    // A current value that is not among the choices gives -1 as well, so the combo shows nothing
    // chosen and a required field then reports itself as missing.
    combo->setCurrentIndex(current ? combo->findData(*current) : -1);
    combo->setMaxVisibleItems(10);
    recovery_form_widgets::recoveryInput({.dropdown = true, .hint = hint}).apply(combo);
    // The mark outlasts later lock changes, where a plain setEnabled(false) would be undone by the
    // next refreshLock().
    if (choices.isEmpty() || !enabled)
        combo->setProperty("statusInert", true);
    // activated comes only from the user, so the index set above does not call back. In an
    // optional combo, picking entry 0 finds no value and passes on nullopt, while entry 1 passes
    // on the first real choice's value.
    connect(combo, &QComboBox::activated, this, [self, combo, onChange](int index) {
        if (!self)
            return;
        const QVariant v = combo->itemData(index);
        onChange(v.isValid() && !v.toString().isEmpty() ? std::optional<QString>(v.toString())
                                                        : std::nullopt);
    });
    control(combo);
    auto *field = new RecoveryField(label, combo, {.required = required});
    field->setObjectName(QLatin1String(objectName) + QStringLiteral("Field"));
    if (required) {
        field->setValidator([combo]() -> QString {
            return combo->currentIndex() < 0 || !combo->currentData().isValid()
                       ? QStringLiteral("Required")
                       : QString();
        });
    }
    return field;
}

// An empty date is a single field to tap. Once a date is set, it shares a row with a button that
// clears it, so setting or clearing the date needs a rebuild to change the layout.
QWidget *PhysicalShareStatusUpdateScreen::optionalDateField(const char *objectName,
                                                            const QString &label,
                                                            QDate StatusUpdateForm::*field,
                                                            QDate latest)
{
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const QDate value = m_form.*field;
    const QString title = label;
    auto *tap = new RecoveryTapField(
        label, value.isValid() ? shownDate(value) : QStringLiteral("Select date"),
        {.placeholder = !value.isValid(),
         .onTap =
             [self, field, title, latest] {
                 if (self)
                     detach(self->pickOptionalDate(field, title, latest));
             },
         .icon = QStringLiteral("calendar_today")});
    tap->setObjectName(QLatin1String(objectName));
    control(tap);
    if (!value.isValid())
        return tap;
    auto *row = new QWidget;
    row->setObjectName(QLatin1String(objectName) + QStringLiteral("Row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tap, 1);
    auto *clear = new QToolButton(row);
    clear->setObjectName(QLatin1String(objectName) + QStringLiteral("Clear"));
    clear->setText(QStringLiteral("✕"));
    clear->setToolTip(QStringLiteral("Clear"));
    connect(clear, &QToolButton::clicked, this, [self, field] {
        if (!self || self->isLocked())
            return;
        // A default QDate is invalid, which is how the form marks a date as not given.
        self->m_form.*field = {};
        self->rebuild();
    });
    control(clear);
    layout->addWidget(clear, 0, Qt::AlignBottom);
    return row;
}

// Lays out the fields the user fills in. Which of them exist depends on m_form: a settled RTA
// status adds three cells, and DCRF/EL decides the choices for the final level status. The
// callbacks for those two fields therefore rebuild the page, while the other combos only store
// their value.
QWidget *PhysicalShareStatusUpdateScreen::fillCard()
{
    using namespace status_update_choices;
    QPointer<PhysicalShareStatusUpdateScreen> self(this);
    const QDate today = statusToday();
    const bool settled = m_form.rtaIsSettled(m_options.rtaSettled);
    auto *grid = new RecoveryGrid;
    grid->setObjectName(QStringLiteral("fillGrid"));

    auto *code = new RecoveryReadOnly(
        QStringLiteral("Code"), m_form.updating() ? m_form.editingCode : m_options.nextCode,
        {.required = true, .hint = QStringLiteral("Given on submit")});
    code->setObjectName(QStringLiteral("codeValue"));
    grid->addCell({code, 3});

    auto *entry = new RecoveryTapField(QStringLiteral("Entry date"), shownDate(m_form.entryDate),
                                       {.onTap =
                                            [self] {
                                                if (self)
                                                    detach(self->pickEntryDate());
                                            },
                                        .required = true,
                                        .icon = QStringLiteral("calendar_today")});
    entry->setObjectName(QStringLiteral("entryDateField"));
    grid->addCell({control(entry), 3});

    grid->addCell({comboField("rtaLevelStatus", QStringLiteral("RTA level status"),
                              named(m_options.rtaLevelStatuses, m_form.rtaLevelStatus),
                              m_form.rtaLevelStatus, QStringLiteral("Select"), true,
                              [self](std::optional<QString> v) {
                                  // The settled statuses are passed along because the form has to
                                  // know whether the new status is one of them, and the rebuild
                                  // then adds or removes the cells below.
                                  self->m_form.setRtaStatus(v, self->m_options.rtaSettled);
                                  self->rebuild();
                              }),
                   3});
    if (settled) {
        grid->addCell(
            {textField("srnNoInput", QStringLiteral("SRN no."), &StatusUpdateForm::srnNo, 1, 50),
             3});
        grid->addCell({comboField("locEl", QStringLiteral("DCRF/EL"),
                                  labelled(m_options.locElTypes, m_form.locEl), m_form.locEl,
                                  QStringLiteral("Select DCRF/EL"), false,
                                  [self](std::optional<QString> v) {
                                      self->m_form.setLocEl(v, self->m_options);
                                      self->rebuild();
                                  }),
                       3});
        // The final statuses depend on the DCRF/EL choice. Until that is made the list is empty
        // and the combo disabled, with a hint saying what to choose first.
        const StatusUpdateChoices finals =
            m_form.locEl ? named(m_options.finalStatusesFor(m_form.locEl), m_form.finalLevelStatus)
                         : StatusUpdateChoices();
        grid->addCell(
            {comboField(
                 "finalLevelStatus", QStringLiteral("Final level status"), finals,
                 m_form.finalLevelStatus,
                 m_form.locEl ? QStringLiteral("Select") : QStringLiteral("Choose DCRF/EL first"),
                 false, [self](std::optional<QString> v) { self->m_form.finalLevelStatus = v; },
                 m_form.locEl.has_value()),
             3});
    }
    grid->addCell({textField("sebiRefInput", QStringLiteral("SEBI complaint ref no."),
                             &StatusUpdateForm::sebiRef, 1, 50),
                   3});
    grid->addCell({comboField("iepfType", QStringLiteral("IEPF / Non IEPF"),
                              labelled(m_options.iepfTypes, m_form.iepfType), m_form.iepfType,
                              QStringLiteral("Select"), true,
                              [self](std::optional<QString> v) { self->m_form.iepfType = v; }),
                   3});
    grid->addCell({comboField("caseType", QStringLiteral("Case type"),
                              labelled(m_options.caseTypes, m_form.caseType), m_form.caseType,
                              QStringLiteral("Select Case"), true,
                              [self](std::optional<QString> v) { self->m_form.caseType = v; }),
                   3});
    grid->addCell({comboField("caseStatus", QStringLiteral("Case status"),
                              labelled(m_options.caseStatuses, m_form.caseStatus),
                              m_form.caseStatus, QStringLiteral("Select"), true,
                              [self](std::optional<QString> v) { self->m_form.caseStatus = v; }),
                   3});
    grid->addCell({optionalDateField("expectedLocDate", QStringLiteral("Expected date of LOC"),
                                     &StatusUpdateForm::expectedLocDate,
                                     StatusUpdateForm::latestPlanned(today)),
                   3});
    grid->addCell({optionalDateField("exactElLocDate", QStringLiteral("Exact date of EL/LOC"),
                                     &StatusUpdateForm::exactElLocDate, today),
                   3});

    const bool hasFollowUp = m_form.followUpDate.isValid();
    auto *follow = new RecoveryTapField(QStringLiteral("Follow-up date"),
                                        hasFollowUp ? shownDate(m_form.followUpDate)
                                                    : QStringLiteral("Select date"),
                                        {.placeholder = !hasFollowUp,
                                         .onTap =
                                             [self] {
                                                 if (self)
                                                     detach(self->pickFollowUp());
                                             },
                                         .required = true,
                                         .icon = QStringLiteral("event_repeat")});
    follow->setObjectName(QStringLiteral("followUpField"));
    // The tap field shows text only, so whether a date was given is read from the form.
    follow->setValidator([self]() -> QString {
        return self && !self->m_form.followUpDate.isValid() ? QStringLiteral("Required")
                                                            : QString();
    });
    grid->addCell({control(follow), 3});

    RecoveryFileBox::Params fileParams;
    // A freshly picked file comes first: it can be viewed, removed or exchanged. Otherwise a
    // stored attachment is shown, which can be opened but is locked. With neither, the box only
    // offers to pick one.
    if (m_form.file) {
        fileParams.pickedName = m_form.file->name;
        fileParams.onRemove = [self] {
            if (!self || self->isLocked())
                return;
            self->m_form.file.reset();
            self->rebuild();
        };
        const platform::PickedFile picked = *m_form.file;
        fileParams.onViewPicked = [self, picked] {
            if (self)
                detach(picked_file_viewer::viewPickedFile(self, picked));
        };
    } else if (m_form.savedAttachment) {
        fileParams.storedName = text(m_form.savedAttachment->value(QStringLiteral("name")));
        const QString url = text(m_form.savedAttachment->value(QStringLiteral("url")));
        fileParams.onOpenStored = [self, url] {
            if (self)
                detach(media_auth::openRemoteDocument(self, url));
        };
        fileParams.locked = true;
    }
    // Left unset for a stored attachment, in line with the refusal in chooseFile(). With a picked
    // but unsent file it is still set, so another can be taken instead.
    if (!m_form.savedAttachment)
        fileParams.onPick = [self] {
            if (self)
                detach(self->chooseFile());
        };
    fileParams.enabled = !isLocked();
    auto *fileBox = new RecoveryFileBox(fileParams);
    fileBox->setObjectName(QStringLiteral("attachmentBox"));
    control(fileBox);
    auto *fileField = new RecoveryField(QStringLiteral("Attachment"), fileBox,
                                        {.note = upload_file_utils::allowedUploadLabel() +
                                                 QStringLiteral(", up to ") +
                                                 upload_file_utils::maxUploadLabel()});
    fileField->setObjectName(QStringLiteral("attachmentField"));
    grid->addCell({fileField, 12});

    // These three use the multi-line form of textField(), and the 0 says that no length limit is
    // asked for.
    grid->addCell(
        {textField("rtaUpdateInput", QStringLiteral("Update from RTA"),
                   &StatusUpdateForm::rtaUpdate, 3, 0, QStringLiteral("What the RTA said")),
         4});
    grid->addCell({textField("clientUpdateInput", QStringLiteral("Client update"),
                             &StatusUpdateForm::clientUpdate, 3, 0,
                             QStringLiteral("What the client was told")),
                   4});
    grid->addCell({textField("attachmentBriefInput", QStringLiteral("Brief of attachment"),
                             &StatusUpdateForm::attachmentBrief, 3, 0,
                             QStringLiteral("What the attachment is")),
                   4});

    auto *card = new PellitonCard(QStringLiteral("Fill Details"), grid);
    card->setObjectName(QStringLiteral("fillCard"));
    return card;
}
