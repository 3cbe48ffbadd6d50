#pragma once

// "Deleted Sales": the sales deleted from the sales register, for admins (the CRM roles ROOT
// and ADMIN, and super users; anyone else is told so and nothing is loaded). A row is restored,
// or deleted for good after a confirmation naming the sale; each success reloads the list. A
// row's buttons do nothing while its request runs; refusals and failed loads are shown.

#include <QWidget>
#include <qcoro/qcorotask.h>

class DeletedSalesModel;
class ErrorRetryBlock;
class LiveState;
class PurchaseListDelegate;
class PurchaseListLoader;
class QStackedWidget;
class ResizableDataTable;

class DeletedSaleScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "deleted_sale_screen";

    explicit DeletedSaleScreen(QWidget *parent = nullptr);
    ~DeletedSaleScreen() override;

    DeletedSalesModel *model() const { return m_model; }
    ResizableDataTable *table() const { return m_table; }
    bool isLoading() const;
    bool hasLoadError() const;
    // The user lacks the admin right: the refusal shows instead of the list.
    bool isRefused() const { return m_refused; }

    // Checks the right, then loads.
    QCoro::Task<> start();
    QCoro::Task<> load();
    QCoro::Task<> restore(qint64 id);
    // Asks first; deletes the sale for good on yes.
    QCoro::Task<> deleteForever(qint64 id);

    // Whether the signed-in user may manage deleted sales.
    static QCoro::Task<bool> holdsRight();

signals:
    void loadFinished();

private:
    void setLoading(bool loading);
    void showPage();

    DeletedSalesModel *m_model = nullptr;
    PurchaseListDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    PurchaseListLoader *m_loader = nullptr;
    QStackedWidget *m_pages = nullptr;
    ResizableDataTable *m_table = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    bool m_checking = true;
    bool m_refused = false;
};
