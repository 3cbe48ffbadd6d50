#pragma once

// The sort keys of one column of a register, computed once: each row's key as its rank among
// the column's distinct keys (numbers by value, texts by character codes), so that sorting is
// a counting pass over ranks rather than a comparison of values per step. Rows with equal
// keys keep their order (ascending and descending alike).

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QThreadPool;

namespace register_core {

class SortKeys
{
public:
    // The keys of rows rows; key(row) gives a double or anything with a text form, and is
    // called from worker threads of pool (the global one when null). A column whose keys are
    // all doubles sorts by value, otherwise every key sorts by its text.
    static SortKeys build(int rows, const std::function<QVariant(int row)> &key,
                          QThreadPool *pool = nullptr);

    int size() const { return int(m_rank.size()); }
    bool isNumeric() const { return m_numeric; }
    // Whether row a sorts before row b (ties broken by row, so the order is total).
    bool before(int a, int b, Qt::SortOrder order) const
    {
        const int ra = m_rank[std::size_t(a)];
        const int rb = m_rank[std::size_t(b)];
        if (ra != rb)
            return order == Qt::AscendingOrder ? ra < rb : ra > rb;
        return a < b;
    }
    // Every row, sorted.
    std::vector<int> order(Qt::SortOrder order) const;

    // A row's key changed.
    void update(int row, const QVariant &key);
    void removeRows(int row, int count);
    // New rows with their keys.
    void insertRows(int row, const QList<QVariant> &keys);

private:
    int rankOf(const QVariant &key);

    bool m_numeric = true;
    std::vector<int> m_rank;
    std::vector<double> m_numbers; // the distinct keys, ascending (numeric columns)
    QList<QString> m_texts;        // the distinct keys, ascending (text columns)
};

} // namespace register_core
