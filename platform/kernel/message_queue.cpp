/*
 * Moves window messages between threads under one shared wait lock. Other threads store posts and
 * sent work in the target's queue, which raises its change count, and call NotifyWaiters once the
 * lock is released. The owning thread then runs sent work, takes posted messages and asks the
 * window manager for generated ones. Each look records the change count it saw, and sleeps and
 * idle waits compare against it, so a retrieval does not sleep over a change made after its look.
 * Hooks, sent work and CheckSuspend run with the lock released.
 */
#include "kernel/message_queue.h"

#include "kernel/thread.h"
#include "kernel/thread_state.h"
#include "kernel/wait.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace plat
{
namespace
{

std::atomic<const cWindowHooks*> g_pHooks{nullptr};

HWND const kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));

// Both limits zero mean no number filter; otherwise the range includes both ends. With 5 and 9,
// message 9 passes and 10 does not, while 5 and 0 let nothing through.
bool NumberPasses(UINT uMsg, UINT wMin, UINT wMax)
{
    return (wMin == 0 && wMax == 0) || (wMin <= uMsg && uMsg <= wMax);
}

bool IsWindowFilter(HWND hWnd)
{
    return hWnd && hWnd != kThreadMessagesOnly;
}

// The windows among the waiting messages that pass a window filter. Decided outside the wait lock,
// since the window manager's answer may need its own locks.
std::vector<HWND> MatchingWindows(const std::shared_ptr<cMessageQueue>& queue, HWND hFilter)
{
    // Each window is listed once, so the hook is asked once per window however many messages wait.
    // Messages without a window are left out and therefore fail a window filter in
    // TakePostedLocked.
    std::vector<HWND> candidates;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        for (const MSG& msg : queue->m_Posted)
            if (msg.hwnd && std::find(candidates.begin(), candidates.end(), msg.hwnd) == candidates.end())
                candidates.push_back(msg.hwnd);
    }
    const cWindowHooks* hooks = WindowHooks();
    std::vector<HWND> matching;
    for (HWND h : candidates)
        if (h == hFilter || (hooks && hooks->m_pfnWindowMatches && hooks->m_pfnWindowMatches(hFilter, h)))
            matching.push_back(h);
    return matching;
}

// Copies out the oldest message that passes both filters and leaves the skipped ones in order. The
// caller holds the wait lock and has worked out matching beforehand; it is read only when hWnd
// names a real window.
bool TakePostedLocked(cMessageQueue& queue, HWND hWnd, const std::vector<HWND>& matching, UINT wMin,
                      UINT wMax, bool bRemove, MSG* pMsg)
{
    for (auto it = queue.m_Posted.begin(); it != queue.m_Posted.end(); ++it)
    {
        if (!NumberPasses(it->message, wMin, wMax))
            continue;
        if (hWnd == kThreadMessagesOnly && it->hwnd)
            continue;
        if (IsWindowFilter(hWnd) && std::find(matching.begin(), matching.end(), it->hwnd) == matching.end())
            continue;
        *pMsg = *it;
        if (bRemove)
            queue.m_Posted.erase(it);
        return true;
    }
    return false;
}

// Sleeps until the queue changed after the look that saw change count nSeen, a message was sent to
// it, or the time-out passed.
void WaitForChange(const std::shared_ptr<cMessageQueue>& queue, unsigned long long nSeen, DWORD dwWakeMs)
{
    {
        std::unique_lock<std::mutex> lock(WaitLock());
        cDeadline deadline(dwWakeMs);
        // The wait lock is shared, so a wake-up may concern another queue and both conditions are
        // tested again. If the count has already moved past nSeen, there is no sleep at all.
        while (!queue->HasSentLocked() && queue->ChangeCountLocked() == nSeen)
            if (!deadline.Wait(lock))
                break;
    }
    CheckSuspend(); // a suspended thread does not run the messages sent to it
}

// Records for WaitQueueIdle that a look at change count nSeen found nothing. Repeated empty polls
// at the same count raise nothing and so wake nobody.
void NoteIdle(cMessageQueue& queue, unsigned long long nSeen)
{
    bool bRaised;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        bRaised = queue.NoteIdleLocked(nSeen);
    }
    if (bRaised)
        NotifyWaiters();
}

