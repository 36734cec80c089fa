/*
 * Checks the thread calls of the layer: creation, exit codes, nested suspension, ids, and the
 * refusal of bad handles. The fixture starts a worker that shares its object with the test through
 * atomics; the test reads the pass counter to tell whether the worker runs and sets a flag to end
 * it. Suspension takes hold when the thread next calls into the layer, so tests allow for a pass
 * under way before they expect the counter to stand still. A worker must have finished with its
 * object before the fixture goes away.
 */
#include <windows.h>
#include <process.h>

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <set>

namespace
{

// A worker that reports its id, then calls into the layer in a loop (Sleep (1)) until told to stop,
// counting its passes: the counter shows whether it runs.
struct cWorker
{
    std::atomic<DWORD> dwId{0};
    std::atomic<int> nPasses{0};
    std::atomic<bool> bStop{false};
    std::atomic<bool> bReturning{false}; // the worker's last touch of this object
    // Not atomic, so it has to be set before the thread is created.
    DWORD dwExitCode = 0;

    static DWORD WINAPI Proc(LPVOID p)
    {
        auto* self = static_cast<cWorker*>(p);
        self->dwId = GetCurrentThreadId();
        while (!self->bStop)
        {
            ++self->nPasses;
            Sleep(1);
        }
        // The code is copied out first, because a test may destroy this object as soon as it sees
        // bReturning.
        DWORD dwExitCode = self->dwExitCode;
        self->bReturning = true;
        return dwExitCode;
    }
};

// Owns the worker and its thread handle. A test that closes the handle itself must null m_hThread,
// and TearDown then leaves the thread alone.
class Threads : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_hThread)
        {
            m_worker.bStop = true;
            // ResumeThread returns the count before the call, so a result of 1 means the thread
            // now runs, and 0 that it was not suspended. From a count of 127 this takes 127 calls.
            // Without it the wait below would time out on a thread that is still suspended.
            for (DWORD n = ResumeThread(m_hThread); n != static_cast<DWORD>(-1) && n > 1;
                 n = ResumeThread(m_hThread))
            {
            }
            EXPECT_EQ(WaitForSingleObject(m_hThread, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
            CloseHandle(m_hThread);
        }
    }

    void Start(DWORD dwFlags = 0)
    {
        m_hThread = CreateThread(nullptr, 0, cWorker::Proc, &m_worker, dwFlags, &m_dwId);
        ASSERT_NE(m_hThread, nullptr);
    }

    // Passes counted over a stretch of time long enough for a running worker to make several.
    int PassesOver(DWORD dwMs)
    {
        int nBefore = m_worker.nPasses;
        Sleep(dwMs);
        return m_worker.nPasses - nBefore;
    }

    // The running thread holds a pointer to this member, so it must be done with it before the
    // fixture is destroyed.
    cWorker m_worker;
    HANDLE m_hThread = nullptr;
    DWORD m_dwId = 0;
};

