#include "features/assistant/screens/ai_assistant_screen.h"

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
#include "core/utils/link_helper.h"
#include "platform/platform.h"
#include "platform/sharing.h"
#include "platform/url_launcher.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// "2 saved chats could not be read." above a list that left items out.
QLabel *skippedNote(int skipped, const QString &noun, const QString &name, QWidget *parent)
{
    auto *note = new QLabel(QStringLiteral("%1 %2%3 could not be read.")
                                .arg(skipped)
                                .arg(noun, skipped == 1 ? QString() : QStringLiteral("s")),
                            parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #B45309; font-size: 12px; padding: 8px 16px;"));
    return note;
}

// Keeps a row at least as tall as its layout needs at the row's own width, so wrapped text is
// never clipped and rows of one line stand alike.
class RowHeightKeeper : public QObject
{
public:
    explicit RowHeightKeeper(QWidget *row) : QObject(row) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *row = static_cast<QWidget *>(watched);
            const int needed = row->layout() ? row->layout()->totalHeightForWidth(row->width()) : 0;
            if (needed > 0 && row->minimumHeight() != needed)
                row->setMinimumHeight(needed);
        }
        return false;
    }
};

const QColor kBlue(0x00, 0x4B, 0x93);
const QColor kAnswerInk(0x1E, 0x29, 0x3B);
const QColor kErrorInk(0xB3, 0x26, 0x1E);
const QString kUnavailableVoice = QStringLiteral("Voice input isn't available on this device.");
const QString kCantOpen = QStringLiteral("Couldn't open the app for this.");
const QString kHint = QStringLiteral("Poochiye ya kaam bataiye… (English / हिंदी / Hinglish)");
const QString kListeningHint = QStringLiteral("Boliye… (sun raha hoon)");

QToolButton *iconButton(const QString &icon, const QString &tip, const QColor &color,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icons::icon(icon, color, 20));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A small control under an answer: an icon and, when given, its label, in slate.
QToolButton *tinyButton(const QString &icon, const QString &label, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icons::icon(icon, QColor(0x64, 0x74, 0x8B), 13));
    b->setIconSize(QSize(13, 13));
    b->setText(label);
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #64748B; font-size: 11px; padding: 3px 6px; border-radius: 6px; }"
                                    " QToolButton:hover { background: #EEF2F7; }"));
    return b;
}

QPushButton *smallButton(const QString &text, QWidget *parent, const QString &css = {})
{
    auto *b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(css.isEmpty() ? QStringLiteral("QPushButton { padding: 4px 10px; border: 1px "
                                                    "solid #C9D4E3; border-radius: 6px; background: "
                                                    "white; color: #004B93; }"
                                                    "QPushButton:disabled { color: #9AA5B1; }")
                                   : css);
    return b;
}

QString digits(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

} // namespace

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

QString AiAssistantScreen::ago(const QDateTime &at, const QDateTime &now)
{
    const qint64 s = at.secsTo(now);
    if (s < 60)
        return QStringLiteral("just now");
    if (s < 3600)
        return QStringLiteral("%1m ago").arg(s / 60);
    if (s < 86400)
        return QStringLiteral("%1h ago").arg(s / 3600);
    if (s < 7 * 86400)
        return QStringLiteral("%1d ago").arg(s / 86400);
    return date_utils::istDate(at).toString(QStringLiteral("dd-MM-yyyy"));
}

