/*
 * Carries out what the user does in the assistant chat, from sending and rating to running
 * prepared actions, voice and opening files or addresses. The usual course is to change m_messages
 * and the state members, call rebuildList to draw them, and await the service. The screen can be
 * destroyed during an await, so a QPointer to it is tested before its members are used again. A
 * message is addressed by its position in m_messages, and regenerate and retry rely on a question
 * standing directly before its answer. Confirming and cancelling one action share a send guard,
 * and both put the server's answer into the message through replaceAction.
 */
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/screens/ai_assistant_parts.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/page_back.h"
#include "features/shell/widgets/common_app_bar.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/assistant/voice/ai_voice.h"
#include "features/assistant/widgets/ai_rich_text.h"
#include "features/assistant/widgets/assistant_pieces.h"
#include "features/assistant/widgets/assistant_trail.h"
#include "features/assistant/widgets/action_card.h"
#include "features/assistant/widgets/attachment_card.h"
#include "features/assistant/widgets/chart_card.h"
#include "platform/file_selector.h"
#include "features/assistant/widgets/draft_card.h"
#include "platform/platform.h"
#include "platform/sharing.h"
#include "platform/url_launcher.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace ai_assistant_parts;

// Fetches the profile that the greeting, the access label and the suggestions are drawn from. A
// failure is swallowed and m_profile keeps the value it had, so the reload started by newChat
// doesn't lose a profile already loaded.
QCoro::Task<> AiAssistantScreen::loadProfile()
{
    // The coroutine's frame can outlive the screen. The pointer turns null when the screen is
    // destroyed, and the test after the await then leaves before a member is touched.
    QPointer<AiAssistantScreen> self(this);
    try {
        auto loading = AssistantService::profile();
        const AiProfile p = co_await std::move(loading);
        if (!self)
            co_return;
        self->m_profile = p;
        self->rebuildList();
    } catch (...) {
        // No profile: the default greeting, no access label.
    }
}

