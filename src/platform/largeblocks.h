#pragma once
// Memory for large arrays, such as the texts of a grid of a hundred thousand rows. A block of
// 4 MiB or more is mapped on its own and, on Linux, asks for transparent huge pages, so that
// filling it faults once per 2 MiB rather than once per 4 KiB page (on a virtual machine each
// fault of fresh memory can cost tens of microseconds); smaller blocks, and every block on other
// systems, come from the ordinary heap. A large block given back goes back to the system at once:
// the memory of a long list leaves with the list. (Kept for the next list of its size, its pages
// left for the system to take when it wanted them, it held a second list's room for good, a
// query run again and again growing by it, and filling the huge pages of a list read again took
// no longer fresh.)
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

// The heap as the program sets it once at its start (and a benchmark, as the program does): small
// blocks given back many at once (the texts of a long list, when the list is read again or closed)
// are merged with their free neighbours as they are given back. glibc otherwise keeps them apart in
// its fast bins and merges them all at the next large request, and the list read next takes its
// texts from a scattered heap: filling the contract query's grid of 77,020 rows again took a sixth
// longer so. (Small blocks that come and go are still served by glibc's per-thread cache.) Nothing
// on other systems.
void setUpHeap();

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
