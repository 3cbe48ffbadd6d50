#pragma once

// The stamp-duty settlement desk: every approved deal's stamp duty from the pending stamp
// report, in four views (pending, settled, all, nil) with a search, a deal-date range and the
// type chips, the server's total still open, a table (or cards below 640 pixels) where open
// deals are ticked and their payer chosen, single and bulk settlement, and the Excel export of
// the rows shown. A settle button stays disabled from the confirmed request until the desk has
// reloaded, so a time-out cannot be followed by a second request for the same deals.

#include "core/load_guard.h"
#include "features/payments/models/stamp_row.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class LoadedStateView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
namespace send {
class SendGuard;
}
class QToolButton;
class QVBoxLayout;
class Spinner;
class StampSettlementModel;
class StampSettlementProxy;

class StampSettlementScreen : public QWidget
{
    Q_OBJECT
public:
    enum Page { LoadingPage, ErrorPage, ContentPage };
    enum Body { EmptyBody, CardsBody, TableBody };

    explicit StampSettlementScreen(QWidget *parent = nullptr);
    ~StampSettlementScreen() override;

    bool isLoading() const { return m_loading; }
    bool isSettling() const { return m_settling; }
    // No settlement is sent while one runs, nor over rows not current (a reload failed).
    bool settleLocked() const;
    int page() const;
    int body() const;
    bool isNarrow() const { return m_narrow; }
    QString errorText() const { return m_errorText; }
    qint64 totalPending() const { return m_totalPending; }
    int skippedRows() const { return m_skipped; }

    StampSettlementModel *model() const { return m_model; }
    StampSettlementProxy *proxy() const { return m_proxy; }
    QTableView *table() const { return m_table; }
    LoadedStateView *loadedState() const { return m_state; }
    // The cards shown on narrow windows, in order.
    QList<QWidget *> cards() const;

    stamp_desk::View view() const;
    void setView(stamp_desk::View view);
    const stamp_desk::Filters &filters() const;
    void setTypeFilter(const QString &type);
    void setDateRange(const QDate &from, const QDate &to);

    // (Re)loads the report; the newest load wins.
    QCoro::Task<> load();
    // Asks, settles rows in one request, reports the answer and reloads.
    QCoro::Task<> confirmAndSettle(QList<stamp_desk::StampRow> rows);
    // Writes rows to the Excel report of the current view.
    QCoro::Task<> exportExcel(QList<stamp_desk::StampRow> rows);

signals:
    void loadFinished();
    void settleFinished();
    void exportFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilterBar();
    QWidget *buildContent();
    QWidget *buildSettleBar();
    void showPage();
    void refresh();
    void refreshTable();
    void rebuildCards();
    QWidget *card(const stamp_desk::StampRow &row);
    void applyFilters(const stamp_desk::Filters &filters);
    void setSettling(bool settling);
    void settleKey(const QString &key);
    QCoro::Task<> pickBound(bool from);

    StampSettlementModel *m_model = nullptr;
    StampSettlementProxy *m_proxy = nullptr;
    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    bool m_loading = true;
    bool m_settling = false;
    send::SendGuard *m_settleSend = nullptr;
    bool m_exporting = false;
    bool m_narrow = false;
    QString m_errorText;
    qint64 m_totalPending = 0;
    int m_skipped = 0;

    CommonAppBar *m_bar = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_searchClear = nullptr;
    QPushButton *m_fromChip = nullptr;
    QPushButton *m_toChip = nullptr;
    QToolButton *m_clearDates = nullptr;
    QList<QPushButton *> m_typeChips;
    LoadedStateView *m_state = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_summaryCount = nullptr;
    QLabel *m_summaryTotal = nullptr;
    QLabel *m_skippedNote = nullptr;
    QList<QPushButton *> m_viewChips;
    QWidget *m_selectAllRow = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QLabel *m_selectAllText = nullptr;
    QPushButton *m_selectionClear = nullptr;
    QFrame *m_nilNote = nullptr;
    QLabel *m_rowCount = nullptr;
    QPushButton *m_export = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_emptyText = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QList<QPointer<QWidget>> m_cardWidgets;
    QTableView *m_table = nullptr;
    QWidget *m_reserve = nullptr;
    QFrame *m_settleBar = nullptr;
    QLabel *m_barCount = nullptr;
    QLabel *m_barAmount = nullptr;
    QPushButton *m_barClear = nullptr;
    QPushButton *m_barSettle = nullptr;
    Spinner *m_barSpinner = nullptr;
};
