/*
 * Supplies the headings and cell values of the deleted-sales table. The constructor tells the base
 * class which columns hold the code and the actions; recordData then answers for one record's JSON
 * object by role and column. Text, tool tip, alignment and cell kind all come from that one
 * switch.
 */
#include "features/sales/models/deleted_sales_model.h"

#include "core/json.h"
#include "features/deals/models/purchase_list_model.h"

using purchase_list::CellKind;

namespace {

// Text of spaces only counts as blank too: "  " gives "-", and " Gold " gives "Gold".
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text.trimmed();
}

} // namespace

DeletedSalesModel::DeletedSalesModel(QObject *parent)
    : DeletedRecordsModel(deleted_sales::CodeColumn, deleted_sales::ActionColumn, parent)
{}

int DeletedSalesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : deleted_sales::ColumnCount;
}

QVariant DeletedSalesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles follow the order of the Column enum and must change with it; value() gives an
    // empty string for a section outside the list.
    static const QStringList titles{QStringLiteral("SALE CODE"),  QStringLiteral("PRODUCT"),
                                    QStringLiteral("CLIENT"),     QStringLiteral("QTY"),
                                    QStringLiteral("DELETED BY"), QStringLiteral("ACTION")};
    return titles.value(section);
}

QVariant DeletedSalesModel::recordData(const QJsonObject &r, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case deleted_sales::CodeColumn:
            // The code skips the dash, so a record without one yields an empty string and not a
            // "-" that could be taken for a code.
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
        // Asks itself for the display text, so the tool tip matches the cell, including the "-" of
        // a blank value.
        if (column == deleted_sales::ProductColumn || column == deleted_sales::ClientColumn)
            return recordData(r, column, Qt::DisplayRole);
        return {};
    case Qt::TextAlignmentRole:
        if (column == deleted_sales::QuantityColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case purchase_list::CellKindRole:
        // The kind is stored as a CellKind, so whoever reads this role has to take it out as that
        // type. Columns other than code and action count as plain text.
        if (column == deleted_sales::CodeColumn)
            return QVariant::fromValue(CellKind::Code);
        if (column == deleted_sales::ActionColumn)
            return QVariant::fromValue(CellKind::Actions);
        return QVariant::fromValue(CellKind::Text);
    default:
        return {};
    }
}
