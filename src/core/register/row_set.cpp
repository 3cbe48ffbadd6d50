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

void RowSet::removeRows(int row, int count)
{
    Q_ASSERT(row >= 0 && count >= 0 && row + count <= m_size);
    if (count == 0)
        return;
    for (int r = row; r + count < m_size; ++r)
        set(r, contains(r + count));
    m_size -= count;
    m_words.resize(std::size_t((m_size + 63) / 64));
    clearTail();
}

void RowSet::insertRows(int row, int count)
{
    Q_ASSERT(row >= 0 && count >= 0 && row <= m_size);
    if (count == 0)
        return;
    const int old = m_size;
    m_size += count;
    m_words.resize(std::size_t((m_size + 63) / 64), 0);
    for (int r = old - 1; r >= row; --r)
        set(r + count, contains(r));
    for (int r = row; r < row + count; ++r)
        set(r, false);
}

} // namespace register_core