// The common part of PeekMessageA and GetMessageA: 1 with a message, 0 without (only when not
// blocking), -1 on an invalid argument.
int Retrieve(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, bool bBlock)
{
    CheckSuspend();
    if (!lpMsg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const cWindowHooks* hooks = WindowHooks();
    if (IsWindowFilter(hWnd) && !(hooks && hooks->m_pfnQueueOfWindow && hooks->m_pfnQueueOfWindow(hWnd)))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    std::shared_ptr<cMessageQueue> queue = CurrentQueue();
    bool bRemove = (wRemoveMsg & PM_REMOVE) != 0;
    for (;;)
    {
        ServiceSentMessages();
        // Sent messages never come out of a retrieval: a look for them alone ends here.
        if (wRemoveMsg & PM_QS_SENDMESSAGE)
        {
            CheckSuspend();
            return 0;
        }
        std::vector<HWND> matching;
        if (IsWindowFilter(hWnd))
            matching = MatchingWindows(queue, hWnd);
        unsigned long long nSeen;
        bool bFound;
        bool bSent;
        {
            // Taking a message and reading the count must share one locked section. If nSeen is 7
            // and a post follows, the count becomes 8 and WaitForChange returns at once for
            // another look.
            std::lock_guard<std::mutex> guard(WaitLock());
            queue->m_bPostedSinceLook = false;
            bFound = TakePostedLocked(*queue, hWnd, matching, wMin, wMax, bRemove, lpMsg);
            nSeen = queue->ChangeCountLocked();
            queue->m_nLooked = nSeen;
            bSent = queue->HasSentLocked();
        }
        DWORD dwWakeMs = INFINITE;
        // Generated messages are asked for only when no posted one passed, which gives posts
        // precedence. The hook may lower dwWakeMs, say to 40 for a timer due in 40 ms, so that the
        // sleep ends in time to ask again.
        if (!bFound && hooks && hooks->m_pfnGenerate)
            bFound = hooks->m_pfnGenerate(*queue, hWnd, wMin, wMax, wRemoveMsg, lpMsg, &dwWakeMs);
        if (bFound)
        {
            CheckSuspend();
            return 1;
        }
        // Only a look for every message says that nothing is left; a filtered one leaves the rest.
        if (!bSent && !hWnd && wMin == 0 && wMax == 0)
            NoteIdle(*queue, nSeen);
        // A message sent during the look is run before the retrieval returns: the look counted it
        // as seen, so the sleep a polling loop takes next would not end for it.
        if (!bBlock)
        {
            if (bSent)
                continue;
            return 0;
        }
        WaitForChange(queue, nSeen, dwWakeMs);
    }
}

} // namespace

// Only an accepted message raises the flag and the change count. With 9999 messages waiting one
// more is accepted; with 10000 the post is refused until some are removed.
DWORD cMessageQueue::PostLocked(const MSG& msg)
{
    if (m_bClosed)
        return ERROR_INVALID_THREAD_ID;
    if (m_Posted.size() >= kMaxPosted)
        return ERROR_NOT_ENOUGH_QUOTA;
    m_Posted.push_back(msg);
    m_bPostedSinceLook = true;
    WakeLocked();
    return 0;
}

// The idle count only rises: after a look at 7 was noted, another at 7 returns false, while one at
// 9 raises it.
bool cMessageQueue::NoteIdleLocked(unsigned long long nSeen)
{
    if (nSeen <= m_nIdleSeen)
        return false;
    m_nIdleSeen = nSeen;
    return true;
}

void cMessageQueue::PushSentLocked(std::shared_ptr<cSentMessage> sent)
{
    m_Sent.push_back(std::move(sent));
    WakeLocked();
}

// The message leaves the queue before its work runs, so a nested ServiceSentMessages inside that
// work takes the next one, not the same again.
std::shared_ptr<cSentMessage> cMessageQueue::PopSentLocked()
{
    if (m_Sent.empty())
        return nullptr;
    std::shared_ptr<cSentMessage> sent = std::move(m_Sent.front());
    m_Sent.pop_front();
    return sent;
}

// Done without delivered tells a waiting sender that no result will come. WakeLocked only raises
// the count, so the caller must still call NotifyWaiters after unlocking.
void cMessageQueue::CloseLocked()
{
    m_bClosed = true;
    m_Posted.clear();
    // The messages stay with the queue, which its thread's end releases after the lock: one that
    // nobody waits for has no other holder, and nothing may be destroyed here under the lock.
    for (const std::shared_ptr<cSentMessage>& sent : m_Sent)
    {
        sent->m_bDone = true;
        sent->m_bDelivered = false;
    }
    WakeLocked();
}

void cMessageQueue::WakeLocked()
{
    ++m_nChanges;
}

// The lock is needed even for the thread's own object, because QueueOfThread reads m_pQueue from
// other threads. Callers must not already hold it.
std::shared_ptr<cMessageQueue> CurrentQueue()
{
    std::shared_ptr<cThreadObject> self = CurrentThread();
    std::lock_guard<std::mutex> guard(WaitLock());
    if (!self->m_pQueue)
        self->m_pQueue = std::make_shared<cMessageQueue>(self->Id());
    return self->m_pQueue;
}

