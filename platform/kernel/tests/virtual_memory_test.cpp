#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

// Small and large blocks read zero, hold what is written to their last byte, and large ones start
// on a 2 MB boundary; a block is freed once.
TEST(VirtualMemory, BlocksAreZeroWritableAndFreedOnce)
{
    for (SIZE_T nBytes : {SIZE_T{1}, SIZE_T{4096}, SIZE_T{100000}, SIZE_T{1} << 20, (SIZE_T{5} << 20) + 3})
    {
        unsigned char* p = static_cast<unsigned char*>(
            VirtualAlloc(nullptr, nBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        ASSERT_NE(p, nullptr) << nBytes;
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[nBytes / 2], 0);
        EXPECT_EQ(p[nBytes - 1], 0);
        std::memset(p, 0xA5, nBytes);
        EXPECT_EQ(p[nBytes - 1], 0xA5);
        if (nBytes >= (SIZE_T{1} << 20))
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (SIZE_T{2} << 20), 0u) << nBytes;
        }
        EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE)) << nBytes;
        SetLastError(0);
        EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE)) << "a second release of " << nBytes;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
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
}

} // namespace
