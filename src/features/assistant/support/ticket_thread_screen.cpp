/*
 * Shows one support ticket as a chat thread and lets the requester or the desk staff act on it.
 * m_ticket holds the ticket on show, and render() rebuilds the header, messages and rating prompt
 * from it, while the composer is built once and keeps what was typed. load() and the timed peek()
 * bring in new answers; replies, status, priority and rating go through guarded(), which stores
 * the ticket that the write returns. The requests are coroutines that can outlive the screen, so
 * they test a QPointer after a wait before they touch a member.
 */
#include "features/assistant/support/ticket_thread_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/assistant/assistant_routes.h"
#include "features/assistant/support/new_ticket_screen.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/assistant/support/support_widgets.h"
#include "features/assistant/widgets/assistant_pieces.h"
#include "features/shell/widgets/common_app_bar.h"
#include "platform/platform.h"
#include <QPainter>
#include <QVariantAnimation>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both are process-wide and in milliseconds. The poll interval is read once, in the constructor,
// while the mark-read delay is read each time peek() starts that timer.
int g_threadPollMs = 20000;
int g_markReadMs = 3000;

const QString kHeaderButton = QStringLiteral(
    "QPushButton { background: rgba(255,255,255,0.16); color: white; border: 1px solid rgba(255,255,255,0.35);"
    " padding: 7px 12px; border-radius: 10px; font-weight: 600; } QPushButton:disabled { color: rgba(255,255,255,0.5); }");

// Serves the header chip and the flags of the priority sheet. "normal" has no branch of its own:
// it shares the blue at the end with an empty or unknown code.
QColor threadPriorityColor(const QString &code)
{
    if (code == QLatin1String("urgent"))
        return QColor(0xE1, 0x1D, 0x48);
    if (code == QLatin1String("high"))
        return QColor(0xF9, 0x73, 0x16);
    if (code == QLatin1String("low"))
        return QColor(0x64, 0x74, 0x8B);
    return QColor(0x25, 0x63, 0xEB);
}

