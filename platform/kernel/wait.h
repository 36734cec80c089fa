// The wait lock: one lock and one condition for every waitable state of the kernel (thread ends,
// events, mutexes, message queues). A state changes under the lock and the change is announced with
// NotifyWaiters; a waiter holds the lock, tests its condition and sleeps on WaitChanged until it holds.
// One lock for all keeps waits on several kinds of state (a queue and a reply, an object and a queue)
// free of lock-order questions; the layer has few threads, so a shared condition costs nothing.
//
// Lock order: the wait lock may be taken while holding nothing, and the thread registry's lock may be
// taken inside it, never the other way round. No object may be destroyed with the wait lock held (a
// destructor may need it): keep shared_ptr copies declared before the lock that guards them.
#pragma once

#include <windef.h>

// <chrono> cannot be included: its micro suffix has no code page 932 form. <condition_variable>
// brings the clocks.
#include <condition_variable>
#include <mutex>

namespace plat
{

std::mutex& WaitLock();
std::condition_variable& WaitChanged();

// Wakes every waiter to test its condition again; with or without the wait lock held.
void NotifyWaiters();

// The real-time deadline of a time-out in milliseconds (INFINITE: none).
struct cDeadline
{
    explicit cDeadline(DWORD dwMilliseconds);
    // Sleeps on WaitChanged until notified or the deadline; false once the deadline has passed.
    bool Wait(std::unique_lock<std::mutex>& lock) const;
    bool Passed() const;

    bool m_bInfinite;
    std::chrono::steady_clock::time_point m_tEnd;
};

} // namespace plat
