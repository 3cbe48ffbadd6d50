/*
 * Builds the assistant page from a top bar, a stack of three pages (loading, messages, empty), a
 * strip of waiting attachments and a composer row. It also holds the helpers that size bubbles,
 * count messages for the server and rewrite an action's body. The buttons start the chat's
 * coroutines through detach(), and state reaches the widgets through m_sending, m_uploading,
 * m_loadingConversation and m_listening. refreshControls() turns those flags into what is enabled,
 * shown and labelled, so it has to run after a flag changes. It uses the bar's and composer's
 * widgets without null checks, so both must be built first.
 */
#include "features/assistant/screens/ai_assistant_screen.h"
#include "features/assistant/screens/ai_assistant_parts.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/effects.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/page_back.h"
#include "core/widgets/sheet_drag_handle.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/voice/ai_voice.h"
#include "features/assistant/widgets/action_card.h"
#include "features/assistant/widgets/ai_rich_text.h"
#include "features/assistant/widgets/assistant_pieces.h"
#include "features/assistant/widgets/assistant_trail.h"
#include "features/assistant/widgets/attachment_card.h"
#include "features/assistant/widgets/chart_card.h"
#include "features/assistant/widgets/draft_card.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/file_selector.h"
#include "platform/platform.h"
#include "platform/sharing.h"
#include "platform/url_launcher.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ai_assistant_parts;

// Everything from the first fence on is dropped, including any text that follows the block: "Sales
// rose.\n\n```chart {…}``` More" gives "Sales rose.". Only the blanks before the fence are
// trimmed; a text with no fence comes back untouched, trailing blanks included.
QString AiAssistantScreen::withoutChartBlock(const QString &text)
{
    const qsizetype at = text.indexOf(QStringLiteral("```chart"));
    if (at < 0)
        return text;
    QString before = text.left(at);
    while (!before.isEmpty() && before.back().isSpace())
        before.chop(1);
    return before;
}

// secsTo() is positive when the time lies before now. agoWithinWeek() gives the wording for recent
// times, and its empty result is the signal to write the date instead.
QString AiAssistantScreen::ago(const QDateTime &at, const QDateTime &now)
{
    const QString recent = agoWithinWeek(at.secsTo(now));
    if (!recent.isEmpty())
        return recent;
    return date_utils::istDate(at).toString(QStringLiteral("dd-MM-yyyy"));
}

// Forwards to the action card, so a key reads the same on the card and wherever this screen shows
// it.
QString AiAssistantScreen::humanKey(const QString &key)
{
    return ActionCard::humanKey(key);
}

// Starts from a copy of the body, so keys without a text keep their value. The kind of the old
// value decides how the trimmed text is stored. Objects and arrays match none of the branches and
// stay as they were, even when a text is given for them.
QJsonObject AiAssistantScreen::editedBody(const QJsonObject &body, const QMap<QString, QString> &texts)
{
    QJsonObject out = body;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!body.contains(it.key()))
            continue; // only the keys the action carried
        const QJsonValue old = body.value(it.key());
        const QString text = it.value().trimmed();
        if (old.isDouble()) {
            bool ok = false;
            const double n = text.toDouble(&ok);
            out.insert(it.key(), ok ? QJsonValue(n) : QJsonValue(text));
        } else if (old.isBool()) {
            // Only "true", in any letter case, gives true; "yes", "1" and an empty text all give
            // false.
            out.insert(it.key(), text.toLower() == QLatin1String("true"));
        } else if (old.isNull() && text.isEmpty()) {
            // A null left blank stays null instead of becoming an empty string; once something is
            // typed, the branch below stores it as a string. An old string that is cleared does
            // become an empty string.
            out.insert(it.key(), QJsonValue());
        } else if (old.isNull() || old.isString()) {
            out.insert(it.key(), text);
        }
    }
    return out;
}

