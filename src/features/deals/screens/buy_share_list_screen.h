#pragma once

// "Buy Report": every share purchase the server returns, narrowed by a free-text search, five
// drop-down filters and a deal-date range, in one wide table whose column widths are
// remembered ("buy_share_list_screen"). From it the user enters a purchase, opens the recycle
// bin, changes a deal's delivery state, records shares received, opens the buy deal note,
// reverses or deletes a deal, and (the CRM role "ADMIN") exports the rows shown to Excel.

#include "features/deals/models/purchase_list_model.h"
#include "features/deals/services/purchase_list_loader.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class PurchaseAppBar;
class PurchaseListDelegate;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ResizableDataTable;
namespace purchase_list_ui {
class RowSendGuards;
}

class BuyShareListScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr char kTableId[] = "buy_share_list_screen";

    explicit BuyShareListScreen(QWidget *parent = nullptr);
    ~BuyShareListScreen() override;

    PurchaseListModel *model() const { return m_model; }
    PurchaseListProxy *proxy() const { return m_proxy; }
    ResizableDataTable *table() const { return m_table; }
    bool isLoading() const { return m_loader->isLoading(); }
    bool isAdmin() const { return m_isAdmin; }
    // Set once a load has failed with nothing to show; cleared by the next good load.
    bool hasLoadError() const { return m_loader->hasLoadError(); }
    const purchase_list::Filters &filters() const { return m_proxy->filters(); }
    // The rows shown, in their order (what the export writes).
    QList<SharePurchase> shownPurchases() const { return m_proxy->shownPurchases(); }

    // Loads the purchases; a newer load wins over an older one still under way.
    QCoro::Task<> load();
    // Recomputes the shown rows with query and the current filters.
    void applySearch(const QString &query);
    // Writes the shown rows to an Excel workbook.
    QCoro::Task<> exportToExcel();

    // Row actions, by purchase id.
    QCoro::Task<> setInProcess(qint64 id);
    QCoro::Task<> markReceived(qint64 id);
    QCoro::Task<> openDealNote(qint64 id);
    QCoro::Task<> handleReverse(qint64 id);
    QCoro::Task<> handleDelete(qint64 id);
    // A request of that purchase's row is under way (its buttons do nothing meanwhile).
    bool isBusy(qint64 id) const { return m_model->isBusy(id); }

signals:
    // A load has ended (applied, failed or dropped as stale).
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadUserRole();
    QCoro::Task<> loadPermissions();
    QCoro::Task<> openNewEntry();
    QCoro::Task<> openDeletedPurchases();
    QWidget *buildSearchBar();
    QComboBox *filterBox(const QString &hint, const QList<QPair<QString, QString>> &choices,
                         int width, const QString &objectName);
    void setFilters(const purchase_list::Filters &filters);
    void syncControls();
    void rebuildChips();
    void fitChips();
    void refreshBody();
    void setLoading(bool loading);
    void onCellTriggered(const QModelIndex &index, int hit, const QRect &cellRect);
    void openDeliveryMenu(qint64 id, const QPoint &globalPos);
    QCoro::Task<> pickBound(bool from);
    // Shows the purchases of a reply, read off the UI thread with the filters readWith.
    void showPurchases(register_core::ReadRows<SharePurchase> &&rows,
                       const purchase_list::Filters &readWith);
    const SharePurchase *purchase(qint64 id) const;

    PurchaseListModel *m_model = nullptr;
    purchase_list_ui::RowSendGuards *m_sends = nullptr;
    PurchaseListProxy *m_proxy = nullptr;
    PurchaseListDelegate *m_delegate = nullptr;
    PurchaseListLoader *m_loader = nullptr;
    register_core::RowReader<SharePurchase> m_reader{purchase_list::readPurchase,
                                                     purchase_list::searchIndexOf};
    bool m_isAdmin = false;
    bool m_exporting = false;

    PurchaseAppBar *m_bar = nullptr;
    QAbstractButton *m_exportButton = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_delivery = nullptr;
    QComboBox *m_vendorPay = nullptr;
    QComboBox *m_associatePay = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_tdsPay = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QWidget *m_chips = nullptr;
    QScrollArea *m_chipScroll = nullptr;
    ResizableDataTable *m_table = nullptr;
    QWidget *m_empty = nullptr;
    LoadedStateView *m_state = nullptr;
    QPushButton *m_newEntry = nullptr;
};
