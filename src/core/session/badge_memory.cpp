#include "core/session/badge_memory.h"

#include "core/net/net.h"

#include <QHash>

namespace {

struct Memory
{
    quint64 session = 0;
    QHash<QString, int> counts;
};

Memory &memory()
{
    static Memory m;
    // Another session's counts are not this one's.
    if (m.session != net::sessionGeneration()) {
        m.counts.clear();
        m.session = net::sessionGeneration();
    }
    return m;
}

} // namespace

namespace badge_memory {

std::optional<int> last(const QString &key)
{
    const Memory &m = memory();
    const auto it = m.counts.constFind(key);
    if (it == m.counts.cend())
        return std::nullopt;
    return *it;
}

void remember(const QString &key, int count)
{
    memory().counts.insert(key, count);
}

} // namespace badge_memory
