// cListBlockAllocator<T>: an allocator for the many small lists that a file read fills together (each
// placed character's list of flows). Outside a cListBlockScope it takes each list's storage from the
// ordinary heap. Inside one (on the same thread) it cuts the storage out of a few large blocks, one
// after another: a stage of 262,144 characters then costs a few dozen blocks instead of as many heap
// allocations, and the fresh memory comes on large pages, so its zeroing is a few page faults instead
// of one every 4 KB.
//
// A block lives as long as any list keeps storage in it, wherever that list went (copied, moved into
// the undo history, freed on another thread); the storage a freed list leaves in a block is not given
// out again, and the block goes back to the system with its last list. A list that grows after the
// read takes its new storage from the heap like any other.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace list_block
{
// Storage of nBytes (aligned for any scalar): from the block of the thread's scope, else the heap.
void* Allocate(std::size_t nBytes);
// Gives back storage from Allocate, from whichever thread.
void Free(void* p) noexcept;
// True when storage from Allocate was cut from a block, false when it is the heap's.
bool IsFromBlock(const void* p) noexcept;
// The bytes that nLists lists of nBytes each take in a block, with what the block keeps beside them:
// the size a scope whose lists are known expects (cListBlockScope(nExpectedBytes)).
std::size_t StorageBytes(std::size_t nLists, std::size_t nBytes) noexcept;
// The blocks that lists (or a scope) still hold, in the whole program.
std::size_t LiveBlocks() noexcept;
} // namespace list_block

// While it lives, the lists this thread allocates through cListBlockAllocator share blocks; scopes
// may nest (the inner one has blocks of its own). Its end keeps the blocks its lists still use.
class cListBlockScope
{
public:
    cListBlockScope();
    // A scope whose lists are expected to need about nExpectedBytes: its first block is that large
    // (within the sizes blocks have), so that a read that knows its size takes few blocks, and one of
    // half a megabyte or more takes large pages from its first list on.
    explicit cListBlockScope(std::size_t nExpectedBytes);
    cListBlockScope(const cListBlockScope&) = delete;
    cListBlockScope& operator=(const cListBlockScope&) = delete;
    ~cListBlockScope();

    struct cState;

private:
    cState* m_pState;
    cState* m_pOuter;
};

template <class T> class cListBlockAllocator
{
public:
    using value_type = T;
    // Every allocator gives storage that every other can free.
    using is_always_equal = std::true_type;

    cListBlockAllocator() noexcept = default;
    template <class U> cListBlockAllocator(const cListBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t nCount)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t), "list elements need no wider alignment");
        if (nCount > static_cast<std::size_t>(-1) / 2 / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(list_block::Allocate(nCount * sizeof(T)));
    }

    void deallocate(T* p, std::size_t) noexcept { list_block::Free(p); }

    template <class U> bool operator==(const cListBlockAllocator<U>&) const noexcept { return true; }
};
