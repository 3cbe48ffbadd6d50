/*
 * Declares a tabbed widget whose layout depends on its own width and through which other code can
 * switch tab, open a party or open a meeting. Data sits in two controllers held by shared pointer,
 * while the widgets are plain pointers that start null. Methods that return a QCoro task can be
 * awaited by the caller; the void ones give it nothing to wait on.
 */
#pragma once

// The meetings and follow-ups hub: the Campaign Desk, the follow-ups due (with the gap lists and
// the chosen party's timeline) and the meetings list, with the AI tools, the Excel download and
// each tab's main action in its header (wide) or an AI menu and a floating button (narrow).

#include "features/meetings/models/meeting_records.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Only pointers to these types appear below, so forward declarations are enough. Code that uses
// what a getter returns must include that type's own header.
class CrmCampaignDeskView;
class CrmMeetingsHubController;
class CrmMeetingsListController;
class CrmPartyListBody;
class LiveState;
class MtgToggle;
class PartyRowsView;
class QCheckBox;
class QLineEdit;
class QPushButton;
class LoadedStateView;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class CrmEmployeeFilter;

class CrmMeetingsHubScreen : public QWidget
{
    Q_OBJECT
public:
    // The limit is inclusive and is compared with this widget's width, not the window's: 839 is
    // narrow, 840 is wide.
    static constexpr int kWide = 840;

    // With no arguments the hub starts at tab 0, bucket "ALL" and "upcoming".
    explicit CrmMeetingsHubScreen(int initialTab = 0, QString initialBucket = QStringLiteral("ALL"),
                                  QString initialWhen = QStringLiteral("upcoming"),
                                  QWidget *parent = nullptr);
    ~CrmMeetingsHubScreen() override;

    // The getters lend raw pointers; the shared pointers below keep ownership, so callers must not
    // delete the controllers.
    CrmMeetingsHubController *controller() const { return m_controller.get(); }
    CrmMeetingsListController *meetings() const { return m_meetings.get(); }
    CrmCampaignDeskView *desk() const { return m_desk; }
    bool isWide() const { return width() >= kWide; }
    int currentTab() const;
    void setTab(int index);
    PartyRowsView *dueList() const { return m_dueList; }
    CrmPartyListBody *gapList() const { return m_gapBody; }
    QWidget *rightPane() const;

    // Header actions.
    void showBriefing();
    void showAsk();
    void typeIt();
    void downloadReport();
    void newCampaign();
    void openPartyPicker();
    void scheduleMeeting();
    QCoro::Task<> readMoods();
    // canWork defaults to true, so a caller must pass false explicitly for a party the user may
    // not work with.
    void openParty(bool inlinePane, const QString &type, qint64 id, const QString &name,
                   bool canWork = true);
    void openPartyFromAi(const QString &type, qint64 id, const QString &name);
    void openMeetingById(qint64 id);
    void openMeeting(bool inlinePane, const CrmMeeting &meeting);

    QCoro::Task<> refreshBesideDesk();
    QCoro::Task<> refreshEverything();
    QCoro::Task<> afterMeetingSaved();

protected:
    // Qt has already applied the new size when this runs, so isWide() answers for the new width
    // here.
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildHeader();
    void rebuildFollowUps();
    // The buckets' counts, or their names alone without an answer on show.
    void showBucketCounts();
    void rebuildRightPane();
    void rebuildMeetingsTab();
    void rebuildFab();
    void tabChanged(int index);
    QWidget *buildFollowUpsTab();
    void ensureGapBody();

    // A shared_ptr stores its deleter when it is created, so the forward declarations above
    // suffice for these members.
    std::shared_ptr<CrmMeetingsHubController> m_controller;
    std::shared_ptr<CrmMeetingsListController> m_meetings;
    LiveState *m_live = nullptr;
    int m_shownTab = 0;
    bool m_lastWide = false;
    bool m_built = false;
    bool m_headerWholeOrg = false;

    QVBoxLayout *m_headerHolder = nullptr;
    QWidget *m_header = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    CrmCampaignDeskView *m_desk = nullptr;
    QToolButton *m_fab = nullptr;

    // Follow-ups tab.
    QWidget *m_listColumn = nullptr;
    QWidget *m_paneDivider = nullptr;
    QLineEdit *m_search = nullptr;
    CrmEmployeeFilter *m_employee = nullptr;
    MtgToggle *m_buckets = nullptr;
    MtgToggle *m_gaps = nullptr;
    QWidget *m_moodRow = nullptr;
    QPushButton *m_readMoods = nullptr;
    QCheckBox *m_priorityFirst = nullptr;
    MtgToggle *m_gapType = nullptr;
    QStackedWidget *m_listStack = nullptr;
    PartyRowsView *m_dueList = nullptr;
    LoadedStateView *m_dueState = nullptr;
    int m_dueLoad = 0;
    QString m_dueLoadKey;
    QWidget *m_dueEmpty = nullptr;
    CrmPartyListBody *m_gapBody = nullptr;
    QStackedWidget *m_right = nullptr;
    QWidget *m_timelineHolder = nullptr;
    QString m_shownPartyKey;

    // Meetings tab.
    QWidget *m_meetingsTab = nullptr;
    QVBoxLayout *m_meetingsLayout = nullptr;
    QStackedWidget *m_meetingDetail = nullptr;
    // Empty means that no meeting is recorded, which keeps that case apart from every possible id,
    // 0 included.
    std::optional<qint64> m_shownMeeting;
};
