#include "game/play/thread_handoff.h"

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct cHandOffState
{
    std::atomic<int> m_bQuit{0};
    std::atomic<int> m_nWakeups{0};
    std::atomic<int> m_bFinished{0};
    // How long the thread runs before it first looks at its queue: the poster must keep trying.
    DWORD m_dwStartDelayMs = 0;
};

// Behaves as the pause thread does: ends at once when the quit flag is set, else makes its queue,
// waits for WM_APP and runs its work.
unsigned WaitForWakeProc(void* lpArg)
{
    auto* pState = static_cast<cHandOffState*>(lpArg);
    if (pState->m_bQuit)
        return 0;
    Sleep(pState->m_dwStartDelayMs);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        if (msg.message == WM_APP)
        {
            pState->m_nWakeups += 1;
            Sleep(20); // the nested frames
            pState->m_bFinished = 1;
            return 1;
        }
    }
    return 0;
}

// Runs the hand-off on a separate thread so that a hang fails the test instead of stopping it.
bool HandOffWithin(cThread& thread, cHandOffState& state, int& nResult)
{
    std::atomic<int> bDone{0};
    std::thread caller(
        [&]
        {
            nResult = RunHandOff(thread, WaitForWakeProc, &state);
            bDone = 1;
        });
    const bool bEnded = EventuallyTrue([&] { return bDone.load() != 0; }, kSignalBoundMs);
    if (bEnded)
        caller.join();
    else
        caller.detach();
    return bEnded;
}
} // namespace

TEST(ThreadHandOff, WakesTheThreadOnceAndWaitsForItsWork)
{
    for (DWORD dwDelay : {0u, 30u})
    {
        cThread thread;
        cHandOffState state;
        state.m_dwStartDelayMs = dwDelay;
        int nResult = -1;
        ASSERT_TRUE(HandOffWithin(thread, state, nResult)) << "delay " << dwDelay;
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(state.m_nWakeups.load(), 1);
        // The work was done before the caller went on, and the thread is released.
        EXPECT_EQ(state.m_bFinished.load(), 1);
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(ThreadHandOff, AThreadThatEndsAtOnceWhileQuitIsSetDoesNotHangTheCaller)
{
    for (int nRound = 0; nRound < 20; ++nRound)
    {
        cThread thread;
        cHandOffState state;
        state.m_bQuit = 1;
        int nResult = -1;
        ASSERT_TRUE(HandOffWithin(thread, state, nResult)) << "round " << nRound;
        EXPECT_EQ(nResult, 0);
        EXPECT_EQ(state.m_nWakeups.load(), 0);
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(ThreadHandOff, NoThreadMeansNothingToWaitFor)
{
    cThread thread;
    EXPECT_EQ(HandOffAndWaitEnd(thread), 0);
    EXPECT_TRUE(thread.HasEnded());
}
