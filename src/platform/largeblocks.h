#pragma once
// Memory for large arrays, such as the texts of a grid of a hundred thousand rows. A block of
// 4 MiB or more is mapped on its own and, on Linux, asks for transparent huge pages, so that
// filling it faults once per 2 MiB rather than once per 4 KiB page (on a virtual machine each
// fault of fresh memory can cost tens of microseconds); smaller blocks, and every block on other
// systems, come from the ordinary heap.
#include <cstddef>

namespace platform {

void *allocateBlock(std::size_t bytes);
// Gives back a block; bytes as it was asked for.
void freeBlock(void *block, std::size_t bytes);
// The capacity, in elements, that an array growing one row after another (a long list being read)
// takes when it needs `needed`: twice what it has; but on Linux, where the pages of a mapped block
// that nobody touched cost nothing, an array of 4 MiB or more reserves 128 MiB at once, so that
// its elements are not moved again and again while it grows.
std::size_t grownCapacity(std::size_t capacity, std::size_t needed, std::size_t elementSize);

// A standard allocator over allocateBlock, for std::vector.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(allocateBlock(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { freeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeBlockAllocator<U> &) const { return true; }
};

} // namespace platform