AiAssistantScreen::AiAssistantScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aiAssistantScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#aiAssistantScreen { background: #F8F9FA; }"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildBar());

    // The first page added to a QStackedWidget becomes the current one, so the loading text stands
    // at index 0, the messages at 1 and the empty view at 2. Adding a page in between would shift
    // these indexes.
    m_body = new QStackedWidget(this);
    auto *loading = new QLabel(QStringLiteral("Loading the chat…"), m_body);
    loading->setAlignment(Qt::AlignCenter);
    m_body->addWidget(loading);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("assistantMessages"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // and deletes it.
    auto *listHost = new QWidget;
    listHost->setObjectName(QStringLiteral("assistantListHost"));
    listHost->setStyleSheet(QStringLiteral("#assistantListHost { background: #F8F9FA; }"));
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(16, 12, 16, 12);
    m_list->setSpacing(10);
    m_scroll->setWidget(listHost);
    m_body->addWidget(m_scroll);

    m_empty = new QWidget(m_body);
    m_body->addWidget(m_empty);
    root->addWidget(m_body, 1);

    m_pendingStrip = new QWidget(this);
    m_pendingStrip->setObjectName(QStringLiteral("assistantPendingStrip"));
    m_pendingStrip->setAttribute(Qt::WA_StyledBackground, true);
    m_pendingStrip->setStyleSheet(QStringLiteral("#assistantPendingStrip { background: white; }"));
    (new FlowLayout(m_pendingStrip, 6, 6))->setContentsMargins(12, 6, 12, 6);
    root->addWidget(m_pendingStrip);
    root->addWidget(buildComposer());

    m_language = AssistantService::language();
    rebuildList();
    // The constructor does not wait for the profile. Until m_profile is set, refreshControls()
    // finds no access label and keeps that line of the bar hidden.
    detach(loadProfile());

    // popup() emits aboutToShow, so the menu is filled here just as it is by a press on the
    // button. The point is the button's lower left corner in screen coordinates.
    screen_openers::declare(this, QStringLiteral("reply language"), [this] {
        m_languageButton->menu()->popup(m_languageButton->mapToGlobal(QPoint(0, m_languageButton->height())));
    });
    screen_openers::declare(this, QStringLiteral("what I can do"), [this] { showCapabilities(); });
    // click() does nothing on a disabled button, so this opener obeys the same busy rule as the
    // user's own press.
    screen_openers::declare(this, QStringLiteral("chat history"), [this] { m_history->click(); });
    screen_openers::declare(this, QStringLiteral("suggestion asked"), [this] {
        if (auto *first = m_empty->findChild<QPushButton *>(QStringLiteral("suggestion")))
            first->click();
    });
    // Last: where nothing recognises speech, the press takes the microphone away.
    screen_openers::declare(this, QStringLiteral("voice input"), [this] {
        if (m_mic->isVisible())
            m_mic->click();
    });
}

// buildBar() leaves the back button hidden, and each show decides again, since whether the page
// can go back depends on where it has been placed by then.
void AiAssistantScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_back->setVisible(CommonAppBar::pageCanGoBack(this));
}

// The flag goes up before the cancel, so code that resumes because of the cancel already finds
// m_closing set. This runs in the destructor's body, while the members are still alive. Listening
// is stopped only if this screen started it; speech is stopped in every case.
AiAssistantScreen::~AiAssistantScreen()
{
    m_closing = true; // a question ended by the close adds nothing
    if (m_cancel)
        m_cancel->cancel();
    if (m_listening)
        AiVoice::stopListening();
    AiVoice::stopSpeaking();
}