// A chip of the header: an icon and a label on a translucent pill of its colour.
class HeaderChip : public QWidget
{
public:
    // The size is fixed here from the label, so a chip can't take a new text later; render() makes
    // new chips instead. The label is also the tooltip and the accessible name, because the text
    // is painted and no child label carries it.
    HeaderChip(const QString &icon, const QString &label, const QColor &color, qreal fill, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_label(label), m_color(color), m_fill(fill)
    {
        setObjectName(QStringLiteral("ticketChip"));
        setAccessibleName(label);
        setToolTip(label);
        setFixedSize(sizeHint());
    }
    QString text() const { return m_label; }
    QSize sizeHint() const override
    {
        // This font has to stay the same as the one in paintEvent(): the fixed size is measured
        // with it, and a larger one there would no longer fit the pill.
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        pill::Style s = style();
        return pill::sizeFor(f, m_label, s, this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        const QRect r = pill::paint(&p, rect(), m_label, style());
        // The icon is a glyph of an icon font, so the painter changes font after the label is
        // done. Its 14 px box starts 8 px from the pill's left edge, the same 8 as the style's
        // padding.
        p.setFont(icons::font(13));
        p.setPen(ink());
        p.drawText(QRect(r.left() + 8, r.top(), 14, r.height()), Qt::AlignCenter, icons::glyph(m_icon));
    }

private:
    bool onColour() const { return m_color != QColor(Qt::white); }
    QColor ink() const { return onColour() ? QColor(Qt::white) : QColor(Qt::white); }
    // Inside this class the name hides QWidget::style(), so sizeHint() and paintEvent() get the
    // pill's style and not the widget's. The leading of 18 covers the 14 px icon box and leaves 4
    // px before the label.
    pill::Style style() const
    {
        pill::Style s;
        QColor bg = m_color;
        // The fill is an opacity from 0 to 1 laid over the blue header: white at 0.18 gives a
        // faint pill, while a priority colour at 0.92 is nearly solid.
        bg.setAlphaF(m_fill);
        s.background = bg;
        s.foreground = Qt::white;
        s.border = QColor(255, 255, 255, 90);
        s.height = 24;
        s.padding = 8;
        s.leading = 18;
        return s;
    }
    QString m_icon;
    QString m_label;
    QColor m_color;
    qreal m_fill;
};

// The rose line with its pill that marks where the unread messages start.
class NewMessagesDivider : public QLabel
{
public:
    NewMessagesDivider(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        // Leaves 6 px of air around the 22 px pill, which would otherwise touch the messages above
        // and below more closely.
        setMinimumHeight(28);
        setAccessibleName(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor rose(0xE1, 0x1D, 0x48);
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        pill::Style s;
        s.background = rose;
        s.foreground = Qt::white;
        s.height = 22;
        s.padding = 10;
        const QSize size = pill::sizeFor(f, text(), s, this);
        // Centres the pill by its measured width: in a divider 400 px wide, a pill of 120 px
        // starts at x = 140. The two lines then stop 8 px short of the rectangle that the paint
        // call gives back.
        const QRect pillRect = pill::paint(&p, QRect((width() - size.width()) / 2, 0, size.width(), height()), text(), s);
        p.setPen(QPen(rose, 1));
        const int y = height() / 2;
        // The half pixel puts the 1 px pen in the middle of a pixel row; on a whole coordinate,
        // antialiasing would smear the line over two rows.
        p.drawLine(QPointF(0, y + 0.5), QPointF(pillRect.left() - 8, y + 0.5));
        p.drawLine(QPointF(pillRect.right() + 8, y + 0.5), QPointF(width(), y + 0.5));
    }
};

} // namespace

// Zero or a negative value brings the default back. A new poll interval reaches screens made after
// the call, since a running poll timer keeps the one it was given; a new mark-read delay counts
// from the next time that timer starts.
void TicketThreadScreen::setTimings(int pollMs, int markReadMs)
{
    g_threadPollMs = pollMs > 0 ? pollMs : 20000;
    g_markReadMs = markReadMs > 0 ? markReadMs : 3000;
}

// Builds the fixed widgets once, then draws the empty state and starts the first load. Parts that
// depend on the ticket are left as empty containers for render() to fill.
TicketThreadScreen::TicketThreadScreen(qint64 ticketId, bool staff, SupportMeta meta, QWidget *parent)
    : QWidget(parent), m_id(ticketId), m_staff(staff), m_meta(std::move(meta))
{
    setObjectName(QStringLiteral("ticketThreadScreen"));
    // Two guards keep the wording of a reply apart from that of a change to the ticket. Both have
    // to exist before anything calls sending(), which reads them without a null test.
    m_replySend = new send::SendGuard(this, {QStringLiteral("your reply"), QStringLiteral("sent")});
    m_actionSend = new send::SendGuard(this, {QStringLiteral("the change"), QStringLiteral("saved")});
    for (send::SendGuard *guard : {m_replySend, m_actionSend}) {
        guard->setNotifier([self = QPointer<TicketThreadScreen>(this)](const QString &text, send::SendGuard::Tone tone) {
            if (self)
                supportToast(self, text, send::toldAsFailure(tone));
        });
        connect(guard, &send::SendGuard::busyChanged, this, [this] {
            // Asks both guards and not just the one that signalled, so the end of one write
            // doesn't unlock the buttons while the other is still running.
            m_busy = sending();
            render();
        });
    }
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ticketThreadScreen { background: #F6F8FB; }"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("Ticket");
    QPointer<TicketThreadScreen> me(this);
    bar.onRefresh = [me]() -> QCoro::Task<> {
        if (!me)
            co_return;
        auto loading = me->load();
        co_await std::move(loading);
    };
    root->addWidget(new CommonAppBar(bar, this));
    // The thread: its header, the messages, the rating prompt and the composer.
    auto *thread = new QWidget;
    auto *tv = new QVBoxLayout(thread);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->setSpacing(0);
    m_header = new QFrame(thread);
    m_header->setObjectName(QStringLiteral("ticketHeader"));
    m_header->setStyleSheet(QStringLiteral("#ticketHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #004B93, stop:1 #2563EB); } #ticketHeader QLabel { color: white; }"));
    // The layout attaches itself to the header through its parent argument. render() fetches it
    // again and casts it to QVBoxLayout, so its type must not change here alone.
    new QVBoxLayout(m_header);
    tv->addWidget(m_header);
    m_scroll = new QScrollArea(thread);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ticketMessages"));
    m_list = new QVBoxLayout(host);
    m_list->setContentsMargins(16, 12, 16, 12);
    m_list->setSpacing(10);
    // The host gets its layout before it is handed over: QScrollArea needs that order, or the
    // contents may not show. The strip of quick replies below keeps to it as well.
    m_scroll->setWidget(host);
    tv->addWidget(m_scroll, 1);
    m_ratingSlot = new QWidget(thread);
    auto *rs = new QVBoxLayout(m_ratingSlot);
    rs->setContentsMargins(12, 6, 12, 6);
    m_ratingSlot->hide();
    tv->addWidget(m_ratingSlot);

    m_composerRow = new QFrame(thread);
    m_composerRow->setObjectName(QStringLiteral("ticketComposer"));
    m_composerRow->setStyleSheet(QStringLiteral("#ticketComposer { background: white; border-top: 1px solid #E3E8EF; }"));
    auto *cv = new QVBoxLayout(m_composerRow);
    cv->setContentsMargins(12, 8, 12, 8);
    m_quickScroll = new QScrollArea(m_composerRow);
    m_quickScroll->setObjectName(QStringLiteral("quickReplies"));
    m_quickScroll->setFrameShape(QFrame::NoFrame);
    m_quickScroll->setWidgetResizable(true);
    m_quickScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_quickScroll->setFixedHeight(36);
    m_quickReplies = new QWidget;
    auto *qh = new QHBoxLayout(m_quickReplies);
    qh->setContentsMargins(0, 0, 0, 0);
    qh->setSpacing(6);
    m_quickScroll->setWidget(m_quickReplies);
    m_quickScroll->hide();
    cv->addWidget(m_quickScroll);
    m_fileChips = new QWidget(m_composerRow);
    m_fileChips->setObjectName(QStringLiteral("ticketFiles"));
    // renderFiles() finds this layout through the widget, so no member points to it.
    new FlowLayout(m_fileChips, 6, 6);
    m_fileChips->hide();
    cv->addWidget(m_fileChips);
    m_reopenNote = new QLabel(QStringLiteral("This ticket is resolved — replying reopens it."), m_composerRow);
    m_reopenNote->setObjectName(QStringLiteral("ticketReopenNote"));
    m_reopenNote->setStyleSheet(QStringLiteral("color: #475569; font-size: 12px;"));
    m_reopenNote->hide();
    // The note is created after the quick replies and the file chips, so index 0 is what places it
    // above them.
    cv->insertWidget(0, m_reopenNote);
    auto *h = new QHBoxLayout;
    h->setAlignment(Qt::AlignBottom);
    m_emoji = new QPushButton(icons::icon(QStringLiteral("emoji_emotions"), QColor(0x64, 0x74, 0x8B), 20), QString(), m_composerRow);
    m_emoji->setObjectName(QStringLiteral("ticketEmoji"));
    m_emoji->setFlat(true);
    m_emoji->setToolTip(QStringLiteral("Emoji"));
    m_emoji->setAccessibleName(QStringLiteral("Emoji"));
    connect(m_emoji, &QPushButton::clicked, this, [this] { openEmoji(); });
    h->addWidget(m_emoji);
    m_attach = new QPushButton(icons::icon(QStringLiteral("attach_file"), QColor(0x64, 0x74, 0x8B), 20), QString(), m_composerRow);
    m_attach->setObjectName(QStringLiteral("ticketAttach"));
    m_attach->setFlat(true);
    m_attach->setToolTip(QStringLiteral("Attach any file"));
    m_attach->setAccessibleName(QStringLiteral("Attach any file"));
    connect(m_attach, &QPushButton::clicked, this, [this] { detach(pickFiles()); });
    h->addWidget(m_attach);
    // m_draft is made just for staff with AI switched on, which is why render() tests the pointer
    // before using it. The choice is made once, from the meta given to the constructor.
    if (m_staff && m_meta.aiEnabled) {
        m_draft = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), QColor(0x6C, 0x4C, 0xE0), 20), QString(), m_composerRow);
        m_draft->setObjectName(QStringLiteral("ticketDraft"));
        m_draft->setFlat(true);
        m_draft->setToolTip(QStringLiteral("Draft a reply with AI"));
        m_draft->setAccessibleName(QStringLiteral("Draft a reply with AI"));
        connect(m_draft, &QPushButton::clicked, this, [this] { detach(askAi(QStringLiteral("draft"))); });
        h->addWidget(m_draft);
    }
    // Made before the field: a reply typed and not sent is asked about before the thread goes;
    // one sent (the field cleared) or erased leaves at once.
    m_leave = new LeaveGuard(m_composerRow);
    m_leave->setQuestionText(
        QStringLiteral("The reply you typed has not been sent. Leave and discard it?"));
    m_input = new ComposerField(m_composerRow);
    m_input->setObjectName(QStringLiteral("ticketReply"));
    m_input->setEnterSubmits(false); // Enter breaks the line; only the button sends
    m_input->setPlaceholderText(m_staff ? QStringLiteral("Reply to the user…") : QStringLiteral("Type a reply…"));
    // Runs for programmatic changes too: a quick reply or an AI draft put in the field marks it
    // dirty, and the clear() after a sent reply marks it clean. Spaces and line breaks alone don't
    // count as a reply.
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        if (m_input->toPlainText().trimmed().isEmpty())
            m_leave->markClean();
        else
            m_leave->markDirty();
    });
    h->addWidget(m_input, 1);
    m_send = new QPushButton(icons::icon(QStringLiteral("send"), Qt::white, 20), QString(), m_composerRow);
    m_send->setObjectName(QStringLiteral("ticketSend"));
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setFixedSize(42, 42);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: #004B93; border: none; border-radius: 21px; }"
                                         " QPushButton:disabled { background: #7F9FC4; }"));
    connect(m_send, &QPushButton::clicked, this, [this] { detach(sendReply()); });
    h->addWidget(m_send);
    cv->addLayout(h);
    tv->addWidget(m_composerRow);

    m_state = new LoadedStateView(thread, this);
    auto *spinner = new QWidget;
    auto *sv = new QVBoxLayout(spinner);
    sv->addWidget(new Spinner(32, 3, SupportColors::blue, spinner), 0, Qt::AlignCenter);
    m_state->setLoadingWidget(spinner);
    m_state->setFailureTitle(QStringLiteral("Could not open this ticket"));
    m_state->setFailureIcon(QStringLiteral("error_outline"));
    m_state->setRetryText(QStringLiteral("Retry"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A failed first load shows the desk's red panel with Retry; a failed reload keeps the
    // thread under the block's notice.
    m_failure = new SupportEmptyState(QStringLiteral("error_outline"), QStringLiteral("Could not open this ticket"),
                                      QString(), QColor(0xDC, 0x26, 0x26));
    m_failure->setObjectName(QStringLiteral("ticketFailure"));
    m_retry = m_failure->setAction(QStringLiteral("Retry"), QStringLiteral("refresh"), true, [this] { detach(load()); });
    m_retry->setObjectName(QStringLiteral("ticketRetry"));
    m_body = new QStackedWidget(this);
    m_body->addWidget(m_state);
    m_body->addWidget(m_failure);
    // Swaps between the loaded-state block and the red panel. Each other phase goes back to the
    // block, so a Retry that starts loading also takes the panel away. The panel's text is
    // refreshed on each failure, since the message can differ from the one before.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase phase) {
        const bool failed = phase == LoadedStateView::Phase::Failed;
        if (failed) {
            m_failure->setContent(QStringLiteral("error_outline"), QStringLiteral("Could not open this ticket"),
                                  m_state->message(), QColor(0xDC, 0x26, 0x26));
            m_retry->setVisible(m_id > 0); // a link without a ticket has nothing to try again
        }
        m_body->setCurrentWidget(failed ? static_cast<QWidget *>(m_failure) : m_state);
    });
    root->addWidget(m_body, 1);

    m_poll = new QTimer(this);
    m_poll->setInterval(g_threadPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { detach(peek()); });
    m_markRead = new QTimer(this);
    m_markRead->setSingleShot(true);
    connect(m_markRead, &QTimer::timeout, this, [this] {
        // The lambda captures nothing and takes the pointer and the id as parameters. Parameters
        // are copied into the coroutine's frame, whereas captures would sit in the temporary
        // lambda, which is gone once this statement ends and before the reply comes.
        detach([](QPointer<TicketThreadScreen> self, qint64 id) -> QCoro::Task<> {
            try {
                // The same plain call as in load(), without the second argument that peek()
                // passes. The ticket it returns is dropped and the screen isn't redrawn; just the
                // changed flag is kept for the list. A failure is dropped as well, as the user
                // asked for nothing here.
                auto reading = SupportService::detail(id);
                co_await std::move(reading);
                if (self)
                    self->m_changed = true;
            } catch (...) {
            }
        }(this, m_id));
    });
    // Going back hands the changed flag to the list, once a reply typed and not sent has been
    // asked about.
    Navigator::setBackHandler(this, [me] {
        if (!me)
            return false;
        me->m_leave->leave([me] {
            if (me)
                supportRouteClose(me, me->m_changed);
        });
        return true;
    });
    render();
    // Must come after the connections above. A QCoro task runs at once up to its first wait, so
    // with an id of 0 the load fails inside this very call, and the handler of phaseChanged has to
    // be there to show the panel.
    detach(load());
    m_poll->start();
}

