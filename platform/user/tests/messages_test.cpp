// Messages: sending across threads while the owner runs a nested loop, quitting, timers.
#include "support/window_fixture.h"

#include <gtest/gtest.h>
#include <testhost.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

class Messages : public ::testing::Test
{
protected:
    void TearDown() override { CleanUpWindows(); }
};

// Bounded: a loop that waits for a condition while retrieving messages as a modal loop does.
bool ModalLoopUntil(const std::function<bool()>& done, DWORD dwBoundMs = 10000)
{
    DWORD dwStart = GetTickCount();
    MSG msg;
    while (!done())
    {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32 ms. Comparing against a precomputed end time would not.
        if (GetTickCount() - dwStart > dwBoundMs)
            return false;
        // Looking for messages is also the moment when sends from other threads are answered, even
        // if nothing posted is waiting.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        else
        {
            Sleep(1);
        }
    }
    return true;
}

// The owner's outer loop dispatches the posted message, whose handler starts a second loop. The
// other thread sends only then, so the answer must come from the inner one. bSent ends both loops,
// the inner first.
TEST_F(Messages, ASendFromAnotherThreadIsAnsweredInsideANestedLoopOfTheOwner)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    DWORD dwOwner = GetCurrentThreadId();
    std::atomic<DWORD> dwRanOn{0};
    std::atomic<bool> bInModal{false};
    std::atomic<LRESULT> result{0};
    std::atomic<bool> bSent{false};
    Recorder().m_Handler = [&](HWND, UINT u, WPARAM w, LPARAM, LRESULT* r)
    {
        if (u == WM_USER + 1)
        {
            dwRanOn = GetCurrentThreadId();
            EXPECT_TRUE(InSendMessage());
            *r = static_cast<LRESULT>(w * 2);
            return true;
        }
        if (u == WM_USER + 2)
        {
            // A dialog's modal loop: nested inside the dispatch of a posted message.
            bInModal = true;
            EXPECT_TRUE(ModalLoopUntil([&] { return bSent.load(); }));
            *r = 0;
            return true;
        }
        return false;
    };
    PostMessageA(h, WM_USER + 2, 0, 0);
    std::thread sender(
        [&]
        {
            // Waits until the handler has been entered. A send made earlier could be answered by
            // the outer loop and would prove nothing about nesting.
            while (!bInModal)
                Sleep(1);
            result = SendMessageA(h, WM_USER + 1, 21, 0);
            // Set after the result is stored, so whoever sees the flag also finds the answer, 21 *
            // 2 = 42.
            bSent = true;
        });
    ModalLoopUntil([&] { return bSent.load(); });
    sender.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(dwRanOn.load(), dwOwner) << "the procedure ran on the window's own thread";
    EXPECT_FALSE(InSendMessage());
}

