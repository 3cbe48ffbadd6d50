#pragma once

// "Approved Payments": the register of approved payments. Server-side filters (payment dates,
// from the start of the financial year by default; type; payee kind), a search over the
// loaded rows (250 ms after the last key), the count and rupee total of the rows shown, Excel
// and PDF export of the rows shown, and the payment form behind the add button. A failed load
// shows the error with a retry in place of the rows.

#include "core/load_guard.h"
#include "core/register/row_reader.h"
#include "features/payments/models/payment_register_model.h"

#include <QDate>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class HeaderIconButton;
class LiveState;
class LoadedStateView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class ResizableDataTable;

class PaymentListScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "payment_list_screen";
    static constexpr int kSearchDebounceMs = 250;
    enum Body { LoadingBody, ErrorBody, EmptyBody, TableBody };

    // today: the day the financial year's start is taken from (India's today when invalid).
    explicit PaymentListScreen(QWidget *parent = nullptr, QDate today = {});
    ~PaymentListScreen() override;

    bool isLoading() const { return m_loading; }
    bool canReverse() const { return m_canReverse; }
    int body() const;
    QString errorText() const { return m_errorText; }
    QString emptyText() const;
    QString countText() const;
    QString totalText() const; // empty while nothing is shown
    const payment_register::Filters &filters() const { return m_filters; }
    bool hasFilters() const;
    PaymentRegisterModel *model() const { return m_model; }
    PaymentRegisterProxy *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }
    bool isExporting() const { return !m_exporting.isEmpty(); }

    // Server filters; each change reloads.
    void setDateFrom(QDate date);
    void setDateTo(QDate date);
    void setTypeFilter(const QString &type);
    void setPayeeFilter(const QString &payee);
    // Drops every filter (the financial-year start too) and the search, then reloads.
    void clearFilters();
    // Applies the typed search now.
    void applySearch();

    // Loads the rows; the newest load wins.
    QCoro::Task<> load();
    // Writes the shown rows as "xlsx" or "pdf" and tells the outcome.
    QCoro::Task<> download(QString format);
    // Opens the payment form; reloads when it closes with true.
    QCoro::Task<> openAddPayment();

signals:
    void loadFinished();
    void exportFinished();
    // A row was opened (its detail).
    void entryRequested(const SharePayment &payment);

private:
    void refresh();
    // The count pill on show only with an answer on show.
    void showCount();
    void refreshFilterControls();
    void changeFilters(const payment_register::Filters &filters);
    QCoro::Task<> pickDate(bool first);
    QCoro::Task<> loadPermission();
    // The payment's detail sheet; reloads after a reversal made from it.
    QCoro::Task<> openEntry(SharePayment payment);
    void onCellClicked(const QModelIndex &index);

    PaymentRegisterModel *m_model = nullptr;
    PaymentRegisterProxy *m_proxy = nullptr;
    register_core::RowReader<payment_register::PaymentRecord> m_reader;
    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    bool m_loading = true;
    bool m_canReverse = false;
    QString m_errorText;
    QString m_exporting;
    payment_register::Filters m_filters;

    CommonAppBar *m_bar = nullptr;
    HeaderIconButton *m_download = nullptr;
    HeaderIconButton *m_add = nullptr;
    QLineEdit *m_search = nullptr;
    QTimer *m_debounce = nullptr;
    QToolButton *m_fromChip = nullptr;
    QToolButton *m_toChip = nullptr;
    QToolButton *m_fromClose = nullptr;
    QToolButton *m_toClose = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_payee = nullptr;
    QPushButton *m_clear = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_emptyClear = nullptr;
    ResizableDataTable *m_table = nullptr;
};
