/*
 * Runs the page's life, apart from drawing it: loading the options, opening a deal, filling it
 * from its signed agreement, and saving. Control passes from load() to open(), then to
 * fetchFromAgreement() for a sheet not saved yet, or to loadSchedule() for a saved one with an
 * agreement; save() ends by clearing the deal and loading again. The steps share m_sheet and the
 * flags canSave() reads, and call rebuild() to show their result. A coroutine can resume after the
 * screen is gone or another deal was picked, so the ones that read a deal check a QPointer and the
 * deal's id after waiting.
 */
#include "features/recovery/screens/physical_share_case_payment_screen.h"
#include "features/recovery/screens/physical_share_case_payment_parts.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_live_price.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"

#include <QJsonArray>
#include <QTimer>
#include <QVBoxLayout>

using namespace case_payment_parts;

namespace {

// Not a coroutine: it returns the task that savedOutcome() made, and its own parameters end with
// the call. The lambda therefore holds copies of the id and the body; references would dangle once
// the task runs on.
QCoro::Task<send::Outcome> saveCasePayment(qint64 dealId, QJsonObject body)
{
    return recovery_send::savedOutcome(
        [dealId, body] { return PhysicalShareSaleService::saveCase(dealId, body); },
        [](std::exception_ptr error) { return recoverySaveFailureText(error, net::Typed::Kept); });
}

// After a save timed out: the case record read again differs from the one that was opened.
QCoro::Task<send::CheckResult> reloadCasePayment(qint64 dealId, QJsonObject opened)
{
    return recovery_send::changedSince(
        [dealId] { return PhysicalShareSaleService::fetchCase(dealId); }, opened);
}

} // namespace

PhysicalShareCasePaymentScreen::PhysicalShareCasePaymentScreen(std::optional<qint64> dealId,
                                                               QWidget *parent)
    : RecoverySheetScreen({QStringLiteral("physicalShareCasePaymentScreen"),
                           QStringLiteral("Case and Payment Details"), QStringLiteral("caseState"),
                           QStringLiteral("the Case and Payment Details")},
                          parent),
      m_dealId(dealId), m_ui(std::make_unique<Ui>())
{
    // The guard's lock is the one source of m_saving. Both edges go through setSaving(), which
    // rebuilds, so the controls lock when a send starts and unlock when it ends.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setSaving(busy); });
    connect(m_view, &LoadedStateView::retryRequested, this, [this] { load(); });
    // Back waits while a save runs; otherwise the leave guard asks when the sheet holds changes.
    Navigator::setBackHandler(this, [this] {
        // Brings the leave guard up to date with the sheet before the back step is decided.
        syncLeave();
        return m_saving;
    });
    rebuild();
    // The load starts from the event loop, after the constructor has returned. The screen is the
    // timer's context object, so the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { load(); });
}

// Defined here because the header only declares Ui, and the unique_ptr needs the complete type to
// delete it.
PhysicalShareCasePaymentScreen::~PhysicalShareCasePaymentScreen() = default;

QString PhysicalShareCasePaymentScreen::failureText(std::exception_ptr error) const
{
    return recoveryFailureText(error);
}

// ---- dirty tracking and leaving

bool PhysicalShareCasePaymentScreen::isDirty() const
{
    // While a load runs, after one failed and before the first markClean() there is nothing to
    // compare with, so the sheet counts as unchanged. Afterwards whole snapshots are compared: an
    // edit that is typed back to the old text leaves no change behind.
    if (m_load.loading || m_load.error || !m_clean)
        return false;
    return m_sheet.snapshot() != *m_clean;
}

void PhysicalShareCasePaymentScreen::markClean()
{
    // Moves both marks together: the snapshot isDirty() compares with and the leave guard's own.
    // Call it after the sheet's values were replaced by code, or the replacement counts as an edit
    // of the user's.
    m_clean = m_sheet.snapshot();
    m_leave->markClean();
}

void PhysicalShareCasePaymentScreen::leave()
{
    recovery_sheet_page::close(this, m_leave);
}

void PhysicalShareCasePaymentScreen::requestClose()
{
    if (m_saving)
        return;
    syncLeave();
    m_leave->leave();
}

// ---- loading and opening

