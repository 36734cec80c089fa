/*
 * Checks VirtualAlloc and VirtualFree over Linux mappings, for ordinary blocks and for blocks
 * asked for with MEM_LARGE_PAGES. Blocks are filled with known bytes and read back after other
 * blocks are taken or freed, so an overlap or a release of the wrong memory shows as a changed
 * byte. mincore tells whether address space is really given back. The last test mixes both kinds
 * of block on several threads, which report through flags that are read after they are joined.
 */
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{

constexpr SIZE_T kMB = SIZE_T{1} << 20;
constexpr SIZE_T kHugePage = 2 * kMB;
constexpr DWORD kSmall = MEM_RESERVE | MEM_COMMIT;
constexpr DWORD kLarge = MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES;

// The null address leaves the placement to the layer; a null result means failure, which callers
// check themselves.
unsigned char* Alloc(SIZE_T nBytes, DWORD dwType)
{
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, nBytes, dwType, PAGE_READWRITE));
}

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// How many of the 4 KB pages of [p, p + nBytes) are mapped.
SIZE_T MappedPages(const void* p, SIZE_T nBytes)
{
    auto* pBytes = static_cast<unsigned char*>(const_cast<void*>(p));
    SIZE_T nMapped = 0;
    for (SIZE_T i = 0; i < nBytes; i += 4096)
    {
        unsigned char cResident = 0;
        // mincore fails with ENOMEM on an unmapped range. Asking for one page at a time keeps a
        // hole from failing the whole range, and a mapped page counts whether or not it is
        // resident, so cResident is ignored. The start address must be page-aligned.
        if (mincore(pBytes + i, 4096, &cResident) == 0)
            ++nMapped;
        else
            EXPECT_EQ(errno, ENOMEM);
    }
    return nMapped;
}

// Whether every byte of [p, p + nBytes) is nValue.
bool AllAre(const unsigned char* p, SIZE_T nBytes, unsigned char nValue)
{
    for (SIZE_T i = 0; i < nBytes; ++i)
        if (p[i] != nValue)
            return false;
    return true;
}

// Small and large blocks read zero, hold what is written to their last byte, and large ones start
// on a 2 MB boundary; a block is freed once.
TEST(VirtualMemory, BlocksAreZeroWritableAndFreedOnce)
{
    // The sizes cover less than a page, exactly one page, a partly filled last page, exactly 1 MB,
    // and a block that spills 3 bytes past 5 MB.
    for (SIZE_T nBytes : {SIZE_T{1}, SIZE_T{4096}, SIZE_T{100000}, SIZE_T{1} << 20, (SIZE_T{5} << 20) + 3})
    {
        for (DWORD dwType : {kSmall, kLarge})
        {
            unsigned char* p = Alloc(nBytes, dwType);
            ASSERT_NE(p, nullptr) << nBytes;
            EXPECT_EQ(Address(p) % 4096, 0u) << nBytes;
            EXPECT_EQ(p[0], 0);
            EXPECT_EQ(p[nBytes / 2], 0);
            EXPECT_EQ(p[nBytes - 1], 0);
            std::memset(p, 0xA5, nBytes);
            EXPECT_EQ(p[nBytes - 1], 0xA5);
            // The 2 MB alignment is also required of ordinary blocks from 1 MB upwards, not just
            // of those asked for with MEM_LARGE_PAGES.
            if (nBytes >= (SIZE_T{1} << 20) || dwType == kLarge)
            {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (SIZE_T{2} << 20), 0u) << nBytes;
            }
            EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE)) << nBytes;
            SetLastError(0);
            EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE)) << "a second release of " << nBytes;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        }
    }
}

