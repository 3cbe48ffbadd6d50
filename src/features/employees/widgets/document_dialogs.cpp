/*
 * Lets a user pick, open and download employee documents, and asks for a new document or a
 * correction in a modal dialog. Both dialogs build their own widgets and then share one runner,
 * which shows them and reads the answer before the dialog is deleted. The chosen file lives in a
 * state object owned by the dialog, and each change to it redraws the file panel and re-evaluates
 * the action button. Everything that waits is a coroutine, so widgets may be gone when it resumes;
 * guarded pointers are checked after such waits. A cancelled dialog yields an empty optional.
 */
#include "features/employees/widgets/document_dialogs.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/theme/icons.h"
#include "core/utils/media_auth.h"
#include "core/widgets/asset_dialog.h"
#include "core/widgets/layout_clear.h"
#include "platform/platform.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace employee_ui;

namespace document_actions {

// An empty result means either that the user cancelled or that the file was too large. Only the
// second case shows a message, so callers can simply stop on empty.
QCoro::Task<std::optional<platform::PickedFile>> pickDocument(QWidget *context)
{
    // The widget can be destroyed while the file selector is open, so it is tested again before
    // the message is shown.
    QPointer<QWidget> guard(context);
    platform::PickOptions options;
    options.title = QStringLiteral("Choose a document");
    options.extensions = {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                          QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("doc"),
                          QStringLiteral("docx")};
    QCoro::Task<std::optional<platform::PickedFile>> asking = platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> file = co_await std::move(asking);
    if (!file)
        co_return std::nullopt;
    // The limit is inclusive: a file of exactly kMaxFileBytes passes, one byte more is refused.
    if (file->size > document_vault::kMaxFileBytes) {
        if (guard)
            workforce_ui::wfSnack(guard, QStringLiteral("That file is larger than 10 MB."), true);
        co_return std::nullopt;
    }
    co_return file;
}

// Takes the stored name by value so that the coroutine keeps its own copy. A name of blanks only
// counts as no file, because it is trimmed before the test.
QCoro::Task<> openFile(QWidget *context, QString storedFile)
{
    const QString file = storedFile.trimmed();
    if (file.isEmpty()) {
        workforce_ui::wfSnack(context, QStringLiteral("No file attached"), true);
        co_return;
    }
    co_await media_auth::openRemoteDocument(context, ApiConfig::mediaUrl(file));
}

// Failures end here as a message, so the awaiting caller resumes normally whether or not a zip was
// saved. A caller that needs to know the outcome can't learn it from this task.
QCoro::Task<> downloadZip(QWidget *context, QList<qint64> employeeIds, QList<qint64> ids)
{
    QPointer<QWidget> guard(context);
    try {
        QCoro::Task<HrmsDownload> fetching = HrmsService::downloadDocumentsZip(employeeIds, ids);
        const HrmsDownload zip = co_await std::move(fetching);
        // If the widget went away during the fetch, the zip is dropped without a save step or a
        // message.
        if (!guard)
            co_return;
        QCoro::Task<QString> saving = HrmsService::saveDownload(guard, zip);
        co_await std::move(saving);
    } catch (...) {
        if (guard)
            workforce_ui::wfSnack(guard, failureText(std::current_exception()), true);
    }
}

} // namespace document_actions

namespace {

constexpr QRgb kAmberTint = 0xFFB45309;
// Display text only. The extensions and the size limit are enforced in pickDocument, so a change
// there needs a matching change here.
const QString kPickHint = QStringLiteral("PDF, JPG, PNG or Word · up to 10 MB");

// What a dialog holds while open; rebuilds the file panel when the file changes.
class DialogState : public QObject
{
public:
    // The dialog is the parent and deletes this object, so the plain dialog pointer is not left
    // behind by a closed dialog. Nothing is drawn here; the runner calls showPanel once the caller
    // has stored the new object.
    DialogState(QDialog *dialog, QVBoxLayout *panelBox, std::function<void()> changed)
        : QObject(dialog), m_dialog(dialog), m_panelBox(panelBox), m_changed(std::move(changed))
    {
    }

    // Empty until a pick succeeds and again after a removal. The ready checks and the final read
    // of the answer both use it.
    std::optional<platform::PickedFile> file;

