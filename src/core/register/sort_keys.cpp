/*
 * Turns a column's keys into integer ranks, so that sorting and comparing rows need not touch the
 * keys again. build() gathers the keys in parallel, picks numeric or text mode for the whole
 * column, and fills m_rank along with the ascending list of distinct keys that each rank indexes.
 * Later edits go through rankOf(), which keeps list and ranks in step. Keys that no row uses any
 * more stay in the list, so ranks may have gaps.
 */
#include "core/register/sort_keys.h"

#include "core/register/parallel.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace register_core {

namespace {

// NaN sorts first, so that every key has a place.
double orderable(double value)
{
    // NaN compares false with every number, which would break the ordering std::sort and
    // std::lower_bound need. It shares its rank with a real minus infinity.
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

} // namespace

SortKeys SortKeys::build(int rows, const std::function<QVariant(int row)> &key, QThreadPool *pool)
{
    // Sized up front so that each worker writes only the elements of its own rows, without a lock.
    std::vector<QVariant> values(std::size_t(std::max(rows, 0)));
    forEachChunk(
        rows, chunkFor(rows, 2048),
        [&](int begin, int end) {
            for (int row = begin; row < end; ++row)
                values[std::size_t(row)] = key(row);
        },
        pool);

    SortKeys keys;
    // The type must be exactly double: a single integer or empty key puts the column in text mode,
    // where 10 sorts before 9. A column without rows counts as numeric.
    keys.m_numeric = std::all_of(values.begin(), values.end(),
                                 [](const QVariant &v) { return v.typeId() == QMetaType::Double; });
    keys.m_rank.resize(values.size());
    if (keys.m_numeric) {
        std::vector<double> numbers(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            numbers[i] = orderable(values[i].toDouble());
        keys.m_numbers = numbers;
        std::sort(keys.m_numbers.begin(), keys.m_numbers.end());
        keys.m_numbers.erase(std::unique(keys.m_numbers.begin(), keys.m_numbers.end()),
                             keys.m_numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // The position in the distinct list is the rank: keys 5, 2, 5 give the list 2, 5 and
            // the ranks 1, 0, 1.
            keys.m_rank[i] =
                int(std::lower_bound(keys.m_numbers.begin(), keys.m_numbers.end(), numbers[i]) -
                    keys.m_numbers.begin());
        }
        return keys;
    }
    // Texts: the distinct ones are sorted once; each row takes its text's place.
    QHash<QString, int> ids;
    std::vector<int> idOfRow(values.size());
    QList<QString> distinct;
    // Ids are given in order of first appearance and replaced by ranks below. For b, a, b the ids
    // are 0, 1, 0, the sorted ids are 1, 0, and the rows get ranks 1, 0, 1.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString text = values[i].toString();
        auto it = ids.constFind(text);
        if (it == ids.constEnd()) {
            it = ids.insert(text, int(distinct.size()));
            distinct << text;
        }
        idOfRow[i] = *it;
    }
    values.clear();
    std::vector<int> byText(std::size_t(distinct.size()));
    for (std::size_t i = 0; i < byText.size(); ++i)
        byText[i] = int(i);
    std::sort(byText.begin(), byText.end(),
              [&distinct](int a, int b) { return distinct.at(a) < distinct.at(b); });
    std::vector<int> rankOfId(byText.size());
    keys.m_texts.reserve(distinct.size());
    for (std::size_t r = 0; r < byText.size(); ++r) {
        rankOfId[std::size_t(byText[r])] = int(r);
        keys.m_texts << distinct.at(byText[r]);
    }
    for (std::size_t i = 0; i < idOfRow.size(); ++i)
        keys.m_rank[i] = rankOfId[std::size_t(idOfRow[i])];
    return keys;
}

std::vector<int> SortKeys::order(Qt::SortOrder order) const
{
    // Counting sort over ranks: rows of one rank stay in row order.
    const std::size_t ranks = m_numeric ? m_numbers.size() : std::size_t(m_texts.size());
    std::vector<int> start(ranks + 1, 0);
    // Each bucket is counted one place up, so that after the running sum start[b] is the first
    // position of bucket b. Ranks 1, 0, 1 give starts 0, 1 and the row order 1, 0, 2. Descending
    // mirrors the bucket, not the output, which gives 0, 2, 1 and leaves equal rows in row order.
    // Buckets of unused keys are just empty.
    for (int r : m_rank)
        ++start[std::size_t(order == Qt::AscendingOrder ? r : int(ranks) - 1 - r) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> rows(m_rank.size());
    for (std::size_t row = 0; row < m_rank.size(); ++row) {
        const int r = m_rank[row];
        const std::size_t bucket =
            std::size_t(order == Qt::AscendingOrder ? r : int(ranks) - 1 - r);
        rows[std::size_t(start[bucket]++)] = int(row);
    }
    return rows;
}

int SortKeys::rankOf(const QVariant &key)
{
    // A new distinct key moves the ranks at and above its place up by one.
    int rank = 0;
    bool fresh = false;
    if (m_numeric && key.typeId() == QMetaType::Double) {
        const double value = orderable(key.toDouble());
        const auto it = std::lower_bound(m_numbers.begin(), m_numbers.end(), value);
        rank = int(it - m_numbers.begin());
        // Worked out before the insertion, which invalidates the iterator.
        fresh = it == m_numbers.end() || *it != value;
        if (fresh)
            m_numbers.insert(it, value);
    } else {
        if (m_numeric) {
            // A text key in a numeric column: the whole column sorts by text from now on.
            m_numeric = false;
            std::vector<std::pair<QString, int>> texts;
            for (std::size_t i = 0; i < m_numbers.size(); ++i)
                texts.emplace_back(QVariant(m_numbers[i]).toString(), int(i));
            std::stable_sort(texts.begin(), texts.end());
            std::vector<int> remap(m_numbers.size());
            for (std::size_t i = 0; i < texts.size(); ++i) {
                remap[std::size_t(texts[i].second)] = int(i);
                m_texts << texts[i].first;
            }
            for (int &r : m_rank)
                r = remap[std::size_t(r)];
            m_numbers.clear();
        }
        const QString text = key.toString();
        const auto it = std::lower_bound(m_texts.begin(), m_texts.end(), text);
        rank = int(it - m_texts.begin());
        fresh = it == m_texts.end() || *it != text;
        if (fresh)
            m_texts.insert(it, text);
    }
    if (fresh) {
        // Takes a pass over all rows for each new distinct key. With the list 2, 5, a new key 3
        // gets rank 1, and the rows holding 5 go from rank 1 to 2.
        for (int &r : m_rank) {
            if (r >= rank)
                ++r;
        }
    }
    return rank;
}

void SortKeys::update(int row, const QVariant &key)
{
    // The row's old rank no longer counts; -1 lies below every real rank, so the shift for a new
    // key passes this row by.
    m_rank[std::size_t(row)] = -1;
    const int rank = rankOf(key);
    m_rank[std::size_t(row)] = rank;
}

void SortKeys::removeRows(int row, int count)
{
    m_rank.erase(m_rank.begin() + row, m_rank.begin() + row + count);
}

void SortKeys::insertRows(int row, const QList<QVariant> &keys)
{
    // The new rows hold -1 until their own key is ranked. Each rank is stored before the next key
    // is looked up, so a later new key also shifts the rows just inserted: keys 7 then 3 in an
    // empty numeric column give rank 0 to the first row, then move it to 1.
    m_rank.insert(m_rank.begin() + row, std::size_t(keys.size()), -1);
    for (int i = 0; i < keys.size(); ++i) {
        const int rank = rankOf(keys.at(i));
        m_rank[std::size_t(row + i)] = rank;
    }
}

} // namespace register_core