TicketThreadScreen::~TicketThreadScreen()
{
    m_poll->stop();
    m_markRead->stop();
}

bool TicketThreadScreen::markReadPending() const
{
    return m_markRead->isActive();
}

// Lets peek() decide whether new messages may move the view. A thread too short to scroll counts
// as being at the bottom, and so does one within 80 px of its end: with a maximum of 1000, that is
// 920 and up.
bool TicketThreadScreen::atBottom() const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    return bar->maximum() == 0 || bar->value() >= bar->maximum() - 80;
}

// Reads the ticket for the first time, on Retry and on refresh. The number from beginReload()
// names this load, so when a second one overtakes it, the older answer or error is dropped instead
// of covering the newer one.
QCoro::Task<> TicketThreadScreen::load()
{
    QPointer<TicketThreadScreen> self(this);
    // A refresh or Try again over the thread on show keeps it; a first load or Retry spins.
    const int load = m_state->beginReload();
    if (m_id <= 0) {
        // A link without a ticket: nothing to ask the server for.
        m_error = noTicketText();
        m_state->fail(load, m_error);
        render();
        co_return;
    }
    try {
        auto reading = SupportService::detail(m_id);
        const SupportTicket t = co_await std::move(reading);
        if (!self || !self->m_state->isCurrent(load))
            co_return;
        self->m_ticket = t;
        self->m_error.clear();
        // The ids are gathered in a set that later answers just add to. A message therefore keeps
        // its highlight even when the next answer no longer flags it as new, until a reply has
        // been sent.
        for (const SupportMessage &m : t.messages)
            if (m.isNew)
                self->m_newIds.insert(m.id);
        // The thread is built before the block is told of the success, so it appears already
        // filled.
        self->render();
        self->m_state->succeed(load, 1);
    } catch (const std::exception &e) {
        if (!self || !self->m_state->isCurrent(load))
            co_return;
        self->m_error = app_messages::userErrorText(e);
        self->m_state->fail(load, self->m_error, LoadedStateView::statusOf(e));
        co_return;
    }
    // The new rows get their place when the event loop runs the layout, so the scroll bar's
    // maximum is still the old one here. The zero timer waits for that, and the pointer covers a
    // screen closed in between.
    QTimer::singleShot(0, self, [self] {
        if (self)
            self->scrollToStartOfUnread();
    });
}

QString TicketThreadScreen::noTicketText()
{
    return QStringLiteral("No ticket to open: the link names none. Open it from the support desk.");
}

// Estimates where the unread messages begin by allowing 108 px for each, counted back from the
// end. With an end of 1000 and 3 unread, the target is 1000 - 324 = 676; with an end of 200 the
// result would be -124 and is clamped to 0. A single unread message, or none, goes to the end. The
// end must not be negative, as std::clamp needs ordered bounds.
int TicketThreadScreen::unreadScrollTarget(int end, qint64 firstUnreadId, int unreadCount)
{
    if (firstUnreadId != 0 && unreadCount > 1)
        return std::clamp(end - 108 * unreadCount, 0, end);
    return end;
}

void TicketThreadScreen::scrollToStartOfUnread()
{
    if (!m_ticket)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int target = unreadScrollTarget(bar->maximum(), m_ticket->firstUnreadId, m_ticket->unreadCount);
    // Glides under the same condition that makes the target differ from the end. A scaled duration
    // of 0 means no animation, and the bar then jumps straight to the target.
    if (m_ticket->firstUnreadId != 0 && m_ticket->unreadCount > 1 && support_motion::scaled(420) > 0) {
        auto *a = new QVariantAnimation(this);
        a->setStartValue(bar->value());
        a->setEndValue(target);
        a->setDuration(support_motion::scaled(420));
        a->setEasingCurve(QEasingCurve::OutCubic);
        QPointer<QScrollBar> b(bar);
        connect(a, &QVariantAnimation::valueChanged, this, [b](const QVariant &v) {
            if (b)
                b->setValue(v.toInt());
        });
        // The animation deletes itself when it stops, so no member keeps it. If the screen goes
        // first, it goes along as a child.
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        bar->setValue(target);
    }
}

