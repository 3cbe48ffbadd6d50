#pragma once

// The first screen of the HRMS portal, the employee's day at a glance: greeting and day picker,
// notice banner, celebrations, the attendance clock card and quick actions, the overview KPIs,
// leave requests waiting for the user, the to-do card and open job postings. The day is an
// India calendar day; answers for another day or from an older load are dropped.

#include "features/hrms_client/models/punch_location.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace punch_check {
enum class Punch;
}
namespace send {
class SendGuard;
}

class AttendanceClockCard;
class CelebrationsSection;
class DashboardTodoCard;
class LoadedStateView;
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
    // A clock-card send (or its location prompt) is running.
    bool isBusy() const;
    // Shown on the clock card while a timed-out punch could not be confirmed either way; empty
    // when none.
    QString punchNote() const { return m_punchNote; }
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
    void syncDayState();
    void fillHeader();
    void fillNotice();
    void fillKpis();
    void fillQuickActions();
    void msg(const QString &text, bool error = false);
    bool live() const;
    QCoro::Task<> loadUsername();
    QCoro::Task<> punch(QString action, QString success, bool in);
    // Sends one clock-card request through its guard: on success the message and a reload;
    // after a time-out the guard's check reloads today's record.
    QCoro::Task<> sendPunch(punch_check::Punch kind, QString success,
                            std::optional<PunchLocation> where, QString breakType,
                            std::optional<QString> note);
    void notify(const QString &text, bool error, bool info);
    send::SendGuard *guardFor(punch_check::Punch kind) const;
    QCoro::Task<> maybeGateOnboarding();
    QCoro::Task<> startupPrompts();
    QCoro::Task<> openBreakdown(QString metric, QString title, QString icon, QColor color);
    QCoro::Task<> openApplyLeave();
    QCoro::Task<> openRegularize();

    LiveState *m_live = nullptr;
    HrmsPageShell *m_frame = nullptr;
    QString m_userName;
    QDate m_day;
    std::optional<QJsonObject> m_dashboard;
    QDate m_dashboardDay;
    QString m_kpiStamp;
    QJsonArray m_leaveQueue;
    QJsonArray m_postings;
    int m_queueSkipped = 0;
    int m_postingsSkipped = 0;
    int m_shownPostingsSkipped = 0;
    QString m_loadError;
    QString m_queueError;
    bool m_queueKept = false; // the queue on show is the day's earlier answer, its reload failed
    QString m_postingsError;
    int m_running = 0;
    int m_loadSerial = 0;
    int m_appliedSerial = 0;
    bool m_everLoaded = false;
    bool m_settling = false;                // the location prompt, or the reload after a punch
    QList<send::SendGuard *> m_punchGuards; // by punch_check::Punch
    send::SendGuard *m_decideGuard = nullptr;
    QString m_punchNote;
    bool m_announcementDone = false;
    bool m_missedAsked = false;
    bool m_wide = true;

    // The body's parts, rebuilt when the frame builds a new body.
    QWidget *m_content = nullptr;
    LoadedStateView *m_dayState = nullptr; // the day's sections: loading, failed or shown
    int m_dayStateSerial = 0;              // the load the state's spinner stands for
    QWidget *m_page = nullptr;
    ProfileAvatar *m_avatar = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_subline = nullptr;
    QLabel *m_dayText = nullptr;
    QLabel *m_calendar = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QPushButton *m_todayButton = nullptr;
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
    class PillLabel *m_countPill = nullptr;
    LeaveApprovalsCard *m_leaveCard = nullptr;
    LoadedStateView *m_queueState = nullptr; // around the leave approvals card
    int m_queueLoad = 0;
    DashboardTodoCard *m_todo = nullptr;
    FadeSlideIn *m_postingsBox = nullptr;
    OpenPositionsCard *m_openPositions = nullptr;
};

// Registers the HRMS home for the app's HRMS home route.
void registerHrmsHome(Navigator &navigator);
