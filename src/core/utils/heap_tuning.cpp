#include "core/utils/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_tuning {

void apply()
{
#if defined(__GLIBC__)
    // A fixed threshold also keeps the allocator from moving it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Fixing it fixes the size of free memory at a heap's top that is handed back at once
    // (128 KiB): at that size the short-lived arrays of a filter pass over a large register
    // hand pages back and take them again on every pass.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void releaseFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace heap_tuning