// Appends the question, streams the answer and appends the outcome. With reuseAttachments set, as
// regenerate and retry do, those files go along and the pending strip is left alone; without it
// the pending files are taken and the strip is emptied. An empty list inside the optional still
// counts as set, so a repeated question without files doesn't pick up pending ones.
QCoro::Task<> AiAssistantScreen::send(QString text, bool regenerate,
                                      std::optional<QList<AiAttachment>> reuseAttachments)
{
    QPointer<AiAssistantScreen> self(this);
    const QString question = text.trimmed();
    const QList<AiAttachment> files = reuseAttachments ? *reuseAttachments : m_pending;
    // Text alone or files alone are enough. Nothing has been changed yet at this return, so the
    // typed text and the pending files stay where they are.
    if ((question.isEmpty() && files.isEmpty()) || isBusy())
        co_return;
    // Recognised words are written into m_input while the microphone is on, so it is turned off
    // before the field is cleared below.
    if (m_listening) {
        auto stopping = toggleMic();
        co_await std::move(stopping);
        if (!self)
            co_return;
    }
    // Copied before the new question is appended. askStream gets the question as its own argument,
    // and a later copy would hold it a second time.
    const QList<ChatMessage> history = m_messages;
    AssistantCancel cancel;
    // Kept in a member so that stop() can reach this request while it runs.
    m_cancel = cancel;
    ChatMessage q;
    q.role = QStringLiteral("user");
    q.content = question;
    q.attachments = files;
    m_messages.append(q);
    if (!reuseAttachments)
        setPendingAttachments({});
    // m_sending makes rebuildList add the live item that refreshLive fills, so it is set before
    // the rebuild. Live text and status are emptied first, or the new item would open with
    // leftovers of an earlier answer.
    m_sending = true;
    m_liveText.clear();
    m_statusText.clear();
    m_input->clear();
    rebuildList();
    scrollToBottom();

    const std::optional<qint64> conversation = m_conversationId;
    const QString language = m_language;
    // The callbacks run while the answer is coming in. They store what they get and redraw the
    // live item, and do nothing once the screen is gone or closing.
    AssistantService::StatusFn onStatus = [self](const QString &status) {
        if (!self || self->m_closing)
            return;
        self->m_statusText = status;
        self->refreshLive();
    };
    AssistantService::TextFn onText = [self](const QString &soFar) {
        if (!self || self->m_closing)
            return;
        // The text replaces the earlier one and isn't added to it, so the callback has to bring
        // the whole answer up to now.
        self->m_liveText = soFar;
        self->refreshLive();
    };
    // At most one of these gets a value. The branches after the await turn it into the message to
    // append: the answer, the stopped part or the error.
    std::optional<AssistantReply> reply;
    std::optional<QString> failure;
    std::optional<QString> stopped;
    try {
        auto asking = AssistantService::askStream(question, history, files, conversation, language,
                                                  regenerate, cancel, onStatus, onText);
        const AssistantReply got = co_await std::move(asking);
        reply.emplace(got);
    } catch (const AssistantStopped &s) {
        stopped = s.text();
    } catch (const AssistantError &e) {
        failure = e.message();
    } catch (...) {
    }
    if (!self || self->m_closing)
        co_return;
    m_liveText.clear();
    if (reply) {
        // A reply without an id or a title keeps the ones already held. Rating and the regenerate
        // flag both depend on the conversation id.
        if (reply->conversationId)
            m_conversationId = reply->conversationId;
        if (!reply->title.isEmpty())
            m_title = reply->title;
        ChatMessage a;
        a.content = reply->text;
        a.attachments = reply->files;
        a.actions = reply->pendingActions;
        a.steps = reply->steps;
        a.drafts = reply->draftList;
        a.charts = reply->chartList;
        m_messages.append(a);
    } else if (stopped) {
        // Question and partial answer are both marked local. Such an answer can't be rated, and
        // regenerate sends its question as a plain new one.
        if (!m_messages.isEmpty() && m_messages.last().isUser())
            m_messages.last().localOnly = true;
        // A stopped "Sales rose" becomes "Sales rose", a blank line and "(Stopped)". When nothing
        // is left after the trim, the message is "(Stopped)" alone.
        const QString partial = withoutChartBlock(*stopped).trimmed();
        ChatMessage a;
        a.content = partial.isEmpty() ? QStringLiteral("(Stopped)")
                                      : partial + QStringLiteral("\n\n(Stopped)");
        a.localOnly = true;
        m_messages.append(a);
    } else if (failure) {
        // The error takes the place of the answer directly after its question, which is where
        // retry looks for the question, at index - 1.
        ChatMessage a;
        a.content = *failure;
        a.error = true;
        m_messages.append(a);
    }
    // Cleared before the rebuild, which would otherwise draw the live item again and leave out the
    // Regenerate button.
    m_sending = false;
    m_cancel.reset();
    rebuildList();
    scrollToBottom();
}

// Only asks the running request to end. The list is changed by send(), when its await finishes
// with AssistantStopped. Without a running request this does nothing.
void AiAssistantScreen::stop()
{
    if (m_cancel)
        m_cancel->cancel();
}

// Takes the answer at index and the question before it out of the list and sends that question
// again with its own files. Index 0 is refused, as no question can stand before it.
QCoro::Task<> AiAssistantScreen::regenerate(int index)
{
    if (isBusy() || index < 1 || index >= m_messages.size() || !m_messages.at(index - 1).isUser())
        co_return;
    const ChatMessage question = m_messages.at(index - 1);
    // The flag is passed on only when neither message is local and a conversation id is known;
    // otherwise the question goes as a new one.
    const bool again = !question.localOnly && !m_messages.at(index).localOnly && m_conversationId;
    // With index 5, messages 4 and 5 go. send() appends the question anew, so leaving the old one
    // would show it twice. The copy above had to be taken before this.
    m_messages.remove(index - 1, 2);
    rebuildList();
    auto sending = send(question.content, again, question.attachments);
    co_await std::move(sending);
}

