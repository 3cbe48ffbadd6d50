#pragma once

// HR's biometric attendance: the days built from device punches for a period (paged, with a
// summary and an Excel export) and the device users the server could not match, which a user
// with the edit right maps to an employee.

#include "features/attendance/models/report_pages.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class JsonRowsModel;
class LiveState;
class LoadedStateView;
class HeaderIconButton;
class QStackedWidget;
class ReportPager;
class QVBoxLayout;
class ReportCardDelegate;
class ReportFilterBar;
class ReportListPane;
class WfTabs;

class BiometricAttendanceReportScreen : public QWidget
{
    Q_OBJECT
public:
    enum class View { Report, Unmatched };

    explicit BiometricAttendanceReportScreen(QWidget *parent = nullptr);

    View view() const { return m_view; }
    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    bool isLoadingMore() const;
    bool isExporting() const { return m_exporting; }
    bool hasMore() const;
    QString moreError() const;
    bool canMap() const { return m_canMap; }
    int page() const;
    JsonRowsModel *rows() const;
    ReportCardDelegate *delegate() const { return m_delegate; }
    const QJsonObject &summary() const { return m_summary; }
    const QList<QJsonObject> &unmatched() const { return m_unmatchedRows; }
    ReportFilterBar *filterBar() const { return m_filters; }
    ReportListPane *reportPane() const { return m_pane; }
    HeaderIconButton *exportButton() const { return m_export; }

    void setView(View view);
    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> exportReport();
    QCoro::Task<> mapDeviceUser(QString deviceUserId);

signals:
    void bootFinished();
    void loadFinished();
    void loadMoreFinished();
    void exportFinished();
    void mapFinished();

private:
    // The report's pages under the current filters.
    report_pages::FetchPage pageFetcher(std::optional<int> pageSize) const;
    QCoro::Task<> boot();
    void refresh();
    QWidget *summaryCards() const;
    QWidget *unmatchedList();

    LiveState *m_live = nullptr;
    send::SendGuard *m_mapGuard = nullptr;
    View m_view = View::Report;
    QList<QJsonObject> m_employees;
    QList<QJsonObject> m_departments;
    ReportPager *m_pager = nullptr;
    ReportCardDelegate *m_delegate = nullptr;
    QJsonObject m_summary;
    QList<QJsonObject> m_unmatchedRows;
    LoadedStateView *m_state = nullptr;
    bool m_exporting = false;
    bool m_canMap = false;

    WfTabs *m_viewTabs = nullptr;
    ReportFilterBar *m_filters = nullptr;
    QStackedWidget *m_stack = nullptr;
    ReportListPane *m_pane = nullptr;
    QWidget *m_unmatchedPage = nullptr;
    HeaderIconButton *m_export = nullptr;
    HeaderIconButton *m_reload = nullptr;
};