TEST(VirtualMemory, OtherFormsFail)
{
    struct cCase
    {
        LPVOID m_lpAddress;
        SIZE_T m_nBytes;
        DWORD m_dwType;
        DWORD m_dwProtect;
    };
    // A valid address that VirtualAlloc did not return, used both as a wished-for place and as a
    // block to free.
    static int s_nSomewhere;
    // The refused forms are a zero size, a chosen address, a commit without a reserve, and a
    // protection other than PAGE_READWRITE. The missing reserve and the zero size are tried again
    // with large pages.
    const cCase aCases[] = {
        {nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE},
        {&s_nSomewhere, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE},
        {nullptr, 4096, MEM_COMMIT, PAGE_READWRITE},
        {nullptr, 4096, MEM_RESERVE | MEM_COMMIT, 0x40},
        {nullptr, 4096, MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE},
        {nullptr, 0, kLarge, PAGE_READWRITE},
    };
    for (const cCase& c : aCases)
    {
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(c.m_lpAddress, c.m_nBytes, c.m_dwType, c.m_dwProtect), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }

    void* p = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(VirtualFree(p, 4096, MEM_RELEASE)) << "a size with MEM_RELEASE";
    EXPECT_FALSE(VirtualFree(p, 0, 0x4000)) << "MEM_DECOMMIT";
    EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(&s_nSomewhere, 0, MEM_RELEASE)) << "not a block of VirtualAlloc";
    // The refused releases above must leave the block in place, or this one would fail.
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));

    // A block on large pages is freed by its own address only, and once.
    unsigned char* pFirst = Alloc(100000, kLarge);
    unsigned char* pSecond = Alloc(100000, kLarge);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    std::memset(pFirst, 1, 100000);
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(pFirst + 4096, 0, MEM_RELEASE)) << "inside a block";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(VirtualFree(pSecond, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(pSecond, 0, MEM_RELEASE)) << "a second release";
    // Neither the refused release inside pFirst nor the two calls on pSecond may have touched
    // these bytes.
    EXPECT_TRUE(AllAre(pFirst, 100000, 1));
    EXPECT_TRUE(VirtualFree(pFirst, 0, MEM_RELEASE));
}

// A block on large pages has a mapping of its own, rounded up to whole large pages: another block
// never starts inside it, and its release gives all of it back.
TEST(VirtualMemory, LargePageBlocksHaveMappingsOfTheirOwn)
{
    // The first two sizes would fit together in a single 2 MB page, so a layer that packed small
    // blocks into shared large pages would be caught here.
    const SIZE_T aSizes[] = {kMB / 2, kMB / 4, 3 * kMB + 5};
    std::vector<unsigned char*> vBlocks;
    for (SIZE_T nBytes : aSizes)
    {
        unsigned char* p = Alloc(nBytes, kLarge);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Address(p) % kHugePage, 0u);
        // Blocks are filled with 1, 2 and 3 in order, the values AllAre looks for after the
        // releases.
        std::memset(p, static_cast<int>(vBlocks.size() + 1), nBytes);
        vBlocks.push_back(p);
    }
    for (std::size_t i = 0; i < vBlocks.size(); ++i)
    {
        // Rounds up to whole large pages: 3 MB + 5 bytes becomes 4 MB, so 1024 pages of 4 KB must
        // be mapped, while half a megabyte becomes 2 MB, or 512 pages.
        const SIZE_T nRounded = (aSizes[i] + kHugePage - 1) / kHugePage * kHugePage;
        EXPECT_EQ(MappedPages(vBlocks[i], nRounded), nRounded / 4096) << "block " << i;
        for (std::size_t j = 0; j < vBlocks.size(); ++j)
            if (i != j)
            {
                EXPECT_FALSE(vBlocks[j] >= vBlocks[i] && vBlocks[j] < vBlocks[i] + nRounded)
                    << "block " << j << " inside block " << i;
            }
    }
    ASSERT_TRUE(VirtualFree(vBlocks[0], 0, MEM_RELEASE));
    // The whole rounded range must be gone, not just the half megabyte asked for.
    EXPECT_EQ(MappedPages(vBlocks[0], kHugePage), 0u);
    EXPECT_TRUE(AllAre(vBlocks[1], aSizes[1], 2));
    EXPECT_TRUE(AllAre(vBlocks[2], aSizes[2], 3));
    ASSERT_TRUE(VirtualFree(vBlocks[2], 0, MEM_RELEASE));
    // Two large pages, the rounded size of the 3 MB + 5 block.
    EXPECT_EQ(MappedPages(vBlocks[2], 2 * kHugePage), 0u);
    EXPECT_TRUE(AllAre(vBlocks[1], aSizes[1], 2));
    EXPECT_TRUE(VirtualFree(vBlocks[1], 0, MEM_RELEASE));
}

