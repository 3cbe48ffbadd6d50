/*
 * Serves a list of JSON objects to views through a single role, replaced as a whole by reset() or
 * extended at the end by append(). jsonObjects() makes such a list from a JSON value.
 */
#include "features/attendance/models/json_rows_model.h"

#include <QJsonArray>

JsonRowsModel::JsonRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int JsonRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant JsonRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == RowRole)
        return QVariant::fromValue(m_rows.at(index.row()));
    return {};
}

QHash<int, QByteArray> JsonRowsModel::roleNames() const
{
    return {{RowRole, "row"}};
}

void JsonRowsModel::reset(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void JsonRowsModel::append(const QList<QJsonObject> &rows)
{
    // Without this, the inclusive last index below would lie before the first.
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows += rows;
    endInsertRows();
}

QList<QJsonObject> jsonObjects(const QJsonValue &list)
{
    QList<QJsonObject> out;
    // toArray() gives an empty array for a value that is not one, so null yields no rows.
    for (const QJsonValue &v : list.toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}
