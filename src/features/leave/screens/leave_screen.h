#pragma once

// The employee's own leave page: for one year, the balances with the year-end reminders; for a
// period (a month of that year, or the whole year) the leave requests and short leaves with
// their decisions. From here the employee applies, asks for short leave and withdraws what is
// still pending. Every figure comes from the server; the page sums, filters and words them.


#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}

class LiveState;
class QPushButton;
class QScrollArea;
class LoadedStateView;
class WorkforceScaffold;

class LeaveScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LeaveScreen(QWidget *parent = nullptr);

    // The years offered by the year picker, newest first: from the larger of the current year
    // and the latest year with leave down to the join year (the current year minus 5 when
    // unknown), lowered to the earliest year with leave and to year; at most 31 years.
    static QList<int> yearOptions(int currentYear, int year, std::optional<int> joinYear,
                                  const QSet<int> &yearsWithLeave);

    QCoro::Task<> load();
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    QString filter() const { return m_filter; }
    // A new year reloads; a new month only redraws. Both reset the filter to "ALL".
    void setYear(int year);
    void setMonth(int month);
    void setFilter(const QString &filter);

    // The requests and short leaves of the period, newest first; the requests under the filter.
    QJsonArray periodRequests() const;
    QJsonArray periodShortLeaves() const;
    QJsonArray visibleRequests() const;
    QList<int> yearOptions() const;

signals:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> applyForLeave();
    QCoro::Task<> requestShortLeave();
    QCoro::Task<> withdraw(qint64 id, bool shortLeave);
    QCoro::Task<> pickYear();
    void pickMonth();
    void render();
    void updateStats();
    QWidget *buildBalanceRail();
    QWidget *buildRequests(int width);
    QWidget *buildShortLeaves();
    QWidget *leaveRow(const QJsonObject &request);
    QWidget *shortLeaveRow(const QJsonObject &shortLeave);
    QWidget *filterBar();
    // "Withdraw" of a pending record; null otherwise.
    QWidget *withdrawAction(const QJsonObject &record, bool shortLeave);
    // One guard per record withdrawn, so that two rows may go at once but one row only once.
    send::SendGuard *withdrawGuard(qint64 id, bool shortLeave);
    QString periodLabel() const;
    QSet<int> yearsWithLeave() const;
    void message(const QString &text, bool err);

    LiveState *m_live = nullptr;
    QHash<qint64, send::SendGuard *> m_withdrawals;
    QJsonArray m_balances;
    QJsonArray m_requests;
    QJsonArray m_shortLeaves;
    int m_year = 0;
    int m_month = 0;
    std::optional<int> m_joinYear;
    QString m_filter = QStringLiteral("ALL");
    bool m_wide = false;

    WorkforceScaffold *m_scaffold = nullptr;
    QPushButton *m_apply = nullptr;
    LoadedStateView *m_state = nullptr;
    QScrollArea *m_scroll = nullptr;
};
