#pragma once

// The LMS "My Leads" screen. From a window width of 768 it shows the campaigns panel, the
// lead list column and the open lead's detail pane side by side; below that it shows either
// the list, under a top bar and a stat strip, or the detail pane. One list state serves both
// layouts, so a resize keeps the selection, the filters and the search.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class CampaignsPanel;
class LeadBulkActions;
class LeadChatButton;
class LeadChatDock;
class LeadCountBar;
class LeadDetailView;
class LeadFilterControls;
class LeadListState;
class LeadRoundButton;
class LeadRows;
class LeadRowsController;
class LeadSearchField;
class LeadStatStrip;
class LiveState;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
struct Lead;

namespace lead_list_screen {

// The page frame the screen sits in: the LMS page shell, registered by the LMS portal when
// the application starts. Without one the screen shows its header row over the body.
struct FrameOptions
{
    QString title;
    std::function<QWidget *(bool wide)> builder;
    std::function<void(std::optional<qint64> leadId)> onLeadAdded;
    QWidget *headerContent = nullptr; // owned by the frame
    std::function<QCoro::Task<>()> onRefresh;
};
using FrameFactory = std::function<QWidget *(const FrameOptions &options, QWidget *parent)>;
void setFrameFactory(FrameFactory factory);

// Whether the user may use the WhatsApp chat beside a lead ("lms_lead_chat_panel" among the
// user's feature keys); registered by the WhatsApp area. Without a check the chat stays hidden.
using ChatAccessCheck = std::function<QCoro::Task<bool>()>;
void setChatAccessCheck(ChatAccessCheck check);

} // namespace lead_list_screen

namespace send {
class SendGuard;
}

class LeadListScreen : public QWidget
{
    Q_OBJECT
public:
    // openLeadId: the lead to open once the list has loaded (from a notification).
    explicit LeadListScreen(std::optional<qint64> openLeadId = {}, QWidget *parent = nullptr);
    ~LeadListScreen() override;

    LeadListState *state() const { return m_state; }
    LeadFilterControls *filterControls() const { return m_controls; }
    LeadRowsController *rowsController() const { return m_rowsController; }
    bool isCompact() const { return m_compact.value_or(false); }
    bool leadChatAccess() const { return m_leadChatAccess; }

    // The widgets of the current layout (null when the layout does not have them).
    LeadRows *rows() const;
    LeadDetailView *detailPane() const;
    LeadCountBar *countBar() const;
    LeadStatStrip *statStrip() const;
    LeadSearchField *searchField() const;
    QWidget *topBar() const { return m_topBar; }
    LeadChatDock *chatDock() const;
    LeadChatButton *chatButton() const;

