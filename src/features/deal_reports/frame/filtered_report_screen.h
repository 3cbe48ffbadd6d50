#pragma once

// The frame of the filtered deal reports (net margin, detailed margin, buy-received and
// sale-transfer share lists): a report list loaded with the chosen filters, shown as a wide
// table (720 px and wider) or as cards, sorted in memory by a header tap, and exported exactly
// as shown. Two variants:
// - margin: the search filters the loaded rows at every keystroke (never sent), with the
//   "Sales Person", "Product" and "Associate Status" filters and a summary bar over the rows;
// - share list: the search is sent with every load (Enter or the arrow), "Product" only.
// The newest load wins. While a load runs, or after it failed, the exports are off and the
// summary is marked as not current: neither passes off earlier rows as the answer to the
// filters shown. A failed load of other filters shows the failure; a failed reload of the
// filters on show keeps their rows under the notice that they are not current.

#include "core/export/report_export_sink.h"
#include "features/crm_client/services/crm_result.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/frame/report_columns.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ErrorRetryBlock;
class FlowLayout;
class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReportRowsModel;
class ReportSummaryBar;
class ResizableDataTable;
class SearchableDropdown;
class LiveState;

namespace report_frame {

// Lays screen out: bar on top, page below it in a frameless scroll area that the cards follow;
// pulling past the top runs reload. Returns the scroll area.
QScrollArea *scrollPageUnder(QWidget *screen, QWidget *bar, QWidget *page, ReportCardList *cards,
                             const std::function<void()> &reload);
// A report filter's day, from 2015 to 2100, picked over screen from current (today when unset);
// none when dismissed.
QCoro::Task<std::optional<QDate>> pickFilterDate(QWidget *screen, QDate current);
// The same for one end of the period fromDate..toDate (members of screen): the picked day is
// written to that end. True when a day was picked and screen still exists.
QCoro::Task<bool> pickFilterEnd(QWidget *screen, bool from, QDate &fromDate, QDate &toDate);
// The from/to buttons' texts: the day as "dd-MM-yy", or "From date" / "To date" when unset.
void showFilterDates(QPushButton *from, QPushButton *to, const QDate &fromDate,
                     const QDate &toDate);

} // namespace report_frame

// The summary bar's figures over the rows in view: the headline decides the colour (green at
// zero or more), the last figure is shown larger.
struct ReportSummary
{
    double headline = 0;
    QList<std::pair<QString, double>> figures;
};

class FilteredReportScreen;

struct ReportFrameConfig
{
    enum class Variant { Margin, ShareList };
    Variant variant = Variant::Margin;
    QString objectName;
    QString title;       // the app bar's title
    QString tableId;
    int boxHeight = 520; // the table's box
    QString searchHint;
    QList<report_columns::Column> columns;
    QList<report_columns::ExportColumn> exportColumns;
    QString exportTitle; // "Net_Margin_On_Product"
    bool excelOnly = false;
    // The row the export columns read (a copy with worked-out values added); the row itself
    // when not given.
    std::function<QJsonObject(const QJsonObject &row)> exportRow;
    // A workbook of the report's own in place of the export columns (detailed margin).
    std::function<QCoro::Task<>(QWidget *context, QList<QJsonObject> rows)> excel;
    QString emptyIcon;
    QString emptyText;
    std::function<QCoro::Task<CrmList>(CRMService::ReportFilters)> fetch;
    // What one card of the narrow layout shows; screen is the report.
    std::function<ReportCard(const QJsonObject &row, FilteredReportScreen *screen)> card;
    // One height for every data row given the rows in view (0: the table's own).
    std::function<int(const QList<QJsonObject> &rows)> rowHeight;
    // A click on a cell that expands or collapses its row.
    std::function<void(const QJsonObject &row)> toggleExpanded;
    // The row's action menu, opened at a point on the screen (reports with an action column).
    std::function<void(FilteredReportScreen *screen, const QJsonObject &row, const QPoint &at)>
        actions;
    // Margin variant.
    QString summaryNoun; // " Sale": "3 Sales", "1 Sale"
    QString summaryIcon;
    std::function<ReportSummary(const QList<QJsonObject> &rows)> summary;
};

