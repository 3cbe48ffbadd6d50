/*
 * Filters by index: refilter records the positions in m_rows that the match function accepts, so
 * rows are not copied. Both setters refill that list inside a model reset, because the old
 * positions would not fit new rows.
 */
#include "features/sales/models/searched_rows_model.h"

SearchedRowsModel::SearchedRowsModel(Match match, QObject *parent)
    : QAbstractTableModel(parent), m_match(match)
{}

void SearchedRowsModel::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    refilter();
    endResetModel();
}

void SearchedRowsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    beginResetModel();
    m_query = query;
    refilter();
    endResetModel();
}

void SearchedRowsModel::refilter()
{
    m_shown.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_match(m_rows.at(i), m_query))
            m_shown.append(i);
    }
}

int SearchedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}