QString AiAssistantScreen::humanKey(const QString &key)
{
    return ActionCard::humanKey(key);
}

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
            out.insert(it.key(), text.toLower() == QLatin1String("true"));
        } else if (old.isNull() && text.isEmpty()) {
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

    m_body = new QStackedWidget(this);
    auto *loading = new QLabel(QStringLiteral("Loading the chat…"), m_body);
    loading->setAlignment(Qt::AlignCenter);
    m_body->addWidget(loading);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("assistantMessages"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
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
    detach(loadProfile());

    screen_openers::declare(this, QStringLiteral("reply language"), [this] {
        m_languageButton->menu()->popup(m_languageButton->mapToGlobal(QPoint(0, m_languageButton->height())));
    });
    screen_openers::declare(this, QStringLiteral("what I can do"), [this] { showCapabilities(); });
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

void AiAssistantScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_back->setVisible(CommonAppBar::pageCanGoBack(this));
}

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
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (const auto &[key, label] : AssistantService::languages()) {
            QAction *a = menu->addAction(label);
            a->setCheckable(true);
            a->setChecked(key == m_language);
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
    connect(m_input, &ComposerField::submitted, this, [this] { detach(send(m_input->text())); });
    h->addWidget(m_input, 1);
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
    m_input->setEnabled(!busy || m_sending);
    m_input->setPlaceholderText(m_listening ? kListeningHint : kHint);
    m_mic->setVisible(m_voiceAvailable && !m_sending);
    m_micGap->setVisible(!(m_voiceAvailable && !m_sending));
    m_mic->setEnabled(!busy || m_listening);
    m_mic->setIcon(icons::icon(QStringLiteral("mic"), m_listening ? QColor(0xB3, 0x26, 0x1E) : kBlue, 22));
    m_mic->setToolTip(m_listening ? QStringLiteral("Stop listening") : QStringLiteral("Speak"));
    m_mic->setAccessibleName(m_mic->toolTip());
    const bool sendable = !busy;
    m_sendButton->setIcon(icons::icon(m_sending ? QStringLiteral("stop") : QStringLiteral("send"), Qt::white, 20));
    m_sendButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                                    .arg(m_sending ? QStringLiteral("#B3261E") : sendable ? QStringLiteral("#004B93") : QStringLiteral("#B4C4D6")));
    m_sendButton->setEnabled(m_sending || sendable);
    m_sendButton->setToolTip(m_sending ? QStringLiteral("Stop") : QStringLiteral("Send"));
    m_sendButton->setAccessibleName(m_sendButton->toolTip());
    emit changed();
}

void AiAssistantScreen::setPendingAttachments(const QList<AiAttachment> &files)
{
    m_pending = files;
    QLayout *flow = m_pendingStrip->layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const AiAttachment &a : m_pending) {
        auto *chip = new QFrame(m_pendingStrip);
        chip->setObjectName(QStringLiteral("pendingChip"));
        chip->setStyleSheet(QStringLiteral("#pendingChip { background: #EEF4FB; border: 1px solid #D6E2F0; border-radius: 14px; }"));
        auto *h = new QHBoxLayout(chip);
        h->setContentsMargins(8, 3, 4, 3);
        h->setSpacing(4);
        auto *icon = new QLabel(chip);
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

int AiAssistantScreen::bubbleWidth(int screenWidth, bool user)
{
    // (A hair over, so that 600 × 0.82 gives 492 and not 491.99….)
    return std::clamp(int(screenWidth * (user ? 0.82 : 0.92) + 1e-6), 0, 780);
}

void AiAssistantScreen::fitBubbles()
{
    for (QFrame *frame : findChildren<QFrame *>(QStringLiteral("bubble"))) {
        const int widest = bubbleWidth(width(), frame->property("userBubble").toBool());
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

int AiAssistantScreen::serverIndex(int index) const
{
    int n = 0;
    for (int i = 0; i < index && i < m_messages.size(); ++i) {
        if (!m_messages.at(i).error && !m_messages.at(i).localOnly)
            ++n;
    }
    return n;
}

void AiAssistantScreen::toast(const QString &text)
{
    if (!text.isEmpty())
        SnackBar::show(this, text);
}

void AiAssistantScreen::scrollToBottom()
{
    QPointer<AiAssistantScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_scroll->verticalScrollBar()->setValue(self->m_scroll->verticalScrollBar()->maximum());
    });
}

namespace {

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
    frame->setStyleSheet(
        user ? QStringLiteral("#bubble { background: #004B93; border-radius: 14px; border-bottom-right-radius: 4px; } #bubble QLabel { color: white; }")
        : error ? QStringLiteral("#bubble { background: #FDECEC; border: 1px solid #F3C0BC; border-radius: 14px; border-bottom-left-radius: 4px; }")
                : QStringLiteral("#bubble { background: white; border: 1px solid #E2E8F0; border-radius: 14px; border-bottom-left-radius: 4px; }"));
    *inner = new QVBoxLayout(frame);
    (*inner)->setContentsMargins(13, 10, 13, 10);
    (*inner)->setSpacing(6);
    if (user)
        h->addStretch(1);
    h->addWidget(frame, 0);
    if (!user)
        h->addStretch(1);
    column->addLayout(h);
    return row;
}

} // namespace