QWidget *AiAssistantScreen::buildBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("assistantBar"));
    bar->setFixedHeight(52);
    // The QLabel rule reaches all labels in the bar, so the title needs no colour of its own,
    // while the access label overrides it with a paler one.
    bar->setStyleSheet(QStringLiteral("#assistantBar { background: #004B93; } QLabel { color: white; }"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 4, 8, 4);
    m_back = iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), Qt::white, bar);
    m_back->setObjectName(QStringLiteral("assistantBack"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    page_back::attach(m_back);
    h->addWidget(m_back);
    auto *spark = new QLabel(bar);
    spark->setPixmap(icons::icon(QStringLiteral("auto_awesome"), Qt::white, 22).pixmap(22, 22));
    h->addWidget(spark);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_titleLabel = new QLabel(bar);
    m_titleLabel->setObjectName(QStringLiteral("assistantTitle"));
    m_titleLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    m_accessLabel = new QLabel(bar);
    m_accessLabel->setObjectName(QStringLiteral("assistantAccess"));
    m_accessLabel->setStyleSheet(QStringLiteral("font-size: 11px; color: #D6E4F5;"));
    m_accessLabel->hide();
    titles->addWidget(m_titleLabel);
    titles->addWidget(m_accessLabel);
    h->addLayout(titles, 1);

    m_languageButton = iconButton(QStringLiteral("translate"), QStringLiteral("Reply language"), Qt::white, bar);
    m_languageButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_languageButton);
    menu->setObjectName(QStringLiteral("replyLanguageMenu"));
    menu->setMinimumWidth(240); // the theme's item padding leaves the longest label short
    // The entries are made anew at each opening, so the check mark follows the current m_language
    // without pickLanguage() having to touch the menu.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const auto &[key, label] : AssistantService::languages()) {
            QAction *a = menu->addAction(label);
            a->setCheckable(true);
            a->setChecked(key == m_language);
            // The action fires long after the loop has moved on, so the lambda keeps its own copy
            // of the key instead of a reference to the loop's pair.
            connect(a, &QAction::triggered, this, [this, k = key] { pickLanguage(k); });
        }
    });
    m_languageButton->setMenu(menu);
    h->addWidget(m_languageButton);

    m_newChat = iconButton(QStringLiteral("add_comment"), QStringLiteral("New chat"), Qt::white, bar);
    connect(m_newChat, &QToolButton::clicked, this, [this] { newChat(); });
    h->addWidget(m_newChat);
    m_history = iconButton(QStringLiteral("history"), QStringLiteral("Chat history"), Qt::white, bar);
    connect(m_history, &QToolButton::clicked, this, [this] { detach(openHistory()); });
    h->addWidget(m_history);
    auto *more = iconButton(QStringLiteral("more_vert"), QStringLiteral("More"), Qt::white, bar);
    more->setPopupMode(QToolButton::InstantPopup);
    auto *moreMenu = new QMenu(more);
    moreMenu->addAction(icons::icon(QStringLiteral("checklist")), QStringLiteral("Activity log"), this,
                        [this] { detach(openActivity()); });
    moreMenu->addAction(icons::icon(QStringLiteral("help_outline")), QStringLiteral("What I can do"), this,
                        [this] { showCapabilities(); });
    more->setMenu(moreMenu);
    h->addWidget(more);
    return bar;
}

QWidget *AiAssistantScreen::buildComposer()
{
    auto *row = new QFrame(this);
    row->setObjectName(QStringLiteral("assistantComposer"));
    row->setStyleSheet(QStringLiteral("#assistantComposer { background: white; border-top: 1px solid #E2E8F0; }"));
    // Made before the field: a question typed and not sent is asked about before it goes.
    m_leave = new LeaveGuard(row);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(4);
    h->setAlignment(Qt::AlignBottom); // the buttons stay level with the last line
    m_attach = iconButton(QStringLiteral("attach_file"), QStringLiteral("Attach a file"), kBlue, row);
    connect(m_attach, &QToolButton::clicked, this, [this] { detach(pickAttachment()); });
    h->addWidget(m_attach);
    m_input = new ComposerField(row);
    m_input->setObjectName(QStringLiteral("assistantInput"));
    m_input->setPlaceholderText(kHint);
    // The field's submit goes to send() in every state, also while an answer streams, since
    // refreshControls() leaves the field enabled then. Only the button below switches to stop().
    connect(m_input, &ComposerField::submitted, this, [this] { detach(send(m_input->text())); });
    // A text of blanks alone counts as nothing typed, so it does not hold the user back on
    // leaving. Emptying the field from code also lands here and clears the mark.
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        if (m_input->toPlainText().trimmed().isEmpty())
            m_leave->markClean();
        else
            m_leave->markDirty();
    });
    h->addWidget(m_input, 1);
    // Stands in for the microphone when that is hidden, keeping a space between the field and the
    // send button; refreshControls() shows exactly one of the two.
    m_micGap = new QWidget(row);
    m_micGap->setFixedWidth(8);
    h->addWidget(m_micGap);
    m_mic = iconButton(QStringLiteral("mic"), QStringLiteral("Speak"), kBlue, row);
    m_mic->setObjectName(QStringLiteral("assistantMic"));
    connect(m_mic, &QToolButton::clicked, this, [this] { detach(toggleMic()); });
    h->addWidget(m_mic);
    m_sendButton = iconButton(QStringLiteral("send"), QStringLiteral("Send"), Qt::white, row);
    m_sendButton->setAutoRaise(false);
    m_sendButton->setFixedSize(40, 40);
    m_sendButton->setObjectName(QStringLiteral("assistantSend"));
    connect(m_sendButton, &QToolButton::clicked, this, [this] {
        if (m_sending)
            stop();
        else
            detach(send(m_input->text()));
    });
    h->addWidget(m_sendButton);
    return row;
}

