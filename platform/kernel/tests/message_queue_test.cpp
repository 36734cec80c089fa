/*
 * Exercises the thread message queues through the Windows calls for posting, peeking, getting and
 * waiting, and through the layer's own SendToQueue functions. The test thread is often one end of
 * the exchange, and a cRunner thread the other. A test that needs another thread's queue first
 * polls until that thread has made it. Window behaviour comes from a table of hooks over a small
 * map of fake windows, installed only for the WindowQueues tests. Queues are shared by pointer, so
 * a test can still hold one after its thread has ended and check that sends to it are refused. The
 * fixtures drain the test thread's queue before and after each test, because that queue outlives
 * the single test.
 */
#include <windows.h>

#include "../message_queue.h"
#include "../wait.h"
#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{

// Removes whatever is queued for the calling thread. WM_QUIT is taken like the rest, since
// PeekMessageA answers TRUE for it and does not end the loop.
void DrainOwnQueue()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

// Runs a function on a thread of the layer; Join waits for its end (bounded) and gives the exit code.
class cRunner
{
public:
    explicit cRunner(std::function<DWORD()> fn) : m_fn(std::move(fn))
    {
        // Started in the constructor's body, when m_fn and m_dwId are already initialised; the
        // default 0 of m_dwId therefore cannot overwrite the id written here. The thread works on
        // this object through the pointer, so the object must stay in place until the thread ends.
        m_h = CreateThread(
            nullptr, 0, [](LPVOID p) { return static_cast<cRunner*>(p)->m_fn(); }, this, 0, &m_dwId);
    }
    // Joins first, because the thread runs m_fn out of this object. What the function captures by
    // reference must be declared before the runner, so that it is still there during this wait.
    ~cRunner()
    {
        Join();
        CloseHandle(m_h);
    }
    // May be called again, as the destructor does: a thread's handle stays signalled once it has
    // ended. If the wait times out the test fails, and the code stays STILL_ACTIVE.
    DWORD Join() const
    {
        DWORD dwCode = STILL_ACTIVE;
        EXPECT_EQ(WaitForSingleObject(m_h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
        GetExitCodeThread(m_h, &dwCode);
        return dwCode;
    }
    HANDLE Handle() const { return m_h; }
    DWORD Id() const { return m_dwId; }

private:
    std::function<DWORD()> m_fn;
    HANDLE m_h;
    DWORD m_dwId = 0;
};

// Posts until the thread's queue exists, as the programs do for a thread they just started.
bool PostWhenReady(DWORD dwThreadId, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return EventuallyTrue([&] { return PostThreadMessageA(dwThreadId, uMsg, wParam, lParam) != FALSE; });
}

// Starts and ends with an empty queue, so that a message left by one test is not the first one the
// next test sees.
class Queues : public ::testing::Test
{
protected:
    void SetUp() override { DrainOwnQueue(); }
    void TearDown() override { DrainOwnQueue(); }
};

TEST_F(Queues, AThreadHasAQueueOnlyOnceItLooksAtIt)
{
    // Holds the worker back from its first look, so the first post is certain to find no queue.
    HANDLE hLook = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    cRunner worker(
        [&]() -> DWORD
        {
            WaitForSingleObject(hLook, kSignalBoundMs);
            MSG msg;
            // This look is what makes the queue. PM_NOREMOVE leaves any message in place for the
            // GetMessageA that follows.
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
            // The message number travels back as the exit code, and 0 stands for a quit or an
            // error.
            return GetMessageA(&msg, nullptr, 0, 0) == 1 ? msg.message : 0;
        });
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(worker.Id(), WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    SetEvent(hLook);
    EXPECT_TRUE(PostWhenReady(worker.Id(), WM_APP));
    EXPECT_EQ(worker.Join(), static_cast<DWORD>(WM_APP));

    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(worker.Id(), WM_APP, 0, 0)) << "the queue ends with its thread";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    EXPECT_FALSE(PostThreadMessageA(0, WM_APP, 0, 0));
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_APP, 0, 0));
    CloseHandle(hLook);
}