// Cuts a long reply to fit its chip. 34 characters stay whole; 35 become the first 31 and three
// dots, which makes 34 again. The chip's tooltip and its click use the full text.
QString TicketThreadScreen::quickReplyLabel(const QString &reply)
{
    return reply.size() > 34 ? reply.left(31) + QStringLiteral("...") : reply;
}

// The quiet poll behind the timer. It draws over the thread without touching the loaded-state
// block, so no spinner shows, and it stays away while a write or a load is under way, because
// either will bring a ticket of its own.
QCoro::Task<> TicketThreadScreen::peek()
{
    const LoadedStateView::Phase phase = m_state->phase();
    if (m_busy || phase == LoadedStateView::Phase::Idle || phase == LoadedStateView::Phase::Loading)
        co_return;
    QPointer<TicketThreadScreen> self(this);
    try {
        auto reading = SupportService::detail(m_id, true);
        const SupportTicket t = co_await std::move(reading);
        if (!self)
            co_return;
        // The known ids have to be collected before m_ticket is replaced, or no message would ever
        // look new. With no earlier ticket the set is empty, and each message counts as an
        // arrival.
        QSet<qint64> known;
        if (self->m_ticket)
            for (const SupportMessage &m : self->m_ticket->messages)
                known.insert(m.id);
        bool arrivals = false;
        for (const SupportMessage &m : t.messages)
            arrivals = arrivals || !known.contains(m.id);
        // Measured before render(), which rebuilds the rows and so changes the scroll range. Asked
        // afterwards, the answer would be about the new thread and not about where the reader was.
        const bool bottom = self->atBottom();
        self->m_ticket = t;
        for (const SupportMessage &m : t.messages)
            if (m.isNew)
                self->m_newIds.insert(m.id);
        self->render();
        if (arrivals) {
            self->m_changed = true;
            // A reader who has scrolled up keeps the place and isn't taken to have seen the
            // arrivals. At the bottom, the view follows them and the mark-read timer starts;
            // arrivals before it fires start the delay again.
            if (bottom) {
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->m_scroll->verticalScrollBar()->setValue(self->m_scroll->verticalScrollBar()->maximum());
                });
                self->m_markRead->start(g_markReadMs);
            }
        }
    } catch (...) {
        // A failed poll is dropped without a message.
    }
}

void TicketThreadScreen::addFiles(const QList<SupportFile> &files)
{
    // The list is filled in place, and a true result brings the message about the limit. The chips
    // are redrawn either way, since some of the files may have been taken.
    if (addSupportFiles(m_files, files, m_meta.maxFiles))
        supportToast(this, QStringLiteral("You can attach up to %1 files at a time.").arg(m_meta.maxFiles));
    renderFiles();
}

void TicketThreadScreen::renderFiles()
{
    QLayout *flow = m_fileChips->layout();
    clearLayout(flow, LayoutClear::Delete);
    for (int i = 0; i < m_files.size(); ++i) {
        const SupportFile f = m_files.at(i);
        // Each chip removes by index, which holds because each change of the list is followed by a
        // redraw that numbers the chips anew. Taking out index 1 of three files leaves chips 0 and
        // 1. The range test covers a click from a chip made for a longer list.
        flow->addWidget(new PendingAttachmentChip(f.name, kindForName(f.name), [this, i] {
            if (i < m_files.size())
                m_files.removeAt(i);
            renderFiles();
        }, m_fileChips));
    }
    m_fileChips->setVisible(!m_files.isEmpty());
    // Repeats the rule that render() uses for this button, because adding or removing a file
    // redraws the chips alone.
    m_attach->setEnabled(!m_busy && m_files.size() < m_meta.maxFiles);
}

QCoro::Task<> TicketThreadScreen::pickFiles()
{
    QPointer<TicketThreadScreen> self(this);
    auto picking = pickSupportFiles(QStringLiteral("Attach any file"));
    const QList<SupportFile> files = co_await std::move(picking);
    if (!self || files.isEmpty())
        co_return;
    self->addFiles(files);
}

namespace {

// One write that answers the ticket; the ticket lands in *out.
QCoro::Task<send::Outcome> ticketStep(std::function<QCoro::Task<SupportTicket>(QString)> call, QString key,
                                      std::optional<SupportTicket> *out)
{
    // The function and the key are taken by value, so they live in this coroutine's frame while
    // the request runs. An exception isn't caught here and travels on to the guard that runs the
    // step.
    QCoro::Task<SupportTicket> t = call(key);
    const SupportTicket got = co_await std::move(t);
    *out = got;
    co_return send::Outcome::done();
}

// Found when the ticket read again shows the write; the ticket lands in *out.
QCoro::Task<send::CheckResult> ticketShows(qint64 id, std::function<bool(const SupportTicket &)> matches,
                                           std::optional<SupportTicket> *out)
{
    QCoro::Task<SupportTicket> t = SupportService::detail(id, true);
    const SupportTicket got = co_await std::move(t);
    // The ticket is written out just on a match, so a check that finds nothing leaves the caller's
    // value as it was.
    if (!matches(got))
        co_return send::CheckResult::notFound();
    *out = got;
    co_return send::CheckResult::found();
}

} // namespace

// The common path of each guarded write. The guard gets a step that sends and a check that reads
// the ticket again to see whether the write arrived; both leave the ticket in the same local. True
// means that the write is done and the screen is still there. It doesn't redraw, so the callers do
// that themselves.
QCoro::Task<bool> TicketThreadScreen::guarded(send::SendGuard *guard, QByteArray print,
                                              std::function<QCoro::Task<SupportTicket>(QString)> call,
                                              std::function<bool(const SupportTicket &)> matches)
{
    QPointer<TicketThreadScreen> self(this);
    std::optional<SupportTicket> got;
    const qint64 id = m_id;
    // The step and the check hold the address of a local. That works because the local lives in
    // this coroutine's frame, which stays in place while run() is awaited below.
    send::SendStep step = [call, out = &got](QString key) { return ticketStep(call, key, out); };
    send::CheckStep check = [id, matches, out = &got]() { return ticketShows(id, matches, out); };
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    // One false stands for a closed screen and for a write that didn't go through. Callers need no
    // error text of their own, as the guards have a notifier that shows a toast.
    if (!self || !outcome.ok())
        co_return false;
    if (got) {
        m_ticket = *got;
        m_changed = true;
    }
    co_return true;
}

// Reads the guards directly, whereas m_busy is the copy that render() and peek() go by, renewed on
// each busyChanged. The write methods ask this one before they start.
bool TicketThreadScreen::sending() const
{
    return m_replySend->isBusy() || m_actionSend->isBusy();
}