void AiAssistantScreen::rebuildList()
{
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_liveLabel = nullptr;
    m_animatedUpTo = std::min<int>(m_animatedUpTo, int(m_messages.size()));
    for (int i = 0; i < m_messages.size(); ++i) {
        const ChatMessage &m = m_messages.at(i);
        QVBoxLayout *inner = nullptr;
        QWidget *row = bubbleFrame(m.isUser(), m.error, m_list->parentWidget(), &inner);
        row->setObjectName(QStringLiteral("message%1").arg(i));
        QWidget *frame = row->findChild<QFrame *>(QStringLiteral("bubble"));
        if (!m.content.isEmpty() || m.isUser()) {
            QWidget *text = nullptr;
            if (m.isUser()) {
                auto *plain = new QLabel(m.content, frame);
                plain->setWordWrap(true);
                plain->setTextFormat(Qt::PlainText);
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
            ActionCard::Callbacks calls;
            calls.onConfirm = [this, i, action] { detach(confirm(i, action)); };
            calls.onEdit = [this, i, action] { detach(edit(i, action)); };
            calls.onCancel = [this, i, action] { detach(cancelAction(i, action)); };
            inner->addWidget(new ActionCard(action, m_busyActions.contains(action.id), calls, frame));
        }
        if (pendingCount > 1) {
            auto *all = smallButton(QStringLiteral("Confirm all %1").arg(pendingCount), frame);
            all->setObjectName(QStringLiteral("confirmAll"));
            connect(all, &QPushButton::clicked, this, [this, i] { detach(confirmAll(i)); });
            inner->addWidget(all, 0, Qt::AlignLeft);
        }
        // Drafts.
        for (const AiDraft &d : m.drafts) {
            QString address;
            bool rebuilt = true;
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
                address = d.openUrl;
                rebuilt = false;
            }
            DraftCard::Callbacks calls;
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
                connect(copy, &QToolButton::clicked, this, [this, text = m.content] {
                    QApplication::clipboard()->setText(text);
                    toast(QStringLiteral("Copied"));
                });
                tools->addWidget(copy);
            }
            if (m.error) {
                auto *again = smallButton(QStringLiteral("Try again"), frame);
                again->setObjectName(QStringLiteral("retry"));
                again->setIcon(icons::icon(QStringLiteral("refresh"), QColor(0x64, 0x74, 0x8B), 13));
                again->setEnabled(!isBusy());
                connect(again, &QPushButton::clicked, this, [this, i] { detach(retry(i)); });
                tools->addWidget(again);
            } else {
                if (!m.content.isEmpty()) {
                    const bool speaking = m_speaking && *m_speaking == i;
                    auto *listen = tinyButton(speaking ? QStringLiteral("stop") : QStringLiteral("volume_up"),
                                              speaking ? QStringLiteral("Stop") : QStringLiteral("Listen"), frame);
                    listen->setObjectName(QStringLiteral("listen"));
                    connect(listen, &QToolButton::clicked, this, [this, i] { speak(i); });
                    tools->addWidget(listen);
                }
                if (i == m_messages.size() - 1 && !m_sending) {
                    auto *again = tinyButton(QStringLiteral("autorenew"), QStringLiteral("Regenerate"), frame);
                    again->setObjectName(QStringLiteral("regenerate"));
                    again->setEnabled(!isBusy());
                    connect(again, &QToolButton::clicked, this, [this, i] { detach(regenerate(i)); });
                    tools->addWidget(again);
                }
                if (m_conversationId && !m.localOnly) {
                    for (const QString &rating : {QStringLiteral("up"), QStringLiteral("down")}) {
                        const bool chosen = m.feedback == rating;
                        auto *thumb = tinyButton(chosen ? QStringLiteral("thumb_") + rating
                                                        : QStringLiteral("thumb_%1_off_alt").arg(rating),
                                                 QString(), frame);
                        thumb->setToolTip(rating == QLatin1String("up") ? QStringLiteral("Good answer") : QStringLiteral("Bad answer"));
                        thumb->setAccessibleName(thumb->toolTip());
                        thumb->setObjectName(QStringLiteral("rate_") + rating);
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
        if (i == m_messages.size() - 1 && i >= m_animatedUpTo) {
            m_animatedUpTo = i + 1;
            // A scroller inside paints outside the entrance's cover: such a row simply shows.
            if (!row->findChild<QAbstractScrollArea *>())
                effects::enter(row, 0, 260, QPoint(0, 12));
        }
    }
    if (m_sending) {
        m_liveLabel = new QWidget(m_list->parentWidget());
        m_liveLabel->setObjectName(QStringLiteral("liveItem"));
        auto *lv = new QVBoxLayout(m_liveLabel);
        lv->setContentsMargins(0, 0, 0, 0);
        m_list->addWidget(m_liveLabel);
        refreshLive();
    }
    m_list->addStretch(1);
    fitBubbles();

    // The greeting and suggestions of an empty chat: a centred column up to 720 wide.
    if (!m_empty->layout()) {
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
        new QVBoxLayout(column);
        row->addWidget(column, 1);
        scroll->setWidget(page);
        outer->addWidget(scroll);
    }
    auto *column = m_empty->findChild<QWidget *>(QStringLiteral("assistantEmptyColumn"));
    auto *v = static_cast<QVBoxLayout *>(column->layout());
    while (QLayoutItem *item = v->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    v->setSpacing(10);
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
    if (m_profile)
        v->addWidget(new AccessChip(*m_profile, column), 0, Qt::AlignHCenter);
    auto *tryLabel = new QLabel(QStringLiteral("Try asking:"), column);
    tryLabel->setStyleSheet(QStringLiteral("color: #1F2A37; font-weight: 600; margin-top: 8px;"));
    v->addWidget(tryLabel);
    for (const AiSuggestion &s : assistant_pieces::suggestions(m_profile)) {
        auto *b = new QPushButton(column);
        b->setObjectName(QStringLiteral("suggestion"));
        b->setCursor(Qt::PointingHandCursor);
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
        new RowHeightKeeper(b);
        for (QLabel *l : b->findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(b, &QPushButton::clicked, this, [this, t = s.text] { detach(send(t)); });
        v->addWidget(b);
    }
    v->addStretch(2);

    m_body->setCurrentIndex(m_loadingConversation ? 0 : (m_messages.isEmpty() && !m_sending ? 2 : 1));
    refreshControls();
}

void AiAssistantScreen::refreshLive()
{
    if (!m_liveLabel)
        return;
    const QString text = withoutChartBlock(m_liveText);
    QLayout *lv = m_liveLabel->layout();
    auto *typing = m_liveLabel->findChild<TypingBubble *>();
    if (text.trimmed().isEmpty()) {
        // Dots until the first words arrive; the status changes in place.
        if (typing) {
            typing->setStatus(m_statusText);
        } else {
            while (QLayoutItem *item = lv->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            lv->addWidget(new TypingBubble(m_statusText, m_liveLabel));
        }
    } else {
        while (QLayoutItem *item = lv->takeAt(0)) {
            delete item->widget();
            delete item;
        }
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
    if (bar->maximum() - bar->value() < 160) {
        QPointer<AiAssistantScreen> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_scroll->verticalScrollBar()->setValue(self->m_scroll->verticalScrollBar()->maximum());
        });
    }
    emit changed();
}

QCoro::Task<> AiAssistantScreen::loadProfile()
{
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

QCoro::Task<> AiAssistantScreen::send(QString text, bool regenerate,
                                      std::optional<QList<AiAttachment>> reuseAttachments)
{
    QPointer<AiAssistantScreen> self(this);
    const QString question = text.trimmed();
    const QList<AiAttachment> files = reuseAttachments ? *reuseAttachments : m_pending;
    if ((question.isEmpty() && files.isEmpty()) || isBusy())
        co_return;
    if (m_listening) {
        auto stopping = toggleMic();
        co_await std::move(stopping);
        if (!self)
            co_return;
    }
    const QList<ChatMessage> history = m_messages;
    AssistantCancel cancel;
    m_cancel = cancel;
    ChatMessage q;
    q.role = QStringLiteral("user");
    q.content = question;
    q.attachments = files;
    m_messages.append(q);
    if (!reuseAttachments)
        setPendingAttachments({});
    m_sending = true;
    m_liveText.clear();
    m_statusText.clear();
    m_input->clear();
    rebuildList();
    scrollToBottom();

    const std::optional<qint64> conversation = m_conversationId;
    const QString language = m_language;
    AssistantService::StatusFn onStatus = [self](const QString &status) {
        if (!self || self->m_closing)
            return;
        self->m_statusText = status;
        self->refreshLive();
    };
    AssistantService::TextFn onText = [self](const QString &soFar) {
        if (!self || self->m_closing)
            return;
        self->m_liveText = soFar;
        self->refreshLive();
    };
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
        if (!m_messages.isEmpty() && m_messages.last().isUser())
            m_messages.last().localOnly = true;
        const QString partial = withoutChartBlock(*stopped).trimmed();
        ChatMessage a;
        a.content = partial.isEmpty() ? QStringLiteral("(Stopped)")
                                      : partial + QStringLiteral("\n\n(Stopped)");
        a.localOnly = true;
        m_messages.append(a);
    } else if (failure) {
        ChatMessage a;
        a.content = *failure;
        a.error = true;
        m_messages.append(a);
    }
    m_sending = false;
    m_cancel.reset();
    rebuildList();
    scrollToBottom();
}

void AiAssistantScreen::stop()
{
    if (m_cancel)
        m_cancel->cancel();
}

QCoro::Task<> AiAssistantScreen::regenerate(int index)
{
    if (isBusy() || index < 1 || index >= m_messages.size() || !m_messages.at(index - 1).isUser())
        co_return;
    const ChatMessage question = m_messages.at(index - 1);
    const bool again = !question.localOnly && !m_messages.at(index).localOnly && m_conversationId;
    m_messages.remove(index - 1, 2);
    rebuildList();
    auto sending = send(question.content, again, question.attachments);
    co_await std::move(sending);
}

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

QCoro::Task<> AiAssistantScreen::rate(int index, QString rating)
{
    QPointer<AiAssistantScreen> self(this);
    if (!m_conversationId || index < 0 || index >= m_messages.size())
        co_return;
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
        if (index < self->m_messages.size())
            self->m_messages[index].feedback = before.feedback;
        self->rebuildList();
        self->toast(e.message());
    }
}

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

QCoro::Task<> AiAssistantScreen::reloadAction(int index, qint64 actionId)
{
    QPointer<AiAssistantScreen> self(this);
    try {
        auto loading = AssistantService::actionLog();
        const QList<AiAction> log = co_await std::move(loading);
        if (!self)
            co_return;
        for (const AiAction &a : log) {
            if (a.id == actionId)
                self->replaceAction(index, a);
        }
    } catch (...) {
    }
}

QCoro::Task<> AiAssistantScreen::confirm(int index, AiAction action, std::optional<QJsonObject> body,
                                         bool skipPrompt)
{
    QPointer<AiAssistantScreen> self(this);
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
    auto done = std::make_shared<std::optional<QPair<AiAction, QList<AiAttachment>>>>();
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
    auto sending = actionGuard(id)->run(send::fingerprint(body.value_or(QJsonObject())), step, actionCheck(id, done));
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent.ok() && *done) {
        const AiAction &now = (*done)->first;
        replaceAction(index, now, (*done)->second);
        if (!sent.confirmedByCheck) {
            if (now.isFailed())
                toast(now.resultMessage);
            else if (!now.isPending() && !now.isDone())
                toast(now.status);
        }
    }
    m_busyActions.remove(action.id);
    rebuildList();
}

QCoro::Task<> AiAssistantScreen::confirmAll(int index)
{
    QPointer<AiAssistantScreen> self(this);
    if (index < 0 || index >= m_messages.size())
        co_return;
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
        AiAction summary;
        summary.title = QStringLiteral("%1 changes (%2 sensitive)").arg(pending.size()).arg(risky);
        auto asking = askHighRisk(summary);
        const bool run = co_await std::move(asking);
        if (!self || !run)
            co_return;
    }
    for (const AiAction &a : pending) {
        if (!self)
            co_return;
        auto confirming = self->confirm(index, a, std::nullopt, true);
        co_await std::move(confirming);
    }
}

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
            co_return send::CheckResult::unknown(QStringLiteral("the action is not in the log"));
        } catch (const std::exception &e) {
            co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
        }
    };
}

