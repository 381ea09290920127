#include "drawings/heapsetup.h"

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void setUpHeapForLargeFolders()
{
#ifdef __GLIBC__
    // Freed blocks go straight back to be merged as they are freed.
    mallopt(M_MXFAST, 0);
#endif
}
