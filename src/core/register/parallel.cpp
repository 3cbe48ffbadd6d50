#include "core/register/parallel.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <utility>
#include <vector>

namespace register_core {

void forEachChunk(int count, int chunk, const std::function<void(int begin, int end)> &work)
{
    if (count <= 0)
        return;
    chunk = std::max(chunk, 1);
    if (count <= chunk) {
        work(0, count);
        return;
    }
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(std::size_t(count / chunk + 1));
    for (int begin = 0; begin < count; begin += chunk)
        ranges.emplace_back(begin, std::min(count, begin + chunk));
    // The waiting thread takes part in the work, so a worker of the pool may call this too.
    QtConcurrent::blockingMap(ranges,
                              [&work](const std::pair<int, int> &r) { work(r.first, r.second); });
}

int chunkFor(int count, int minimum)
{
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    int chunk = std::max(minimum, count / (threads * 4) + 1);
    return (chunk + 63) / 64 * 64;
}

} // namespace register_core