QCoro::Task<> AiAssistantScreen::edit(int index, AiAction action)
{
    QPointer<AiAssistantScreen> self(this);
    QStringList keys;
    for (auto it = action.body.begin(); it != action.body.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isNull() || v.isString() || v.isDouble() || v.isBool())
            keys.append(it.key());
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
    QPushButton *save = buttons->addButton(QStringLiteral("Save & confirm"), QDialogButtonBox::AcceptRole);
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
    auto confirming = self->confirm(index, action, body, false);
    co_await std::move(confirming);
}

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
    m_voicePrefix = m_input->text().trimmed();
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
    m_speaking = index;
    QPointer<AiAssistantScreen> self(this);
    AiVoice::speak(m_messages.at(index).content, [self, index] {
        if (self && self->m_speaking && *self->m_speaking == index) {
            self->m_speaking.reset();
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->rebuildList();
            });
        }
    });
    rebuildList();
}

void AiAssistantScreen::pickLanguage(const QString &key)
{
    m_language = key;
    AssistantService::setLanguage(key);
    emit changed();
}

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
            self->m_speaking.reset();
            self->m_conversationId = id;
            self->m_title = got.first;
            self->m_messages = got.second;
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
    self->m_loadingConversation = false;
    self->rebuildList();
    self->scrollToBottom();
}