// The counterpart of regenerate for an error message: the same pair is removed, but the question
// goes without the regenerate flag whatever the state of the conversation.
QCoro::Task<> AiAssistantScreen::retry(int index)
{
    if (isBusy() || index < 1 || index >= m_messages.size() || !m_messages.at(index - 1).isUser())
        co_return;
    const ChatMessage question = m_messages.at(index - 1);
    m_messages.remove(index - 1, 2);
    rebuildList();
    // The failed question goes again with its own files; the pending strip stays.
    auto sending = send(question.content, false, question.attachments);
    co_await std::move(sending);
}

// Shows the new rating at once and takes it back if the service reports an error. Pressing the
// chosen thumb again clears it: with "up" stored, "up" sends an empty rating and "down" sends
// "down".
QCoro::Task<> AiAssistantScreen::rate(int index, QString rating)
{
    QPointer<AiAssistantScreen> self(this);
    if (!m_conversationId || index < 0 || index >= m_messages.size())
        co_return;
    // A copy, because the list can change during the await; its feedback is what the error branch
    // puts back.
    const ChatMessage before = m_messages.at(index);
    if (before.localOnly || before.error || before.isUser())
        co_return;
    const QString next = before.feedback == rating ? QString() : rating;
    m_messages[index].feedback = next;
    rebuildList();
    try {
        auto sending = AssistantService::feedback(*m_conversationId, serverIndex(index), next);
        co_await std::move(sending);
        if (self && next == QLatin1String("down"))
            self->toast(QStringLiteral("Thanks -- we'll use this to improve the answers."));
    } catch (const AssistantError &e) {
        if (!self)
            co_return;
        // The list may have become shorter in the meantime, so the position is tested again.
        if (index < self->m_messages.size())
            self->m_messages[index].feedback = before.feedback;
        self->rebuildList();
        self->toast(e.message());
    }
}

// Gives true only when the dialog ends as Accepted; any other result counts as a no. Nothing but
// the title is read from action, which lets confirmAll pass a summary that stands for several
// actions.
QCoro::Task<bool> AiAssistantScreen::askHighRisk(const AiAction &action)
{
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("highRiskDialog"));
    dialog->setWindowTitle(QStringLiteral("Please double-check"));
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("<b>Please double-check</b>"), dialog);
    v->addWidget(title);
    auto *text = new QLabel(QStringLiteral("\"%1\" can move money, approve / reverse records or delete data. Run it now?")
                                .arg(action.title),
                            dialog);
    text->setObjectName(QStringLiteral("highRiskText"));
    text->setWordWrap(true);
    v->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *no = new QPushButton(QStringLiteral("Not now"), dialog);
    auto *yes = new QPushButton(QStringLiteral("Yes, run it"), dialog);
    yes->setObjectName(QStringLiteral("runIt"));
    yes->setStyleSheet(QStringLiteral("QPushButton { background: #B3261E; color: white; padding: 6px 14px; border-radius: 6px; }"));
    connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    v->addLayout(buttons);
    auto running = dialog_run::run(dialog, this);
    const int result = co_await std::move(running);
    co_return result == QDialog::Accepted;
}

// Puts the newer state of an action into its message and adds the files that came with it. The
// action is matched by id, since the caller's copy may be older than the list. An index past the
// end, possible after the list has changed during a request, is ignored.
void AiAssistantScreen::replaceAction(int index, const AiAction &action, const QList<AiAttachment> &files)
{
    if (index < 0 || index >= m_messages.size())
        return;
    ChatMessage &m = m_messages[index];
    for (AiAction &a : m.actions) {
        if (a.id == action.id)
            a = action;
    }
    m.attachments.append(files);
    rebuildList();
}

// Success is silent unless the text went to the clipboard: then the user still has to paste it and
// must be told.
QCoro::Task<> AiAssistantScreen::shareDraft(AiDraft draft)
{
    QPointer<AiAssistantScreen> self(this);
    auto sharing = platform::sharing().shareText(draft.text, draft.subject);
    const platform::Sharing::Result result = co_await std::move(sharing);
    if (!self)
        co_return;
    if (!result.ok)
        toast(result.error.isEmpty() ? QStringLiteral("Couldn't share this.") : result.error);
    else if (result.method == platform::Sharing::Method::CopiedToClipboard)
        toast(QStringLiteral("Copied -- paste it where you want to share it."));
}

