#include <windows.h>
#include <testhost.h>

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// ---- The fast clock of a headless run: what every thread of the program waits for in time is given
// at once, in the order of the deadlines, while a thread that works or waits for something outside
// the program holds the clock at the real one.

using std::chrono::steady_clock;

long long RealMsSince(steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - t0).count();
}

HANDLE Start(LPTHREAD_START_ROUTINE proc, void* arg)
{
    return CreateThread(nullptr, 0, proc, arg, 0, nullptr);
}

class FastClock : public ::testing::Test
{
protected:
    void SetUp() override { PlatformTest_UseFastClock(TRUE); }
    void TearDown() override { PlatformTest_UseFastClock(FALSE); }
};

// Two threads that sleep and wait with time-outs, and the test's thread waiting for them: a few
// seconds of the program's time in a moment, and no wait shorter than it was asked to be.
TEST_F(FastClock, WaitsOfEveryThreadEndAtOnceInTheOrderOfTheirDeadlines)
{
    struct cShared
    {
        DWORD dwStart;
        std::mutex lock;
        std::vector<std::pair<int, DWORD>> wakes; // (thread, its time since the start)
        HANDLE hNever;
    } s;
    s.dwStart = timeGetTime();
    s.hNever = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    auto note = [](cShared& s, int n)
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.wakes.emplace_back(n, timeGetTime() - s.dwStart);
    };
    const steady_clock::time_point t0 = steady_clock::now();
    struct cArg
    {
        cShared* s;
        decltype(note)* pNote;
    } arg{&s, &note};
    // Thread 1 sleeps 300 ms at a time; thread 2 waits 200 ms at a time for an event nobody sets.
    HANDLE h1 = Start(
        [](LPVOID p) -> DWORD
        {
            auto& a = *static_cast<cArg*>(p);
            for (int i = 0; i < 10; ++i)
            {
                Sleep(300);
                (*a.pNote)(*a.s, 1);
            }
            return 0;
        },
        &arg);
    HANDLE h2 = Start(
        [](LPVOID p) -> DWORD
        {
            auto& a = *static_cast<cArg*>(p);
            for (int i = 0; i < 15; ++i)
            {
                EXPECT_EQ(WaitForSingleObject(a.s->hNever, 200), static_cast<DWORD>(WAIT_TIMEOUT));
                (*a.pNote)(*a.s, 2);
            }
            return 0;
        },
        &arg);
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(WaitForSingleObject(h1, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(h2, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
    const DWORD dwProgramMs = timeGetTime() - s.dwStart;
    const long long nRealMs = RealMsSince(t0);
    EXPECT_GE(dwProgramMs, 3000u);
    EXPECT_LT(nRealMs, 2500) << "three seconds of waiting cost real time";
    ASSERT_EQ(s.wakes.size(), 25u);
    // Each wait lasted its time on the program's clock, never less (more only where real time
    // passed while a thread was busy).
    DWORD adwLast[3] = {0, 0, 0};
    for (const auto& [nThread, dwAt] : s.wakes)
    {
        EXPECT_GE(dwAt - adwLast[nThread], nThread == 1 ? 300u : 200u) << "thread " << nThread;
        adwLast[nThread] = dwAt;
    }
    CloseHandle(h1);
    CloseHandle(h2);
    CloseHandle(s.hNever);
}

// A thread of the program that waits outside the layer (a pipe, as for another process) may bring
// something at any moment: the others' time-outs last their real time.
TEST_F(FastClock, AThreadBlockedOnAPipeHoldsTheClock)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::atomic<bool> bKnown{false}, bRead{false};
    std::thread reader(
        [&]
        {
            GetCurrentThreadId(); // a thread of the program from now on, as the layer knows it
            bKnown = true;
            char c = 0;
            bRead = read(fds[0], &c, 1) == 1;
        });
    while (!bKnown)
        std::this_thread::yield();
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const steady_clock::time_point t0 = steady_clock::now();
    const DWORD dwStart = timeGetTime();
    EXPECT_EQ(WaitForSingleObject(hEvent, 150), static_cast<DWORD>(WAIT_TIMEOUT));
    Sleep(50);
    EXPECT_GE(RealMsSince(t0), 195);
    EXPECT_LT(timeGetTime() - dwStart, 150u + 50u + 1000u) << "the clock kept to the real one";
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    reader.join();
    EXPECT_TRUE(bRead);
    close(fds[0]);
    close(fds[1]);
    CloseHandle(hEvent);
}

// A thread woken by what another one did holds the clock until it has looked: a poll of 1 ms steps
// (as a thread's quit is waited for) sees it answer however late it is scheduled.
TEST_F(FastClock, AWokenThreadAnswersBeforeThePollingOneTimesOut)
{
    struct cPair
    {
        HANDLE hAsk, hAnswer;
    } pair{CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE h = Start(
        [](LPVOID p) -> DWORD
        {
            auto& pr = *static_cast<cPair*>(p);
            for (int i = 0; i < 50; ++i)
            {
                if (WaitForSingleObject(pr.hAsk, INFINITE) != WAIT_OBJECT_0)
                    return 1;
                SetEvent(pr.hAnswer);
            }
            return 0;
        },
        &pair);
    ASSERT_TRUE(h);
    for (int i = 0; i < 50; ++i)
    {
        SetEvent(pair.hAsk);
        int nPolls = 0;
        while (WaitForSingleObject(pair.hAnswer, 0) != WAIT_OBJECT_0 && nPolls < 200)
        {
            Sleep(1);
            ++nPolls;
        }
        ASSERT_LT(nPolls, 200) << "round " << i;
    }
    EXPECT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(h);
    CloseHandle(pair.hAsk);
    CloseHandle(pair.hAnswer);
}

} // namespace