namespace {

// A saved chat in the history sheet; a tap chooses it.
class HistoryRow : public QFrame
{
public:
    HistoryRow(const AiConversationSummary &c, bool current, std::function<void()> onOpen, QWidget *parent)
        : QFrame(parent), m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("historyRow"));
        setProperty("conversationId", c.id);
        setProperty("selected", current);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground, true);
        setStyleSheet(current ? QStringLiteral("#historyRow { background: #EAF1FB; border-bottom: 1px solid #EEF1F5; }")
                              : QStringLiteral("#historyRow { background: white; border-bottom: 1px solid #EEF1F5; }"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(16, 8, 8, 8);
        h->setSpacing(12);
        auto *icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("historyIcon"));
        icon->setProperty("icon", c.pinned ? QStringLiteral("push_pin") : QStringLiteral("chat_bubble_outline"));
        icon->setPixmap(icons::icon(icon->property("icon").toString(), current ? kBlue : QColor(0x5F, 0x6B, 0x7A), 20).pixmap(20, 20));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new ElidedLabel(c.title.isEmpty() ? QStringLiteral("Chat") : c.title, this);
        title->setObjectName(QStringLiteral("historyTitle"));
        title->setStyleSheet(QStringLiteral("color: #1E293B; font-weight: 600;"));
        texts->addWidget(title);
        QStringList sub;
        if (!c.portal.isEmpty())
            sub.append(c.portal.toUpper());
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
        m_more->setMenu(new QMenu(m_more));
        h->addWidget(m_more);
    }
    QMenu *menu() const { return m_more->menu(); }
    QToolButton *moreButton() const { return m_more; }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onOpen)
            m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
    QToolButton *m_more = nullptr;
};

} // namespace

