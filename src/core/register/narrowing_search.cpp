/*
 * Answers token queries over a SearchIndexStore, starting from a kept earlier result where one
 * fits. find() reduces the query, looks through m_recent for the same tokens or a usable base,
 * lets the store test what is left, and keeps the answer at the front. The row methods hold the
 * kept results in step with the store; those that take the store read its indexes, so call them
 * after the store itself has changed.
 */
#include "core/register/narrowing_search.h"

#include "core/register/search_index_store.h"

#include <algorithm>

namespace register_core {

namespace {

// Whether any of tokens contains token.
bool containedIn(const QByteArray &token, const QList<QByteArray> &tokens)
{
    // An equal token counts as contained, which is how duplicates drop out.
    return std::any_of(tokens.begin(), tokens.end(),
                       [&token](const QByteArray &t) { return t.contains(token); });
}

} // namespace

QList<QByteArray> NarrowingSearch::reduced(QList<QByteArray> tokens)
{
    // Longest first, so a token meets the ones that could contain it before it is kept: "ab",
    // "abc", "ab" leaves only "abc".
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    QList<QByteArray> kept;
    for (const QByteArray &token : std::as_const(tokens)) {
        if (!token.isEmpty() && !containedIn(token, kept))
            kept << token;
    }
    return kept;
}

RowSet NarrowingSearch::find(const SearchIndexStore &store, const QList<QByteArray> &query)
{
    const QList<QByteArray> tokens = reduced(query);
    m_lastTested = 0;
    if (tokens.isEmpty())
        return RowSet(store.size(), true);

    // The same query again, or the narrowest earlier result that this query can only narrow.
    auto base = m_recent.end();
    // One more than any possible count, so even a result that holds every row can become the base.
    int baseCount = store.size() + 1;
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it) {
        // A result with another row count does not line up with this store's rows.
        if (it->rows.size() != store.size())
            continue;
        // Each earlier token must lie inside some new one: after "ra", the query "ram" qualifies,
        // but "r" does not, since it can match more rows.
        const bool implied =
            std::all_of(it->tokens.begin(), it->tokens.end(),
                        [&tokens](const QByteArray &t) { return containedIn(t, tokens); });
        if (!implied)
            continue;
        if (it->tokens == tokens) {
            Entry same = std::move(*it);
            m_recent.erase(it);
            m_recent.push_front(std::move(same));
            return m_recent.front().rows;
        }
        const int count = it->rows.count();
        if (count < baseCount) {
            base = it;
            baseCount = count;
        }
    }

    RowSet rows;
    if (base == m_recent.end()) {
        m_lastTested = store.size();
        rows = store.match(tokens);
    } else {
        // Tokens that an earlier token contains hold already for every row it matched.
        QList<QByteArray> open;
        // After "ram", the query "ram 98" leaves only "98" to test.
        for (const QByteArray &token : tokens) {
            if (!containedIn(token, base->tokens))
                open << token;
        }
        m_lastTested = baseCount;
        rows = store.match(open, &base->rows);
    }
    // Only now, as base is an iterator that push_front() invalidates.
    m_recent.push_front(Entry{tokens, rows});
    if (m_recent.size() > kKept)
        m_recent.pop_back();
    return rows;
}

void NarrowingSearch::rowChanged(const SearchIndexStore &store, int row)
{
    for (Entry &entry : m_recent) {
        if (row < entry.rows.size())
            entry.rows.set(row, store.matches(row, entry.tokens));
    }
}

void NarrowingSearch::rowsRemoved(int row, int count)
{
    for (Entry &entry : m_recent)
        entry.rows.removeRows(row, count);
}

void NarrowingSearch::rowsInserted(const SearchIndexStore &store, int row, int count)
{
    for (Entry &entry : m_recent) {
        // Makes room first, which moves later rows to their new numbers; then each new row is
        // tested against each kept query.
        entry.rows.insertRows(row, count);
        for (int r = row; r < row + count; ++r)
            entry.rows.set(r, store.matches(r, entry.tokens));
    }
}

} // namespace register_core