TEST_F(Queues, PostedMessagesComeOutInOrderWithTheirFields)
{
    DWORD dwBefore = GetTickCount();
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 11, -1));
    // A null window posts to the calling thread's own queue, behind the message above. The wide
    // values would lose their upper half if a parameter were kept in 32 bits.
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, static_cast<WPARAM>(-1), 0x7FFFFFFFFFFFLL));
    DWORD dwAfter = GetTickCount();

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.wParam, 11u);
    EXPECT_EQ(msg.lParam, -1);
    // Unsigned differences from dwBefore keep the comparison right even if the tick count wraps to
    // 0 between the two readings.
    EXPECT_LE(msg.time - dwBefore, dwAfter - dwBefore);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(-1)) << "pointer-sized parameters keep all their bits";
    EXPECT_EQ(msg.lParam, 0x7FFFFFFFFFFFLL);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// One filter range and what it must let through. An empty list means that nothing matches.
struct cFilterCase
{
    UINT wMin, wMax;
    std::vector<UINT> taken; // in the order PeekMessageA removes them
};

class QueueFilters : public Queues, public ::testing::WithParamInterface<cFilterCase>
{
};

// Posts the same five messages for each case, looks once without removing, then takes what the
// range allows. What it leaves behind is drained by TearDown.
TEST_P(QueueFilters, NumberFiltersTakeOnlyTheirRangeOldestFirst)
{
    const cFilterCase& c = GetParam();
    for (UINT uMsg : {WM_APP, WM_CLOSE, WM_USER, WM_USER + 1, WM_QUIT})
        ASSERT_TRUE(PostMessageA(nullptr, uMsg, 0, 0));
    MSG msg;
    ASSERT_EQ(PeekMessageA(&msg, nullptr, c.wMin, c.wMax, PM_NOREMOVE), !c.taken.empty());
    if (!c.taken.empty())
    {
        EXPECT_EQ(msg.message, c.taken.front()) << "PM_NOREMOVE shows the first";
    }
    std::vector<UINT> taken;
    while (PeekMessageA(&msg, nullptr, c.wMin, c.wMax, PM_REMOVE))
        taken.push_back(msg.message);
    EXPECT_EQ(taken, c.taken);
}

// The pair 0, 0 means no filter. WM_CLOSE to WM_QUIT is 0x10 to 0x12, so it skips the older WM_APP
// (0x8000) and takes two. The last case has its minimum above its maximum and matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Ranges, QueueFilters,
    ::testing::Values(cFilterCase{0, 0, {WM_APP, WM_CLOSE, WM_USER, WM_USER + 1, WM_QUIT}},
                      cFilterCase{WM_USER, WM_USER + 1, {WM_USER, WM_USER + 1}},
                      cFilterCase{WM_QUIT, WM_QUIT, {WM_QUIT}},
                      cFilterCase{WM_CLOSE, WM_QUIT, {WM_CLOSE, WM_QUIT}},
                      cFilterCase{WM_APP, 0xFFFF, {WM_APP}}, cFilterCase{WM_USER + 2, WM_APP - 1, {}},
                      cFilterCase{WM_USER + 1, WM_USER, {}}));

