#pragma once

// "Recycle Bin": the purchases deleted from the buy report. A row is restored, or deleted for
// good after a confirmation; each success reloads the list. A row's buttons do nothing while
// its request runs.

#include "features/deals/services/purchase_list_loader.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class DeletedPurchasesModel;
class LiveState;
class LoadedStateView;
class PurchaseListDelegate;
class QSortFilterProxyModel;
class ResizableDataTable;
namespace purchase_list_ui {
class RowSendGuards;
}

class DeletedPurchaseScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "deleted_purchase_screen";

    explicit DeletedPurchaseScreen(QWidget *parent = nullptr);
    ~DeletedPurchaseScreen() override;

    DeletedPurchasesModel *model() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    bool isLoading() const { return m_loader->isLoading(); }
    bool hasLoadError() const { return m_loader->hasLoadError(); }
    LoadedStateView *loadedState() const { return m_state; }

    QCoro::Task<> load();
    QCoro::Task<> restore(qint64 id);
    // Asks first; deletes the purchase for good on yes.
    QCoro::Task<> deleteForever(qint64 id);

signals:
    void loadFinished();

private:
    DeletedPurchasesModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    PurchaseListDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    PurchaseListLoader *m_loader = nullptr;

    ResizableDataTable *m_table = nullptr;
    LoadedStateView *m_state = nullptr;
    purchase_list_ui::RowSendGuards *m_sends = nullptr;
};
