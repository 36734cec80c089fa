/*
 * Allocates and frees a layer's raw storage, cells first and flags behind them, using VirtualAlloc
 * from kLargeBytes up and aligned operator new below.
 */
#include "project/cell_layer.h"

#include <windows.h>

namespace cell_layer
{
void* Allocate(std::size_t nCells, std::size_t nCellBytes, std::size_t nAlign, bool bLargePages)
{
    const std::size_t nBytes = BlockBytes(nCells, nCellBytes);
    if (nBytes >= kLargeBytes)
    {
        const DWORD dwType = MEM_RESERVE | MEM_COMMIT | (bLargePages ? MEM_LARGE_PAGES : 0);
        void* p = VirtualAlloc(nullptr, nBytes, dwType, PAGE_READWRITE);
        if (p == nullptr)
            throw std::bad_alloc();
        return p;
    }
    void* p = ::operator new (nBytes, std::align_val_t{nAlign});
    std::memset(static_cast<unsigned char*>(p) + nCells * nCellBytes, 0, nCells);
    return p;
}

void Free(void* p, std::size_t nCells, std::size_t nCellBytes, std::size_t nAlign) noexcept
{
    // Repeats the size test of Allocate to pick the matching release, so callers must pass the
    // same counts and sizes.
    if (BlockBytes(nCells, nCellBytes) >= kLargeBytes)
        VirtualFree(p, 0, MEM_RELEASE);
    else
        ::operator delete (p, std::align_val_t{nAlign});
}
} // namespace cell_layer
