#pragma once

// A set of row numbers of a list, as one bit per row: what a filter lets through.

#include <QtGlobal>
#include <bit>
#include <vector>

namespace register_core {

class RowSet
{
public:
    RowSet() = default;
    // size rows, all in the set when full.
    explicit RowSet(int size, bool full = false);

    int size() const { return m_size; }
    bool contains(int row) const { return (m_words[row >> 6] >> (row & 63)) & 1U; }
    void set(int row, bool on)
    {
        const quint64 bit = quint64(1) << (row & 63);
        if (on)
            m_words[row >> 6] |= bit;
        else
            m_words[row >> 6] &= ~bit;
    }
    int count() const;
    bool isFull() const { return count() == m_size; }

    // Keeps only the rows also in other (of the same size).
    RowSet &operator&=(const RowSet &other);
    bool operator==(const RowSet &other) const = default;

    // Takes count rows out at row, moving the later ones down.
    void removeRows(int row, int count);
    // Puts count rows (not in the set) in at row, moving the later ones up.
    void insertRows(int row, int count);

    // Calls f(row) for every row in the set, in ascending order.
    template <typename F> void forEach(F &&f) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w) {
            quint64 bits = m_words[w];
            while (bits) {
                f(int(w * 64 + std::countr_zero(bits)));
                bits &= bits - 1;
            }
        }
    }

    // The bits themselves, 64 rows a word; the last word's unused bits are 0. Workers may
    // write disjoint words at once.
    quint64 *words() { return m_words.data(); }
    const quint64 *words() const { return m_words.data(); }

private:
    void clearTail();
    quint64 bitsFrom(long pos) const;

    std::vector<quint64> m_words;
    int m_size = 0;
};

} // namespace register_core