QCoro::Task<> AiAssistantScreen::openHistory()
{
    QPointer<AiAssistantScreen> self(this);
    if (isBusy())
        co_return;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("historySheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#historySheet { background: white; }"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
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
    v->addWidget(state, 1);
    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("historyList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *column = new QWidget;
    auto *rowsLayout = new QVBoxLayout(column);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addStretch(1);
    scroll->setWidget(column);
    scroll->hide();
    v->addWidget(scroll, 1);

    SheetOptions options;
    options.heightFactor = 0.75;
    options.maxHeightFactor = 0.95;
    SheetHost *sheet = SheetHost::open(this, content, options);
    QPointer<QWidget> shown(content);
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
    *load = [shown, search, scroll, column, rowsLayout, state, openId, menuAction, changeGuard, deleteGuard]() -> QCoro::Task<> {
        try {
            int skipped = 0;
            auto loading = AssistantService::conversations(search->text().trimmed(), &skipped);
            const QList<AiConversationSummary> got = co_await std::move(loading);
            if (!shown)
                co_return;
            while (rowsLayout->count() > 1) {
                QLayoutItem *item = rowsLayout->takeAt(0);
                delete item->widget();
                delete item;
            }
            if (skipped > 0)
                rowsLayout->insertWidget(0, skippedNote(skipped, QStringLiteral("saved chat"),
                                                        QStringLiteral("historySkipped"), column));
            for (const AiConversationSummary &c : got) {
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
                for (QAction *a : {pin, rename, del})
                    QObject::connect(a, &QAction::triggered, row, [menuAction, c, key = a->objectName()] { (*menuAction)(c, key); });
                if (changeGuard && deleteGuard) {
                    changeGuard->addControl(row->moreButton());
                    deleteGuard->addControl(row->moreButton());
                }
                rowsLayout->insertWidget(rowsLayout->count() - 1, row);
            }
            const bool nothing = got.isEmpty() && skipped == 0;
            state->setText(nothing ? QStringLiteral("No saved chats yet.") : QString());
            state->setVisible(nothing);
            scroll->setVisible(!nothing);
        } catch (const AssistantError &e) {
            if (!shown)
                co_return;
            state->setText(e.message());
            state->show();
            scroll->hide();
        }
    };
    *menuAction = [shown, load, openId, changeGuard, deleteGuard](AiConversationSummary s, QString key) {
        detach([](QPointer<QWidget> d, AiConversationSummary s, QString key,
                  std::shared_ptr<std::function<QCoro::Task<>()>> reload, std::optional<qint64> open,
                  QPointer<send::SendGuard> changing, QPointer<send::SendGuard> removing) -> QCoro::Task<> {
            if (!d || !changing || !removing || changing->isBusy() || removing->isBusy())
                co_return;
            const qint64 id = s.id;
            send::SendStep step;
            send::SendGuard *guard = changing;
            QJsonObject body{{QStringLiteral("id"), id}};
            if (key == QLatin1String("historyPin")) {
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
                QPointer<QLineEdit> f(field);
                auto running = dialog_run::run(ask, d);
                const int r = co_await std::move(running);
                const QString text = f ? f->text().trimmed() : QString();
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
                guard = removing;
                step = [id](QString) {
                    return send::outcomeOf(AssistantService::deleteConversation(id));
                };
            }
            QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step);
            const send::Outcome outcome = co_await std::move(sending);
            if (!d || outcome.kind == send::Outcome::Kind::Ignored)
                co_return;
            if (outcome.ok() && guard == removing.data() && open && *open == s.id) {
                if (SheetHost *host = SheetHost::of(d))
                    host->done(qint64(-1));
                co_return;
            }
            if (!outcome.ok() && !outcome.timedOut)
                co_return; // the guard has shown why
            auto again = (*reload)();
            co_await std::move(again);
        }(shown, s, key, load, openId, changeGuard, deleteGuard));
    };
    connect(search, &QLineEdit::returnPressed, content, [load] { detach((*load)()); });
    detach((*load)());
    auto waiting = sheet->result();
    const QVariant chosen = co_await std::move(waiting);
    // The row callbacks hold the loader; let them go with the sheet.
    *menuAction = {};
    if (!self || !chosen.isValid())
        co_return;
    const qint64 id = chosen.toLongLong();
    if (id == -1) {
        self->newChat();
        co_return;
    }
    auto loading = self->loadConversation(id);
    co_await std::move(loading);
}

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
    v->addWidget(stack, 1);

    SheetOptions options;
    options.heightFactor = 0.70;
    options.maxHeightFactor = 0.95;
    SheetHost *sheet = SheetHost::open(this, content, options);
    QPointer<QWidget> shown(content);
    detach([](QPointer<QWidget> shown, QStackedWidget *stack, QLabel *note, QVBoxLayout *rows) -> QCoro::Task<> {
        try {
            int skipped = 0;
            auto loading = AssistantService::actionLog(&skipped);
            const QList<AiAction> log = co_await std::move(loading);
            if (!shown)
                co_return;
            if (skipped > 0)
                rows->addWidget(skippedNote(skipped, QStringLiteral("action"),
                                            QStringLiteral("activitySkipped"), rows->parentWidget()));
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
            rows->addStretch(1);
            stack->setCurrentIndex(2);
        } catch (const AssistantError &e) {
            if (!shown)
                co_return;
            note->setText(e.message());
            stack->setCurrentIndex(1);
        }
    }(shown, stack, note, rows));
    auto waiting = sheet->result();
    co_await std::move(waiting);
}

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
    for (const platform::PickedFile &f : picked)
        if (!f.path.isEmpty())
            paths.append(f.path);
    if (!self || paths.isEmpty() || self->isBusy())
        co_return;
    self->m_uploading = true;
    self->setPendingAttachments(self->m_pending);
    auto got = std::make_shared<QList<AiAttachment>>();
    send::SendStep step = [paths, got](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto uploading = AssistantService::upload(paths);
            QList<AiAttachment> answer = co_await std::move(uploading);
            *got = std::move(answer);
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
        co_return send::Outcome::done();
    };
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
    if (sent.ok())
        self->m_pending.append(*got);
    self->m_uploading = false;
    self->setPendingAttachments(self->m_pending);
}