QCoro::Task<> TicketThreadScreen::sendReply()
{
    const QString text = m_input->toPlainText().trimmed();
    if (sending() || (text.isEmpty() && m_files.isEmpty()))
        co_return;
    QPointer<TicketThreadScreen> self(this);
    // Text, files and id are copied before the wait, so the request and the check keep working on
    // what was sent, whatever happens to the screen's members in the meantime.
    const QList<SupportFile> files = m_files;
    const qint64 id = m_id;
    const qsizetype before = m_ticket ? m_ticket->messages.size() : 0;
    // After a time-out: a message past those shown with this text and at least these files.
    const auto matches = [text, before, count = files.size()](const SupportTicket &t) {
        // Starts after the messages that were on show: with 4 of them, the first one looked at is
        // index 4. An older message with the same wording is thus not taken for this reply.
        for (qsizetype i = before; i < t.messages.size(); ++i) {
            const SupportMessage &m = t.messages.at(i);
            if (!m.isSupportReply && m.body.trimmed() == text && m.attachments.size() >= count)
                return true;
        }
        return false;
    };
    // The text and the file paths together identify the reply. The same reply tried again gives
    // the same bytes, while another file or a changed word gives different ones.
    QByteArray print = text.toUtf8();
    for (const SupportFile &f : files)
        print += '\n' + f.path.toUtf8();
    auto running = guarded(m_replySend, send::fingerprint(print),
                           [id, text, files](QString key) { return SupportService::reply(id, text, files, key); },
                           matches);
    const bool done = co_await std::move(running);
    if (!self || !done)
        co_return;
    // Answering counts as having read the thread, so the highlights go. The fields are emptied
    // after a success; a failed reply returned above and leaves text and files ready for another
    // try.
    m_newIds.clear();
    m_input->clear();
    m_files.clear();
    renderFiles();
    render();
}

// Shared by status, priority and rating. The key from the guard isn't passed on, as the action
// takes no argument. An empty success text means no toast, which setPriority() relies on: the
// changed chip is the sign there.
QCoro::Task<> TicketThreadScreen::runAction(std::function<QCoro::Task<SupportTicket>()> action,
                                            std::function<bool(const SupportTicket &)> matches,
                                            QByteArray print, QString success)
{
    QPointer<TicketThreadScreen> self(this);
    auto running = guarded(m_actionSend, send::fingerprint(print),
                           [action](QString) { return action(); }, matches);
    const bool done = co_await std::move(running);
    if (!self)
        co_return;
    if (done && !success.isEmpty())
        supportToast(self, success, false, true);
    // Runs after a failure too. After a success it is what puts the new ticket on screen, since
    // guarded() stores it without drawing.
    render();
}

QCoro::Task<> TicketThreadScreen::setResolved(bool resolved)
{
    if (sending())
        co_return;
    const qint64 id = m_id;
    auto running = runAction([id, resolved] { return SupportService::setStatus(id, resolved); },
                             [resolved](const SupportTicket &t) { return t.isResolved() == resolved; },
                             resolved ? "resolve" : "reopen",
                             resolved ? QStringLiteral("Resolved — the requester has been emailed. ✅")
                                      : QStringLiteral("Ticket reopened."));
    co_await std::move(running);
}

QCoro::Task<> TicketThreadScreen::setPriority(QString priority)
{
    if (sending())
        co_return;
    const qint64 id = m_id;
    auto running = runAction([id, priority] { return SupportService::setPriority(id, priority); },
                             [priority](const SupportTicket &t) { return t.priority == priority; },
                             "priority " + priority.toUtf8(), QString());
    co_await std::move(running);
}

// Goes to the service without a guard, so a reaction doesn't lock the composer or the status
// buttons. Errors are therefore caught and shown here, unlike in the writes that go through
// guarded().
QCoro::Task<> TicketThreadScreen::react(qint64 messageId, QString emoji)
{
    QPointer<TicketThreadScreen> self(this);
    try {
        auto reacting = SupportService::react(messageId, emoji);
        const SupportTicket t = co_await std::move(reacting);
        if (self) {
            self->m_ticket = t;
            self->m_changed = true;
            self->render();
        }
    } catch (const std::exception &e) {
        if (self)
            supportToast(self, app_messages::userErrorText(e), true);
    }
}

QCoro::Task<> TicketThreadScreen::rate(int stars, QString comment)
{
    if (sending())
        co_return;
    const qint64 id = m_id;
    // The trimmed comment is used both for the request and for the print, so blanks at its ends
    // don't make a different rating.
    const QString note = comment.trimmed();
    auto running = runAction([id, stars, note] { return SupportService::rate(id, stars, note); },
                             [stars](const SupportTicket &t) { return t.rating == stars; },
                             "rate " + QByteArray::number(stars) + ' ' + note.toUtf8(),
                             QStringLiteral("Thanks for the feedback 🙏"));
    co_await std::move(running);
}

// Serves both AI buttons: "draft" fills the reply field, and any other kind is kept as the summary
// for render() to show. One flag covers both, so a summary can't be asked for while a draft is
// being written. It is set before the wait and taken back after success and failure alike, or the
// buttons would stay disabled.
QCoro::Task<> TicketThreadScreen::askAi(QString kind)
{
    if (m_aiBusy)
        co_return;
    QPointer<TicketThreadScreen> self(this);
    m_aiBusy = true;
    render();
    try {
        auto asking = SupportService::ticketAi(m_id, kind);
        const QString text = co_await std::move(asking);
        if (self) {
            if (kind == QLatin1String("draft")) {
                // An empty draft leaves the field alone. One with text replaces what was typed,
                // and nothing is sent until the user presses Send.
                if (!text.isEmpty()) {
                    self->m_input->setText(text); // the cursor goes to the end
                    supportToast(self, QStringLiteral("Draft ready — edit it before sending. ✍️"));
                }
            } else
                self->m_summary = text;
        }
    } catch (const std::exception &e) {
        if (self)
            supportToast(self, app_messages::userErrorText(e), true);
    }
    if (!self)
        co_return;
    self->m_aiBusy = false;
    self->render();
}

