/*
 * Holds the state of a form and a history list in one widget: the loaded days and requests, the
 * chosen day, two optional times and an error text. Loading, picking, sending and withdrawing are
 * coroutines, so other events can run while one waits, and state read before a wait may be stale
 * after it.
 */
#pragma once

// An employee asks HR to mend a day of their own attendance: picks the day, the real arrival
// and departure and a reason. The page also lists their requests and withdraws pending ones.


#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QTime>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class LeaveGuard;
class LiveState;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class AttendanceRegularizeScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AttendanceRegularizeScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    LoadedStateView *loadState() const { return m_state; }
    std::optional<QString> loadError() const;
    bool isSending() const;
    LeaveGuard *leaveGuard() const { return m_leave; }
    // Gives a reference to the live list, so copy it before a co_await: a change to m_days can
    // invalidate iterators and element pointers.
    const QList<QJsonObject> &days() const { return m_days; }
    const QList<QJsonObject> &requests() const { return m_requests; }
    int maxAgeDays() const { return m_maxAge; }
    std::optional<QString> selectedDay() const { return m_selected; }
    // Empty means no time is set, which is not midnight: QTime(0, 0) is valid and makes the
    // optional true.
    std::optional<QTime> arrival() const { return m_arrival; }
    std::optional<QTime> departure() const { return m_departure; }
    std::optional<QString> formError() const { return m_error; }
    QLineEdit *reasonField() const { return m_reason; }

    // Where the calendar opens and its bounds; invalid dates when there are no days.
    QDate calendarOpening() const;
    QDate calendarFirst() const;
    QDate calendarLast() const;
    QTime departureSeed() const;

    // QCoro starts a task at the call, and dropping the returned task does not cancel it.
    QCoro::Task<> load();
    void select(const QString &date);
    QCoro::Task<> pickDay();
    QCoro::Task<> pickArrival();
    QCoro::Task<> pickDeparture();
    QCoro::Task<> submit();
    QCoro::Task<> withdraw(qint64 id);

signals:
    void loadFinished();
    void submitFinished();
    void withdrawFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void resetForm();
    void render();
    // Test for null before use, and don't keep the pointer across a change to m_days.
    const QJsonObject *selectedRecord() const;
    QDate fallbackDay() const;
    QWidget *formCard();
    QWidget *openDaysList();
    QWidget *openDayRow(const QJsonObject &day);
    QWidget *whatIsMissing(const QJsonObject &day);
    QWidget *timeField(const QString &label, const std::optional<QTime> &time,
                       const QString &placeholder, const QString &name, bool arrival);
    QWidget *history();
    QWidget *requestCard(const QJsonObject &request);

    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_page = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_body = nullptr; // the form and the history, inside m_state
    QLineEdit *m_reason = nullptr; // kept across renders
    QLabel *m_reasonCounter = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_withdraw = nullptr;
    LeaveGuard *m_leave = nullptr;
    QList<QJsonObject> m_days;
    QList<QJsonObject> m_requests;
    // Until a value is assigned, maxAgeDays() answers 31.
    int m_maxAge = 31;
    double m_standardHours = 8;
    // Default-built dates are invalid, so check isValid() before comparing.
    QDate m_earliest;
    QDate m_latest;
    // Held as text while the bounds are QDate, so parse it before comparing them.
    std::optional<QString> m_selected;
    bool m_askingNextDay = false;
    std::optional<QTime> m_arrival;
    std::optional<QTime> m_departure;
    std::optional<QString> m_error;
    bool m_wide = false;
};
