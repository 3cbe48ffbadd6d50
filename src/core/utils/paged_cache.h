#pragma once

// What a list's paint works out for the items it shows (a text's shape, its width, a row's
// decoded lead), kept for about the last two pages of them: the newest page fills up to its
// size, then becomes the page before and a new one starts; an item found in the page before
// is kept again in the new one. One thread at a time.

#include <QHash>
#include <utility>

template <typename Key, typename Value> class PagedCache
{
public:
    explicit PagedCache(qsizetype page) : m_page(page) {}

    // The value kept for key, else make()'s, kept then. A kept value that kept(value) refuses
    // is made again. The reference holds until the next call.
    template <typename Make, typename Kept>
    const Value &get(const Key &key, Make &&make, Kept &&kept)
    {
        if (const auto found = m_now.constFind(key); found != m_now.cend() && kept(*found))
            return *found;
        const auto before = m_before.constFind(key);
        Value value = before != m_before.cend() && kept(*before) ? *before : make();
        if (m_now.size() >= m_page)
            m_before = std::exchange(m_now, {});
        return *m_now.insert(key, std::move(value));
    }
    template <typename Make> const Value &get(const Key &key, Make &&make)
    {
        return get(key, std::forward<Make>(make), [](const Value &) { return true; });
    }

private:
    qsizetype m_page;
    QHash<Key, Value> m_now;
    QHash<Key, Value> m_before; // the page before
};