QCoro::Task<> PhysicalShareCasePaymentScreen::load()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    // The number identifies this load. The check after the waits and succeed() both need the same
    // one, so that a load overtaken by a newer one is recognised.
    const int shown = m_load.begin(m_view);
    rebuild();
    QCoro::Task<std::optional<QJsonObject>> loading = fetchForLoad<QJsonObject>(
        shown, [] { return PhysicalShareSaleService::fetchCaseOptions(); });
    const std::optional<QJsonObject> options = co_await std::move(loading);
    if (!options)
        co_return;
    // None after a failure: asked again when the approvers are picked.
    auto approvalTask = recovery_send::quietly<QJsonObject>(
        [] { return PhysicalShareSaleService::fetchApprovalOptions(); });
    const std::optional<QJsonObject> approval = co_await std::move(approvalTask);
    // A newer load has the last word: an older answer changes nothing.
    if (!recovery_sheet_page::current(self, m_live, m_view, shown))
        co_return;
    // The order matters. rebuild() draws the sheet only when m_load is neither loading nor failed,
    // so succeed() comes before it, and markClean() comes before the redraw so that the new
    // options do not show up as unsaved changes.
    m_sheet.takeOptions(*options);
    m_approvalOptions = approval;
    m_load.succeed(m_view, shown);
    markClean();
    rebuild();
    if (!m_dealId || m_dealOpened)
        co_return;
    // Set before the search, so the deal given to the constructor is tried once per screen: the
    // load that follows a save does not open it again, and a deal missing from the list is
    // reported once.
    m_dealOpened = true;
    for (const QJsonObject &item : std::as_const(m_sheet.deals)) {
        if (recovery_approval_widgets::integerId(item.value(QStringLiteral("id"))) == *m_dealId) {
            // Copied out of the list before the wait. The loop is left right after open() returns,
            // as m_sheet.deals may have been replaced by then.
            const std::optional<QJsonObject> target = item;
            co_await open(target);
            co_return;
        }
    }
    app_messages::showErrorMessage(QStringLiteral("That deal is not open to you here."));
}

// Drops the form without asking and draws nothing: unsaved changes must be settled before the
// call, and the caller follows it with rebuild() or load().
void PhysicalShareCasePaymentScreen::clearDeal()
{
    m_sheet.deal.reset();
    m_dealLoaded = false;
    m_agreementNote.reset();
    m_sheet.fill({});
    markClean();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::pickDeal(std::optional<QJsonObject> item)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving)
        co_return;
    // Deals are compared by id as text, with an empty text for no deal. Picking the open deal
    // again therefore does nothing and keeps the edits.
    const QString before =
        m_sheet.deal ? valueText(m_sheet.deal->value(QStringLiteral("id"))) : QString();
    const QString after = item ? valueText(item->value(QStringLiteral("id"))) : QString();
    if (before == after)
        co_return;
    const bool go = co_await confirmDrop();
    if (!self || !m_live->isLive())
        co_return;
    if (!go) {
        rebuild(); // the picker shows the open deal again
        co_return;
    }
    co_await open(item);
}

// Opens a deal in two stages: the picker's item is shown at once over an empty form, then the
// stored record replaces both. In between, m_opening is true and m_dealLoaded false, which blocks
// saving the empty form. An empty item closes the deal instead.
QCoro::Task<> PhysicalShareCasePaymentScreen::open(std::optional<QJsonObject> item)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (!item) {
        clearDeal();
        rebuild();
        co_return;
    }
    const auto id = recovery_approval_widgets::integerId(item->value(QStringLiteral("id")));
    if (!id)
        co_return;
    // The form of the previous deal goes at once: nothing of it may be saved on this one.
    m_sheet.fill({});
    m_sheet.deal = *item;
    m_dealLoaded = false;
    m_opening = true;
    m_agreementNote.reset();
    markClean();
    rebuild();
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [dealId = *id] { return PhysicalShareSaleService::fetchCase(dealId); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    // If deal 7 is being read and deal 9 is picked, the answer for 7 ends here. It leaves
    // m_opening alone, because that flag now belongs to the opening of 9.
    if (!self || !m_live->isLive() || m_sheet.dealId() != id)
        co_return;
    if (got.failure) {
        m_opening = false;
        clearDeal();
        rebuild();
        app_messages::showErrorMessage(failureText(got.failure));
        co_return;
    }
    const QJsonObject &record = *got.value;
    const QJsonValue deal = record.value(QStringLiteral("deal"));
    m_sheet.deal = deal.isObject() ? deal.toObject() : *item;
    m_sheet.fill(record);
    // Kept for the check after a timed out save, which compares the record read again with this
    // one.
    m_openedCase = record;
    m_send->reset(); // another deal
    m_opening = false;
    m_dealLoaded = true;
    markClean();
    // A fill from the agreement that starts at once draws the page itself.
    const bool fillsNow = !m_sheet.caseSavedAt && !m_fetching &&
                          m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false);
    if (!fillsNow)
        rebuild();
    // A sheet not saved yet is filled from the agreement; without an agreement that call only sets
    // the note. A saved sheet keeps its values and takes just the agreement's shares.
    if (!m_sheet.caseSavedAt) {
        co_await fetchFromAgreement(true);
    } else if (m_sheet.deal && m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false)) {
        co_await loadSchedule(*id);
    }
}