class FilteredReportScreen : public QWidget
{
    Q_OBJECT
public:
    ~FilteredReportScreen() override;

    // The filters as they stand (none: "All", no date).
    struct Filters
    {
        QString productId, salesPersonId, baStatus;
        QDate from, to;
    };
    Filters filters() const { return m_filters; }
    const QList<QJsonObject> &rowsInView() const;
    // Whether the rows in view answer the filters shown (false while loading or after a
    // failure).
    bool rowsAreCurrent() const { return m_current; }
    bool isNarrow() const { return m_narrow; }

    QCoro::Task<> load();

    // Draws the rows in view again (after a change of how they show, such as an expanded row).
    void refreshRows();

    // The cards of the narrow layout.
    ReportCardList *cardList() const { return m_cards; }

    // "Couldn't load report" follows: the reply's message, or a short text with the status.
    static QString failureText(const CrmList &reply);
    // "3 Sales", "1 Sale".
    static QString countText(qsizetype count, const QString &noun);

protected:
    explicit FilteredReportScreen(ReportFrameConfig config, QWidget *parent = nullptr);
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isMargin() const { return m_config.variant == ReportFrameConfig::Variant::Margin; }
    void loadFilters();
    QCoro::Task<> loadProducts();
    QCoro::Task<> loadSalesPersons();
    // The filter lists that failed say so with Retry under the bar (their drop-downs off);
    // Retry is off while a list loads.
    void showListFailures();
    void runSearch();
    QList<QJsonObject> matching(const QString &query);
    void showRows(QList<QJsonObject> rows);
    void rebuildFilterBar();
    void rebuildCards();
    void applyRowHeight();
    void refreshSummary();
    void refreshExports();
    void refreshClearButton();
    void refreshDateButtons();
    void applyLayout();
    QCoro::Task<> pickDate(bool from);
    void clearFilters();
    void onSort(int column);
    // The export values of the rows shown, worked out off the UI thread.
    QCoro::Task<QList<QVariantList>> exportValues() const;
    QCoro::Task<> exportExcel();
    QCoro::Task<> exportPdf();
    QCoro::Task<> print();
    // The export values of the rows in view (made off the UI thread) handed to sink, with the
    // export's headers and title, while the screen lives.
    QCoro::Task<> sendExport(ReportExportSink sink);

    ReportFrameConfig m_config;
    LiveState *m_live = nullptr;
    CommonAppBar *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    ReportSummaryBar *m_summary = nullptr;
    QWidget *m_filterCard = nullptr;
    QVBoxLayout *m_filterCardLayout = nullptr;
    ErrorRetryBlock *m_listsFailure = nullptr;
    QString m_productsFailure;     // why the products failed to load; empty once they load
    QString m_salesPersonsFailure; // the same for the sales persons
    int m_listsLoading = 0;        // filter lists loading
    QWidget *m_filterBar = nullptr;
    QLineEdit *m_search = nullptr;
    SearchableDropdown *m_salesPerson = nullptr;
    SearchableDropdown *m_product = nullptr;
    SearchableDropdown *m_baStatus = nullptr;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_excel = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_print = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_body = nullptr;
    ResizableDataTable *m_table = nullptr;
    ReportCardList *m_cards = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    ReportRowsModel *m_model = nullptr;

    QList<QJsonObject> m_allRows;
    QStringList m_searchTexts;       // one per loaded row
    QString m_lastQuery;             // the query the matches below answer
    QList<qsizetype> m_lastMatches;  // indexes into m_allRows
    Filters m_filters;
    std::optional<int> m_sortColumn;
    bool m_sortAscending = true;
    bool m_current = false;
    // The filters the rows on show were loaded with: a load asking for them again keeps the
    // rows, and its failure leaves them on show as not current.
    std::optional<CRMService::ReportFilters> m_shownFilters;
    bool m_narrow = false;
    bool m_laidOut = false;
};