// Derives each control from the current flags rather than from what changed, so it can be called
// at any time and repeated without harm. Busy covers sending, uploading and loading a
// conversation, and it blocks a new chat, the history and further attachments.
void AiAssistantScreen::refreshControls()
{
    const bool busy = isBusy();
    m_titleLabel->setText(m_title.isEmpty() ? QStringLiteral("Brevanta Assistant") : m_title);
    const QString access = m_profile ? m_profile->accessLabel : QString();
    m_accessLabel->setText(access);
    m_accessLabel->setVisible(!access.isEmpty());
    m_newChat->setEnabled(!busy);
    m_history->setEnabled(!busy);
    m_attach->setEnabled(!busy);
    // While an answer streams the field stays usable, so the next question can be typed; during an
    // upload or a conversation load alone it is locked.
    m_input->setEnabled(!busy || m_sending);
    m_input->setPlaceholderText(m_listening ? kListeningHint : kHint);
    m_mic->setVisible(m_voiceAvailable && !m_sending);
    m_micGap->setVisible(!(m_voiceAvailable && !m_sending));
    // A microphone that is listening stays enabled even when the screen is busy, for otherwise an
    // upload would take away the means to stop it.
    m_mic->setEnabled(!busy || m_listening);
    m_mic->setIcon(icons::icon(QStringLiteral("mic"), m_listening ? QColor(0xB3, 0x26, 0x1E) : kBlue, 22));
    m_mic->setToolTip(m_listening ? QStringLiteral("Stop listening") : QStringLiteral("Speak"));
    m_mic->setAccessibleName(m_mic->toolTip());
    const bool sendable = !busy;
    m_sendButton->setIcon(icons::icon(m_sending ? QStringLiteral("stop") : QStringLiteral("send"), Qt::white, 20));
    m_sendButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                                    .arg(m_sending ? QStringLiteral("#B3261E") : sendable ? QStringLiteral("#004B93") : QStringLiteral("#B4C4D6")));
    // While sending, the button is the way to stop, so it must stay enabled although the screen is
    // busy.
    m_sendButton->setEnabled(m_sending || sendable);
    m_sendButton->setToolTip(m_sending ? QStringLiteral("Stop") : QStringLiteral("Send"));
    m_sendButton->setAccessibleName(m_sendButton->toolTip());
    // Emitted last, when all the controls already match the state, and on every refresh, whether
    // or not anything differs.
    emit changed();
}

