#pragma once

// HR's register of everybody's attendance: one period at a time (a day, month, year, week or
// financial year), narrowed to an employee and to a status or late arrivals. The day view
// lists employee-days; the other views list one tally per employee, or the breakdown of the
// one employee picked. Corrections, manual entry and month downloads start here.

#include "core/load_guard.h"
#include "features/attendance/models/attendance_period.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AttendanceCardDelegate;
class AttendanceRowsModel;
class EmployeeBreakdown;
class GhostTextController;
class HeaderIconButton;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
class WorkforceScaffold;

class AllAttendanceScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AllAttendanceScreen(QWidget *parent = nullptr);
    ~AllAttendanceScreen() override;

    // The late-arrivals value of the status filter.
    static QString lateFilter() { return QStringLiteral("_LATE"); }

    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    void setPeriodKind(attendance_period::Kind kind);
    void changePeriod(int delta);
    void goToCurrent();
    void showDay(const QDate &day);
    void clearDay();
    void setStatusFilter(const QString &filter);
    void selectEmployee(const QJsonObject &employee);
    void clearEmployee();
    // The download of one month: "summary", "days", "leave" or "balances".
    QCoro::Task<> exportMonth(QString kind, QDate month);

    const attendance_period::RegisterPeriod &period() const { return m_period; }
    bool isLoading() const { return m_loading; }
    LoadedStateView *loadedState() const { return m_state; }
    bool isExporting() const { return m_exporting; }
    bool hasMore() const { return m_hasMore; }
    int total() const { return m_total; }
    bool canEnterManually() const { return m_canManual; }
    std::optional<qint64> pickedEmployee() const { return m_employeeId; }
    AttendanceRowsModel *dayRecords() const { return m_dayModel; }
    AttendanceRowsModel *employeeRows() const { return m_rowModel; }
    EmployeeBreakdown *embeddedBreakdown() const { return m_breakdown; }
    // The stat strip's tiles as "value label".
    QStringList statTexts() const;
    static QString hoursText(double hours);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> exportAction(QString kind);
    QCoro::Task<> enterManually();
    QCoro::Task<> editStatus(QJsonObject record);
    QCoro::Task<> showEmployeeBreakdown(QJsonObject row);
    QCoro::Task<> pickDay();
    QWidget *buildBar();
    QWidget *buildPeriodBar();
    QWidget *buildSearch();
    void onDayTap(const QModelIndex &index);
    void onDayMenu(const QModelIndex &index, const QPoint &pos);
    void refresh();
    void refreshStats();
    void refreshBody();
    void refreshSuggestions();
    void openSuggestions();
    void closeSuggestions();
    void message(const QString &text, bool err = false);
    void startLoad();
    QString periodFilterStatus() const;
    QString filterLabel() const;
    bool oneEmployee() const;

    attendance_period::RegisterPeriod m_period;
    QList<QJsonObject> m_employees;
    bool m_employeesFailed = false; // the last load could not read the employees
    QStringList m_employeeNames;
    std::optional<qint64> m_employeeId;
    QString m_statusFilter;
    bool m_loading = true;
    LoadedStateView *m_state = nullptr;
    bool m_loadingMore = false;
    bool m_exporting = false;
    bool m_hasMore = false;
    bool m_canManual = false;
    bool m_viewAllowed = true;
    bool m_failed = false;
    QString m_failure;
    int m_page = 1;
    int m_total = 0;
    LoadGuard m_loads;

    AttendanceRowsModel *m_dayModel = nullptr;
    AttendanceRowsModel *m_rowModel = nullptr;
    AttendanceRowsModel *m_employeeModel = nullptr;
    QSortFilterProxyModel *m_suggestionProxy = nullptr;
    AttendanceCardDelegate *m_dayDelegate = nullptr;
    AttendanceCardDelegate *m_rowDelegate = nullptr;

    QStackedWidget *m_body = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_panelPage = nullptr;
    QWidget *m_dayPage = nullptr;
    QListView *m_dayList = nullptr;
    QLabel *m_dayFooter = nullptr;
    QPushButton *m_reload = nullptr;
    QListView *m_rowList = nullptr;
    QWidget *m_rowViewport = nullptr; // compared only: it may be gone before this
    QWidget *m_breakdownPage = nullptr;
    EmployeeBreakdown *m_breakdown = nullptr;
    QString m_breakdownKey;

    QLineEdit *m_search = nullptr;
    GhostTextController *m_ghost = nullptr;
    QToolButton *m_searchClear = nullptr;
    QListView *m_suggestions = nullptr;
    QLabel *m_noMatch = nullptr;
    QList<QPushButton *> m_kindChips;
    QLabel *m_periodTitle = nullptr;
    QPushButton *m_current = nullptr;
    QPushButton *m_dateChip = nullptr;
    QToolButton *m_dateClear = nullptr;
    QPushButton *m_filterChip = nullptr;
    HeaderIconButton *m_filterButton = nullptr;
    HeaderIconButton *m_manualButton = nullptr;
    HeaderIconButton *m_downloadButton = nullptr;
    WorkforceScaffold *m_scaffold = nullptr;
    QLabel *m_downloadSpinner = nullptr;
};
