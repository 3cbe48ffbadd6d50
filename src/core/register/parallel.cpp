#include "core/register/parallel.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace register_core {

void forEachChunk(int count, int chunk, const std::function<void(int begin, int end)> &work,
                  QThreadPool *pool)
{
    if (count <= 0)
        return;
    chunk = std::max(chunk, 1);
    if (count <= chunk) {
        work(0, count);
        return;
    }
    if (!pool)
        pool = QThreadPool::globalInstance();
    const bool background = pool == backgroundPool();
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(std::size_t(count / chunk + 1));
    for (int begin = 0; begin < count; begin += chunk)
        ranges.emplace_back(begin, std::min(count, begin + chunk));
    // The waiting thread takes part in the work, so a worker of the pool may call this too.
    QtConcurrent::blockingMap(pool, ranges, [&work, background](const std::pair<int, int> &r) {
        if (background)
            enterBackgroundThread();
        work(r.first, r.second);
    });
}

int chunkFor(int count, int minimum)
{
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    int chunk = std::max(minimum, count / (threads * 4) + 1);
    return (chunk + 63) / 64 * 64;
}

Q_GLOBAL_STATIC(QThreadPool, backgroundThreads)

// Each thread that builds rows keeps an allocator arena of its own, which stays mapped after
// the rows are freed: beyond a few threads the memory grows faster than the reading speeds up.
constexpr int kBackgroundThreads = 4;

QThreadPool *backgroundPool()
{
    QThreadPool *pool = backgroundThreads();
    static const bool configured = [pool] {
        pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, kBackgroundThreads));
        pool->setThreadPriority(QThread::LowPriority);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

void enterBackgroundThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // Thread priorities of the normal scheduler are nice values, per thread on Linux.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

} // namespace register_core