std::shared_ptr<cMessageQueue> QueueOfThread(DWORD dwThreadId)
{
    std::shared_ptr<cThreadObject> thread = FindThread(dwThreadId);
    if (!thread)
        return nullptr;
    std::lock_guard<std::mutex> guard(WaitLock());
    return thread->m_pQueue;
}

DWORD PostToQueue(const std::shared_ptr<cMessageQueue>& queue, HWND hWnd, UINT uMsg, WPARAM wParam,
                  LPARAM lParam)
{
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = uMsg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    const cWindowHooks* hooks = WindowHooks();
    msg.pt = hooks && hooks->m_pfnCursorPos ? hooks->m_pfnCursorPos() : POINT{0, 0};
    DWORD dwError;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        dwError = queue->PostLocked(msg);
    }
    if (dwError == 0)
        NotifyWaiters();
    return dwError;
}

// The sender gets a queue of its own if it had none, since work sent to it must be able to arrive
// while it waits for the reply.
LRESULT SendToQueue(const std::shared_ptr<cMessageQueue>& queue, std::function<LRESULT()> work,
                    bool* pbDelivered)
{
    std::shared_ptr<cMessageQueue> self = CurrentQueue();
    if (queue == self)
    {
        if (pbDelivered)
            *pbDelivered = true;
        return work();
    }
    auto sent = std::make_shared<cSentMessage>();
    sent->m_Work = std::move(work);
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        // A closed queue gets nothing pushed: the message counts as done but undelivered, so the
        // loop below ends on its first pass and the result is 0.
        if (queue->IsClosedLocked())
        {
            sent->m_bDone = true;
        }
        else
        {
            queue->PushSentLocked(sent);
        }
    }
    NotifyWaiters();
    for (;;)
    {
        ServiceSentMessages();
        std::unique_lock<std::mutex> lock(WaitLock());
        const cDeadline forever(INFINITE);
        // Ends when the reply is in or when work has come for this thread, which the next pass
        // runs. Work that arrived just after ServiceSentMessages is noticed here, before any
        // sleep.
        while (!sent->m_bDone && !self->HasSentLocked())
            forever.Wait(lock);
        if (sent->m_bDone)
            break;
    }
    CheckSuspend();
    if (pbDelivered)
        *pbDelivered = sent->m_bDelivered;
    return sent->m_bDelivered ? sent->m_lResult : 0;
}

bool SendToQueueNoReply(const std::shared_ptr<cMessageQueue>& queue, std::function<LRESULT()> work)
{
    if (queue == CurrentQueue())
    {
        work();
        return true;
    }
    auto sent = std::make_shared<cSentMessage>();
    sent->m_Work = std::move(work);
    sent->m_bNoReply = true;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        if (queue->IsClosedLocked())
            return false;
        queue->PushSentLocked(std::move(sent));
    }
    NotifyWaiters();
    return true;
}

bool ServiceSentMessages()
{
    std::shared_ptr<cMessageQueue> self = CurrentQueue();
    bool bAny = false;
    for (;;)
    {
        CheckSuspend();
        std::shared_ptr<cSentMessage> sent;
        {
            std::lock_guard<std::mutex> guard(WaitLock());
            sent = self->PopSentLocked();
        }
        if (!sent)
            return bAny;
        LRESULT lResult = sent->m_Work();
        bAny = true;
        // Nobody waits for it: no sleeper is woken for nothing.
        if (sent->m_bNoReply)
            continue;
        {
            // Result and done flag are set under one lock, so a sender that sees m_bDone also sees
            // the result.
            std::lock_guard<std::mutex> guard(WaitLock());
            sent->m_lResult = lResult;
            sent->m_bDelivered = true;
            sent->m_bDone = true;
        }
        NotifyWaiters();
    }
}

bool SleepUntilSent(DWORD dwMilliseconds)
{
    std::shared_ptr<cThreadObject> self = CurrentThread();
    // Declared before the lock so that this reference is released only after unlocking.
    std::shared_ptr<cMessageQueue> queue;
    std::unique_lock<std::mutex> lock(WaitLock());
    queue = self->m_pQueue;
    if (!queue)
        return false;
    // What the latest look saw, unless a sleep already ended for what it missed.
    unsigned long long nSeen = queue->m_nLooked;
    // Say the latest look saw 5 and a send made the count 6: the sleep ends at once and
    // m_nSleepCutFor becomes 5. A second sleep without a new look finds 5 again, starts from 6 and
    // sleeps on. A look that records 6 restores the early end.
    if (queue->m_nSleepCutFor == nSeen)
        nSeen = queue->ChangeCountLocked();
    const cDeadline deadline = cDeadline::OfSleep(dwMilliseconds);
    while (!(queue->HasSentLocked() && queue->ChangeCountLocked() != nSeen))
        if (!deadline.Wait(lock))
            return true;
    queue->m_nSleepCutFor = queue->m_nLooked;
    return true;
}

