/*
 * Checks events, mutexes, waits and Sleep, most of them with more than one thread. cRunner starts
 * a function on a thread and waits for it in its destructor, so the functions can use local
 * variables of the test by reference. Tests put runners in an inner block for this reason: the
 * threads have ended before the handles they wait on are closed. Waits that should succeed have an
 * upper bound, so a lost signal fails a test instead of hanging it.
 */
#include <windows.h>

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{

// Runs a function on a thread of the layer; the destructor waits for its end (bounded).
class cRunner
{
public:
    // The thread starts in the body, once m_fn is set, and calls it through this pointer. The
    // object must therefore stay where it is until the thread has ended.
    explicit cRunner(std::function<DWORD()> fn) : m_fn(std::move(fn))
    {
        m_h = CreateThread(
            nullptr, 0, [](LPVOID p) { return static_cast<cRunner*>(p)->m_fn(); }, this, 0, nullptr);
    }
    // The thread uses m_fn and the caller's locals, so it has to end before they go. After Join
    // the wait returns at once, because the handle of an ended thread stays signaled.
    ~cRunner()
    {
        EXPECT_EQ(WaitForSingleObject(m_h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
        CloseHandle(m_h);
    }
    HANDLE Handle() const { return m_h; }
    // Waits for the end (bounded) and returns the exit code.
    DWORD Join() const
    {
        // If the wait runs out while the thread still runs, the caller gets STILL_ACTIVE, which
        // none of the expected results equals.
        DWORD dwCode = STILL_ACTIVE;
        EXPECT_EQ(WaitForSingleObject(m_h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
        GetExitCodeThread(m_h, &dwCode);
        return dwCode;
    }
    // A time-out of 0 only looks at the state and does not block.
    bool Ended() const { return WaitForSingleObject(m_h, 0) == WAIT_OBJECT_0; }

private:
    std::function<DWORD()> m_fn;
    HANDLE m_h;
};

// One starting state of an event and the results that two waits in a row must give for it.
struct cEventCase
{
    BOOL bManual;
    BOOL bInitial;
    DWORD dwFirstWait;  // with time-out 0
    DWORD dwSecondWait; // right after the first
};

class EventStates : public ::testing::TestWithParam<cEventCase>
{
};

TEST_P(EventStates, WaitsSeeTheStateAndAutoResetConsumesIt)
{
    const cEventCase& c = GetParam();
    HANDLE h = CreateEventA(nullptr, c.bManual, c.bInitial, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), c.dwFirstWait);
    // This wait tells the kinds apart. An event that starts set gives WAIT_OBJECT_0 twice with
    // manual reset; with auto reset the first wait uses up the signal and this one times out.
    EXPECT_EQ(WaitForSingleObject(h, 0), c.dwSecondWait);
    ASSERT_TRUE(SetEvent(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // Clears the manual-reset event. An auto-reset one was already cleared by the wait, and
    // resetting it again must still succeed.
    ASSERT_TRUE(ResetEvent(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(Events, EventStates,
                         ::testing::Values(cEventCase{TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
                                           cEventCase{TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
                                           cEventCase{FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
                                           cEventCase{FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT}));

TEST(Events, AutoResetReleasesOneWaiterPerSignal)
{
    HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> nReleased{0};
    // Counts after the wait returns, so nReleased shows how many threads got through.
    auto waiter = [&]() -> DWORD
    {
        DWORD dwResult = WaitForSingleObject(h, kSignalBoundMs);
        ++nReleased;
        return dwResult;
    };
    {
        cRunner a(waiter), b(waiter);
        // Gives both threads time to reach the wait, and shows that nobody passes before the first
        // signal.
        Sleep(20);
        EXPECT_EQ(nReleased, 0);
        SetEvent(h);
        ASSERT_TRUE(EventuallyTrue([&] { return nReleased == 1; }));
        // The count has just reached 1; the pause leaves time for a second thread to slip through
        // on the same signal, which would be wrong.
        Sleep(50);
        EXPECT_EQ(nReleased, 1);
        SetEvent(h);
        EXPECT_TRUE(EventuallyTrue([&] { return nReleased == 2; }));
    }
    CloseHandle(h);
}

TEST(Events, ManualResetReleasesEveryWaiter)
{
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        auto waiter = [&]() -> DWORD { return WaitForSingleObject(h, kSignalBoundMs); };
        cRunner a(waiter), b(waiter), c(waiter);
        Sleep(20);
        // The event stays set, so a thread that reaches its wait only after this call passes as
        // well.
        SetEvent(h);
        for (const cRunner* r : {&a, &b, &c})
            EXPECT_EQ(r->Join(), static_cast<DWORD>(WAIT_OBJECT_0));
    }
    CloseHandle(h);
}

TEST(Events, NamedEventsAndBadHandlesAreRefused)
{
    SetLastError(0);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, "名前"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));

    HANDLE hMutex = CreateMutexA(nullptr, FALSE, nullptr);
    // Three ways to be wrong: an open handle of another kind, a number that no create call
    // returned, and null.
    for (HANDLE h :
         {hMutex, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x9990)), static_cast<HANDLE>(nullptr)})
    {
        SetLastError(0);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(ResetEvent(h));
    }
    CloseHandle(hMutex);
}

TEST(Waits, TimeOutsLastAtLeastTheirTimeAndBadHandlesFail)
{
    HANDLE h = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD dwStart = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(h, 60), static_cast<DWORD>(WAIT_TIMEOUT));
    // Unsigned subtraction stays right when the tick count wraps around. The limit is 55 and not
    // 60 to allow for the coarseness of the ticks.
    EXPECT_GE(GetTickCount() - dwStart, 55u);
    CloseHandle(h);

    SetLastError(0);
    // Nothing was created since the close, so the old value cannot have been given to a new
    // object.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED) << "closed handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Waits, AWaitOnAnotherThreadEndsWhenTheEventIsSet)
{
    HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // This wait has no bound of its own; it ends only through the SetEvent below.
    cRunner waiter([&]() -> DWORD { return WaitForSingleObject(h, INFINITE); });
    Sleep(20);
    EXPECT_FALSE(waiter.Ended());
    SetEvent(h);
    // Makes sure the thread is done before the handle is closed, as here the runner outlives the
    // handle.
    EXPECT_EQ(WaitForSingleObject(waiter.Handle(), kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(h);
}

TEST(Mutexes, OwnershipIsRecursiveAndExclusive)
{
    HANDLE h = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(h, nullptr);
    // The mutex was created owned, so this wait returns at once and adds a second level. Two
    // releases are needed to free it.
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0)); // second level
    {
        cRunner other(
            [&]() -> DWORD
            {
                DWORD dwBusy = WaitForSingleObject(h, 0);
                SetLastError(0);
                BOOL bReleased = ReleaseMutex(h);
                // Packs three checks into the exit code, which is 1 only if the wait timed out,
                // the release failed and the error was ERROR_NOT_OWNER.
                return dwBusy == WAIT_TIMEOUT && !bReleased && GetLastError() == ERROR_NOT_OWNER;
            });
        EXPECT_EQ(other.Join(), 1u) << "another thread can neither take nor release it";
    }
    // Two levels become one, so the mutex still belongs to this thread and the next runner has to
    // wait.
    EXPECT_TRUE(ReleaseMutex(h));
    std::atomic<bool> bTaken{false};
    {
        cRunner other(
            [&]() -> DWORD
            {
                DWORD dwResult = WaitForSingleObject(h, kSignalBoundMs);
                bTaken = true;
                ReleaseMutex(h);
                return dwResult;
            });
        // Time in which the other thread would take the mutex if the first release had wrongly
        // freed it.
        Sleep(50);
        EXPECT_FALSE(bTaken) << "one level is still held";
        EXPECT_TRUE(ReleaseMutex(h));
        EXPECT_EQ(other.Join(), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_TRUE(bTaken);
    }
    SetLastError(0);
    // Both levels are gone and the other thread has released it too, so nobody owns the mutex and
    // one more release is refused.
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(h);
}

TEST(Mutexes, AnOwnerThatEndsAbandonsItsMutex)
{
    HANDLE h = CreateMutexA(nullptr, FALSE, nullptr);
    HANDLE hTaken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hEnd = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        cRunner owner(
            [&]() -> DWORD
            {
                // Taken and never released: the thread ends as the owner, which is what abandons
                // the mutex.
                WaitForSingleObject(h, 0);
                SetEvent(hTaken);
                return WaitForSingleObject(hEnd, kSignalBoundMs);
            });
        // Without this wait the check below could run before the other thread owns the mutex, and
        // take it.
        ASSERT_EQ(WaitForSingleObject(hTaken, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        SetEvent(hEnd);
        // The waiter is released by the owner's end, and learns how it got the mutex.
        EXPECT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_ABANDONED));
    }
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "reported once";
    // WAIT_ABANDONED gives ownership as well, so the two successful waits need two releases.
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_TRUE(ReleaseMutex(h));
    for (HANDLE x : {h, hTaken, hEnd})
        CloseHandle(x);
}

TEST(Sleeping, SleepLastsItsTimeAndZeroOnlyYields)
{
    DWORD dwStart = GetTickCount();
    Sleep(0);
    // A very loose limit, since a busy machine may keep the thread off the processor for a while
    // after it yields.
    EXPECT_LT(GetTickCount() - dwStart, 1000u);
    dwStart = GetTickCount();
    Sleep(30);
    // One millisecond less than asked for, as the two tick readings are whole numbers.
    EXPECT_GE(GetTickCount() - dwStart, 29u);
}

} // namespace
