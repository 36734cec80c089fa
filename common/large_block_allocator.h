// cLargeBlockAllocator<T>: an allocator for lists of many megabytes that are filled at once (a
// stage's layers of cells). Such a list takes its storage straight from the system's virtual
// memory, which hands out large blocks on large pages: filling a fresh block then costs a few page
// faults instead of one every 4 KB, which is most of the time of building a large stage. Smaller
// lists use the ordinary heap.
#pragma once

#include <windows.h>

#include <cstddef>
#include <new>

template <class T> class cLargeBlockAllocator
{
public:
    using value_type = T;

    // From this size on, a block is worth a mapping of its own.
    static constexpr std::size_t kLargeBytes = std::size_t{1} << 20;

    cLargeBlockAllocator() noexcept = default;
    template <class U> cLargeBlockAllocator(const cLargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t nCount)
    {
        if (nCount > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t nBytes = nCount * sizeof(T);
        if (nBytes < kLargeBytes)
            return static_cast<T*>(::operator new (nBytes, std::align_val_t{alignof(T)}));
        void* p = VirtualAlloc(nullptr, nBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t nCount) noexcept
    {
        if (nCount * sizeof(T) < kLargeBytes)
            ::operator delete (p, std::align_val_t{alignof(T)});
        else
            VirtualFree(p, 0, MEM_RELEASE);
    }

    template <class U> bool operator==(const cLargeBlockAllocator<U>&) const noexcept { return true; }
};