    // Redraws from the current file but does not call m_changed, so code that alters the file must
    // do both, after setting it.
    void showPanel()
    {
        clearLayout(m_panelBox, LayoutClear::Retire);
        HrmsFilePickPanel::Options o;
        if (file)
            o.file = PickedFile{file->name, file->size};
        o.hint = kPickHint;
        o.title = QStringLiteral("Choose a document");
        // The callbacks are held by the panel, so they check that this object still exists instead
        // of relying on it.
        QPointer<DialogState> self(this);
        o.onBrowse = [self] {
            if (self)
                self->browse();
        };
        o.onRemove = [self] {
            if (!self)
                return;
            self->file.reset();
            // The rebuild clears the very panel whose callback is running, so it waits for the
            // event loop. The file is already reset by then, so a click on the action button in
            // between fails the ready check.
            QMetaObject::invokeMethod(self, [self] {
                if (self) {
                    self->showPanel();
                    self->m_changed();
                }
            }, Qt::QueuedConnection);
        };
        auto *panel = new HrmsFilePickPanel(o);
        panel->setObjectName(QStringLiteral("documentFilePanel"));
        m_panelBox->addWidget(panel);
    }

private:
    void browse()
    {
        // The pointers are passed as arguments, not captured: a coroutine copies its parameters
        // into its frame, while captures would die with this local lambda when browse returns.
        auto run = [](QPointer<DialogState> self, QPointer<QDialog> dialog) -> QCoro::Task<> {
            QCoro::Task<std::optional<platform::PickedFile>> picking =
                document_actions::pickDocument(dialog);
            const std::optional<platform::PickedFile> picked = co_await std::move(picking);
            // A file that arrives after the dialog closed is ignored.
            if (!self || !dialog || !dialog->isVisible() || !picked)
                co_return;
            // A new pick replaces the earlier one. A cancelled or oversized pick has returned
            // above, so the earlier file stays.
            self->file = picked;
            self->showPanel();
            self->m_changed();
        };
        detach(run(QPointer<DialogState>(this), QPointer<QDialog>(m_dialog)));
    }

    QDialog *m_dialog;
    QVBoxLayout *m_panelBox;
    std::function<void()> m_changed;
};

// Runs a document dialog: action accepts it once ready, and the file panel and the dialog's
// state are drawn first. take reads the answer, while the dialog is still there, when it was
// accepted with a file.
QCoro::Task<> runDocumentDialog(QDialog *dialog, QWidget *context, QPushButton *action,
                                std::shared_ptr<DialogState *> state, std::function<bool()> ready,
                                std::function<void()> refresh, std::function<void()> take)
{
    // Readiness is tested again on the click, so accepting does not depend on the button's enabled
    // state being up to date.
    QObject::connect(action, &QPushButton::clicked, dialog, [dialog, ready] {
        if (ready())
            dialog->accept();
    });
    (*state)->showPanel();
    refresh();
    QPointer<QDialog> d(dialog);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    // The answer is read before deletion is scheduled, because take reads child widgets and the
    // state object, which go with the dialog.
    if (d && answer == QDialog::Accepted && (*state)->file)
        take();
    if (d)
        d->deleteLater();
}

} // namespace

