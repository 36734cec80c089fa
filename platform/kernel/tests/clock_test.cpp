#include <windows.h>
#include <testhost.h>

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{

TEST(RealClock, ClocksAdvanceTogetherWithSleep)
{
    LARGE_INTEGER f, c0, c1;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    EXPECT_EQ(f.QuadPart, 10000000);
    ASSERT_TRUE(QueryPerformanceCounter(&c0));
    DWORD t0 = timeGetTime(), k0 = GetTickCount();
    Sleep(40);
    ASSERT_TRUE(QueryPerformanceCounter(&c1));
    DWORD t1 = timeGetTime(), k1 = GetTickCount();
    EXPECT_GE(t1 - t0, 39u);
    EXPECT_LT(t1 - t0, 5000u);
    EXPECT_GE(k1 - k0, 39u);
    EXPECT_GE(c1.QuadPart - c0.QuadPart, 390000);
    EXPECT_LT((c1.QuadPart - c0.QuadPart) / 10000, 5000);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(RealClock, CalendarTimeMatchesTheSystemsOwn)
{
    time_t now = time(nullptr);
    SYSTEMTIME st;
    GetSystemTime(&st);
    tm utc;
    gmtime_r(&now, &utc);
    EXPECT_EQ(st.wYear, utc.tm_year + 1900);
    EXPECT_EQ(st.wDayOfWeek, utc.tm_wday);
    EXPECT_LT(st.wMilliseconds, 1000);
    // Minutes may tick over between the two readings; the hour and day almost never do in a test run.
    int nMinutes = st.wHour * 60 + st.wMinute, nExpected = utc.tm_hour * 60 + utc.tm_min;
    EXPECT_LE(std::abs(nMinutes - nExpected) % (24 * 60 - 1), 1);
}

struct cPeriodStep
{
    bool bBegin;
    UINT uPeriod;
    MMRESULT expected;
};

TEST(TimerPeriods, AreCountedPerPeriodAndOnlyInRange)
{
    const cPeriodStep steps[] = {
        {true, 0, TIMERR_NOCANDO},    {true, 1001, TIMERR_NOCANDO},  {false, 0, TIMERR_NOCANDO},
        {false, 7, TIMERR_NOCANDO},   {true, 7, TIMERR_NOERROR},     {true, 7, TIMERR_NOERROR},
        {true, 1000, TIMERR_NOERROR}, {false, 7, TIMERR_NOERROR},    {false, 7, TIMERR_NOERROR},
        {false, 7, TIMERR_NOCANDO},   {false, 1000, TIMERR_NOERROR},
    };
    for (const cPeriodStep& s : steps)
        EXPECT_EQ(s.bBegin ? timeBeginPeriod(s.uPeriod) : timeEndPeriod(s.uPeriod), s.expected)
            << (s.bBegin ? "begin " : "end ") << s.uPeriod;
}

class ManualClock : public ::testing::Test
{
protected:
    void TearDown() override { PlatformTest_UseRealClock(); }
};

TEST_F(ManualClock, EveryClockReadsItAndTimeGetTimeWrapsAt32Bits)
{
    PlatformTest_UseManualClock(0xFFFFFFF0u);
    LARGE_INTEGER c0, c1;
    QueryPerformanceCounter(&c0);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    Sleep(20);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u) << "real time passing does not move it";

    PlatformTest_AdvanceClock(0x20);
    QueryPerformanceCounter(&c1);
    EXPECT_EQ(timeGetTime(), 0x10u);
    EXPECT_EQ(timeGetTime() - 0xFFFFFFF0u, 0x20u) << "unsigned differences survive the wrap";
    EXPECT_EQ(c1.QuadPart - c0.QuadPart, 0x20 * 10000);
}

TEST_F(ManualClock, SleepAdvancesItOnlyWhenAsked)
{
    PlatformTest_UseManualClock(1000);
    Sleep(5);
    EXPECT_EQ(timeGetTime(), 1000u);
    PlatformTest_SetSleepAdvancesClock(TRUE);
    Sleep(5);
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 1005u);
    // A loop that sleeps until a time has come gets there.
    DWORD dwDue = timeGetTime() + 16;
    int nSleeps = 0;
    while (static_cast<LONG>(timeGetTime() - dwDue) < 0 && nSleeps < 100)
    {
        Sleep(1);
        ++nSleeps;
    }
    EXPECT_EQ(nSleeps, 16);
}

TEST_F(ManualClock, AnotherThreadSeesTheAdvance)
{
    PlatformTest_UseManualClock(0);
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD
        {
            for (int i = 0; i < 5000; ++i, Sleep(1))
                if (timeGetTime() >= 2000)
                    return 1;
            return 0;
        },
        nullptr, 0, nullptr);
    Sleep(10);
    PlatformTest_AdvanceClock(2000);
    ASSERT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD dwCode = 0;
    GetExitCodeThread(h, &dwCode);
    EXPECT_EQ(dwCode, 1u);
    CloseHandle(h);
}

TEST_F(ManualClock, CalendarFollowsTheManualDateAcrossALeapDay)
{
    std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
    bool bHadTz = std::getenv("TZ") != nullptr;
    setenv("TZ", "JST-9", 1);
    tzset();

    PlatformTest_UseManualClock(0);
    SYSTEMTIME utc = {2024, 2, 0, 29, 23, 59, 59, 999};
    PlatformTest_SetManualDate(&utc);
    SYSTEMTIME st;
    GetSystemTime(&st);
    EXPECT_EQ(st.wDayOfWeek, 4) << "29 February 2024 was a Thursday";
    EXPECT_EQ(st.wMilliseconds, 999);

    PlatformTest_AdvanceClock(1);
    GetSystemTime(&st);
    const SYSTEMTIME expectedUtc = {2024, 3, 5, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&st, &expectedUtc, sizeof st), 0)
        << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":" << st.wMinute;
    GetLocalTime(&st);
    const SYSTEMTIME expectedLocal = {2024, 3, 5, 1, 9, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&st, &expectedLocal, sizeof st), 0) << st.wHour;

    if (bHadTz)
        setenv("TZ", oldTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
