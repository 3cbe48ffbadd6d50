#pragma once

// The IEPF investor records desk: a search panel, one server page at a time in a grid, a
// pagination bar, a cache of visited pages, and the CSV, workbook and upload actions.

#include "core/net/net.h"
#include "features/iepf/models/iepf_query.h"
#include "features/iepf/models/iepf_record.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <chrono>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class IEPFDataSource;
class LiveState;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
namespace send {
class SendGuard;
}

class IEPFScreen : public QWidget
{
    Q_OBJECT
public:
    explicit IEPFScreen(QWidget *parent = nullptr);
    ~IEPFScreen() override;

    // Shows a page: from the cache (no request; a request in flight is cancelled) or the
    // server. Never fails to its caller.
    QCoro::Task<> fetchData(int page);
    void handleAutoSearch();
    void handleSort(const QString &sortKey, const QString &order);
    void handleColumnSortFromGrid(const QString &columnName, const QString &order);
    // Search, Clear, refresh and the page-jump field's Go.
    void search();
    void clearFilters();
    void refresh();
    void goToTypedPage();
    void setPageSize(int size);

    QCoro::Task<> exportSearchResult();
    QCoro::Task<> exportCurrentPage();
    QCoro::Task<> exportSelectedRows();
    QCoro::Task<> uploadFile();
    QCoro::Task<> checkUploadProgress(qint64 sessionId);

    static std::chrono::milliseconds pollInterval();
    static void setPollInterval(std::chrono::milliseconds interval); // tests; 0 restores 2 s

    // Read by tests and the pagination bar.
    IepfQuery query() const;
    int currentPage() const { return m_page; }
    int pages() const { return m_pages; }
    qint64 count() const { return m_count; }
    bool isRoot() const { return m_root; }
    const QList<IepfRecord> &results() const { return m_results; }
    qsizetype cachedPages() const { return m_cache.size(); }
    QList<int> selectedRows() const;
    QString showingText() const;
    QString importText() const;
    IEPFDataSource *dataSource() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    LoadedStateView *state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeFrozen();
    QWidget *buildSearchPanel();
    QWidget *buildPagination();
    QLineEdit *buildSearchField(const QString &label, const QString &name, bool autoSearch);
    void clearCacheAndLoad(int page);
    void showPage(const QList<IepfRecord> &records);
    void updateControls();
    void applyColumnWidths();
    void onHeaderClicked(int section);
    void setExporting(int delta);
    void showMessage(const QString &text, bool error);
    QCoro::Task<> saveCsv(QList<QStringList> rows, QString fileName);

    LiveState *m_live = nullptr;
    IEPFDataSource *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_frozen = nullptr; // the check and first columns, kept at the left
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_gridStack = nullptr;
    QLineEdit *m_company = nullptr, *m_investor = nullptr, *m_fh = nullptr, *m_address = nullptr,
              *m_pincode = nullptr, *m_folio = nullptr, *m_value = nullptr, *m_min = nullptr,
              *m_max = nullptr, *m_jump = nullptr;
    QComboBox *m_op = nullptr;
    QComboBox *m_size = nullptr;
    QLabel *m_total = nullptr, *m_showing = nullptr, *m_selected = nullptr, *m_pageLabel = nullptr,
           *m_import = nullptr;
    QPushButton *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr,
                *m_go = nullptr;
    HeaderIconButton *m_upload = nullptr, *m_download = nullptr, *m_exportSelected = nullptr,
                     *m_serverExport = nullptr;
    send::SendGuard *m_uploadGuard = nullptr;
    QTimer *m_debounce = nullptr;

    QString m_sortBy = QStringLiteral("id");
    QString m_sortOrder = QStringLiteral("desc");
    int m_pageSize = 20;
    QList<IepfRecord> m_results;
    int m_page = 1;
    int m_askedPage = 1; // the page of the last load begun: Retry asks for it again
    int m_pages = 1;
    qint64 m_count = 0;
    bool m_root = false;
    QHash<int, QList<IepfRecord>> m_cache;
    QHash<QString, int> m_widths;
    int m_sortSection = -1;
    int m_exporting = 0;
    int m_request = 0;
    int m_load = 0; // the loaded-state block's number for the current request
    net::CancelToken m_cancel;
    net::CancelToken m_pollCancel;
};
