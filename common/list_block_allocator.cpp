#include "common/list_block_allocator.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define MG_LIST_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MG_LIST_BLOCK_ASAN 1
#endif
#endif
#ifdef MG_LIST_BLOCK_ASAN
#include <sanitizer/asan_interface.h>
// Storage cut out of a block is made known to the address checker like heap storage: the rest of
// the block and every freed list stay poisoned, so that reading past a list or after its end is
// caught as it is on the heap.
#define MG_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MG_POISON(p, n) ((void)(p), (void)(n))
#define MG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace list_block
{
// Named outside this file's own namespace, since a scope's state (a member type of the scope's
// class) holds one.
struct cBlock
{
    // The lists with storage in the block, and one more while it is a scope's block to cut from.
    std::atomic<std::size_t> m_nUsers;
    std::size_t m_nBytes;
};
} // namespace list_block

namespace
{
constexpr std::size_t kAlign = alignof(std::max_align_t);
// The blocks of a scope grow from the first size to the last, so that a small stage keeps a small
// block and a large one few blocks.
constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kLastBlockBytes = std::size_t{8} << 20;
// From this size on a block asks for large pages: its lists fill it, and the faults of that many
// small pages cost more than the zeroing of a whole large one.
constexpr std::size_t kLargePagesFrom = std::size_t{512} << 10;
// A list larger than this is no small list: it takes heap storage, so that a block never holds
// much storage that its list may leave unused.
constexpr std::size_t kLargestInBlock = std::size_t{4} << 10;

using list_block::cBlock;

// Before each list's storage: the block it was cut from (null for heap storage) and its size.
struct alignas(kAlign) cHead
{
    cBlock* m_pBlock;
    std::size_t m_nBytes;
};

constexpr std::size_t RoundUp(std::size_t n, std::size_t nUnit)
{
    return (n + nUnit - 1) / nUnit * nUnit;
}

constexpr std::size_t kBlockHead = RoundUp(sizeof(cBlock), kAlign);

std::atomic<std::size_t> g_nLiveBlocks{0};

void ReleaseBlock(cBlock* pBlock) noexcept
{
    if (pBlock->m_nUsers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    MG_UNPOISON(pBlock, pBlock->m_nBytes);
    VirtualFree(pBlock, 0, MEM_RELEASE);
    g_nLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
}
} // namespace

struct cListBlockScope::cState
{
    cBlock* m_pBlock = nullptr;
    char* m_pNext = nullptr;
    char* m_pEnd = nullptr;
    std::size_t m_nNextBytes = kFirstBlockBytes;
};

namespace
{
thread_local cListBlockScope::cState* t_pScope = nullptr;

// Gives up the scope's block (it lives on while lists use it) and starts the next one; false when
// the system has no memory for it, and the lists take heap storage meanwhile.
bool StartBlock(cListBlockScope::cState& state, std::size_t nNeeded)
{
    if (state.m_pBlock != nullptr)
        ReleaseBlock(state.m_pBlock);
    state.m_pBlock = nullptr;
    state.m_pNext = state.m_pEnd = nullptr;
    const std::size_t nBytes = std::max(state.m_nNextBytes, kBlockHead + nNeeded);
    const DWORD dwType = MEM_RESERVE | MEM_COMMIT | (nBytes >= kLargePagesFrom ? MEM_LARGE_PAGES : 0);
    void* p = VirtualAlloc(nullptr, nBytes, dwType, PAGE_READWRITE);
    if (p == nullptr)
        return false;
    g_nLiveBlocks.fetch_add(1, std::memory_order_relaxed);
    state.m_nNextBytes = std::min(state.m_nNextBytes * 2, kLastBlockBytes);
    cBlock* pBlock = new (p) cBlock;
    pBlock->m_nUsers.store(1, std::memory_order_relaxed);
    pBlock->m_nBytes = nBytes;
    state.m_pBlock = pBlock;
    state.m_pNext = static_cast<char*>(p) + kBlockHead;
    state.m_pEnd = static_cast<char*>(p) + nBytes;
    MG_POISON(state.m_pNext, static_cast<std::size_t>(state.m_pEnd - state.m_pNext));
    return true;
}
} // namespace

namespace list_block
{
void* Allocate(std::size_t nBytes)
{
    const std::size_t nNeeded = sizeof(cHead) + RoundUp(nBytes, kAlign);
    cListBlockScope::cState* pState = t_pScope;
    if (pState != nullptr && nNeeded <= kLargestInBlock &&
        (static_cast<std::size_t>(pState->m_pEnd - pState->m_pNext) >= nNeeded ||
         StartBlock(*pState, nNeeded)))
    {
        char* p = pState->m_pNext;
        pState->m_pNext += nNeeded;
        MG_UNPOISON(p, sizeof(cHead) + nBytes);
        cHead* pHead = new (p) cHead{pState->m_pBlock, nBytes};
        pState->m_pBlock->m_nUsers.fetch_add(1, std::memory_order_relaxed);
        return pHead + 1;
    }
    cHead* pHead = new (::operator new(nNeeded)) cHead{nullptr, nBytes};
    return pHead + 1;
}

void Free(void* p) noexcept
{
    if (p == nullptr)
        return;
    cHead* pHead = static_cast<cHead*>(p) - 1;
    cBlock* pBlock = pHead->m_pBlock;
    if (pBlock == nullptr)
    {
        ::operator delete(pHead);
        return;
    }
    // The freed storage is not given out again; the checker treats it as freed from now on.
    MG_POISON(pHead, sizeof(cHead) + pHead->m_nBytes);
    ReleaseBlock(pBlock);
}

bool IsFromBlock(const void* p) noexcept
{
    return p != nullptr && (static_cast<const cHead*>(p) - 1)->m_pBlock != nullptr;
}

std::size_t StorageBytes(std::size_t nLists, std::size_t nBytes) noexcept
{
    return kBlockHead + nLists * (sizeof(cHead) + RoundUp(nBytes, kAlign));
}

std::size_t LiveBlocks() noexcept
{
    return g_nLiveBlocks.load(std::memory_order_relaxed);
}
} // namespace list_block

cListBlockScope::cListBlockScope() : cListBlockScope(kFirstBlockBytes) {}

cListBlockScope::cListBlockScope(std::size_t nExpectedBytes) : m_pState(new cState), m_pOuter(t_pScope)
{
    m_pState->m_nNextBytes = std::clamp(nExpectedBytes, kFirstBlockBytes, kLastBlockBytes);
    t_pScope = m_pState;
}

cListBlockScope::~cListBlockScope()
{
    if (m_pState->m_pBlock != nullptr)
        ReleaseBlock(m_pState->m_pBlock);
    t_pScope = m_pOuter;
    delete m_pState;
}
