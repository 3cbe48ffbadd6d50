#pragma once

// The employee's own attendance page: the clock card (clock in and out, breaks), today's
// summary or leave, and the month calendar with its figures in the stat strip.

#include "core/load_guard.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QVBoxLayout;
class WorkforceScaffold;
struct PunchLocation;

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
    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_refreshing; }
    bool isActing() const { return m_acting; }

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

    // Sends request (a punch or break call already under way), then reports done and reloads
    // with today, or shows the failure; clears the acting flag.
    QCoro::Task<> finishAction(QCoro::Task<QJsonObject> request, QString done);
    QCoro::Task<> punch(bool clockIn);
    QCoro::Task<> startBreak(QString code);
    QCoro::Task<> resume();
    QCoro::Task<> askMissedCheckouts();

    LiveState *m_live = nullptr;
    LoadGuard m_loads;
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
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_acting = false;
    bool m_missedAsked = false;
};
