/*
 * Runs the flow editor's dialogs as coroutines, and opens the preview and the test chat on the
 * flow being edited. The rename, save-as and AI dialogs share one pattern: build a QDialog under
 * the screen, wait for it through dialog_run::run, check that the screen still exists, then change
 * m_flow through touch() or applyRename(). The AI build goes on to call a service, and it shares
 * the m_busy flag with save() so the two don't overlap. The preview and chat get a pointer to
 * m_flow itself, not a copy.
 */
#include "features/wa_bots/bot/bot_flow_editor_parts.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/leads/models/product_options.h"
#include "features/wa_bots/bot/bot_flow_preview.h"
#include "features/wa_bots/bot/bot_test_chat.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace wa_bots_look;
using namespace bot_flow_editor_parts;

QCoro::Task<> BotFlowEditorScreen::renameStep(int index)
{
    // The screen can be destroyed while the coroutine is suspended. This pointer then turns null,
    // and it must be tested after each wait before a member is used.
    QPointer<BotFlowEditorScreen> self(this);
    if (index < 0 || index >= m_flow.steps.size())
        co_return;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botRenameDialog"));
    dialog->setWindowTitle(QStringLiteral("Step id"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(heading(QStringLiteral("Step id"), dialog));
    auto *field = new QLineEdit(m_flow.steps.at(index).key, dialog);
    field->setObjectName(QStringLiteral("botRenameField"));
    field->setMinimumWidth(300);
    v->addWidget(field);
    v->addWidget(
        greyText(QStringLiteral("lowercase letters, digits and _ -- e.g. ask_city"), dialog));
    QLabel *error = text({}, dialog, QStringLiteral("botRenameError"));
    error->setStyleSheet(QStringLiteral("color: #C0392B;"));
    error->hide();
    v->addWidget(error);
    QPushButton *ok = dialogButtons(v, dialog, QStringLiteral("botRenameCancel"),
                                    QStringLiteral("Rename"), QStringLiteral("botRenameOk"))
                          .submit;
    // The accepted key lives outside the dialog, because the dialog may already be gone when the
    // coroutine resumes. The click handler and the coroutine share this one string.
    auto chosen = std::make_shared<QString>();
    // Checking happens on the click, not after closing, so a refused key leaves the dialog open
    // with the reason under the field and the typed text intact. Only a key with no problem is
    // stored and accepts the dialog.
    connect(ok, &QPushButton::clicked, dialog, [this, dialog, field, error, index, chosen] {
        QString key;
        const QString problem = renameProblem(m_flow.steps, index, field->text(), &key);
        if (!problem.isEmpty()) {
            error->setText(problem);
            error->show();
            return;
        }
        *chosen = key;
        dialog->accept();
    });
    // Enter goes through the button's click, so it gets the same check as the mouse.
    connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);
    field->setFocus();
    // The screen is the dialog's parent and would delete it too, so the dialog needs its own guard
    // before deleteLater().
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    if (alive)
        alive->deleteLater();
    if (!self || code != QDialog::Accepted)
        co_return;
    // The index was checked before the wait. applyRename() checks it again against the current
    // steps, and does nothing if the key is unchanged.
    applyRename(index, *chosen);
}

// Asks for a free-form name to store a step's answer under. Unlike renameStep(), it accepts the
// dialog at once and checks the text afterwards, so unusable text closes the dialog and leaves
// saveAs as it was.
QCoro::Task<> BotFlowEditorScreen::customSaveAs(int index)
{
    QPointer<BotFlowEditorScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botCustomSaveAsDialog"));
    auto *v = new QVBoxLayout(dialog);
    v->addWidget(heading(QStringLiteral("Save the answer as..."), dialog));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("botCustomSaveAsField"));
    field->setPlaceholderText(QStringLiteral("e.g. company, age, occupation"));
    field->setMinimumWidth(300);
    v->addWidget(field);
    v->addWidget(greyText(QStringLiteral("lowercase letters, digits and _"), dialog));
    QPushButton *use =
        dialogButtons(v, dialog, {}, QStringLiteral("Use"), QStringLiteral("botCustomSaveAsUse"))
            .submit;
    connect(use, &QPushButton::clicked, dialog, &QDialog::accept);
    field->setFocus();
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    // The field belongs to the dialog, so its text has to be read while the dialog is alive and
    // before deleteLater() is asked for.
    const QString typed = alive ? field->text() : QString();
    if (alive)
        alive->deleteLater();
    // The step list may have become shorter during the wait, so the index is compared with its
    // present size.
    if (!self || code != QDialog::Accepted || index >= m_flow.steps.size())
        co_return;
    // The typed text is first turned into a key by customKeyOf(), and isKey() then judges that
    // result, not the raw text.
    const QString key = customKeyOf(typed);
    if (isKey(key))
        touch([index, key](BotFlow &f) { f.steps[index].saveAs = key; });
}

