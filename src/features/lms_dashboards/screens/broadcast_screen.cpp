#include "features/lms_dashboards/screens/broadcast_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace bcast_screen {
constexpr int kTitleLimit = 255;
constexpr int kMessageLimit = 4000;
} // namespace bcast_screen

BroadcastScreen::BroadcastScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("broadcastScreen"));
    m_live = new LiveState(this, this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("broadcastPage"));
    page->setStyleSheet(QStringLiteral("QWidget#broadcastPage{background:#F8F9FA;}"));
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(24, 20, 24, 24);
    col->setSpacing(16);

    auto *compose = new QFrame(page);
    compose->setObjectName(QStringLiteral("broadcastCompose"));
    compose->setStyleSheet(QStringLiteral("QFrame#broadcastCompose{background:white;border:1px solid "
                                          "#E2E8F0;border-radius:16px;}"));
    auto *form = new QVBoxLayout(compose);
    form->setContentsMargins(20, 18, 20, 18);
    form->setSpacing(10);
    form->addWidget(lm_look::label(QStringLiteral("Everyone in the company sees this"),
                                   lm_look::display(16), lm_look::ink, compose));
    auto *intro = lm_look::label(
        QStringLiteral("It lands on their dashboard and in their notifications. Users on an older app "
                       "build get it too -- the message is sent from the server, so nobody has to "
                       "update first."),
        lm_look::ui(12.5, 500), lm_look::muted, compose);
    intro->setWordWrap(true);
    form->addWidget(intro);
    form->addWidget(lm_look::label(QStringLiteral("Title"), lm_look::ui(12, 600), lm_look::ink, compose));
    m_title = new QLineEdit(compose);
    m_title->setObjectName(QStringLiteral("broadcastTitleField"));
    m_title->setPlaceholderText(QStringLiteral("e.g. Office closed on Friday"));
    m_title->setMaxLength(bcast_screen::kTitleLimit);
    form->addWidget(m_title);
    m_titleCount = lm_look::label(QStringLiteral("0/255"), lm_look::ui(11, 500), lm_look::muted, compose);
    form->addWidget(m_titleCount, 0, Qt::AlignRight);
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_titleCount->setText(QStringLiteral("%1/%2").arg(t.size()).arg(bcast_screen::kTitleLimit));
    });
    form->addWidget(lm_look::label(QStringLiteral("Message"), lm_look::ui(12, 600), lm_look::ink, compose));
    m_message = new QPlainTextEdit(compose);
    m_message->setObjectName(QStringLiteral("broadcastMessageField"));
    m_message->setFixedHeight(QFontMetrics(m_message->font()).lineSpacing() * 5 + 16);
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_message->toPlainText();
        if (t.size() > bcast_screen::kMessageLimit) {
            m_message->setPlainText(t.left(bcast_screen::kMessageLimit));
            m_message->moveCursor(QTextCursor::End);
        }
    });
    form->addWidget(m_message);
    auto *prow = new QHBoxLayout;
    prow->setSpacing(8);
    prow->addWidget(lm_look::label(QStringLiteral("Priority"), lm_look::ui(12, 600), lm_look::ink, compose));
    for (const QString &code : Broadcast::priorities()) {
        auto *chip = new QPushButton(Broadcast::priorityCaption(code), compose);
        chip->setObjectName(QStringLiteral("priority_") + code);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton{background:white;color:#1E293B;border:1px solid #E2E8F0;border-radius:12px;padding:4px 12px;}"
            "QPushButton:checked{background:#004B93;color:white;border-color:#004B93;}"));
        connect(chip, &QPushButton::clicked, this, [this, code] { setPriority(code); });
        m_chips.append(chip);
        prow->addWidget(chip);
    }
    prow->addStretch(1);
    m_send = lm_look::button(QStringLiteral("Send to everyone"), QStringLiteral("campaign"),
                             lm_look::brandBlue, true, compose, QStringLiteral("broadcastSend"));
    connect(m_send, &QPushButton::clicked, this, [this] { detach(sendBroadcast()); });
    prow->addWidget(m_send);
    form->addLayout(prow);
    setPriority(QStringLiteral("MEDIUM"));
    col->addWidget(compose);

    col->addWidget(lm_look::label(QStringLiteral("Sent"), lm_look::display(16), lm_look::ink, page));
    auto *historyBox = new QWidget(page);
    m_history = new QVBoxLayout(historyBox);
    m_history->setContentsMargins(0, 0, 0, 0);
    m_history->setSpacing(10);
    // The history draws its own empty line and count of unreadable broadcasts; the block
    // shows the loading, the failure with Retry, and a failed reload's rows not current.
    m_historyState = new LoadedStateView(historyBox, page);
    m_historyState->setObjectName(QStringLiteral("broadcastHistoryState"));
    connect(m_historyState, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_historyState);
    col->addStretch(1);

    m_guard = new send::SendGuard(this, {QStringLiteral("the broadcast"), QStringLiteral("sent")});
    m_guard->addControl(m_send);
    m_removeGuard = new send::SendGuard(this, {QStringLiteral("the broadcast"), QStringLiteral("removed")});
    m_removeGuard->setShowsErrors(false);
    m_removeGuard->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        SnackBar::show(this, text, send::snackKind(tone));
    });
    m_leave = new LeaveGuard(compose);

    PortalPageShell::Options o;
    o.title = QStringLiteral("Broadcast Message");
    o.builder = [page](bool) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        return scroll;
    };
    QPointer<BroadcastScreen> self(this);
    o.onRefresh = [self]() -> QCoro::Task<> {
        if (self)
            co_await self->load();
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));
    screen_openers::declare(this, QStringLiteral("pull back"), [this] {
        if (!m_list.isEmpty())
            detach(removeBroadcast(m_list.first().id));
    });
    detach(load());
}

