#pragma once

// The employee's own attendance page: the clock card (clock in and out, breaks), today's
// summary or leave, and the month calendar with its figures in the stat strip.

#include "features/hrms_client/models/punch_location.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace punch_check {
enum class Punch;
}
namespace send {
class SendGuard;
}

class LiveState;
class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;

class AttendanceScreen : public QWidget
{
    Q_OBJECT
public:
    // Width from which the cards stand in two columns.
    static constexpr int kTwoColumnWidth = 960;

    explicit AttendanceScreen(QWidget *parent = nullptr);
    ~AttendanceScreen() override;

    // Page state, read by tests.
    QDate shownMonth() const { return m_shownMonth; }
    std::optional<QDate> selectedDay() const { return m_selectedDay; }
    const QHash<QString, QJsonObject> &recordsByDate() const { return m_records; }
    std::optional<QJsonObject> todayRecord() const { return m_today; }
    std::optional<int> weekOffDay() const { return m_weekOffDay; }
    // Before the first answer too.
    bool isLoading() const;
    // A load of the month is running.
    bool isRefreshing() const;
    LoadedStateView *state() const { return m_state; }
    // A punch or break send (or its location prompt) is running.
    bool isActing() const;
    // Shown on the clock card while a timed-out punch could not be confirmed either way.
    QString punchNote() const { return m_punchNote; }

    // Loads the shown month; withToday also makes sure today's record is current.
    QCoro::Task<> load(bool withToday = false);
    // Turns the calendar to month (its first day kept in the calendar's range) and loads it.
    void showMonth(const QDate &month);
    // What tapping a day does: selects it and opens its details.
    QCoro::Task<> openDay(QDate day);

    static QString dateKey(const QDate &date);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *buildBody();
    QWidget *clockCard();
    QWidget *todayCard();
    QWidget *calendarCard();
    QWidget *breakButton(bool canBreak);
    void message(const QString &text, bool error = false);

    // Sends one punch or break through its guard, then reports done and reloads with today;
    // after a time-out the guard's check reloads today's record.
    QCoro::Task<> sendPunch(punch_check::Punch kind, QString done,
                            std::optional<PunchLocation> where, QString breakType,
                            std::optional<QString> note);
    QCoro::Task<> punch(bool clockIn);
    QCoro::Task<> startBreak(QString code);
    QCoro::Task<> resume();
    QCoro::Task<> askMissedCheckouts();

    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_rows = nullptr; // the page, inside m_state
    QVBoxLayout *m_root = nullptr;
    QPointer<WorkforceScaffold> m_scaffold;
    bool m_twoColumns = false;

    QDate m_shownMonth;
    std::optional<QDate> m_selectedDay;
    QHash<QString, QJsonObject> m_records;
    std::optional<QJsonObject> m_today;
    QHash<QString, QJsonObject> m_holidays;
    std::optional<int> m_holidaysYear;
    std::optional<int> m_weekOffDay;
    // The holidays or the weekly off failed to load: told on the calendar with Retry.
    QString m_calendarGap;
    bool m_settling = false;                // the location prompt, or the reload after a punch
    QList<send::SendGuard *> m_punchGuards; // by punch_check::Punch
    QString m_punchNote;
    bool m_missedAsked = false;
};
