#pragma once

// How the process's heap hands out and takes back memory, set once at start.

namespace heap_tuning {

// Large blocks (128 KiB and over: a register's rows, a part of a read answer, a picture) are
// mapped on their own and given back to the system when freed. Left to itself the allocator
// raises that size to the largest block freed so far, after which such blocks come from the
// heaps the threads share and stay in use, scattered among small ones, long after they are
// freed; free memory at the top of a heap is handed back past 1 MiB. Safe to call again; does
// nothing where the allocator is not glibc's.
void apply();

// Gives the pages of memory freed so far back to the system, from every thread's heap (freed
// memory otherwise stays with the process, ready for its next use). Takes a few milliseconds
// for a large heap: call it off the UI thread. Does nothing where the allocator is not glibc's.
void releaseFreed();

} // namespace heap_tuning
