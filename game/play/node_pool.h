// cNodePool and cNodePoolAllocator: the nodes of a long list of large objects (the stage's
// characters) in slots of large blocks of virtual memory instead of one heap allocation each. A
// full stage sets up a character in every cell: a quarter of a million nodes of about 2 KB, whose
// first touch cost a page fault every 4 KB of fresh heap and most of the stage's set-up. The
// blocks are large enough for the system's large pages (VirtualAlloc), so the same nodes cost a
// few hundred faults; a freed slot goes on a free list and serves the next node, and the blocks
// stay with the program until it ends, as freed heap memory does.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

class cNodePool
{
public:
    // Slots of nSlotBytes, each on an nAlign boundary (at most the alignment of a block's start).
    cNodePool(std::size_t nSlotBytes, std::size_t nAlign);
    cNodePool(const cNodePool&) = delete;
    cNodePool& operator=(const cNodePool&) = delete;

    // A slot of the pool's size, its bytes undefined; throws std::bad_alloc when the system has no
    // block to give.
    void* Take();
    // Gives back a slot that Take gave.
    void Give(void* p);

    // The pool of every node of nSlotBytes and nAlign; never destroyed, so that the global lists
    // that are destroyed at the program's end still give their nodes back.
    template <std::size_t nSlotBytes, std::size_t nAlign> static cNodePool& Of()
    {
        static cNodePool* s_pPool = new cNodePool(nSlotBytes, nAlign);
        return *s_pPool;
    }

private:
    struct cFreeSlot
    {
        cFreeSlot* m_pNext;
    };

    std::mutex m_Lock;
    std::size_t m_nSlotBytes;
    cFreeSlot* m_pFree = nullptr;
    // The part of the newest block no slot was cut from yet.
    char* m_pFresh = nullptr;
    char* m_pFreshEnd = nullptr;
    std::size_t m_nNextBlockBytes;
};

// A list's allocator over the pool of its node's size; an allocation of more than one object (no
// node) goes to the heap as std::allocator's would.
template <class T> class cNodePoolAllocator
{
public:
    using value_type = T;

    cNodePoolAllocator() noexcept = default;
    template <class U> cNodePoolAllocator(const cNodePoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        if (n == 1)
            return static_cast<T*>(cNodePool::Of<sizeof(T), alignof(T)>().Take());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n == 1)
            cNodePool::Of<sizeof(T), alignof(T)>().Give(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    template <class U> bool operator==(const cNodePoolAllocator<U>&) const noexcept { return true; }
};