void WakeQueue(const std::shared_ptr<cMessageQueue>& queue)
{
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        queue->WakeLocked();
    }
    NotifyWaiters();
}

bool WaitQueueIdle(const std::shared_ptr<cMessageQueue>& queue, DWORD dwTimeoutMs)
{
    std::unique_lock<std::mutex> lock(WaitLock());
    // The target is fixed on entry, so later messages do not prolong the wait. With a count of 12,
    // any idle look at 12 or above ends it; a queue that never changed is idle at once, both
    // counts being 0.
    const unsigned long long nQueued = queue->ChangeCountLocked();
    cDeadline deadline(dwTimeoutMs);
    while (!queue->IsClosedLocked() && queue->IdleCountLocked() < nQueued)
        if (!deadline.Wait(lock))
            return queue->IsClosedLocked() || queue->IdleCountLocked() >= nQueued;
    return true;
}

void SetWindowHooks(const cWindowHooks* pHooks)
{
    g_pHooks.store(pHooks);
}

const cWindowHooks* WindowHooks()
{
    return g_pHooks.load();
}

} // namespace plat

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    return plat::Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false) == 1;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    // A blocking retrieval with PM_REMOVE returns 1 or -1, so past the error check lpMsg is not
    // null and holds a message.
    int result = plat::Retrieve(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
    if (result < 0)
        return -1;
    return lpMsg->message == WM_QUIT ? 0 : 1;
}

BOOL WaitMessage()
{
    plat::CheckSuspend();
    std::shared_ptr<plat::cMessageQueue> queue = plat::CurrentQueue();
    const plat::cWindowHooks* hooks = plat::WindowHooks();
    for (;;)
    {
        if (plat::ServiceSentMessages())
            break;
        unsigned long long nSeen;
        bool bPosted;
        {
            std::lock_guard<std::mutex> guard(plat::WaitLock());
            // A message that an earlier look left in the queue does not count here: after a
            // PeekMessageA without removal the flag is clear, and WaitMessage sleeps although
            // m_Posted is not empty.
            if (queue->m_bPostedSinceLook)
                break;
            nSeen = queue->ChangeCountLocked();
            queue->m_nLooked = nSeen;
            bPosted = !queue->m_Posted.empty() || queue->HasSentLocked();
        }
        DWORD dwWakeMs = INFINITE;
        MSG msg;
        if (hooks && hooks->m_pfnGenerate &&
            hooks->m_pfnGenerate(*queue, nullptr, 0, 0, PM_NOREMOVE | plat::kLookOnly, &msg, &dwWakeMs))
            break;
        // Messages left from before the last look keep the thread from being idle.
        if (!bPosted)
            plat::NoteIdle(*queue, nSeen);
        plat::WaitForChange(queue, nSeen, dwWakeMs);
    }
    plat::CheckSuspend();
    return TRUE;
}

// The target thread must have made its queue already, for instance by a retrieval; until then the
// post fails with ERROR_INVALID_THREAD_ID, as for an ended thread.
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<plat::cMessageQueue> queue = plat::QueueOfThread(idThread);
    DWORD dwError = queue ? plat::PostToQueue(queue, nullptr, Msg, wParam, lParam) : ERROR_INVALID_THREAD_ID;
    if (dwError != 0)
    {
        SetLastError(dwError);
        return FALSE;
    }
    return TRUE;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<plat::cMessageQueue> queue;
    const plat::cWindowHooks* hooks = nullptr;
    if (!hWnd)
    {
        queue = plat::CurrentQueue();
    }
    else
    {
        hooks = plat::WindowHooks();
        if (hooks && hooks->m_pfnQueueOfWindow)
            queue = hooks->m_pfnQueueOfWindow(hWnd);
    }
    DWORD dwError;
    // A null hWnd posts to the calling thread itself. For a window, its thread's queue comes
    // first, and m_pfnPostToOther is tried only when no queue was found.
    if (queue)
        dwError = plat::PostToQueue(queue, hWnd, Msg, wParam, lParam);
    else if (hWnd && hooks && hooks->m_pfnPostToOther)
        dwError = hooks->m_pfnPostToOther(hWnd, Msg, wParam, lParam);
    else
        dwError = ERROR_INVALID_WINDOW_HANDLE;
    if (dwError == ERROR_INVALID_THREAD_ID) // the window's thread has ended
        dwError = ERROR_INVALID_WINDOW_HANDLE;
    if (dwError != 0)
    {
        SetLastError(dwError);
        return FALSE;
    }
    return TRUE;
}
