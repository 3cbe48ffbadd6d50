/*
 * Turns each deleted purchase object into three cells straight from its JSON, with no typed record
 * in between. The base class's data() answers the roles that bins share and calls recordData() for
 * the rest, after it has checked the index. It also makes the sort key from the DisplayRole text
 * given here, so a change to that text changes the sort order too.
 */
#include "features/deals/models/deleted_purchases_model.h"

#include "core/json.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/purchase_list_look.h"

using namespace deleted_purchases;
using purchase_list::CellKind;

namespace {

// Tests the trimmed text but returns it as it came: "   " becomes "-", while " ABC " keeps its
// spaces.
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

DeletedPurchasesModel::DeletedPurchasesModel(QObject *parent)
    : DeletedRecordsModel(deleted_purchases::DealColumn, deleted_purchases::ActionColumn, parent)
{}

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

QVariant DeletedPurchasesModel::recordData(const QJsonObject &r, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // A blank code stays empty here, because the base offers "-" for it under PlaceholderRole.
        if (column == DealColumn)
            return json::text(r, QStringLiteral("deal_code")).trimmed();
        if (column == DetailColumn)
            return orDash(json::text(r, QStringLiteral("product"))) + QStringLiteral(" | ") +
                   orDash(json::text(r, QStringLiteral("supplier")));
        return {};
    case purchase_list::SecondLineRole:
        if (column == DetailColumn)
            return QStringLiteral("Deleted by: ") +
                   orDash(json::text(r, QStringLiteral("deleted_by")));
        return {};
    case purchase_list::SecondColorRole:
        return purchase_look::color(purchase_look::slate);
    case purchase_list::CellKindRole:
        if (column == DealColumn)
            return QVariant::fromValue(CellKind::Code);
        if (column == DetailColumn)
            return QVariant::fromValue(CellKind::Lines);
        return QVariant::fromValue(CellKind::Actions);
    default:
        return {};
    }
}