QCoro::Task<> BotFlowEditorScreen::generateWithAi()
{
    // Nothing starts while a load, a save or another AI build is running.
    if (m_busy || m_loading)
        co_return;
    QPointer<BotFlowEditorScreen> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("botAiDialog"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QHBoxLayout;
    title->addWidget(iconLabel(QStringLiteral("auto_awesome"), darkGreen, 20, dialog));
    title->addWidget(heading(QStringLiteral("Build the bot with AI"), dialog), 1);
    v->addLayout(title);
    QLabel *intro = text(QStringLiteral("Say what the bot should do. AI writes every question, "
                                        "option and the closing message -- you can change them "
                                        "afterwards."),
                         dialog);
    intro->setFixedWidth(460);
    v->addWidget(intro);
    QPlainTextEdit *field = textArea(
        {}, 3, 6, 0,
        QStringLiteral("e.g. Qualify new leads for Unlisted shares and PMS: ask the interest, "
                       "budget, name and city; a budget of 5 lakh+ is qualified."),
        QStringLiteral("botAiDescription"));
    // No parent is passed to textArea(), so the dialog takes ownership here.
    field->setParent(dialog);
    field->setFixedWidth(460);
    v->addWidget(labelled(QStringLiteral("What the bot should do"), field, {}, dialog));
    QPushButton *build =
        dialogButtons(v, dialog, QStringLiteral("botAiCancel"), QStringLiteral("Build"),
                      QStringLiteral("botAiBuild"), green, QStringLiteral("auto_awesome"))
            .submit;
    connect(build, &QPushButton::clicked, dialog, &QDialog::accept);
    field->setFocus();
    QPointer<QDialog> alive(dialog);
    QCoro::Task<int> running = dialog_run::run(dialog, this);
    const int code = co_await std::move(running);
    const QString description = alive ? field->toPlainText().trimmed() : QString();
    if (alive)
        alive->deleteLater();
    // The length is counted after trimming. "ask name" has 8 characters and ends here without a
    // message, while "ask budget" has 10 and goes on.
    if (!self || code != QDialog::Accepted || description.size() < 10)
        co_return;
    // With no step or a single one, the draft goes in without a question. From two steps up, the
    // user has to agree to lose them.
    if (m_flow.steps.size() > 1) {
        QCoro::Task<bool> asking = ask(this, QStringLiteral("Replace the steps?"),
                                       QStringLiteral("The AI flow replaces all the current steps. "
                                                      "Nothing changes until you save."),
                                       QStringLiteral("No"), QStringLiteral("Yes, replace"),
                                       QStringLiteral("botReplaceSteps"));
        const bool replace = co_await std::move(asking);
        if (!self || !replace)
            co_return;
    }
    // Checked again because the dialogs above gave control back to the event loop, and another job
    // may have set the flag since the first check.
    if (m_busy)
        co_return;
    // Set before the service call suspends, so a second build or a save() begun meanwhile returns
    // at its own check.
    m_busy = true;
    refreshBar();
    try {
        QCoro::Task<BotAiDraft> drafting = BotFlowService::aiFlow(description, m_flow.askLanguage);
        const BotAiDraft draft = co_await std::move(drafting);
        if (!self || !m_live->isLive())
            co_return;
        // The lambda borrows draft and description by reference, so it may only run while this
        // block is still active.
        touch(
            [&draft, &description](BotFlow &f) {
                // Steps are replaced as a whole, but the name and description are filled in only
                // where blank, so what the user typed there stays.
                f.steps = draft.steps;
                if (f.name.trimmed().isEmpty())
                    f.name = draft.name;
                // A 300-character description is stored as its first 290 characters; one of 290 or
                // fewer is stored whole. The service was still sent the full text.
                if (f.description.trimmed().isEmpty())
                    f.description = description.size() > 290 ? description.left(290) : description;
            },
            false);
        // The draft's warnings take the place of earlier messages, and are set before rebuild().
        m_errors = draft.warnings;
        ++m_revision;
        // Cleared before rebuild() and refreshBar(), so both run with the editor already idle.
        m_busy = false;
        rebuild();
        refreshBar();
        // A draft from any other engine has been applied in just the same way; only the message
        // differs.
        toast(
            this,
            draft.engine == u"ai"
                ? QStringLiteral("AI built a %1-step flow -- check it, then Save.")
                      .arg(draft.steps.size())
                : QStringLiteral("AI isn't available right now -- the ready-made Brevanta flow was "
                                 "added instead."),
            darkGreen);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        showFailure(e);
    }
}

void BotFlowEditorScreen::openPreviewSheet()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("botPreviewSheet"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(12, 12, 12, 12);
    // The preview works on the live m_flow. The pointer stays valid while the screen exists,
    // because save() assigns into that member and does not move it.
    v->addWidget(new BotFlowPreview(&m_flow, m_args.meta.defaultThankYou, content));
    SheetOptions options;
    options.heightFactor = 0.9;
    options.maxHeightFactor = 0.9;
    SheetHost::open(this, content, options);
}

QCoro::Task<> BotFlowEditorScreen::openTestChat()
{
    QPointer<BotFlowEditorScreen> self(this);
    // The choice follows this screen's own width. At exactly kWideWindow the dialog is used;
    // anything narrower gets a sheet.
    if (width() >= kWideWindow) {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("botTestChatDialog"));
        auto *v = new QVBoxLayout(dialog);
        v->setContentsMargins(0, 0, 0, 0);
        auto *chat = new BotTestChat(&m_flow, dialog);
        chat->setFixedSize(440, 680);
        v->addWidget(chat);
        QPointer<QDialog> alive(dialog);
        QCoro::Task<int> running = dialog_run::run(dialog, this);
        co_await std::move(running);
        // No member of the screen is used after this wait, so the dialog's pointer is the only one
        // that needs testing.
        if (alive)
            alive->deleteLater();
        co_return;
    }
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new BotTestChat(&m_flow, content));
    SheetOptions options;
    options.heightFactor = 0.92;
    options.maxHeightFactor = 0.92;
    SheetHost::open(this, content, options);
}