void BroadcastScreen::setPriority(const QString &priority)
{
    m_priority = priority;
    for (QPushButton *chip : m_chips)
        chip->setChecked(chip->objectName() == QStringLiteral("priority_") + priority);
}

QString BroadcastScreen::statusLine(const Broadcast &b)
{
    QString line;
    if (b.createdAt.isValid())
        line = QLocale(QLocale::English)
                   .toString(date_utils::toIst(b.createdAt), QStringLiteral("d MMM yyyy, h:mm AP"));
    return line + QStringLiteral("  -  seen by ") + QString::number(b.readCount) +
           QStringLiteral(" of ") + QString::number(b.recipients);
}

QCoro::Task<> BroadcastScreen::load()
{
    QPointer<BroadcastScreen> self(this);
    // The one history again: a failed reload keeps the broadcasts on show, not current.
    const int load = m_historyState->beginReload();
    m_loading = true;
    QList<Broadcast> got;
    int skipped = 0;
    try {
        QCoro::Task<QList<Broadcast>> asking = BroadcastService::list(&skipped);
        got = co_await std::move(asking);
    } catch (const std::exception &) {
        if (!self || !m_live->isLive() || !m_historyState->isCurrent(load))
            co_return;
        m_loading = false;
        m_error = QStringLiteral("Could not load sent broadcasts.");
        m_historyState->fail(load, m_error);
        emit loaded();
        co_return;
    }
    if (!self || !m_live->isLive() || !m_historyState->isCurrent(load))
        co_return;
    m_loading = false;
    m_list = got;
    m_skipped = skipped;
    m_error.clear();
    renderHistory();
    m_historyState->succeed(load, 1);
    emit loaded();
}

QCoro::Task<> BroadcastScreen::sendBroadcast()
{
    QPointer<BroadcastScreen> self(this);
    const QString title = m_title->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    if (title.isEmpty() || message.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Title and message are both required."),
                       SnackBar::Kind::Warning);
        co_return;
    }
    if (m_guard->isBusy())
        co_return;
    QCoro::Task<bool> asking = confirm_dialog::ask(
        this, QStringLiteral("Send to everyone?"),
        QStringLiteral("\u201C") + title + QStringLiteral("\u201D") +
            QStringLiteral(" will appear for every user in the company -- on their dashboard and in "
                           "their notifications, on any app build."),
        QStringLiteral("Send"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    const QString priority = m_priority;
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("priority"), priority}};
    auto created = std::make_shared<std::optional<Broadcast>>();
    send::SendStep step = [title, message, priority, created](QString key) -> QCoro::Task<send::Outcome> {
        std::exception_ptr error;
        try {
            QCoro::Task<Broadcast> sending = BroadcastService::send(title, message, priority, key);
            Broadcast b = co_await std::move(sending);
            *created = b;
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            co_return send::Outcome::fromError(error);
        co_return send::Outcome::done();
    };
    // After no answer in time: the list tells whether it went out.
    send::CheckStep check = [title, message, created]() -> QCoro::Task<send::CheckResult> {
        std::optional<QList<Broadcast>> list;
        QString failure;
        try {
            QCoro::Task<QList<Broadcast>> asking = BroadcastService::list();
            QList<Broadcast> got = co_await std::move(asking);
            list = std::move(got);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!list)
            co_return send::CheckResult::unknown(failure);
        for (const Broadcast &b : *list) {
            if (b.title == title && b.message == message) {
                *created = b;
                co_return send::CheckResult::found();
            }
        }
        co_return send::CheckResult::notFound();
    };
    m_sending = true;
    m_send->setText(QStringLiteral("Sending..."));
    QCoro::Task<send::Outcome> sending = m_guard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    m_sending = false;
    m_send->setText(QStringLiteral("Send to everyone"));
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok() && created->has_value()) {
        m_title->clear();
        m_message->clear();
        setPriority(QStringLiteral("MEDIUM"));
        m_leave->markClean();
        m_guard->reset();
        const Broadcast b = **created;
        m_list.prepend(b);
        renderHistory();
        // A history that failed, or whose answer may predate the send, is read again.
        const LoadedStateView::Phase phase = m_historyState->phase();
        if (phase == LoadedStateView::Phase::Failed || phase == LoadedStateView::Phase::Stale ||
            phase == LoadedStateView::Phase::Loading)
            detach(load());
        SnackBar::show(this,
                       QStringLiteral("Broadcast sent to ") + QString::number(b.recipients) +
                           QStringLiteral(" users."),
                       SnackBar::Kind::Success);
        emit sent();
        co_return;
    }
    // Not confirmed either way (no answer, a server failure, or a record that could not be
    // read): the list is loaded again before anything can be sent a second time.
    if (!outcome.definite() || outcome.ok()) {
        m_send->setEnabled(false);
        co_await load();
        if (!self)
            co_return;
        m_send->setEnabled(true);
    }
    if (outcome.kind == send::Outcome::Kind::Refused)
        co_return; // the guard has shown the server's message
}

