#include "core/register/parallel.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace register_core {

namespace {

// The chunks of one forEachChunk call, shared with its helpers: a helper that starts after the
// call returned finds none left and never touches the work.
struct Chunks
{
    const std::function<void(int, int)> *work = nullptr;
    int count = 0;
    int chunk = 0;
    int total = 0;
    std::atomic<int> next{0};
    QMutex lock;
    QWaitCondition finished;
    int done = 0; // guarded by lock
    std::exception_ptr error;

    // Runs chunks until none is left to take.
    void runAll()
    {
        for (int i = next.fetch_add(1); i < total; i = next.fetch_add(1)) {
            std::exception_ptr failed;
            try {
                const int begin = i * chunk;
                (*work)(begin, std::min(count, begin + chunk));
            } catch (...) {
                failed = std::current_exception();
            }
            QMutexLocker locked(&lock);
            if (failed && !error)
                error = failed;
            if (++done == total)
                finished.wakeAll();
        }
    }
};

} // namespace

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
    auto chunks = std::make_shared<Chunks>();
    chunks->work = &work;
    chunks->count = count;
    chunks->chunk = chunk;
    chunks->total = (count + chunk - 1) / chunk;
    // Helpers take chunks as threads of the pool come free; the calling thread takes them too
    // and waits only for chunks already begun. It never waits for a helper still queued: a
    // worker of a full pool (or of a pool of one thread) calling this would wait for itself.
    const int helpers = std::min(chunks->total - 1, std::max(1, pool->maxThreadCount()));
    for (int i = 0; i < helpers; ++i)
        pool->start([chunks, background] {
            if (chunks->next.load() >= chunks->total)
                return;
            if (background)
                enterBackgroundThread();
            chunks->runAll();
        });
    chunks->runAll();
    QMutexLocker locked(&chunks->lock);
    while (chunks->done < chunks->total)
        chunks->finished.wait(&chunks->lock);
    if (chunks->error)
        std::rethrow_exception(chunks->error);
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