// Replaces the whole list and rebuilds the strip from it. m_uploading is read only here for the
// spinner and the strip's visibility, so a change of that flag shows in the strip after the next
// call, even if the files are the same.
void AiAssistantScreen::setPendingAttachments(const QList<AiAttachment> &files)
{
    m_pending = files;
    QLayout *flow = m_pendingStrip->layout();
    clearLayout(flow, LayoutClear::Delete);
    for (const AiAttachment &a : m_pending) {
        auto *chip = new QFrame(m_pendingStrip);
        chip->setObjectName(QStringLiteral("pendingChip"));
        chip->setStyleSheet(QStringLiteral("#pendingChip { background: #EEF4FB; border: 1px solid #D6E2F0; border-radius: 14px; }"));
        auto *h = new QHBoxLayout(chip);
        h->setContentsMargins(8, 3, 4, 3);
        h->setSpacing(4);
        auto *icon = new QLabel(chip);
        // Without a stored extension the icon is chosen from the name: "report.pdf" gives "pdf".
        icon->setPixmap(icons::icon(assistant_pieces::fileIcon(a.ext.isEmpty() ? QFileInfo(a.name).suffix() : a.ext), kBlue, 16).pixmap(16, 16));
        h->addWidget(icon);
        auto *name = new ElidedLabel(a.name, chip);
        name->setObjectName(QStringLiteral("pendingName"));
        name->setMaxTextWidth(150);
        name->setToolTip(a.name);
        h->addWidget(name);
        auto *remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove"), QColor(0x5F, 0x6B, 0x7A), chip);
        remove->setObjectName(QStringLiteral("pendingRemove"));
        remove->setIconSize(QSize(14, 14));
        // The id is copied because the loop's attachment is gone when the button is pressed.
        // Removal goes by fileId, so entries sharing an id leave together, and the strip is
        // rebuilt by the same method.
        connect(remove, &QToolButton::clicked, this, [this, id = a.fileId] {
            QList<AiAttachment> kept;
            for (const AiAttachment &p : m_pending)
                if (p.fileId != id)
                    kept.append(p);
            setPendingAttachments(kept);
        });
        h->addWidget(remove);
        flow->addWidget(chip);
    }
    if (m_uploading) {
        auto *spin = new Spinner(14, 2, kBlue, m_pendingStrip);
        spin->setObjectName(QStringLiteral("pendingSpinner"));
        flow->addWidget(spin);
    }
    m_pendingStrip->setVisible(!m_pending.isEmpty() || m_uploading);
    refreshControls();
}

// The cap takes hold from a screen of 952 for the user's bubbles (952 × 0.82 = 780.64) and of 848
// for the others (780.16). The lower bound keeps a negative width from giving a negative maximum.
int AiAssistantScreen::bubbleWidth(int screenWidth, bool user)
{
    // (A hair over, so that 600 × 0.82 gives 492 and not 491.99….)
    return std::clamp(int(screenWidth * (user ? 0.82 : 0.92) + 1e-6), 0, 780);
}

// Finds the bubbles by object name, so a new kind of bubble must carry the name "bubble" to be
// sized. One without the userBubble property gets the wider share.
void AiAssistantScreen::fitBubbles()
{
    for (QFrame *frame : findChildren<QFrame *>(QStringLiteral("bubble"))) {
        const int widest = bubbleWidth(width(), frame->property("userBubble").toBool());
        // With a limit of 492 the text may claim 466: a textWidth of 300 gives a minimum of 300,
        // one of 700 gives 466. Only direct children that carry the property are touched, and the
        // inner max() keeps a very narrow screen from giving a negative minimum.
        frame->setMaximumWidth(widest);
        // Wrapped text asks for little width: its longest line's, up to the bubble's room.
        for (QWidget *text : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (text->property("textWidth").isValid())
                text->setMinimumWidth(std::min(text->property("textWidth").toInt(), std::max(0, widest - 26)));
    }
}

void AiAssistantScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitBubbles();
}

// Failed and local-only messages take no place in the count. For stored, error, stored,
// local-only, stored, the index 4 gives 2. An index beyond the list counts all stored messages,
// and a negative one gives 0.
int AiAssistantScreen::serverIndex(int index) const
{
    int n = 0;
    for (int i = 0; i < index && i < m_messages.size(); ++i) {
        if (!m_messages.at(i).error && !m_messages.at(i).localOnly)
            ++n;
    }
    return n;
}

// An empty text shows nothing, so callers can pass a message on without testing it.
void AiAssistantScreen::toast(const QString &text)
{
    if (!text.isEmpty())
        SnackBar::show(this, text);
}

// Waits for the next turn of the event loop, since the scroll bar's maximum does not yet include a
// bubble added just now; scrolling at once would stop short of it.
void AiAssistantScreen::scrollToBottom()
{
    QPointer<AiAssistantScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_scroll->verticalScrollBar()->setValue(self->m_scroll->verticalScrollBar()->maximum());
    });
}
