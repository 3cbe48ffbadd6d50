#include "core/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_tuning {

void apply()
{
#if defined(__GLIBC__)
    // glibc's default starts at 128 KiB and rises to the largest mapped block freed (up to
    // 32 MiB), after which a freed answer stays in the heap beside the next one. Fixing it
    // keeps the answers' bytes and the lists' arrays mapped apart, so that each goes back to
    // the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace heap_tuning