// ---- the signed agreement

QCoro::Task<> PhysicalShareCasePaymentScreen::fetchFromAgreement(bool quiet)
{
    // quiet marks the fill that open() starts by itself: its values do not count as unsaved
    // changes, and a note from the answer appears in the row without an error message.
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    const auto id = m_sheet.dealId();
    if (!id || m_fetching || !m_dealLoaded)
        co_return;
    if (!m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false)) {
        m_agreementNote = kCpsNoAgreement;
        // Only the note changes: the page stays as it is.
        if (m_ui->agreementNote)
            m_ui->agreementNote->setText(*m_agreementNote);
        else
            rebuild();
        co_return;
    }
    m_fetching = true;
    m_agreementNote.reset();
    rebuild();
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [dealId = *id] { return PhysicalShareSaleService::fetchCaseFromAgreement(dealId); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    // m_fetching is cleared even when another deal is open by now, or saving would stay blocked
    // for that deal. Only the failure text is tied to the deal it was asked for.
    if (got.failure) {
        m_fetching = false;
        if (m_sheet.dealId() == id)
            m_agreementNote = failureText(got.failure);
        rebuild();
        co_return;
    }
    const QJsonObject &answer = *got.value;
    m_fetching = false;
    if (m_sheet.dealId() != id) {
        rebuild();
        co_return;
    }
    const QString note = valueText(answer.value(QStringLiteral("note"))).trimmed();
    int cases = 0;
    for (const QJsonValue &c : answer.value(QStringLiteral("cases")).toArray())
        cases += c.isObject() ? 1 : 0;
    // Asked before the fill, since the filled values themselves would make the sheet dirty. Edits
    // made while the agreement was read keep it dirty.
    const bool keepClean = quiet && !isDirty();
    const int n = m_sheet.fillFromAgreement(answer);
    if (keepClean)
        markClean();
    if (!note.isEmpty()) {
        m_agreementNote = note;
    } else if (n > 0) {
        // With n = 5 and two cases this reads "5 details filled from the agreement across 2 cases.
        // Check them before saving."; with n = 1 and one case, "1 detail filled from the
        // agreement. Check them before saving."
        QString text = QString::number(n) +
                       (n == 1 ? QStringLiteral(" detail") : QStringLiteral(" details")) +
                       QStringLiteral(" filled from the agreement");
        if (cases > 1)
            text += QStringLiteral(" across %1 cases").arg(cases);
        m_agreementNote = QString(text + QStringLiteral(". Check them before saving."));
    } else {
        m_agreementNote = QStringLiteral("Nothing more to fill from the agreement.");
    }
    rebuild();
    if (n > 0) {
        app_messages::showSuccessMessage(
            cases > 1 ? QStringLiteral("Filled %1 from the agreement, %2 cases.").arg(n).arg(cases)
                      : QStringLiteral("Filled %1 from the agreement.").arg(n));
    } else if (!quiet && !note.isEmpty()) {
        app_messages::showErrorMessage(note);
    }
}

QCoro::Task<> PhysicalShareCasePaymentScreen::loadSchedule(qint64 dealId)
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    auto reading = recovery_send::quietly<QJsonObject>(
        [dealId] { return PhysicalShareSaleService::fetchCaseFromAgreement(dealId); });
    const std::optional<QJsonObject> answer = co_await std::move(reading);
    if (!answer)
        co_return; // the shares only add notes; the sheet works without them
    if (!self || !m_live->isLive() || m_sheet.dealId() != dealId)
        co_return;
    // The notes are put on the fields when they are built, so the merged shares need a rebuild to
    // be seen. m_fetching is not set for this read, so the sheet can be saved meanwhile.
    m_sheet.mergeSchedule(*answer);
    rebuild();
}

