#include "features/sales/models/deleted_sales_model.h"

#include "core/export/report_sort_helper.h"
#include "core/json.h"
#include "features/deals/models/purchase_list_model.h"

using purchase_list::CellKind;

namespace {

QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text.trimmed();
}

} // namespace

DeletedSalesModel::DeletedSalesModel(QObject *parent) : QAbstractTableModel(parent) {}

int DeletedSalesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int DeletedSalesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : deleted_sales::ColumnCount;
}

QVariant DeletedSalesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("SALE CODE"),  QStringLiteral("PRODUCT"),
                                    QStringLiteral("CLIENT"),     QStringLiteral("QTY"),
                                    QStringLiteral("DELETED BY"), QStringLiteral("ACTION")};
    return titles.value(section);
}

QVariant DeletedSalesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const QJsonObject &r = m_records.at(index.row());
    const qint64 id = json::integer(r, QStringLiteral("id"));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case deleted_sales::CodeColumn:
            return json::text(r, QStringLiteral("sale_code")).trimmed();
        case deleted_sales::ProductColumn:
            return orDash(json::text(r, QStringLiteral("product")));
        case deleted_sales::ClientColumn:
            return orDash(json::text(r, QStringLiteral("client")));
        case deleted_sales::QuantityColumn:
            return orDash(json::text(r, QStringLiteral("quantity")));
        case deleted_sales::DeletedByColumn:
            return orDash(json::text(r, QStringLiteral("deleted_by")));
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == deleted_sales::ProductColumn ||
            index.column() == deleted_sales::ClientColumn)
            return data(index, Qt::DisplayRole);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == deleted_sales::QuantityColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case purchase_list::CellKindRole:
        if (index.column() == deleted_sales::CodeColumn)
            return QVariant::fromValue(CellKind::Code);
        if (index.column() == deleted_sales::ActionColumn)
            return QVariant::fromValue(CellKind::Actions);
        return QVariant::fromValue(CellKind::Text);
    case purchase_list::ActionsRole:
        return index.column() == deleted_sales::ActionColumn
                   ? QVariant(purchase_list::RestoreAction | purchase_list::PurgeAction)
                   : QVariant();
    case purchase_list::PlaceholderRole:
        return index.column() == deleted_sales::CodeColumn ? QStringLiteral("-") : QVariant();
    case purchase_list::PurchaseIdRole:
        return id;
    case purchase_list::BusyRole:
        return m_busy.contains(id);
    case purchase_list::SortKeyRole:
        return ReportSortHelper::text(data(index, Qt::DisplayRole));
    default:
        return {};
    }
}

void DeletedSalesModel::setRecords(const QList<QJsonObject> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

int DeletedSalesModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (json::integer(m_records.at(i), QStringLiteral("id")) == id)
            return i;
    }
    return -1;
}

QString DeletedSalesModel::saleCodeOf(qint64 id) const
{
    const int row = rowOf(id);
    return row < 0 ? QString()
                   : json::text(m_records.at(row), QStringLiteral("sale_code")).trimmed();
}

void DeletedSalesModel::setBusy(qint64 id, bool busy)
{
    purchase_list::setRowBusy(*this, m_busy, id, busy);
}
