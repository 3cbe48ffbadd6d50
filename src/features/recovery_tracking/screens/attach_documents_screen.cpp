#include "features/recovery_tracking/screens/attach_documents_screen.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/error_text.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/scroll_place.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/recovery_tracking/models/tracking_failure.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "features/recovery_tracking/services/attach_documents_service.h"
#include "features/recovery_tracking/services/tracking_http.h"
#include "features/recovery_tracking/widgets/attach_documents_sections.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using recovery_sheet_dialogs::kFillHighlighted;

AttachDocumentsScreen::ReportPicker &attachReportPicker()
{
    static AttachDocumentsScreen::ReportPicker picker;
    return picker;
}

// A failed save keeps what was typed; a failed load is worded as a load.
QString attachSaveFailureText(std::exception_ptr error)
{
    return trackingSaveFailureText(error, net::Typed::Kept);
}

QCoro::Task<send::Outcome> saveAttachments(AttachSaveRequest request, std::optional<qint64> id,
                                           QString key)
{
    return recovery_send::savedOutcome(
        [request, id, key] {
            // A change is a PUT of its own set: no key.
            const QString sentKey = id ? QString() : key;
            const QJsonObject payload = request.payload();
            return AttachDocumentsService::save(request.files, id, request.fileLists, payload,
                                                sentKey);
        },
        attachSaveFailureText);
}

// After a new set timed out: the deal now lists documents when the set was saved.
QCoro::Task<send::CheckResult> findAttachedDeal(QString dealKey)
{
    const QJsonObject options = co_await AttachDocumentsService::fetchOptions();
    for (const QJsonObject &entry :
         json::objects(options.value(QStringLiteral("deals_with_documents")))) {
        if (AttachDocumentsForm::dealKey(entry) == dealKey)
            co_return send::CheckResult::found({{QStringLiteral("deal"), entry}});
    }
    co_return send::CheckResult::notFound();
}

// After a change timed out: the set read again differs from the one that was opened.
QCoro::Task<send::CheckResult> reloadAttachments(qint64 id, QJsonObject opened)
{
    return recovery_send::changedSince([id] { return AttachDocumentsService::fetch(id); }, opened);
}

QLabel *attachDialogLine(const QString &text, QWidget *parent, const QString &objectName,
                         const QString &icon = {}, QRgb iconColor = recovery_look::slate)
{
    QLabel *label = recovery_sheet_dialogs::plainLabel(text, parent, objectName);
    if (icon.isEmpty())
        return label;
    Q_UNUSED(iconColor);
    return label;
}

} // namespace

void AttachDocumentsScreen::setReportPicker(ReportPicker picker)
{
    attachReportPicker() = std::move(picker);
}

bool AttachDocumentsScreen::hasReportPicker()
{
    if (attachReportPicker())
        return true;
    const Navigator *nav = Navigator::instance();
    return nav && nav->hasRoute(tracking_list_routes::attachmentReport);
}

AttachDocumentsScreen::AttachDocumentsScreen(std::optional<qint64> attachmentId,
                                             std::optional<QString> dealId,
                                             std::optional<QString> dealCode, QWidget *parent)
    : RecoverySheetScreen({QStringLiteral("attachDocumentsScreen"),
                           QStringLiteral("Attach Documents"), QStringLiteral("attachState"),
                           QStringLiteral("the documents")},
                          parent),
      m_startAttachment(attachmentId), m_startDeal(std::move(dealId)),
      m_startCode(std::move(dealCode)), m_ui(std::make_unique<Ui>())
{
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        m_saving = busy;
        rebuild();
    });
    m_view->setFailureTitle(QStringLiteral("Could not load the deals and their documents"));
    // Try again over deals not current reads them again, keeping the form as it is.
    connect(m_view, &LoadedStateView::retryRequested, this, [this] {
        detach(m_view->phase() == LoadedStateView::Phase::Stale ? refreshDeals() : load());
    });
    // Back waits while a save runs; otherwise the leave guard asks when the page holds changes.
    Navigator::setBackHandler(this, [this] {
        syncLeave();
        return m_saving;
    });
    markClean();
    rebuild();
    QTimer::singleShot(0, this, [this] { load(); });
}

