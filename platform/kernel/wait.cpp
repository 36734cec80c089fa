#include "kernel/wait.h"

#include "kernel/clock.h"
#include "kernel/mutex.h"
#include "kernel/thread.h"
#include "kernel/thread_state.h"

#include <synchapi.h>
#include <windows.h>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <iterator>
#include <vector>

namespace plat
{
namespace
{

// A thread asleep in an idle wait on the fast clock. Guarded by the wait lock.
struct cIdleWait
{
    bool m_bTimed;
    ULONGLONG m_nsEnd;
    unsigned long long m_nSeen; // the announcement count when the thread last tested its condition
};

struct cFastClock
{
    std::atomic<bool> m_bOn{false};
    // Counted threads that are not in an idle wait. A thread changes it for itself: when it is made
    // (by its maker, which is busy), enters and leaves an idle wait (under the wait lock) and ends.
    std::atomic<long> m_nBusy{0};
    // Every NotifyWaiters: a waiter that has not tested its condition since the latest one may be
    // about to run.
    std::atomic<unsigned long long> m_nAnnounced{0};
    std::atomic<ULONGLONG> m_nsSkipped{0};
    std::vector<cIdleWait*> m_Idle; // guarded by the wait lock
};

cFastClock& Fast()
{
    static cFastClock* fast = new cFastClock; // never destroyed: threads may wait during exit
    return *fast;
}

thread_local int t_nHoldClock = 0;

// A thread asleep until the next announcement: each sleeper has a word of its own to sleep on, so an
// announcement wakes each sleeper with one system call, and costs none for a sleeper it has woken
// already that has not run yet. (One condition variable shared by every waiter made each
// announcement wait for the sleepers woken by the one before to leave it, and woke them all again.)
struct cSleeper
{
    std::atomic<int> m_nState{0};
};
constexpr int kAwake = 0;  // listed, not asleep yet
constexpr int kAsleep = 1; // in its futex wait
constexpr int kWoken = 2;  // an announcement came since it was listed

// The sleepers listed now, and every thread's word. A word is kept for good (a few bytes a thread),
// so that an announcer may wake it after leaving the lock, when its sleeper may have gone on already,
// and a thread may wait until its very end.
struct cSleepers
{
    std::mutex m_Lock;
    std::vector<cSleeper*> m_vListed;
    std::deque<cSleeper> m_All;
};

cSleepers& Sleepers()
{
    static cSleepers* sleepers = new cSleepers; // never destroyed: threads may wait during exit
    return *sleepers;
}

thread_local cSleeper* t_pSleeper = nullptr;

cSleeper& OwnSleeper()
{
    if (!t_pSleeper)
    {
        cSleepers& s = Sleepers();
        std::lock_guard<std::mutex> guard(s.m_Lock);
        t_pSleeper = &s.m_All.emplace_back();
    }
    return *t_pSleeper;
}

void WakeWord(cSleeper* p)
{
    syscall(SYS_futex, &p->m_nState, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Wakes every listed sleeper that an announcement has not woken yet.
void WakeSleepers()
{
    cSleepers& s = Sleepers();
    // The futex calls come after the lock, so that a sleeper woken on this core does not stop at it
    // (the layer has few threads: more than fit here are woken under the lock).
    cSleeper* apToWake[16];
    size_t nToWake = 0;
    {
        std::lock_guard<std::mutex> guard(s.m_Lock);
        for (cSleeper* p : s.m_vListed)
            if (p->m_nState.exchange(kWoken) == kAsleep)
            {
                if (nToWake < std::size(apToWake))
                    apToWake[nToWake++] = p;
                else
                    WakeWord(p);
            }
    }
    for (size_t i = 0; i < nToWake; ++i)
        WakeWord(apToWake[i]);
}

// With the wait lock held: releases it and sleeps until an announcement or, unless pEnd is null,
// the real clock's (CLOCK_MONOTONIC) reading *pEnd; then takes the lock again. False when the time
// ran out first.
bool SleepUntilAnnounced(std::unique_lock<std::mutex>& lock, const timespec* pEnd)
{
    cSleepers& s = Sleepers();
    cSleeper& me = OwnSleeper();
    me.m_nState.store(kAwake);
    {
        std::lock_guard<std::mutex> guard(s.m_Lock);
        s.m_vListed.push_back(&me);
    }
    lock.unlock();
    bool bWoken = true;
    int nAwake = kAwake;
    if (me.m_nState.compare_exchange_strong(nAwake, kAsleep))
        for (;;)
        {
            // An absolute time-out on CLOCK_MONOTONIC; it returns at once once the word has changed.
            const long rc = syscall(SYS_futex, &me.m_nState, FUTEX_WAIT_BITSET_PRIVATE, kAsleep, pEnd,
                                    nullptr, FUTEX_BITSET_MATCH_ANY);
            if (me.m_nState.load() != kAsleep)
                break;
            if (rc == -1 && errno == ETIMEDOUT)
            {
                bWoken = false;
                break;
            }
        }
    {
        std::lock_guard<std::mutex> guard(s.m_Lock);
        auto& v = s.m_vListed;
        v.erase(std::find(v.begin(), v.end(), &me));
    }
    lock.lock();
    return bWoken;
}

timespec MonotonicAt(ULONGLONG ns)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000u);
    ts.tv_nsec = static_cast<long>(ns % 1000000000u);
    return ts;
}

ULONGLONG MonotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000u + static_cast<ULONGLONG>(ts.tv_nsec);
}

// With the wait lock held: when every counted thread sleeps in an idle wait, each has seen the latest
// announcement and none is due already, the clock moves to the earliest deadline and its sleeper is
// woken.
void JumpIfAllIdleLocked()
{
    cFastClock& f = Fast();
    if (!f.m_bOn.load() || f.m_nBusy.load() != 0)
        return;
    const unsigned long long nAnnounced = f.m_nAnnounced.load();
    bool bTimed = false;
    ULONGLONG nsNext = 0;
    for (const cIdleWait* w : f.m_Idle)
    {
        if (w->m_nSeen != nAnnounced)
            return;
        if (w->m_bTimed && (!bTimed || w->m_nsEnd < nsNext))
        {
            bTimed = true;
            nsNext = w->m_nsEnd;
        }
    }
    if (!bTimed)
        return;
    const ULONGLONG nsNow = FastClockNs();
    if (nsNext <= nsNow)
        return;
    f.m_nsSkipped.fetch_add(nsNext - nsNow);
    WakeSleepers();
}

// The calling thread's idle wait, with the wait lock held, for the life of the object.
class cIdleScope
{
public:
    cIdleScope(bool bTimed, ULONGLONG nsEnd) : m_Wait{bTimed, nsEnd, Fast().m_nAnnounced.load()}
    {
        cFastClock& f = Fast();
        f.m_Idle.push_back(&m_Wait);
        f.m_nBusy.fetch_sub(1);
        JumpIfAllIdleLocked();
    }
    ~cIdleScope()
    {
        cFastClock& f = Fast();
        f.m_Idle.erase(std::find(f.m_Idle.begin(), f.m_Idle.end(), &m_Wait));
        f.m_nBusy.fetch_add(1);
    }
    cIdleScope(const cIdleScope&) = delete;
    cIdleScope& operator=(const cIdleScope&) = delete;

private:
    cIdleWait m_Wait;
};

} // namespace

