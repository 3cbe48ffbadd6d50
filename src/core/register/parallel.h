#pragma once

// Splits work over rows into chunks run on a thread pool, for the register's bulk passes
// (reading answers, building indexes and sort keys, filtering).

#include <QThreadPool>
#include <functional>
#include <memory>

namespace register_core {

// Calls work(begin, end) for consecutive ranges covering [0, count), each at most chunk rows
// long (chunk a multiple of 64, so that workers never share a word of a RowSet). Runs inline
// when one chunk covers everything; otherwise on the calling thread and the threads of pool
// (the global one when null) that come free meanwhile, returning when all have run. Safe from
// a worker of pool, a full pool and a pool of one thread. An exception of work is thrown here
// once every chunk has run. work must only read shared state and write what belongs to its
// range.
void forEachChunk(int count, int chunk, const std::function<void(int begin, int end)> &work,
                  QThreadPool *pool = nullptr);

// The chunk for count rows that gives each thread of the pool a few chunks, at least minimum
// rows (rounded up to a multiple of 64).
int chunkFor(int count, int minimum);

// The pool for work that nobody waits on (reading a large answer): half the machine's cores (at most 4),
// each thread below the UI thread's priority, so that the UI thread stays responsive meanwhile
// (more threads read little faster and stall the UI thread more, mostly on page faults).
QThreadPool *backgroundPool();
// Lowers the calling thread below normal priority (once per thread); for tasks run on
// backgroundPool().
void enterBackgroundThread();

// Lets value go on a background thread: freeing a large list takes time that the UI thread
// need not spend.
template <typename T> void releaseInBackground(T &&value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    backgroundPool()->start([held] { std::decay_t<T> last = std::move(*held); });
}

} // namespace register_core