// Threads that take and free blocks of every kind at once get blocks that read zero and that no
// other block overlaps: each keeps its own pattern to the end.
TEST(VirtualMemory, ThreadsTakeAndFreeBlocksSafely)
{
    constexpr SIZE_T aSizes[] = {1, 4096, 100000, 300000, 700000, kMB + 1, 3 * kMB + 5};
    // Runs on several threads at once, so it reports through bOk instead of test assertions. The
    // flag and the list of live blocks belong to one thread, which leaves the allocator as what
    // the threads contend for.
    auto Run = [&](unsigned nThread, bool& bOk)
    {
        struct cLive
        {
            unsigned char* m_p;
            SIZE_T m_nBytes;
            unsigned char m_nTag;
        };
        // A page's first and last bytes show whether another block was written over it.
        auto Holds = [](const cLive& live, unsigned char nTag)
        {
            for (SIZE_T i = 0; i < live.m_nBytes; i += 4096)
                if (live.m_p[i] != nTag || live.m_p[std::min(i + 4095, live.m_nBytes - 1)] != nTag)
                    return false;
            return true;
        };
        // Seeding with the thread's number repeats the same choices on each run, though the
        // interleaving still varies.
        std::mt19937 random(nThread);
        std::vector<cLive> vLive;
        bOk = true;
        for (int nStep = 0; nStep < 300 && bOk; ++nStep)
        {
            // An empty list forces an allocation and six live blocks force a release; in between,
            // about two draws in three allocate.
            if (vLive.size() < 6 && (vLive.empty() || random() % 3 != 0))
            {
                const SIZE_T nBytes = aSizes[random() % std::size(aSizes)];
                const DWORD dwType = random() % 2 ? kLarge : kSmall;
                cLive live{Alloc(nBytes, dwType), nBytes,
                           static_cast<unsigned char>(nThread * 16 + nStep % 16 + 1)};
                // A fresh block must read zero at the probed bytes, which also catches one that
                // still overlaps another thread's tagged block.
                bOk = live.m_p != nullptr && Address(live.m_p) % 4096 == 0 && Holds(live, 0);
                if (!bOk)
                    break;
                std::memset(live.m_p, live.m_nTag, nBytes);
                vLive.push_back(live);
            }
            else
            {
                const std::size_t i = random() % vLive.size();
                bOk = Holds(vLive[i], vLive[i].m_nTag) && VirtualFree(vLive[i].m_p, 0, MEM_RELEASE);
                vLive.erase(vLive.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (const cLive& live : vLive)
            bOk = Holds(live, live.m_nTag) && VirtualFree(live.m_p, 0, MEM_RELEASE) && bOk;
    };
    constexpr unsigned kThreads = 4;
    // A plain array gives each thread a separate bool to write; the values are read after the
    // joins.
    bool abOk[kThreads] = {};
    std::vector<std::thread> vThreads;
    // std::thread copies its arguments, so std::ref is needed for the result to reach abOk.
    for (unsigned n = 0; n < kThreads; ++n)
        vThreads.emplace_back(Run, n, std::ref(abOk[n]));
    for (std::thread& thread : vThreads)
        thread.join();
    for (unsigned n = 0; n < kThreads; ++n)
        EXPECT_TRUE(abOk[n]) << "thread " << n;
}

} // namespace
