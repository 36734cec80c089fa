// Per-thread message queues and the hooks through which the window manager joins them.
//
// A retrieval (PeekMessageA, GetMessageA, WaitMessage) on a thread looks, in this order, at
//   1. messages sent from other threads (SendToQueue): each runs on the receiving thread, inside the
//      retrieval, while its sender waits for the result;
//   2. posted messages, oldest first, that pass the window and number filters;
//   3. messages the window manager generates (input, paint, timers) through cWindowHooks::m_pfnGenerate.
// So the window work adds SendMessageA across threads, window-filtered retrieval, WM_PAINT and
// WM_TIMER without changing the queue: it resolves HWNDs to queues, wraps a window procedure call in
// SendToQueue, and answers m_pfnGenerate.
#pragma once

#include <winuser.h>

#include <deque>
#include <functional>
#include <memory>

namespace plat
{

// A message sent to a thread: work that the receiving thread runs in its message retrieval.
struct cSentMessage
{
    std::function<LRESULT()> m_Work;
    LRESULT m_lResult = 0;
    bool m_bDone = false;      // guarded by the wait lock
    bool m_bDelivered = false; // false when the receiving thread ended before it ran the work
    bool m_bNoReply = false;   // nobody waits for the result: the receiver announces nothing
};

class cMessageQueue
{
public:
    explicit cMessageQueue(DWORD dwThreadId) : m_dwThreadId(dwThreadId) {}
    cMessageQueue(const cMessageQueue&) = delete;
    cMessageQueue& operator=(const cMessageQueue&) = delete;

    DWORD ThreadId() const { return m_dwThreadId; }

    // The rest is called with the wait lock held.

    // 0, or the error: ERROR_NOT_ENOUGH_QUOTA when kMaxPosted messages wait, ERROR_INVALID_THREAD_ID
    // once the thread has ended.
    DWORD PostLocked(const MSG& msg);
    void PushSentLocked(std::shared_ptr<cSentMessage> sent);
    std::shared_ptr<cSentMessage> PopSentLocked();
    bool HasSentLocked() const { return !m_Sent.empty(); }
    // Ends the queue with its thread: waiting messages are dropped and senders get no result.
    void CloseLocked();
    bool IsClosedLocked() const { return m_bClosed; }

    // Announces a change that the thread's retrieval should look at (a post, a send, new paint or
    // timer work of the window manager). Call NotifyWaiters after releasing the lock.
    void WakeLocked();
    unsigned long long ChangeCountLocked() const { return m_nChanges; }

    // The posted messages, oldest first. Retrieval takes from here; tests and the window manager may
    // look.
    std::deque<MSG> m_Posted;
    // Set by every post, cleared whenever the thread looks at its queue: what WaitMessage waits for.
    bool m_bPostedSinceLook = false;
    // The change count as of the thread's latest look at its queue, and the look for which a sleep
    // last ended early (see SleepUntilSent).
    unsigned long long m_nLooked = 0;
    unsigned long long m_nSleepCutFor = ~0ull;

    // The change count as of the thread's latest look that found nothing to retrieve (no message
    // sent, posted or generated for any window); every change up to it has been handled, as far as
    // a message's handler returns or runs a loop of its own that waits for more.
    unsigned long long IdleCountLocked() const { return m_nIdleSeen; }
    // True when the look raised it (a waiter should be told).
    bool NoteIdleLocked(unsigned long long nSeen);

