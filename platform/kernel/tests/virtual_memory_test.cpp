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

unsigned char* Alloc(SIZE_T nBytes, DWORD dwType)
{
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, nBytes, dwType, PAGE_READWRITE));
}

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// How many of the 4 KB pages of [p, p + nBytes) hold memory; -1 when part of it is not mapped.
long ResidentPages(const void* p, SIZE_T nBytes)
{
    std::vector<unsigned char> vPages((nBytes + 4095) / 4096);
    if (mincore(const_cast<void*>(p), nBytes, vPages.data()) != 0)
        return errno == ENOMEM ? -1 : -2;
    long nResident = 0;
    for (unsigned char c : vPages)
        nResident += c & 1;
    return nResident;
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
            // Alone in its large pages, a block starts on the first one.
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
    static int s_nSomewhere;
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
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));

    // A block sharing large pages is freed by its own address only, and once.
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
    EXPECT_TRUE(AllAre(pFirst, 100000, 1));
    EXPECT_TRUE(VirtualFree(pFirst, 0, MEM_RELEASE));
}

// A stage read's blocks (cells of three layers and the characters' flows) share their large pages:
// each starts where the one before ends, in its last large page or, where it does not fit there,
// going on into the next. Each reads zero and keeps what is written to it while the others are
// written and freed.
TEST(VirtualMemory, LargePageBlocksFollowOneAnother)
{
    struct cCase
    {
        SIZE_T m_nBytes;
        DWORD m_dwType;
    };
    const cCase aBlocks[] = {{1085440, kSmall}, {724992, kLarge}, {790528 + 5, kLarge}, {589824, kLarge}};
    std::vector<unsigned char*> vBlocks;
    std::uintptr_t nEnd = 0; // the end of the block before, on its 4 KB boundary
    for (const cCase& c : aBlocks)
    {
        unsigned char* p = Alloc(c.m_nBytes, c.m_dwType);
        ASSERT_NE(p, nullptr);
        if (vBlocks.empty())
            EXPECT_EQ(Address(p) % kHugePage, 0u);
        else
            EXPECT_EQ(Address(p), nEnd);
        nEnd = (Address(p) + c.m_nBytes + 4095) / 4096 * 4096;
        EXPECT_TRUE(AllAre(p, c.m_nBytes, 0));
        std::memset(p, static_cast<int>(vBlocks.size() + 1), c.m_nBytes);
        vBlocks.push_back(p);
    }
    // 3.2 MB of blocks in two large pages.
    EXPECT_LE(nEnd - Address(vBlocks[0]), 2 * kHugePage);

    for (std::size_t nFreed : {1, 0, 3})
    {
        ASSERT_TRUE(VirtualFree(vBlocks[nFreed], 0, MEM_RELEASE));
        vBlocks[nFreed] = nullptr;
        for (std::size_t i = 0; i < vBlocks.size(); ++i)
            if (vBlocks[i] != nullptr)
            {
                EXPECT_TRUE(AllAre(vBlocks[i], aBlocks[i].m_nBytes, static_cast<unsigned char>(i + 1)))
                    << "block " << i << " after block " << nFreed << " is freed";
            }
    }
    EXPECT_TRUE(VirtualFree(vBlocks[2], 0, MEM_RELEASE));
}

// A freed block's large pages go back to the system while the blocks beside it live, but not the
// pages it shares with them; the last block's release takes the mapping with it.
TEST(VirtualMemory, AFreedBlockGivesBackThePagesItHasAlone)
{
    unsigned char* pBefore = Alloc(kMB / 2, kLarge);
    unsigned char* pMiddle = Alloc(9 * kMB, kSmall);
    unsigned char* pAfter = Alloc(kMB / 4, kLarge);
    ASSERT_NE(pBefore, nullptr);
    ASSERT_NE(pMiddle, nullptr);
    ASSERT_NE(pAfter, nullptr);
    ASSERT_EQ(pMiddle, pBefore + kMB / 2);
    ASSERT_EQ(pAfter, pMiddle + 9 * kMB);
    std::memset(pBefore, 1, 9 * kMB + 3 * kMB / 4);
    EXPECT_EQ(ResidentPages(pBefore, 9 * kMB + 3 * kMB / 4), 2496);

    ASSERT_TRUE(VirtualFree(pMiddle, 0, MEM_RELEASE));
    // The 2 MB pages from 2 to 8 MB held only the freed block; the first and last are shared.
    EXPECT_EQ(ResidentPages(pBefore + kHugePage, 6 * kMB), 0);
    EXPECT_EQ(ResidentPages(pBefore, kHugePage), 512);
    EXPECT_EQ(ResidentPages(pBefore + 4 * kHugePage, kHugePage), 512);
    EXPECT_TRUE(AllAre(pBefore, kMB / 2, 1));
    EXPECT_TRUE(AllAre(pAfter, kMB / 4, 1));

    ASSERT_TRUE(VirtualFree(pAfter, 0, MEM_RELEASE));
    // Its large page holds the space that the region's next block would start in: it stays.
    EXPECT_EQ(ResidentPages(pBefore + 4 * kHugePage, kHugePage), 512);
    ASSERT_TRUE(VirtualFree(pBefore, 0, MEM_RELEASE));
    EXPECT_EQ(ResidentPages(pBefore, 10 * kMB), -1) << "the mapping is gone";
}

// Threads that take and free blocks of every kind at once get blocks that read zero and that no
// other block overlaps: each keeps its own pattern to the end.
TEST(VirtualMemory, ThreadsShareLargePagesSafely)
{
    constexpr SIZE_T aSizes[] = {1, 4096, 100000, 300000, 700000, kMB + 1, 3 * kMB + 5};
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
        std::mt19937 random(nThread);
        std::vector<cLive> vLive;
        bOk = true;
        for (int nStep = 0; nStep < 300 && bOk; ++nStep)
        {
            if (vLive.size() < 6 && (vLive.empty() || random() % 3 != 0))
            {
                const SIZE_T nBytes = aSizes[random() % std::size(aSizes)];
                const DWORD dwType = random() % 2 ? kLarge : kSmall;
                cLive live{Alloc(nBytes, dwType), nBytes,
                           static_cast<unsigned char>(nThread * 16 + nStep % 16 + 1)};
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
    bool abOk[kThreads] = {};
    std::vector<std::thread> vThreads;
    for (unsigned n = 0; n < kThreads; ++n)
        vThreads.emplace_back(Run, n, std::ref(abOk[n]));
    for (std::thread& thread : vThreads)
        thread.join();
    for (unsigned n = 0; n < kThreads; ++n)
        EXPECT_TRUE(abOk[n]) << "thread " << n;
}

} // namespace
