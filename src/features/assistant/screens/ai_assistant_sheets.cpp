/*
 * Builds the assistant screen's bottom sheets: saved chats, activity log, attachment picker and
 * capability list. Each method builds a content widget and hands it to SheetHost. The first three
 * are coroutines that wait for the sheet's result, while the capability list is opened and left.
 * Lists are filled by detached loader coroutines running beside that wait, so after a suspension
 * they check a QPointer to the content before touching its widgets. Changes and uploads go through
 * SendGuard. A chosen chat, or the deletion of the open one, travels back as the sheet's result
 * and is acted on after the sheet has closed.
 */
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/screens/ai_assistant_parts.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/layout_clear.h"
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
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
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
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ai_assistant_parts;

namespace {

// A saved chat in the history sheet; a tap chooses it.
class HistoryRow : public QFrame
{
public:
    // `current` marks the chat that is open on the screen and changes just the tint and the icon
    // colour. `onOpen` may be empty, in which case a tap does nothing.
    HistoryRow(const AiConversationSummary &c, bool current, std::function<void()> onOpen, QWidget *parent)
        : QFrame(parent), m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("historyRow"));
        setProperty("conversationId", c.id);
        setProperty("selected", current);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground, true);
        // The id selector keeps the background and the border on the row itself. A bare
        // declaration would also be applied to the labels inside it, and each would draw its own
        // bottom line.
        setStyleSheet(current ? QStringLiteral("#historyRow { background: #EAF1FB; border-bottom: 1px solid #EEF1F5; }")
                              : QStringLiteral("#historyRow { background: white; border-bottom: 1px solid #EEF1F5; }"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(16, 8, 8, 8);
        h->setSpacing(12);
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("historyIcon"));
        // The icon name is stored as a property and read back for the pixmap, so the two can't
        // disagree.
        icon->setProperty("icon", c.pinned ? QStringLiteral("push_pin") : QStringLiteral("chat_bubble_outline"));
        icon->setPixmap(icons::icon(icon->property("icon").toString(), current ? kBlue : QColor(0x5F, 0x6B, 0x7A), 20).pixmap(20, 20));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new ElidedLabel(c.title.isEmpty() ? QStringLiteral("Chat") : c.title, this);
        title->setObjectName(QStringLiteral("historyTitle"));
        title->setStyleSheet(QStringLiteral("color: #1E293B; font-weight: 600;"));
        texts->addWidget(title);
        // Collects the parts that exist and joins them afterwards, so a missing part leaves no
        // stray separator. A chat with portal "crm", no update time and preview "Leads" gives "CRM
        // · Leads"; with none of the three the line is empty.
        QStringList sub;
        if (!c.portal.isEmpty())
            sub.append(c.portal.toUpper());
        // The age is worked out when the row is built, so it moves on when the list is loaded
        // again and not while the sheet just stays open.
        if (c.updatedAt)
            sub.append(AiAssistantScreen::ago(*c.updatedAt, date_utils::nowUtc()));
        if (!c.preview.isEmpty())
            sub.append(c.preview);
        auto *subtitle = new ElidedLabel(sub.join(QStringLiteral(" · ")), this);
        subtitle->setObjectName(QStringLiteral("historySubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: #5F6B7A; font-size: 12px;"));
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        m_more = new QToolButton(this);
        m_more->setObjectName(QStringLiteral("historyMore"));
        m_more->setIcon(icons::icon(QStringLiteral("more_vert"), QColor(0x5F, 0x6B, 0x7A), 20));
        m_more->setToolTip(QStringLiteral("More"));
        m_more->setAccessibleName(QStringLiteral("More"));
        m_more->setAutoRaise(true);
        m_more->setPopupMode(QToolButton::InstantPopup);
        // The menu starts empty. openHistory fills it through menu(), because the actions need its
        // loader and guards. With InstantPopup a press on the button opens the menu, and the
        // button takes the click itself, so it does not also open the chat.
        m_more->setMenu(new QMenu(m_more));
        h->addWidget(m_more);
    }
    QMenu *menu() const { return m_more->menu(); }
    QToolButton *moreButton() const { return m_more; }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A tap counts on release and just inside the row, so dragging off before letting go
        // cancels it. The callback comes last because it closes the sheet that holds this row;
        // don't use members after it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onOpen)
            m_onOpen();
    }

