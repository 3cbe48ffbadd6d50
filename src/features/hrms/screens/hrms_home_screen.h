#pragma once

// The first screen of the HRMS portal, the employee's day at a glance: greeting and day picker,
// notice banner, celebrations, the attendance clock card and quick actions, the overview KPIs,
// leave requests waiting for the user, the to-do card and open job postings. The day is an
// India calendar day; answers for another day or from an older load are dropped.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AttendanceClockCard;
class CelebrationsSection;
class DashboardTodoCard;
class ErrorRetryBlock;
class FadeSlideIn;
class HrmsPageShell;
class LeaveApprovalsCard;
class LiveState;
class Navigator;
class OpenPositionsCard;
class ProfileAvatar;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
struct PunchLocation;

class HrmsHomeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit HrmsHomeScreen(QWidget *parent = nullptr);
    ~HrmsHomeScreen() override;

    // Reloads everything for the selected day.
    QCoro::Task<> load();
    void stepDay(int days);
    void goToday();

    QDate selectedDay() const { return m_day; }
    bool isToday() const;
    bool isLoading() const { return m_running > 0; }
    bool isBusy() const { return m_busy; }
    std::optional<QJsonObject> dashboard() const { return m_dashboard; }
    QJsonArray leaveQueue() const { return m_leaveQueue; }
    QString userName() const { return m_userName; }
    // The failure of the last dashboard load for the selected day; empty when none.
    QString loadError() const { return m_loadError; }

    HrmsPageShell *frame() const { return m_frame; }
    QWidget *content() const { return m_content; }
    AttendanceClockCard *clockCard() const { return m_clock; }
    LeaveApprovalsCard *leaveCard() const { return m_leaveCard; }

    // The actions of the clock card and the leave approvals.
    QCoro::Task<> clockIn();
    QCoro::Task<> clockOut();
    QCoro::Task<> startBreak(QString code);
    QCoro::Task<> resumeWork();
    QCoro::Task<> decideLeave(qint64 id, bool approve);
    // Asks the reason of an "Other" break; nothing when cancelled.
    QCoro::Task<std::optional<QString>> askBreakReason();

signals:
    // A load has ended and its outcome is on screen.
    void loadFinished();
    // The start-up prompts of a load have run.
    void promptsFinished();

private:
    QWidget *buildBody(bool wide);
    void redraw();
    void fillHeader();
    void fillNotice();
    void fillKpis();
    void fillQuickActions();
    void msg(const QString &text, bool error = false);
    bool live() const;
    QCoro::Task<> loadUsername();
    QCoro::Task<> punch(QString action, QString success, bool in);
    // Sends one clock-card request while busy: on success the message and a reload, on failure
    // the error; busy is cleared at the end.
    QCoro::Task<> sendAction(std::function<QCoro::Task<>()> send, QString success);
    QCoro::Task<> maybeGateOnboarding();
    QCoro::Task<> startupPrompts();
    QCoro::Task<> openBreakdown(QString metric, QString title, QString icon, QColor color);
    QCoro::Task<> openApplyLeave();
    QCoro::Task<> openRegularize();
    void setBusy(bool busy);

    LiveState *m_live = nullptr;
    HrmsPageShell *m_frame = nullptr;
    QString m_userName;
    QDate m_day;
    std::optional<QJsonObject> m_dashboard;
    QDate m_dashboardDay;
    QString m_kpiStamp;
    QJsonArray m_leaveQueue;
    QJsonArray m_postings;
    QString m_loadError;
    QString m_queueError;
    QString m_postingsError;
    int m_running = 0;
    int m_loadSerial = 0;
    int m_appliedSerial = 0;
    bool m_everLoaded = false;
    bool m_busy = false;
    bool m_announcementDone = false;
    bool m_missedAsked = false;
    bool m_wide = true;

    // The body's parts, rebuilt when the frame builds a new body.
    QWidget *m_content = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_page = nullptr;
    ProfileAvatar *m_avatar = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_subline = nullptr;
    QLabel *m_dayText = nullptr;
    QLabel *m_calendar = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QPushButton *m_todayButton = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    QList<FadeSlideIn *> m_entrances;
    FadeSlideIn *m_celebrationsBox = nullptr;
    CelebrationsSection *m_celebrations = nullptr;
    FadeSlideIn *m_noticeBox = nullptr;
    QVBoxLayout *m_notice = nullptr;
    QList<QWidget *> m_yourDay;
    AttendanceClockCard *m_clock = nullptr;
    QWidget *m_quick = nullptr;
    QList<QWidget *> m_overview;
    QWidget *m_kpis = nullptr;
    QList<QWidget *> m_needsAction;
    QLabel *m_countPill = nullptr;
    LeaveApprovalsCard *m_leaveCard = nullptr;
    ErrorRetryBlock *m_queueErrorBlock = nullptr;
    DashboardTodoCard *m_todo = nullptr;
    FadeSlideIn *m_postingsBox = nullptr;
    OpenPositionsCard *m_openPositions = nullptr;
};

// Registers the HRMS home for the app's HRMS home route.
void registerHrmsHome(Navigator &navigator);
