#include "features/assistant/support/ticket_thread_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "core/utils/media_auth.h"
#include "core/theme/icons.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_widgets.h"
#include "features/assistant/support/support_motion.h"
#include <QVariantAnimation>
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/widgets/common_app_bar.h"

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
#include <QTimer>
#include <QVBoxLayout>

namespace {

int g_threadPollMs = 20000;
int g_markReadMs = 3000;

QString errorOf(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return AppError::userText(QString::fromUtf8(e.what()));
}


} // namespace

void TicketThreadScreen::setTimings(int pollMs, int markReadMs)
{
    g_threadPollMs = pollMs > 0 ? pollMs : 20000;
    g_markReadMs = markReadMs > 0 ? markReadMs : 3000;
}

TicketThreadScreen::TicketThreadScreen(qint64 ticketId, bool staff, SupportMeta meta, QWidget *parent)
    : QWidget(parent), m_id(ticketId), m_staff(staff), m_meta(std::move(meta))
{
    setObjectName(QStringLiteral("ticketThreadScreen"));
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
    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("ticketHeader"));
    m_header->setStyleSheet(QStringLiteral("#ticketHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #004B93, stop:1 #2563EB); } #ticketHeader QLabel { color: white; }"));
    new QVBoxLayout(m_header);
    root->addWidget(m_header);
    m_state = new QLabel(QStringLiteral("Loading…"), this);
    m_state->setObjectName(QStringLiteral("ticketState"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    root->addWidget(m_state);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_retry->setObjectName(QStringLiteral("ticketRetry"));
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, [this] {
        m_loading = true;
        render();
        detach(load());
    });
    root->addWidget(m_retry, 0, Qt::AlignHCenter);
    root->addSpacing(8);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ticketMessages"));
    m_list = new QVBoxLayout(host);
    m_list->setContentsMargins(16, 12, 16, 12);
    m_list->setSpacing(10);
    m_scroll->setWidget(host);
    root->addWidget(m_scroll, 1);

    m_composerRow = new QFrame(this);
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
    m_filesLabel = new QLabel(m_composerRow);
    m_filesLabel->hide();
    cv->addWidget(m_filesLabel);
    auto *h = new QHBoxLayout;
    auto *attach = new QPushButton(QStringLiteral("Attach"), m_composerRow);
    connect(attach, &QPushButton::clicked, this, [this] {
        QList<SupportFile> picked;
        for (const QString &p : QFileDialog::getOpenFileNames(this, QStringLiteral("Attach")))
            picked.append({QFileInfo(p).fileName(), p});
        addFiles(picked);
    });
    h->addWidget(attach);
    m_input = new QLineEdit(m_composerRow);
    m_input->setObjectName(QStringLiteral("ticketReply"));
    m_input->setPlaceholderText(QStringLiteral("Write a reply…"));
    connect(m_input, &QLineEdit::returnPressed, this, [this] { detach(sendReply()); });
    h->addWidget(m_input, 1);
    auto *emoji = new QPushButton(icons::icon(QStringLiteral("emoji_emotions"), QColor(0x64, 0x74, 0x8B), 20), QString(), m_composerRow);
    emoji->setObjectName(QStringLiteral("ticketEmoji"));
    emoji->setFlat(true);
    emoji->setToolTip(QStringLiteral("Emoji"));
    emoji->setAccessibleName(QStringLiteral("Emoji"));
    connect(emoji, &QPushButton::clicked, this, [this] { openEmoji(); });
    h->addWidget(emoji);
    m_send = new QPushButton(QStringLiteral("Send"), m_composerRow);
    m_send->setObjectName(QStringLiteral("ticketSend"));
    connect(m_send, &QPushButton::clicked, this, [this] { detach(sendReply()); });
    h->addWidget(m_send);
    cv->addLayout(h);
    root->addWidget(m_composerRow);

    m_poll = new QTimer(this);
    m_poll->setInterval(g_threadPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { detach(peek()); });
    m_markRead = new QTimer(this);
    m_markRead->setSingleShot(true);
    connect(m_markRead, &QTimer::timeout, this, [this] {
        detach([](QPointer<TicketThreadScreen> self, qint64 id) -> QCoro::Task<> {
            try {
                auto reading = SupportService::detail(id);
                co_await std::move(reading);
                if (self)
                    self->m_changed = true;
            } catch (...) {
            }
        }(this, m_id));
    });
    // Going back hands the changed flag to the list.
    Navigator::setBackHandler(this, [me] {
        if (!me)
            return false;
        Navigator *nav = Navigator::of(me);
        return nav && nav->closeRoute(me, me->m_changed);
    });
    render();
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

bool TicketThreadScreen::atBottom() const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    return bar->maximum() == 0 || bar->value() >= bar->maximum() - 80;
}