// Brings the screen in line with the members. Header, messages and rating prompt are thrown away
// and built again on each call, so nothing should keep a pointer to a widget inside them. The
// reply field isn't touched, which lets a poll redraw the thread while someone is typing.
void TicketThreadScreen::render()
{
    clearLayout(m_header->layout(), LayoutClear::Delete);
    clearLayout(m_list, LayoutClear::Delete);
    clearLayout(m_ratingSlot->layout(), LayoutClear::Delete);
    // The loaded-state block shows the thread only with a ticket answered (or kept not current).
    const bool ready = m_ticket.has_value();
    // The title label belongs to the app bar and is found by its object name. If the bar has none
    // of that name, the title is left as it is.
    if (auto *t = findChild<ElidedLabel *>(QStringLiteral("appBarTitle")))
        t->setFullText(m_ticket && !m_ticket->code.isEmpty() ? m_ticket->code : QStringLiteral("Ticket"));
    m_scroll->setVisible(ready);
    m_composerRow->setVisible(ready);
    m_header->setVisible(ready);
    m_ratingSlot->setVisible(false);
    renderQuickReplies();
    m_send->setEnabled(!m_busy);
    m_emoji->setEnabled(!m_busy);
    m_attach->setEnabled(!m_busy && m_files.size() < m_meta.maxFiles);
    if (m_draft)
        m_draft->setEnabled(!m_aiBusy && !m_busy);
    // Without a ticket the method ends here, with the thread's parts hidden and emptied.
    // Everything below may use the ticket without asking again.
    if (!ready)
        return;
    const SupportTicket &t = *m_ticket;
    m_reopenNote->setVisible(!m_staff && t.isResolved());

    // Header.
    auto *hv = static_cast<QVBoxLayout *>(m_header->layout());
    hv->setContentsMargins(16, 12, 16, 12);
    hv->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *square = new QLabel(m_header);
    square->setFixedSize(40, 40);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.18); border-radius: 10px;"));
    square->setPixmap(icons::icon(SupportColors::categoryIcon(t.category), Qt::white, 22).pixmap(22, 22));
    top->addWidget(square, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = wrappedLabel(t.subject, QStringLiteral("font-size: 16px; font-weight: 700;"), QStringLiteral("ticketTitle"), m_header);
    texts->addWidget(title);
    const QString when = t.createdAt ? date_utils::formatIst(*t.createdAt, QStringLiteral("d MMM, hh:mm a")) : QString();
    auto *info = new ElidedLabel(t.categoryDisplay + QStringLiteral(" · raised by ") + t.raisedByName +
                                     (when.isEmpty() ? QString() : QStringLiteral(" · ") + when),
                                 m_header);
    info->setObjectName(QStringLiteral("ticketInfo"));
    info->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 12px;"));
    texts->addWidget(info);
    top->addLayout(texts, 1);
    hv->addLayout(top);
    auto *chips = new QWidget(m_header);
    chips->setObjectName(QStringLiteral("ticketChips"));
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Any status other than these two, an unknown one included, gets the icon of a new ticket.
    const QString statusIcon = t.status == QLatin1String("resolved")      ? QStringLiteral("check_circle")
                               : t.status == QLatin1String("in_progress") ? QStringLiteral("autorenew")
                                                                          : QStringLiteral("fiber_new");
    flow->addWidget(new HeaderChip(statusIcon, t.statusDisplay.isEmpty() ? t.status : t.statusDisplay, Qt::white,
                                   t.isResolved() ? 0.34 : 0.18, chips));
    // A normal priority isn't worth a chip unless the ticket is overdue. A normal ticket that is
    // overdue shows the alarm icon and its priority name with "· overdue", on the default blue.
    if (t.priority != QLatin1String("normal") || t.isOverdue)
        flow->addWidget(new HeaderChip(t.isOverdue ? QStringLiteral("alarm") : QStringLiteral("flag"),
                                       t.priorityDisplay + (t.isOverdue ? QStringLiteral(" · overdue") : QString()),
                                       threadPriorityColor(t.priority), 0.92, chips));
    if (!t.platformDisplay.isEmpty())
        flow->addWidget(new HeaderChip(QStringLiteral("phone_android"), t.platformDisplay, Qt::white, 0.18, chips));
    if (!t.appBuild.isEmpty())
        flow->addWidget(new HeaderChip(QStringLiteral("numbers"), QStringLiteral("build ") + t.appBuild, Qt::white, 0.18, chips));
    if (t.rating > 0)
        flow->addWidget(new HeaderChip(QStringLiteral("star"), QStringLiteral("%1/5").arg(t.rating), QColor(0xF5, 0x9E, 0x0B),
                                       0.92, chips));
    hv->addWidget(chips);
    if (t.isResolved() && !t.resolvedByName.isEmpty())
        hv->addWidget(new QLabel(QStringLiteral("Resolved by ") + t.resolvedByName, m_header));
    if (m_staff) {
        auto *row = new QHBoxLayout;
        auto *status = new QPushButton(icons::icon(t.isResolved() ? QStringLiteral("replay") : QStringLiteral("check"), Qt::white, 18),
                                       t.isResolved() ? QStringLiteral("Reopen") : QStringLiteral("Mark resolved"), m_header);
        status->setObjectName(QStringLiteral("ticketStatusAction"));
        status->setStyleSheet(t.isResolved() ? kHeaderButton
                                             : QStringLiteral("QPushButton { background: #00B853; color: white; border: none; padding: 7px 12px; border-radius: 10px; font-weight: 700; }"
                                                              " QPushButton:disabled { background: rgba(0,184,83,0.5); }"));
        status->setEnabled(!m_busy);
        // Fixed when the button is made, so a click does what its label says. A new ticket state
        // builds a new button with the opposite action.
        const bool resolve = !t.isResolved();
        connect(status, &QPushButton::clicked, this, [this, resolve] { detach(setResolved(resolve)); });
        row->addWidget(status, 1);
        auto *priority = new QPushButton(icons::icon(QStringLiteral("flag"), Qt::white, 18), QStringLiteral("Priority"), m_header);
        priority->setObjectName(QStringLiteral("ticketPriority"));
        priority->setStyleSheet(kHeaderButton);
        priority->setEnabled(!m_busy);
        connect(priority, &QPushButton::clicked, this, [this] { detach(pickPriority()); });
        row->addWidget(priority);
        if (m_meta.aiEnabled) {
            auto *sum = new QPushButton(m_aiBusy ? QIcon() : icons::icon(QStringLiteral("auto_awesome"), Qt::white, 18),
                                        QStringLiteral("Summary"), m_header);
            sum->setObjectName(QStringLiteral("ticketSummaryAction"));
            sum->setStyleSheet(kHeaderButton);
            sum->setEnabled(!m_aiBusy);
            // The spinner sits where the icon would be, as the button gets an empty icon
            // meanwhile. It also turns while a draft is being written, since both requests share
            // the flag.
            if (m_aiBusy) {
                auto *spin = new Spinner(14, 2, Qt::white, sum);
                spin->move(8, (sum->sizeHint().height() - 14) / 2);
            }
            connect(sum, &QPushButton::clicked, this, [this] { detach(askAi(QStringLiteral("summary"))); });
            row->addWidget(sum);
        }
        hv->addLayout(row);
    }
    // render() runs on each poll and each change of the busy state, so the entrance is tied to a
    // flag; without it the header would slide in again every time. The divider, the summary and
    // the rating prompt each have a memory of their own for the same reason.
    if (!m_headerEntered) {
        m_headerEntered = true;
        FadeSlideIn::apply(m_header, 0, 340, -10);
    }

    QWidget *host = m_list->parentWidget();
    // Summary card.
    if (!m_summary.isEmpty()) {
        auto *card = new QFrame(host);
        card->setObjectName(QStringLiteral("ticketSummary"));
        card->setStyleSheet(QStringLiteral("#ticketSummary { background: #F1ECFD; border: 1px solid #D9CCFA; border-radius: 12px; }"
                                           " #ticketSummary QLabel { color: #3B2A80; }"));
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(12, 8, 8, 10);
        auto *head = new QHBoxLayout;
        auto *spark = new QLabel(card);
        spark->setPixmap(icons::icon(QStringLiteral("auto_awesome"), QColor(0x6C, 0x4C, 0xE0), 16).pixmap(16, 16));
        head->addWidget(spark);
        auto *caption = new QLabel(QStringLiteral("Thread summary"), card);
        caption->setStyleSheet(QStringLiteral("font-weight: 700;"));
        head->addWidget(caption, 1);
        auto *close = new QPushButton(icons::icon(QStringLiteral("close"), QColor(0x6C, 0x4C, 0xE0), 16), QString(), card);
        close->setObjectName(QStringLiteral("ticketSummaryClose"));
        close->setFlat(true);
        close->setToolTip(QStringLiteral("Close"));
        close->setAccessibleName(QStringLiteral("Close"));
        connect(close, &QPushButton::clicked, this, [this] {
            m_summary.clear();
            render();
        });
        head->addWidget(close);
        cv->addLayout(head);
        auto *text = wrappedLabel(m_summary, {}, QStringLiteral("ticketSummaryText"), card);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cv->addWidget(text);
        m_list->addWidget(card);
        if (m_summary != m_summaryShown)
            FadeSlideIn::apply(card, 0, 340, 18);
    }
    // Also set when the summary is empty. Closing the card thus resets it, and asking for the same
    // summary again lets the card slide in anew.
    m_summaryShown = m_summary;

    for (const SupportMessage &m : t.messages) {
        // The divider goes right above the first unread message. An id of 0 means that nothing is
        // unread, so no message can match it.
        if (t.firstUnreadId != 0 && t.firstUnreadId == m.id) {
            auto *divider = new NewMessagesDivider(t.unreadCount < 2 ? QStringLiteral("New message")
                                                                     : QStringLiteral("%1 new messages").arg(t.unreadCount),
                                                   host);
            divider->setObjectName(QStringLiteral("newMessagesDivider"));
            m_list->addWidget(divider);
            // Remembers the message and not just that a divider was shown, so it slides in again
            // once the unread part starts at another message.
            if (m_dividerEnteredFor != m.id) {
                m_dividerEnteredFor = m.id;
                FadeSlideIn::apply(divider, 0, 340, 18);
            }
        }
        m_list->addWidget(messageRow(m, host));
    }
    // Takes up the spare height, so a short thread stays at the top instead of spreading its rows.
    m_list->addStretch(1);

    // Rating prompt, between the thread and the composer.
    if (t.isResolved() && t.rating <= 0 && !m_staff) {
        auto *prompt = new QFrame(m_ratingSlot);
        prompt->setObjectName(QStringLiteral("ratingPrompt"));
        prompt->setStyleSheet(QStringLiteral("#ratingPrompt { background: rgba(0,184,83,0.10); border: 1px solid rgba(0,184,83,0.35); border-radius: 12px; }"
                                             " #ratingPrompt QLabel { color: #14532D; }"));
        auto *ph = new QHBoxLayout(prompt);
        ph->setContentsMargins(12, 8, 8, 8);
        ph->addWidget(new QLabel(QStringLiteral("🎉"), prompt));
        auto *text = new QLabel(QStringLiteral("This ticket is resolved. Did it actually fix your problem?"), prompt);
        text->setWordWrap(true);
        ph->addWidget(text, 1);
        auto *rateButton = new QPushButton(QStringLiteral("Rate"), prompt);
        rateButton->setObjectName(QStringLiteral("ticketRate"));
        rateButton->setCursor(Qt::PointingHandCursor);
        rateButton->setStyleSheet(QStringLiteral("QPushButton { background: #00B853; color: white; border: none; border-radius: 10px; padding: 6px 16px; font-weight: 700; }"));
        connect(rateButton, &QPushButton::clicked, this, [this] { detach(openRating()); });
        ph->addWidget(rateButton);
        m_ratingSlot->layout()->addWidget(prompt);
        m_ratingSlot->setVisible(true);
        if (!m_promptEntered) {
            m_promptEntered = true;
            FadeSlideIn::apply(prompt, 0, 340, 18);
        }
    }
}