// Runs a prepared action, with body set when its fields were edited. The action is taken by value
// because the list and the card it came from are rebuilt during the awaits. confirmAll sets
// skipPrompt, as it has already asked for the whole batch.
QCoro::Task<> AiAssistantScreen::confirm(int index, AiAction action, std::optional<QJsonObject> body,
                                         bool skipPrompt)
{
    QPointer<AiAssistantScreen> self(this);
    // An id in m_busyActions means that a confirm or cancel of this action is under way, so a
    // second press ends here.
    if (m_busyActions.contains(action.id))
        co_return;
    if (action.isHighRisk() && !skipPrompt) {
        auto asking = askHighRisk(action);
        const bool run = co_await std::move(asking);
        if (!self || !run)
            co_return;
    }
    m_busyActions.insert(action.id);
    rebuildList();
    const qint64 id = action.id;
    // Shared by the send step and the check, so that either of them can leave the action's new
    // state here, whichever learns it.
    auto done = std::make_shared<std::optional<QPair<AiAction, QList<AiAttachment>>>>();
    // Exceptions become an Outcome here, so that the guard gets a result to judge. The captures of
    // a lambda coroutine live in the closure and not in the coroutine's frame, so the closure has
    // to outlive the run.
    send::SendStep step = [id, body, done](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto confirming = AssistantService::confirmAction(id, body);
            QPair<AiAction, QList<AiAttachment>> answer = co_await std::move(confirming);
            *done = std::move(answer);
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    // The key given to the guard is made from the edited body, or from an empty object when
    // nothing was edited; cancelAction gives the fixed key "cancel".
    auto sending = actionGuard(id)->run(send::fingerprint(body.value_or(QJsonObject())), step, actionCheck(id, done));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    // Both tests are needed. The check fills done even when the log shows the action still
    // pending, so a value there doesn't prove that the action ran.
    if (sent.ok() && *done) {
        const AiAction &now = (*done)->first;
        replaceAction(index, now, (*done)->second);
        // A state learned from the action log updates the card without a toast. From a direct
        // answer, a failure shows its message and an unexpected state its status text, while done
        // and pending stay silent.
        if (!sent.confirmedByCheck) {
            if (now.isFailed())
                toast(now.resultMessage);
            else if (!now.isPending() && !now.isDone())
                toast(now.status);
        }
    }
    // The id has to go after a failed send too, or the card would stay busy and further presses
    // would be ignored.
    m_busyActions.remove(action.id);
    rebuildList();
}

// Confirms the pending actions of one message in card order, waiting for one to finish before the
// next is sent. confirm gives no result back, so a failed action doesn't hold up those after it.
QCoro::Task<> AiAssistantScreen::confirmAll(int index)
{
    QPointer<AiAssistantScreen> self(this);
    if (index < 0 || index >= m_messages.size())
        co_return;
    // A snapshot, since confirm replaces actions inside the message while the loop is still
    // running.
    QList<AiAction> pending;
    int risky = 0;
    for (const AiAction &a : m_messages.at(index).actions) {
        if (a.isPending()) {
            pending.append(a);
            risky += a.isHighRisk() ? 1 : 0;
        }
    }
    if (pending.isEmpty())
        co_return;
    if (risky > 0) {
        // One question for the whole batch: 3 pending actions of which 2 are high risk give the
        // title "3 changes (2 sensitive)".
        AiAction summary;
        summary.title = QStringLiteral("%1 changes (%2 sensitive)").arg(pending.size()).arg(risky);
        auto asking = askHighRisk(summary);
        const bool run = co_await std::move(asking);
        if (!self || !run)
            co_return;
    }
    for (const AiAction &a : pending) {
        // The screen can go away between two confirms; the actions not yet reached are then not
        // sent.
        if (!self)
            co_return;
        auto confirming = self->confirm(index, a, std::nullopt, true);
        co_await std::move(confirming);
    }
}

// Follows the course of confirm, without a prompt or a body. The service answers with the action
// alone, so an empty file list completes the pair that actionCheck also fills.
QCoro::Task<> AiAssistantScreen::cancelAction(int index, AiAction action)
{
    QPointer<AiAssistantScreen> self(this);
    if (m_busyActions.contains(action.id))
        co_return;
    m_busyActions.insert(action.id);
    rebuildList();
    const qint64 id = action.id;
    auto done = std::make_shared<std::optional<QPair<AiAction, QList<AiAttachment>>>>();
    send::SendStep step = [id, done](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto cancelling = AssistantService::cancelAction(id);
            AiAction answer = co_await std::move(cancelling);
            *done = qMakePair(std::move(answer), QList<AiAttachment>());
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    auto sending = actionGuard(id)->run(QByteArray("cancel"), step, actionCheck(id, done));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent.ok() && *done)
        replaceAction(index, (*done)->first);
    m_busyActions.remove(action.id);
    rebuildList();
}

// One guard per action: its confirm and cancel take turns, and after a time-out the action log
// tells whether the change ran.
send::SendGuard *AiAssistantScreen::actionGuard(qint64 actionId)
{
    // The guard is a direct child of the screen, named after the id, for example "actionGuard_42".
    // The child list serves as the lookup, a later press finds the same guard, and it is destroyed
    // with the screen.
    const QString name = QStringLiteral("actionGuard_%1").arg(actionId);
    if (auto *guard = findChild<send::SendGuard *>(name, Qt::FindDirectChildrenOnly))
        return guard;
    auto *guard = new send::SendGuard(this, {QStringLiteral("the action"), QStringLiteral("carried out")});
    guard->setObjectName(name);
    QPointer<AiAssistantScreen> self(this);
    guard->setNotifier([self](const QString &text, send::SendGuard::Tone) {
        if (self)
            self->toast(text);
    });
    return guard;
}

// Builds the step that tells whether a send without a clear answer took effect, by looking the id
// up in the action log. The entry is also stored in found, from which confirm and cancelAction
// update the card when their own answer was lost.
send::CheckStep AiAssistantScreen::actionCheck(qint64 actionId,
                                               std::shared_ptr<std::optional<QPair<AiAction, QList<AiAttachment>>>> found)
{
    return [actionId, found]() -> QCoro::Task<send::CheckResult> {
        try {
            auto loading = AssistantService::actionLog();
            const QList<AiAction> log = co_await std::move(loading);
            for (const AiAction &a : log) {
                if (a.id != actionId)
                    continue;
                *found = qMakePair(a, QList<AiAttachment>());
                // Still pending: it did not run, and may be sent again.
                co_return a.isPending() ? send::CheckResult::notFound() : send::CheckResult::found();
            }
            // A missing entry proves nothing either way. Reporting notFound would say that the
            // action may be sent again.
            co_return send::CheckResult::unknown(QStringLiteral("the action is not in the log"));
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
        }
    };
}

// Offers the simple values of the action's body as text fields and, when saved, hands the edited
// body to confirm. Leaving the dialog in another way changes nothing.
QCoro::Task<> AiAssistantScreen::edit(int index, AiAction action)
{
    QPointer<AiAssistantScreen> self(this);
    QStringList keys;
    // In the order of the server's answer.
    QStringList order = action.bodyKeys;
    // QJsonObject gives its keys in sorted order, so bodyKeys leads; keys it doesn't name are
    // added at the end and still get a field.
    for (const QString &key : action.body.keys())
        if (!order.contains(key))
            order.append(key);
    for (const QString &key : std::as_const(order)) {
        // Null, strings, numbers and booleans can be edited as one line; nested objects and arrays
        // get no field. A name in bodyKeys that the body lacks is dropped as well.
        const QJsonValue v = action.body.value(key);
        if (action.body.contains(key) && (v.isNull() || v.isString() || v.isDouble() || v.isBool()))
            keys.append(key);
    }
    if (keys.isEmpty()) {
        toast(QStringLiteral("Nothing on this card can be edited here -- ask me to change it."));
        co_return;
    }
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("editActionDialog"));
    dialog->setWindowTitle(action.title);
    auto *v = new QVBoxLayout(dialog);
    auto *head = new QLabel(QStringLiteral("<b>%1</b>").arg(action.title.toHtmlEscaped()), dialog);
    v->addWidget(head);
    auto *form = new QFormLayout;
    QMap<QString, QLineEdit *> fields;
    for (const QString &key : keys) {
        const QJsonValue val = action.body.value(key);
        auto *f = new QLineEdit(dialog);
        f->setObjectName(QStringLiteral("field_") + key);
        // In the field, null looks like an empty string and a boolean like a word. The original
        // body handed to editedBody still holds the types.
        f->setText(val.isNull() ? QString()
                   : val.isBool() ? (val.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                   : val.isDouble() ? QString::number(val.toDouble())
                                    : val.toString());
        f->setMinimumWidth(300);
        form->addRow(humanKey(key), f);
        fields.insert(key, f);
    }
    v->addLayout(form);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *back = buttons->addButton(QStringLiteral("Back"), QDialogButtonBox::RejectRole);
    // The doubled ampersand shows as one; a single one would mark a shortcut key.
    QPushButton *save = buttons->addButton(QStringLiteral("Save && confirm"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("saveConfirm"));
    connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    v->addWidget(buttons);
    QPointer<QDialog> d(dialog);
    QMap<QString, QString> texts;
    auto running = dialog_run::run(dialog, this);
    const int result = co_await std::move(running);
    if (!self || result != QDialog::Accepted)
        co_return;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        texts.insert(it.key(), it.value() ? it.value()->text() : QString());
    const QJsonObject body = editedBody(action.body, texts);
    // skipPrompt is false, so a high-risk action still asks after its fields were edited.
    auto confirming = self->confirm(index, action, body, false);
    co_await std::move(confirming);
}

// Turns voice input on or off. The off branch contains no await and is done when the call returns,
// while the on branch waits to learn whether listening could start.
QCoro::Task<> AiAssistantScreen::toggleMic()
{
    QPointer<AiAssistantScreen> self(this);
    if (m_listening) {
        AiVoice::stopListening();
        m_listening = false;
        refreshControls();
        co_return;
    }
    if (isBusy())
        co_return;
    AiVoice::stopSpeaking();
    // The typed text is kept as a prefix, and new words replace the earlier ones after it. With
    // "Show" typed, "sales" and then "sales today" give "Show sales" and then "Show sales today".
    m_voicePrefix = m_input->text().trimmed();
    // Any language key other than "en" is listened to as Hindi.
    const bool hindi = m_language != QLatin1String("en");
    auto listening = AiVoice::listen(hindi, [self](const QString &words, bool isFinal) {
        if (!self)
            return;
        const QString prefix = self->m_voicePrefix;
        self->m_input->setText(prefix.isEmpty() ? words : prefix + QLatin1Char(' ') + words);
        if (isFinal) {
            self->m_listening = false;
            self->refreshControls();
        }
    }, [self] {
        // Once final words have ended the listening, the flag is already false and a second
        // refresh is spared.
        if (self && self->m_listening) {
            self->m_listening = false;
            self->refreshControls();
        }
    });
    const bool started = co_await std::move(listening);
    if (!self)
        co_return;
    if (started) {
        m_listening = true;
    } else {
        m_voiceAvailable = false;
        toast(kUnavailableVoice);
    }
    refreshControls();
}

// Reads a message aloud or, for the one being read, stops it. m_speaking holds the index whose
// button shows Stop, and is empty when nothing is read.
void AiAssistantScreen::speak(int index)
{
    if (m_speaking && *m_speaking == index) {
        AiVoice::stopSpeaking();
        m_speaking.reset();
        rebuildList();
        return;
    }
    if (index < 0 || index >= m_messages.size())
        return;
    // Set before the voice starts, so that an end reported at once already finds its index here.
    m_speaking = index;
    QPointer<AiAssistantScreen> self(this);
    AiVoice::speak(m_messages.at(index).content, [self, index] {
        // The end of an earlier reading must not reset a newer one: if message 5 was started after
        // 3, the callback of 3 finds 5 and leaves it.
        if (self && self->m_speaking && *self->m_speaking == index) {
            self->m_speaking.reset();
            // Put off to the next turn of the event loop, so that the list and its buttons aren't
            // replaced from inside the voice callback.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->rebuildList();
            });
        }
    });
    rebuildList();
}

