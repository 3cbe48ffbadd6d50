#pragma once

// The training calendar: programmes by month on a calendar, and the Attendance, Feedback and
// Reports tabs. Organisers (the server's can_view_all) see every programme; participants
// their own.

#include "features/training/widgets/training_framed_screen.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LoadedStateView;
class TrainingStateFrame;
class QVBoxLayout;
class WorkforceScaffold;
struct WfStat;

class TrainingCalendarScreen : public TrainingFramedScreen
{
    Q_OBJECT
public:
    explicit TrainingCalendarScreen(QWidget *parent = nullptr);

    QCoro::Task<> load() override;
    QCoro::Task<> loadReports();

    LoadedStateView *reportsState() const;
    QString selectedTab() const { return m_tab; }
    QDate viewedMonth() const { return m_month; }
    std::optional<QDate> selectedDay() const { return m_selected; }
    bool canViewAll() const { return m_canViewAll; }
    QList<QJsonObject> programmes() const { return m_programmes; }

    void switchTab(const QString &key);
    void tapDay(QDate day);
    void pageMonth(QDate firstOfMonth);

    // The programmes listed under the calendar (the selected day's, else the month's).
    QList<QJsonObject> listed() const;
    QList<QJsonObject> onDay(QDate day) const;
    // The start day of a new programme: tomorrow in the current month or a past one, else the
    // viewed month's first day (India dates).
    QDate defaultDay() const;
    QStringList categories() const;
    // The card's time line of a programme, as the list shows it now.
    QString timeLine(const QJsonObject &programme) const;

    // The phase colours of the programmes on each day of a month, in list order (worked out
    // once for the month: each programme's first and last day are read once).
    static QHash<QDate, QList<QColor>> markersOfMonth(const QList<QJsonObject> &programmes, QDate firstOfMonth);

    static bool sideBySide(int contentWidth) { return contentWidth >= 980; }
    int contentWidth() const;

signals:
    void loaded();
    void reportsLoaded();
    void returned();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render() override;
    QWidget *programsTab();
    QWidget *calendarCard();
    QWidget *monthList();
    QWidget *programCard(const QJsonObject &p);
    QWidget *dateBlock(const QJsonObject &p);
    QWidget *attendanceTab();
    QWidget *feedbackTab();
    QWidget *reportsTab();
    QWidget *reportsBody();
    QWidget *cardTitle(const QJsonObject &p, QWidget *trailing = nullptr);
    QWidget *rollCard(const QJsonObject &p);
    QWidget *ratingCard(const QJsonObject &p);
    QWidget *emptyList(QWidget *panel);
    // The grid, its pull-down reloading the programmes (or the reports).
    QWidget *refreshing(class WfCardGrid *grid, bool reports = false);
    QWidget *tabs();
    QList<WfStat> stats() const;
    QWidget *fab();

    QList<QJsonObject> ran() const;
    bool rollOpen(const QJsonObject &p) const;
    bool started(const QJsonObject &p) const;
    std::optional<int> dayNumber(const QJsonObject &p) const;
    QString layoutKey() const;

    QCoro::Task<> open(QJsonObject programme, QString focus);
    QCoro::Task<> schedule();
    QCoro::Task<> uploadReport();
    QCoro::Task<> deleteReport(QJsonObject report);
    QCoro::Task<> feedback(QJsonObject programme);

    send::SendGuard *m_deleteSend = nullptr; // one delete at a time
    QVBoxLayout *m_root = nullptr;
    TrainingStateFrame *m_reportsFrame = nullptr;
    QList<QJsonObject> m_programmes;
    bool m_canViewAll = false;
    bool m_canEdit = false;
    QString m_tab = QStringLiteral("programs");
    QDate m_month;
    std::optional<QDate> m_selected;
    QList<QJsonObject> m_reports;
    bool m_reportsLoaded = false;
    bool m_rollPending = true;
    std::optional<QString> m_shownRollFilter; // what the last roll filter bar showed
    QString m_reportSearch;
    QString m_layoutKey;
};
