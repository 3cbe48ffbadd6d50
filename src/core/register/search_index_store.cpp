/*
 * Keeps each row's text as a slot (block, offset, length) pointing into large byte blocks, and
 * answers substring searches over them. Texts are only ever added at the end of the last block;
 * replacing, dropping or removing rows changes slots alone, so the old bytes stay until the store
 * is cleared. match() walks the candidate rows 64 at a time, matches() looks up a row's slot, and
 * contains() does the byte search.
 */
#include "core/register/search_index_store.h"

#include "core/register/parallel.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define REGISTER_SSE2 1
#endif

namespace register_core {

namespace {

// Rows per parallel chunk when matching; below it the work stays on the calling thread.
constexpr int kMatchChunkMinimum = 4096;

} // namespace

bool SearchIndexStore::contains(const char *hay, std::size_t n, const QByteArray &needle)
{
    const std::size_t m = std::size_t(needle.size());
    if (m == 0)
        return true;
    // Past this test n - m cannot wrap around, which the bounds below rely on.
    if (m > n)
        return false;
    const char *pin = needle.constData();
    // One byte is handled apart because the vector loop compares m - 2 bytes, which would wrap to
    // a huge length for m = 1.
    if (m == 1)
        return std::memchr(hay, pin[0], n) != nullptr;
    std::size_t i = 0;
#ifdef REGISTER_SSE2
    // Sixteen start positions at a time: those where the needle's first and last bytes both
    // fit are compared in full.
    const __m128i first = _mm_set1_epi8(pin[0]);
    const __m128i last = _mm_set1_epi8(pin[m - 1]);
    // The second load reads bytes i + m - 1 to i + m + 14, so i + m + 15 <= n keeps it inside the
    // text. With n = 20 and m = 3 the loop runs for i = 0 only, and the loop below tests starts 16
    // and 17.
    for (; i + m + 15 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i + m - 1));
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = std::countr_zero(mask);
            // The mask has already proved the first and last bytes, so only the m - 2 between them
            // are compared; for m = 2 that is zero bytes, which counts as equal.
            if (std::memcmp(hay + i + bit + 1, pin + 1, m - 2) == 0)
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i) {
        // Only the n - m + 1 - i starts that leave room for the whole needle are scanned, so the
        // comparison after a hit stays inside the text.
        const void *found = std::memchr(hay + i, pin[0], n - m + 1 - i);
        if (!found)
            return false;
        i = std::size_t(static_cast<const char *>(found) - hay);
        if (std::memcmp(hay + i + 1, pin + 1, m - 1) == 0)
            return true;
    }
    return false;
}

void SearchIndexStore::clear()
{
    m_blocks.clear();
    m_slots.clear();
}

void SearchIndexStore::resize(int rows)
{
    m_slots.resize(std::size_t(rows));
}

QString SearchIndexStore::text(int row) const
{
    const Slot &s = m_slots[std::size_t(row)];
    if (s.length == kNone)
        return {};
    return QString::fromUtf8(m_blocks[s.block].constData() + s.offset, qsizetype(s.length));
}

SearchIndexStore::Slot SearchIndexStore::store(const QByteArray &utf8)
{
    // A text is never split across blocks: one that would take the last block past kBlockBytes
    // opens a new block, and one longer than the limit gets a block that exceeds it. The closed
    // block gives back its spare capacity.
    if (m_blocks.empty() || m_blocks.back().size() + utf8.size() > kBlockBytes) {
        if (!m_blocks.empty())
            m_blocks.back().squeeze();
        m_blocks.emplace_back();
    }
    QByteArray &block = m_blocks.back();
    Slot slot;
    slot.block = quint32(m_blocks.size() - 1);
    // An offset, unlike a pointer, stays valid when a later append reallocates the block.
    slot.offset = quint32(block.size());
    slot.length = quint32(utf8.size());
    block.append(utf8);
    return slot;
}

void SearchIndexStore::set(int row, const QString &index)
{
    m_slots[std::size_t(row)] = store(index.toUtf8());
}

void SearchIndexStore::drop(int row)
{
    m_slots[std::size_t(row)] = Slot();
}

void SearchIndexStore::append(const QString &index)
{
    m_slots.push_back(store(index.toUtf8()));
}

void SearchIndexStore::append(SearchIndexStore &&other)
{
    // Taken before any block is moved in: with 2 blocks here, other's block 0 becomes block 2.
    const auto shift = quint32(m_blocks.size());
    for (QByteArray &block : other.m_blocks) {
        // The last block of other is usually part full, and its unused capacity would otherwise be
        // carried along.
        block.squeeze();
        m_blocks.push_back(std::move(block));
    }
    m_slots.reserve(m_slots.size() + other.m_slots.size());
    for (Slot s : other.m_slots) {
        if (s.length != kNone)
            s.block += shift;
        m_slots.push_back(s);
    }
    other.clear();
}

void SearchIndexStore::removeRows(int row, int count)
{
    m_slots.erase(m_slots.begin() + row, m_slots.begin() + row + count);
}

void SearchIndexStore::insertRows(int row, int count)
{
    m_slots.insert(m_slots.begin() + row, std::size_t(count), Slot());
}

void SearchIndexStore::keepRows(const std::vector<bool> &keep)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // out never passes i, so no slot is overwritten before it is read. keep needs an entry for
        // each row; {true, false, true} moves slot 2 to place 1.
        if (keep[i])
            m_slots[out++] = m_slots[i];
    }
    m_slots.resize(out);
}

bool SearchIndexStore::matches(int row, const QList<QByteArray> &tokens) const
{
    if (tokens.isEmpty())
        return true;
    const Slot &s = m_slots[std::size_t(row)];
    if (s.length == kNone)
        return false;
    const char *text = m_blocks[s.block].constData() + s.offset;
    for (const QByteArray &token : tokens) {
        // Texts lie back to back in a block with no separator, so the slot's length is what stops
        // a match from running into the next row's text.
        if (!contains(text, s.length, token))
            return false;
    }
    return true;
}

RowSet SearchIndexStore::match(const QList<QByteArray> &tokens, const RowSet *candidates) const
{
    const int rows = size();
    if (tokens.isEmpty())
        return candidates ? *candidates : RowSet(rows, true);
    RowSet found(rows);
    quint64 *out = found.words();
    const quint64 *in = candidates ? candidates->words() : nullptr;
    forEachChunk(rows, chunkFor(rows, kMatchChunkMinimum), [&](int begin, int end) {
        // Chunks start on a word boundary, so each worker writes its own words.
        for (int w = begin / 64; w * 64 < end; ++w) {
            quint64 bits = in ? in[w] : ~quint64(0);
            const int base = w * 64;
            // Clears the bits past the last row, which have no slot to look up. With 70 rows, word
            // 1 has base 64 and keeps its low 6 bits.
            if (base + 64 > rows)
                bits &= (quint64(1) << (rows - base)) - 1;
            quint64 result = 0;
            while (bits) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                if (matches(base + bit, tokens))
                    result |= quint64(1) << bit;
            }
            out[w] = result;
        }
    });
    return found;
}

qint64 SearchIndexStore::textBytes() const
{
    qint64 bytes = 0;
    // Counts capacity rather than size, so spare room and the bytes of replaced texts are
    // included; the slots are not.
    for (const QByteArray &block : m_blocks)
        bytes += block.capacity();
    return bytes;
}

} // namespace register_core
