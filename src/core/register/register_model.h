#pragma once

// The table model every register (a large list of records) derives from. Besides the rows it
// keeps one search index per row and the sort keys of the columns sorted by, so that searching
// and sorting never go through data() row by row. The subclass holds the records and reports
// its changes through the protected calls below; RegisterProxy shows, filters and sorts it.
//
// Rows are replaced with a model reset (never row by row), and a reorder of the rows is a
// reset too: the caches follow the row numbers.

#include "core/register/search_index_store.h"
#include "core/register/sort_keys.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <map>

class RegisterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit RegisterModel(QObject *parent = nullptr);

    // The search index text of row, built on first need.
    QString searchIndex(int row) const;
    bool hasSearchIndex(int row) const;
    // The indexes of every row; the missing ones are built first (on the thread pool).
    const register_core::SearchIndexStore &searchIndexes() const;
    // The tokens of a query as the indexes are searched: by default lower case, split at
    // blanks.
    virtual QList<QByteArray> searchTokens(const QString &query) const;

    // The sort key of a cell: a double (sorted by value) or a text (by character codes).
    // Called from worker threads: it may only read the row.
    virtual QVariant sortKey(int row, int column) const = 0;
    // The keys of column, computed on first need and kept until the rows are replaced.
    const register_core::SortKeys &sortKeys(int column) const;

protected:
    // The search index text of row. Called from worker threads: it may only read the row.
    virtual QString buildSearchIndex(int row) const = 0;

    // The rows were replaced (between beginResetModel() and endResetModel(), once the new rows
    // are in); indexes, when given, hold one index per new row, and keys the sort keys of
    // keyColumn (worked out with the rows, off the UI thread).
    void resetCaches(register_core::SearchIndexStore indexes = {}, int keyColumn = -1,
                     register_core::SortKeys keys = {});
    // The content of row changed (before dataChanged is emitted): its index is rebuilt when
    // next needed and its sort keys now.
    void rowContentChanged(int row);
    // Between beginRemoveRows() and endRemoveRows(), once the rows are out.
    void removeCachedRows(int row, int count);
    // Between beginInsertRows() and endInsertRows(), once the rows are in.
    void insertCachedRows(int row, int count);

private:
    mutable register_core::SearchIndexStore m_indexes;
    mutable std::map<int, register_core::SortKeys> m_sortKeys;
};
