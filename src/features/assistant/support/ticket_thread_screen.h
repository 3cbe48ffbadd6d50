#pragma once

// One support ticket: its header, the message thread and the reply composer. Staff resolve,
// reopen, reprioritise and ask for summaries; the requester rates a resolved ticket. Re-read
// every 20 s without marking read; closes with whether anything changed.

#include "features/assistant/support/support_service.h"

#include <QSet>
#include <functional>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ComposerField;
class LeaveGuard;
class LoadedStateView;
namespace send {
class SendGuard;
}
class QLabel;
class SupportEmptyState;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

class TicketThreadScreen : public QWidget
{
    Q_OBJECT
public:
    TicketThreadScreen(qint64 ticketId, bool staff, SupportMeta meta, QWidget *parent = nullptr);
    ~TicketThreadScreen() override;

    QCoro::Task<> load();
    QCoro::Task<> peek();
    QCoro::Task<> sendReply();
    QCoro::Task<> setResolved(bool resolved);
    QCoro::Task<> setPriority(QString priority);
    QCoro::Task<> react(qint64 messageId, QString emoji);
    QCoro::Task<> rate(int stars, QString comment);
    QCoro::Task<> askAi(QString kind);
    void addFiles(const QList<SupportFile> &files);
    QCoro::Task<> pickFiles();
    const QList<SupportFile> &files() const { return m_files; }
    void openImage(const SupportAttachment &attachment);
    QCoro::Task<> openRating();
    void openEmoji();
    void openReactions(qint64 messageId);

    std::optional<SupportTicket> ticket() const { return m_ticket; }
    bool changed() const { return m_changed; }
    QString errorText() const { return m_error; }
    QString summary() const { return m_summary; }
    QSet<qint64> newMessageIds() const { return m_newIds; }
    ComposerField *composer() const { return m_input; }
    bool markReadPending() const;

    static void setTimings(int pollMs, int markReadMs);
    // Where a ticket opens: above its unread messages (108 px each) when more than one, else the end.
    // What a link without a ticket says.
    static QString noTicketText();
    static int unreadScrollTarget(int end, qint64 firstUnreadId, int unreadCount);
    // A quick reply's chip: cut to 31 characters and "..." when longer than 34.
    static QString quickReplyLabel(const QString &reply);

private:
    void render();
    bool atBottom() const;
    // A status, priority or rating change through the action guard; matches tells from the
    // ticket read again after a time-out whether it was made.
    QCoro::Task<> runAction(std::function<QCoro::Task<SupportTicket>()> action,
                            std::function<bool(const SupportTicket &)> matches, QByteArray print,
                            QString success);
    QCoro::Task<bool> guarded(send::SendGuard *guard, QByteArray print,
                              std::function<QCoro::Task<SupportTicket>(QString)> call,
                              std::function<bool(const SupportTicket &)> matches);
    bool sending() const;
    void close();
    void renderQuickReplies();
    void renderFiles();
    QWidget *messageRow(const SupportMessage &m, QWidget *host);
    void openAttachment(const SupportAttachment &a);
    QCoro::Task<> pickPriority();
    void scrollToStartOfUnread();

    qint64 m_id;
    bool m_staff;
    SupportMeta m_meta;
    std::optional<SupportTicket> m_ticket;
    QString m_error;
    bool m_busy = false; // while either guard runs
    send::SendGuard *m_replySend = nullptr;
    send::SendGuard *m_actionSend = nullptr;
    bool m_aiBusy = false;
    bool m_changed = false;
    QString m_summary;
    QList<SupportFile> m_files;
    QSet<qint64> m_newIds;

    QWidget *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
    // The ticket's load: the spinner, the thread (kept under the not-current notice when a
    // reload fails), or the red panel for a failed first load.
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    SupportEmptyState *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_ratingSlot = nullptr;
    QPushButton *m_attach = nullptr;
    bool m_headerEntered = false;
    bool m_promptEntered = false;
    QString m_summaryShown;
    qint64 m_dividerEnteredFor = 0;
    QWidget *m_composerRow = nullptr;
    ComposerField *m_input = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPushButton *m_emoji = nullptr;
    QPushButton *m_draft = nullptr;
    QLabel *m_reopenNote = nullptr;
    QPushButton *m_send = nullptr;
    QWidget *m_fileChips = nullptr;
    QScrollArea *m_quickScroll = nullptr;
    QWidget *m_quickReplies = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_markRead = nullptr;
};
