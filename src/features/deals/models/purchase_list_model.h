#pragma once

// The rows of the buy report: one SharePurchase per row in the server's order, 29 columns, the
// search index of each purchase, and the proxy that applies the report's search, five
// drop-down filters and deal-date range and sorts by a clicked heading. Both are a register
// (core/register): large answers are read off the UI thread, searches narrow as the query
// grows and sorting uses cached keys.

#include "core/register/row_reader.h"
#include "features/deals/models/deal_register_model.h"
#include "features/deals/models/register_filters.h"
#include "features/deals/models/share_purchase.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace register_core {
class StringPool;
}

namespace purchase_list {

enum Column {
    TypeColumn,
    StatusColumn,
    RejectReasonColumn,
    DateColumn,
    DealCodeColumn,
    ProductShortColumn,
    ProductFullColumn,
    SupplierColumn,
    AssociateNameColumn,
    QtyColumn,
    RateColumn,
    CostColumn,
    RateAssociateColumn,
    StampDutyColumn,
    StampByColumn,
    VendorTdsColumn,
    AssociateTdsColumn,
    TotalPayColumn,
    DueVendorColumn,
    DueAssociateColumn,
    DueIntroColumn,
    PendingBalanceColumn,
    DeliveryColumn,
    VendorPayColumn,
    AssociatePayColumn,
    TdsPayColumn,
    BuyPersonColumn,
    BuyDealNoteColumn,
    ActionColumn,
    ColumnCount
};

// How a cell is drawn (CellKindRole); plain text cells are left to the table's own delegate.
enum class CellKind {
    Text,
    Badge,       // DisplayRole in small bold letters on a tint of AccentRole
    Lines,       // DisplayRole, then SecondLineRole in SecondColorRole; wrapped to the cell
    IconText,    // IconRole in AccentRole, then DisplayRole in AccentRole
    PaymentChip, // as IconText, 90 to 130 wide
    Code,        // bold indigo code and a copy button; PlaceholderRole when blank
    Delivery,    // LockedRole: a lock and the label in grey; else the label and a drop arrow
    DealNote,    // DealNoteRole set: a "View" button; else DisplayRole in grey
    Actions,     // ActionsRole buttons
    CodeLines,   // a Code line, then SecondLineRole's lines; IconRole before the last one
    Button,      // a text button: IconRole and DisplayRole in the brand colour
};

enum ActionFlag { ReverseAction = 0x1, DeleteAction = 0x2, RestoreAction = 0x4, PurgeAction = 0x8 };

enum Role {
    PurchaseIdRole = Qt::UserRole + 0x600,
    CellKindRole,
    AccentRole,
    SecondLineRole,
    SecondColorRole,
    IconRole,
    SortKeyRole,     // a double or a QString (ReportSortHelper keys)
    LockedRole,      // bool
    ActionsRole,     // ActionFlag bits
    DealNoteRole,    // the deal note's address, empty for none
    PlaceholderRole, // the text a blank code shows
    MaxWidthRole,    // int: the widest the cell's content may be drawn
    BusyRole,        // bool: a request of the row is under way; its buttons do nothing
    MaxLinesRole,    // int: the most lines a Lines cell shows
};

// ---- Rules shared by the list, its row actions and its export

// A purchase with an associate: baName present, not blank, not "unknown ba" (any case) and
// not "-".
bool isB2B(const SharePurchase &purchase);
// "In-process" for exactly "IN_PROCESS", otherwise "Received In DP".
QString deliveryLabel(const QString &deliveryStatus);
// remainingVendor when above 0, else 0 (paise).
qint64 pendingBalance(const SharePurchase &purchase);
// The shares still to be received: quantity − received quantity.
qint64 remainingQuantity(const SharePurchase &purchase);
// Whether a receipt can still be recorded: some shares are still to be received.
bool canMarkReceived(const SharePurchase &purchase);
// Upper-cased, "NO" read as "UNPAID" and "YES" as "PAID".
QString paymentStatusValue(const QString &status);
// The values the search index is built from, in the report's order.
QVariantList searchValues(const SharePurchase &purchase);
// The search index text of a purchase (safe on worker threads).
QString searchIndexOf(const SharePurchase &purchase);
// A purchase read from a list answer's item (SharePurchase::fromJson, throwing for a malformed
// one or one without a readable id), its repeated texts shared through pool. Safe on worker
// threads.
SharePurchase readPurchase(const QJsonObject &item, register_core::StringPool &pool);

// The report's search and filters. An empty optional text means "no filter".
struct Filters
{
    QString status = QStringLiteral("APPROVED"); // "APPROVED", "REJECTED", "REVERSED" or "ALL"
    QString delivery;                            // "IN_PROCESS", "RECEIVED_IN_DP" or empty
    QString vendorPay;                           // "PAID", "PARTIAL_PAID", "UNPAID" or empty
    QString associatePay;
    QString tdsPay;
    QDate from; // invalid: no bound
    QDate to;
    QString query;

