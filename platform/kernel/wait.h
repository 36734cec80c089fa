// The wait lock: one lock for every waitable state of the kernel (thread ends, events, mutexes,
// message queues). A state changes under the lock and the change is announced with NotifyWaiters; a
// waiter holds the lock, tests its condition and sleeps (cDeadline::Wait) until the next announcement,
// then tests again. One lock for all keeps waits on several kinds of state (a queue and a reply, an
// object and a queue) free of lock-order questions; the layer has few threads, so waking each sleeper
// at an announcement costs little. Each sleeper sleeps on a word of its own, so an announcement costs
// one system call for each sleeper it wakes and none for one it has woken already.
//
// Lock order: the wait lock may be taken while holding nothing, and the thread registry's lock may be
// taken inside it, never the other way round. No object may be destroyed with the wait lock held (a
// destructor may need it): keep shared_ptr copies declared before the lock that guards them.
//
// The fast clock (a headless run with MOSSGROVE_FAST_CLOCK=1): the layer's clock runs with the real
// one, and jumps ahead to the earliest deadline as soon as every thread the layer counts waits in the
// layer and has looked at every change announced since, so a program that waits for time (a frame's
// pacing, a timer) is given that time at once and does what it would do, in the same order, without
// the wait. The threads the layer counts are the ones it made or that called into it. A thread that
// waits for something outside the program (another process, a pipe or socket, a file) is busy for
// this purpose, so the clock never races past what only the world outside can bring; so are a thread
// held suspended and a thread that holds the clock (HoldClock: the headless script, whose steps wait
// for other programs and for real time).
#pragma once

#include <windef.h>

// <chrono> cannot be included: its micro suffix has no code page 932 form. <condition_variable>
// brings the clocks.
#include <condition_variable>
#include <mutex>

namespace plat
{

std::mutex& WaitLock();

// Wakes every waiter to test its condition again; with or without the wait lock held.
void NotifyWaiters();

// The deadline of a time-out in milliseconds (INFINITE: none): in real time, or on the fast clock
// while that is on (a wait on it counts as idle unless bOutside: something outside the program, such
// as another process, ends it).
struct cDeadline
{
    explicit cDeadline(DWORD dwMilliseconds, bool bOutside = false);
    // The deadline of a Sleep: the real time at which the millisecond clock (timeGetTime) has
    // advanced by dwMilliseconds from its reading now, as a sleep ends on the system's timer tick.
    // So every sleeper of the process wakes on the same millisecond ticks, and a loop that sleeps
    // 1 ms until timeGetTime reaches a time wakes at that very millisecond, never up to a millisecond
    // after it. On the fast clock, the same on the fast clock's milliseconds.
    static cDeadline OfSleep(DWORD dwMilliseconds);
    // Sleeps until the next announcement or the deadline; false once the deadline has passed.
    bool Wait(std::unique_lock<std::mutex>& lock) const;
    bool Passed() const;

    bool m_bInfinite;
    bool m_bFast;      // on the fast clock, as an idle wait
    ULONGLONG m_nsEnd; // the fast clock's reading at the end
    std::chrono::steady_clock::time_point m_tEnd;
};

// The fast clock, on or off; off unless a headless run asked for it.
void SetFastClock(bool bOn);
bool FastClockOn();
// How far the fast clock has jumped ahead of the real one, in all.
ULONGLONG FastClockSkippedNs();

// The threads the layer counts: one more, made or calling in (busy), and one fewer, ended.
void CountThreadStarted();
void CountThreadEnded();

// For the life of the object, the calling thread holds the clock: its waits are never idle.
class cHoldClock
{
public:
    cHoldClock();
    ~cHoldClock();
    cHoldClock(const cHoldClock&) = delete;
    cHoldClock& operator=(const cHoldClock&) = delete;
};

// For the life of the object, a counted thread that waits outside the layer for something that no
// other thread of the program waits for with a deadline (a listening socket's next caller) leaves
// the count, so the fast clock may jump while it waits. A thread the layer does not count is left
// as it is.
class cUncountedWait
{
public:
    cUncountedWait();
    ~cUncountedWait();
    cUncountedWait(const cUncountedWait&) = delete;
    cUncountedWait& operator=(const cUncountedWait&) = delete;

private:
    bool m_bCounted;
};

} // namespace plat
