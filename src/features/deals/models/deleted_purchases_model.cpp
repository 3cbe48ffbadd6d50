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

DeletedPurchasesModel::DeletedPurchasesModel(QObject *parent) : QAbstractTableModel(parent) {}

int DeletedPurchasesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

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
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const QJsonObject &r = m_records.at(index.row());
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
        return m_busy.contains(id);
    case purchase_list::SortKeyRole:
        return ReportSortHelper::text(data(index, Qt::DisplayRole));
    default:
        return {};
    }
}

void DeletedPurchasesModel::setRecords(const QList<QJsonObject> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

int DeletedPurchasesModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (json::integer(m_records.at(i), QStringLiteral("id")) == id)
            return i;
    }
    return -1;
}

void DeletedPurchasesModel::setBusy(qint64 id, bool busy)
{
    purchase_list::setRowBusy(*this, m_busy, id, busy);
}
