/*
 * Draws the chat from the screen's members: the message rows with their cards and buttons, the
 * answer coming in, and the page of an empty chat. rebuildList deletes the rows and makes them
 * anew from m_messages, so a change to that state shows after the next call. While m_sending is
 * set it adds a live item at the end, which refreshLive updates alone, so arriving words don't
 * rebuild the whole list. The buttons start the screen's actions with a message index and copied
 * values, and those actions lead back to rebuildList.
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
#include "core/widgets/layout_clear.h"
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

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace ai_assistant_parts;

namespace {

// Builds one row with its bubble and hands the layout inside the bubble back through inner, which
// must not be null. The row's own layout is a vertical column around the bubble line, so callers
// can place things outside the bubble: the step trail goes in at position 0, the live Copy button
// at the end.
QWidget *bubbleFrame(bool user, bool error, QWidget *parent, QVBoxLayout **inner)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(row);
    frame->setObjectName(QStringLiteral("bubble"));
    frame->setProperty("userBubble", user);
    // The rules name #bubble, so background and border don't spread to the cards nested in it.
    // user is tested before error and wins if both are set.
    frame->setStyleSheet(
        user ? QStringLiteral("#bubble { background: #004B93; border-radius: 14px; border-bottom-right-radius: 4px; } #bubble QLabel { color: white; }")
        : error ? QStringLiteral("#bubble { background: #FDECEC; border: 1px solid #F3C0BC; border-radius: 14px; border-bottom-left-radius: 4px; }")
                : QStringLiteral("#bubble { background: white; border: 1px solid #E2E8F0; border-radius: 14px; border-bottom-left-radius: 4px; }"));
    *inner = new QVBoxLayout(frame);
    (*inner)->setContentsMargins(13, 10, 13, 10);
    (*inner)->setSpacing(6);
    // The stretch takes the free width on the far side: left of the user's bubble, right of an
    // answer.
    if (user)
        h->addStretch(1);
    h->addWidget(frame, 0);
    if (!user)
        h->addStretch(1);
    column->addLayout(h);
    return row;
}

} // namespace

// Makes the message list and the contents of the empty page anew and picks the page to show.
// Callers change the members first and then call this. The button handlers capture the index and
// copies of the data, not references into m_messages, because that list can change before a button
// is pressed.
void AiAssistantScreen::rebuildList()
{
    clearLayout(m_list, LayoutClear::Delete);
    // The live item lay in the layout just cleared. With the pointer null, refreshLive does
    // nothing until a new item is made below.
    m_liveLabel = nullptr;
    // Moves the mark back when messages were removed, or a new one in the same place would appear
    // without its entrance. With 6 marked, regenerate leaves 4 messages, the mark becomes 4, and
    // the question sent again at index 4 slides in.
    m_animatedUpTo = std::min<int>(m_animatedUpTo, int(m_messages.size()));
    for (int i = 0; i < m_messages.size(); ++i) {
        const ChatMessage &m = m_messages.at(i);
        QVBoxLayout *inner = nullptr;
        QWidget *row = bubbleFrame(m.isUser(), m.error, m_list->parentWidget(), &inner);
        row->setObjectName(QStringLiteral("message%1").arg(i));
        QWidget *frame = row->findChild<QFrame *>(QStringLiteral("bubble"));
        // A user's message gets its text widget even when it is empty, for a question made of
        // files alone. An answer without text shows just its cards.
        if (!m.content.isEmpty() || m.isUser()) {
            QWidget *text = nullptr;
            if (m.isUser()) {
                auto *plain = wrappedLabel(m.content, {}, {}, frame);
                plain->setTextInteractionFlags(Qt::TextSelectableByMouse);
                text = plain;
            } else {
                text = new AiRichText(m.content, m.error ? kErrorInk : kAnswerInk, frame);
            }
            text->setObjectName(QStringLiteral("messageText"));
            // Wrapped text asks for little width: give it its longest line's width up to the bubble's.
            int widest = 0;
            for (const QString &l : m.content.split(QLatin1Char('\n')))
                widest = std::max(widest, text->fontMetrics().horizontalAdvance(l));
            // Lines of 120 and 200 pixels give a textWidth of 208; the 8 pixels are slack, so the
            // longest line doesn't wrap for want of a pixel.
            text->setProperty("textWidth", widest + 8);
            inner->addWidget(text);
        }
        // Step trail, above the bubble.
        if (!m.isUser() && !m.steps.isEmpty())
            static_cast<QVBoxLayout *>(row->layout())->insertWidget(0, new StepTrail(m.steps, row));
        // Files: the user's own on the dark bubble, not opened; the others open.
        for (const AiAttachment &a : m.attachments) {
            std::function<void()> open;
            if (!m.isUser())
                open = [this, a] { detach(openAttachment(a)); };
            inner->addWidget(new AttachmentCard(a, m.isUser(), open, frame), 0, Qt::AlignLeft);
        }
        // Prepared changes.
        int pendingCount = 0;
        for (const AiAction &action : m.actions) {
            if (action.isPending())
                ++pendingCount;
            // The callbacks hold the action as it is at this rebuild. confirm and cancelAction
            // later find its place in the message by id, so an older copy still updates the right
            // card.
            ActionCard::Callbacks calls;
            calls.onConfirm = [this, i, action] { detach(confirm(i, action)); };
            calls.onEdit = [this, i, action] { detach(edit(i, action)); };
            calls.onCancel = [this, i, action] { detach(cancelAction(i, action)); };
            // The busy mark is read here and not tracked by the card, so confirm and cancelAction
            // rebuild the list after inserting and after removing an id.
            inner->addWidget(new ActionCard(action, m_busyActions.contains(action.id), calls, frame));
        }
        // A single pending action is confirmed on its own card; the joint button appears from two
        // on.
        if (pendingCount > 1) {
            auto *all = smallButton(QStringLiteral("Confirm all %1").arg(pendingCount), frame);
            all->setObjectName(QStringLiteral("confirmAll"));
            connect(all, &QPushButton::clicked, this, [this, i] { detach(confirmAll(i)); });
            inner->addWidget(all, 0, Qt::AlignLeft);
        }
        // Drafts.
        for (const AiDraft &d : m.drafts) {
            // The address is made from the draft's fields where they suffice, and rebuilt tells
            // openUrl which kind it gets. An email draft without an address, or an sms or whatsapp
            // draft whose phone yields no digits, falls through to the draft's own openUrl.
            QString address;
            bool rebuilt = true;
            // Subject and text are percent-encoded, so that a "&" in them doesn't end the value
            // early: "A & B" becomes "A%20%26%20B". In the address itself "@" and "+" stay
            // readable.
            if (d.channel == QLatin1String("email") && !d.email.isEmpty())
                address = QStringLiteral("mailto:") + QString::fromUtf8(QUrl::toPercentEncoding(d.email, "@.+-_")) +
                          QStringLiteral("?subject=") + QString::fromUtf8(QUrl::toPercentEncoding(d.subject)) +
                          QStringLiteral("&body=") + QString::fromUtf8(QUrl::toPercentEncoding(d.text));
            else if (d.channel == QLatin1String("sms") && !digits(d.phone).isEmpty())
                address = QStringLiteral("sms:") + digits(d.phone) + QStringLiteral("?body=") +
                          QString::fromUtf8(QUrl::toPercentEncoding(d.text));
            else if (d.channel == QLatin1String("whatsapp") && !digits(d.phone).isEmpty())
                address = QStringLiteral("https://wa.me/") + digits(d.phone) + QStringLiteral("?text=") +
                          QString::fromUtf8(QUrl::toPercentEncoding(d.text));
            else {
                // With rebuilt false, openUrl takes this address only if it is a web address.
                address = d.openUrl;
                rebuilt = false;
            }
            DraftCard::Callbacks calls;
            // The text is copied into the handler, since d refers into a message that may be gone
            // when the button is pressed.
            calls.onCopy = [this, text = d.text] {
                QApplication::clipboard()->setText(text);
                toast(QStringLiteral("Copied"));
            };
            calls.onOpen = [this, address, rebuilt] { openUrl(address, rebuilt); };
            calls.onShare = [this, d] { detach(shareDraft(d)); };
            inner->addWidget(new DraftCard(d, address, calls, frame));
        }
        // Charts, drawn.
        for (const AiChart &c : m.charts) {
            // A chart for which draws() is false gets no card at all.
            if (ChartCard::draws(c))
                inner->addWidget(new ChartCard(c, frame));
        }
        // Controls under the message.
        if (!m.isUser()) {
            auto *tools = new QHBoxLayout;
            tools->setSpacing(2);
            // In this order, each under its condition: Copy, Try again, Listen/Stop, Regenerate, thumbs.
            if (!m.content.isEmpty() && !m.error) {
                auto *copy = tinyButton(QStringLiteral("content_copy"), QStringLiteral("Copy"), frame);
                copy->setObjectName(QStringLiteral("copy"));
                // Copies the content as it was received, not the form AiRichText draws.
                connect(copy, &QToolButton::clicked, this, [this, text = m.content] {
                    QApplication::clipboard()->setText(text);
                    toast(QStringLiteral("Copied"));
                });
                tools->addWidget(copy);
            }
            // On an error, Try again stands alone: Copy, Listen, Regenerate and the thumbs are all
            // left out.
            if (m.error) {
                auto *again = smallButton(QStringLiteral("Try again"), frame);
                again->setObjectName(QStringLiteral("retry"));
                again->setIcon(icons::icon(QStringLiteral("refresh"), QColor(0x64, 0x74, 0x8B), 13));
                // retry() returns without effect while the screen is busy, so the button is drawn
                // disabled then.
                again->setEnabled(!isBusy());
                connect(again, &QPushButton::clicked, this, [this, i] { detach(retry(i)); });
                tools->addWidget(again);
            } else {
                if (!m.content.isEmpty()) {
                    // One button serves both ways: speak(i) stops the message being read and
                    // starts another one.
                    const bool speaking = m_speaking && *m_speaking == i;
                    auto *listen = tinyButton(speaking ? QStringLiteral("stop") : QStringLiteral("volume_up"),
                                              speaking ? QStringLiteral("Stop") : QStringLiteral("Listen"), frame);
                    listen->setObjectName(QStringLiteral("listen"));
                    connect(listen, &QToolButton::clicked, this, [this, i] { speak(i); });
                    tools->addWidget(listen);
                }
                // Offered on the last message only. regenerate removes the exchange and send()
                // appends it at the end, so repeating an earlier one would change the order of the
                // chat.
                if (i == m_messages.size() - 1 && !m_sending) {
                    auto *again = tinyButton(QStringLiteral("autorenew"), QStringLiteral("Regenerate"), frame);
                    again->setObjectName(QStringLiteral("regenerate"));
                    again->setEnabled(!isBusy());
                    connect(again, &QToolButton::clicked, this, [this, i] { detach(regenerate(i)); });
                    tools->addWidget(again);
                }
                // Matches the tests in rate(), which would ignore the press without a conversation
                // id or on a local message.
                if (m_conversationId && !m.localOnly) {
                    for (const QString &rating : {QStringLiteral("up"), QStringLiteral("down")}) {
                        const bool chosen = m.feedback == rating;
                        // The chosen rating shows "thumb_up", the other state "thumb_up_off_alt";
                        // "down" works alike.
                        auto *thumb = tinyButton(chosen ? QStringLiteral("thumb_") + rating
                                                        : QStringLiteral("thumb_%1_off_alt").arg(rating),
                                                 QString(), frame);
                        thumb->setToolTip(rating == QLatin1String("up") ? QStringLiteral("Good answer") : QStringLiteral("Bad answer"));
                        thumb->setAccessibleName(thumb->toolTip());
                        thumb->setObjectName(QStringLiteral("rate_") + rating);
                        // A checkable button flips by itself when clicked. The state that counts
                        // comes from m.feedback and is set again by the rebuild in rate().
                        thumb->setCheckable(true);
                        thumb->setChecked(chosen);
                        connect(thumb, &QToolButton::clicked, this, [this, i, rating] { detach(rate(i, rating)); });
                        tools->addWidget(thumb);
                    }
                }
            }
            tools->addStretch(1);
            inner->addLayout(tools);
        }
        m_list->addWidget(row);
        // Just a last row not shown before slides in, so a rebuild for a busy card or a rating
        // leaves it still. The mark moves on even when the entrance is skipped, or the row could
        // start it in a later rebuild.
        if (i == m_messages.size() - 1 && i >= m_animatedUpTo) {
            m_animatedUpTo = i + 1;
            // A scroller inside paints outside the entrance's cover: such a row simply shows.
            if (!row->findChild<QAbstractScrollArea *>())
                effects::enter(row, 0, 260, QPoint(0, 12));
        }
    }
    // The item is a plain container, whatever its name says, and refreshLive fills it from
    // m_liveText and m_statusText. A rebuild in the middle of an answer, caused by a rating for
    // example, therefore keeps the words received so far.
    if (m_sending) {
        m_liveLabel = new QWidget(m_list->parentWidget());
        m_liveLabel->setObjectName(QStringLiteral("liveItem"));
        auto *lv = new QVBoxLayout(m_liveLabel);
        lv->setContentsMargins(0, 0, 0, 0);
        m_list->addWidget(m_liveLabel);
        refreshLive();
    }
    // Added after all rows, so that a short chat stays at the top and the rows aren't spread over
    // the height.
    m_list->addStretch(1);
    fitBubbles();

    // The greeting and suggestions of an empty chat: a centred column up to 720 wide.
    if (!m_empty->layout()) {
        // This frame is made once. Later calls find the column by its object name and replace its
        // contents, so the scroll area itself stays.
        auto *outer = new QVBoxLayout(m_empty);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(m_empty);
        scroll->setObjectName(QStringLiteral("assistantEmptyScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(24, 24, 24, 24);
        auto *column = new QWidget(page);
        column->setObjectName(QStringLiteral("assistantEmptyColumn"));
        column->setMaximumWidth(720);
        // The constructor installs the layout on column, which owns it from then on. The
        // static_cast below relies on it being a QVBoxLayout.
        new QVBoxLayout(column);
        row->addWidget(column, 1);
        scroll->setWidget(page);
        outer->addWidget(scroll);
    }
    auto *column = m_empty->findChild<QWidget *>(QStringLiteral("assistantEmptyColumn"));
    auto *v = static_cast<QVBoxLayout *>(column->layout());
    clearLayout(v, LayoutClear::Delete);
    v->setSpacing(10);
    // Together with the stretch of 2 at the end, this sets the contents above the middle: of 300
    // spare pixels, 100 go above and 200 below.
    v->addStretch(1);
    auto *badge = new QLabel(column);
    badge->setFixedSize(64, 64);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: rgba(0,75,147,0.10); border-radius: 32px;"));
    badge->setPixmap(icons::icon(QStringLiteral("auto_awesome"), kBlue, 32).pixmap(32, 32));
    v->addWidget(badge, 0, Qt::AlignHCenter);
    auto *hello = new QLabel(assistant_pieces::greeting(m_profile), column);
    hello->setObjectName(QStringLiteral("assistantGreeting"));
    hello->setAlignment(Qt::AlignCenter);
    hello->setWordWrap(true);
    hello->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700; color: #1F2A37;"));
    v->addWidget(hello);
    auto *sub = new QLabel(QStringLiteral("Tell me what to do — I'll look it up or get it ready, and you confirm."), column);
    sub->setAlignment(Qt::AlignCenter);
    sub->setWordWrap(true);
    sub->setStyleSheet(QStringLiteral("color: #5F6B7A;"));
    v->addWidget(sub);
    // The chip needs a loaded profile, while the greeting and the suggestions are made with or
    // without one.
    if (m_profile)
        v->addWidget(new AccessChip(*m_profile, column), 0, Qt::AlignHCenter);
    auto *tryLabel = new QLabel(QStringLiteral("Try asking:"), column);
    tryLabel->setStyleSheet(QStringLiteral("color: #1F2A37; font-weight: 600; margin-top: 8px;"));
    v->addWidget(tryLabel);
    for (const AiSuggestion &s : assistant_pieces::suggestions(m_profile)) {
        auto *b = new QPushButton(column);
        b->setObjectName(QStringLiteral("suggestion"));
        b->setCursor(Qt::PointingHandCursor);
        // The button has no text of its own, because labels inside it show the words. The
        // accessible name gives them to a screen reader.
        b->setAccessibleName(s.text);
        b->setStyleSheet(QStringLiteral("QPushButton#suggestion { background: white; border: 1px solid #E2E8F0; border-radius: 12px; text-align: left; }"
                                        "QPushButton#suggestion:hover { border-color: #004B93; }"));
        auto *h = new QHBoxLayout(b);
        h->setContentsMargins(12, 8, 12, 8);
        h->setSpacing(10);
        auto *icon = new QLabel(b);
        icon->setObjectName(QStringLiteral("suggestionIcon"));
        icon->setProperty("icon", assistant_pieces::suggestionIcon(s.icon));
        icon->setPixmap(icons::icon(icon->property("icon").toString(), QColor(0x00, 0xB8, 0x53), 18).pixmap(18, 18));
        h->addWidget(icon);
        auto *text = new QLabel(s.text, b);
        text->setObjectName(QStringLiteral("suggestionText"));
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: #1E293B;"));
        h->addWidget(text, 1);
        if (!s.group.isEmpty()) {
            auto *group = new QLabel(s.group, b);
            group->setObjectName(QStringLiteral("suggestionGroup"));
            group->setStyleSheet(QStringLiteral("color: #8A96A3; font-size: 11px;"));
            h->addWidget(group);
        }
        auto *arrow = new QLabel(b);
        arrow->setPixmap(icons::icon(QStringLiteral("arrow_forward_ios"), QColor(0x9A, 0xA5, 0xB1), 12).pixmap(12, 12));
        h->addWidget(arrow);
        // QPushButton takes its size hint from its own text and icon, not from a layout set on it,
        // so the height for a wrapped suggestion has to be held in another way.
        new RowHeightKeeper(b);
        // Mouse events pass through the labels to the button beneath, so that the row reacts as
        // one button wherever it is pressed.
        for (QLabel *l : b->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sent at once as a question. No reuseAttachments is given, so files waiting in the
        // pending strip go along with it.
        connect(b, &QPushButton::clicked, this, [this, t = s.text] { detach(send(t)); });
        v->addWidget(b);
    }
    v->addStretch(2);

    // Page 0 is the loading page, 1 the messages and 2 the empty chat. Loading wins over the
    // others, and the empty page needs both an empty list and nothing being sent.
    m_body->setCurrentIndex(m_loadingConversation ? 0 : (m_messages.isEmpty() && !m_sending ? 2 : 1));
    refreshControls();
}

// Redraws the live item from m_liveText and m_statusText. send() calls it through its callbacks
// while the answer comes in, and rebuildList calls it for a freshly made item; with no live item
// it returns at once.
void AiAssistantScreen::refreshLive()
{
    if (!m_liveLabel)
        return;
    // The chart block is taken out first, so a text that holds nothing else so far still shows the
    // dots.
    const QString text = withoutChartBlock(m_liveText);
    QLayout *lv = m_liveLabel->layout();
    auto *typing = m_liveLabel->findChild<TypingBubble *>();
    if (text.trimmed().isEmpty()) {
        // Dots until the first words arrive; the status changes in place.
        if (typing) {
            typing->setStatus(m_statusText);
        } else {
            clearLayout(lv, LayoutClear::Delete);
            lv->addWidget(new TypingBubble(m_statusText, m_liveLabel));
        }
    } else {
        // The bubble is made anew for this piece of text. Nothing is lost by it, since m_liveText
        // holds the whole answer up to now.
        clearLayout(lv, LayoutClear::Delete);
        QVBoxLayout *inner = nullptr;
        QWidget *row = bubbleFrame(false, false, m_liveLabel, &inner);
        QWidget *frame = row->findChild<QFrame *>(QStringLiteral("bubble"));
        auto *rich = new AiRichText(text, kAnswerInk, frame);
        rich->setObjectName(QStringLiteral("liveText"));
        int widest = 0;
        for (const QString &l : text.split(QLatin1Char('\n')))
            widest = std::max(widest, rich->fontMetrics().horizontalAdvance(l));
        rich->setProperty("textWidth", widest + 8);
        inner->addWidget(rich);
        auto *copy = iconButton(QStringLiteral("content_copy"), QStringLiteral("Copy"), QColor(0x64, 0x74, 0x8B), row);
        // Copies the words of this redraw, without the chart block; the next piece brings a new
        // button with the longer text.
        connect(copy, &QToolButton::clicked, this, [this, text] {
            QApplication::clipboard()->setText(text);
            toast(QStringLiteral("Copied"));
        });
        row->layout()->addWidget(copy);
        lv->addWidget(row);
        fitBubbles();
    }
    // Follow the text only while the reader is near the end.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a maximum of 2000, a reader at 1900 is 100 from the end and is taken along; at 1800 the
    // distance is 200 and the view stays where it is.
    if (bar->maximum() - bar->value() < 160) {
        QPointer<AiAssistantScreen> self(this);
        // The scroll bar learns the new height only when the layout has run, so the jump waits for
        // the next turn of the event loop and reads the maximum then.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_scroll->verticalScrollBar()->setValue(self->m_scroll->verticalScrollBar()->maximum());
        });
    }
    emit changed();
}