std::mutex& WaitLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed: threads may wait during exit
    return *lock;
}

void NotifyWaiters()
{
    Fast().m_nAnnounced.fetch_add(1);
    WakeSleepers();
}

cDeadline::cDeadline(DWORD dwMilliseconds, bool bOutside)
    : m_bInfinite(dwMilliseconds == INFINITE),
      m_bFast(!bOutside && t_nHoldClock == 0 && FastClockOn() && CallingThreadCounted()),
      m_nsEnd(m_bFast && !m_bInfinite ? FastClockNs() + static_cast<ULONGLONG>(dwMilliseconds) * 1000000u
                                      : 0),
      m_tEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_bInfinite ? 0 : dwMilliseconds))
{
}

cDeadline cDeadline::OfSleep(DWORD dwMilliseconds)
{
    cDeadline deadline(dwMilliseconds);
    if (deadline.m_bInfinite)
        return deadline;
    const ULONGLONG nsMs = 1000000u;
    if (deadline.m_bFast)
        deadline.m_nsEnd = deadline.m_nsEnd - deadline.m_nsEnd % nsMs;
    else
        // The steady clock is CLOCK_MONOTONIC, the clock that SleepEndNs reads.
        deadline.m_tEnd = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(static_cast<long long>(SleepEndNs(dwMilliseconds))));
    return deadline;
}

