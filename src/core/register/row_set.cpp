#include "core/register/row_set.h"

#include <algorithm>

namespace register_core {

RowSet::RowSet(int size, bool full)
    : m_words(std::size_t((size + 63) / 64), full ? ~quint64(0) : 0), m_size(size)
{
    clearTail();
}

void RowSet::clearTail()
{
    if (m_size % 64 != 0 && !m_words.empty())
        m_words.back() &= (quint64(1) << (m_size % 64)) - 1;
}

int RowSet::count() const
{
    int n = 0;
    for (quint64 w : m_words)
        n += std::popcount(w);
    return n;
}

RowSet &RowSet::operator&=(const RowSet &other)
{
    Q_ASSERT(other.m_size == m_size);
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= other.m_words[i];
    return *this;
}

namespace {

// The bits of the rows below k of a word (k may lie outside 0..64).
quint64 lowBits(long k)
{
    if (k <= 0)
        return 0;
    return k >= 64 ? ~quint64(0) : (quint64(1) << k) - 1;
}

} // namespace

quint64 RowSet::bitsFrom(long pos) const
{
    // 64 rows from pos, a word's worth: rows outside the words read as not in the set.
    const long n = long(m_words.size());
    if (pos <= -64 || n == 0)
        return 0;
    if (pos < 0)
        return m_words[0] << -pos;
    const long w = pos >> 6;
    const int s = int(pos & 63);
    const quint64 lo = w < n ? m_words[std::size_t(w)] >> s : 0;
    const quint64 hi = s != 0 && w + 1 < n ? m_words[std::size_t(w + 1)] << (64 - s) : 0;
    return lo | hi;
}

void RowSet::removeRows(int row, int count)
{
    Q_ASSERT(row >= 0 && count >= 0 && row + count <= m_size);
    if (count == 0)
        return;
    // Word by word, upwards: a word is read before any word it feeds is written.
    const std::size_t first = std::size_t(row >> 6);
    const int inFirst = row & 63;
    m_words[first] = (m_words[first] & lowBits(inFirst)) | (bitsFrom(long(row) + count) << inFirst);
    for (std::size_t w = first + 1; w < m_words.size(); ++w)
        m_words[w] = bitsFrom(long(w) * 64 + count);
    m_size -= count;
    m_words.resize(std::size_t((m_size + 63) / 64));
    clearTail();
}

void RowSet::insertRows(int row, int count)
{
    Q_ASSERT(row >= 0 && count >= 0 && row <= m_size);
    if (count == 0)
        return;
    m_size += count;
    m_words.resize(std::size_t((m_size + 63) / 64), 0);
    // Word by word, downwards: the rows below row stay, the new ones are out of the set.
    const long first = row >> 6;
    for (long w = long(m_words.size()) - 1; w >= first; --w) {
        const long base = w * 64;
        const quint64 kept = m_words[std::size_t(w)] & lowBits(row - base);
        const quint64 moved = bitsFrom(base - count) & ~lowBits(long(row) + count - base);
        m_words[std::size_t(w)] = kept | moved;
    }
    clearTail();
}

} // namespace register_core