private:
    // Ends the sheet with this row's conversation id.
    std::function<void()> m_onOpen;
    QToolButton *m_more = nullptr;
};

} // namespace

// Shows the saved chats and waits for a choice. The result is a conversation id to load, -1 when
// the open chat was deleted, or an invalid QVariant when the sheet was dismissed.
QCoro::Task<> AiAssistantScreen::openHistory()
{
    // The screen can be destroyed while the sheet is open, so after the wait it is reached through
    // this pointer and not through `this`.
    QPointer<AiAssistantScreen> self(this);
    // Choosing a row replaces the conversation on the screen, so the sheet does not open while the
    // screen is busy.
    if (isBusy())
        co_return;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("historySheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#historySheet { background: white; }"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The 0.95 is the same figure as options.maxHeightFactor further down; change the two
    // together.
    v->addWidget(new SheetDragHandle(0.5, 0.95, QColor(0xC9, 0xD4, 0xE3), content), 0, Qt::AlignHCenter);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 4, 16, 8);
    auto *title = new QLabel(QStringLiteral("Your chats"), content);
    title->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 16px; font-weight: 700;"));
    head->addWidget(title, 1);
    auto *search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("historySearch"));
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setFixedWidth(200);
    search->addAction(icons::icon(QStringLiteral("search"), QColor(0x5F, 0x6B, 0x7A), 16), QLineEdit::LeadingPosition);
    search->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #C9D4E3; border-radius: 14px; padding: 3px 8px; background: #F8F9FA; }"));
    head->addWidget(search);
    v->addLayout(head);
    auto *state = new QLabel(QStringLiteral("Loading…"), content);
    state->setObjectName(QStringLiteral("historyState"));
    state->setAlignment(Qt::AlignCenter);
    state->setWordWrap(true);
    state->setStyleSheet(QStringLiteral("color: #5F6B7A; padding: 24px;"));
    // The state label, the failure block and the list share the space below the header with the
    // same stretch. The loader keeps one of them visible at a time, starting with this label while
    // the first load runs.
    v->addWidget(state, 1);
    // A list that could not be loaded says why, with Retry.
    auto *failure = new ErrorRetryBlock(content);
    failure->setObjectName(QStringLiteral("historyFailure"));
    failure->hide();
    v->addWidget(failure, 1);
    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("historyList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *rowsLayout = new QVBoxLayout(column);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // This stretch stays the last item of the layout and pushes a short list to the top. The
    // loader counts on it when it inserts rows.
    rowsLayout->addStretch(1);
    scroll->setWidget(column);
    scroll->hide();
    v->addWidget(scroll, 1);

    SheetOptions options;
    options.heightFactor = 0.75;
    options.maxHeightFactor = 0.95;
    SheetHost *sheet = SheetHost::open(this, content, options);
    // Becomes null once the content is destroyed. The raw widget pointers used by the callbacks
    // below belong to that content, so this is the one check that covers them all.
    QPointer<QWidget> shown(content);
    // Taken once, when the sheet opens. It decides which row is highlighted and whether a deletion
    // has removed the chat on the screen. It is empty when the screen has no saved conversation,
    // and then no row matches.
    const std::optional<qint64> openId = m_conversationId;
    // Pin, rename and delete: every row's menu is locked while one of them runs.
    QPointer<send::SendGuard> changeGuard = new send::SendGuard(content, {QStringLiteral("the chat"), QStringLiteral("updated")});
    QPointer<send::SendGuard> deleteGuard = new send::SendGuard(content, {QStringLiteral("the chat"), QStringLiteral("deleted")});
    for (send::SendGuard *g : {changeGuard.data(), deleteGuard.data()})
        g->setNotifier([shown](const QString &text, send::SendGuard::Tone) {
            if (shown)
                SnackBar::show(shown, text);
        });

    // Loads again (the search's trimmed text) and rebuilds the rows with their menus.
    auto load = std::make_shared<std::function<QCoro::Task<>()>>();
    auto menuAction = std::make_shared<std::function<void(AiConversationSummary, QString)>>();
    *load = [shown, search, scroll, column, rowsLayout, state, failure, openId, menuAction, changeGuard, deleteGuard]() -> QCoro::Task<> {
        // Keeps Retry from starting a second load while this one runs. Nothing else is hidden
        // here, so the old rows or the old failure stay in view until the answer arrives.
        failure->setRetryEnabled(false);
        try {
            // Filled in by the call and read after the wait. It lives in the coroutine's frame, so
            // the pointer stays valid while the coroutine is suspended.
            int skipped = 0;
            auto loading = AssistantService::conversations(search->text().trimmed(), &skipped);
            const QList<AiConversationSummary> got = co_await std::move(loading);
            if (!shown)
                co_return;
            // The old rows are removed after the answer has arrived, not before, so a failed
            // search does not reach this point. The trailing stretch has to survive the clearing.
            clearLayoutItems(rowsLayout, LayoutClear::Delete, 0, 1);
            if (skipped > 0)
                rowsLayout->insertWidget(0, skippedNote(skipped, QStringLiteral("saved chat"),
                                                        QStringLiteral("historySkipped"), column));
            for (const AiConversationSummary &c : got) {
                // The callback keeps just the id and looks the host up at the time of the tap, so
                // it does nothing if the content has gone. Without an open conversation, no row is
                // marked as current.
                auto *row = new HistoryRow(c, openId && c.id == *openId, [shown, id = c.id] {
                    if (SheetHost *host = shown ? SheetHost::of(shown) : nullptr)
                        host->done(id);
                }, column);
                QMenu *menu = row->menu();
                QAction *pin = menu->addAction(c.pinned ? QStringLiteral("Unpin") : QStringLiteral("Pin"));
                pin->setObjectName(QStringLiteral("historyPin"));
                QAction *rename = menu->addAction(QStringLiteral("Rename"));
                rename->setObjectName(QStringLiteral("historyRename"));
                QAction *del = menu->addAction(icons::icon(QStringLiteral("delete_outline"), QColor(0xB3, 0x26, 0x1E), 18),
                                               QStringLiteral("Delete"));
                del->setObjectName(QStringLiteral("historyDelete"));
                // The object name doubles as the key by which menuAction picks its branch, so
                // renaming one means changing both places. The summary is copied into the
                // connection, and with the row as context the connection ends when a reload
                // deletes the row.
                for (QAction *a : {pin, rename, del})
                    QObject::connect(a, &QAction::triggered, row, [menuAction, c, key = a->objectName()] { (*menuAction)(c, key); });
                // The button is registered with both guards, so a running rename also blocks a
                // delete, and the other way round. This is repeated on each load because the
                // buttons are new.
                if (changeGuard && deleteGuard) {
                    changeGuard->addControl(row->moreButton());
                    deleteGuard->addControl(row->moreButton());
                }
                // Inserts in front of the stretch, which keeps the order of the answer. With just
                // the stretch present count() is 1 and the first row goes to index 0, the next to
                // 1. With a skipped note at 0, the first row goes to 1.
                rowsLayout->insertWidget(rowsLayout->count() - 1, row);
            }
            // Entries that were skipped still count as something to show. If all of them were
            // skipped, the list stays visible with its note instead of claiming that there are no
            // chats.
            const bool nothing = got.isEmpty() && skipped == 0;
            state->setText(nothing ? QStringLiteral("No saved chats yet.") : QString());
            state->setVisible(nothing);
            scroll->setVisible(!nothing);
            failure->hide();
        } catch (const AssistantError &e) {
            if (!shown)
                co_return;
            failure->setMessage(e.message());
            failure->setRetryEnabled(true);
            failure->show();
            state->hide();
            scroll->hide();
        }
    };
    *menuAction = [shown, load, openId, changeGuard, deleteGuard](AiConversationSummary s, QString key) {
        // The inner lambda captures nothing and gets its values as parameters, which the
        // coroutine's frame copies. It can therefore go on after the row, or the function stored
        // in menuAction, has been destroyed.
        detach([](QPointer<QWidget> d, AiConversationSummary s, QString key,
                  std::shared_ptr<std::function<QCoro::Task<>()>> reload, std::optional<qint64> open,
                  QPointer<send::SendGuard> changing, QPointer<send::SendGuard> removing) -> QCoro::Task<> {
            // Checks both guards, since pin and rename run on one and delete on the other. This
            // stops the action before a dialog opens.
            if (!d || !changing || !removing || changing->isBusy() || removing->isBusy())
                co_return;
            const qint64 id = s.id;
            send::SendStep step;
            send::SendGuard *guard = changing;
            // Used for the fingerprint alone; the request itself is made by `step`. Pinning chat 7
            // gives {"id":7,"pinned":true}, renaming adds "title" instead, and deleting leaves
            // just the id. A new kind of change needs its own field here to be told apart.
            QJsonObject body{{QStringLiteral("id"), id}};
            // Pin and rename are matched by key and whatever is left falls into the delete branch,
            // so a new menu entry needs its own branch before the `else`.
            if (key == QLatin1String("historyPin")) {
                // Turns round the state the row showed when it was built. A chat listed as pinned
                // is sent pinned = false.
                const bool pinned = !s.pinned;
                body.insert(QStringLiteral("pinned"), pinned);
                step = [id, pinned](QString) {
                    return send::outcomeOf(AssistantService::updateConversation(id, std::nullopt, pinned));
                };
            } else if (key == QLatin1String("historyRename")) {
                auto *ask = new QDialog(d);
                ask->setObjectName(QStringLiteral("renameChatDialog"));
                ask->setWindowTitle(QStringLiteral("Rename chat"));
                auto *v = new QVBoxLayout(ask);
                auto *field = new QLineEdit(s.title, ask);
                v->addWidget(new QLabel(QStringLiteral("<b>Rename chat</b>"), ask));
                v->addWidget(field);
                field->setFocus();
                auto *box = new QDialogButtonBox(ask);
                connect(box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), &QPushButton::clicked, ask, &QDialog::reject);
                connect(box->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, ask, &QDialog::accept);
                v->addWidget(box);
                // The dialog is a child of the sheet's content and may be gone when the wait ends,
                // so its field is read through a QPointer. A lost field gives an empty text, which
                // ends the action below.
                QPointer<QLineEdit> f(field);
                auto running = dialog_run::run(ask, d);
                const int r = co_await std::move(running);
                const QString text = f ? f->text().trimmed() : QString();
                // Cancelling, closing the sheet or entering nothing but spaces ends here without a
                // request. An empty title is not sent.
                if (!d || !changing || r != QDialog::Accepted || text.isEmpty())
                    co_return;
                body.insert(QStringLiteral("title"), text);
                step = [id, text](QString) {
                    return send::outcomeOf(AssistantService::updateConversation(id, text, std::nullopt));
                };
            } else {
                // Deleting a saved chat asks first.
                auto *ask = new QDialog(d);
                ask->setObjectName(QStringLiteral("deleteChatDialog"));
                ask->setWindowTitle(QStringLiteral("Delete chat"));
                auto *v = new QVBoxLayout(ask);
                v->addWidget(new QLabel(QStringLiteral("Delete \"%1\"? This can't be undone.").arg(s.title), ask));
                auto *box = new QDialogButtonBox(ask);
                connect(box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), &QPushButton::clicked, ask, &QDialog::reject);
                QPushButton *yes = box->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
                yes->setObjectName(QStringLiteral("confirmDelete"));
                connect(yes, &QPushButton::clicked, ask, &QDialog::accept);
                v->addWidget(box);
                auto running = dialog_run::run(ask, d);
                const int r = co_await std::move(running);
                if (!d || !removing || r != QDialog::Accepted)
                    co_return;
                // Switched after the confirmation, so the delete runs under its own wording. The
                // comparison with `removing` further down also relies on this to know that a
                // deletion took place.
                guard = removing;
                step = [id](QString) {
                    return send::outcomeOf(AssistantService::deleteConversation(id));
                };
            }
            QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step);
            const send::Outcome outcome = co_await std::move(sending);
            if (!d || outcome.kind == send::Outcome::Kind::Ignored)
                co_return;
            // The chat on the screen has just been deleted, so the list is not loaded again. The
            // sheet closes with -1 and openHistory starts a new chat. Deleting another chat goes
            // on to the reload.
            if (outcome.ok() && guard == removing.data() && open && *open == s.id) {
                if (SheetHost *host = SheetHost::of(d))
                    host->done(qint64(-1));
                co_return;
            }
            // A timed-out change may still have been carried out, so it goes on to the reload,
            // which shows what was really saved. Other failures leave the list as it is.
            if (!outcome.ok() && !outcome.timedOut)
                co_return; // the guard has shown why
            auto again = (*reload)();
            co_await std::move(again);
        }(shown, s, key, load, openId, changeGuard, deleteGuard));
    };
    // The search runs on Return and not while typing. An emptied field loads with an empty search
    // text.
    connect(search, &QLineEdit::returnPressed, content, [load] { detach((*load)()); });
    connect(failure, &ErrorRetryBlock::retryRequested, content, [load] { detach((*load)()); });
    // Detached so that the sheet can be used and closed while the list loads; waiting here would
    // delay the wait for the result.
    detach((*load)());
    auto waiting = sheet->result();
    const QVariant chosen = co_await std::move(waiting);
    // The row callbacks hold the loader; let them go with the sheet.
    *menuAction = {};
    // An invalid result means that the sheet was dismissed without a choice.
    if (!self || !chosen.isValid())
        co_return;
    const qint64 id = chosen.toLongLong();
    // -1 is the marker set after the open chat was deleted. It must be tested before the id is
    // used for loading.
    if (id == -1) {
        self->newChat();
        co_return;
    }
    auto loading = self->loadConversation(id);
    co_await std::move(loading);
}

