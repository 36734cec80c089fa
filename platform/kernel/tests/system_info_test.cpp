/*
 * Checks the calls that describe the host: its version, memory and processor, and the plat helpers
 * that turn Linux texts into those answers. The helpers are given fixed release, os-release and
 * meminfo texts, so their results can be compared exactly. GlobalMemoryStatus reads the real
 * machine, so it is held to relations between its fields instead, except where a test sets the
 * free memory itself. That setting lasts beyond the call that makes it and has to be withdrawn
 * before the real figures are read again.
 */
#include <windows.h>
#include <intrin.h>
#include <testhost.h>

#include "../system_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

TEST(Version, ReportsAnUnnamedNtVersionWithTheLinuxDescription)
{
    OSVERSIONINFOA info;
    // The fill holds no zero byte, so the memchr below finds a terminator only if the call wrote
    // one.
    std::memset(&info, 0x5A, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    ASSERT_NE(std::memchr(info.szCSDVersion, 0, sizeof info.szCSDVersion), nullptr);
    EXPECT_EQ(std::string(info.szCSDVersion).rfind("Linux ", 0), 0u) << info.szCSDVersion;

    // The size must match exactly: zero, one byte short and eight bytes too many are all refused
    // with the same error.
    for (DWORD dwSize : {0u, static_cast<DWORD>(sizeof info - 1), static_cast<DWORD>(sizeof info + 8)})
    {
        info.dwOSVersionInfoSize = dwSize;
        SetLastError(0);
        EXPECT_FALSE(GetVersionExA(&info)) << dwSize;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }
    EXPECT_FALSE(GetVersionExA(nullptr));
}

// The cases fix these rules: PRETTY_NAME wins over NAME, enclosing quotes and backslash escapes
// are dropped, and an empty os-release leaves out the brackets. The two bytes C3 B3 and the tab
// become one question mark each.
struct cDescribeCase
{
    const char* release;
    std::string osRelease;
    std::string expected;
};

class DescribeSystem : public ::testing::TestWithParam<cDescribeCase>
{
};

// In the longest case "Linux 6.5.0 (" takes 13 bytes, so 127 - 13 = 114 of the 300 x's fit and the
// closing bracket is cut off.
TEST_P(DescribeSystem, BuildsASafeAsciiTextOfAtMost127Bytes)
{
    const cDescribeCase& c = GetParam();
    std::string text = plat::DescribeSystem("Linux", c.release, c.osRelease);
    EXPECT_EQ(text, c.expected);
    EXPECT_LE(text.size(), 127u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DescribeSystem,
    ::testing::Values(
        cDescribeCase{"6.1.0-18-amd64",
                      "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                      "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"},
        cDescribeCase{"6.5.0", "NAME=Fedora\n", "Linux 6.5.0 (Fedora)"},
        cDescribeCase{"6.5.0", "PRETTY_NAME='Quoted \\\"x\\\"'\n", "Linux 6.5.0 (Quoted \"x\")"},
        cDescribeCase{"6.5.0", "", "Linux 6.5.0"},
        cDescribeCase{"6.5.0", "PRETTY_NAME=\"Distribuci\xC3\xB3n\ttab\"", "Linux 6.5.0 (Distribuci??n?tab)"},
        cDescribeCase{"6.5.0", "PRETTY_NAME=" + std::string(300, 'x'),
                      "Linux 6.5.0 (" + std::string(127 - 13, 'x')}));

TEST(KernelBuildNumber, EncodesTheReleaseNumbers)
{
    // The number is major * 10000 + minor * 100 + patch, with minor and patch held to 99 so that
    // they cannot spill into the next field: 4.120.300 gives 40000 + 9900 + 99 = 49999. Missing
    // parts count as 0, and so does a text without a leading number.
    const std::pair<const char*, DWORD> cases[] = {
        {"6.1.0-18-amd64", 60100},
        {"6.18.44", 61844},
        {"5.4", 50400},
        {"4.120.300-x", 49999},
        {"3", 30000},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& [release, expected] : cases)
        EXPECT_EQ(plat::KernelBuildNumber(release), expected) << release;
}

TEST(MemoryStatus, FillsThe32BitLayoutAndCapsLargeFigures)
{
    MEMORYSTATUS ms;
    std::memset(&ms, 0x5A, sizeof ms);
    plat::MemoryStatusFrom("MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    8000000 kB\n"
                           "SwapTotal: 2000000 kB\nSwapFree: 1000000 kB\n",
                           100ull << 20, &ms);
    EXPECT_EQ(ms.dwLength, 32u);
    // 8000000 of 16000000 kB are available, so half is in use; the tiny MemFree figure must not
    // enter into it.
    EXPECT_EQ(ms.dwMemoryLoad, 50u);
    EXPECT_EQ(ms.dwTotalPhys, 0xFFFFFFFFu);
    EXPECT_EQ(ms.dwAvailPhys, 0xFFFFFFFFu);
    // The swap alone, 2048000000 bytes, would fit in 32 bits, so reaching the cap shows that
    // physical memory is counted in.
    EXPECT_EQ(ms.dwTotalPageFile, 0xFFFFFFFFu);
    EXPECT_EQ(ms.dwTotalVirtual, 0x7FFE0000u);
    EXPECT_EQ(ms.dwAvailVirtual, 0x7FFE0000u - (100u << 20));

    // A small machine without the kernel's own estimate: free memory counts as available.
    plat::MemoryStatusFrom("MemTotal: 1048576 kB\nMemFree: 262144 kB\n", 4ull << 30, &ms);
    EXPECT_EQ(ms.dwTotalPhys, 1u << 30);
    EXPECT_EQ(ms.dwAvailPhys, 1u << 28);
    // 262144 of 1048576 kB is a quarter free, hence a load of 75.
    EXPECT_EQ(ms.dwMemoryLoad, 75u);
    EXPECT_EQ(ms.dwTotalPageFile, 1u << 30);
    EXPECT_EQ(ms.dwAvailVirtual, 0u) << "resident beyond the 2 GB space";

    plat::MemoryStatusFrom("garbage\n\nMemTotal: x\n", 0, &ms);
    EXPECT_EQ(ms.dwTotalPhys, 0u);
    // With no readable total the load must come out as 0 and not divide by zero.
    EXPECT_EQ(ms.dwMemoryLoad, 0u);
}

TEST(MemoryStatus, ReadsThisMachine)
{
    MEMORYSTATUS ms;
    std::memset(&ms, 0, sizeof ms);
    GlobalMemoryStatus(&ms);
    EXPECT_EQ(ms.dwLength, 32u);
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
    EXPECT_LE(ms.dwAvailVirtual, ms.dwTotalVirtual);
    GlobalMemoryStatus(nullptr);
}

TEST(Processor, IdentifiesItselfAndCountsCycles)
{
    // Starting from -1 makes a call that writes nothing fail the checks on either branch.
    int regs[4] = {-1, -1, -1, -1};
    __cpuid(regs, 0);
#if defined(__i386__) || defined(__x86_64__)
    // Leaf 0 returns the vendor text in the order EBX, EDX, ECX, which is why regs[3] is copied
    // before regs[2].
    char vendor[13] = {};
    std::memcpy(vendor + 0, &regs[1], 4);
    std::memcpy(vendor + 4, &regs[3], 4);
    std::memcpy(vendor + 8, &regs[2], 4);
    EXPECT_GT(regs[0], 0) << "highest standard leaf";
    for (char c : std::string(vendor))
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << vendor;
    EXPECT_EQ(std::strlen(vendor), 12u);
#else
    EXPECT_EQ(regs[0] | regs[1] | regs[2] | regs[3], 0);
#endif
    unsigned long long c0 = __rdtsc();
    Sleep(5);
    EXPECT_GT(__rdtsc(), c0);
}

} // namespace

TEST(MemoryStatus, ATestSetsTheFreeMemoryAndWindowsCapsIt)
{
    struct cCase
    {
        ULONGLONG m_cbSet;
        DWORD m_dwExpected;
    };
    // The low 32 bits of 5 << 32 are zero, so plain truncation would report 0 where the cap is
    // expected.
    const cCase cases[] = {
        {0, 0}, {123456789, 123456789}, {0xFFFFFFFFull, 0xFFFFFFFFu}, {5ull << 32, 0xFFFFFFFFu}};
    for (const cCase& c : cases)
    {
        PlatformTest_SetFreePhysicalMemory(TRUE, c.m_cbSet);
        MEMORYSTATUS ms{};
        GlobalMemoryStatus(&ms);
        EXPECT_EQ(c.m_dwExpected, ms.dwAvailPhys) << c.m_cbSet;
        // The total must not fall below the ordered figure, even on a machine with less memory.
        EXPECT_GE(ms.dwTotalPhys, ms.dwAvailPhys);
        EXPECT_LE(ms.dwMemoryLoad, 100u);
    }
    PlatformTest_SetFreePhysicalMemory(FALSE, 0);
    MEMORYSTATUS ms{};
    GlobalMemoryStatus(&ms);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_GT(ms.dwTotalPhys, 0u);
}
