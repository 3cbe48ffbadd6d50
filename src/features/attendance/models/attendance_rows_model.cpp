#include "features/attendance/models/attendance_rows_model.h"

#include "features/hr/models/person_name.h"

#include <QHash>

#include <algorithm>

AttendanceRowsModel::AttendanceRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int AttendanceRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AttendanceRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return person_name::personName(row);
    case RecordRole:
        return QVariant::fromValue(row);
    case SearchRole:
        return m_search.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> AttendanceRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RecordRole, "record");
    names.insert(SearchRole, "search");
    return names;
}

QString AttendanceRowsModel::searchTextOf(const QJsonObject &row)
{
    QString text = person_name::personHaystack(row);
    for (const char *key : {"designation_name", "department_name", "status", "date"}) {
        const QString value = person_name::str(row.value(QLatin1String(key)));
        if (!value.isEmpty())
            text += u' ' + value;
    }
    return text.toLower();
}

void AttendanceRowsModel::setRows(QList<QJsonObject> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_search.clear();
    m_search.reserve(m_rows.size());
    for (const QJsonObject &row : std::as_const(m_rows))
        m_search.append(searchTextOf(row));
    endResetModel();
}

void AttendanceRowsModel::appendRows(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    for (const QJsonObject &row : rows) {
        m_rows.append(row);
        m_search.append(searchTextOf(row));
    }
    endInsertRows();
}

QList<QJsonObject> AttendanceRowsModel::groupedByDate(const QList<QJsonObject> &rows,
                                                      bool sortByPerson)
{
    QList<QString> order;
    QHash<QString, QList<QJsonObject>> groups;
    for (const QJsonObject &row : rows) {
        const QString date = person_name::text(row.value(QStringLiteral("date")));
        auto it = groups.find(date);
        if (it == groups.end()) {
            order.append(date);
            it = groups.insert(date, {});
        }
        it->append(row);
    }
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const QString &date : order) {
        QList<QJsonObject> group = groups.value(date);
        if (sortByPerson) {
            std::stable_sort(group.begin(), group.end(),
                             [](const QJsonObject &a, const QJsonObject &b) {
                                 return person_name::personSortKey(a) <
                                        person_name::personSortKey(b);
                             });
        }
        out.append(group);
    }
    return out;
}
