#pragma once

// The rows of the stock table: the desk's batches that pass its search and filters, sorted by
// the table's field. Two forms: the root table (twelve columns) and the user's own table (five
// columns). Built on the register core: the batches are records with one search index each,
// searching narrows keystroke by keystroke, filters run on the thread pool and a sort uses
// each column's cached keys.

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "core/register/row_reader.h"
#include "features/stock/models/stock_models.h"
#include "features/stock/models/stock_rows.h"

#include <QList>
#include <optional>

enum class StockSortField {
    product,
    isin,
    batch,
    dealCode,
    entity,
    landingRate,
    available,
    allocated,
    sold,
    usage
};

class StockRecordsModel;

class StockTableModel : public RegisterProxy
{
    Q_OBJECT
public:
    enum Role {
        BatchIdRole = Qt::UserRole + 1, // qint64, or null when the batch has none
        LongNameRole,                   // the product's long name (product cells)
        AvailableRole,                  // availableForSale (badge cells)
        TotalRole,                      // totalStock (badge cells)
        UsageRole,                      // usage fraction (usage cells)
        UserCountRole,                  // number of allocations (users cells)
        KindRole,                       // CellKind of the column
        SelectedRole,                   // bool: the row's batch is the selected one
    };
    enum class CellKind { Text, Product, Code, Badge, Usage, Users, Chevron };
    Q_ENUM(CellKind)

    struct Column
    {
        QString key;
        QString header;
        int width = 100; // root: default width; user: flex share
        std::optional<StockSortField> sort;
        CellKind kind = CellKind::Text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    };
    static QList<Column> rootColumns();
    static QList<Column> userColumns();

    explicit StockTableModel(QObject *parent = nullptr);

    bool isRoot() const { return m_root; }
    void setRoot(bool root);
    // The rows (the table never changes the list), sorted by the current field; every one is
    // shown until setFilter().
    void setBatches(const QList<StockBatch> &batches);
    // The rows of a read off the UI thread, with their indexes (and, when the read worked them
    // out, which pass filter() and the current field's sort keys).
    void setRows(register_core::ReadRows<StockRecord> &&rows);
    // Shows the rows that pass the search and filters.
    void setFilter(const stock_models::StockFilter &filter);
    const stock_models::StockFilter &filter() const { return m_filter; }
    void setSelectedId(std::optional<qint64> batchId);

    // Every loaded record, in the server's order.
    const QList<StockRecord> &records() const;
    // The records shown, in the order shown.
    QList<const StockRecord *> shownRecords() const;
    const StockRecord &recordAt(int row) const;
    // The sort key of a record for field: a lower-cased text or a double.
    static QVariant sortKeyOf(const StockRecord &record, StockSortField field);

    StockSortField sortField() const { return m_field; }
    bool ascending() const { return m_ascending; }
    // A header tap: flips the direction on the active field, else starts ascending on field.
    void sortBy(StockSortField field);
    // The column that sorts by field in the current form, or -1.
    int columnOf(StockSortField field) const;

    // The batch of a shown row (its map read from the record).
    StockBatch batchAt(int row) const;
    const QList<Column> &columns() const { return m_columns; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool acceptsRow(int sourceRow) const override;

private:
    void applySort();

    StockRecordsModel *m_records = nullptr;
    bool m_root = false;
    QList<Column> m_columns;
    stock_models::StockFilter m_filter;
    std::optional<qint64> m_selected;
    StockSortField m_field = StockSortField::product;
    bool m_ascending = true;
};
