// VirtualAlloc and VirtualFree over anonymous mappings.
//
// A block on large pages (one of a megabyte or more, or one that asks with MEM_LARGE_PAGES) lives in
// a region: address space reserved on a 2 MB boundary, offered to the kernel for transparent huge
// pages, and made readable and writable by whole 2 MB pieces as its blocks reach them. On a system
// that gives huge pages only to regions that ask, filling 100 MB of fresh memory otherwise costs
// 25,000 page faults. But the kernel zeroes a huge page whole at its first touch, so a region's
// blocks are cut one after another (each on a 4 KB boundary) out of the space no block has had yet:
// a block of 0.7 MB after one of 1.1 MB shares the first one's last huge page instead of having
// 2 MB zeroed for it, and one that does not fit there continues into the region's next pieces.
// That space was never handed out, so it still reads zero.
//
// A freed block's huge pages go back to the system at once, except those that a live block of the
// same region also reaches into and the one the region's next block would start in. So the worst
// a freed block can hold is its first and last huge page (a little under 4 MB) while the blocks it
// shares them with live, and a region never holds more than its live blocks' huge pages and one.
// The region itself goes with its last block. Blocks below a megabyte that do not ask for large
// pages keep a mapping of their own.
#include <windows.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace
{
constexpr SIZE_T kLargeBlock = SIZE_T{1} << 20;
constexpr SIZE_T kHugePage = SIZE_T{2} << 20;
constexpr SIZE_T kPage = 4096;
// The address space a new region reserves beyond its first block, for the blocks after it. It costs
// no memory until a block reaches it.
constexpr SIZE_T kRegionRoom = SIZE_T{64} << 20;

struct cRegion
{
    std::uintptr_t m_nStart; // on a huge page boundary
    std::uintptr_t m_nUsed;  // the end of the last block cut from it: nothing past it was handed out
    std::uintptr_t m_nOpen;  // the end of its readable and writable part, on a huge page boundary
    std::uintptr_t m_nEnd;   // the end of its reserved address space
    std::size_t m_nBlocks;   // its live blocks
};

struct cBlock
{
    SIZE_T m_nBytes;    // whole 4 KB pages
    cRegion* m_pRegion; // null for a block with a mapping of its own
};

// Each block by the address VirtualAlloc gave (VirtualFree gets no size), and the regions that hold
// live blocks. Both change only under the lock, and so does a region's mapping.
struct cTables
{
    std::map<std::uintptr_t, cBlock> m_Blocks;
    std::vector<cRegion*> m_Regions;
};
std::mutex g_BlockLock;
cTables& Tables()
{
    // Never destroyed: a global object that holds a block (a stage's cell layers) may be destroyed
    // after these tables otherwise, and its release must still find the block.
    static auto* s_pTables = new cTables;
    return *s_pTables;
}

constexpr std::uintptr_t RoundUp(std::uintptr_t n, std::uintptr_t nUnit)
{
    return (n + nUnit - 1) / nUnit * nUnit;
}
constexpr std::uintptr_t RoundDown(std::uintptr_t n, std::uintptr_t nUnit)
{
    return n / nUnit * nUnit;
}

void* Address(std::uintptr_t n)
{
    return reinterpret_cast<void*>(n);
}

// Makes the region readable and writable up to nTo (rounded up to its huge page).
bool Open(cRegion& region, std::uintptr_t nTo)
{
    const std::uintptr_t nOpen = RoundUp(nTo, kHugePage);
    if (nOpen <= region.m_nOpen)
        return true;
    if (mprotect(Address(region.m_nOpen), nOpen - region.m_nOpen, PROT_READ | PROT_WRITE) != 0)
        return false;
    region.m_nOpen = nOpen;
    return true;
}

// A region whose reserved space holds a block of nBytes and room for more after it; null when the
// address space has no room.
cRegion* NewRegion(SIZE_T nBytes)
{
    const SIZE_T nReserved = RoundUp(nBytes, kHugePage) + kRegionRoom;
    // One huge page longer, so that the region can start on a boundary.
    const SIZE_T nMapped = nReserved + kHugePage;
    void* p = mmap(nullptr, nMapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const std::uintptr_t nMapStart = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t nStart = RoundUp(nMapStart, kHugePage);
    if (nStart > nMapStart)
        munmap(p, nStart - nMapStart);
    if (nMapStart + nMapped > nStart + nReserved)
        munmap(Address(nStart + nReserved), nMapStart + nMapped - (nStart + nReserved));
    // Only advice: where the kernel has no huge pages the blocks work with small ones.
    madvise(Address(nStart), nReserved, MADV_HUGEPAGE);
    return new cRegion{nStart, nStart, nStart, nStart + nReserved, 0};
}

// Cuts a block of nBytes (whole pages) from the space of a region that no block has had yet: first
// from a region whose open part holds it (no fresh huge page, or fewer), else from one whose
// reserved space does, else from a new region. Called under the lock; 0 when there is no memory.
std::uintptr_t CutLargeBlock(cTables& tables, SIZE_T nBytes)
{
    cRegion* pRegion = nullptr;
    for (const bool bOpenOnly : {true, false})
    {
        for (cRegion* pCandidate : tables.m_Regions)
        {
            const std::uintptr_t nEnd = bOpenOnly ? pCandidate->m_nOpen : pCandidate->m_nEnd;
            if (nEnd - pCandidate->m_nUsed >= nBytes && Open(*pCandidate, pCandidate->m_nUsed + nBytes))
            {
                pRegion = pCandidate;
                break;
            }
        }
        if (pRegion != nullptr)
            break;
    }
    if (pRegion == nullptr)
    {
        pRegion = NewRegion(nBytes);
        if (pRegion == nullptr)
            return 0;
        if (!Open(*pRegion, pRegion->m_nStart + nBytes))
        {
            munmap(Address(pRegion->m_nStart), pRegion->m_nEnd - pRegion->m_nStart);
            delete pRegion;
            return 0;
        }
        tables.m_Regions.push_back(pRegion);
    }
    const std::uintptr_t nStart = pRegion->m_nUsed;
    pRegion->m_nUsed += nBytes;
    ++pRegion->m_nBlocks;
    tables.m_Blocks[nStart] = cBlock{nBytes, pRegion};
    return nStart;
}

// Forgets the block of a region at it; returns the region when that was its last block (the caller
// unmaps it), else gives back the huge pages that no live block covers around the block.
cRegion* ReleaseLargeBlock(cTables& tables, std::map<std::uintptr_t, cBlock>::iterator it)
{
    cRegion* pRegion = it->second.m_pRegion;
    // The space between the live blocks before and after it in the region; blocks of a region are
    // neighbours in the table, since regions do not overlap.
    std::uintptr_t nFrom = pRegion->m_nStart;
    std::uintptr_t nTo = pRegion->m_nUsed;
    if (it != tables.m_Blocks.begin())
    {
        const auto prev = std::prev(it);
        if (prev->second.m_pRegion == pRegion)
            nFrom = prev->first + prev->second.m_nBytes;
    }
    if (const auto next = std::next(it); next != tables.m_Blocks.end() && next->second.m_pRegion == pRegion)
        nTo = next->first;
    tables.m_Blocks.erase(it);
    if (--pRegion->m_nBlocks == 0)
    {
        tables.m_Regions.erase(std::find(tables.m_Regions.begin(), tables.m_Regions.end(), pRegion));
        return pRegion;
    }
    // The freed space is never handed out again: mapped over with no access, its pages go back to
    // the system and the address space stays the region's. Should that fail they stay until the
    // region goes.
    nFrom = RoundUp(nFrom, kHugePage);
    nTo = RoundDown(nTo, kHugePage);
    if (nFrom < nTo)
        mmap(Address(nFrom), nTo - nFrom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    return nullptr;
}
} // namespace

LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect)
{
    const DWORD dwBaseType = flAllocationType & ~static_cast<DWORD>(MEM_LARGE_PAGES);
    if (lpAddress != nullptr || dwSize == 0 || dwBaseType != (MEM_RESERVE | MEM_COMMIT) ||
        flProtect != PAGE_READWRITE || dwSize > (SIZE_T{1} << 46))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const SIZE_T nBytes = RoundUp(dwSize, kPage);
    if (dwSize >= kLargeBlock || (flAllocationType & MEM_LARGE_PAGES) != 0)
    {
        std::lock_guard<std::mutex> lock(g_BlockLock);
        if (const std::uintptr_t nStart = CutLargeBlock(Tables(), nBytes))
            return Address(nStart);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_BlockLock);
    Tables().m_Blocks[reinterpret_cast<std::uintptr_t>(p)] = cBlock{nBytes, nullptr};
    return p;
}

BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType)
{
    if (lpAddress == nullptr || dwSize != 0 || dwFreeType != MEM_RELEASE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uintptr_t nUnmap = reinterpret_cast<std::uintptr_t>(lpAddress);
    SIZE_T nUnmapBytes = 0;
    cRegion* pGone = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_BlockLock);
        cTables& tables = Tables();
        const auto it = tables.m_Blocks.find(nUnmap);
        if (it == tables.m_Blocks.end())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (it->second.m_pRegion == nullptr)
        {
            nUnmapBytes = it->second.m_nBytes;
            tables.m_Blocks.erase(it);
        }
        else if ((pGone = ReleaseLargeBlock(tables, it)) != nullptr)
        {
            nUnmap = pGone->m_nStart;
            nUnmapBytes = pGone->m_nEnd - pGone->m_nStart;
        }
    }
    // Out of the tables, nothing else reaches the mapping any more.
    if (nUnmapBytes != 0)
        munmap(Address(nUnmap), nUnmapBytes);
    delete pGone;
    return TRUE;
}
