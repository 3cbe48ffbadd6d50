#pragma once

// "Payments -- <sale code>": the payments recorded against one sale, loaded when the dialog
// opens. Shows the loader, then the table, "No payments recorded yet." or the failure with
// Retry.

#include <QDialog>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class ResizableDataTable;
class SalePaymentsModel;

class SalePaymentsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "transfer_shares_screen";
    enum Page { LoadingPage, ErrorPage, EmptyPage, TablePage };

    SalePaymentsDialog(qint64 saleId, const QString &saleCode, QWidget *parent = nullptr);

    bool isLoading() const;
    int page() const;
    SalePaymentsModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }

    QCoro::Task<> load();

private:
    qint64 m_saleId = 0;
    SalePaymentsModel *m_model = nullptr;
    LoadedStateView *m_state = nullptr;
    ResizableDataTable *m_table = nullptr;
};