    bool operator==(const Filters &) const = default;
};

// Whether a purchase passes the filters (not the search).
bool passesFilters(const SharePurchase &purchase, const Filters &filters);

// Marks the row of id busy (on) or free in busy; a change repaints that row of model, a table
// model with rowOf(id).
template <typename Model> void setRowBusy(Model &model, QSet<qint64> &busy, qint64 id, bool on)
{
    if (on == busy.contains(id))
        return;
    if (on)
        busy.insert(id);
    else
        busy.remove(id);
    if (const int row = model.rowOf(id); row >= 0)
        emit model.dataChanged(model.index(row, 0),
                               model.index(row, model.columnCount(QModelIndex()) - 1));
}

} // namespace purchase_list

class PurchaseListModel : public DealRegisterModel
{
    Q_OBJECT
public:
    explicit PurchaseListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString columnTitle(int column);

    // Replaces the rows and empties the search index cache.
    void setPurchases(const QList<SharePurchase> &purchases);
    // Replaces the rows with purchases read off the UI thread, with their indexes and the
    // sort keys worked out there.
    void setPurchases(register_core::ReadRows<SharePurchase> &&rows);
    // Empties the list and hands its rows over, for a reader to let go of off the UI thread.
    std::shared_ptr<void> takeRows();
    // The sort key of a purchase's cell (SortKeyRole): safe on worker threads.
    static QVariant sortKeyOf(const SharePurchase &p, int column);
    const QList<SharePurchase> &purchases() const { return m_purchases; }
    const SharePurchase &purchaseAt(int row) const { return m_purchases.at(row); }
    // The row of the purchase with that id, -1 when none.
    int rowOf(qint64 id) const override;

    // Sets a purchase's delivery status in place and drops its cached search index.
    void setDeliveryStatus(qint64 id, const QString &status);
    // Removes the purchase with that id; false when there is none.
    bool removePurchase(qint64 id);

    QList<QByteArray> searchTokens(const QString &query) const override;
    QVariant sortKey(int row, int column) const override;

protected:
    QString buildSearchIndex(int row) const override;
    int firstButtonColumn() const override;
    int lastButtonColumn() const override;

private:
    static QVariant display(const SharePurchase &p, int column);
    int actionsOf(const SharePurchase &p) const;

    QList<SharePurchase> m_purchases;
};

// The rows the report shows: those that pass the search and the filters, in the server's
// order, or sorted by the clicked column (numbers by value, texts by character codes, dates by
// time; equal keys in the server's order).
class PurchaseListProxy : public register_filters::FilteredProxy<purchase_list::Filters>
{
    Q_OBJECT
public:
    explicit PurchaseListProxy(QObject *parent = nullptr);

    // The shown purchases, in the order shown.
    QList<SharePurchase> shownPurchases() const;

protected:
    // The filters besides the search.
    bool acceptsRow(int sourceRow) const override;
};