TEST_F(Queues, ThreadMessagesOnlyFilterAndInvalidWindows)
{
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
    MSG msg;
    // The window value -1 asks only for messages that belong to no window, such as the one just
    // posted.
    HWND hThreadOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
    EXPECT_TRUE(PeekMessageA(&msg, hThreadOnly, 0, 0, PM_REMOVE));

    // Without a window manager no window exists.
    HWND hBogus = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4242));
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(hBogus, WM_CLOSE, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(PeekMessageA(&msg, hBogus, 0, 0, PM_REMOVE));
    // GetMessageA has three answers: 1 for a message, 0 for WM_QUIT and -1 for an error. A loop
    // that only tests for nonzero would take the -1 for a message.
    EXPECT_EQ(GetMessageA(&msg, hBogus, 0, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(Queues, GetMessageBlocksUntilAPostAndReportsQuitWithZero)
{
    DWORD dwMain = GetCurrentThreadId();
    cRunner poster(
        [&]() -> DWORD
        {
            Sleep(30);
            PostThreadMessageA(dwMain, WM_APP, 5, 0);
            PostThreadMessageA(dwMain, WM_QUIT, 9, 0);
            return 0;
        });
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    // The return value is 0 but msg is filled in all the same, so the exit code 9 can be read from
    // wParam.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(Queues, QueueRefusesPostsBeyondItsQuota)
{
    // Each post carries its index in wParam, so the message removed further down can be recognised
    // as the oldest, number 0. Taking that one out makes room for exactly the post that is tried
    // next.
    for (size_t i = 0; i < plat::cMessageQueue::kMaxPosted; ++i)
        ASSERT_TRUE(PostMessageA(nullptr, WM_USER, i, 0)) << i;
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0)) << "room again";
}

TEST_F(Queues, WaitMessageWaitsForAPostNewerThanTheLastLook)
{
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
    EXPECT_TRUE(WaitMessage()) << "posted since the last look: returns at once";

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)); // seen, left in the queue
    DWORD dwMain = GetCurrentThreadId();
    // Set just before the post, so it tells whether WaitMessage returned because of the new
    // message or too early, for the old one.
    std::atomic<bool> bPosted{false};
    cRunner poster(
        [&]() -> DWORD
        {
            Sleep(50);
            bPosted = true;
            return PostThreadMessageA(dwMain, WM_APP, 0, 0);
        });
    EXPECT_TRUE(WaitMessage());
    EXPECT_TRUE(bPosted) << "a message already looked at does not end the wait";
    EXPECT_EQ(poster.Join(), 1u);
}

// The quit protocol of the programs' worker threads: the worker polls its queue and returns on
// WM_QUIT; the ending thread posts WM_QUIT, and again at every 1 ms poll, until the worker has ended.
TEST_F(Queues, AWorkerPollingItsQueueEndsOnRepeatedQuitPosts)
{
    DWORD dwId = 0;
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD
        {
            MSG msg;
            for (;;)
            {
                // A message other than WM_QUIT is removed and dropped, so it cannot pile up in
                // front of the quit.
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT)
                    return 1;
                Sleep(1);
            }
        },
        nullptr, 0, &dwId);
    ASSERT_NE(h, nullptr);
    PostThreadMessageA(dwId, WM_QUIT, 0, 0); // fails while the worker has not looked at its queue yet
    int nPolls = 0;
    // A zero timeout only asks whether the thread has ended. The count of 5000 keeps a worker that
    // never ends from hanging the test.
    while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT && nPolls < 5000)
    {
        Sleep(1);
        PostThreadMessageA(dwId, WM_QUIT, 0, 0);
        ++nPolls;
    }
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(h, &dwCode));
    EXPECT_EQ(dwCode, 1u);
    CloseHandle(h);
}

