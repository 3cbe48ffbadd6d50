#include "features/deals/models/deleted_purchases_model.h"

#include "core/export/report_sort_helper.h"
#include "core/json.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"

using namespace deleted_purchases;
using purchase_list::CellKind;

namespace {

QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

DeletedPurchasesModel::DeletedPurchasesModel(QObject *parent) : DeletedRecordsModel(parent) {}

int DeletedPurchasesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeletedPurchasesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("DEAL CODE"), QStringLiteral("PURCHASE"),
                                    QStringLiteral("ACTION")};
    return titles.value(section);
}

QVariant DeletedPurchasesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= records().size())
        return {};
    const QJsonObject &r = records().at(index.row());
    const qint64 id = json::integer(r, QStringLiteral("id"));
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == DealColumn)
            return json::text(r, QStringLiteral("deal_code")).trimmed();
        if (index.column() == DetailColumn)
            return orDash(json::text(r, QStringLiteral("product"))) + QStringLiteral(" | ") +
                   orDash(json::text(r, QStringLiteral("supplier")));
        return {};
    case purchase_list::SecondLineRole:
        if (index.column() == DetailColumn)
            return QStringLiteral("Deleted by: ") +
                   orDash(json::text(r, QStringLiteral("deleted_by")));
        return {};
    case purchase_list::SecondColorRole:
        return purchase_look::color(purchase_look::slate);
    case purchase_list::CellKindRole:
        if (index.column() == DealColumn)
            return QVariant::fromValue(CellKind::Code);
        if (index.column() == DetailColumn)
            return QVariant::fromValue(CellKind::Lines);
        return QVariant::fromValue(CellKind::Actions);
    case purchase_list::ActionsRole:
        return index.column() == ActionColumn
                   ? QVariant(purchase_list::RestoreAction | purchase_list::PurgeAction)
                   : QVariant();
    case purchase_list::PlaceholderRole:
        return index.column() == DealColumn ? QStringLiteral("-") : QVariant();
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