    // The filter runs once, this long after the last keystroke.
    void onSearchChanged(const QString &text);
    void toggleQuickFilter(const QString &key);
    void toggleNumberCheckOnly();
    // Pull-to-refresh: the list, then the lost leads when they are shown or wanted.
    QCoro::Task<> refresh();
    // The frame's "Refresh": refresh, then "Leads refreshed".
    QCoro::Task<> manualRefresh();
    QCoro::Task<> openAddLeadPanel();
    QCoro::Task<> restoreLead(Lead lead);
    QCoro::Task<bool> openFollowUpModal(Lead lead, std::optional<QDateTime> due);
    QCoro::Task<> openCampaignsSheet();
    // The narrow layout's back: from the detail page to the list. False when there was no
    // detail page to leave (back then leaves the screen).
    bool closeMobileDetail();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sheets, dialogs and menus this screen opens, for the screen walk.
    void declareOpeners();
    bool isLive() const;
    QWidget *buildBody(bool wide);
    QWidget *buildHeaderRow();
    void updateLayout();
    void buildView();
    QWidget *buildDesktopView();
    QWidget *buildMobileView();
    // The count bar and the rows' requests and bulk actions, for a new m_rows.
    void wireRows();
    // The detail pane under parent: the holder with its placeholder, laid out on its own.
    QWidget *buildDetailPage(QWidget *parent);
    QWidget *buildTopBar();
    QWidget *buildMobileFilterRow(QWidget *parent);
    QWidget *buildCampaignsPanel(bool inSheet, QWidget *parent);
    void sync();
    // Work on the widgets inside a hidden root, done a slice of a few milliseconds a turn:
    // each call goes on from where the last stopped and says whether the pass is done.
    struct HiddenPass
    {
        QList<QPointer<QWidget>> widgets; // root's, parents before their children
        qsizetype next = 0;
        bool begun = false;
        bool sent = false; // a settling pass had something to send
    };
    // Lays out root and every widget inside it at size while they are hidden.
    static bool layOutHidden(QWidget *root, QSize size, HiddenPass &pass);
    // Then sends root's widgets, still hidden, the moves and resizes they would get as they
    // show and, with layOutItems, has its item views lay their items out (on a call of their
    // own); pass.sent tells whether there was anything to do.
    static bool settleHidden(QWidget *root, bool layOutItems, HiddenPass &pass);
    void syncPhase();
    void syncBars();
    void syncDetail();
    // A pane for lead, or a blank one (null) to be built part by part and filled later.
    LeadDetailView *newDetailPane(const Lead *lead, bool lost);
    void warmDetail();
    void syncChat();
    void syncSearchFields();
    void runSearch();
    QCoro::Task<> loadLeadChatAccess();
    void call(const Lead &lead);
    void whatsApp(const Lead &lead);
    void email(const Lead &lead);

    LeadListState *m_state = nullptr;
    send::SendGuard *m_restoreSend = nullptr;
    LeadFilterControls *m_controls = nullptr;
    LeadRowsController *m_rowsController = nullptr;
    LeadBulkActions *m_bulk = nullptr;
    LiveState *m_live = nullptr;
    QTimer *m_searchDebounce = nullptr;
    QString m_searchText;
    std::optional<bool> m_compact;
    bool m_leadChatAccess = false;

    QWidget *m_frame = nullptr;
    QWidget *m_body = nullptr;
    LoadedStateView *m_loaded = nullptr;
    int m_loadedRun = 0;
    // The first reveal of the content waits (a frame at a time, at most this often) for the
    // pane to be filled, and fades in then.
    static constexpr int kRevealWaitLimit = 10;
    int m_revealWaits = 0;
    bool m_fadePending = false;
    bool m_contentLaidOut = false;
    HiddenPass m_hiddenPass; // the one running
    // The turns that sent the hidden content what it owed itself; at most kSettleLimit.
    static constexpr int kSettleLimit = 3;
    int m_settleRounds = 0;
    // A lead came for the pane while it was still being built: it fills once built.
    bool m_fillWhenBuilt = false;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<LeadSearchField> m_headerSearch;
    QPointer<QWidget> m_headerRow;

    // The current layout's widgets.
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_topBar;
    QPointer<LeadSearchField> m_compactSearch;
    QPointer<LeadStatStrip> m_statStrip;
    QPointer<LeadRows> m_rows;
    QPointer<LeadCountBar> m_countBar;
    QPointer<QStackedWidget> m_mobilePages;
    QPointer<QWidget> m_detailHolder;
    // What holds the detail holder in the layout (its page on narrow screens).
    QPointer<QWidget> m_detailPage;
    QPointer<QLabel> m_placeholder;
    QPointer<LeadDetailView> m_detail;
    // The pane was hidden with no lead selected: the next lead shown starts it afresh.
    bool m_detailAfresh = false;
    QPointer<LeadChatDock> m_chatDock;
    QPointer<LeadChatButton> m_chatButton;
    QPointer<CampaignsPanel> m_campaigns;
    QPointer<QToolButton> m_campaignChip;
    QPointer<LeadRoundButton> m_filterTrigger;
    QPointer<QToolButton> m_selectButton;
};
