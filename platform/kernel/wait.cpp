#include "kernel/wait.h"

#include "kernel/clock.h"
#include "kernel/mutex.h"
#include "kernel/thread.h"
#include "kernel/thread_state.h"

#include <synchapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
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
    WaitChanged().notify_all();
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

std::condition_variable& WaitChanged()
{
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

void NotifyWaiters()
{
    Fast().m_nAnnounced.fetch_add(1);
    WaitChanged().notify_all();
}

cDeadline::cDeadline(DWORD dwMilliseconds, bool bOutside)
    : m_bInfinite(dwMilliseconds == INFINITE),
      m_bFast(!bOutside && t_nHoldClock == 0 && FastClockOn() && CallingThreadCounted()),
      m_nsEnd(m_bFast && !m_bInfinite ? FastClockNs() + static_cast<ULONGLONG>(dwMilliseconds) * 1000000u
                                      : 0),
      m_tEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_bInfinite ? 0 : dwMilliseconds))
{
}

bool cDeadline::Wait(std::unique_lock<std::mutex>& lock) const
{
    if (m_bFast)
    {
        cIdleScope idle(!m_bInfinite, m_nsEnd);
        if (m_bInfinite)
            WaitChanged().wait(lock);
        else
        {
            const ULONGLONG nsNow = FastClockNs();
            if (nsNow < m_nsEnd)
                WaitChanged().wait_for(lock, std::chrono::nanoseconds(m_nsEnd - nsNow));
        }
        return !Passed();
    }
    if (m_bInfinite)
    {
        WaitChanged().wait(lock);
        return true;
    }
    return WaitChanged().wait_until(lock, m_tEnd) == std::cv_status::no_timeout || !Passed();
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
