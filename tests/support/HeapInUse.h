#pragma once
// The bytes the process's heap holds for what it has not freed, as the allocator in use counts them (the
// sanitizer's when the build has one): for tests that check a step lets go of what it built.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count (its header is not shipped with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

inline std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
