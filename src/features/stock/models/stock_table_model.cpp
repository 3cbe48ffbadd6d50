#include "features/stock/models/stock_table_model.h"

#include "core/utils/currency_format.h"
#include "features/stock/stock_theme.h"

#include <QJsonArray>
#include <algorithm>

using Kind = StockTableModel::CellKind;

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

bool isTextField(StockSortField field)
{
    return field <= StockSortField::entity;
}

QString textKey(const StockBatch &b, StockSortField field)
{
    switch (field) {
    case StockSortField::product:
        return b.product().toLower();
    case StockSortField::isin:
        return b.isin().toLower();
    case StockSortField::batch:
        return b.batchNumber().toLower();
    case StockSortField::dealCode:
        return b.dealCode().toLower();
    default:
        return b.entity().toLower();
    }
}

double numberKey(const StockBatch &b, StockSortField field)
{
    switch (field) {
    case StockSortField::landingRate:
        return b.landingRate();
    case StockSortField::available:
        return double(b.availableForSale());
    case StockSortField::allocated:
        return double(b.allocatedQty());
    case StockSortField::sold:
        return double(b.soldQty());
    default:
        return b.usage();
    }
}

} // namespace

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
    : QAbstractTableModel(parent), m_columns(userColumns())
{}

void StockTableModel::setRoot(bool root)
{
    if (root == m_root)
        return;
    beginResetModel();
    m_root = root;
    m_columns = root ? rootColumns() : userColumns();
    endResetModel();
}

void StockTableModel::setBatches(const QList<StockBatch> &batches)
{
    beginResetModel();
    m_batches = batches;
    resort();
    endResetModel();
}

void StockTableModel::setSelectedId(std::optional<qint64> batchId)
{
    if (batchId == m_selected)
        return;
    m_selected = batchId;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {SelectedRole, Qt::BackgroundRole});
}

void StockTableModel::sortBy(StockSortField field)
{
    if (field == m_field) {
        m_ascending = !m_ascending;
    } else {
        m_field = field;
        m_ascending = true;
    }
    beginResetModel();
    resort();
    endResetModel();
}

int StockTableModel::columnOf(StockSortField field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).sort == field)
            return c;
    return -1;
}

void StockTableModel::resort()
{
    const int n = int(m_batches.size());
    m_order.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        m_order[std::size_t(i)] = i;
    const bool asc = m_ascending;
    if (isTextField(m_field)) {
        std::vector<QString> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[std::size_t(i)] = textKey(m_batches.at(i), m_field);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int cmp = QString::compare(keys[std::size_t(a)], keys[std::size_t(b)],
                                             Qt::CaseSensitive);
            return asc ? cmp < 0 : cmp > 0;
        });
    } else {
        std::vector<double> keys(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[std::size_t(i)] = numberKey(m_batches.at(i), m_field);
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            return asc ? keys[std::size_t(a)] < keys[std::size_t(b)]
                       : keys[std::size_t(b)] < keys[std::size_t(a)];
        });
    }
}

const StockBatch &StockTableModel::batchAt(int row) const
{
    return m_batches.at(m_order.at(std::size_t(row)));
}

int StockTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int StockTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant StockTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StockBatch &b = batchAt(index.row());
    const Column &col = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString &key = col.key;
        if (key == u"product")
            return role == Qt::ToolTipRole ? b.productLongName() : b.product();
        if (key == u"isin")
            return b.isin();
        if (key == u"batch")
            return b.batchNumber();
        if (key == u"deal")
            return b.dealCode();
        if (key == u"entity")
            return b.entity();
        if (key == u"landing")
            return currency_format::formatInrSymbol(b.raw().value(QStringLiteral("landing_rate")));
        if (key == u"available") {
            if (role == Qt::ToolTipRole && !m_root)
                return QStringLiteral("Allocated to you, less what you have sold");
            return m_root ? StockTheme::qty(b.availableForSale()) + QStringLiteral(" / ") +
                                StockTheme::qty(b.totalStock())
                          : StockTheme::qty(b.availableForSale());
        }
        if (key == u"allocated")
            return StockTheme::qty(b.allocatedQty());
        if (key == u"sold")
            return StockTheme::qty(b.soldQty());
        if (key == u"usage")
            return stock_models::twoDecimals(b.usage() * 100) + QStringLiteral("%");
        if (key == u"users")
            return QString::number(b.users().size());
        return {};
    }
    case Qt::TextAlignmentRole:
        return int(col.align);
    case BatchIdRole: {
        const auto id = b.batchId();
        return id ? QVariant(*id) : QVariant();
    }
    case LongNameRole:
        return b.productLongName();
    case AvailableRole:
        return b.availableForSale();
    case TotalRole:
        return b.totalStock();
    case UsageRole:
        return b.usage();
    case UserCountRole:
        return int(b.raw().value(QStringLiteral("users")).toArray().size());
    case KindRole:
        return int(col.kind);
    case SelectedRole:
        return m_selected.has_value() && b.batchId() == m_selected;
    case Qt::BackgroundRole: {
        if (m_selected.has_value() && b.batchId() == m_selected)
            return StockTheme::colorAt(StockTheme::blue(), 0.07);
        return index.row() % 2 == 1 ? StockTheme::stripe() : QColor(Qt::white);
    }
    default:
        return {};
    }
}

QVariant StockTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    const Column &col = m_columns.at(section);
    if (role == Qt::DisplayRole)
        return col.header;
    if (role == Qt::ToolTipRole && col.sort)
        return QStringLiteral("Sort by ") + col.header;
    if (role == Qt::TextAlignmentRole)
        return int(col.align);
    return {};
}
