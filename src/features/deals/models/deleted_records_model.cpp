/*
 * Screens the records once, on arrival, then serves them by row or by id. Since setRecords() lets
 * in only ids above 0, the id and busy roles can read the id again without handling a missing one.
 * data() answers the shared roles itself and hands the rest to recordData().
 */
#include "features/deals/models/deleted_records_model.h"

#include "core/export/report_sort_helper.h"
#include "core/json.h"
#include "features/deals/models/purchase_list_model.h"

DeletedRecordsModel::DeletedRecordsModel(int codeColumn, int actionColumn, QObject *parent)
    : QAbstractTableModel(parent), m_codeColumn(codeColumn), m_actionColumn(actionColumn)
{}

int DeletedRecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int DeletedRecordsModel::setRecords(const QList<QJsonObject> &records)
{
    QList<QJsonObject> rows;
    int unreadable = 0;
    for (const QJsonObject &record : records) {
        // The optional tells an unreadable id from a number; a missing id, 0 and -4 are all left
        // out and counted.
        const std::optional<qint64> id = json::optInteger(record.value(QStringLiteral("id")));
        if (id && *id > 0)
            rows.append(record);
        else
            ++unreadable;
    }
    beginResetModel();
    // The busy marks are kept by id, not by row, so a reload that moves a record leaves its mark
    // on it.
    m_records = rows;
    endResetModel();
    return unreadable;
}

int DeletedRecordsModel::rowOf(qint64 id) const
{
    // A plain scan from the top: should an id occur twice, the first row answers.
    for (int i = 0; i < m_records.size(); ++i) {
        if (json::integer(m_records.at(i), QStringLiteral("id")) == id)
            return i;
    }
    return -1;
}

QString DeletedRecordsModel::textOf(qint64 id, const QString &key) const
{
    const int row = rowOf(id);
    return row < 0 ? QString() : json::text(m_records.at(row), key).trimmed();
}

void DeletedRecordsModel::setBusy(qint64 id, bool busy)
{
    purchase_list::setRowBusy(*this, m_busy, id, busy);
}

QVariant DeletedRecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const QJsonObject &r = m_records.at(index.row());
    switch (role) {
    case purchase_list::ActionsRole:
        return index.column() == m_actionColumn
                   ? QVariant(purchase_list::RestoreAction | purchase_list::PurgeAction)
                   : QVariant();
    case purchase_list::PlaceholderRole:
        return index.column() == m_codeColumn ? QStringLiteral("-") : QVariant();
    case purchase_list::PurchaseIdRole:
        return json::integer(r, QStringLiteral("id"));
    case purchase_list::BusyRole:
        return isBusy(json::integer(r, QStringLiteral("id")));
    case purchase_list::SortKeyRole:
        // Goes back through data() to recordData(), so rows sort by the text they show.
        return ReportSortHelper::text(data(index, Qt::DisplayRole));
    default:
        return recordData(r, index.column(), role);
    }
}
