#pragma once

// One employee's attendance over a period: the tallies (days by status, late arrivals, hours,
// leave, overtime) over the list of the period's days. Shown as the register's body when the
// register is narrowed to one employee, or in a dialog from an employee's card; the dates can
// be narrowed to any range or stepped by month.

#include "core/load_guard.h"
#include "features/attendance/models/attendance_period.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class AttendanceCardDelegate;
class AttendanceRowsModel;
class FlowLayout;
class QLabel;
class QListView;
class QPushButton;
class LoadedStateView;
class QToolButton;
class WfEmpty;

class EmployeeBreakdown : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QJsonObject row;
        QString periodLabel;
        QString periodFrom;
        QString periodTo;
        bool embedded = false;
        QString statusFilter; // empty: none (or late arrivals)
        bool lateOnly = false;
        std::function<void()> onChanged;
    };

    explicit EmployeeBreakdown(Params params, QWidget *parent = nullptr);
    ~EmployeeBreakdown() override;

    // Opens the breakdown in a dialog; true when a day's status was changed meanwhile.
    static QCoro::Task<bool> showDialog(QWidget *context, Params params);

    // The full load: the first page of days and, with tally, a fresh tally row.
    QCoro::Task<> load(bool tally = true);
    QCoro::Task<> loadMore();

    const attendance_period::BreakdownPeriod &period() const { return *m_period; }
    QJsonObject row() const { return m_row; }
    bool isLoading() const;
    bool hasMore() const { return m_hasMore; }
    QString error() const;
    LoadedStateView *loadState() const { return m_state; }
    bool canEdit() const { return m_canEdit; }
    AttendanceRowsModel *days() const { return m_days; }
    QListView *list() const { return m_list; }

    // The period operations (each reloads when the dates changed).
    QCoro::Task<> pickRange();
    QCoro::Task<> pickMonth();
    void resetRange();
    void stepMonth(int step);

private:
    QWidget *buildHeader();
    QCoro::Task<> edit(QJsonObject record);
    QCoro::Task<> resolveRight();
    void onTap(const QModelIndex &index);
    void onMenu(const QModelIndex &index, const QPoint &pos);
    void reloadForPeriod(bool changed);
    void refresh();
    void refreshTiles();
    // The totals held answer for the dates picked.
    bool totalsShown() const;

    Params m_params;
    std::unique_ptr<attendance_period::BreakdownPeriod> m_period;
    QJsonObject m_row;
    // The dates m_row's totals answer for ("from/to"); none after a failed load.
    QString m_rowDates;
    int m_page = 1;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    bool m_canEdit = false;
    QString m_moreError;
    LoadGuard m_loads;

    AttendanceRowsModel *m_days = nullptr;
    AttendanceCardDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_listPage = nullptr;
    WfEmpty *m_empty = nullptr;
    QWidget *m_tiles = nullptr;
    FlowLayout *m_tileFlow = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_moreState = nullptr;
    QPushButton *m_moreRetry = nullptr;
    QPushButton *m_rangeChip = nullptr;
    QToolButton *m_rangeClear = nullptr;
    QLabel *m_daysChip = nullptr;
    QToolButton *m_prevMonth = nullptr;
    QToolButton *m_nextMonth = nullptr;
    QPushButton *m_monthLabel = nullptr;
};