QCoro::Task<> TicketThreadScreen::load()
{
    QPointer<TicketThreadScreen> self(this);
    try {
        auto reading = SupportService::detail(m_id);
        const SupportTicket t = co_await std::move(reading);
        if (!self)
            co_return;
        self->m_ticket = t;
        self->m_error.clear();
        for (const SupportMessage &m : t.messages)
            if (m.isNew)
                self->m_newIds.insert(m.id);
    } catch (const std::exception &e) {
        if (self)
            self->m_error = errorOf(e);
    }
    if (!self)
        co_return;
    self->m_loading = false;
    self->render();
    QTimer::singleShot(0, self, [self] {
        if (self)
            self->scrollToStartOfUnread();
    });
}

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
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        bar->setValue(target);
    }
}

QString TicketThreadScreen::quickReplyLabel(const QString &reply)
{
    return reply.size() > 34 ? reply.left(31) + QStringLiteral("...") : reply;
}

QCoro::Task<> TicketThreadScreen::peek()
{
    if (m_busy || m_loading)
        co_return;
    QPointer<TicketThreadScreen> self(this);
    try {
        auto reading = SupportService::detail(m_id, true);
        const SupportTicket t = co_await std::move(reading);
        if (!self)
            co_return;
        QSet<qint64> known;
        if (self->m_ticket)
            for (const SupportMessage &m : self->m_ticket->messages)
                known.insert(m.id);
        bool arrivals = false;
        for (const SupportMessage &m : t.messages)
            arrivals = arrivals || !known.contains(m.id);
        const bool bottom = self->atBottom();
        self->m_ticket = t;
        for (const SupportMessage &m : t.messages)
            if (m.isNew)
                self->m_newIds.insert(m.id);
        self->render();
        if (arrivals) {
            self->m_changed = true;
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
    for (const SupportFile &f : files) {
        if (m_files.size() >= m_meta.maxFiles)
            break;
        m_files.append(f);
    }
    QStringList names;
    for (const SupportFile &f : m_files)
        names.append(f.name);
    m_filesLabel->setText(QStringLiteral("📎 ") + names.join(QStringLiteral(", ")));
    m_filesLabel->setVisible(!m_files.isEmpty());
}

QCoro::Task<> TicketThreadScreen::sendReply()
{
    const QString text = m_input->text().trimmed();
    if (m_busy || (text.isEmpty() && m_files.isEmpty()))
        co_return;
    QPointer<TicketThreadScreen> self(this);
    m_busy = true;
    render();
    try {
        auto replying = SupportService::reply(m_id, text, m_files);
        const SupportTicket t = co_await std::move(replying);
        if (self) {
            self->m_ticket = t;
            self->m_changed = true;
            self->m_newIds.clear();
            self->m_input->clear();
            self->m_files.clear();
            self->addFiles({});
        }
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(self, errorOf(e), SnackBar::Kind::Error, 3000);
    }
    if (!self)
        co_return;
    self->m_busy = false;
    self->render();
}

QCoro::Task<> TicketThreadScreen::runAction(QCoro::Task<SupportTicket> action, QString success)
{
    QPointer<TicketThreadScreen> self(this);
    m_busy = true;
    render();
    try {
        const SupportTicket t = co_await std::move(action);
        if (self) {
            self->m_ticket = t;
            self->m_changed = true;
            SnackBar::show(self, success, SnackBar::Kind::Success, 3000);
        }
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(self, errorOf(e), SnackBar::Kind::Error, 3000);
    }
    if (!self)
        co_return;
    self->m_busy = false;
    self->render();
}

QCoro::Task<> TicketThreadScreen::setResolved(bool resolved)
{
    if (m_busy)
        co_return;
    auto running = runAction(SupportService::setStatus(m_id, resolved),
                             resolved ? QStringLiteral("Resolved — the requester has been emailed. ✅")
                                      : QStringLiteral("Ticket reopened."));
    co_await std::move(running);
}

QCoro::Task<> TicketThreadScreen::setPriority(QString priority)
{
    if (m_busy)
        co_return;
    auto running = runAction(SupportService::setPriority(m_id, priority), QStringLiteral("Priority updated."));
    co_await std::move(running);
}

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
            SnackBar::show(self, errorOf(e), SnackBar::Kind::Error, 3000);
    }
}

