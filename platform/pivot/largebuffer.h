#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace platform::pivot {

// The allocator of the engine's record-sized buffers (the record index, gathered
// columns, accumulators of many cells). Blocks of a few megabytes and more are laid
// on 2 MB boundaries and offered to the kernel for huge pages: faulting in fresh
// memory page by page costs more than a whole recalculation's work on it, on virtual
// machines above all. Smaller blocks come from the ordinary heap.
template <typename T> class LargeBufferAllocator
{
public:
    using value_type = T;

    LargeBufferAllocator() = default;
    template <typename U> LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugeFrom)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kHugeFrom)
            ::operator delete(p);
        else
            std::free(p);
    }

    template <typename U> bool operator==(const LargeBufferAllocator<U>&) const noexcept { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static constexpr std::size_t kHugeFrom = std::size_t(4) << 20;
};

template <typename T> using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

} // namespace platform::pivot
