#include "common/thread.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Every wait of these tests is bounded; the bounds are generous for a loaded machine under sanitizers.
// Times are real milliseconds of timeGetTime (the manual clock stays off here).
const DWORD kPatienceMs = 3000;

template <class Pred> bool WaitUntil(Pred pred, DWORD dwTimeoutMs = kPatienceMs)
{
    DWORD dwStart = timeGetTime();
    while (!pred())
    {
        if (timeGetTime() - dwStart > dwTimeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

struct cWorkerState
{
    std::atomic<bool> m_bStarted{false};
    std::atomic<bool> m_bSawQuit{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nCounter{0};
    std::atomic<bool> m_bEnded{false};
};

// The shape of every worker of the programs: work in small steps, look at the queue between them and
// return on WM_QUIT.
unsigned CooperativeWorker(void* lpArg)
{
    cWorkerState& state = *static_cast<cWorkerState*>(lpArg);
    state.m_bStarted = true;
    for (;;)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                state.m_bSawQuit = true;
                return 0;
            }
        }
        ++state.m_nCounter;
        Sleep(1);
    }
}

// A worker blocked in its message loop, as the programs' own message-pumping threads are.
unsigned MessageLoopWorker(void* lpArg)
{
    cWorkerState& state = *static_cast<cWorkerState*>(lpArg);
    state.m_bStarted = true;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
    }
    state.m_bSawQuit = true;
    return 0;
}

// A worker that never looks at its queue and only ends when the test lets it.
unsigned DeafWorker(void* lpArg)
{
    cWorkerState& state = *static_cast<cWorkerState*>(lpArg);
    state.m_bStarted = true;
    while (!state.m_bStop)
    {
        ++state.m_nCounter;
        Sleep(1);
    }
    state.m_bEnded = true;
    return 0;
}

unsigned ReturningWorker(void* lpArg)
{
    static_cast<cWorkerState*>(lpArg)->m_bStarted = true;
    return 0;
}

// The logs go to files of a scratch folder so that Quit's log lines can be read back.
class ThreadTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
    }
    void TearDown() override
    {
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }

    static std::string ErrorLog()
    {
        std::string strText;
        for (const std::string& strLine : cLogCapture::ErrorLogLines())
            strText += strLine + "|";
        return strText;
    }
    static bool ReportHas(const std::string& strText)
    {
        for (const std::string& strLine : cLogCapture::ReportLines())
        {
            if (strLine.find(strText) != std::string::npos)
                return true;
        }
        return false;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
};