// A request already running keeps the language that send() read when it began; the new one counts
// from the next question.
void AiAssistantScreen::pickLanguage(const QString &key)
{
    m_language = key;
    AssistantService::setLanguage(key);
    emit changed();
}

// Empties the chat and drops the conversation id, so the next question goes out without one.
// Refused while busy, since a running send() would append its answer to the emptied list.
void AiAssistantScreen::newChat()
{
    if (isBusy())
        return;
    m_messages.clear();
    m_speaking.reset();
    m_conversationId.reset();
    m_title.clear();
    setPendingAttachments({});
    rebuildList();
    detach(loadProfile());
}

// Replaces the chat with a stored conversation. The loading page covers the list until the answer
// is in; after an AssistantError the earlier chat is still there and is shown again.
QCoro::Task<> AiAssistantScreen::loadConversation(qint64 id)
{
    QPointer<AiAssistantScreen> self(this);
    m_loadingConversation = true;
    rebuildList();
    try {
        auto loading = AssistantService::conversation(id);
        const QPair<QString, QList<ChatMessage>> got = co_await std::move(loading);
        if (self) {
            AiVoice::stopSpeaking();
            // Positions now mean other messages, so the index being read aloud can't be kept.
            self->m_speaking.reset();
            self->m_conversationId = id;
            self->m_title = got.first;
            self->m_messages = got.second;
            // Loaded messages count as already shown: with 12 of them the mark is 12, and
            // rebuildList plays the entrance from index 12 on.
            self->m_animatedUpTo = int(got.second.size());
            self->m_pending.clear();
            self->setPendingAttachments({});
        }
    } catch (const AssistantError &e) {
        if (self)
            self->toast(e.message());
    }
    if (!self)
        co_return;
    // Cleared after an error as well, or the loading page would stay in front.
    self->m_loadingConversation = false;
    self->rebuildList();
    self->scrollToBottom();
}

