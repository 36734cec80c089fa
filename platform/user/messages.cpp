// Window messages: the queue hooks, sending within and across threads, dispatching, translating
// keys into characters, WM_QUIT.
#include "host/host.h"
#include "kernel/thread.h"
#include "kernel/wait.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

// Carries window messages from a sender to the window procedure. A table of hooks lets the message
// queue ask for a window's queue, the cursor and generated messages. SendTarget sorts sends into
// three routes: CallProc directly on the calling thread, SentCall run on the owning thread, or a
// hand-over to another program. Key presses become characters at the front of the thread's posted
// messages, and quitting is a flag per thread that turns into WM_QUIT when the queue looks for it.
// Window and thread input records are read here under WmLock, which is let go before a window
// procedure runs.
std::shared_ptr<cMessageQueue> HookQueueOfWindow(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    return w ? w->m_pQueue : nullptr;
}

bool HookWindowMatches(HWND hFilter, HWND hMsgWnd)
{
    return hFilter == hMsgWnd || IsChild(hFilter, hMsgWnd);
}

POINT HookCursorPos()
{
    cWmGuard guard(WmLock());
    return Wm().m_ptCursor;
}

bool GenerateQuit(HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, MSG* pMsg)
{
    // WM_QUIT belongs to the thread, so a look limited to one window does not see it; a null
    // filter or the handle -1, which asks for messages without a window, does.
    if (hWnd && hWnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return false;
    // A range of 0 to 0 means no limit. Otherwise both ends count, so a look for key messages
    // alone leaves the quit flag waiting.
    if (!(wMin == 0 && wMax == 0) && !(wMin <= WM_QUIT && WM_QUIT <= wMax))
        return false;
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (!t.m_bQuit)
        return false;
    *pMsg = MSG{};
    pMsg->message = WM_QUIT;
    pMsg->wParam = static_cast<WPARAM>(t.m_nQuitCode);
    pMsg->time = GetTickCount();
    pMsg->pt = Wm().m_ptCursor;
    // A look without PM_REMOVE leaves the flag set, so the next look that lets WM_QUIT through
    // builds it again.
    if (wRemoveMsg & PM_REMOVE)
        t.m_bQuit = false;
    return true;
}

bool HookGenerate(cMessageQueue& queue, HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, MSG* pMsg,
                  DWORD* pdwWakeMs)
{
    (void)queue;
    cOwnLook look;
    Host().Pump();
    // The wake time is only ever lowered here: 50 ms coming in and a pump interval of 10 ms give
    // 10, while 5 stays 5. Otherwise the wait could sleep past the host's next pump.
    DWORD dwPump = Host().PumpIntervalMs();
    if (dwPump < *pdwWakeMs)
        *pdwWakeMs = dwPump;
    // The order is the priority: quit, input, paint, then timers. The first that yields a message
    // ends the look, so a timer waits while a paint is due.
    if (GenerateQuit(hWnd, wMin, wMax, wRemoveMsg, pMsg))
        return true;
    if (GenerateInput(hWnd, wMin, wMax, wRemoveMsg, pMsg))
        return true;
    if (GeneratePaint(hWnd, wMin, wMax, pMsg))
        return true;
    return GenerateTimer(hWnd, wMin, wMax, wRemoveMsg, pMsg, pdwWakeMs);
}

DWORD HookPostToOther(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    {
        // The lock covers only the table lookup and is released before RemotePost, so other
        // threads are not held up by the post.
        cWmGuard guard(WmLock());
        if (!Wm().m_Remote.count(hWnd))
            return ERROR_INVALID_WINDOW_HANDLE;
    }
    return RemotePost(hWnd, uMsg, wParam, lParam);
}

// The entries are matched by position, so their order must follow the fields of cWindowHooks.
const cWindowHooks g_Hooks = {HookQueueOfWindow, HookWindowMatches, HookGenerate, HookCursorPos,
                              HookPostToOther};

// The character an unshifted and a shifted key gives with the fixed layout (a US keyboard), for
// keys the host did not describe.
std::string LayoutChar(UINT vk, bool bShift, bool bCtrl, bool bCaps)
{
    if (vk >= 'A' && vk <= 'Z')
    {
        // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3,
        // whatever Shift and Caps Lock say.
        if (bCtrl)
            return std::string(1, static_cast<char>(vk - 'A' + 1));
        // Shift and Caps Lock cancel each other, so both together give a small letter; adding 32
        // turns 'A' (65) into 'a' (97).
        bool bUpper = bShift != bCaps;
        return std::string(1, static_cast<char>(bUpper ? vk : vk + 32));
    }
    if (bCtrl)
    {
        if (vk == VK_RETURN)
            return "\n";
        if (vk == VK_BACK)
            return "\x7f";
        return vk == VK_ESCAPE ? "\x1b" : "";
    }
    // The string is indexed by the digit: Shift+2 picks index 2, '@', and Shift+0 picks index 0,
    // ')'.
    if (vk >= '0' && vk <= '9')
        return std::string(1, bShift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0));
    struct cPair
    {
        UINT m_nVk;
        char m_nPlain, m_nShifted;
    };
    static const cPair pairs[] = {
        {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},
        {VK_TAB, '\t', '\t'},     {VK_ESCAPE, 27, 27},      {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},
        {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
        {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
        {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
    };
    for (const cPair& p : pairs)
        if (p.m_nVk == vk)
            return std::string(1, bShift ? p.m_nShifted : p.m_nPlain);
    // An empty string means the key has no character, as with arrows and function keys;
    // TranslateMessage then posts nothing.
    return "";
}

} // namespace

void EnsureWindowManager()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterSysColors();
                       SetWindowHooks(&g_Hooks);
                   });
}

