#include "app/allocatorTuning.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace taktwerk {

void keepLargeBlocksInHeap() {
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__GLIBC__)
        // Blocks up to 32 MiB come from the heap; up to 64 MiB of freed memory at its
        // top stays with the process instead of going back to the system.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    });
}

} // namespace taktwerk
