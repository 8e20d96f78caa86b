#include "core/utils/AllocatorTuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void AllocatorTuning::apply()
{
#ifdef __GLIBC__
    // With an arena of its own per thread (glibc's default, up to eight per core), each arena keeps the pages
    // where its share of the records' texts lies between the holes the work left, and the sale screen's
    // catalog of 100k products held about a fifth more memory than the records need (125 MB above the
    // sign-in page against 101 MB with two arenas). With one arena the window waited on its lock while the
    // records were made (turns of 130-150 ms) and held no less; two keep those waits short.
    ::mallopt(M_ARENA_MAX, 2);
    // Large blocks (a chunk of an answer's products, its rows, a list being joined) are mapped on their own
    // and unmapped when freed. By default the threshold grows with the largest block freed, up to 32 MB, and
    // blocks below it stay in the heap once freed until a trim walks the heap (half a second at 300k
    // products, with the heap's lock held).
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}
