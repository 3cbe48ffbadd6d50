#pragma once

// The LMS portal's WhatsApp inbox: the conversations with search, chip and label filters, and
// the open chat beside the list on a wide body (from 820 pixels), as its own page on a narrow
// one. It reloads silently every 15 seconds while the inbox feature is on; one load runs at a
// time and a load asked for meanwhile is dropped. A phone given on opening selects its chat
// once a load brings it.

#include "features/whatsapp/models/wa_conversation.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QHBoxLayout;
class QStackedWidget;
class QTimer;
class QScrollArea;
class QToolButton;
class WaInboxDelegate;
class WaInboxListModel;
class WhatsAppChatPane;

class WhatsAppInboxScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 820;
    static constexpr int kReloadMs = 15000;
    // The click-to-chat service's short host, named in the tools menu.
    static constexpr const char *kLinkHost = "wa.me";

    explicit WhatsAppInboxScreen(const QString &phone = {}, QWidget *parent = nullptr);
    ~WhatsAppInboxScreen() override;

    // A load over the inbox on show keeps it while it runs and, when it fails, under the notice
    // that it is not current. Over none, a visible load shows the spinner and, when it fails,
    // the error with "Retry"; a silent one changes nothing when it fails. Dropped while
    // another load runs.
    QCoro::Task<> load(bool silent = false);

    // What the 15-second timer runs: a silent load while the feature is on.
    void reloadTick();

    WaInboxListModel *model() const { return m_model; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    bool featureOn() const { return m_featureOn; }
    std::optional<QString> error() const { return m_error; }
    QString pendingPhone() const { return m_pending; }
    const QList<WaLabel> &labels() const { return m_labels; }
    QTimer *reloadTimer() const { return m_timer; }
    // The chat shown beside the list, when there is one.
    WhatsAppChatPane *chatPane() const { return m_pane; }
    // The page's content, whichever frame holds it.
    QWidget *content() const { return m_content; }

    // Opens a conversation's chat: beside the list when wide, else as its own page.
    QCoro::Task<> open(WaConversation c, bool wide);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildInbox();
    QWidget *buildListPane();
    void render();
    void renderHeader();
    void renderChips();
    void layoutInbox();
    void openPending(bool wide);
    void showChat(bool wide);
    QWidget *emptyChatPanel();
    void openTool(const QString &route, bool reloadAfter);
    void select(const QString &phone);

    LiveState *m_live = nullptr;
    QTimer *m_timer = nullptr;
    WaInboxListModel *m_model = nullptr;
    WaInboxDelegate *m_delegate = nullptr;

    bool m_loading = true;
    bool m_featureOn = false;
    bool m_busy = false;
    bool m_mayManageBot = false;
    bool m_mayAssign = false;
    bool m_mayStatus = false;
    bool m_mayAutomate = false;
    bool m_mayLink = false;
    bool m_mayInsights = false;
    bool m_mayAds = false;
    QList<WaLabel> m_labels;
    std::optional<QString> m_error;
    QString m_pending;
    std::optional<bool> m_wide;

    QWidget *m_content = nullptr;
    QStackedWidget *m_states = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_inbox = nullptr;
    QWidget *m_listPane = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_chatSide = nullptr;
    QPointer<WhatsAppChatPane> m_pane;
    QPointer<QWidget> m_emptyChat;
    QToolButton *m_botButton = nullptr;
    QToolButton *m_toolsButton = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_chipScroll = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QStackedWidget *m_listStates = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_emptyText = nullptr;
};
