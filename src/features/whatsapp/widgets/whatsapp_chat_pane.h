#pragma once

// One WhatsApp conversation with one customer number: header, message list, banners and the
// composer. It polls the thread every 6 seconds, the whole thread every fifth time (and while
// it holds no message), otherwise only the messages after the last one shown; an answer to an
// older request that arrives after a newer one has been applied is dropped. Which controls
// show follows the thread's can_... flags. The pane shows one number for its whole life: a
// host that shows another conversation makes a new pane.

#include "features/whatsapp/models/wa_thread.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class ElidedLabel;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class WaAssignmentBar;
class WaChatDelegate;
class WaContactPanel;
class WaChatImages;
class WaChatListModel;
struct WaChatHit;
namespace send {
class SendGuard;
}

class WhatsAppChatPane : public QWidget
{
    Q_OBJECT
public:
    WhatsAppChatPane(const QString &phone, const QString &title, bool isLead,
                     QWidget *parent = nullptr);
    ~WhatsAppChatPane() override;

    // Shows a back arrow at the start of the header that calls back.
    void setBackAction(std::function<void()> back);

    QString phone() const { return m_phone; }
    // The lead's name when the thread has one, else the title the pane was made with.
    QString title() const;
    // The pretty number, with "~" and the WhatsApp profile name when that differs.
    QString subtitle() const;

    // Fetches the thread (whole when full, when no message is held, or every fifth time) and
    // applies it. Skipped while the first load runs, while not live, and, unless full, while
    // another refresh runs. False when it was skipped or failed.
    QCoro::Task<bool> refresh(bool full = false);

    const QList<WaMessage> &messages() const { return m_thread.messages; }
    const WaThread &thread() const { return m_thread; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_error; }
    bool isLead() const { return m_isLead; }
    bool noteMode() const { return m_noteMode; }
    bool isSending() const { return m_sending; }
    int tick() const { return m_tick; }
    WaChatListModel *listModel() const { return m_model; }
    QTimer *pollTimer() const { return m_timer; }

    // What a click on the message list asked for (the list's clicks come here).
    void openHit(const WaChatHit &hit);

signals:
    // Something the host's own list should show: a message, template or file sent, and the
    // changes the contact tools make.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<bool> fetchAndApply(bool full);
    void apply(const WaThread &reply, bool full);
    void render();
    void renderList();
    void renderBanners();
    void updateComposer();

    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildComposer();
    void fillMoreMenu();

    QCoro::Task<> sendReply();
    QCoro::Task<> addNote();
    QCoro::Task<> aiSuggest();
    QCoro::Task<> quickReplies();
    void putInComposer(const QString &text);
    QCoro::Task<> sendTemplate();
    QCoro::Task<> sendFile();
    // After a template or file went: the whole thread, the newest entry, and changed().
    QCoro::Task<> showSent();
    QCoro::Task<> scheduleText();
    QCoro::Task<std::optional<QDateTime>> pickWhen();
    QCoro::Task<> cancelScheduled(qint64 id);
    QCoro::Task<> deleteNote(qint64 id);
    void jumpToBottom();
    void toggleInfo();
    void openImage(const QString &address);
    void copyText(const QPoint &pos);

    // The contact tools beside the pane (assignment bar, contact panel with opt-out and bot
    // control, conversion). Each is placed through one of these functions.
    QWidget *makeAssignmentBar();
    QWidget *makeContactPanel(std::function<void()> close);
    QWidget *makeBotBanner();
    QWidget *makeOptOutBanner();
    QCoro::Task<> openConvert();
    // After a lead was made for the chat: the convert action goes, the thread reloads whole.
    void converted();
    QCoro::Task<> afterBotStopped();
    QCoro::Task<> toggleOptOut();
    void optOutChanged();

    const QString m_phone;
    const QString m_givenTitle;
    LiveState *m_live = nullptr;
    std::function<void()> m_back;

    WaThread m_thread; // the state the server last gave, messages merged
    bool m_isLead = false;
    bool m_loading = true;
    bool m_loadRunning = false; // a first load or Retry is waiting for its answer
    std::optional<QString> m_error;
    bool m_noteMode = false;
    bool m_sending = false;
    std::optional<QString> m_pendingText;
    bool m_infoOpen = false;
    bool m_wide = false;
    bool m_refreshing = false;
    int m_tick = 0;
    int m_requested = 0; // generation of the newest fetch sent
    int m_applied = 0;   // generation of the newest fetch applied

    send::SendGuard *m_composeGuard = nullptr;  // a reply or a note
    send::SendGuard *m_scheduleGuard = nullptr; // "Send this message later"
    send::SendGuard *m_toolGuard = nullptr;     // cancelling a scheduled text, deleting a note
    QTimer *m_timer = nullptr;
    WaChatListModel *m_model = nullptr;
    WaChatImages *m_images = nullptr;
    WaChatDelegate *m_delegate = nullptr;
    int m_fromBottom = 0; // the list's distance from its newest entry

    QToolButton *m_backButton = nullptr;
    QWidget *m_avatarHolder = nullptr;
    QString m_avatarTitle;
    ElidedLabel *m_title = nullptr;
    QWidget *m_botPillHolder = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_convertButton = nullptr;
    QToolButton *m_convertIcon = nullptr;
    QToolButton *m_optOutButton = nullptr;
    QToolButton *m_infoButton = nullptr;
    QWidget *m_teamSlot = nullptr;
    QStackedWidget *m_body = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_stateLoad = 0;
    QListView *m_list = nullptr;
    QWidget *m_botSlot = nullptr;
    QWidget *m_optOutSlot = nullptr;
    QWidget *m_scheduledBox = nullptr;
    QVBoxLayout *m_scheduledLayout = nullptr;
    QList<WaScheduled> m_shownScheduled;
    QWidget *m_windowBanner = nullptr;
    QLabel *m_windowText = nullptr;
    QPushButton *m_windowTemplate = nullptr;
    QWidget *m_panelSlot = nullptr;
    QWidget *m_divider = nullptr;
    QMenu *m_more = nullptr;
    QToolButton *m_aiButton = nullptr;
    QToolButton *m_noteButton = nullptr;
    QPlainTextEdit *m_input = nullptr;
    LeaveGuard *m_leave = nullptr; // a message typed and not sent
    QToolButton *m_send = nullptr;
    WaAssignmentBar *m_bar = nullptr;
    QList<QPointer<WaContactPanel>> m_panels; // the open contact panels, kept current
};
