#pragma once

// The search of a register as the user types: each query is a list of tokens, and a row
// matches when its index contains every token. A query whose tokens each contain a token of an
// earlier query (typing on, adding a word) can only match rows that one matched, so only those
// rows are tested, and only for the tokens that the earlier query does not already imply. The
// last results are kept, so backspacing to an earlier query costs nothing.

#include "core/register/row_set.h"

#include <QByteArray>
#include <QList>
#include <deque>

namespace register_core {

class SearchIndexStore;

class NarrowingSearch
{
public:
    // The tokens that decide a match: duplicates and tokens contained in another token are
    // left out (they add nothing), longest first.
    static QList<QByteArray> reduced(QList<QByteArray> tokens);

    // The rows of store whose index contains every token (every row for no tokens).
    RowSet find(const SearchIndexStore &store, const QList<QByteArray> &tokens);

    // Forgets every kept result (the indexes or the rows changed wholesale).
    void clear() { m_recent.clear(); }
    // The index of row changed: kept results are corrected for it.
    void rowChanged(const SearchIndexStore &store, int row);
    void rowsRemoved(int row, int count);
    void rowsInserted(const SearchIndexStore &store, int row, int count);

    // How many rows the last find tested (for tests and measuring).
    int lastTested() const { return m_lastTested; }

private:
    struct Entry
    {
        QList<QByteArray> tokens;
        RowSet rows;
    };
    static constexpr std::size_t kKept = 32;

    std::deque<Entry> m_recent; // newest first
    int m_lastTested = 0;
};

} // namespace register_core