QCoro::Task<> BroadcastScreen::removeBroadcast(qint64 id)
{
    if (m_removeGuard->isBusy())
        co_return;
    QPointer<BroadcastScreen> self(this);
    QCoro::Task<bool> asking = confirm_dialog::ask(
        this, QStringLiteral("Pull this back?"),
        QStringLiteral("It disappears from everyone's dashboard and notifications."),
        QStringLiteral("Remove"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    send::SendStep step = [id](QString) {
        return send::outcomeOf(BroadcastService::remove(id));
    };
    QCoro::Task<send::Outcome> sending =
        m_removeGuard->run(send::fingerprint(QJsonObject{{QStringLiteral("id"), id}}), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed) {
        SnackBar::show(this, QStringLiteral("Could not remove that broadcast."), SnackBar::Kind::Error);
        co_return;
    }
    if (!outcome.ok()) {
        detach(load()); // not confirmed: read the list again
        co_return;
    }
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(),
                                [id](const Broadcast &b) { return b.id == id; }),
                 m_list.end());
    renderHistory();
}

void BroadcastScreen::renderHistory()
{
    clearLayout(m_history, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_history->parentWidget();
    if (m_skipped > 0) {
        auto *note = lm_look::label(LoadedStateView::skippedText(m_skipped), lm_look::ui(12.5),
                                    lm_look::muted, host, QStringLiteral("broadcastSkipped"));
        note->setWordWrap(true);
        m_history->addWidget(note);
    }
    if (m_list.isEmpty()) {
        m_history->addWidget(lm_look::label(QStringLiteral("Nothing broadcast yet."), lm_look::ui(13, 500),
                                            lm_look::muted, host, QStringLiteral("broadcastEmpty")));
        return;
    }
    for (const Broadcast &b : m_list) {
        auto *tile = new QFrame(host);
        tile->setObjectName(QStringLiteral("broadcastTile"));
        tile->setProperty("broadcastId", b.id);
        tile->setStyleSheet(QStringLiteral("QFrame#broadcastTile{background:white;border:1px solid "
                                           "#E2E8F0;border-radius:12px;}"));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(16, 12, 10, 12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *t = lm_look::label(b.title, lm_look::ui(14, 700), lm_look::ink, tile);
        auto *m = lm_look::label(b.message, lm_look::ui(13, 500), 0xFF334155, tile);
        m->setWordWrap(true);
        t->setWordWrap(true);
        texts->addWidget(t);
        texts->addWidget(m);
        texts->addWidget(lm_look::label(statusLine(b), lm_look::ui(11.5, 500), lm_look::muted, tile,
                                        QStringLiteral("broadcastStatus")));
        row->addLayout(texts, 1);
        auto *del = new QToolButton(tile);
        del->setObjectName(QStringLiteral("broadcastPullBack"));
        del->setIcon(icons::icon(QStringLiteral("delete"), QColor(0xFFDC2626), 18));
        del->setToolTip(QStringLiteral("Pull back"));
        del->setStyleSheet(QStringLiteral("QToolButton{border:none;}"));
        const qint64 id = b.id;
        connect(del, &QToolButton::clicked, this, [this, id] { detach(removeBroadcast(id)); });
        m_removeGuard->addControl(del);
        row->addWidget(del, 0, Qt::AlignTop);
        m_history->addWidget(tile);
    }
}