QCoro::Task<> AiAssistantScreen::openAttachment(AiAttachment file)
{
    QPointer<AiAssistantScreen> self(this);
    try {
        auto saving = AssistantService::saveAndOpen(this, file);
        const QString path = co_await std::move(saving);
        if (self)
            self->toast(QStringLiteral("Saved to ") + path);
    } catch (const AssistantError &e) {
        if (self)
            self->toast(e.message());
    }
}

// rebuilt is true when rebuildList made the address from a draft's email or phone, and false for
// the draft's own openUrl. An "sms:" address therefore opens in the first case and ends in the
// toast in the second.
void AiAssistantScreen::openUrl(const QString &address, bool rebuilt)
{
    // Web addresses only; mail and SMS addresses only as built here from a draft's own fields.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();
    if (rebuilt && scheme == QLatin1String("mailto")) {
        // Opened, or no mail program took it: the helper tells that, with the address.
        if (link_helper::openMail(this, url) ||
            !link_helper::mailUrl(url.path(QUrl::FullyDecoded)).isEmpty())
            return;
    }
    const bool message = rebuilt && scheme == QLatin1String("sms");
    // message is tested first, so the launcher isn't called for a scheme that is neither web nor a
    // rebuilt sms.
    const bool opened = web ? link_helper::openWebLink(url)
                            : message && url.isValid() && platform::urlLauncher().openUrl(url);
    if (address.isEmpty() || !opened)
        toast(kCantOpen);
}
