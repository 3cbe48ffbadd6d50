#pragma once

// The stock inventory desk: loads the stock batches and the CRM users, filters and searches
// the batches, shows the selected batch in the detail panel, runs the three stock movements,
// hands a batch to the sale form and opens the allocation list, the available stock report
// and the stock workbook.

#include "core/load_guard.h"
#include "features/crm_client/services/crm_result.h"
#include "features/stock/models/stock_models.h"
#include "features/stock/widgets/stock_action_sheets.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace register_core {
template <typename Record> class RowReader;
}
struct StockRecord;
class LiveState;
class LoadedStateView;
class QLabel;
class QPushButton;
class QHBoxLayout;
class SheetHost;
class NotCurrentNotice;
class StockDashboardHeader;
class StockDetailPanel;
class StockFilterBar;
class StockTable;

class StockDashboard : public QWidget
{
    Q_OBJECT
public:
    enum Page { LoadingPage, ErrorPage, StockPage };

    explicit StockDashboard(QWidget *parent = nullptr);
    ~StockDashboard() override;

    bool isLoading() const { return m_loading; }
    bool canManageAll() const { return m_canManageAll; }
    int page() const;
    QString errorText() const { return m_error.value_or(QString()); }
    std::optional<StockBatch> selected() const { return m_selected; }
    // Every loaded batch's map, in the server's order (read from the table's records).
    QList<QJsonObject> batches() const;

    StockDashboardHeader *header() const { return m_header; }
    StockFilterBar *filterBar() const { return m_filterBar; }
    StockTable *table() const { return m_table; }
    // The panel shown beside the table or in the narrow layout's sheet; null when none.
    StockDetailPanel *detailPanel() const;

    // Loads batches then users; the newest load wins.
    QCoro::Task<> load();
    // The batches shown, in the table's order.
    QList<StockBatch> filteredBatches() const;
    // The desk's search and filters as they stand.
    stock_models::StockFilter currentFilter() const;
    qint64 totalAllocated() const;
    qint64 totalAvailable() const;
    std::optional<QJsonObject> getUserById(qint64 id) const;

    // The movements, each under the sheet's idempotency key: Done on success (after the
    // reload), else the failure with the text for the sheet.
    QCoro::Task<send::Outcome> allocate(qint64 batchId, qint64 userId, qint64 quantity,
                                        std::optional<double> rate, QString key);
    QCoro::Task<send::Outcome> transferStock(qint64 batchId, qint64 fromUserId, qint64 toUserId,
                                             qint64 quantity, std::optional<double> rate,
                                             QString key);
    QCoro::Task<send::Outcome> returnStock(qint64 batchId, qint64 userId, qint64 quantity,
                                           QString key);
    // The check after a movement's time-out: reloads the desk; found when userId's current
    // stock in the batch reads expected.
    QCoro::Task<send::CheckResult> movementLanded(qint64 batchId, qint64 userId, qint64 expected);

    void select(const std::optional<StockBatch> &batch);
    // The panel's actions: each checks the right (and, for a user's stock, its owner) first.
    QCoro::Task<> openAssign();
    QCoro::Task<> openTransfer(StockUserAllocation allocation);
    QCoro::Task<> openReturn(StockUserAllocation allocation);
    QCoro::Task<> sell();
    QCoro::Task<> exportWorkbook();

signals:
    void loadFinished();
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> start();
    void rebuild();
    void refreshRows();
    void refreshSelection();
    void placePanel();
    QCoro::Task<> openNarrowSheet();
    // Reloads after a success and confirms it; otherwise the failure for the sheet.
    QCoro::Task<send::Outcome> finishAction(CrmOutcome outcome, QString done, QString failed);
    // Whether the signed-in user holds "manage_all_stock", asked afresh.
    QCoro::Task<bool> holdsRight();
    QCoro::Task<bool> ownsAllocation(StockUserAllocation allocation);
    // The entry check of a movement: the right, or for a user's stock its owner; a refusal
    // is shown.
    QCoro::Task<bool> mayMove(std::optional<StockUserAllocation> allocation);
    // The slot of the sheet a movement opens once mayMove allows it; none when it does not or
    // the desk is gone meanwhile.
    QCoro::Task<std::shared_ptr<QPointer<SheetHost>>>
    movementSheet(std::optional<StockUserAllocation> allocation);
    stock_sheets::UserLookup userLookup();
    void wirePanel();
    void dropPanel();
    // Awaits a movement started for a sheet; a failure that comes back after the sheet was
    // closed is shown on the desk.
    static QCoro::Task<send::Outcome> relay(QPointer<StockDashboard> self,
                                            std::shared_ptr<QPointer<SheetHost>> sheet,
                                            QCoro::Task<send::Outcome> action);
    static QCoro::Task<send::Outcome> nothing();
    stock_sheets::MoveCheck moveCheck();
    QCoro::Task<> pushRoute(QString route, QVariantMap args);
    QCoro::Task<> openAvailableReport();
    const QList<StockRecord> &records() const;

    LiveState *m_live = nullptr;
    LoadGuard m_loads;
    std::unique_ptr<register_core::RowReader<StockRecord>> m_reader;
    QList<QJsonObject> m_users;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_search;
    QString m_filter = QString::fromLatin1(stock_models::kFilterAll);
    std::optional<QString> m_userFilter;
    bool m_showSoldOut = false;
    std::optional<StockBatch> m_selected;
    bool m_canManageAll = false;
    bool m_exporting = false;

    StockDashboardHeader *m_header = nullptr;
    StockFilterBar *m_filterBar = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_area = nullptr;
    QHBoxLayout *m_areaLayout = nullptr;
    StockTable *m_table = nullptr;
    QPointer<StockDetailPanel> m_panel;
    QPointer<SheetHost> m_panelSheet;
    // Over the narrow sheet's panel while the desk under it is not current.
    QPointer<NotCurrentNotice> m_sheetNotice;
};