void AiAssistantScreen::showCapabilities()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("capabilitiesSheet"));
    content->setAttribute(Qt::WA_StyledBackground, true);
    content->setStyleSheet(QStringLiteral("#capabilitiesSheet { background: white; }"));
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new SheetDragHandle(0.5, 0.92, QColor(0xC9, 0xD4, 0xE3), content), 0, Qt::AlignHCenter);
    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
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
            auto *l = new QLabel(QStringLiteral("• ") + line, group);
            l->setObjectName(QStringLiteral("capabilityLine"));
            l->setWordWrap(true);
            l->setTextFormat(Qt::PlainText);
            l->setStyleSheet(QStringLiteral("color: #334155; margin-left: 28px;"));
            gv->addWidget(l);
        }
        v->addWidget(group);
    }
    auto *note = new QLabel(QStringLiteral("I work inside YOUR access: I can only see and do what your role allows on the screens themselves. Every change shows up as a card first, and nothing happens until you tap Confirm. Everything I do is kept in the Activity log."), host);
    note->setObjectName(QStringLiteral("capabilitiesNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #64748B; margin-top: 10px;"));
    v->addWidget(note);
    v->addStretch(1);
    scroll->setWidget(host);
    outer->addWidget(scroll, 1);
    SheetOptions options;
    options.heightFactor = 0.70;
    options.maxHeightFactor = 0.92;
    SheetHost::open(this, content, options);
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

void AiAssistantScreen::openUrl(const QString &address, bool rebuilt)
{
    // Web addresses only; mail and SMS addresses only as built here from a draft's own fields.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();
    const bool message = rebuilt && (scheme == QLatin1String("mailto") || scheme == QLatin1String("sms"));
    const bool opened = web ? link_helper::openWebLink(url)
                            : message && url.isValid() && platform::urlLauncher().openUrl(url);
    if (address.isEmpty() || !opened)
        toast(kCantOpen);
}
