/*
 * Feeds the stock table through two layers: a source model that owns the loaded records, and a
 * proxy that filters and sorts them and produces the cell values. The source answers header texts,
 * search indexes and sort keys, while its own data() is empty because the proxy's data() reads the
 * records directly. Both layers keep the same column list, so a change of form updates both and
 * then sorts again. New rows replace the whole list within a model reset, which ends the life of
 * references and pointers taken from the old one.
 */
#include "features/stock/models/stock_table_model.h"

#include "core/utils/currency_format.h"
#include "features/stock/stock_theme.h"

#include "core/register/string_pool.h"

#include <QColor>
#include <utility>

using Kind = StockTableModel::CellKind;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// The source of the stock table: every loaded record, with the columns of the table's form.
class StockRecordsModel : public RegisterModel
{
public:
    using RegisterModel::RegisterModel;

    const QList<StockRecord> &records() const { return m_records; }

    // Sort keys are asked for by column number, so keys cached for the old columns would belong to
    // other fields after the change; the caches are dropped within the same reset.
    void setColumns(const QList<StockTableModel::Column> &columns)
    {
        beginResetModel();
        m_columns = columns;
        resetCaches();
        endResetModel();
    }
    void setRecords(QList<StockRecord> records)
    {
        beginResetModel();
        // The old records are taken out during the reset but released after it has ended, once the
        // views have been told that their rows are gone.
        QList<StockRecord> old = std::exchange(m_records, std::move(records));
        resetCaches();
        endResetModel();
        register_core::releaseInBackground(std::move(old));
    }
    void setRows(register_core::ReadRows<StockRecord> &&rows)
    {
        beginResetModel();
        QList<StockRecord> old = std::exchange(m_records, std::move(rows.records));
        // The prepared indexes and keys go in with the records they were made from. They describe
        // rows by position, so the record list must not be reordered between the read and this
        // call.
        resetCaches(std::move(rows.indexes), rows.sortColumn, std::move(rows.sortKeys));
        endResetModel();
        register_core::releaseInBackground(std::move(old));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : int(m_records.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    // Empty on purpose of the layering: cell values come from StockTableModel::data, which looks
    // up the record itself.
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
            return {};
        const StockTableModel::Column &col = m_columns.at(section);
        if (role == Qt::DisplayRole)
            return col.header;
        // A column without a sort field falls through and gets no tooltip, so the hint appears
        // just where a header can sort.
        if (role == Qt::ToolTipRole && col.sort)
            return QStringLiteral("Sort by ") + col.header;
        if (role == Qt::TextAlignmentRole)
            return int(col.align);
        return {};
    }

    QList<QByteArray> searchTokens(const QString &query) const override
    {
        return stock_rows::searchTokens(query);
    }
    QVariant sortKey(int row, int column) const override
    {
        // Out-of-range positions, including the -1 that columnOf may return, and columns without a
        // sort field get an empty text before at() or the optional is read.
        if (row < 0 || row >= m_records.size() || column < 0 || column >= m_columns.size() ||
            !m_columns.at(column).sort)
            return QString();
        return StockTableModel::sortKeyOf(m_records.at(row), *m_columns.at(column).sort);
    }

protected:
    // The index must have the same letter case as the tokens above, or a typed query would miss
    // its rows.
    QString buildSearchIndex(int row) const override
    {
        return stock_rows::haystackOf(m_records.at(row));
    }

private:
    QList<StockTableModel::Column> m_columns;
    QList<StockRecord> m_records;
};

// The keys are matched as literal texts in data(), so a key renamed here alone leaves its cells
// empty. Columns without a sort field can never be found by columnOf.
QList<StockTableModel::Column> StockTableModel::rootColumns()
{
    using F = StockSortField;
    return {
        {QStringLiteral("product"), QStringLiteral("Product"), 240, F::product, Kind::Product},
        {QStringLiteral("isin"), QStringLiteral("ISIN"), 140, F::isin, Kind::Text},
        {QStringLiteral("batch"), QStringLiteral("Batch"), 120, F::batch, Kind::Text},
        {QStringLiteral("deal"), QStringLiteral("Buy/Deal Code"), 140, F::dealCode, Kind::Code},
        {QStringLiteral("entity"), QStringLiteral("Entity"), 140, F::entity, Kind::Text},
        {QStringLiteral("landing"), QStringLiteral("Landing Rate"), 120, F::landingRate,
         Kind::Text},
        {QStringLiteral("available"), QStringLiteral("Available/Total"), 140, F::available,
         Kind::Badge},
        {QStringLiteral("allocated"), QStringLiteral("Allocated"), 110, F::allocated, Kind::Text},
        {QStringLiteral("sold"), QStringLiteral("Sold"), 90, F::sold, Kind::Text},
        {QStringLiteral("usage"), QStringLiteral("Usage"), 140, F::usage, Kind::Usage},
        {QStringLiteral("users"), QStringLiteral("Users"), 90, std::nullopt, Kind::Users},
        {QStringLiteral("actions"), QString(), 60, std::nullopt, Kind::Chevron},
    };
}

// The widths are shares, not pixels: 3 + 2 + 2 + 2 + 2 makes 11, so 1100 px would give the product
// column 300 and the others 200 each.
QList<StockTableModel::Column> StockTableModel::userColumns()
{
    using F = StockSortField;
    return {
        {QStringLiteral("product"), QStringLiteral("Script Name"), 3, F::product, Kind::Product},
        {QStringLiteral("isin"), QStringLiteral("ISIN"), 2, F::isin, Kind::Text},
        {QStringLiteral("batch"), QStringLiteral("Batch"), 2, F::batch, Kind::Text},
        {QStringLiteral("landing"), QStringLiteral("CTC"), 2, F::landingRate, Kind::Text, kRight},
        {QStringLiteral("available"), QStringLiteral("My Stock"), 2, F::available, Kind::Badge,
         kRight},
    };
}

StockTableModel::StockTableModel(QObject *parent)
    : RegisterProxy(parent), m_records(new StockRecordsModel(this)), m_columns(userColumns())
{
    // Until the desk sets its filters, every row shows.
    m_filter.canManageAll = true;
    // The source gets its columns before it is attached, and the sort comes last because it needs
    // both the columns and the source.
    m_records->setColumns(m_columns);
    setSourceModel(m_records);
    applySort();
}

// Texts are lower-cased so that "abc" and "ABC" sort as equals. Quantities become doubles, which
// gives the numeric fields one key type; whole numbers stay exact up to 2^53.
QVariant StockTableModel::sortKeyOf(const StockRecord &r, StockSortField field)
{
    switch (field) {
    case StockSortField::product:
        return r.product.toLower();
    case StockSortField::isin:
        return r.isin.toLower();
    case StockSortField::batch:
        return r.batchNumber.toLower();
    case StockSortField::dealCode:
        return r.dealCode.toLower();
    case StockSortField::entity:
        return r.entity.toLower();
    case StockSortField::landingRate:
        return r.landingRate;
    case StockSortField::available:
        return double(r.available);
    case StockSortField::allocated:
        return double(r.allocated);
    case StockSortField::sold:
        return double(r.sold);
    case StockSortField::usage:
        return r.usage;
    }
    return QString();
}

// The field survives the change but its column number may not: the landing rate is column 5 in the
// root form and 3 in the user form. That is why applySort runs after both column lists are
// replaced. A field the new form lacks gives -1, and m_field still remembers it for the way back.
void StockTableModel::setRoot(bool root)
{
    if (root == m_root)
        return;
    m_root = root;
    m_columns = root ? rootColumns() : userColumns();
    m_records->setColumns(m_columns);
    applySort();
}

// readRecord throws for a batch without a usable id. That leaves the function before setRecords,
// so the rows already held stay as they were.
void StockTableModel::setBatches(const QList<StockBatch> &batches)
{
    QList<StockRecord> records;
    records.reserve(batches.size());
    register_core::StringPool pool;
    for (const StockBatch &b : batches)
        records.append(stock_rows::readRecord(b.raw(), pool));
    m_records->setRecords(std::move(records));
}

void StockTableModel::setRows(register_core::ReadRows<StockRecord> &&rows)
{
    // The accepted rows are handed over before the reset that uses them. Moving this one member
    // leaves the rest of rows intact for the next call.
    useAcceptedRowsOnReset(std::move(rows.accepted));
    m_records->setRows(std::move(rows));
}

void StockTableModel::setFilter(const stock_models::StockFilter &filter)
{
    // The comparison has to come before m_filter is overwritten, and the overwrite before
    // refresh(), because acceptsRow reads m_filter. A change of the query alone passes false.
    const bool othersChanged =
        filter.filter != m_filter.filter || filter.userFilter != m_filter.userFilter ||
        filter.showSoldOut != m_filter.showSoldOut || filter.canManageAll != m_filter.canManageAll;
    m_filter = filter;
    refresh(filter.query, othersChanged);
}

bool StockTableModel::acceptsRow(int sourceRow) const
{
    // Called from worker threads: reads only.
    return stock_rows::passesFilters(m_records->records().at(sourceRow), m_filter);
}

const QList<StockRecord> &StockTableModel::records() const
{
    return m_records->records();
}

// The pointers lead into the source's own list, so they hold until the next setBatches or setRows.
// Walking sourceRows() gives the shown order rather than the loaded one.
QList<const StockRecord *> StockTableModel::shownRecords() const
{
    QList<const StockRecord *> shown;
    shown.reserve(qsizetype(sourceRows().size()));
    const QList<StockRecord> &all = m_records->records();
    for (int row : sourceRows())
        shown.append(&all.at(row));
    return shown;
}

// row counts shown rows. If sourceRows() is 4, 0, 2, row 0 gives the fifth loaded record. The
// caller must keep row between 0 and rowCount() - 1.
const StockRecord &StockTableModel::recordAt(int row) const
{
    return m_records->records().at(sourceRows().at(std::size_t(row)));
}

void StockTableModel::setSelectedId(std::optional<qint64> batchId)
{
    if (batchId == m_selected)
        return;
    m_selected = batchId;
    // The signal spans all shown rows, so both the row losing the highlight and the one gaining it
    // repaint. An empty table has no first or last cell to name, so it sends nothing.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {SelectedRole, Qt::BackgroundRole});
}

// From the initial ascending product order, choosing product again gives descending, and choosing
// ISIN after that gives ISIN ascending.
void StockTableModel::sortBy(StockSortField field)
{
    if (field == m_field) {
        m_ascending = !m_ascending;
    } else {
        m_field = field;
        m_ascending = true;
    }
    applySort();
}

void StockTableModel::applySort()
{
    sort(columnOf(m_field), m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int StockTableModel::columnOf(StockSortField field) const
{
    // An empty sort never equals a field, so unsortable columns are skipped without a separate
    // test.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).sort == field)
            return c;
    return -1;
}

StockBatch StockTableModel::batchAt(int row) const
{
    return recordAt(row).batch();
}

QVariant StockTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The index belongs to the proxy, so the record is found through recordAt and not by using the
    // row on the loaded list.
    const StockRecord &b = recordAt(index.row());
    const Column &col = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    // Display and tooltip share their texts except for the product, whose tooltip is the long
    // name, and the user form's stock column, whose tooltip explains the figure.
    case Qt::ToolTipRole: {
        const QString &key = col.key;
        if (key == u"product")
            return role == Qt::ToolTipRole ? b.longName : b.product;
        if (key == u"isin")
            return b.isin;
        if (key == u"batch")
            return b.batchNumber;
        if (key == u"deal")
            return b.dealCode;
        if (key == u"entity")
            return b.entity;
        if (key == u"landing")
            return b.landingText;
        if (key == u"available") {
            if (role == Qt::ToolTipRole && !m_root)
                return QStringLiteral("Allocated to you, less what you have sold");
            return m_root ? StockTheme::qty(b.available) + QStringLiteral(" / ") +
                                StockTheme::qty(b.total)
                          : StockTheme::qty(b.available);
        }
        if (key == u"allocated")
            return StockTheme::qty(b.allocated);
        if (key == u"sold")
            return StockTheme::qty(b.sold);
        // usage is a fraction, so 0.455 is multiplied by 100 and reads "45.50%".
        if (key == u"usage")
            return stock_models::twoDecimals(b.usage * 100) + QStringLiteral("%");
        if (key == u"users")
            return QString::number(b.userNames.size());
        return {};
    }
    case Qt::TextAlignmentRole:
        return int(col.align);
    case BatchIdRole:
        return b.batchId ? QVariant(*b.batchId) : QVariant();
    case LongNameRole:
        return b.longName;
    case AvailableRole:
        return b.available;
    case TotalRole:
        return b.total;
    case UsageRole:
        return b.usage;
    case UserCountRole:
        return int(b.userNames.size());
    case KindRole:
        return int(col.kind);
    case SelectedRole:
        // The has_value() test matters: without it a record lacking an id would equal an empty
        // selection and show as selected.
        return m_selected.has_value() && b.batchId == m_selected;
    case Qt::BackgroundRole: {
        if (m_selected.has_value() && b.batchId == m_selected)
            return StockTheme::colorAt(StockTheme::blue(), 0.07);
        // Stripes follow the shown position, not the record, so they keep alternating after a sort
        // or filter: row 0 is white, row 1 striped.
        return index.row() % 2 == 1 ? StockTheme::stripe() : QColor(Qt::white);
    }
    default:
        return {};
    }
}