// Builds one row: the bubble with author, text, files and reactions, and a stretch that pushes it
// to its side. The handlers copy the id, emoji or attachment they need, because the message
// belongs to a ticket that the next answer replaces.
QWidget *TicketThreadScreen::messageRow(const SupportMessage &m, QWidget *host)
{
    auto *row = new QWidget(host);
    auto *rh = new QHBoxLayout(row);
    rh->setContentsMargins(0, 0, 0, 0);
    auto *bubble = new QFrame(row);
    bubble->setObjectName(QStringLiteral("ticketBubble"));
    bubble->setProperty("messageId", m.id);
    bubble->setMaximumWidth(480);
    const QColor side = m.isSupportReply ? QColor(0x00, 0xB8, 0x53) : QColor(0x00, 0x4B, 0x93);
    const bool fresh = m_newIds.contains(m.id);
    bubble->setStyleSheet(QStringLiteral("#ticketBubble { background: white; border: %1px solid %2; border-radius: 12px; }")
                              .arg(fresh ? QStringLiteral("1.4") : QStringLiteral("1"),
                                   fresh ? QStringLiteral("#E11D48") : side.name()));
    auto *bv = new QVBoxLayout(bubble);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *who = new QLabel(bubble);
    who->setPixmap(icons::icon(m.isSupportReply ? QStringLiteral("support_agent") : QStringLiteral("person"), side, 14).pixmap(14, 14));
    head->addWidget(who);
    // The label holds markup, so the author's name is escaped, or a "<" in it would be read as a
    // tag. The three values go into one arg() call, which fills the markers in a single pass: a
    // name that contains "%3" stays as it is.
    auto *name = new QLabel(QStringLiteral("<b style='color:%1'>%2</b> <span style='color:#5F6B7A'>%3</span>")
                                .arg(side.name(), m.authorName.toHtmlEscaped(), supportAgo(m.createdAt)),
                            bubble);
    head->addWidget(name, 1);
    bv->addLayout(head);
    auto *body = wrappedLabel(m.body, {}, {}, bubble);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    int widest = 0;
    for (const QString &l : m.body.split(QLatin1Char('\n')))
        widest = std::max(widest, body->fontMetrics().horizontalAdvance(l));
    // Gives the text room for its longest line plus 8 px, so a short message isn't wrapped early.
    // A line of 120 px asks for 128; one of 600 px is held at 440, which stays inside the bubble's
    // limit of 480.
    body->setMinimumWidth(std::min(widest + 8, 440));
    bv->addWidget(body);
    if (!m.attachments.isEmpty()) {
        auto *files = new QWidget(bubble);
        auto *ff = new FlowLayout(files, 6, 6);
        ff->setContentsMargins(0, 0, 0, 0);
        for (const SupportAttachment &a : m.attachments) {
            auto *tile = new AttachmentTile(a.originalName, a.kind, a.prettySize(), files);
            connect(tile, &QAbstractButton::clicked, this, [this, a] { openAttachment(a); });
            ff->addWidget(tile);
        }
        bv->addWidget(files);
    }
    auto *reactions = new QHBoxLayout;
    for (const MessageReaction &r : m.reactions) {
        auto *chip = new ReactionChip(r.emoji, r.count, r.mine, bubble);
        connect(chip, &QAbstractButton::clicked, this, [this, id = m.id, e = r.emoji] { detach(react(id, e)); });
        reactions->addWidget(chip);
    }
    auto *add = new QPushButton(QStringLiteral("☺+"), bubble);
    add->setToolTip(QStringLiteral("React"));
    add->setStyleSheet(QStringLiteral("QPushButton { background: #F1F5F9; color: #475569; border: 1px solid #E2E8F0; border-radius: 10px; padding: 2px 8px; min-height: 0; } QPushButton::menu-indicator { image: none; width: 0; }"));
    add->setObjectName(QStringLiteral("reactionAdd"));
    connect(add, &QPushButton::clicked, this, [this, id = m.id] { openReactions(id); });
    reactions->addWidget(add);
    reactions->addStretch(1);
    bv->addLayout(reactions);
    // A press and hold on a message (or its context menu) opens the reactions.
    bubble->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bubble, &QWidget::customContextMenuRequested, this, [this, id = m.id] { openReactions(id); });
    auto *hold = new PressAndHold(bubble, [this, id = m.id] { openReactions(id); });
    // A press lands first on the label under the pointer and may end there, so the filter goes on
    // the labels as well; otherwise holding on the text itself might not open the reactions.
    for (QLabel *l : {name, body})
        l->installEventFilter(hold);
    if (fresh)
        new Pulse(bubble, QColor(0xE1, 0x1D, 0x48), true);
    // The side depends on who wrote the message and not on who is looking: support replies are on
    // the left and the rest on the right, for staff and requester alike.
    if (m.isSupportReply) {
        rh->addWidget(bubble);
        rh->addStretch(1);
    } else {
        rh->addStretch(1);
        rh->addWidget(bubble);
    }
    return row;
}

