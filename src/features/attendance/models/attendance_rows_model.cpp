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
    // Each row's date group (first-seen order) and, when sorting, its person key, worked out
    // once; then one stable sort.
    struct Keyed
    {
        int group;
        QString person;
        int index;
    };
    QHash<QString, int> groups;
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        const QString date = person_name::text(row.value(QStringLiteral("date")));
        auto it = groups.constFind(date);
        if (it == groups.constEnd())
            it = groups.insert(date, int(groups.size()));
        const int group = it.value();
        keyed.append({group, sortByPerson ? person_name::personSortKey(row) : QString(), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.group != b.group)
            return a.group < b.group;
        return a.person < b.person;
    });
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const Keyed &k : keyed)
        out.append(rows.at(k.index));
    return out;
}
