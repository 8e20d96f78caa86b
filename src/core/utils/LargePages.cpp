#include "core/utils/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void preferLargePages(void* data, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t block = std::uintptr_t(2) << 20; // the large page of x86-64 and most ARM kernels
    if (!data || size < 2 * block)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + block - 1) & ~(block - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(block - 1);
    if (end > begin) // only a hint: a refusal leaves the memory as it was
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}
