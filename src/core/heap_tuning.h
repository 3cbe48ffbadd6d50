#pragma once

// How the process's allocator gives memory back, set once at start (by the application's
// entry and by the benchmarks) before any large list is read.

namespace heap_tuning {

// Large blocks (an answer's bytes, a list's arrays) are mapped apart and unmapped when freed,
// at a fixed size instead of one that grows with every large block freed, and free memory at
// the top of a heap goes back to the system sooner. Without glibc it does nothing.
void apply();

} // namespace heap_tuning
