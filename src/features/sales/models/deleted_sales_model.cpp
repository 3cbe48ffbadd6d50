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

DeletedSalesModel::DeletedSalesModel(QObject *parent) : DeletedRecordsModel(parent) {}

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
    if (!index.isValid() || index.row() >= records().size())
        return {};
    const QJsonObject &r = records().at(index.row());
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
        return isBusy(id);
    case purchase_list::SortKeyRole:
        return ReportSortHelper::text(data(index, Qt::DisplayRole));
    default:
        return {};
    }
}