// The receiver sits in GetMessageA, where sent work would normally run. Suspended, it must leave
// the work waiting and the sender blocked; resumed, it runs the work and the sender gets its
// result.
TEST_F(Queues, ASuspendedThreadRunsNoSentMessagesUntilResumed)
{
    std::atomic<bool> bStop{false};
    cRunner receiver(
        [&]() -> DWORD
        {
            MSG msg;
            while (!bStop)
                if (GetMessageA(&msg, nullptr, 0, 0) == 0)
                    break;
            return 0;
        });
    std::shared_ptr<plat::cMessageQueue> queue;
    // QueueOfThread gives null until the receiver has made its queue with its first GetMessageA.
    ASSERT_TRUE(EventuallyTrue([&] { return (queue = plat::QueueOfThread(receiver.Id())) != nullptr; }));
    // SuspendThread returns the count from before the call: 0 means the thread was running, so one
    // ResumeThread is enough to set it going.
    ASSERT_EQ(SuspendThread(receiver.Handle()), 0u);
    std::atomic<bool> bRan{false};
    {
        cRunner sender(
            [&]() -> DWORD
            {
                return static_cast<DWORD>(plat::SendToQueue(
                    queue,
                    [&]() -> LRESULT
                    {
                        bRan = true;
                        return 7;
                    },
                    nullptr));
            });
        // Gives the sender time to queue its work, so that bRan still being false means something.
        Sleep(80);
        EXPECT_FALSE(bRan);
        ResumeThread(receiver.Handle());
        EXPECT_EQ(sender.Join(), 7u);
    }
    // The flag alone would not end a receiver blocked in GetMessageA; WM_QUIT wakes it and makes
    // the call return 0.
    bStop = true;
    PostThreadMessageA(receiver.Id(), WM_QUIT, 0, 0);
}

// A stand-in for the window manager: a window is a number owned by the thread that registered it,
// with an optional parent, and a flag for a pending paint that Generate turns into WM_PAINT.
constexpr UINT kPaint = 0x000F;

struct cFakeWindow
{
    // A reference of its own, so the queue object stays in memory after its thread ends, for as
    // long as the window is in the map.
    std::shared_ptr<plat::cMessageQueue> queue;
    HWND hParent;
    bool bPaintPending = false;
};

// Guards g_fakeWindows, which is reached from the test's threads and from the hooks. It is not
// recursive, so a thread that holds it must not make a call that ends up in a hook.
std::mutex g_fakeLock;
std::map<HWND, cFakeWindow> g_fakeWindows;

// The calling thread becomes the owner, so a window for another thread has to be made on that
// thread. A parent is given by its handle.
HWND MakeFakeWindow(uintptr_t n, HWND hParent = nullptr)
{
    HWND h = reinterpret_cast<HWND>(n);
    std::lock_guard<std::mutex> guard(g_fakeLock);
    g_fakeWindows[h] = cFakeWindow{plat::CurrentQueue(), hParent};
    return h;
}

// Marks a registered window as needing paint and wakes its owner. Without the wake a thread
// already blocked in GetMessageA would not ask the hooks again. The queue is copied out first, so
// the lock is free when WakeQueue is called.
void InvalidateFake(HWND h)
{
    std::shared_ptr<plat::cMessageQueue> queue;
    {
        std::lock_guard<std::mutex> guard(g_fakeLock);
        g_fakeWindows[h].bPaintPending = true;
        queue = g_fakeWindows[h].queue;
    }
    plat::WakeQueue(queue);
}

// The entries go by position: the queue that owns a window, whether a window is the filter window
// or lies below it, the message generated when one is due, and the cursor position. An unknown
// window yields a null queue.
const plat::cWindowHooks g_fakeHooks = {
    [](HWND h) -> std::shared_ptr<plat::cMessageQueue>
    {
        std::lock_guard<std::mutex> guard(g_fakeLock);
        auto it = g_fakeWindows.find(h);
        return it == g_fakeWindows.end() ? nullptr : it->second.queue;
    },
    [](HWND hFilter, HWND h)
    {
        std::lock_guard<std::mutex> guard(g_fakeLock);
        // Climbs from h through its parents until it meets hFilter. A top window has a null
        // parent, which is not in the map, so the walk ends there.
        for (auto it = g_fakeWindows.find(h); it != g_fakeWindows.end();
             it = g_fakeWindows.find(it->second.hParent))
            if (it->first == hFilter)
                return true;
        return false;
    },
    [](plat::cMessageQueue& queue, HWND hWnd, UINT wMin, UINT wMax, UINT wRemove, MSG* pMsg, DWORD*)
    {
        std::lock_guard<std::mutex> guard(g_fakeLock);
        for (auto& [h, window] : g_fakeWindows)
        {
            // 0, 0 lets paint through, as does a range around 0x0F; WM_USER to WM_APP does not,
            // since 0x400 is above it.
            bool bPasses = (wMin == 0 && wMax == 0) || (wMin <= kPaint && kPaint <= wMax);
            if (window.queue.get() != &queue || !window.bPaintPending || !bPasses || (hWnd && hWnd != h))
                continue;
            *pMsg = MSG{h, kPaint, 0, 0, GetTickCount(), {0, 0}};
            // A look with PM_NOREMOVE leaves the flag set, so the same paint is generated again at
            // the next look.
            if (wRemove & PM_REMOVE)
                window.bPaintPending = false;
            return true;
        }
        return false;
    },
    []() {
        return POINT{12, 34};
    },
    nullptr, // no other programs
};