TEST_F(ThreadTest, WithoutAThreadEveryOperationSucceedsAndDoesNothing)
{
    cThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.Suspend());
    EXPECT_TRUE(thread.Resume());
    EXPECT_TRUE(thread.Quit());
    EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ThreadTest, QuitEndsAWorkerThatWatchesItsQueue)
{
    for (cThread::Proc lpProc : {&CooperativeWorker, &MessageLoopWorker})
    {
        cWorkerState state;
        cThread thread;
        ASSERT_EQ(thread.Start(lpProc, &state), 1);
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_NE(thread.GetThreadId(), 0u);
        ASSERT_TRUE(WaitUntil([&] { return state.m_bStarted.load(); }));

        DWORD dwStart = timeGetTime();
        EXPECT_TRUE(thread.Quit());
        EXPECT_LT(timeGetTime() - dwStart, kPatienceMs);
        EXPECT_TRUE(state.m_bSawQuit);
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_EQ(ErrorLog(), "Exit A|Exit B|Exit C|Exit D|Exit E|Exit A|Exit B|Exit C|Exit D|Exit E|");
}

TEST_F(ThreadTest, QuitRightAfterStartReachesTheNewThread)
{
    // The first WM_QUIT may arrive before the thread has a queue; the re-posts of the polls reach it.
    for (int i = 0; i < 20; ++i)
    {
        cWorkerState state;
        cThread thread;
        ASSERT_EQ(thread.Start(&MessageLoopWorker, &state), 1);
        ASSERT_TRUE(thread.Quit()) << "round " << i;
        EXPECT_TRUE(state.m_bSawQuit);
    }
}

TEST_F(ThreadTest, SuspendStopsTheWorkerAndResumeLetsItGoOn)
{
    cWorkerState state;
    cThread thread;
    ASSERT_EQ(thread.Start(&CooperativeWorker, &state), 1);
    ASSERT_TRUE(WaitUntil([&] { return state.m_nCounter > 5; }));

    ASSERT_TRUE(thread.Suspend());
    // The suspension takes effect at the worker's next layer call (its Sleep), within a step.
    Sleep(50);
    int nFrozen = state.m_nCounter;
    Sleep(100);
    EXPECT_EQ(state.m_nCounter, nFrozen);

    ASSERT_TRUE(thread.Resume());
    EXPECT_TRUE(WaitUntil([&] { return state.m_nCounter > nFrozen + 5; }));
    EXPECT_TRUE(thread.Quit());
    EXPECT_TRUE(state.m_bSawQuit);
}

TEST_F(ThreadTest, QuitResumesASuspendedWorkerFirst)
{
    // Suspended twice: one resume would leave it stopped and deaf to WM_QUIT.
    cWorkerState state;
    cThread thread;
    ASSERT_EQ(thread.Start(&CooperativeWorker, &state), 1);
    ASSERT_TRUE(WaitUntil([&] { return state.m_nCounter > 0; }));
    ASSERT_TRUE(thread.Suspend());
    ASSERT_TRUE(thread.Suspend());
    Sleep(20);

    EXPECT_TRUE(thread.Quit());
    EXPECT_TRUE(state.m_bSawQuit);
    EXPECT_FALSE(thread.IsRunning());
}

TEST_F(ThreadTest, AThreadThatIgnoresQuitIsReportedAndKeptNotKilled)
{
    cWorkerState state;
    cThread thread;
    ASSERT_EQ(thread.Start(&DeafWorker, &state), 1);
    ASSERT_TRUE(WaitUntil([&] { return state.m_bStarted.load(); }));

    DWORD dwStart = timeGetTime();
    EXPECT_FALSE(thread.Quit());
    DWORD dwWaited = timeGetTime() - dwStart;
    EXPECT_GE(dwWaited, 200u); // 200 polls of at least 1 ms each
    EXPECT_LT(dwWaited, kPatienceMs);

    // Not killed and not forgotten: the worker still runs and the object still holds it.
    EXPECT_TRUE(thread.IsRunning());
    int nCounter = state.m_nCounter;
    EXPECT_TRUE(WaitUntil([&] { return state.m_nCounter > nCounter + 5; }));
    std::string strLog = ErrorLog();
    EXPECT_EQ(strLog.rfind("Exit A|Exit B|Exit C|Exit D|", 0), 0u) << strLog;
    EXPECT_EQ(strLog.find("Exit E"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("did not end"), std::string::npos) << strLog;
    EXPECT_TRUE(ReportHas("did not end"));

    // Once the worker ends, a second Quit waits for it again and releases it.
    state.m_bStop = true;
    EXPECT_TRUE(thread.Quit());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_NE(ErrorLog().find("Exit E"), std::string::npos);
}

TEST_F(ThreadTest, StartRefusesWhileAThreadRunsAndReusesAnEndedOne)
{
    cWorkerState running;
    cThread thread;
    ASSERT_EQ(thread.Start(&CooperativeWorker, &running), 1);
    cWorkerState other;
    EXPECT_EQ(thread.Start(&ReturningWorker, &other), 0);
    EXPECT_FALSE(other.m_bStarted);
    ASSERT_TRUE(thread.Quit());

    // A worker that returned on its own leaves its handle until the next Start or Quit.
    cWorkerState first;
    ASSERT_EQ(thread.Start(&ReturningWorker, &first), 1);
    ASSERT_TRUE(WaitUntil([&] { return first.m_bStarted.load(); }));
    cWorkerState second;
    ASSERT_TRUE(WaitUntil([&] { return thread.Start(&ReturningWorker, &second) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return second.m_bStarted.load(); }));
    // Quit of a worker that has ended only releases it.
    Sleep(50);
    EXPECT_TRUE(thread.Quit());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(ErrorLog().find("could not be resumed"), std::string::npos) << ErrorLog();
}

TEST_F(ThreadTest, DestructionQuitsARunningWorker)
{
    cWorkerState state;
    {
        cThread thread;
        ASSERT_EQ(thread.Start(&MessageLoopWorker, &state), 1);
        ASSERT_TRUE(WaitUntil([&] { return state.m_bStarted.load(); }));
    }
    EXPECT_TRUE(state.m_bSawQuit);
}

TEST_F(ThreadTest, DestructionReportsAWorkerThatDoesNotEndAndLeavesItAlone)
{
    // Static: the worker goes on using it after its cThread is gone.
    static cWorkerState s_State;
    s_State.m_bStarted = false;
    s_State.m_bStop = false;
    s_State.m_bEnded = false;
    {
        cThread thread;
        ASSERT_EQ(thread.Start(&DeafWorker, &s_State), 1);
        ASSERT_TRUE(WaitUntil([&] { return s_State.m_bStarted.load(); }));
    }
    EXPECT_TRUE(ReportHas("left running at destruction"));
    int nCounter = s_State.m_nCounter;
    EXPECT_TRUE(WaitUntil([&] { return s_State.m_nCounter > nCounter + 5; }));
    s_State.m_bStop = true;
    EXPECT_TRUE(WaitUntil([&] { return s_State.m_bEnded.load(); }));
}

TEST_F(ThreadTest, WaitEndWaitsWithoutLimitAndNeverAsksOrKills)
{
    cThread thread;
    thread.WaitEnd(); // nothing to wait for
    cWorkerState state;
    ASSERT_EQ(thread.Start(&DeafWorker, &state), 1);
    ASSERT_TRUE(WaitUntil([&] { return state.m_bStarted.load(); }));
    // Longer than Quit's bounded wait: WaitEnd must still be waiting, not give up or terminate.
    std::thread releaser(
        [&]
        {
            Sleep(400);
            state.m_bStop = true;
        });
    thread.WaitEnd();
    const bool bStopped = state.m_bStop;
    releaser.join();
    EXPECT_TRUE(bStopped);
    EXPECT_TRUE(state.m_bEnded);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(ErrorLog().find("Exit"), std::string::npos) << "no quit request: " << ErrorLog();
}

TEST_F(ThreadTest, AnotherThreadMayQuitTheThreadWhileItsOwnerStartsAndWaitsForIt)
{
    // The window's close asks the game thread's workers to end while the game thread starts them and
    // waits for them: whichever sees a worker's end first releases it, and neither waits for ever.
    cThread thread;
    std::atomic<bool> bOwnerDone{false};
    std::atomic<int> nQuits{0};
    std::thread watcher(
        [&]
        {
            while (!bOwnerDone.load())
            {
                if (thread.IsRunning() && thread.GetThreadId() != 0 && thread.Quit())
                    ++nQuits;
                Sleep(0);
            }
        });
    std::atomic<int> nRounds{0};
    std::thread owner(
        [&]
        {
            for (int i = 0; i < 20; ++i)
            {
                cWorkerState state;
                if (thread.Start(&MessageLoopWorker, &state) != 1)
                    break;
                thread.WaitEnd();
                if (!state.m_bSawQuit.load() || thread.IsRunning())
                    break;
                ++nRounds;
            }
            bOwnerDone = true;
        });
    const bool bEnded = WaitUntil([&] { return bOwnerDone.load(); }, 20 * kPatienceMs);
    if (!bEnded)
    {
        // A hang fails the test rather than stopping it.
        owner.detach();
        watcher.detach();
        FAIL() << "the owner's waits did not end";
    }
    owner.join();
    watcher.join();
    EXPECT_EQ(nRounds.load(), 20);
    EXPECT_GE(nQuits.load(), 1);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0u);
}

} // namespace