namespace document_dialogs {

// The preset decides the form. Empty shows the type dropdown; "OTHER" skips it and shows the name
// field under the title "Add document"; a code found in choices skips both and puts its label in
// the title, as in "Upload " plus the label. Returns empty unless the dialog was accepted with a
// file.
QCoro::Task<std::optional<NewDocument>> askNewDocument(QWidget *context,
                                                       document_vault::Labels choices,
                                                       QString subtitle, QString preset)
{
    const bool presetChoice = !preset.isEmpty() && preset != u"OTHER" &&
                              document_vault::hasCode(choices, preset);
    const QString title = presetChoice
                              ? QStringLiteral("Upload ") + document_vault::labelFor(choices, preset)
                              : QStringLiteral("Add document");
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Shared because the dropdown callback writes it while the ready check, the refresh and the
    // final read use it.
    auto chosen = std::make_shared<QString>(preset);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("documentName"));
    asset_ui::assetInput(QStringLiteral("Document name"), QStringLiteral("title"),
                         QStringLiteral("e.g. Offer letter — previous employer"))
        .apply(name);
    auto *upload = new QPushButton(QStringLiteral("Upload"));
    upload->setObjectName(QStringLiteral("documentUpload"));
    upload->setIcon(icons::icon(QStringLiteral("cloud_upload"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(upload);
    auto *panelHolder = new QWidget;
    auto *panelBox = new QVBoxLayout(panelHolder);
    panelBox->setContentsMargins(0, 0, 0, 0);

    asset_ui::DialogOptions o;
    o.content = content;
    o.icon = QStringLiteral("upload_file");
    o.title = title;
    o.subtitle = subtitle;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("documentCancel"));
    cancel->setFlat(true);
    o.actions = {cancel, upload};
    QDialog *dialog = asset_ui::assetDialog(o, context);
    dialog->setObjectName(QStringLiteral("newDocumentDialog"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    // DialogState needs refresh in its constructor, and refresh needs the state through ready.
    // This shared slot breaks the circle: it starts null, ready tests for that, and it is filled
    // once the object exists. It must be filled before the runner starts, which dereferences it at
    // once.
    auto state = std::make_shared<DialogState *>(nullptr);
    // Only "OTHER" demands a name: with a file chosen, "OTHER" and a name of two blanks is not
    // ready, while another code is ready with no name at all.
    auto ready = [chosen, name, state]() {
        return *state && !chosen->isEmpty() && (*state)->file &&
               (*chosen != u"OTHER" || !name->text().trimmed().isEmpty());
    };
    auto refresh = [chosen, name, upload, ready]() {
        name->setVisible(*chosen == u"OTHER");
        upload->setEnabled(ready());
    };
    *state = new DialogState(dialog, panelBox, refresh);
    if (preset.isEmpty()) {
        QList<DropdownItem> items;
        for (const auto &[code, label] : choices)
            items << DropdownItem{code, label, {}, {}};
        auto *dd = asset_ui::assetDropdown(
            QStringLiteral("folder"), items, QStringLiteral("Document"),
            [chosen, refresh](const QVariant &v) {
                *chosen = v.toString();
                refresh();
            });
        dd->setObjectName(QStringLiteral("documentType"));
        col->addWidget(dd);
    }
    // The name field needs its parent before the first refresh, since showing a parentless widget
    // would open it as a separate window.
    col->addWidget(name);
    col->addWidget(panelHolder);
    QObject::connect(name, &QLineEdit::textChanged, dialog, [refresh] { refresh(); });
    std::optional<NewDocument> result;
    // Writes to a local of this coroutine by reference. That holds because the runner is awaited
    // below, which keeps the frame alive until take has run. The name may be empty for codes other
    // than "OTHER".
    std::function<void()> take = [&result, chosen, name, state] {
        result = NewDocument{*chosen, name->text().trimmed(), *(*state)->file};
    };
    QCoro::Task<> running = runDocumentDialog(dialog, context, upload, state, ready, refresh, take);
    co_await std::move(running);
    co_return result;
}

// Needs both a file and a reason, and returns empty if the dialog is cancelled. It only collects
// the request; sending it is left to the caller.
QCoro::Task<std::optional<DocumentCorrectionRequest>> askCorrection(QWidget *context,
                                                                    QString documentLabel)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("correctionReason"));
    reason->setPlaceholderText(QStringLiteral("e.g. Name is misspelt, the scan is blurred"));
    reason->setFixedHeight(84);
    col->addWidget(label(QStringLiteral("What needs correcting?"), 12.5, QColor(0x334155), 600));
    col->addWidget(reason);
    auto *panelHolder = new QWidget;
    auto *panelBox = new QVBoxLayout(panelHolder);
    panelBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(panelHolder);
    auto *send = new QPushButton(QStringLiteral("Send for approval"));
    send->setObjectName(QStringLiteral("correctionSend"));
    send->setIcon(icons::icon(QStringLiteral("send"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(send, QColor::fromRgba(kAmberTint));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("documentCancel"));
    cancel->setFlat(true);
    asset_ui::DialogOptions o;
    o.content = content;
    o.icon = QStringLiteral("edit_note");
    o.tint = QColor::fromRgba(kAmberTint);
    o.title = QStringLiteral("Correct ") + documentLabel;
    o.subtitle = QStringLiteral("HR reviews the new file. Until they approve it, the one on file stays.");
    o.actions = {cancel, send};
    QDialog *dialog = asset_ui::assetDialog(o, context);
    dialog->setObjectName(QStringLiteral("correctionDialog"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Filled after the closures below are made, as in askNewDocument, and null until then.
    auto state = std::make_shared<DialogState *>(nullptr);
    auto ready = [reason, state] {
        // A reason of spaces or line breaks alone does not enable the button, matching the trimmed
        // text that is returned.
        return *state && (*state)->file && !reason->toPlainText().trimmed().isEmpty();
    };
    auto refresh = [send, ready] { send->setEnabled(ready()); };
    *state = new DialogState(dialog, panelBox, refresh);
    QObject::connect(reason, &QPlainTextEdit::textChanged, dialog, [refresh] { refresh(); });
    std::optional<DocumentCorrectionRequest> result;
    // Captures the result by reference, so the runner must be awaited here and not detached.
    std::function<void()> take = [&result, reason, state] {
        result = DocumentCorrectionRequest{*(*state)->file, reason->toPlainText().trimmed()};
    };
    QCoro::Task<> running = runDocumentDialog(dialog, context, send, state, ready, refresh, take);
    co_await std::move(running);
    co_return result;
}

} // namespace document_dialogs
