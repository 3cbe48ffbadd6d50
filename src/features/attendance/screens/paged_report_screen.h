#pragma once

// The frame of HR's paged attendance reports: a period filter bar over report cards paged in
// from the server as the user scrolls, Export to Excel and Refresh in the header, and a load
// state whose failure keeps no rows or figures of an earlier answer. The staff lists and the
// page's own rights load after the first frame, then the first page.

#include "features/attendance/models/report_pages.h"
#include "features/attendance/models/report_period.h"
#include "features/attendance/widgets/report_card_delegate.h"
#include "features/attendance/widgets/report_list_pane.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class JsonRowsModel;
class LiveState;
class LoadedStateView;
class ReportPager;
class ReportFilterBar;

class PagedReportScreen : public QWidget
{
    Q_OBJECT
public:
    bool isLoading() const;
    bool isLoadingMore() const;
    bool isExporting() const { return m_exporting; }
    bool hasMore() const;
    int page() const;
    JsonRowsModel *rows() const;
    ReportCardDelegate *delegate() const { return m_delegate; }
    const QJsonObject &summary() const { return m_summary; }
    ReportFilterBar *filterBar() const { return m_filters; }
    ReportListPane *reportPane() const { return m_pane; }
    HeaderIconButton *exportButton() const { return m_export; }

    // The first page under the filters; the newest load wins, a late answer is dropped.
    QCoro::Task<> load();
    QCoro::Task<> loadMore();
    QCoro::Task<> exportReport();

signals:
    void bootFinished();
    void loadFinished();
    void loadMoreFinished();
    void exportFinished();

protected:
    PagedReportScreen(const QString &objectName, ReportCardDelegate::Describe card, int cardLines,
                      ReportPeriod::Kind period, const QString &emptyText, QWidget *parent);

    // The load state over content (the pane, or what holds it); retries and every end of a
    // load redraw the page.
    LoadedStateView *holdState(QWidget *content, const QString &objectName);
    // The page in its scaffold under title and actions; it boots once shown.
    void setFrame(const QString &title, const QList<QWidget *> &actions, QWidget *body);
    // The spinner on Export while it runs; Refresh while no load runs.
    void showBusy();

    // The report's pages under the current filters.
    virtual report_pages::FetchPage pageFetcher(std::optional<int> pageSize) const = 0;
    // The page's own rights, after the staff lists.
    virtual QCoro::Task<> prepare() { co_return; }
    // What names the view the filters ask for: a load of the same key is a reload of it.
    virtual QString viewKey() const;
    // The first answer, and what is wrong with its shape.
    virtual QCoro::Task<QJsonObject> fetchFirst();
    virtual std::optional<QString> faultOf(const QJsonObject &answer) const;
    // Takes a good first answer; the entries that could not be read.
    virtual int apply(const QJsonObject &answer) = 0;
    // A failed load: what the page holds besides the pager and summary goes.
    virtual void dropAnswer() {}
    virtual bool pagesIn() const { return true; }
    // Writes the pages of an export (what it names taken when the export starts).
    virtual report_list_pane::WritePages exportWriter() = 0;
    virtual void refresh() = 0;

    LiveState *m_live = nullptr;
    ReportPager *m_pager = nullptr;
    ReportCardDelegate *m_delegate = nullptr;
    QList<QJsonObject> m_employees;
    // The staff lists' load, and its last failure (empty once they came).
    bool m_peopleLoading = true;
    QString m_peopleFailure;
    bool peopleReady() const { return !m_peopleLoading && m_peopleFailure.isEmpty(); }
    // Loads the staff lists again unless a load runs.
    void retryPeople();
    QJsonObject m_summary;
    bool m_exporting = false;
    ReportFilterBar *m_filters = nullptr;
    ReportListPane *m_pane = nullptr;
    LoadedStateView *m_state = nullptr;
    HeaderIconButton *m_export = nullptr;
    HeaderIconButton *m_reload = nullptr;

private:
    QCoro::Task<> boot();
    // The employee and department pickers' lists; a failure shows in the filter bar with Retry.
    QCoro::Task<> loadPeople();
};
