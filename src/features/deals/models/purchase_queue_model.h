#pragma once

// The approver's queue of share purchases: the server's purchase objects (shared with the
// approval detail, which writes a saved charge edit into them), eight columns, and the proxy
// that keeps the rows matching the search text.

#include "features/deals/purchase_routes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>

namespace purchase_queue {

enum Column {
    DealColumn,
    ProductColumn,
    VendorColumn,
    EntityColumn,
    QtyColumn,
    AmountColumn,
    StatusColumn,
    ActionColumn,
    ColumnCount
};

// The vendor code shown: the first present of "vendor_code", "supplier_code", "code".
QString vendorCode(const QJsonObject &record);
// The requested time in India time ("d MMM y, hh:mm a IST"), or "—" when created_at is
// missing or unreadable.
QString submittedIst(const QJsonObject &record);
// Whether one of deal_code, product_name, supplier_name, entity_name, vendor_code and isin,
// lower-cased, contains the lower-cased (not trimmed) search text.
bool matchesSearch(const QJsonObject &record, const QString &search);

// The records of a list answer that wait for approval (status exactly "PENDING"), in the
// answer's order. A pending record without a readable id (SharePurchase::readId) or that the
// purchase reader refuses is left out and counted in skipped.
QList<QJsonObject> pendingRecords(const QList<QJsonObject> &records, int *skipped);

// The column widths of the queue.
QList<qreal> columnWidths();

} // namespace purchase_queue

class PurchaseQueueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PurchaseQueueModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setRecords(const QList<SharedPurchaseRecord> &records);
    const QList<SharedPurchaseRecord> &records() const { return m_records; }
    SharedPurchaseRecord recordAt(int row) const { return m_records.value(row); }
    // Redraws every row (a record was changed by the detail screen).
    void recordsChanged();

private:
    QList<SharedPurchaseRecord> m_records;
};

class PurchaseQueueProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit PurchaseQueueProxy(QObject *parent = nullptr);

    QString search() const { return m_search; }
    void setSearch(const QString &search);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_search;
};
