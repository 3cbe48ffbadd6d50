#pragma once

// The sales register: every share sale the server returns ("Full Sale Ledger"), or the margin
// report's rows with their profit, buy rate and delivery date ("Margin Report"), narrowed by a
// free-text search and eight filters, in one wide table whose column widths are remembered per
// shape. CRM admins (role ROOT or ADMIN) see the full row with its actions; others the
// compact row. A footer counts the shown deals (and in margin mode sums the profit).

#include "core/send/send_guard.h"
#include "features/sales/models/sale_register_model.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LiveState;
class LoadedStateView;
class PillLabel;
class PurchaseAppBar;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QToolButton;
class ResetColumnWidthsButton;
class ResizableHeaderRow;
class SaleRegisterDelegate;
class TableColumnSizes;
namespace purchase_list_ui {
struct RowTexts;
}

class SaleShareListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SaleShareListScreen(bool marginMode, QWidget *parent = nullptr);
    ~SaleShareListScreen() override;

    bool marginMode() const { return m_marginMode; }
    bool isAdmin() const { return m_model->isAdmin(); }
    bool canReverse() const { return m_model->canReverse(); }
    bool canDelete() const { return m_model->canDelete(); }
    bool canEmergencyDealNote() const { return m_canEmergencyDealNote; }
    bool isLoading() const;
    SaleRegisterModel *model() const { return m_model; }
    SaleRegisterProxy *proxy() const { return m_proxy; }
    QTableView *view() const { return m_view; }
    // The width set in use (the admin set for admins).
    TableColumnSizes *sizes() const;
    TableColumnSizes *sizesFor(bool admin) const { return admin ? m_adminSizes : m_userSizes; }
    const sale_register::Filters &filters() const { return m_proxy->filters(); }
    int activeFilterCount() const { return filters().activeCount(); }
    // Whether the filter panel shows (the user's choice, else by the width).
    bool filtersShown() const;
    QList<SaleRegisterRow> shownRows() const { return m_proxy->shownRows(); }
    QString footerText() const;

    // Loads the sales (or the margin report); a newer load wins over an older one.
    QCoro::Task<> fetchSales();
    // The search field's text changed.
    void applySearch(const QString &query);
    // Sets the filters (the search text is kept).
    void setFilters(sale_register::Filters filters);
    void clearFilters();
    QCoro::Task<> exportToExcel();

    // Row actions, by sale id.
    QCoro::Task<> handleApprove(qint64 id);
    QCoro::Task<> handleReverse(qint64 id);
    QCoro::Task<> handleDelete(qint64 id);
    QCoro::Task<> changeDeliveryStatus(qint64 id, QString value);
    // Returns true when an attachment was uploaded.
    QCoro::Task<bool> deliveryAttachmentPopup(qint64 id);
    QCoro::Task<> markSaleDelivered(qint64 id);
    QCoro::Task<> attachSignedDealNote(qint64 id);
    QCoro::Task<> openInvoice(qint64 id, std::optional<QJsonObject> invoice = {});
    bool isBusy(qint64 id) const { return m_model->isBusy(id); }

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadRole();
    QCoro::Task<> loadPermissions();
    QCoro::Task<> loadEmergencyDealNoteCap();
    void showEmergencyFailure();
    QCoro::Task<> openRoute(QString route);
    QCoro::Task<> openDocument(QString address, QString what);
    QCoro::Task<> pickDate(bool from);
    // Re-reads a right when an action starts; false (and the refusal shown) when not held.
    QCoro::Task<bool> stillHolds(QCoro::Task<bool> right);
    QWidget *buildSearchHeader();
    QWidget *buildFilterCard();
    QWidget *buildTableCard();
    void addFilterTile(const QString &caption, const QString &icon, bool isDate);
    void openFilterMenu(int tile);
    void syncFilterControls();
    void layoutTiles();
    void refreshBody();
    void updateFooter();
    void updateActions();
    void applyRows(register_core::ReadRows<SaleRegisterRow> &&rows);
    void activateSizes();
    void onCellTriggered(const QModelIndex &index, sale_register::Hit hit, const QRect &cellRect);
    void openDeliveryMenu(qint64 id, const QPoint &globalPos);
    const ShareSale *sale(qint64 id) const;
    // Sets the row of id busy or free.
    std::function<void(bool)> rowBusy(qint64 id);
    // Sends a row action through guard once right (read afresh) still holds, the row busy from
    // the check to the send's end; then as finishRowSend.
    QCoro::Task<> sendRowAction(qint64 id, send::SendGuard *guard,
                                std::function<QCoro::Task<bool>()> right, send::SendStep step,
                                send::CheckStep check, purchase_list_ui::RowTexts texts);
    // Awaits a row's send and frees the row; none when the screen has gone or is not shown.
    QCoro::Task<std::optional<send::Outcome>> awaitRowSend(qint64 id,
                                                           QCoro::Task<send::Outcome> sending);
    // Awaits a row's send, the row busy till it ends, then tells the end and reads the rows
    // again when that says so.
    QCoro::Task<> finishRowSend(qint64 id, QCoro::Task<send::Outcome> sending,
                                purchase_list_ui::RowTexts texts);
    // Tells a row send's end; true when the rows are to be read again.
    bool tellRowOutcome(const send::Outcome &outcome, const purchase_list_ui::RowTexts &texts);

    bool m_marginMode = false;
    bool m_canEmergencyDealNote = false;
    // The emergency deal note right's last failure, told under the search with its Retry.
    QString m_emergencyFailure;
    bool m_emergencyChecking = false;
    ErrorRetryBlock *m_emergencyFailureLine = nullptr;
    bool m_exporting = false;
    std::optional<bool> m_showFilters;
    int m_rowsVersion = 0; // counts the row sets a load has put in

    SaleRegisterModel *m_model = nullptr;
    SaleRegisterProxy *m_proxy = nullptr;
    SaleRegisterDelegate *m_delegate = nullptr;
    LiveState *m_live = nullptr;
    LoadedStateView *m_state = nullptr;
    send::SendGuard *m_approveSend = nullptr;
    send::SendGuard *m_deleteSend = nullptr;
    send::SendGuard *m_statusSend = nullptr;
    send::SendGuard *m_signedNoteSend = nullptr;
    std::unique_ptr<register_core::RowReader<SaleRegisterRow>> m_reader;
    TableColumnSizes *m_adminSizes = nullptr;
    TableColumnSizes *m_userSizes = nullptr;

    PurchaseAppBar *m_bar = nullptr;
    QAbstractButton *m_emergencyButton = nullptr;
    QAbstractButton *m_deletedButton = nullptr;
    QAbstractButton *m_exportButton = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_filterToggle = nullptr;
    PillLabel *m_filterBadge = nullptr;
    QScrollArea *m_filterScroll = nullptr;
    PillLabel *m_activePill = nullptr;
    QPushButton *m_clearAll = nullptr;
    QWidget *m_tileArea = nullptr;
    QList<QPushButton *> m_tiles;
    QStackedWidget *m_body = nullptr;
    QTableView *m_view = nullptr;
    ResizableHeaderRow *m_header = nullptr;
    QLabel *m_footer = nullptr;
    ResetColumnWidthsButton *m_resetWidths = nullptr;
};