AttachDocumentsScreen::~AttachDocumentsScreen() = default;

QString AttachDocumentsScreen::failureText(std::exception_ptr error) const
{
    return trackingFailureText(error);
}

bool AttachDocumentsScreen::hasEdits() const
{
    return m_form.editSignature() != m_clean;
}

void AttachDocumentsScreen::markClean()
{
    m_clean = m_form.editSignature();
    if (m_leave)
        m_leave->markClean();
}

// The panel's Cancel: asks first while the page holds changes.
void AttachDocumentsScreen::leave()
{
    if (locked())
        return;
    syncLeave();
    m_leave->leave();
}

// ---- drawing

void AttachDocumentsScreen::rebuild()
{
    int scrolled = -1;
    if (m_ui->layout && m_ui->layout->contentArea())
        scrolled = m_ui->layout->contentArea()->verticalScrollBar()->value();
    if (m_body) {
        // Out of the tree at once (nothing finds it any more), deleted once its own signal, if
        // one started this, has returned.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_ui->layout = nullptr;
    m_body = nullptr;
    // Loading and a failed load are the loaded state's; the sheet is built once options came.
    if (m_load.loading || m_load.error)
        return;
    QWidget *body = AttachDocumentsSections(this).sheet();
    m_body = body;
    m_pageColumn->addWidget(body, 1);
    body->show();
    m_leave->watch(body);
    syncLeave();
    // The new sheet keeps the place the old one was scrolled to.
    if (scrolled > 0 && m_ui->layout && m_ui->layout->contentArea())
        scroll_place::restore(m_ui->layout->contentArea()->verticalScrollBar(), scrolled);
}

void AttachDocumentsScreen::refreshMarks()
{
    syncLeave();
    for (int i = 0; i < m_ui->sections.size(); ++i) {
        if (m_ui->sections[i])
            m_ui->sections[i]->setDone(m_form.sectionComplete(i));
    }
    const QList<AttachChecklistLine> lines = m_form.checklist();
    for (int i = 0; i < m_ui->checks.size() && i < lines.size(); ++i) {
        if (m_ui->checks[i]) {
            m_ui->checks[i]->setState(lines[i].state);
            m_ui->checks[i]->setDetail(lines[i].detail);
        }
    }
    for (int t = 0; t < 2; ++t) {
        const auto table =
            t == 0 ? AttachDocumentsForm::Table::Holders : AttachDocumentsForm::Table::Claimants;
        const QList<PersonRow> &rows = m_form.rows(table);
        if (m_ui->holdingWarning[t]) {
            const QString warning = AttachDocumentsForm::holdingTotalWarning(rows);
            m_ui->holdingWarning[t]->setText(warning);
            m_ui->holdingWarning[t]->setVisible(!warning.isEmpty());
        }
        if (m_ui->removeSelected[t]) {
            m_ui->removeSelected[t]->setEnabled(
                !locked() && std::any_of(rows.cbegin(), rows.cend(),
                                         [](const PersonRow &r) { return r.ticked && !r.id; }));
        }
    }
}

// ---- loading

QCoro::Task<> AttachDocumentsScreen::load()
{
    QPointer<AttachDocumentsScreen> self(this);
    const int shown = m_load.begin(m_view);
    rebuild();
    QCoro::Task<std::optional<QJsonObject>> loading = fetchForLoad<QJsonObject>(
        shown, [] { return AttachDocumentsService::fetchOptions(); });
    const std::optional<QJsonObject> options = co_await std::move(loading);
    if (!options)
        co_return;
    const int approverLoad = ++m_approverLoads;
    m_approversLoading = true;
    auto approversTask = recovery_send::caught<QList<QJsonObject>>(
        [] { return PhysicalShareSaleService::fetchApprovers(); });
    const recovery_send::Caught<QList<QJsonObject>> approvers = co_await std::move(approversTask);
    if (!self)
        co_return;
    const QString username = (co_await TokenStorage::getUsername()).value_or(QString());
    if (!recovery_sheet_page::current(self, m_live, m_view, shown))
        co_return;
    m_view->succeed(shown, 1);
    const bool first = !m_started;
    m_started = true;
    m_form.applyOptions(*options);
    if (approverLoad == m_approverLoads)
        takeApprovers(approvers, username);
    std::optional<qint64> wanted;
    if (first)
        wanted = m_form.startOn(m_startAttachment, m_startDeal, m_startCode);
    m_load.loading = false;
    markClean();
    rebuild();
    if (wanted)
        co_await open(*wanted);
    else
        co_await loadLms();
}

void AttachDocumentsScreen::takeApprovers(const recovery_send::Caught<QList<QJsonObject>> &got,
                                          const QString &username)
{
    m_approversLoading = false;
    // A failed list stays empty, and the approver field says it could not be loaded.
    m_approversFailure.reset();
    if (got.failure)
        m_approversFailure = recoveryFailureText(got.failure);
    // Maker is not checker: the person who submits is never offered as the approver.
    m_form.approvers =
        AttachDocumentsForm::withoutSubmitter(got.value.value_or(QList<QJsonObject>()), username);
}

// The approver field's Retry: the approvers again, the rest of the sheet as it is.
QCoro::Task<> AttachDocumentsScreen::loadApprovers()
{
    QPointer<AttachDocumentsScreen> self(this);
    if (m_approversLoading)
        co_return;
    const int approverLoad = ++m_approverLoads;
    m_approversLoading = true;
    rebuild();
    auto fetching = recovery_send::caught<QList<QJsonObject>>(
        [] { return PhysicalShareSaleService::fetchApprovers(); });
    const recovery_send::Caught<QList<QJsonObject>> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    const QString username = (co_await TokenStorage::getUsername()).value_or(QString());
    if (!self || !m_live->isLive() || approverLoad != m_approverLoads)
        co_return;
    takeApprovers(got, username);
    rebuild();
}

QCoro::Task<> AttachDocumentsScreen::open(qint64 attachmentId)
{
    QPointer<AttachDocumentsScreen> self(this);
    if (locked())
        co_return;
    m_opening = true;
    rebuild();
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [attachmentId] { return AttachDocumentsService::fetch(attachmentId); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    if (got.failure) {
        m_opening = false;
        rebuild();
        app_messages::showErrorMessage(failureText(got.failure));
        co_return;
    }
    const QJsonObject &record = *got.value;
    m_form.fill(record);
    m_opened = record;
    m_send->reset(); // another set
    m_opening = false;
    markClean();
    rebuild();
    co_await loadLms();
}

QCoro::Task<> AttachDocumentsScreen::loadLms()
{
    QPointer<AttachDocumentsScreen> self(this);
    const bool changed = m_form.lmsKey != AttachDocumentsForm::lmsKeyFor(m_form.deal);
    const bool fetch = m_form.beginLms();
    if (changed) {
        // Another deal's failure is not this one's.
        m_lmsFailure.reset();
        m_lmsLoading = false;
        rebuild();
    }
    if (!fetch)
        co_return;
    const int lmsLoad = ++m_lmsLoads;
    const bool retrying = m_lmsFailure.has_value();
    m_lmsLoading = true;
    if (retrying && !changed)
        rebuild(); // the failure line's Retry is off while it runs
    const std::optional<QString> key = m_form.lmsKey;
    const QJsonObject deal = *m_form.deal;
    std::optional<QJsonObject> answer;
    std::optional<QString> failure;
    try {
        // Arguments of a coroutine go as named values, never as temporaries made in the call.
        const QString code = json::text(deal.value(QStringLiteral("deal_code")));
        std::optional<QString> codeArg;
        if (!code.isEmpty())
            codeArg = code;
        const qint64 saleId = json::optInteger(deal.value(QStringLiteral("id"))).value_or(0);
        {
            auto awaiting = AttachDocumentsService::fetchLmsDocuments(saleId, codeArg);
            auto awaited = co_await std::move(awaiting);
            answer = std::move(awaited);
        }
    } catch (...) {
        failure = trackingFailureText(std::current_exception());
    }
    if (!self || !m_live->isLive() || lmsLoad != m_lmsLoads || key != m_form.lmsKey)
        co_return;
    m_lmsLoading = false;
    if (failure) {
        // Told where the lead's documents would be, rather than reading as a lead without any.
        m_lmsFailure = failure;
        rebuild();
        co_return;
    }
    m_lmsFailure.reset();
    if (m_form.takeLms(answer, key) || retrying)
        rebuild();
}

QCoro::Task<> AttachDocumentsScreen::refreshDeals()
{
    QPointer<AttachDocumentsScreen> self(this);
    // The deals on show again: a failure keeps them under the not-current notice.
    const int shown = m_view->beginReload();
    auto reading =
        recovery_send::caught<QJsonObject>([] { return AttachDocumentsService::fetchOptions(); });
    const recovery_send::Caught<QJsonObject> got = co_await std::move(reading);
    if (!self || !recovery_sheet_page::stillCurrent(m_live, m_view, shown))
        co_return;
    if (got.failure) {
        m_view->fail(shown, trackingFailureText(got.failure));
        co_return;
    }
    m_view->succeed(shown, 1);
    const QList<QJsonObject> approvers = m_form.approvers;
    const QByteArray clean = m_clean;
    const bool unchanged = !hasEdits();
    m_form.applyOptions(*got.value);
    m_form.approvers = approvers;
    m_clean = unchanged ? m_form.editSignature() : clean;
    rebuild();
}

QCoro::Task<> AttachDocumentsScreen::chooseDeal(std::optional<QJsonObject> entry)
{
    if (locked())
        co_return;
    if (!entry) {
        // The picker's clear button.
        if (m_form.updating()) {
            if (!m_form.attachmentId)
                m_form.openDeal.reset();
            rebuild();
            co_return;
        }
        m_form.deal.reset();
        rebuild();
        co_await loadLms();
        co_return;
    }
    if (m_form.updating()) {
        m_form.openDeal = entry;
        const std::optional<qint64> id = AttachDocumentsForm::attachmentIdOf(*entry);
        if (id && id != m_form.attachmentId) {
            QPointer<AttachDocumentsScreen> self(this);
            // Opening another set drops what was typed here.
            auto dropping = confirmDrop();
            if (!co_await std::move(dropping))
                co_return;
            if (!self)
                co_return;
            co_await open(*id);
        }
        co_return;
    }
    if (const std::optional<qint64> id = AttachDocumentsForm::attachmentIdOf(*entry)) {
        QPointer<AttachDocumentsScreen> self(this);
        auto dropping = confirmDrop();
        if (!co_await std::move(dropping))
            co_return;
        if (!self)
            co_return;
        m_form.openDeal = entry;
        co_await open(*id);
        co_return;
    }
    m_form.deal = entry;
    rebuild();
    co_await loadLms();
}

QCoro::Task<> AttachDocumentsScreen::reload()
{
    QPointer<AttachDocumentsScreen> self(this);
    if (locked() || !m_form.attachmentId)
        co_return;
    auto dropping = confirmDrop();
    if (!co_await std::move(dropping))
        co_return;
    if (!self || !m_form.attachmentId)
        co_return;
    co_await open(*m_form.attachmentId);
}

QCoro::Task<> AttachDocumentsScreen::anotherDeal()
{
    QPointer<AttachDocumentsScreen> self(this);
    if (locked())
        co_return;
    auto dropping = confirmDrop();
    if (!co_await std::move(dropping))
        co_return;
    if (!self)
        co_return;
    m_form.clear();
    m_send->reset();
    markClean();
    rebuild();
}

QCoro::Task<> AttachDocumentsScreen::openReport()
{
    QPointer<AttachDocumentsScreen> self(this);
    if (locked() || !hasReportPicker())
        co_return;
    std::optional<qint64> id;
    if (attachReportPicker()) {
        {
            auto awaiting = attachReportPicker()(this);
            auto awaited = co_await std::move(awaiting);
            id = std::move(awaited);
        }
    } else if (Navigator *nav = Navigator::of(this)) {
        // The report closes with the chosen attachment's id.
        const QString route = tracking_list_routes::attachmentReport;
        const QVariant picked = co_await nav->push(route);
        bool ok = false;
        const qint64 value = picked.toLongLong(&ok);
        if (ok && value > 0)
            id = value;
    }
    if (!id || !self || !m_live->isLive())
        co_return;
    auto dropping = confirmDrop();
    if (!co_await std::move(dropping))
        co_return;
    if (self)
        co_await open(*id);
}

// ---- saving

void AttachDocumentsScreen::resetAfterSave()
{
    m_form.clear();
    m_send->reset();
    markClean();
    rebuild();
}

QCoro::Task<> AttachDocumentsScreen::submit()
{
    QPointer<AttachDocumentsScreen> self(this);
    if (locked())
        co_return;
    if (!m_form.deal) {
        app_messages::showErrorMessage(QStringLiteral("Choose the deal code first."));
        co_return;
    }
    if (AttachDocumentsForm::count(m_form.holders) == 0) {
        app_messages::showErrorMessage(QStringLiteral("Add at least one holder."));
        co_return;
    }
    bool valid = m_body ? RecoveryField::validateAll(m_body) : true;
    for (const auto &check : std::as_const(m_ui->cellChecks)) {
        if (!check())
            valid = false;
    }
    if (!valid) {
        app_messages::showErrorMessage(kFillHighlighted);
        co_return;
    }
    const AttachSaveRequest request = m_form.buildSave();
    // A file that changed or went away since it was picked is refused before anything is sent.
    try {
        for (const auto &file : request.files)
            tracking_http::requireUploadable(file.second);
        for (const auto &list : request.fileLists) {
            for (const RecoveryPickedFile &file : list.second)
                tracking_http::requireUploadable(file);
        }
    } catch (const AppError &e) {
        app_messages::showErrorMessage(e.message());
        co_return;
    }
    // Changing a set that is with its approver, or approved, asks first.
    const QString status = m_form.approvalStatus();
    if (m_form.attachmentId &&
        (status == QLatin1String("PENDING") || status == QLatin1String("APPROVED"))) {
        auto *dialog = new recovery_sheet_dialogs::ModalDialog(this);
        dialog->setObjectName(QStringLiteral("confirmChangeDecided"));
        const auto frame =
            recovery_dialogs::buildFrame(dialog, QStringLiteral("Change these documents?"));
        frame.content->addWidget(recovery_sheet_dialogs::plainLabel(
            status == QLatin1String("PENDING")
                ? QStringLiteral("These documents are waiting for approval. Saving changes them "
                                 "while they are with "
                                 "the approver.")
                : QStringLiteral("These documents are approved. Saving changes them, and the "
                                 "server decides whether "
                                 "they need approval again."),
            dialog));
        frame.actions->addWidget(
            recovery_sheet_dialogs::button(dialog, QStringLiteral("confirmChangeCancel"),
                                           QStringLiteral("Cancel"), QDialog::Rejected));
        frame.actions->addWidget(
            recovery_sheet_dialogs::button(dialog, QStringLiteral("confirmChangeSave"),
                                           QStringLiteral("Save changes"), QDialog::Accepted));
        const int code = co_await recovery_sheet_dialogs::run(dialog);
        if (code != QDialog::Accepted || !self || !m_live->isLive() || locked())
            co_return;
    }

    const bool update = m_form.attachmentId.has_value();
    const bool wasCorrecting = m_form.correcting();
    const std::optional<qint64> id = m_form.attachmentId;
    send::SendStep step = [request, id](QString key) { return saveAttachments(request, id, key); };
    send::CheckStep check;
    if (id) {
        const qint64 set = *id;
        const QJsonObject opened = m_opened;
        check = [set, opened] { return reloadAttachments(set, opened); };
    } else {
        const QString dealKey = AttachDocumentsForm::dealKey(*m_form.deal);
        check = [dealKey] { return findAttachedDeal(dealKey); };
    }
    const QByteArray fingerprint =
        recovery_send::payloadFingerprint(request.payload(), request.files, request.fileLists);
    // A named task: the copies of step and check never stand inside the co_await.
    QCoro::Task<std::optional<QJsonObject>> settling =
        recovery_sheet_page::settled(this, m_live, m_send->run(fingerprint, step, check));
    const std::optional<QJsonObject> saved = co_await std::move(settling);
    if (!saved)
        co_return;
    const QJsonObject answer = *saved;

    // The server has the set now: whatever follows, the form is cleared and nothing reads
    // "Could not save".
    resetAfterSave();
    if (answer.value(QStringLiteral("sent_for_approval")).toBool(false)) {
        const QJsonObject approval = answer.value(QStringLiteral("approval")).toObject();
        const QString name = json::text(
            approval.value(QStringLiteral("approver")).toObject().value(QStringLiteral("name")));
        const QString codes = recovery_approval_widgets::recoveryDealCodes(
            answer.value(QStringLiteral("deal")).toObject());
        const QString title = wasCorrecting ? QStringLiteral("Documents sent for approval again")
                                            : QStringLiteral("Documents sent for approval");
        co_await recovery_approval_widgets::showRecoverySentForApproval(this, name, codes, title);
    } else {
        co_await showSaved(answer, update);
    }
    if (!self || !m_live->isLive())
        co_return;
    co_await refreshDeals();
}

QCoro::Task<> AttachDocumentsScreen::showSaved(QJsonObject answer, bool update)
{
    const recovery_sheet_page::DoneDialog done = recovery_sheet_page::doneDialog(
        this, QStringLiteral("documentsSaved"),
        update ? QStringLiteral("Documents updated") : QStringLiteral("Documents attached"));
    auto *dialog = done.dialog;
    const recovery_dialogs::Frame &frame = done.frame;
    dialog->setMinimumWidth(400);
    const QJsonObject deal = answer.value(QStringLiteral("deal")).toObject();
    QLabel *dealLine =
        attachDialogLine(QStringLiteral("Deal ") + recovery_table_widgets::recoveryDealName(deal),
                         dialog, QStringLiteral("savedDeal"));
    QFont bold = dealLine->font();
    bold.setBold(true);
    dealLine->setFont(bold);
    frame.content->addWidget(dealLine);
    const QJsonObject approval = answer.value(QStringLiteral("approval")).toObject();
    if (!approval.isEmpty()) {
        frame.content->addWidget(attachDialogLine(
            QStringLiteral("Approval: ") + AttachDocumentsForm::approvalStateText(approval), dialog,
            QStringLiteral("savedApproval")));
    }
    const QString reason = json::text(approval.value(QStringLiteral("unsent_reason"))).trimmed();
    if (!reason.isEmpty()) {
        frame.content->addWidget(attachDialogLine(
            QStringLiteral("Not sent for approval yet. ") + reason, dialog,
            QStringLiteral("savedUnsent"), QStringLiteral("info"), recovery_look::warningAmber));
    }
    int n = 0;
    auto mailRow = [&](const QJsonObject &mail, bool client) {
        const bool sent = mail.value(QStringLiteral("sent")).toBool(false);
        auto *row = new QWidget(dialog);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto *mark = new QLabel(row);
        recovery_look::setIcon(
            mark, sent ? QStringLiteral("mark_email_read") : QStringLiteral("warning"),
            recovery_look::color(sent ? recovery_look::statusGreen : recovery_look::warningAmber),
            18);
        l->addWidget(mark, 0, Qt::AlignTop);
        l->addWidget(recovery_sheet_dialogs::plainLabel(AttachDocumentsForm::mailLine(mail, client),
                                                        row,
                                                        QStringLiteral("savedMail%1").arg(n++)),
                     1);
        frame.content->addWidget(row);
    };
    for (const QJsonValue &mail : answer.value(QStringLiteral("mail_results")).toArray()) {
        if (mail.isObject())
            mailRow(mail.toObject(), false);
    }
    if (answer.value(QStringLiteral("client_mail")).isObject())
        mailRow(answer.value(QStringLiteral("client_mail")).toObject(), true);
    frame.actions->addWidget(recovery_sheet_dialogs::button(
        dialog, QStringLiteral("documentsSavedOk"), QStringLiteral("OK"), QDialog::Accepted));
    co_await recovery_sheet_dialogs::run(dialog);
}