class WindowQueues : public Queues
{
protected:
    void SetUp() override
    {
        Queues::SetUp();
        plat::SetWindowHooks(&g_fakeHooks);
    }
    void TearDown() override
    {
        // The hooks go first: the drain in Queues::TearDown runs while g_fakeLock is held, and a
        // hook called from it would try to lock the same mutex again.
        plat::SetWindowHooks(nullptr);
        std::lock_guard<std::mutex> guard(g_fakeLock);
        g_fakeWindows.clear();
        Queues::TearDown();
    }
};

TEST_F(WindowQueues, PostMessageReachesTheWindowsThreadAndFiltersFollowTheWindowTree)
{
    HANDLE hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND hTop = nullptr, hChild = nullptr, hOther = nullptr;
    cRunner owner(
        [&]() -> DWORD
        {
            // The handles are written before hReady is set, and the test thread reads them only
            // after waiting for it. The top window comes first because the child needs its handle.
            hTop = MakeFakeWindow(0x1000);
            hChild = MakeFakeWindow(0x1004, hTop);
            hOther = MakeFakeWindow(0x1008);
            SetEvent(hReady);
            MSG msg;
            // Wait for the last of the four posts, then take them by filter.
            while (PeekMessageA(&msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE) == FALSE)
                Sleep(1);
            std::vector<HWND> order;
            // The filter on hTop takes its child's message too, in the order of posting, and
            // passes over hOther's although that one was posted first.
            while (PeekMessageA(&msg, hTop, 0, 0, PM_REMOVE))
                order.push_back(msg.hwnd);
            bool bTreeFilter = order == std::vector<HWND>{hChild, hTop};
            // The value -1 skips hOther's message, still waiting in front, and finds the WM_APP
            // that was posted to the thread.
            bool bThreadOnly =
                PeekMessageA(&msg, reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE) &&
                msg.hwnd == nullptr && msg.message == WM_APP;
            // With no filter, the one message left is hOther's. Its point must be the 12, 34 that
            // the cursor hook returns.
            bool bRest = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.hwnd == hOther &&
                         msg.pt.x == 12 && msg.pt.y == 34;
            // True becomes exit code 1, which the test thread checks after the join.
            return bTreeFilter && bThreadOnly && bRest;
        });
    ASSERT_EQ(WaitForSingleObject(hReady, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(PostMessageA(hOther, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessageA(hChild, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessageA(hTop, WM_CLOSE, 0, 0));
    EXPECT_TRUE(PostThreadMessageA(owner.Id(), WM_APP, 0, 0));
    EXPECT_EQ(owner.Join(), 1u);
    SetLastError(0);
    // The window is still in the map and the hook still returns its queue, but that queue closed
    // with the thread, and the post reports an invalid window.
    EXPECT_FALSE(PostMessageA(hTop, WM_CLOSE, 0, 0)) << "its thread has ended";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    CloseHandle(hReady);
}

TEST_F(WindowQueues, GeneratedMessagesComeAfterPostedOnesAndWakeAWaitingThread)
{
    HWND hMine = MakeFakeWindow(0x2000);
    // Paint is made pending before the post, so the order seen below comes from posted messages
    // going first, not from their age.
    InvalidateFake(hMine);
    ASSERT_TRUE(PostMessageA(hMine, WM_USER, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kPaint);
    // Removing the paint cleared the pending flag, so it is not generated a second time.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    cRunner painter(
        [&]() -> DWORD
        {
            Sleep(30);
            // Nothing is posted here: the blocked GetMessageA must wake up and get its message
            // from the hook.
            InvalidateFake(hMine);
            return 0;
        });
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, kPaint);
    EXPECT_EQ(msg.hwnd, hMine);
}

TEST_F(WindowQueues, SentWorkRunsOnTheReceiverAndTwoThreadsMaySendToEachOther)
{
    std::shared_ptr<plat::cMessageQueue> mainQueue = plat::CurrentQueue();
    std::atomic<bool> bStop{false};
    cRunner receiver(
        [&]() -> DWORD
        {
            MSG msg;
            while (!bStop)
                GetMessageA(&msg, nullptr, 0, 0);
            return 0;
        });
    std::shared_ptr<plat::cMessageQueue> queue;
    ASSERT_TRUE(EventuallyTrue([&] { return (queue = plat::QueueOfThread(receiver.Id())) != nullptr; }));

    DWORD dwMain = GetCurrentThreadId();
    bool bDelivered = false;
    // While this thread waits for the reply it must also run work sent to it, or the two threads
    // would wait for each other for ever. The inner work gives 100 on the test thread and the
    // outer adds 1 on the receiver, so 101 shows that both ran where they should.
    LRESULT lResult = plat::SendToQueue(
        queue,
        [&]() -> LRESULT
        {
            // On the receiver: send back to the main thread, which is waiting for this very reply.
            LRESULT lInner = plat::SendToQueue(
                mainQueue, [&]() -> LRESULT { return GetCurrentThreadId() == dwMain ? 100 : -1; }, nullptr);
            return GetCurrentThreadId() == receiver.Id() ? lInner + 1 : -1;
        },
        &bDelivered);
    EXPECT_TRUE(bDelivered);
    EXPECT_EQ(lResult, 101);

    // Reset, so the earlier true cannot pass for the result of the next send.
    bDelivered = false;
    EXPECT_EQ(plat::SendToQueue(
                  mainQueue, [] { return LRESULT{5}; }, &bDelivered),
              5)
        << "own queue: direct";
    EXPECT_TRUE(bDelivered);

    // The flag is set before the post, so the receiver finds it when WM_NULL, a message with no
    // meaning of its own, brings it out of GetMessageA.
    bStop = true;
    PostThreadMessageA(receiver.Id(), WM_NULL, 0, 0);
}

// Sent work runs inside a look that removes nothing, and inside a look for sent messages alone, which
// says FALSE and leaves the posted messages where they are (a thread waiting for another to end).
TEST_F(WindowQueues, SentWorkIsHandledInsidePeekMessageEvenWithoutRemoving)
{
    std::shared_ptr<plat::cMessageQueue> mainQueue = plat::CurrentQueue();
    // Stays queued through both rounds, so that each look has a posted message it could report.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 7, 1, 2));
    for (const UINT uFlags :
         {static_cast<UINT>(PM_NOREMOVE), static_cast<UINT>(PM_REMOVE | PM_QS_SENDMESSAGE)})
    {
        SCOPED_TRACE(uFlags);
        std::atomic<bool> bRan{false};
        cRunner sender(
            [&]() -> DWORD
            {
                return static_cast<DWORD>(plat::SendToQueue(
                    mainQueue,
                    [&]() -> LRESULT
                    {
                        bRan = true;
                        return 3;
                    },
                    nullptr));
            });
        MSG msg;
        EXPECT_TRUE(EventuallyTrue(
            [&]
            {
                const BOOL bFound = PeekMessageA(&msg, nullptr, 0, 0, uFlags);
                // The posted message is there in both rounds: PM_NOREMOVE answers TRUE for it,
                // while the look for sent messages alone must answer FALSE, even with PM_REMOVE
                // set.
                EXPECT_EQ(bFound == FALSE, (uFlags & PM_QS_SENDMESSAGE) != 0);
                return bRan.load();
            }));
        EXPECT_EQ(sender.Join(), 3u);
    }
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the posted message stays";
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    EXPECT_EQ(msg.wParam, 1u);
}

// A loop that looks at its queue and then sleeps, as the programs' UI loops do: a send ends the
// sleep, so each of several sends in a row is served at once, not after a whole sleep each.
TEST_F(WindowQueues, ASleepBetweenLooksEndsWhenAMessageIsSent)
{
    std::atomic<bool> bStop{false};
    cRunner receiver(
        [&]() -> DWORD
        {
            MSG msg;
            while (!bStop)
            {
                PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
                Sleep(500);
            }
            return 0;
        });
    std::shared_ptr<plat::cMessageQueue> queue;
    ASSERT_TRUE(EventuallyTrue([&] { return (queue = plat::QueueOfThread(receiver.Id())) != nullptr; }));
    const DWORD dwStart = GetTickCount();
    int nSum = 0;
    // Each send waits for its reply before the next one starts, so the receiver has normally gone
    // back to sleep in between. The replies add up to 1 + 2 + 3 + 4 + 5 = 15.
    for (int i = 1; i <= 5; ++i)
        nSum += static_cast<int>(plat::SendToQueue(
            queue, [i] { return LRESULT{i}; }, nullptr));
    const DWORD dwElapsed = GetTickCount() - dwStart;
    EXPECT_EQ(nSum, 15);
    // Served after the sleeps they arrived in, the five would take at least two seconds.
    EXPECT_LT(dwElapsed, 1000u);
    bStop = true;
    // Sent only to cut the last sleep short. The result is ignored, as the receiver may see bStop
    // and end before it looks at its queue again.
    plat::SendToQueue(
        queue, [] { return LRESULT{0}; }, nullptr);
}

// A message sent after the thread's latest look, before its sleep began, ends that sleep at once: the
// loop had no chance to see it. The sleeps after it, with no look in between, sleep their time, so a
// loop that sleeps without looking at its queue does not spin; the sender is served at the next look.
TEST_F(WindowQueues, AMessageSentBetweenALookAndASleepEndsOnlyThatSleep)
{
    std::shared_ptr<plat::cMessageQueue> mainQueue = plat::CurrentQueue();
    MSG msg;
    // Sets the point from which a message counts as new; the send below comes after it.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    cRunner sender(
        [&]() -> DWORD
        {
            return static_cast<DWORD>(plat::SendToQueue(
                mainQueue, [] { return LRESULT{4}; }, nullptr));
        });
    const DWORD dwBound = GetTickCount() + kSignalBoundMs;
    for (;;)
    {
        {
            // HasSentLocked has to be called with WaitLock held. The block releases the lock
            // before the yield, so the sender can get in to queue its work.
            std::lock_guard<std::mutex> guard(plat::WaitLock());
            if (mainQueue->HasSentLocked())
                break;
        }
        ASSERT_LT(GetTickCount(), dwBound);
        Sleep(0); // a yield: a sleep would end for the send
    }
    DWORD dwStart = GetTickCount();
    // Far longer than the bound, so only an early end can pass: a full sleep would take 3000 ms
    // against the 1500 allowed.
    Sleep(3000);
    EXPECT_LT(GetTickCount() - dwStart, 1500u) << "the first sleep ends for the send";
    dwStart = GetTickCount();
    // The work is still unserved, yet both sleeps must run in full: 2 * 100 = 200 ms, with 5 ms
    // allowed for the coarse tick count.
    for (int i = 0; i < 2; ++i)
        Sleep(100);
    EXPECT_GE(GetTickCount() - dwStart, 195u) << "later sleeps without a look sleep their time";
    // This look runs the waiting work, which lets the sender return its 4.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(sender.Join(), 4u);
}

// A receiver's thread: makes its queue, then ends once hEnd is set without looking at it again.
std::function<DWORD()> EndsWithoutLooking(HANDLE hEnd)
{
    // The handle is captured by value, because the function returned here runs after this call is
    // over.
    return [hEnd]() -> DWORD
    {
        // Makes the queue without looking for messages, so QueueOfThread can find it while work
        // sent to it stays unserved.
        plat::CurrentQueue();
        WaitForSingleObject(hEnd, kSignalBoundMs);
        return 0;
    };
}

TEST_F(WindowQueues, ASendToAThreadThatEndsWithoutLookingIsNotDelivered)
{
    HANDLE hSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::shared_ptr<plat::cMessageQueue> queue;
    {
        cRunner receiver(EndsWithoutLooking(hSent));
        ASSERT_TRUE(EventuallyTrue([&] { return (queue = plat::QueueOfThread(receiver.Id())) != nullptr; }));
        // The test thread is blocked in its send, so another thread has to set the event that lets
        // the receiver end.
        cRunner helper(
            [&]() -> DWORD
            {
                Sleep(50); // the send below is queued by then
                return SetEvent(hSent);
            });
        // Starts as true, so a false afterwards proves that SendToQueue wrote it.
        bool bDelivered = true;
        std::atomic<bool> bRan{false};
        // The receiver's end must release the waiting sender, with 0 in place of the 9 the work
        // would have returned.
        EXPECT_EQ(plat::SendToQueue(
                      queue,
                      [&]() -> LRESULT
                      {
                          bRan = true;
                          return 9;
                      },
                      &bDelivered),
                  0);
        EXPECT_FALSE(bDelivered);
        EXPECT_FALSE(bRan);
    }
    bool bDelivered = true;
    // The thread is gone but the shared pointer still holds its queue, and the send must come back
    // at once without waiting for an answer.
    EXPECT_EQ(plat::SendToQueue(
                  queue, [] { return LRESULT{9}; }, &bDelivered),
              0)
        << "closed queue";
    EXPECT_FALSE(bDelivered);
    CloseHandle(hSent);
}

TEST_F(WindowQueues, WorkSentWithoutWaitingIsDroppedWithAThreadThatEndsWithoutLooking)
{
    HANDLE hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::shared_ptr<plat::cMessageQueue> queue;
    auto token = std::make_shared<int>(0); // held by the work while it waits
    std::atomic<bool> bRan{false};
    {
        cRunner receiver(EndsWithoutLooking(hGo));
        ASSERT_TRUE(EventuallyTrue([&] { return (queue = plat::QueueOfThread(receiver.Id())) != nullptr; }));
        // The work carries its own copy of token, so the use count tells whether the queue still
        // holds the work.
        EXPECT_TRUE(plat::SendToQueueNoReply(queue,
                                             [&, token]() -> LRESULT
                                             {
                                                 bRan = true;
                                                 return 0;
                                             }))
            << "returns without waiting for the receiver";
        // Set only after the send has returned, so the work was queued while the receiver was
        // still alive.
        SetEvent(hGo);
    }
    EXPECT_FALSE(bRan);
    EXPECT_FALSE(plat::SendToQueueNoReply(queue, [token]() -> LRESULT { return 0; })) << "closed queue";
    // One reference is the test's own and one belongs to the work queued first. The refused send
    // has already let go of its copy.
    EXPECT_EQ(token.use_count(), 2) << "the closed queue keeps only the work queued before its end";
    // The ended thread lets go of its own hold on the queue just after its end is told.
    queue.reset();
    // Polled, because the ended thread may drop its reference a moment later; the work goes when
    // the last hold on the queue does, and only the test's own token is left.
    EXPECT_TRUE(EventuallyTrue([&] { return token.use_count() == 1; })) << "released with the queue";
    CloseHandle(hGo);
}

} // namespace
