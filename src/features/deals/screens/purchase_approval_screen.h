#pragma once

// "Purchase Approval": the share purchases waiting for a decision ("PENDING"), oldest request
// first, narrowed by a search text. A row opens the approval detail with the row's own
// purchase object; a decision there reloads the queue. After each load the rows slide in one
// after another.

#include "features/deals/services/purchase_list_loader.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class PurchaseListDelegate;
class PurchaseQueueModel;
class PurchaseQueueProxy;
class PurchaseRowEntrance;
class QLabel;
class QLineEdit;
class ResizableDataTable;

class PurchaseApprovalScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "purchase_approval_screen";

    explicit PurchaseApprovalScreen(QWidget *parent = nullptr);
    ~PurchaseApprovalScreen() override;

    PurchaseQueueModel *model() const { return m_model; }
    PurchaseQueueProxy *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    // The rows' entrance after each load.
    PurchaseRowEntrance *entrance() const { return m_entrance; }
    bool isLoading() const { return m_loader->isLoading(); }
    bool hasLoadError() const { return m_loader->hasLoadError(); }

    // Fetches the purchases and keeps the pending ones, oldest first.
    QCoro::Task<> load();
    // Opens the approval detail of the shown row; reloads after a decision.
    QCoro::Task<> openRow(int proxyRow);

signals:
    void loadFinished();

private:
    void refreshBody();
    // "N Pending Purchases", or the name alone without an answer on show.
    void showCount();
    void setLoading(bool loading);
    void fadeIn();
    // Shows the pending records, oldest request first.
    int keepPending(const QList<QJsonObject> &records);

    PurchaseQueueModel *m_model = nullptr;
    PurchaseQueueProxy *m_proxy = nullptr;
    PurchaseListDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    PurchaseListLoader *m_loader = nullptr;
    bool m_copyClick = false;

    QLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    ResizableDataTable *m_table = nullptr;
    PurchaseRowEntrance *m_entrance = nullptr;
    LoadedStateView *m_state = nullptr;
};
