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
#endif
}

} // namespace heap_tuning
