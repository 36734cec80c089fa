/*
 * Keeps time for the millisecond timers, the performance counter, the calendar and Sleep. Elapsed
 * time comes from ClockNs and dates from CalendarNs; both switch to a shared manual reading while
 * a test has it on, and otherwise read the system clocks plus whatever the fast clock has skipped.
 * Sleep waits on the real or fast clock even while the manual one is on, and moves the manual
 * reading only when asked to. Tests turn the manual clock on before setting its date, because
 * turning it on resets the calendar to the real one.
 */
#include "kernel/clock.h"

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/wait.h"

#include <windows.h>
#include <testhost.h>

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace plat
{
namespace
{

constexpr ULONGLONG kNsPerMs = 1000000;
constexpr LONGLONG kNsPerSecond = 1000000000;
// 10 MHz, the performance counter frequency of current Windows systems.
constexpr LONGLONG kCounterHz = 10000000;

// The reading and the two switches are atomics, so ClockNs needs no lock. m_Lock keeps the
// calendar base and its mark together as a pair.
struct cManualClock
{
    std::atomic<bool> m_bOn{false};
    std::atomic<bool> m_bSleepAdvances{false};
    std::atomic<ULONGLONG> m_nsNow{0};
    // The calendar reads nsCalendarBase at the manual reading nsCalendarMark.
    std::mutex m_Lock;
    LONGLONG m_nsCalendarBase = 0;
    ULONGLONG m_nsCalendarMark = 0;
};

cManualClock& Manual()
{
    // Allocated once and never deleted, so threads still running during program exit can go on
    // reading it.
    static cManualClock* clock = new cManualClock;
    return *clock;
}

LONGLONG ReadClock(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return static_cast<LONGLONG>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void ToSystemTime(LONGLONG ns, bool bLocal, LPSYSTEMTIME pTime)
{
    time_t seconds = static_cast<time_t>(ns / kNsPerSecond);
    LONGLONG rest = ns % kNsPerSecond;
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder. For -1 ns,
    // seconds 0 and rest -1 become seconds -1 and rest 999999999, which gives 999 ms.
    if (rest < 0)
    {
        --seconds;
        rest += kNsPerSecond;
    }
    tm parts{};
    if (bLocal)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    pTime->wYear = static_cast<WORD>(parts.tm_year + 1900);
    pTime->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    pTime->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    pTime->wDay = static_cast<WORD>(parts.tm_mday);
    pTime->wHour = static_cast<WORD>(parts.tm_hour);
    pTime->wMinute = static_cast<WORD>(parts.tm_min);
    pTime->wSecond = static_cast<WORD>(parts.tm_sec);
    pTime->wMilliseconds = static_cast<WORD>(rest / static_cast<LONGLONG>(kNsPerMs));
}

// Sleeps until the millisecond clock has advanced by dwMilliseconds (SleepEndNs), INFINITE for
// ever. An absolute deadline, so that signals interrupting the sleep do not stretch it. On the fast
// clock the sleep is an idle wait like any other.
void SleepUninterrupted(DWORD dwMilliseconds)
{
    if (FastClockOn())
    {
        std::unique_lock<std::mutex> lock(WaitLock());
        const cDeadline deadline = cDeadline::OfSleep(dwMilliseconds);
        // When the deadline turns out not to be a fast one, the block ends, the wait lock is
        // released and the real sleep below runs.
        if (deadline.m_bFast)
        {
            while (deadline.Wait(lock))
            {
            }
            return;
        }
    }
    const bool bForever = dwMilliseconds == INFINITE;
    // An endless sleep starts with a deadline that has already been reached; the loop then pushes
    // it 1000000 seconds further each time it passes.
    const ULONGLONG nsEnd = SleepEndNs(bForever ? 0 : dwMilliseconds);
    timespec deadline;
    deadline.tv_sec = static_cast<time_t>(nsEnd / static_cast<ULONGLONG>(kNsPerSecond));
    deadline.tv_nsec = static_cast<long>(nsEnd % static_cast<ULONGLONG>(kNsPerSecond));
    for (;;)
    {
        // clock_nanosleep returns its error code instead of setting errno. After EINTR the loop
        // waits again for the same absolute deadline.
        int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (rc == 0 && bForever)
            deadline.tv_sec += 1000000;
        else if (rc != EINTR)
            break;
    }
}

// How many times each period was begun and not yet ended.
std::mutex g_periodLock;
// Indexed directly by the period, 1 to 1000; entry 0 stays unused.
unsigned g_periodCounts[1001];

} // namespace

ULONGLONG FastClockNs()
{
    return static_cast<ULONGLONG>(ReadClock(CLOCK_MONOTONIC)) + FastClockSkippedNs();
}

ULONGLONG SleepEndNs(DWORD dwMilliseconds)
{
    // The milliseconds are timeGetTime's, which reads the real clock plus what a fast clock skipped
    // (any number of nanoseconds), so the tick is found on that reading.
    const ULONGLONG nsSkipped = FastClockSkippedNs();
    const ULONGLONG nsNow = static_cast<ULONGLONG>(ReadClock(CLOCK_MONOTONIC)) + nsSkipped;
    // Rounds the reading down to its millisecond, adds the sleep, then goes back to real clock
    // time. With 5900000 ns real and 300000 skipped, the reading 6200000 rounds to 6000000; a 2 ms
    // sleep ends at 8000000, which is 7700000 on the real clock.
    return nsNow - nsNow % kNsPerMs + static_cast<ULONGLONG>(dwMilliseconds) * kNsPerMs - nsSkipped;
}

ULONGLONG ClockNs()
{
    cManualClock& m = Manual();
    if (m.m_bOn.load(std::memory_order_acquire))
        return m.m_nsNow.load(std::memory_order_acquire);
    return FastClockNs();
}

LONGLONG CalendarNs()
{
    cManualClock& m = Manual();
    if (!m.m_bOn.load(std::memory_order_acquire))
        return ReadClock(CLOCK_REALTIME) + static_cast<LONGLONG>(FastClockSkippedNs());
    std::lock_guard<std::mutex> guard(m.m_Lock);
    // The date moves with the manual reading: a mark at 1000 ms and a reading of 1250 ms give the
    // base plus 250 ms.
    return m.m_nsCalendarBase + static_cast<LONGLONG>(m.m_nsNow.load() - m.m_nsCalendarMark);
}

} // namespace plat

DWORD timeGetTime()
{
    plat::CheckSuspend();
    // The cast wraps to 0 after 2^32 ms, about 49.7 days, so callers should compare times by
    // unsigned subtraction.
    return static_cast<DWORD>(plat::ClockNs() / plat::kNsPerMs);
}

DWORD GetTickCount()
{
    plat::CheckSuspend();
    return static_cast<DWORD>(plat::ClockNs() / plat::kNsPerMs);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    plat::CheckSuspend();
    if (!lpPerformanceCount)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One count is 1000000000 / 10000000 = 100 ns, so a millisecond is 10000 counts.
    lpPerformanceCount->QuadPart =
        static_cast<LONGLONG>(plat::ClockNs() / (plat::kNsPerSecond / plat::kCounterHz));
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (!lpFrequency)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpFrequency->QuadPart = plat::kCounterHz;
    return TRUE;
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    plat::CheckSuspend();
    if (lpSystemTime)
        plat::ToSystemTime(plat::CalendarNs(), true, lpSystemTime);
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    plat::CheckSuspend();
    if (lpSystemTime)
        plat::ToSystemTime(plat::CalendarNs(), false, lpSystemTime);
}

MMRESULT timeBeginPeriod(UINT uPeriod)
{
    if (uPeriod < 1 || uPeriod > 1000)
        return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> guard(plat::g_periodLock);
    ++plat::g_periodCounts[uPeriod];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT uPeriod)
{
    if (uPeriod < 1 || uPeriod > 1000)
        return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> guard(plat::g_periodLock);
    // An end without a matching begin is refused, which keeps the unsigned count from wrapping
    // below zero.
    if (plat::g_periodCounts[uPeriod] == 0)
        return TIMERR_NOCANDO;
    --plat::g_periodCounts[uPeriod];
    return TIMERR_NOERROR;
}

void Sleep(DWORD dwMilliseconds)
{
    plat::CheckSuspend();
    if (dwMilliseconds == 0)
    {
        sched_yield();
    }
    else
    {
        // A thread with a message queue is woken by a message sent to it (see SleepUntilSent).
        if (dwMilliseconds == INFINITE || !plat::SleepUntilSent(dwMilliseconds))
            plat::SleepUninterrupted(dwMilliseconds);
        plat::cManualClock& m = plat::Manual();
        if (m.m_bOn.load() && m.m_bSleepAdvances.load())
            m.m_nsNow.fetch_add(static_cast<ULONGLONG>(dwMilliseconds) * plat::kNsPerMs);
    }
    plat::CheckSuspend();
}

void PlatformTest_UseManualClock(DWORD dwStartMs)
{
    plat::cManualClock& m = plat::Manual();
    LONGLONG nsCalendar = plat::ReadClock(CLOCK_REALTIME);
    std::lock_guard<std::mutex> guard(m.m_Lock);
    m.m_nsNow.store(static_cast<ULONGLONG>(dwStartMs) * plat::kNsPerMs);
    m.m_nsCalendarBase = nsCalendar;
    m.m_nsCalendarMark = m.m_nsNow.load();
    // Stored last, with release order, so a thread that sees the clock on also sees its starting
    // value.
    m.m_bOn.store(true, std::memory_order_release);
}

void PlatformTest_UseRealClock()
{
    plat::cManualClock& m = plat::Manual();
    m.m_bOn.store(false, std::memory_order_release);
    // Cleared so that the next use of the manual clock does not inherit it.
    m.m_bSleepAdvances.store(false);
}

void PlatformTest_AdvanceClock(DWORD dwMs)
{
    plat::Manual().m_nsNow.fetch_add(static_cast<ULONGLONG>(dwMs) * plat::kNsPerMs);
}

void PlatformTest_SetSleepAdvancesClock(BOOL bAdvances)
{
    plat::Manual().m_bSleepAdvances.store(bAdvances != FALSE);
}

void PlatformTest_SetManualDate(const SYSTEMTIME* pUtc)
{
    if (!pUtc)
        return;
    tm parts{};
    parts.tm_year = pUtc->wYear - 1900;
    parts.tm_mon = pUtc->wMonth - 1;
    parts.tm_mday = pUtc->wDay;
    parts.tm_hour = pUtc->wHour;
    parts.tm_min = pUtc->wMinute;
    parts.tm_sec = pUtc->wSecond;
    // timegm takes the fields as UTC; wDayOfWeek is ignored.
    LONGLONG ns = static_cast<LONGLONG>(timegm(&parts)) * plat::kNsPerSecond +
                  static_cast<LONGLONG>(pUtc->wMilliseconds) * static_cast<LONGLONG>(plat::kNsPerMs);
    plat::cManualClock& m = plat::Manual();
    std::lock_guard<std::mutex> guard(m.m_Lock);
    m.m_nsCalendarBase = ns;
    // The date given holds at the current manual reading and runs on from there.
    m.m_nsCalendarMark = m.m_nsNow.load();
}

void PlatformTest_UseFastClock(BOOL bOn)
{
    plat::SetFastClock(bOn != FALSE);
}
