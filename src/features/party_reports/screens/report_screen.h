#pragma once

// The six receivable and payable report screens on one frame: the summary bar (count and
// total), the summaries' "View Full Detail List", the filter bar (server filters; the details
// add a search over the loaded rows), the export bar (Excel, PDF, Print of the rows shown in
// their order), then the loading, failed, empty state or the rows as a table (720 pixels and
// wider) or cards. The newest load wins; a failed or running load never lets the previous
// filters' rows count, total or export as the current ones.

#include "core/export/report_export_sink.h"
#include "core/load_guard.h"
#include "features/party_reports/frame/report_spec.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ResizableDataTable;

namespace party_reports {

class CodeCell;
class ReportCardDelegate;
class ReportTableModel;
class ReportTableProxy;

class ReportScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 720;
    static constexpr int kTableBoxHeight = 520;

    // Details: partyId (none: every party) and partyName (in the title when not empty).
    explicit ReportScreen(ReportKind kind, std::optional<qint64> partyId = std::nullopt,
                          const QString &partyName = {}, QWidget *parent = nullptr);
    ~ReportScreen() override;

    const ReportSpec &spec() const { return m_spec; }
    QString title() const;
    bool isLoading() const { return m_loading; }
    // Whether the rows shown answer the filters shown (a load for them succeeded).
    bool isCurrent() const { return m_current; }
    QString errorText() const { return m_errorText; }
    bool isNarrow() const { return m_narrow; }
    std::optional<qint64> partyId() const { return m_partyId; }

    ReportTableModel *model() const { return m_model; }
    ReportTableProxy *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    QListView *cards() const { return m_cards; }
    LoadedStateView *state() const { return m_state; }
    std::optional<int> sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    // A picked date (the picker calls these). A From after the To moves the To to it, a To
    // before the From moves the From, so an inverted range is never sent. Then loads.
    void setFromDate(const QDate &date);
    void setToDate(const QDate &date);
    void setProduct(const QString &id);
    void setSalesPerson(const QString &id);
    void setDeliveryStatus(const QString &code);
    void clearFilters();
    bool hasFilters() const;

    // A header tap on column: ascending, or the other way on the sort column.
    void sortBy(int column);
    // Opens the party's detail (summaries) or the deal detail (associate detail) of the row
    // shown at position row.
    void openRow(int row);
    // Headers and rows of the exports, the rows shown in their order.
    QStringList exportHeaders() const;
    QList<QVariantList> exportRows() const;

    QCoro::Task<> load();
    // exportRows() worked out off the UI thread (large reports).
    QCoro::Task<QList<QVariantList>> exportRowsInBackground() const;
    QCoro::Task<> exportExcel();
    QCoro::Task<> exportPdf();
    QCoro::Task<> printReport();

signals:
    void loadFinished();
    void exportFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The export rows (worked out off the UI thread) handed to sink with the headers and the
    // export's title while the screen lives; exportFinished after.
    QCoro::Task<> sendExport(ReportExportSink sink);
    QWidget *buildSummaryBar();
    QWidget *buildExportBar();
    void buildFilterControls();
    void rebuildFilterBar();
    QWidget *buildContent();
    void loadFilterOptions();
    QCoro::Task<> loadProducts();
    QCoro::Task<> loadSalesPersons();
    void showListFailures();
    QCoro::Task<> pickDate(bool from);
    void runSearch();
    void clearSort();
    void refreshBars();
    void showRows();
    void showEmptyState();
    void openDetail(const QJsonObject &row);
    QCoro::Task<> showDealDetail(QJsonObject row);
    void onTapped(const QModelIndex &index);

    const ReportSpec &m_spec;
    std::optional<qint64> m_partyId;
    QString m_partyName;
    LoadGuard m_loads;
    bool m_loading = true;
    bool m_current = false;
    bool m_narrow = false;
    QString m_errorText;
    QDate m_from;
    QDate m_to;
    QString m_product;
    QString m_salesPerson;
    QString m_delivery;
    std::optional<int> m_sortColumn;
    bool m_sortAscending = true;
    int m_stateLoad = 0;
    // The filter lists' last failures, told under the filters with their Retry.
    QString m_productsFailure, m_personsFailure;
    int m_listsLoading = 0;

    ReportTableModel *m_model = nullptr;
    ReportTableProxy *m_proxy = nullptr;
    CommonAppBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_totalNote = nullptr;
    QVBoxLayout *m_filterHolder = nullptr;
    ErrorRetryBlock *m_listsFailure = nullptr;
    QWidget *m_filterBar = nullptr;
    QList<QWidget *> m_filterControls;
    QLineEdit *m_search = nullptr;
    QToolButton *m_searchAction = nullptr; // summary: the arrow; detail: the clear button
    QComboBox *m_productBox = nullptr;
    QComboBox *m_personBox = nullptr;
    QComboBox *m_deliveryBox = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_print = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QStackedWidget *m_views = nullptr;
    ResizableDataTable *m_table = nullptr;
    CodeCell *m_codeCell = nullptr;
    QListView *m_cards = nullptr;
    ReportCardDelegate *m_cardDelegate = nullptr;
};

} // namespace party_reports
