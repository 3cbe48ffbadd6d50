/*
 * Fills and maintains two caches addressed by row and column number: search indexes and sort keys.
 * The const readers fill them on first need through mutable members, and the protected calls
 * shift, drop or recompute entries as the subclass reports changes. Inserting and changing rows
 * call back sortKey(), so the subclass must have its new rows in place before it reports them.
 */
#include "core/register/register_model.h"

#include "core/register/parallel.h"

#include <vector>

using register_core::SearchIndexStore;
using register_core::SortKeys;

RegisterModel::RegisterModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Keys are kept per column number.
    const auto dropKeys = [this] { m_sortKeys.clear(); };
    // Connected at construction, so these run before the direct connections of a proxy attached
    // later, which then reads fresh keys.
    connect(this, &QAbstractItemModel::columnsInserted, this, dropKeys);
    connect(this, &QAbstractItemModel::columnsRemoved, this, dropKeys);
    connect(this, &QAbstractItemModel::columnsMoved, this, dropKeys);
}

QString RegisterModel::searchIndex(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (m_indexes.size() != rowCount())
        m_indexes.resize(rowCount());
    if (!m_indexes.has(row))
        m_indexes.set(row, buildSearchIndex(row));
    return m_indexes.text(row);
}

bool RegisterModel::hasSearchIndex(int row) const
{
    // The store may not be sized yet, so its size is tested before has().
    return row >= 0 && row < m_indexes.size() && m_indexes.has(row);
}

const SearchIndexStore &RegisterModel::searchIndexes() const
{
    const int rows = rowCount();
    if (m_indexes.size() != rows)
        m_indexes.resize(rows);
    std::vector<int> missing;
    for (int row = 0; row < rows; ++row) {
        if (!m_indexes.has(row))
            missing.push_back(row);
    }
    if (missing.empty())
        return m_indexes;
    std::vector<QString> built(missing.size());
    const int count = int(missing.size());
    register_core::forEachChunk(
        count, register_core::chunkFor(count, 1024), [&](int begin, int end) {
            // Each worker writes only its own elements of built; the store itself is filled
            // afterwards on the calling thread.
            for (int i = begin; i < end; ++i)
                built[std::size_t(i)] = buildSearchIndex(missing[std::size_t(i)]);
        });
    for (std::size_t i = 0; i < missing.size(); ++i)
        m_indexes.set(missing[i], built[i]);
    return m_indexes;
}

QList<QByteArray> RegisterModel::searchTokens(const QString &query) const
{
    QList<QByteArray> tokens;
    // "  Ram  12 " gives "ram" and "12"; a blank query gives no tokens.
    const QStringList words =
        query.toLower().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        tokens << word.toUtf8();
    return tokens;
}

const SortKeys &RegisterModel::sortKeys(int column) const
{
    auto it = m_sortKeys.find(column);
    if (it == m_sortKeys.end()) {
        it = m_sortKeys
                 .emplace(column,
                          SortKeys::build(rowCount(),
                                          [this, column](int row) { return sortKey(row, column); }))
                 .first;
    }
    // Map nodes stay put, so the reference outlives keys added for other columns, but not a clear
    // of the map.
    return it->second;
}

void RegisterModel::resetCaches(SearchIndexStore indexes, int keyColumn, SortKeys keys)
{
    m_sortKeys.clear();
    if (keyColumn >= 0 && keys.size() == rowCount())
        m_sortKeys.emplace(keyColumn, std::move(keys));
    register_core::releaseInBackground(std::exchange(m_indexes, std::move(indexes)));
    // Indexes of another count, such as the default empty store, are dropped and built again on
    // demand.
    if (m_indexes.size() != rowCount()) {
        m_indexes.clear();
        m_indexes.resize(rowCount());
    }
}

void RegisterModel::rowContentChanged(int row)
{
    if (row < m_indexes.size())
        m_indexes.drop(row);
    for (auto &[column, keys] : m_sortKeys)
        keys.update(row, sortKey(row, column));
}

void RegisterModel::removeCachedRows(int row, int count)
{
    // The store may be shorter than the table: with 10 indexes, removing 5 rows from row 8 drops
    // 2.
    if (row < m_indexes.size())
        m_indexes.removeRows(row, std::min(count, m_indexes.size() - row));
    for (auto &[column, keys] : m_sortKeys)
        keys.removeRows(row, count);
}

void RegisterModel::insertCachedRows(int row, int count)
{
    // Equality lets rows be appended at the end.
    if (row <= m_indexes.size())
        m_indexes.insertRows(row, count);
    for (auto &[column, keys] : m_sortKeys) {
        QList<QVariant> added;
        for (int r = row; r < row + count; ++r)
            added << sortKey(r, column);
        keys.insertRows(row, added);
    }
}