void TicketThreadScreen::openAttachment(const SupportAttachment &a)
{
    if (a.isImage && !a.url.isEmpty())
        openImage(a);
    else
        detach(media_auth::openRemoteDocument(this, a.url));
}

QCoro::Task<> TicketThreadScreen::pickPriority()
{
    QPointer<TicketThreadScreen> self(this);
    QList<SupportOption> options = m_meta.priorities;
    // With no priorities in the meta, these four codes keep the sheet usable. They are the same
    // codes that threadPriorityColor() and the header chip work with.
    if (options.isEmpty())
        options = {{QStringLiteral("low"), QStringLiteral("Low")}, {QStringLiteral("normal"), QStringLiteral("Normal")},
                   {QStringLiteral("high"), QStringLiteral("High")}, {QStringLiteral("urgent"), QStringLiteral("Urgent")}};
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("prioritySheet"));
    card->setStyleSheet(QStringLiteral("#prioritySheet { background: white; border-radius: 20px; }"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    auto *title = new QLabel(QStringLiteral("Set priority"), card);
    title->setStyleSheet(QStringLiteral("color: #16233A; font-size: 16px; font-weight: 700;"));
    v->addWidget(title);
    SheetHost *sheet = SheetHost::open(this, card);
    for (const SupportOption &o : options) {
        const bool current = m_ticket && m_ticket->priority == o.value;
        auto *rowButton = new QPushButton(icons::icon(QStringLiteral("flag"), threadPriorityColor(o.value), 18),
                                          o.label + (current ? QStringLiteral("  ✓") : QString()), card);
        rowButton->setObjectName(QStringLiteral("priorityOption"));
        rowButton->setProperty("value", o.value);
        rowButton->setFlat(true);
        rowButton->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 4px; color: #16233A; }"));
        // The sheet is the context object, so the connection ends with it and the captured pointer
        // isn't used after that. The code goes out as the sheet's result, which resumes the wait
        // below.
        connect(rowButton, &QPushButton::clicked, sheet, [sheet, value = o.value] { sheet->done(value); });
        v->addWidget(rowButton);
    }
    auto waiting = sheet->result();
    const QVariant chosen = co_await std::move(waiting);
    // An invalid result means that the sheet closed without a choice. A write may have begun while
    // it was open, so setPriority() asks sending() again before it starts.
    if (!self || !chosen.isValid())
        co_return;
    auto setting = self->setPriority(chosen.toString());
    co_await std::move(setting);
}

void TicketThreadScreen::openImage(const SupportAttachment &attachment)
{
    // Again a coroutine lambda without captures: the screen and a copy of the attachment are
    // parameters, so they last until the pushed route is done, even if the message is redrawn.
    detach([](QPointer<TicketThreadScreen> self, SupportAttachment a) -> QCoro::Task<> {
        auto pushing = supportRoute(self, assistant_routes::supportImage(), {{QStringLiteral("attachment"), QVariant::fromValue(a)}});
        co_await std::move(pushing);
    }(this, attachment));
}

QCoro::Task<> TicketThreadScreen::openRating()
{
    QPointer<TicketThreadScreen> self(this);
    auto *rating = new RatingSheet;
    SheetHost *sheet = SheetHost::open(this, rating);
    connect(rating, &RatingSheet::sent, sheet, [sheet](const QString &comment, int stars) {
        // The comment comes first and the stars second. The code below unpacks by these positions,
        // so both places have to change together.
        sheet->done(QVariantList{comment, stars});
    });
    auto waiting = sheet->result();
    const QVariant got = co_await std::move(waiting);
    if (!self || !got.isValid())
        co_return;
    const QVariantList pair = got.toList();
    auto rating2 = self->rate(pair.value(1).toInt(), pair.value(0).toString());
    co_await std::move(rating2);
}

void TicketThreadScreen::openEmoji()
{
    // The picker sits in a sheet and could call back once the field is gone, hence the pointer
    // that is tested first. The callback inserts without closing the sheet, so several emoji can
    // be added in a row.
    QPointer<ComposerField> field(m_input);
    auto *picker = new SupportEmojiPicker([field](const QString &emoji) {
        if (field)
            field->insertPlainText(emoji); // over the selection, or at the cursor; the cursor follows
    });
    SheetHost::open(this, picker);
}

// Called by render() before it knows whether there is a ticket, so it relies on the meta and the
// role alone. The old chips are cleared first, which leaves the strip empty when it is hidden.
void TicketThreadScreen::renderQuickReplies()
{
    QLayout *row = m_quickReplies->layout();
    clearLayout(row, LayoutClear::Delete);
    const bool show = m_staff && !m_meta.quickReplies.isEmpty();
    m_quickScroll->setVisible(show);
    if (!show)
        return;
    for (const QString &reply : m_meta.quickReplies) {
        auto *chip = new QPushButton(quickReplyLabel(reply), m_quickReplies);
        chip->setObjectName(QStringLiteral("quickReply"));
        chip->setToolTip(reply);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: #EEF4FB; color: #004B93; border: 1px solid #C9D9EE; border-radius: 12px; padding: 3px 10px; }"));
        connect(chip, &QPushButton::clicked, this, [this, reply] {
            // Replaces the whole text of the field instead of adding to it, and sends nothing. The
            // focus moves there so the reply can be edited at once.
            m_input->setText(reply); // the cursor goes to the end
            m_input->setFocus();
        });
        row->addWidget(chip);
    }
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

void TicketThreadScreen::openReactions(qint64 messageId)
{
    // The callback has to be written before show() has returned the sheet it must close. The
    // shared pointer bridges that: both sides hold the same slot, which is filled when show()
    // returns. The QPointer inside turns null if the sheet is already gone, so dismiss() isn't
    // called on a dead object.
    auto sheet = std::make_shared<QPointer<SheetHost>>();
    *sheet = ReactionPicker::show(this, m_meta.reactionSet(), [this, messageId, sheet](const QString &emoji) {
        if (*sheet)
            (*sheet)->dismiss(); // closed before the reaction goes
        detach(react(messageId, emoji));
    });
}
