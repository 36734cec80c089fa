// VirtualAlloc and VirtualFree over anonymous mappings. A block of a megabyte or more, or one that
// asks with MEM_LARGE_PAGES, is rounded up to whole 2 MB pieces on a 2 MB boundary and offered to
// the kernel for transparent huge pages: on a system that gives them only to regions that ask,
// filling 100 MB of fresh memory otherwise costs 25,000 page faults. Each block keeps a mapping of
// its own: blocks cut one after another out of shared huge pages saved some zeroing, but made the
// frames that fill whole surfaces slower than the zeroing saved.
#include <windows.h>

#include <sys/mman.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace
{
constexpr SIZE_T kLargeBlock = SIZE_T{1} << 20;
constexpr SIZE_T kHugePage = SIZE_T{2} << 20;
constexpr SIZE_T kPage = 4096;

// Each block's mapped length, by the address VirtualAlloc gave: VirtualFree gets no size.
std::mutex g_BlockLock;
std::map<std::uintptr_t, SIZE_T>& Blocks()
{
    // Never destroyed: a global object that holds a block (a stage's cell layers) may be destroyed
    // after this table otherwise, and its release must still find the block.
    static auto* s_pBlocks = new std::map<std::uintptr_t, SIZE_T>;
    return *s_pBlocks;
}

SIZE_T RoundUp(SIZE_T n, SIZE_T nUnit)
{
    return (n + nUnit - 1) / nUnit * nUnit;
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
    const bool bLarge = dwSize >= kLargeBlock || (flAllocationType & MEM_LARGE_PAGES) != 0;
    const SIZE_T nBytes = RoundUp(dwSize, bLarge ? kHugePage : kPage);
    // A large block is cut out of a mapping one huge page longer, so that it can start on a boundary.
    const SIZE_T nMapped = bLarge ? nBytes + kHugePage : nBytes;
    void* p = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::uintptr_t nStart = reinterpret_cast<std::uintptr_t>(p);
    if (bLarge)
    {
        const std::uintptr_t nAligned = RoundUp(nStart, kHugePage);
        if (nAligned > nStart)
            munmap(p, nAligned - nStart);
        const std::uintptr_t nEnd = reinterpret_cast<std::uintptr_t>(p) + nMapped;
        if (nEnd > nAligned + nBytes)
            munmap(reinterpret_cast<void*>(nAligned + nBytes), nEnd - (nAligned + nBytes));
        nStart = nAligned;
        // Only advice: where the kernel has no huge pages the block works with small ones.
        madvise(reinterpret_cast<void*>(nStart), nBytes, MADV_HUGEPAGE);
    }
    std::lock_guard<std::mutex> lock(g_BlockLock);
    Blocks()[nStart] = nBytes;
    return reinterpret_cast<LPVOID>(nStart);
}

BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType)
{
    if (lpAddress == nullptr || dwSize != 0 || dwFreeType != MEM_RELEASE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SIZE_T nBytes = 0;
    {
        std::lock_guard<std::mutex> lock(g_BlockLock);
        const auto it = Blocks().find(reinterpret_cast<std::uintptr_t>(lpAddress));
        if (it == Blocks().end())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        nBytes = it->second;
        Blocks().erase(it);
    }
    munmap(lpAddress, nBytes);
    return TRUE;
}