TEST_F(Threads, RunsReportsItsIdAndEndsWithItsExitCode)
{
    m_worker.dwExitCode = 1234;
    Start();
    // An id of 0 means that the worker has not reported yet.
    ASSERT_TRUE(EventuallyTrue([&] { return m_worker.dwId != 0; }));
    EXPECT_EQ(m_worker.dwId.load(), m_dwId);
    EXPECT_NE(m_dwId, GetCurrentThreadId());

    DWORD dwCode = 0;
    ASSERT_TRUE(GetExitCodeThread(m_hThread, &dwCode));
    EXPECT_EQ(dwCode, static_cast<DWORD>(STILL_ACTIVE));
    // A timeout of 0 polls: the thread is not signalled while it runs.
    EXPECT_EQ(WaitForSingleObject(m_hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    m_worker.bStop = true;
    ASSERT_EQ(WaitForSingleObject(m_hThread, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_TRUE(GetExitCodeThread(m_hThread, &dwCode));
    EXPECT_EQ(dwCode, 1234u);
    // An ended thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(m_hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(Threads, CreatedSuspendedRunsOnlyAfterResume)
{
    Start(CREATE_SUSPENDED);
    Sleep(50);
    EXPECT_EQ(m_worker.nPasses, 0);
    EXPECT_EQ(ResumeThread(m_hThread), 1u);
    EXPECT_TRUE(EventuallyTrue([&] { return m_worker.nPasses > 0; }));
    // Resuming a running thread is no error; it returns 0 and the count stays at 0.
    EXPECT_EQ(ResumeThread(m_hThread), 0u);
}

TEST_F(Threads, SuspensionCountsNestAndStopsTheThreadAtItsNextLayerCall)
{
    Start();
    ASSERT_TRUE(EventuallyTrue([&] { return m_worker.nPasses > 0; }));
    // Both calls return the count before them, 0 and then 1, which leaves it at 2. The two resumes
    // further down return 2 and 1, and the worker moves again only after the second.
    EXPECT_EQ(SuspendThread(m_hThread), 0u);
    EXPECT_EQ(SuspendThread(m_hThread), 1u);
    Sleep(20); // the pass under way when the suspension came may still finish
    EXPECT_EQ(PassesOver(100), 0);

    EXPECT_EQ(ResumeThread(m_hThread), 2u);
    EXPECT_EQ(PassesOver(100), 0) << "one resume of two leaves it suspended";
    EXPECT_EQ(ResumeThread(m_hThread), 1u);
    EXPECT_TRUE(EventuallyTrue([&] { return PassesOver(10) > 0; }));
}

TEST_F(Threads, ASuspendedThreadDoesNotEnd)
{
    Start();
    ASSERT_TRUE(EventuallyTrue([&] { return m_worker.nPasses > 0; }));
    ASSERT_EQ(SuspendThread(m_hThread), 0u);
    // The suspension may land just before the worker tests this flag, with no further Sleep on its
    // way out. The wait can be relied on to time out only if the return from the thread procedure
    // is held back as well.
    m_worker.bStop = true;
    EXPECT_EQ(WaitForSingleObject(m_hThread, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ResumeThread(m_hThread), 1u);
    EXPECT_EQ(WaitForSingleObject(m_hThread, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST_F(Threads, SuspendCountHasItsLimit)
{
    Start(CREATE_SUSPENDED);
    // Creation already set the count to 1, so the loop raises it to MAXIMUM_SUSPEND_COUNT and call
    // i returns i. The next call is refused.
    for (DWORD i = 1; i < MAXIMUM_SUSPEND_COUNT; ++i)
        ASSERT_EQ(SuspendThread(m_hThread), i);
    EXPECT_EQ(SuspendThread(m_hThread), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SIGNAL_REFUSED));
}

TEST_F(Threads, AThreadThatSuspendsItselfWaitsForAnotherToResumeIt)
{
    std::atomic<int> nStep{0};
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD
        {
            auto* step = static_cast<std::atomic<int>*>(p);
            *step = 1;
            SuspendThread(GetCurrentThread());
            *step = 2;
            return 0;
        },
        &nStep, 0, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(EventuallyTrue([&] { return nStep == 1; }));
    Sleep(50);
    EXPECT_EQ(nStep, 1);
    // Step 1 is stored before the thread suspends itself, so an early ResumeThread may find a
    // count of 0 and do nothing. Repeating until it returns 1 proves that a real suspension was
    // lifted.
    EXPECT_TRUE(EventuallyTrue([&] { return ResumeThread(h) == 1; }));
    // The thread writes to nStep on this stack frame, so it must end before the test returns.
    EXPECT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(nStep, 2);
    CloseHandle(h);
}

TEST_F(Threads, ClosingTheHandleLeavesTheThreadRunning)
{
    Start();
    ASSERT_TRUE(CloseHandle(m_hThread));
    m_hThread = nullptr;
    int nSeen = m_worker.nPasses;
    EXPECT_TRUE(EventuallyTrue([&] { return m_worker.nPasses > nSeen; }));
    m_worker.bStop = true;
    // With the handle closed there is nothing to wait on, so this flag is what tells that the
    // worker no longer uses m_worker.
    EXPECT_TRUE(EventuallyTrue([&] { return m_worker.bReturning.load(); }));
}

TEST_F(Threads, AnEndedThreadCanNeitherBeSuspendedNorTerminated)
{
    Start();
    m_worker.bStop = true;
    ASSERT_EQ(WaitForSingleObject(m_hThread, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(SuspendThread(m_hThread), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Unlike SuspendThread, ResumeThread does not fail on an ended thread; it reports a count of
    // 0.
    EXPECT_EQ(ResumeThread(m_hThread), 0u);
}

TEST_F(Threads, TerminateThreadNeverCutsAThreadOff)
{
    Start();
    SetLastError(0);
    EXPECT_FALSE(TerminateThread(m_hThread, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The counter must still rise after the refused call, which shows that the worker was left
    // unharmed.
    int nSeen = m_worker.nPasses;
    EXPECT_TRUE(EventuallyTrue([&] { return m_worker.nPasses > nSeen; }));
}

TEST(ThreadCalls, RejectBadHandlesAndArguments)
{
    HANDLE hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hBogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7654));
    // Three kinds of wrong handle: a value that was not handed out here, a live handle to an
    // object that is no thread, and null.
    for (HANDLE h : {hBogus, hEvent, static_cast<HANDLE>(nullptr)})
    {
        DWORD dwCode = 0;
        SetLastError(0);
        EXPECT_EQ(SuspendThread(h), static_cast<DWORD>(-1));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(ResumeThread(h), static_cast<DWORD>(-1));
        EXPECT_FALSE(GetExitCodeThread(h, &dwCode));
        EXPECT_FALSE(TerminateThread(h, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    CloseHandle(hEvent);

    auto proc = [](LPVOID) -> DWORD { return 0; };
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A creation flag the layer does not accept is refused, although the thread procedure is
    // valid.
    EXPECT_EQ(CreateThread(nullptr, 0, proc, nullptr, 0x1000, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(ThreadCalls, ThePseudoHandleMeansTheCallingThread)
{
    DWORD dwCode = 0;
    ASSERT_TRUE(GetExitCodeThread(GetCurrentThread(), &dwCode));
    EXPECT_EQ(dwCode, static_cast<DWORD>(STILL_ACTIVE));
    // Waiting on oneself with a timeout of 0 returns at once; a longer wait could not succeed,
    // since the caller cannot end while it waits.
    EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ResumeThread(GetCurrentThread()), 0u);
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_NE(GetCurrentThreadId(), 0u);
    EXPECT_NE(GetCurrentProcessId(), 0u);
}

// Stores its id in the caller's variable. The caller reads it after waiting for the thread, so it
// need not be atomic.
unsigned WINAPI CrtProc(void* p)
{
    *static_cast<DWORD*>(p) = GetCurrentThreadId();
    return 77;
}

TEST(ThreadCalls, BeginThreadExFollowsTheRuntimesConventions)
{
    DWORD dwSeenId = 0;
    unsigned uId = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, CrtProc, &dwSeenId, CREATE_SUSPENDED, &uId);
    ASSERT_NE(h, 0u);
    HANDLE hThread = reinterpret_cast<HANDLE>(h);
    EXPECT_EQ(WaitForSingleObject(hThread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ResumeThread(hThread), 1u);
    ASSERT_EQ(WaitForSingleObject(hThread, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(dwCode, 77u);
    EXPECT_EQ(dwSeenId, uId);
    EXPECT_TRUE(CloseHandle(hThread));

    // _beginthreadex reports failure by returning 0 and setting errno, not through GetLastError.
    errno = 0;
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(errno, EINVAL);
}

TEST(ThreadCalls, IdsAreNeverReused)
{
    // Threads run one after another, each ended and its handle closed before the next begins,
    // which is when an id could most easily be handed out again. The set starts with the caller's
    // own id, so a clash with that is caught too.
    std::set<DWORD> ids{GetCurrentThreadId()};
    for (int i = 0; i < 20; ++i)
    {
        DWORD dwId = 0;
        HANDLE h = CreateThread(
            nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, &dwId);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
        CloseHandle(h);
        EXPECT_TRUE(ids.insert(dwId).second) << dwId;
        EXPECT_EQ(dwId % 4, 0u);
    }
}

} // namespace
