#include "drawings/heapsetup.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void setUpHeapForLargeFolders()
{
#ifdef __GLIBC__
    // Freed blocks go straight back to be merged as they are freed.
    mallopt(M_MXFAST, 0);
    // The heap grows in steps of 64 MiB and keeps them, and its first step
    // is taken now and asked to be backed by huge pages where the system
    // offers them ("madvise" mode): the strings of a large folder then cost
    // a page fault per 2 MiB rather than per 4 KiB.
    constexpr size_t Step = size_t(64) << 20;
    mallopt(M_TOP_PAD, int(Step));
    mallopt(M_TRIM_THRESHOLD, int(2 * Step));
    const auto from = reinterpret_cast<uintptr_t>(sbrk(0));
    // More than the heap has free at its top makes it grow by the step;
    // volatile, lest the compiler drop an allocation it sees unused.
    void *volatile grown = std::malloc(mallinfo2().keepcost + 64);
    std::free(grown);
    const auto to = reinterpret_cast<uintptr_t>(sbrk(0));
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (from + page - 1) & ~(page - 1);
    if (to > start)
        madvise(reinterpret_cast<void *>(start), to - start, MADV_HUGEPAGE);
#endif
}
