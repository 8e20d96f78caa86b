#include "core/utils/LargePages.h"

#include "core/utils/OffThread.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::uintptr_t kLargePageBlock = std::uintptr_t(2) << 20; // the large page of x86-64 and most ARM kernels
// Blocks mapped ahead per call: each call holds the process's memory map for as long as it runs, and the
// window's thread waits for the map whenever its heap grows or shrinks.
constexpr std::size_t kBlocksPerCall = 4;

// The whole large-page blocks inside [data, data + size); empty below two blocks.
std::pair<std::uintptr_t, std::uintptr_t> largePageBlocksOf(void* data, std::size_t size)
{
    if (!data || size < 2 * kLargePageBlock)
        return {0, 0};
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePageBlock - 1) & ~(kLargePageBlock - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePageBlock - 1);
    return end > begin ? std::pair{begin, end} : std::pair<std::uintptr_t, std::uintptr_t>{0, 0};
}

} // namespace

void preferLargePages(void* data, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    const auto [begin, end] = largePageBlocksOf(data, size);
    if (end > begin) // only a hint: a refusal leaves the memory as it was
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void mapLargePagesAhead(void* data, std::size_t size)
{
    preferLargePages(data, size);
#if defined(__linux__)
    constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE; older kernels refuse it and nothing happens
    const auto [begin, end] = largePageBlocksOf(data, size);
    if (end <= begin)
        return;
    OffThread::forEachChunk((end - begin) / kLargePageBlock, 1, [from = begin](std::size_t first, std::size_t last) {
        for (std::size_t block = first; block < last; block += kBlocksPerCall) {
            madvise(reinterpret_cast<void*>(from + block * kLargePageBlock),
                    std::min(kBlocksPerCall, last - block) * kLargePageBlock, kPopulateWrite);
        }
    });
#endif
}

void returnFreedHeapPages()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}