// Shows the log of prepared actions. It reads and displays without changing the conversation, so
// unlike openHistory it does not test isBusy, and the sheet's result is not used.
QCoro::Task<> AiAssistantScreen::openActivity()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("activitySheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#activitySheet { background: white; }"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new SheetDragHandle(0.5, 0.95, QColor(0xC9, 0xD4, 0xE3), content), 0, Qt::AlignHCenter);
    auto *head = new QLabel(QStringLiteral("Activity log"), content);
    head->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 15px; font-weight: 700; padding: 0 16px;"));
    v->addWidget(head);
    auto *line = new QLabel(QStringLiteral("Every change the assistant prepared for you, and what happened to it."), content);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px; padding: 2px 16px 8px 16px;"));
    v->addWidget(line);
    // The loader selects pages by number: 0 spinner, 1 note, 2 list. The order of the addWidget
    // calls must stay as it is. The failure page comes last and is selected by pointer.
    auto *stack = new QStackedWidget(content);
    auto *spinner = new QWidget(stack);
    auto *sv = new QVBoxLayout(spinner);
    sv->addWidget(new Spinner(28, 3, kBlue, spinner), 0, Qt::AlignCenter);
    stack->addWidget(spinner);
    auto *note = new QLabel(stack);
    note->setObjectName(QStringLiteral("activityState"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #64748B; padding: 24px;"));
    stack->addWidget(note);
    auto *scroll = new QScrollArea(stack);
    scroll->setObjectName(QStringLiteral("activityList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroll->setWidget(column);
    stack->addWidget(scroll);
    // A log that could not be loaded says why, with Retry.
    auto *failure = new ErrorRetryBlock(stack);
    failure->setObjectName(QStringLiteral("activityFailure"));
    stack->addWidget(failure);
    v->addWidget(stack, 1);

    SheetOptions options;
    options.heightFactor = 0.70;
    options.maxHeightFactor = 0.95;
    SheetHost *sheet = SheetHost::open(this, content, options);
    QPointer<QWidget> shown(content);
    // Captures nothing and takes its pointers as parameters, so a detached run does not depend on
    // this local variable still existing. The raw pointers belong to the content, which `shown`
    // watches.
    const auto load = [](QPointer<QWidget> shown, QStackedWidget *stack, QLabel *note, QVBoxLayout *rows) -> QCoro::Task<> {
        stack->setCurrentIndex(0);
        try {
            int skipped = 0;
            auto loading = AssistantService::actionLog(&skipped);
            // The answer is awaited before a row is added, so a failed load leaves the column
            // empty and Retry does not double the rows.
            const QList<AiAction> log = co_await std::move(loading);
            if (!shown)
                co_return;
            if (skipped > 0)
                rows->addWidget(skippedNote(skipped, QStringLiteral("action"),
                                            QStringLiteral("activitySkipped"), rows->parentWidget()));
            // With an empty log but skipped entries, the list page is still shown, holding just
            // the note about them.
            if (log.isEmpty() && skipped == 0) {
                note->setText(QStringLiteral("Nothing yet."));
                stack->setCurrentIndex(1);
                co_return;
            }
            for (const AiAction &a : log) {
                auto *row = new QFrame(rows->parentWidget());
                row->setObjectName(QStringLiteral("activityRow"));
                row->setStyleSheet(QStringLiteral("#activityRow { border-bottom: 1px solid #EEF1F5; }"));
                auto *h = new QHBoxLayout(row);
                h->setContentsMargins(16, 8, 16, 8);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(1);
                auto *title = new QLabel(a.title, row);
                title->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 13px; font-weight: 600;"));
                texts->addWidget(title);
                auto *call = new QLabel(a.method + QLatin1Char(' ') + a.path, row);
                call->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
                texts->addWidget(call);
                if (!a.resultMessage.isEmpty()) {
                    auto *result = new QLabel(a.resultMessage, row);
                    result->setWordWrap(true);
                    result->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
                    texts->addWidget(result);
                }
                h->addLayout(texts, 1);
                // The first match wins: done is green, failed red, pending amber, and every other
                // status grey. The status text itself is shown as it came.
                const QString color = a.isDone() ? QStringLiteral("#00B853")
                                      : a.isFailed() ? QStringLiteral("#B3261E")
                                      : a.isPending() ? QStringLiteral("#B45309")
                                                      : QStringLiteral("#64748B");
                auto *status = new QLabel(a.status, row);
                status->setObjectName(QStringLiteral("activityStatus"));
                status->setStyleSheet(QStringLiteral("color: %1; font-size: 10.5px; font-weight: 700;").arg(color));
                h->addWidget(status, 0, Qt::AlignTop);
                rows->addWidget(row);
            }
            // Added after the rows, so a short log stays at the top. This differs from the history
            // list, where the stretch is there from the start.
            rows->addStretch(1);
            stack->setCurrentIndex(2);
        } catch (const AssistantError &e) {
            if (!shown)
                co_return;
            // The block is looked up by its object name because it is not among the parameters.
            // The name has to match the one set when the page was built.
            auto *failure = shown->findChild<ErrorRetryBlock *>(QStringLiteral("activityFailure"));
            failure->setMessage(e.message());
            stack->setCurrentWidget(failure);
        }
    };
    connect(failure, &ErrorRetryBlock::retryRequested, content,
            [load, shown, stack, note, rows] { detach(load(shown, stack, note, rows)); });
    detach(load(shown, stack, note, rows));
    auto waiting = sheet->result();
    co_await std::move(waiting);
}

// Lets the user pick files, uploads them together and adds the answer to the pending attachments.
// It passes two waits, the sheet and the file picker, before the upload starts.
QCoro::Task<> AiAssistantScreen::pickAttachment()
{
    if (isBusy())
        co_return;
    QPointer<AiAssistantScreen> self(this);
    // One entry to choose, in a sheet; dismissing it ends here.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("attachSheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#attachSheet { background: white; }"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(8, 8, 8, 16);
    auto *entry = new QPushButton(icons::icon(QStringLiteral("insert_drive_file"), kBlue, 20),
                                  QStringLiteral("Files (PDF, Word, Excel, images)"), content);
    entry->setObjectName(QStringLiteral("attachFiles"));
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 16px; color: #1E293B; font-size: 14px; border: none; }"
                                        " QPushButton:hover { background: #F1F5F9; }"));
    v->addWidget(entry);
    SheetHost *sheet = SheetHost::open(this, content);
    // Ends the sheet with true. Dismissing it gives an invalid QVariant, whose toBool() is false,
    // so both cases are told apart by one test.
    connect(entry, &QPushButton::clicked, sheet, [sheet] { sheet->done(true); });
    auto waiting = sheet->result();
    const QVariant chosen = co_await std::move(waiting);
    if (!self || !chosen.toBool())
        co_return;
    platform::PickOptions options;
    options.title = QStringLiteral("Files (PDF, Word, Excel, images)");
    options.extensions = {QStringLiteral("pdf"),  QStringLiteral("docx"), QStringLiteral("pptx"), QStringLiteral("xlsx"),
                          QStringLiteral("xls"),  QStringLiteral("csv"),  QStringLiteral("txt"),  QStringLiteral("md"),
                          QStringLiteral("json"), QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                          QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("gif"),  QStringLiteral("tiff")};
    auto picking = platform::fileSelector().pickFiles(options);
    const QList<platform::PickedFile> picked = co_await std::move(picking);
    QStringList paths;
    // Entries without a local path are left out, since the upload works from paths. If none
    // remain, which includes a cancelled picker, the method stops before changing any state.
    for (const platform::PickedFile &f : picked)
        if (!f.path.isEmpty())
            paths.append(f.path);
    // Busy is tested again because the screen may have started something else while the sheet or
    // the picker was open.
    if (!self || paths.isEmpty() || self->isBusy())
        co_return;
    // Set before setPendingAttachments so that the call already sees the upload as running. The
    // list itself has not changed yet.
    self->m_uploading = true;
    self->setPendingAttachments(self->m_pending);
    // An Outcome says how the upload went but does not carry the attachments, so the step leaves
    // them here. Shared ownership keeps the list alive for as long as the step or this method
    // needs it.
    auto got = std::make_shared<QList<AiAttachment>>();
    send::SendStep step = [paths, got](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto uploading = AssistantService::upload(paths);
            QList<AiAttachment> answer = co_await std::move(uploading);
            *got = std::move(answer);
        } catch (...) {
            // Turns every exception from the upload into an Outcome. The method below can then go
            // on normally and reset m_uploading after a failure too.
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
    // Created at the first upload and kept as a child of the screen, so later uploads share one
    // guard. The notifier goes through `self` and stays silent once the screen has gone.
    if (!m_uploadSend) {
        m_uploadSend = new send::SendGuard(this, {QStringLiteral("the upload"), QStringLiteral("received")});
        m_uploadSend->setNotifier([self](const QString &text, send::SendGuard::Tone) {
            if (self)
                self->toast(text);
        });
    }
    // A file whose upload got no answer has no id to ask with: it is picked again.
    auto sending = m_uploadSend->run(send::fingerprint(paths.join(QLatin1Char('\n')).toUtf8()), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    // Attachments are added on success alone; after a failure, those that were already pending
    // stay as they were.
    if (sent.ok())
        self->m_pending.append(*got);
    // Cleared on success and failure alike, and before the second setPendingAttachments, so that
    // the call sees the finished state together with the new list.
    self->m_uploading = false;
    self->setPendingAttachments(self->m_pending);
}

// Shows a fixed help text. The entries are not tied to the user's role or to the features
// themselves, so a changed feature means editing the list here by hand.
void AiAssistantScreen::showCapabilities()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("capabilitiesSheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#capabilitiesSheet { background: white; }"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The 0.92 matches options.maxHeightFactor at the end of this method; change both together.
    outer->addWidget(new SheetDragHandle(0.5, 0.92, QColor(0xC9, 0xD4, 0xE3), content), 0, Qt::AlignHCenter);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the viewport and its long lines wrap, so scrolling is vertical
    // only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("capabilitiesBody"));
    host->setStyleSheet(QStringLiteral("#capabilitiesBody { background: white; }"));
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(20, 4, 20, 20);
    v->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("What I can do"), host);
    title->setObjectName(QStringLiteral("capabilitiesTitle"));
    title->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 18px; font-weight: 700; margin-bottom: 6px;"));
    v->addWidget(title);
    // Each tuple holds a heading, an icon name and the bullet lines, in that order. The loop below
    // unpacks them by position and shows the groups in the order given.
    const QList<std::tuple<QString, QString, QStringList>> groups{
        {QStringLiteral("Do your work in the app"), QStringLiteral("bolt"),
         {QStringLiteral("Apply leave or short leave, regularise attendance, raise claims & forms"),
          QStringLiteral("Schedule / cancel client meetings and log follow-ups (Client Connect)"),
          QStringLiteral("Add / update leads, log follow-ups, schedule meetings, mark lost"),
          QStringLiteral("Assign and update tasks; give targets to your team"),
          QStringLiteral("Approve or reject what's waiting for you (sales, buys, payments, leave …)"),
          QStringLiteral("Admins & root: create users, manage roles and more")}},
        {QStringLiteral("Answer with live data"), QStringLiteral("insights"),
         {QStringLiteral("Clients you haven't met or called, meetings today, overdue follow-ups"),
          QStringLiteral("Pipelines, Lead Insights, approval queues, attendance, stock, sales"),
          QStringLiteral("TDS / stamp duty pending, Team Report, Recovery of Shares deals"),
          QStringLiteral("Reports and exports straight into the chat (Excel / PDF)"),
          QStringLiteral("Turn live data into a deck, PDF or sheet")}},
        {QStringLiteral("Explain the app"), QStringLiteral("help"),
         {QStringLiteral("Step-by-step help for CRM, LMS and HRMS screens"),
          QStringLiteral("Why a screen, lead or record isn't visible (roles & scopes)")}},
        {QStringLiteral("Create documents"), QStringLiteral("note_add"),
         {QStringLiteral("PowerPoint decks, PDF reports, Word documents, Excel workbooks")}},
        {QStringLiteral("Work on files"), QStringLiteral("picture_as_pdf"),
         {QStringLiteral("Images → PDF, merge / split / rotate / compress / protect PDFs"),
          QStringLiteral("Convert images, CSV ⇄ Excel, summarise any attached document"),
          QStringLiteral("Read a photo -- visiting card → new lead, a form or screenshot")}},
        {QStringLiteral("Talk, charts & messages"), QStringLiteral("record_voice_over"),
         {QStringLiteral("Tap the mic and speak (Hindi / Hinglish / English); tap Listen to hear a reply"),
          QStringLiteral("\"What's on my plate today?\" -- tasks, meetings, follow-ups and alerts in one go"),
          QStringLiteral("Charts right in the chat (\"chart my leads by status\")"),
          QStringLiteral("WhatsApp / SMS / email drafts for clients -- you review and send")}},
    };
    for (const auto &[name, icon, lines] : groups) {
        auto *group = new QWidget(host);
        group->setObjectName(QStringLiteral("capabilityGroup"));
        auto *gv = new QVBoxLayout(group);
        gv->setContentsMargins(0, 8, 0, 4);
        gv->setSpacing(3);
        auto *h = new QHBoxLayout;
        h->setSpacing(8);
        auto *mark = new QLabel(group);
        mark->setPixmap(icons::icon(icon, QColor(0x00, 0xB8, 0x53), 20).pixmap(20, 20));
        h->addWidget(mark);
        auto *t = new QLabel(name, group);
        t->setObjectName(QStringLiteral("capabilityTitle"));
        t->setStyleSheet(QStringLiteral("color: #1E293B; font-weight: 700; font-size: 14px;"));
        h->addWidget(t, 1);
        gv->addLayout(h);
        for (const QString &line : lines) {
            // The bullet is part of the text and the margin is fixed: the icon's 20 pixels plus
            // the 8 of spacing make 28, so the lines start under the heading and not under the
            // icon.
            auto *l = wrappedLabel(QStringLiteral("• ") + line, QStringLiteral("color: #334155; margin-left: 28px;"), QStringLiteral("capabilityLine"), group);
            gv->addWidget(l);
        }
        v->addWidget(group);
    }
    auto *note = new QLabel(QStringLiteral("I work inside YOUR access: I can only see and do what your role allows on the screens themselves. Every change shows up as a card first, and nothing happens until you tap Confirm. Everything I do is kept in the Activity log."), host);
    note->setObjectName(QStringLiteral("capabilitiesNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #64748B; margin-top: 10px;"));
    v->addWidget(note);
    // Takes up the spare height when the sheet is taller than the text, so the groups are not
    // pulled apart.
    v->addStretch(1);
    scroll->setWidget(host);
    outer->addWidget(scroll, 1);
    SheetOptions options;
    options.heightFactor = 0.70;
    options.maxHeightFactor = 0.92;
    SheetHost::open(this, content, options);
}
