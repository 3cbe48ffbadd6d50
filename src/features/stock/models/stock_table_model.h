#pragma once

// The rows of the stock table: the desk's filtered batches, sorted by the table's field.
// Two forms: the root table (twelve columns) and the user's own table (five columns).

#include "features/stock/models/stock_models.h"

#include <QAbstractTableModel>
#include <vector>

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

class StockTableModel : public QAbstractTableModel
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
    // The rows (the table never changes the list), sorted by the current field.
    void setBatches(const QList<StockBatch> &batches);
    void setSelectedId(std::optional<qint64> batchId);

    StockSortField sortField() const { return m_field; }
    bool ascending() const { return m_ascending; }
    // A header tap: flips the direction on the active field, else starts ascending on field.
    void sortBy(StockSortField field);
    // The column that sorts by field in the current form, or -1.
    int columnOf(StockSortField field) const;

    const StockBatch &batchAt(int row) const;
    const QList<Column> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void resort();

    bool m_root = false;
    QList<Column> m_columns;
    QList<StockBatch> m_batches;
    std::vector<int> m_order;
    std::optional<qint64> m_selected;
    StockSortField m_field = StockSortField::product;
    bool m_ascending = true;
};