// ---- saving

bool PhysicalShareCasePaymentScreen::canSave() const
{
    return m_sheet.deal && m_dealLoaded && !m_saving && !m_opening && !m_fetching;
}

void PhysicalShareCasePaymentScreen::setSaving(bool saving)
{
    m_saving = saving;
    rebuild();
}

QCoro::Task<> PhysicalShareCasePaymentScreen::save()
{
    QPointer<PhysicalShareCasePaymentScreen> self(this);
    if (m_saving || m_opening || m_fetching)
        co_return;
    // Validates the fields of the page as drawn now; with no layout there is nothing to validate
    // and the save is refused.
    const bool valid = m_ui->layout && RecoveryField::validateAll(m_ui->layout);
    const auto id = m_sheet.dealId();
    if (!valid || !id || !m_dealLoaded) {
        app_messages::showErrorMessage(kFillHighlighted);
        co_return;
    }
    // Decides which question comes first: a save that does not submit asks for confirmation, one
    // that submits asks for approvers unless the deal already names them.
    const bool submits = m_sheet.toSubmit();
    if (!submits) {
        const bool go = co_await confirmSaveOver();
        if (!go || !self || !m_live->isLive())
            co_return;
    }
    std::optional<RecoveryApprovalPick> pick;
    if (submits && !recovery_approval_widgets::recoveryHasApprovers(*m_sheet.deal)) {
        {
            auto awaiting = askApprovers();
            auto awaited = co_await std::move(awaiting);
            pick = std::move(awaited);
        }
        if (!pick || !self || !m_live->isLive())
            co_return;
    }
    const bool correcting = m_sheet.correcting();
    const QJsonObject body = m_sheet.payload(pick);
    const qint64 dealId = *id;
    // Both steps hold copies, so what is sent and what is compared do not follow later changes of
    // m_sheet or m_openedCase.
    send::SendStep step = [dealId, body](QString) { return saveCasePayment(dealId, body); };
    const QJsonObject opened = m_openedCase;
    send::CheckStep check = [dealId, opened] { return reloadCasePayment(dealId, opened); };
    const QByteArray fingerprint = send::fingerprint(body);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<std::optional<QJsonObject>> settling =
        recovery_sheet_page::settled(this, m_live, m_send->run(fingerprint, step, check));
    // Without an answer nothing below runs: the edits stay in the form and still count as unsaved.
    const std::optional<QJsonObject> saved = co_await std::move(settling);
    if (!saved)
        co_return;
    const QJsonObject answer = *saved;
    // Before the dialog below, so that leaving while it is open does not ask about changes already
    // saved.
    markClean();
    const QJsonValue dealValue = answer.value(QStringLiteral("deal"));
    const QJsonObject deal = dealValue.isObject() ? dealValue.toObject() : *m_sheet.deal;
    if (answer.value(QStringLiteral("sent_for_approval")).toBool(false)) {
        QJsonObject info = deal;
        QJsonArray codes;
        for (const QJsonValue &c : answer.value(QStringLiteral("cases")).toArray()) {
            const QString code = valueText(c.toObject().value(QStringLiteral("deal_code")));
            if (c.isObject() && !code.isEmpty())
                codes.append(code);
        }
        info.insert(QStringLiteral("deal_codes"), codes);
        rebuild();
        co_await showSubmitted(info, correcting);
        if (!self || !m_live->isLive())
            co_return;
    } else {
        // The label is preferred, then the raw status; with neither, the message ends after
        // "saved."
        QString state = valueText(deal.value(QStringLiteral("status_label"))).trimmed();
        if (state.isEmpty())
            state = valueText(deal.value(QStringLiteral("status"))).trimmed();
        QString message = QStringLiteral("Case and Payment Details saved.");
        if (!state.isEmpty())
            message += QStringLiteral(" Status: ") + state + QLatin1Char('.');
        app_messages::showSuccessMessage(message);
    }
    clearDeal();
    co_await load();
}