QCoro::Task<> TicketThreadScreen::rate(int stars, QString comment)
{
    if (m_busy)
        co_return;
    auto running = runAction(SupportService::rate(m_id, stars, comment.trimmed()),
                             QStringLiteral("Thanks for the feedback!"));
    co_await std::move(running);
}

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
            if (kind == QLatin1String("draft"))
                self->m_input->setText(text);
            else
                self->m_summary = text;
        }
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(self, errorOf(e), SnackBar::Kind::Error, 3000);
    }
    if (!self)
        co_return;
    self->m_aiBusy = false;
    self->render();
}

void TicketThreadScreen::render()
{
    auto *hv = static_cast<QVBoxLayout *>(m_header->layout());
    while (QLayoutItem *item = hv->takeAt(0)) {
        if (item->layout())
            while (QLayoutItem *inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        delete item->widget();
        delete item;
    }
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool ready = m_ticket.has_value();
    m_state->setVisible(!ready);
    m_retry->setVisible(!ready && !m_loading);
    m_state->setText(m_loading ? QStringLiteral("Loading…")
                               : QStringLiteral("Could not open this ticket\n%1").arg(m_error));
    m_scroll->setVisible(ready);
    m_composerRow->setVisible(ready);
    renderQuickReplies();
    m_header->setVisible(ready);
    m_send->setEnabled(!m_busy);
    if (!ready)
        return;
    const SupportTicket &t = *m_ticket;
    hv->setContentsMargins(16, 12, 16, 12);
    auto *title = new QLabel(QStringLiteral("%1  %2").arg(t.code, t.subject), m_header);
    title->setObjectName(QStringLiteral("ticketTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    title->setWordWrap(true);
    hv->addWidget(title);
    QStringList info{t.categoryDisplay};
    if (!t.raisedByName.isEmpty())
        info.append(QStringLiteral("raised by ") + t.raisedByName);
    if (t.createdAt)
        info.append(date_utils::formatIst(*t.createdAt, QStringLiteral("d MMM, hh:mm a")));
    info.removeAll(QString());
    QStringList chips{t.statusDisplay.isEmpty() ? t.status : t.statusDisplay};
    if (t.priority != QLatin1String("normal") || t.isOverdue)
        chips.append(t.priorityDisplay + (t.isOverdue ? QStringLiteral(" · overdue") : QString()));
    if (!t.platformDisplay.isEmpty())
        chips.append(t.platformDisplay);
    if (!t.appBuild.isEmpty())
        chips.append(QStringLiteral("build ") + t.appBuild);
    if (t.rating > 0)
        chips.append(QStringLiteral("★ %1/5").arg(t.rating));
    auto *line = new QLabel(info.join(QStringLiteral(" · ")) + QStringLiteral("\n") + chips.join(QStringLiteral("   ")), m_header);
    line->setObjectName(QStringLiteral("ticketChips"));
    line->setWordWrap(true);
    hv->addWidget(line);
    if (t.isResolved() && !t.resolvedByName.isEmpty())
        hv->addWidget(new QLabel(QStringLiteral("Resolved by ") + t.resolvedByName, m_header));
    if (m_staff) {
        auto *row = new QHBoxLayout;
        auto *status = new QPushButton(t.isResolved() ? QStringLiteral("Reopen") : QStringLiteral("Mark resolved"), m_header);
        status->setObjectName(QStringLiteral("ticketStatusAction"));
        status->setStyleSheet(t.isResolved() ? QString() : QStringLiteral("QPushButton { background: #00B853; color: white; padding: 6px 12px; border-radius: 6px; }"));
        status->setEnabled(!m_busy);
        const bool resolve = !t.isResolved();
        connect(status, &QPushButton::clicked, this, [this, resolve] { detach(setResolved(resolve)); });
        row->addWidget(status, 1);
        auto *priority = new QPushButton(QStringLiteral("Priority"), m_header);
        priority->setEnabled(!m_busy);
        auto *menu = new QMenu(priority);
        QList<SupportOption> options = m_meta.priorities;
        if (options.isEmpty())
            options = {{QStringLiteral("low"), QStringLiteral("Low")}, {QStringLiteral("normal"), QStringLiteral("Normal")},
                       {QStringLiteral("high"), QStringLiteral("High")}, {QStringLiteral("urgent"), QStringLiteral("Urgent")}};
        for (const SupportOption &o : options)
            menu->addAction(o.label, this, [this, v = o.value] { detach(setPriority(v)); });
        priority->setMenu(menu);
        row->addWidget(priority);
        if (m_meta.aiEnabled) {
            auto *sum = new QPushButton(QStringLiteral("Summary"), m_header);
            sum->setEnabled(!m_aiBusy);
            connect(sum, &QPushButton::clicked, this, [this] { detach(askAi(QStringLiteral("summary"))); });
            row->addWidget(sum);
            auto *draft = new QPushButton(QStringLiteral("Draft reply"), m_header);
            draft->setEnabled(!m_aiBusy && !m_busy);
            connect(draft, &QPushButton::clicked, this, [this] { detach(askAi(QStringLiteral("draft"))); });
            row->addWidget(draft);
        }
        hv->addLayout(row);
    }

    QWidget *host = m_list->parentWidget();
    if (!m_summary.isEmpty()) {
        auto *card = new QLabel(QStringLiteral("Thread summary\n") + m_summary, host);
        card->setObjectName(QStringLiteral("ticketSummary"));
        card->setWordWrap(true);
        card->setStyleSheet(QStringLiteral("background: #F1ECFD; border: 1px solid #D9CCFA; border-radius: 10px; padding: 8px; color: #3B2A80;"));
        m_list->addWidget(card);
    }
    for (const SupportMessage &m : t.messages) {
        if (t.firstUnreadId != 0 && t.firstUnreadId == m.id) {
            auto *divider = new QLabel(t.unreadCount < 2 ? QStringLiteral("New message")
                                                         : QStringLiteral("%1 new messages").arg(t.unreadCount),
                                       host);
            divider->setObjectName(QStringLiteral("newMessagesDivider"));
            divider->setAlignment(Qt::AlignCenter);
            divider->setStyleSheet(QStringLiteral("color: #E11D48; font-weight: 600; border-top: 1px solid #E11D48; padding-top: 2px;"));
            m_list->addWidget(divider);
            FadeSlideIn::apply(divider, 0, 340, 18);
        }
        auto *row = new QWidget(host);
        auto *rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        auto *bubble = new QFrame(row);
        bubble->setObjectName(QStringLiteral("ticketBubble"));
        bubble->setMaximumWidth(480);
        const QString color = m.isSupportReply ? QStringLiteral("#00B853") : QStringLiteral("#004B93");
        const bool fresh = m_newIds.contains(m.id);
        bubble->setStyleSheet(QStringLiteral("#ticketBubble { background: white; border: %1px solid %2; border-radius: 12px; }")
                                  .arg(fresh ? QStringLiteral("1.4") : QStringLiteral("1"), fresh ? QStringLiteral("#E11D48") : color));
        auto *bv = new QVBoxLayout(bubble);
        auto *head = new QLabel(QStringLiteral("<b style='color:%1'>%2</b> <span style='color:#5F6B7A'>%3</span>")
                                    .arg(color, m.authorName.toHtmlEscaped(), supportAgo(m.createdAt)),
                                bubble);
        bv->addWidget(head);
        auto *body = new QLabel(m.body, bubble);
        body->setTextFormat(Qt::PlainText);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        int widest = 0;
        for (const QString &l : m.body.split(QLatin1Char('\n')))
            widest = std::max(widest, body->fontMetrics().horizontalAdvance(l));
        body->setMinimumWidth(std::min(widest + 8, 440));
        bv->addWidget(body);
        for (const SupportAttachment &a : m.attachments) {
            auto *tile = new AttachmentTile(a.originalName, a.kind, a.prettySize(), bubble);
            connect(tile, &QAbstractButton::clicked, this, [this, a] {
                if (a.isImage || a.kind == QLatin1String("image"))
                    openImage(a);
                else
                    detach(media_auth::openRemoteDocument(this, a.url));
            });
            bv->addWidget(tile, 0, Qt::AlignLeft);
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
        // A press and hold (or the context menu) on a message opens the reactions too.
        bubble->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bubble, &QWidget::customContextMenuRequested, this, [this, id = m.id] { openReactions(id); });
        reactions->addStretch(1);
        bv->addLayout(reactions);
        if (fresh)
            new Pulse(bubble, QColor(0xE1, 0x1D, 0x48), true);
        if (m.isSupportReply) {
            rh->addWidget(bubble);
            rh->addStretch(1);
        } else {
            rh->addStretch(1);
            rh->addWidget(bubble);
        }
        m_list->addWidget(row);
    }
    if (t.isResolved() && t.rating <= 0 && !m_staff) {
        auto *prompt = new QWidget(host);
        auto *ph = new QHBoxLayout(prompt);
        ph->addWidget(new QLabel(QStringLiteral("🎉 This ticket is resolved. Did it actually fix your problem?"), prompt), 1);
        auto *rateButton = new QPushButton(QStringLiteral("Rate"), prompt);
        rateButton->setObjectName(QStringLiteral("ticketRate"));
        connect(rateButton, &QPushButton::clicked, this, [this] { detach(openRating()); });
        ph->addWidget(rateButton);
        m_list->addWidget(prompt);
    }
    m_list->addStretch(1);
}

void TicketThreadScreen::openImage(const SupportAttachment &attachment)
{
    auto *viewer = new ImageViewer(attachment);
    SheetOptions options;
    options.heightFactor = 1.0;
    options.maxHeightFactor = 1.0;
    SheetHost *sheet = SheetHost::open(this, viewer, options);
    connect(viewer, &ImageViewer::closeRequested, sheet, [sheet] { sheet->dismiss(); });
}

QCoro::Task<> TicketThreadScreen::openRating()
{
    QPointer<TicketThreadScreen> self(this);
    auto *rating = new RatingSheet;
    SheetHost *sheet = SheetHost::open(this, rating);
    connect(rating, &RatingSheet::sent, sheet, [sheet](const QString &comment, int stars) {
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
    QPointer<QLineEdit> field(m_input);
    auto *picker = new SupportEmojiPicker([field](const QString &emoji) {
        if (field)
            field->insert(emoji);
    });
    SheetHost::open(this, picker);
}

void TicketThreadScreen::renderQuickReplies()
{
    QLayout *row = m_quickReplies->layout();
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
            m_input->setText(reply);
            m_input->setCursorPosition(int(reply.size()));
            m_input->setFocus();
        });
        row->addWidget(chip);
    }
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

void TicketThreadScreen::openReactions(qint64 messageId)
{
    auto sheet = std::make_shared<QPointer<SheetHost>>();
    *sheet = ReactionPicker::show(this, m_meta.reactionSet(), [this, messageId, sheet](const QString &emoji) {
        if (*sheet)
            (*sheet)->dismiss(); // closed before the reaction goes
        detach(react(messageId, emoji));
    });
}
