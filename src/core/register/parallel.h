#pragma once

// Splits work over rows into chunks run on the global thread pool, for the register's bulk
// passes (reading answers, building indexes and sort keys, filtering).

#include <functional>

namespace register_core {

// Calls work(begin, end) for consecutive ranges covering [0, count), each at most chunk rows
// long (chunk a multiple of 64, so that workers never share a word of a RowSet). Runs inline
// when one chunk covers everything; otherwise on the pool, returning when all have run. work
// must only read shared state and write what belongs to its own range.
void forEachChunk(int count, int chunk, const std::function<void(int begin, int end)> &work);

// The chunk for count rows that gives each of the pool's threads a few chunks, at least
// minimum rows (rounded up to a multiple of 64).
int chunkFor(int count, int minimum);

} // namespace register_core