    static constexpr size_t kMaxPosted = 10000;

private:
    DWORD m_dwThreadId;
    std::deque<std::shared_ptr<cSentMessage>> m_Sent;
    unsigned long long m_nChanges = 0;
    unsigned long long m_nIdleSeen = 0;
    bool m_bClosed = false;
};

// The calling thread's queue, made on first use.
std::shared_ptr<cMessageQueue> CurrentQueue();
// A live thread's queue; null when the thread has ended or has not made its queue yet.
std::shared_ptr<cMessageQueue> QueueOfThread(DWORD dwThreadId);

// Posts a message with the time and cursor position of now; 0 or the error code (not set as the last
// error: posters name the error their caller expects).
DWORD PostToQueue(const std::shared_ptr<cMessageQueue>& queue, HWND hWnd, UINT uMsg, WPARAM wParam,
                  LPARAM lParam);

// Runs work on the queue's thread and returns its result. The calling thread keeps running the
// messages sent to it while it waits, so two threads that send to each other do not deadlock. On the
// queue's own thread the work runs at once. *pbDelivered (may be null) is false and the result 0 when
// the receiving thread ended before it ran the work.
LRESULT SendToQueue(const std::shared_ptr<cMessageQueue>& queue, std::function<LRESULT()> work,
                    bool* pbDelivered);

// Queues work for the queue's thread and returns at once, without waiting for it: the work runs in
// that thread's retrieval in its turn among the messages sent to it, so its order with the sender's
// other sends is kept. On the queue's own thread the work runs at once. False (the work dropped) when
// the receiving thread has ended.
bool SendToQueueNoReply(const std::shared_ptr<cMessageQueue>& queue, std::function<LRESULT()> work);

// Runs the messages sent to the calling thread; true when there was one. Modal loops and blocking
// waits of the window manager call it where Windows would handle sent messages.
bool ServiceSentMessages();

// Sleep on a thread that has a message queue: sleeps up to dwMilliseconds (not INFINITE), ending as
// soon as a message sent to the thread waits that its latest look at the queue did not see (one sent
// during the sleep, or between the look and the sleep), so that a loop that sleeps between its looks
// serves a sender at once instead of after its sleep. Only one sleep ends early for what a look
// missed, so a loop that sleeps without looking sleeps on. False (and no sleep) when the thread has
// no queue.
bool SleepUntilSent(DWORD dwMilliseconds);

// Wakes the queue's thread to look at its queue again (see WakeLocked).
void WakeQueue(const std::shared_ptr<cMessageQueue>& queue);

// Waits until the queue's thread has handled everything queued for it so far: a later look of its
// own found nothing to retrieve, or the thread ended. False when the time-out passed first. A thread
// that never looks at its queue (it waits for something else) is never idle.
bool WaitQueueIdle(const std::shared_ptr<cMessageQueue>& queue, DWORD dwTimeoutMs);

// What the window manager provides. Every hook is called without the wait lock held; a hook left
// null keeps the behaviour of a system without windows.
// A flag of m_pfnGenerate's wRemoveMsg: WaitMessage's look, which only asks whether a message
// waits. Windows' WaitMessage returns when input has come without converting it: the messages that
// a mouse message's retrieval sends first (WM_SETCURSOR, WM_MOUSEACTIVATE) and the activation it
// makes come with the retrieval, after the program's idle work has seen the new button state.
constexpr UINT kLookOnly = 0x8000;

struct cWindowHooks
{
    // The queue of the thread that owns the window; null when hWnd is no window (PostMessageA then
    // fails with ERROR_INVALID_WINDOW_HANDLE, retrieval filtered on it returns -1 or FALSE).
    std::shared_ptr<cMessageQueue> (*m_pfnQueueOfWindow)(HWND hWnd);
    // Whether a message for hMsgWnd passes a retrieval filter for hFilter: the window itself or one of
    // its children. Null: the same window only.
    bool (*m_pfnWindowMatches)(HWND hFilter, HWND hMsgWnd);
    // A generated message of the calling thread passing the filters (hWnd null: any; (HWND)-1: none
    // has a window), taken when wRemoveMsg has PM_REMOVE. When none is due yet it may shorten
    // *pdwWakeMs (INFINITE on entry) to when the retrieval should ask again (a timer).
    bool (*m_pfnGenerate)(cMessageQueue& queue, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                          UINT wRemoveMsg, MSG* pMsg, DWORD* pdwWakeMs);
    // The cursor position in screen coordinates, stored in posted messages. Null: (0, 0).
    POINT (*m_pfnCursorPos)();
    // A post to a window that is not one of this program's (m_pfnQueueOfWindow gave none): 0 when it
    // was handed to the program that owns it, else the error PostMessageA fails with. Null: every
    // such post fails with ERROR_INVALID_WINDOW_HANDLE.
    DWORD (*m_pfnPostToOther)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

// Registers the hooks (they must outlive every thread that retrieves messages); null removes them.
void SetWindowHooks(const cWindowHooks* pHooks);
const cWindowHooks* WindowHooks();

} // namespace plat
