#pragma once

// The search index texts of a register's rows, one per row, kept as UTF-8 in a few large
// blocks rather than one string object per row. A row matches a search when each of its tokens
// occurs somewhere in the row's text (plain, case-sensitive substring tests; callers normalise
// both sides). Matching a large list runs on the thread pool.

#include "core/register/row_set.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace register_core {

class SearchIndexStore
{
public:
    int size() const { return int(m_slots.size()); }
    bool isEmpty() const { return m_slots.empty(); }
    void clear();
    // Grows or shrinks to rows rows; new rows have no index yet.
    void resize(int rows);

    bool has(int row) const { return m_slots[std::size_t(row)].length != kNone; }
    // The index text of row (empty when it has none).
    QString text(int row) const;
    // Sets the index of row (an earlier one is replaced).
    void set(int row, const QString &index);
    // Drops the index of row (it is built again when next needed).
    void drop(int row);
    // Appends a row with its index.
    void append(const QString &index);
    // Appends the rows of other after this store's rows, taking over its blocks.
    void append(SearchIndexStore &&other);
    // Takes count rows out at row.
    void removeRows(int row, int count);
    // Puts count rows without an index in at row.
    void insertRows(int row, int count);
    // Keeps the rows for which keep[row] is true, in order.
    void keepRows(const std::vector<bool> &keep);

    // The rows among candidates (every row when null) whose index contains every token. A row
    // without an index matches only when tokens is empty.
    RowSet match(const QList<QByteArray> &tokens, const RowSet *candidates = nullptr) const;
    // Whether row's index contains every token.
    bool matches(int row, const QList<QByteArray> &tokens) const;

    // Bytes held by the texts (for measuring).
    qint64 textBytes() const;

    // Whether needle occurs in haystack (exposed for tests).
    static bool contains(const char *haystack, std::size_t length, const QByteArray &needle);

private:
    static constexpr quint32 kNone = 0xffffffffU;
    static constexpr qsizetype kBlockBytes = 4 * 1024 * 1024;

    struct Slot
    {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 length = kNone;
    };
    Slot store(const QByteArray &utf8);

    std::vector<QByteArray> m_blocks;
    std::vector<Slot> m_slots;
};

} // namespace register_core
