/*
 * Hands out memory for large arrays. On Linux, blocks of 4 MiB or more are mapped anonymously,
 * start on a 2 MiB boundary, are sized in whole huge pages and are unmapped when freed; every
 * other block goes through operator new and delete. freeBlock must get the byte count the block
 * was allocated with, since it picks the path and the mapped length from it.
 */
#include "platform/largeblocks.h"

#include <algorithm>
#include <cstdint>
#include <new>
#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {

#ifdef __linux__
constexpr std::size_t kLargeBlock = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Rounds up to whole huge pages (5 MiB gives 6 MiB); allocateBlock and freeBlock both use it, so
// they agree on the mapped length.
std::size_t mappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

#endif

} // namespace

std::size_t grownCapacity(std::size_t capacity, std::size_t needed, std::size_t elementSize)
{
    std::size_t next = std::max(needed, capacity * 2);
#ifdef __linux__
    constexpr std::size_t kReserve = std::size_t(128) << 20;
    // For example, with 8-byte elements, needing 524,288 (4 MiB) makes the capacity jump to
    // 16,777,216 elements, which is 128 MiB.
    if (needed * elementSize >= kLargeBlock)
        next = std::max(next, kReserve / elementSize);
#else
    (void)elementSize;
#endif
    return next;
}

void setUpHeap()
{
#ifdef __GLIBC__
    mallopt(M_MXFAST, 0); // no fast bins
#endif
}

void *allocateBlock(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kLargeBlock) {
        const std::size_t size = mappedSize(bytes);
        // Mapped with a huge page's room to spare, then cut to a block that starts on a huge page.
        void *mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const std::uintptr_t from = std::uintptr_t(mapped);
        const std::uintptr_t start = (from + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        if (start > from)
            munmap(mapped, start - from);
        // When the mapping already starts aligned, the whole spare huge page lies past the block
        // and is the part unmapped here.
        const std::size_t tail = kHugePage - (start - from);
        if (tail > 0)
            munmap(reinterpret_cast<void *>(start + size), tail);
        madvise(reinterpret_cast<void *>(start), size, MADV_HUGEPAGE); // a hint: without it, small pages
        return reinterpret_cast<void *>(start);
    }
#endif
    return ::operator new(bytes);
}

void freeBlock(void *block, std::size_t bytes)
{
    if (!block)
        return;
#ifdef __linux__
    if (bytes >= kLargeBlock) {
        munmap(block, mappedSize(bytes));
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace platform
