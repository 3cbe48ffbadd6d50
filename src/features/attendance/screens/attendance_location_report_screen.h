#pragma once

// HR's evidence of where employees punched: coverage of located punches for a period and
// filters, the employees who punch without a location, and one card per employee-day with
// both ends; pages in as the user scrolls and exports every page to a workbook.

#include "features/attendance/models/report_pages.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class JsonRowsModel;
class LiveState;
class LoadedStateView;
class QHBoxLayout;
class QStackedWidget;
class ReportPager;
class ReportCardDelegate;
class ReportFilterBar;
class ReportListPane;
class SearchableDropdown;

class AttendanceLocationReportScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AttendanceLocationReportScreen(QWidget *parent = nullptr);

    bool isLoading() const;
    bool isLoadingMore() const;
    bool isExporting() const { return m_exporting; }
    bool hasMore() const;
    int page() const;
    int count() const { return m_count; }
    std::optional<QString> loadError() const;
    std::optional<QString> flagFilter() const { return m_flag; }
    std::optional<QString> sourceFilter() const { return m_source; }
    const QJsonObject &summary() const { return m_summary; }
    JsonRowsModel *rows() const;
    ReportCardDelegate *delegate() const { return m_delegate; }
    ReportFilterBar *filterBar() const { return m_filters; }
    ReportListPane *reportPane() const { return m_pane; }
    LoadedStateView *loadedState() const { return m_state; }
    HeaderIconButton *exportButton() const { return m_export; }
    HeaderIconButton *manualEntryButton() const { return m_manual; }

    // The file's employee part: the filtered employee's name when the list knows them.
    std::optional<QString> employeeName() const;

    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> exportReport();
    // Chip taps: the selected chip clears the filter, another sets it; both reload.
    void tapFlag(const std::optional<QString> &flag);
    // A gap line: filter on that employee and reload.
    void filterOnEmployee(qint64 id);

signals:
    void bootFinished();
    void loadFinished();
    void loadMoreFinished();
    void exportFinished();

private:
    QCoro::Task<> boot();
    // The report's pages under the current filters.
    report_pages::FetchPage pageFetcher(std::optional<int> pageSize) const;
    QCoro::Task<> enterManually();
    void refresh();
    QWidget *header();
    QWidget *coverageCard() const;
    QWidget *gapsCard();

    LiveState *m_live = nullptr;
    QList<QJsonObject> m_employees;
    std::optional<QString> m_flag;
    std::optional<QString> m_source;
    ReportPager *m_pager = nullptr;
    ReportCardDelegate *m_delegate = nullptr;
    QJsonObject m_summary;
    int m_count = 0;
    bool m_exporting = false;

    ReportFilterBar *m_filters = nullptr;
    SearchableDropdown *m_sourcePicker = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QWidget *m_chips = nullptr;
    LoadedStateView *m_state = nullptr;
    ReportListPane *m_pane = nullptr;
    HeaderIconButton *m_manual = nullptr;
    HeaderIconButton *m_export = nullptr;
    HeaderIconButton *m_reload = nullptr;
};