bool cDeadline::Wait(std::unique_lock<std::mutex>& lock) const
{
    if (m_bFast)
    {
        cIdleScope idle(!m_bInfinite, m_nsEnd);
        if (m_bInfinite)
            SleepUntilAnnounced(lock, nullptr);
        else
        {
            // The fast clock runs with the real one between its jumps, so its time left is real time.
            const ULONGLONG nsNow = FastClockNs();
            if (nsNow < m_nsEnd)
            {
                const timespec end = MonotonicAt(MonotonicNs() + (m_nsEnd - nsNow));
                SleepUntilAnnounced(lock, &end);
            }
        }
        return !Passed();
    }
    if (m_bInfinite)
    {
        SleepUntilAnnounced(lock, nullptr);
        return true;
    }
    // The steady clock is CLOCK_MONOTONIC.
    const timespec end = MonotonicAt(static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(m_tEnd.time_since_epoch()).count()));
    return SleepUntilAnnounced(lock, &end) || !Passed();
}

bool cDeadline::Passed() const
{
    if (m_bInfinite)
        return false;
    if (m_bFast)
        return FastClockNs() >= m_nsEnd;
    return std::chrono::steady_clock::now() >= m_tEnd;
}

void SetFastClock(bool bOn)
{
    Fast().m_bOn.store(bOn);
}

bool FastClockOn()
{
    return Fast().m_bOn.load();
}

ULONGLONG FastClockSkippedNs()
{
    return Fast().m_nsSkipped.load();
}

void CountThreadStarted()
{
    Fast().m_nBusy.fetch_add(1);
}

void CountThreadEnded()
{
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        Fast().m_nBusy.fetch_sub(1);
        JumpIfAllIdleLocked();
    }
}

cHoldClock::cHoldClock()
{
    ++t_nHoldClock;
}

cHoldClock::~cHoldClock()
{
    --t_nHoldClock;
}

cUncountedWait::cUncountedWait() : m_bCounted(CallingThreadCounted())
{
    if (!m_bCounted)
        return;
    std::lock_guard<std::mutex> guard(WaitLock());
    Fast().m_nBusy.fetch_sub(1);
    JumpIfAllIdleLocked();
}

cUncountedWait::~cUncountedWait()
{
    if (m_bCounted)
        Fast().m_nBusy.fetch_add(1);
}

} // namespace plat

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    plat::CheckSuspend();
    plat::CurrentThreadId(); // a mutex's owner is known by its id, which must exist before the wait lock
    std::shared_ptr<plat::cKObject> object = plat::ThreadFromHandle(hHandle);
    if (!object)
        object = plat::LookupHandle(hHandle);
    if (!object || !object->IsWaitable())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto* mutex = dynamic_cast<plat::cMutex*>(object.get());
    DWORD dwResult = WAIT_TIMEOUT;
    {
        std::unique_lock<std::mutex> lock(plat::WaitLock());
        // A process ends by itself, outside this program: its wait is never idle.
        plat::cDeadline deadline(dwMilliseconds, object->EndsFromOutside());
        for (;;)
        {
            if (object->TryAcquire())
            {
                dwResult = mutex && mutex->TakeAbandonedLocked() ? WAIT_ABANDONED : WAIT_OBJECT_0;
                break;
            }
            if (dwMilliseconds == 0 || !deadline.Wait(lock))
                break;
        }
    }
    plat::CheckSuspend();
    return dwResult;
}