namespace
{
// A message of the system's reserved range that Windows does not use, with a word of its own.
constexpr UINT kRunOnThreadMessage = 0x03FE;
// CallProc wants both the message number and this word before it treats lParam as a function; the
// number with another word goes to the window procedure.
constexpr WPARAM kRunOnThreadWord = 0x4D475255;
} // namespace

bool RunOnWindowThread(HWND hWnd, const std::function<void()>& fn)
{
    // Only the address of fn travels, as lParam, so fn must stay alive until the send returns.
    // CallProc answers 1 after running it; without a window SendInternal gives 0 and the result is
    // false.
    return SendInternal(hWnd, kRunOnThreadMessage, kRunOnThreadWord, reinterpret_cast<LPARAM>(&fn)) == 1;
}

LRESULT CallProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kRunOnThreadMessage && wParam == kRunOnThreadWord)
    {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 1;
    }
    WNDPROC proc;
    {
        // The lock is held just long enough to copy the procedure's address. The procedure may
        // send messages or run for long, and must not do so with the window manager locked.
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return 0;
        proc = w->m_pfnProc;
    }
    return proc ? proc(hWnd, uMsg, wParam, lParam) : 0;
}

namespace
{

// Where a message to hWnd goes: the queue of its thread when that is another thread's (null for the
// calling thread's own window), or another program; false (and the last error) without a window.
bool SendTarget(HWND hWnd, std::shared_ptr<cMessageQueue>* pQueue, bool* pbRemote)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    *pbRemote = false;
    // The table of other programs' windows is consulted only when no local window has the handle.
    // The last error is set only when both lookups fail.
    if (!w)
    {
        *pbRemote = Wm().m_Remote.count(hWnd) != 0;
        if (!*pbRemote)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return *pbRemote;
    }
    if (w->m_dwThreadId != CurrentThreadId())
        *pQueue = w->m_pQueue;
    return true;
}

// The window procedure's call as it runs on the receiving thread for a sender on another.
std::function<LRESULT()> SentCall(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The arguments are captured by value because SendNotifyMessageA does not wait for the call,
    // so its own variables may be gone by then.
    return [hWnd, uMsg, wParam, lParam]() -> LRESULT
    {
        // Read inside the call, so this is the receiving thread and not the sender. The depth is a
        // count because a procedure may receive another sent message before it returns: 2 falls to
        // 1 and InSendMessage still says yes.
        DWORD dwSelf = CurrentThreadId();
        {
            cWmGuard guard(WmLock());
            ThreadInput(dwSelf).m_nSendDepth++;
        }
        LRESULT r = CallProc(hWnd, uMsg, wParam, lParam);
        {
            cWmGuard guard(WmLock());
            ThreadInput(dwSelf).m_nSendDepth--;
        }
        return r;
    };
}

} // namespace

LRESULT SendInternal(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<cMessageQueue> queue;
    bool bRemote = false;
    if (!SendTarget(hWnd, &queue, &bRemote))
        return 0;
    if (bRemote)
        return RemoteSend(hWnd, uMsg, wParam, lParam);
    // A null queue means the window is the calling thread's own. Its procedure is called at once,
    // since waiting on one's own queue would never end.
    if (!queue)
        return CallProc(hWnd, uMsg, wParam, lParam);
    return SendToQueue(queue, SentCall(hWnd, uMsg, wParam, lParam), nullptr);
}

LRESULT CallProcAnyThread(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return SendInternal(hWnd, uMsg, wParam, lParam);
}

