#include "game/play/node_pool.h"

#include <windows.h>

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A slot on the free list and the block's part not yet cut are unreadable to the program, so that
// the address checker reports a node used after its list freed it as it does a heap object.
#define MG_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MG_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MG_POOL_POISON(p, n) ((void)(p), (void)(n))
#define MG_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
// The first block is the smallest that large pages back; each further one doubles up to the
// largest, so that a small stage keeps a small pool and a large one takes few blocks.
constexpr std::size_t kFirstBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kLargestBlockBytes = std::size_t{64} << 20;
} // namespace

cNodePool::cNodePool(std::size_t nSlotBytes, std::size_t nAlign) : m_nNextBlockBytes(kFirstBlockBytes)
{
    // The slots follow each other from the block's start: their size keeps each on the boundary.
    const std::size_t nUnit = std::max(nAlign, alignof(cFreeSlot));
    m_nSlotBytes = (std::max(nSlotBytes, sizeof(cFreeSlot)) + nUnit - 1) / nUnit * nUnit;
}

void* cNodePool::Take()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_pFree != nullptr)
    {
        cFreeSlot* pSlot = m_pFree;
        MG_POOL_UNPOISON(pSlot, m_nSlotBytes);
        m_pFree = pSlot->m_pNext;
        return pSlot;
    }
    if (static_cast<std::size_t>(m_pFreshEnd - m_pFresh) < m_nSlotBytes)
    {
        const std::size_t nBytes = std::max(m_nNextBlockBytes, m_nSlotBytes);
        void* pBlock = VirtualAlloc(nullptr, nBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (pBlock == nullptr)
            throw std::bad_alloc();
        // The rest of the block before is left unused: less than a slot.
        m_pFresh = static_cast<char*>(pBlock);
        m_pFreshEnd = m_pFresh + nBytes;
        MG_POOL_POISON(m_pFresh, nBytes);
        m_nNextBlockBytes = std::min(m_nNextBlockBytes * 2, kLargestBlockBytes);
    }
    void* p = m_pFresh;
    m_pFresh += m_nSlotBytes;
    MG_POOL_UNPOISON(p, m_nSlotBytes);
    return p;
}

void cNodePool::Give(void* p)
{
    if (p == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    cFreeSlot* pSlot = static_cast<cFreeSlot*>(p);
    pSlot->m_pNext = m_pFree;
    m_pFree = pSlot;
    MG_POOL_POISON(p, m_nSlotBytes);
}
