#pragma once

// The TDS settlement desk: the company TDS still to deposit and the client TDS still to
// record, of every approved deal, loaded together from two reports and shown as one table,
// newest deal first, with the server's two open totals. Rows are filtered by view (pending,
// settled, all, nil), deal type, deal-date range and search, and exported to Excel. A pending
// company row is settled with its challan details, a pending client row gets its certificate
// reference recorded; after either request answers, whatever the outcome, the desk reloads
// before another can be sent.

#include "core/load_guard.h"
#include "features/payments/models/tds_row.h"

#include <QDate>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class LoadedStateView;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ResizableDataTable;
class TdsCellDelegate;
class TdsSettlementFilter;
class TdsSettlementModel;

class TdsSettlementScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "tds_settlement_screen";

    explicit TdsSettlementScreen(QWidget *parent = nullptr);
    ~TdsSettlementScreen() override;

    bool isLoading() const { return m_loading; }
    // No row is sent from a desk not current (its reload failed): its buttons are off.
    bool settleLocked() const;
    QString loadError() const { return m_loadError; }
    TdsSettlementModel *model() const { return m_model; }
    TdsSettlementFilter *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    LoadedStateView *loadedState() const { return m_state; }
    qint64 companyPending() const { return m_companyPending; }
    qint64 clientPending() const { return m_clientPending; }

    // The deal-date range: a from date after the to date moves the to date up to it, a to
    // date before the from date moves the from date down to it. An invalid date clears that
    // end.
    void setFromDate(const QDate &date);
    void setToDate(const QDate &date);
    void setView(tds::View view);
    // The text of the empty state for the current view.
    QString emptyText() const;

    // (Re)loads both reports; the newest load wins.
    QCoro::Task<> load();
    // The settle (company) or record (client) dialog of the pending row with that key; reports
    // its outcome and reloads.
    QCoro::Task<> openAction(QString key);
    // Writes the rows shown to a workbook in Downloads and opens it.
    QCoro::Task<> exportExcel();

signals:
    void loadFinished();
    void exportFinished();

private:
    QWidget *buildFilterBar();
    QWidget *buildContent(QWidget *parent);
    QCoro::Task<> pickDate(bool from);
    void chooseSettler(const QModelIndex &index, const QRect &area);
    void applyFilter();
    void showState();
    void updateCounts();
    void updateDateChips();

    TdsSettlementModel *m_model = nullptr;
    TdsSettlementFilter *m_proxy = nullptr;
    TdsCellDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    bool m_loading = true;
    QString m_loadError;
    qint64 m_companyPending = 0;
    qint64 m_clientPending = 0;
    int m_skipped = 0; // unreadable rows of the last load
    bool m_actionOpen = false;
    bool m_exporting = false;
    tds::Filter m_filter;

    CommonAppBar *m_bar = nullptr;
    QStackedWidget *m_results = nullptr;
    LoadedStateView *m_state = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clearSearch = nullptr;
    QPushButton *m_fromChip = nullptr;
    QPushButton *m_toChip = nullptr;
    QToolButton *m_clearDates = nullptr;
    QButtonGroup *m_typeChips = nullptr;
    QButtonGroup *m_viewChips = nullptr;
    QLabel *m_companyTotal = nullptr;
    QLabel *m_clientTotal = nullptr;
    QWidget *m_nilNote = nullptr;
    QLabel *m_rowCount = nullptr;
    QPushButton *m_export = nullptr;
    ResizableDataTable *m_table = nullptr;
    QLabel *m_emptyText = nullptr;
};