bool PassesFilter(HWND hFilter, UINT wMin, UINT wMax, const MSG& msg)
{
    // The range is inclusive at both ends, and 0 to 0 lets everything through. The window test
    // below then also accepts messages for children of the filter window.
    if (!(wMin == 0 && wMax == 0) && !(wMin <= msg.message && msg.message <= wMax))
        return false;
    if (!hFilter)
        return true;
    if (hFilter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return msg.hwnd == nullptr;
    return msg.hwnd == hFilter || IsChild(hFilter, msg.hwnd);
}

} // namespace plat

using namespace plat;

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendInternal(hWnd, Msg, wParam, lParam);
}

BOOL SendNotifyMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<cMessageQueue> queue;
    bool bRemote = false;
    if (!SendTarget(hWnd, &queue, &bRemote))
        return FALSE;
    if (bRemote)
    {
        RemoteSend(hWnd, Msg, wParam, lParam);
        return TRUE;
    }
    if (!queue)
    {
        CallProc(hWnd, Msg, wParam, lParam);
        return TRUE;
    }
    // Unlike SendInternal, this does not wait for the procedure on the other thread; the result
    // tells only whether the call was queued.
    return SendToQueueNoReply(queue, SentCall(hWnd, Msg, wParam, lParam)) ? TRUE : FALSE;
}

BOOL InSendMessage()
{
    cWmGuard guard(WmLock());
    // Only SentCall raises the depth, so a procedure called directly by its own thread's
    // SendMessageA does not count as inside a send.
    return ThreadInput(CurrentThreadId()).m_nSendDepth > 0;
}

LRESULT CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpMsg->message == WM_TIMER && lpMsg->lParam)
    {
        // Only a timer of ours names a procedure, so a forged lParam cannot be called.
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        // A procedure that is not recognised is not called; the message goes on to the window's
        // procedure as an ordinary WM_TIMER.
        if (IsTimerProc(lpMsg->hwnd, lpMsg->wParam, proc))
        {
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
            return 0;
        }
    }
    if (!lpMsg->hwnd)
        return 0;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(lpMsg->hwnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A window's procedure runs on the thread that owns it, so a message for another thread's
        // window is refused here rather than forwarded as a send would be.
        if (w->m_dwThreadId != CurrentThreadId())
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    return CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    std::string ch;
    {
        cWmGuard guard(WmLock());
        cThreadInput& t = ThreadInput(CurrentThreadId());
        const BYTE* state = Wm().m_abKeyState;
        // The host's text is used only if window, key, lParam and time all match the last key. An
        // older or hand-made key message falls back to the fixed layout. Ctrl held with Alt is not
        // taken as Ctrl there.
        if (t.m_LastKey.hwnd == lpMsg->hwnd && t.m_LastKey.wParam == lpMsg->wParam &&
            t.m_LastKey.lParam == lpMsg->lParam && t.m_LastKey.time == lpMsg->time &&
            !t.m_strLastKeyChar.empty())
            ch = t.m_strLastKeyChar;
        else
            ch = LayoutChar(static_cast<UINT>(lpMsg->wParam), (state[VK_SHIFT] & 0x80) != 0,
                            (state[VK_CONTROL] & 0x80) != 0 && !(state[VK_MENU] & 0x80),
                            (state[VK_CAPITAL] & 1) != 0);
    }
    if (ch.empty())
        return TRUE;
    UINT uChar = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::shared_ptr<cMessageQueue> queue = CurrentQueue();
    {
        // The character comes next, before anything posted after the key.
        std::lock_guard<std::mutex> lock(WaitLock());
        // Pushing to the front reverses the order, so the bytes are walked backwards: for "ab",
        // 'b' goes in first and 'a' then lands before it.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        {
            MSG m = *lpMsg;
            m.message = uChar;
            // The cast to BYTE keeps the value within 0 to 255; a byte such as 0x82 could
            // otherwise be sign-extended in wParam.
            m.wParam = static_cast<BYTE>(*it);
            queue->m_Posted.push_front(m);
        }
        queue->m_bPostedSinceLook = true;
        queue->WakeLocked();
    }
    NotifyWaiters();
    return TRUE;
}

VOID PostQuitMessage(int nExitCode)
{
    EnsureWindowManager();
    std::shared_ptr<cMessageQueue> queue = CurrentQueue();
    {
        cWmGuard guard(WmLock());
        cThreadInput& t = ThreadInput(CurrentThreadId());
        // No message is queued here; GenerateQuit builds it from the flag and the code. A second
        // call before then replaces the exit code. The queue is woken after the lock is released,
        // so a waiting thread looks again.
        t.m_bQuit = true;
        t.m_nQuitCode = nExitCode;
    }
    WakeQueue(queue);
}