TEST_F(Messages, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    HWND mine = MakeTopWindow(0, 0, 10, 10);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> bStop{false};
    std::atomic<LRESULT> answer{0};
    std::thread other(
        [&]
        {
            // The window uses the same recording class, so the handler set below serves both
            // windows and runs on the thread of whichever one receives the message.
            HWND h = CreateWindowExA(0, RecordingClass(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
            theirs = h;
            MSG msg;
            while (!bStop)
            {
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                Sleep(1);
            }
            // A window can be destroyed only by the thread that created it, so this happens here
            // before the thread ends.
            DestroyWindow(h);
        });
    while (!theirs)
        Sleep(1);
    // Their procedure, while handling our send, sends back to us: we answer while we wait.
    Recorder().m_Handler = [&](HWND hWnd, UINT u, WPARAM, LPARAM, LRESULT* r)
    {
        if (u == WM_USER + 3 && hWnd == theirs.load())
        {
            *r = SendMessageA(mine, WM_USER + 4, 0, 0) + 1;
            return true;
        }
        if (u == WM_USER + 4 && hWnd == mine)
        {
            *r = 10;
            return true;
        }
        return false;
    };
    // This thread waits in the send while the other one, handling it, sends back. The inner send
    // is answered here with 10, and the other thread adds 1, which makes 11.
    answer = SendMessageA(theirs, WM_USER + 3, 0, 0);
    EXPECT_EQ(answer.load(), 11);
    Recorder().m_Handler = nullptr;
    bStop = true;
    other.join();
    EXPECT_EQ(SendMessageA(theirs, WM_USER + 3, 0, 0), 0) << "its window is gone";
}

TEST_F(Messages, ANotifySendDoesNotWaitAndKeepsItsTurnAmongTheSends)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    const DWORD dwOwner = GetCurrentThreadId();
    std::vector<WPARAM> order; // written on the owner's thread only
    std::atomic<bool> bNotified{false};
    std::atomic<bool> bSent{false};
    Recorder().m_Handler = [&](HWND, UINT u, WPARAM w, LPARAM, LRESULT* r)
    {
        if (u != WM_USER + 5)
            return false;
        EXPECT_EQ(GetCurrentThreadId(), dwOwner);
        // Message 0 comes from the owner itself, 1 to 4 from the other thread, so w tells which
        // answer is right.
        EXPECT_EQ(InSendMessage(), w != 0) << "the owner's own notify is a plain call";
        order.push_back(w);
        *r = 7;
        return true;
    };
    // On the window's own thread the procedure runs at once.
    EXPECT_TRUE(SendNotifyMessageA(h, WM_USER + 5, 0, 0));
    ASSERT_EQ(order, std::vector<WPARAM>{0});
    std::thread sender(
        [&]
        {
            for (WPARAM w : {1, 2, 3})
                EXPECT_TRUE(SendNotifyMessageA(h, WM_USER + 5, w, 0));
            bNotified = true;
            // An ordinary send after the three notifies. It waits for its answer, so its return
            // shows that the earlier ones were handled too, provided the order is kept.
            EXPECT_EQ(SendMessageA(h, WM_USER + 5, 4, 0), 7);
            bSent = true;
        });
    // The owner looks at no message until the three notifies have returned: none waited for it.
    while (!bNotified)
        std::this_thread::yield();
    // Still just the owner's own call. The vector can be read without a lock because the handler
    // fills it on this thread, which has not looked for messages since.
    EXPECT_EQ(order.size(), 1u);
    EXPECT_TRUE(ModalLoopUntil([&] { return bSent.load(); }));
    sender.join();
    EXPECT_EQ(order, (std::vector<WPARAM>{0, 1, 2, 3, 4}));

    SetLastError(0);
    EXPECT_FALSE(
        SendNotifyMessageA(reinterpret_cast<HWND>(static_cast<LONG_PTR>(0x7ffff0)), WM_USER + 5, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Messages, QuitComesAfterThePostedMessagesAndEndsGetMessage)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    // Quitting only notes the exit code. WM_QUIT is produced when no posted message is left, and
    // GetMessage then returns 0 with the code, 7, in wParam.
    PostQuitMessage(7);
    PostMessageA(h, WM_USER, 1, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER)) << "posted before WM_QUIT although posted later";
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "taken once";
}

TEST_F(Messages, TimersComeWhenDueOnceHoweverLateAndStopWhenKilled)
{
    // Time now moves only through PlatformTest_AdvanceClock, so the counts do not depend on how
    // fast the test runs.
    PlatformTest_UseManualClock(1000);
    HWND h = MakeTopWindow(0, 0, 10, 10);
    PumpMessages();
    Recorder().m_Messages.clear();
    ASSERT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_TIMER), 0);
    // The intervals ending at 100, 200 and 300 have passed, yet a timer is merely marked as due
    // and not queued once for each.
    PlatformTest_AdvanceClock(350);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_TIMER), 1) << "one message for three intervals";
    PlatformTest_AdvanceClock(100);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_TIMER), 2);
    for (const cRecorded& r : Recorder().m_Messages)
    {
        if (r.uMsg == WM_TIMER)
        {
            EXPECT_EQ(r.wParam, 5u);
        }
    }
    EXPECT_TRUE(KillTimer(h, 5));
    PlatformTest_AdvanceClock(1000);
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_TIMER), 2);
    EXPECT_FALSE(KillTimer(h, 5));
    // The clock is shared by the tests, and the next one waits for real time to pass.
    PlatformTest_UseRealClock();
}

TEST_F(Messages, ARealTimerWakesAWaitingGetMessage)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    PumpMessages();
    SetTimer(h, 1, 20, nullptr);
    MSG msg;
    DWORD dwStart = GetTickCount();
    // Other messages may come before the timer's, so the loop goes on until WM_TIMER. The time
    // limit is looked at only between messages; waking the blocked call is the timer's task.
    do
    {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        DispatchMessageA(&msg);
    } while (msg.message != WM_TIMER && GetTickCount() - dwStart < 10000);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    KillTimer(h, 1);
}

TEST_F(Messages, WindowFilterTakesTheWindowAndItsChildrenOnly)
{
    HWND a = MakeTopWindow(0, 0, 10, 10);
    HWND child = MakeChild(a, 1, 0, 0, 5, 5);
    HWND b = MakeTopWindow(20, 0, 10, 10);
    PumpMessages();
    // Posted first to the window outside the filter, so taking simply the oldest message would
    // return the wrong one. It is still in the queue at the end, where a null filter finds it.
    PostMessageA(b, WM_USER, 0, 0);
    PostMessageA(child, WM_USER, 1, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, a, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_FALSE(PeekMessageA(&msg, a, WM_USER, WM_USER, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
}

} // namespace
