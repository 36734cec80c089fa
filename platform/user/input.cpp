// Input: the host's events routed to the thread owning their window, turned into mouse, key and
// input-method messages there, and retrieved after the posted messages.
#include "host/host.h"
#include "kernel/message_queue.h"
#include "kernel/thread.h"
#include "kernel/wait.h"
#include "user/window_manager.h"

#include <imm.h>

#include <algorithm>

namespace plat
{
namespace
{

// The first match wins, so where windows overlap the order of m_TopLevel decides. Right and bottom
// edges lie outside: a window from 0 to 100 holds x 99 but not 100. The caller holds the lock.
HWND TopLevelAt(POINT pt)
{
    for (HWND h : Wm().m_TopLevel)
    {
        cWindow* w = FindWnd(h);
        if (!w || !(w->m_dwStyle & WS_VISIBLE) || (w->m_dwStyle & WS_MINIMIZE) || w->m_bDestroying)
            continue;
        const RECT& r = w->m_rcWindow;
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return h;
    }
    return nullptr;
}

// Reads m_abKeyDown, which changes as host events arrive, not m_abKeyState, which changes only
// when a message is retrieved. The caller holds the lock.
WPARAM MouseKeysLocked()
{
    const BYTE* d = Wm().m_abKeyDown;
    return (d[VK_LBUTTON] ? MK_LBUTTON : 0) | (d[VK_RBUTTON] ? MK_RBUTTON : 0) |
           (d[VK_MBUTTON] ? MK_MBUTTON : 0) | (d[VK_SHIFT] ? MK_SHIFT : 0) | (d[VK_CONTROL] ? MK_CONTROL : 0);
}

// Set while the thread looks at its queue (cOwnLook).
thread_local bool t_bLooking = false;

// Queues a raw event for the thread owning hWnd and wakes it; that thread, 0 when none.
DWORD Deliver(HWND hWnd, cRawInput raw)
{
    cWindow* w = FindWnd(hWnd);
    if (!w)
        return 0;
    raw.m_hTop = hWnd;
    // Taken on arrival, so a message converted later still tells which buttons were held when the
    // event happened.
    raw.m_uMouseKeys = MouseKeysLocked();
    // Marked only when a looking thread delivers to itself; input for another thread's window is
    // never held back.
    raw.m_bThisLook = t_bLooking && w->m_dwThreadId == CurrentThreadId();
    ThreadInput(w->m_dwThreadId).m_Raw.push_back(std::move(raw));
    WakeOwner(*w);
    return w->m_dwThreadId;
}

// What HitTest found. A null m_hWnd means the window is gone or let the point through, and the
// search goes on with the next sibling. With m_bDisabled the search ends at that window.
struct cHit
{
    HWND m_hWnd = nullptr;
    LRESULT m_nHit = HTNOWHERE;
    bool m_bDisabled = false;
};

bool ScreenRectContains(HWND h, POINT pt)
{
    RECT r;
    return GetWindowRect(h, &r) && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// The window under the point: the topmost visible descendant whose WM_NCHITTEST is not
// HTTRANSPARENT, as Windows finds it. No lock held.
cHit HitTest(HWND hWnd, POINT pt)
{
    std::vector<HWND> children;
    bool bDisabled;
    {
        // Locked only to copy what is needed: the recursion and the send below run window
        // procedures, which may create or destroy windows.
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return cHit{};
        children = w->m_Children;
        bDisabled = (w->m_dwStyle & WS_DISABLED) != 0;
    }
    // Decided before the children are tried, so a disabled window also covers its enabled
    // children, and it is not asked for a hit code.
    if (bDisabled)
        return cHit{hWnd, HTCLIENT, true};
    POINT c = pt;
    ScreenToClient(hWnd, &c);
    RECT rc;
    GetClientRect(hWnd, &rc);
    if (c.x >= 0 && c.y >= 0 && c.x < rc.right && c.y < rc.bottom)
        for (HWND hc : children)
        {
            // The list is a copy, and a sibling's WM_NCHITTEST handler may have destroyed this
            // child since, so it is checked again.
            if (!IsWindow(hc) || !(GetWindowLongA(hc, GWL_STYLE) & WS_VISIBLE) || !ScreenRectContains(hc, pt))
                continue;
            cHit hit = HitTest(hc, pt);
            if (hit.m_hWnd)
                return hit;
        }
    // The window itself is asked last, once no child has claimed the point. The point is sent in
    // screen coordinates.
    LRESULT n = SendInternal(hWnd, WM_NCHITTEST, 0, MAKELONG(pt.x, pt.y));
    if (n == HTTRANSPARENT)
        return cHit{};
    return cHit{hWnd, n, false};
}

// Appends one converted message to the thread's m_Input. The caller holds the lock. A move
// replaces only the last entry, and only for the same window: move, move, press, move leaves move,
// press, move, so the order around a press is kept.
void Emit(cThreadInput& t, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt,
          std::string text = "", int nCursor = 0)
{
    cInputMsg m;
    m.m_Msg.hwnd = hWnd;
    m.m_Msg.message = uMsg;
    m.m_Msg.wParam = wParam;
    m.m_Msg.lParam = lParam;
    // The time of conversion, not of the host's event.
    m.m_Msg.time = GetTickCount();
    m.m_Msg.pt = pt;
    m.m_strText = std::move(text);
    m.m_nCursor = nCursor;
    // Only the newest position of the mouse matters.
    if (uMsg == WM_MOUSEMOVE && !t.m_Input.empty() && t.m_Input.back().m_Msg.message == WM_MOUSEMOVE &&
        t.m_Input.back().m_Msg.hwnd == hWnd)
        t.m_Input.back() = m;
    else
        t.m_Input.push_back(std::move(m));
}

// For callers that do not hold the lock; those that do call Emit directly.
void EmitLocked(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, POINT pt, std::string text = "",
                int nCursor = 0)
{
    cWmGuard guard(WmLock());
    Emit(ThreadInput(CurrentThreadId()), hWnd, uMsg, wParam, lParam, pt, std::move(text), nCursor);
}

// Runs on the thread that owns the window, without the lock, because it sends messages on the way.
// The order is: find the target, settle activation, set the cursor, then queue the message. Each
// step can end the event, so a refused press leaves nothing in the queue.
void ConvertMouse(const cRawInput& raw)
{
    HWND hTarget;
    LRESULT nHit = HTCLIENT;
    {
        cWmGuard guard(WmLock());
        // A capturing window takes the event without a hit test. The hit code stays HTCLIENT, so
        // it gets client messages even for points outside it, with coordinates that may be
        // negative.
        hTarget = ThreadInput(CurrentThreadId()).m_hCapture;
    }
    if (!hTarget)
    {
        if (!IsWindow(raw.m_hTop))
            return;
        cHit hit = HitTest(raw.m_hTop, raw.m_pt);
        if (!hit.m_hWnd)
            return;
        // A press on a disabled window beeps; moves and releases over it vanish silently.
        if (hit.m_bDisabled)
        {
            if (raw.m_Kind == cRawInput::kButton && raw.m_bDown)
                MessageBeep(MB_OK);
            return;
        }
        hTarget = hit.m_hWnd;
        nHit = hit.m_nHit;
    }
    UINT uDown = raw.m_uVk == VK_LBUTTON   ? WM_LBUTTONDOWN
                 : raw.m_uVk == VK_RBUTTON ? WM_RBUTTONDOWN
                                           : WM_MBUTTONDOWN;
    // Relies on the message numbers: for the left button 0x201 is down, 0x202 up and 0x203 double
    // click, and the other two buttons follow the same pattern.
    UINT uMouseMsg = raw.m_Kind == cRawInput::kMouseMove ? WM_MOUSEMOVE : raw.m_bDown ? uDown : uDown + 1;
    if (raw.m_Kind == cRawInput::kButton && raw.m_bDown)
    {
        HWND hTop = GetAncestor(hTarget, GA_ROOT);
        // With capture no hit test has looked at the disabled state, so it is checked here for the
        // top-level window.
        if (!IsWindowEnabled(hTop))
        {
            MessageBeep(MB_OK);
            return;
        }
        if (GetActiveWindow() != hTop)
        {
            // The target answers two questions at once: whether to activate, and whether to
            // swallow the press. A swallowed press returns before the double-click record, so it
            // does not count as a first click. WS_EX_NOACTIVATE prevents activation whatever the
            // answer, but the press still goes on.
            LRESULT r = SendInternal(hTarget, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hTop),
                                     MAKELONG(nHit, uMouseMsg));
            if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT &&
                !(GetWindowLongA(hTop, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
                ActivateWindow(hTop, true);
            if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT)
                return;
        }
    }
    // The handlers run by the hit test or the activation may have destroyed the target.
    if (!IsWindow(hTarget))
        return;
    // The window holding the capture gets no WM_SETCURSOR, so the cursor it has set stays.
    if (GetCapture() != hTarget)
        SendInternal(hTarget, WM_SETCURSOR, reinterpret_cast<WPARAM>(hTarget), MAKELONG(nHit, uMouseMsg));
    // Leaves before the double-click record below, so a press on a frame neither starts a double
    // click nor clears an earlier click.
    if (nHit != HTCLIENT)
    {
        // Frames, scroll bars and menu bars get the non-client form: the hit code and the screen
        // point (WM_MOUSEMOVE .. WM_MBUTTONDBLCLK map onto WM_NCMOUSEMOVE .. WM_NCMBUTTONDBLCLK).
        if (nHit != HTNOWHERE && nHit != HTERROR)
            EmitLocked(hTarget, uMouseMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(nHit),
                       MAKELONG(raw.m_pt.x, raw.m_pt.y), raw.m_pt);
        return;
    }
    POINT c = raw.m_pt;
    ScreenToClient(hTarget, &c);
    LPARAM lParam = MAKELONG(c.x, c.y);
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (raw.m_Kind == cRawInput::kButton && raw.m_bDown)
    {
        cWindow* w = FindWnd(hTarget);
        // A double click needs a class with CS_DBLCLKS and the same window and button, near in
        // time and place. Half the metric is allowed each way: with a width of 4, up to 2 pixels
        // left or right. m_bLastWasDouble keeps a third press from pairing with the second: four
        // quick presses give down, double, down, double.
        bool bDouble = w && (w->m_pClass->m_Info.style & CS_DBLCLKS) && !t.m_bLastWasDouble &&
                       t.m_hLastClick == hTarget && t.m_uLastClickButton == raw.m_uVk &&
                       GetTickCount() - t.m_dwLastClickTime <= GetDoubleClickTime() &&
                       std::abs(raw.m_pt.x - t.m_ptLastClick.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                       std::abs(raw.m_pt.y - t.m_ptLastClick.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Recorded after the comparison; earlier, each press would be compared with itself.
        t.m_hLastClick = hTarget;
        t.m_uLastClickButton = raw.m_uVk;
        t.m_dwLastClickTime = GetTickCount();
        t.m_ptLastClick = raw.m_pt;
        t.m_bLastWasDouble = bDouble;
        if (bDouble)
            uMouseMsg = uDown + 2;
    }
    Emit(t, hTarget, uMouseMsg, raw.m_uMouseKeys, lParam, raw.m_pt);
}

// Keys go to the focus window or, without one, to the active window. Without either the key is
// dropped here, though m_abKeyDown already has it.
void ConvertKey(const cRawInput& raw)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    HWND hTarget = t.m_hFocus ? t.m_hFocus : t.m_hActive;
    if (!hTarget || !FindWnd(hTarget))
        return;
    bool bAlt = raw.m_bAlt;
    // F10, and keys that reach the active window for lack of a focus, take the system form even
    // without Alt.
    bool bSys = bAlt || raw.m_uVk == VK_F10 || !t.m_hFocus;
    // Alt with Ctrl is AltGr: ordinary keys.
    if (bAlt && raw.m_bCtrl)
        bSys = !t.m_hFocus;
    UINT uMsg = raw.m_bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
    // A release always reports the key as down before.
    bool bWasDown = raw.m_bDown ? raw.m_bWasDown : true;
    // Repeat count 1 in the low word, scan code in bits 16 to 23, then extended (24), Alt (29),
    // was down (30) and release (31). For scan code 0x1E a first press gives 0x001E0001 and the
    // release 0xC01E0001.
    LPARAM lParam = 1 | ((raw.m_uScan & 0xFF) << 16) | (raw.m_bExtended ? 1 << 24 : 0) |
                    (bAlt ? 1 << 29 : 0) | (bWasDown ? 1 << 30 : 0) |
                    (raw.m_bDown ? 0 : static_cast<LPARAM>(1u << 31));
    lParam = static_cast<LPARAM>(static_cast<DWORD>(lParam));
    // The character travels with the message and reaches m_strLastKeyChar only when the message is
    // retrieved.
    Emit(t, hTarget, uMsg, raw.m_uVk, lParam, Wm().m_ptCursor, raw.m_strChar);
}

// Turns the host's events into start, composition and end messages, with m_bComposing telling
// whether a start has been queued. Unlike keys, composition needs a focus window; the active
// window does not stand in for it.
void ConvertComposition(const cRawInput& raw)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    HWND hTarget = t.m_hFocus;
    if (!hTarget || !FindWnd(hTarget))
        return;
    POINT pt = Wm().m_ptCursor;
    if (raw.m_Kind == cRawInput::kComposition)
    {
        // Empty text means nothing when no composition is open, but during one it goes on, so that
        // the window sees its text cleared.
        if (!t.m_bComposing && raw.m_strText.empty())
            return;
        if (!t.m_bComposing)
            Emit(t, hTarget, WM_IME_STARTCOMPOSITION, 0, 0, pt);
        t.m_bComposing = true;
        WPARAM first = raw.m_strText.empty() ? 0 : static_cast<unsigned char>(raw.m_strText[0]);
        Emit(t, hTarget, WM_IME_COMPOSITION, first, GCS_COMPSTR | GCS_CURSORPOS, pt, raw.m_strText,
             raw.m_nCursor);
        return;
    }
    if (!t.m_bComposing && raw.m_strText.empty())
        return;
    // A result may arrive without any composition before it. The start is queued all the same, so
    // the window sees the full sequence: start, composition with the result, end.
    if (!t.m_bComposing)
        Emit(t, hTarget, WM_IME_STARTCOMPOSITION, 0, 0, pt);
    t.m_bComposing = false;
    // Ending with empty text cancels: only the end message is queued and no result is reported.
    if (!raw.m_strText.empty())
        Emit(t, hTarget, WM_IME_COMPOSITION, static_cast<unsigned char>(raw.m_strText[0]),
             GCS_RESULTSTR | GCS_COMPSTR, pt, raw.m_strText);
    Emit(t, hTarget, WM_IME_ENDCOMPOSITION, 0, 0, pt);
}

// Called without the lock, on the thread the event was delivered to, since several of these
// branches run window procedures.
void ConvertRaw(const cRawInput& raw)
{
    switch (raw.m_Kind)
    {
        case cRawInput::kMouseMove:
        case cRawInput::kButton:
            ConvertMouse(raw);
            return;
        case cRawInput::kWheel:
        {
            // The wheel follows the focus, not the window under the pointer.
            HWND hFocus = GetFocus();
            if (!hFocus)
                hFocus = GetActiveWindow();
            // Held keys go in the low word and the wheel distance in the high word; the point
            // stays in screen coordinates.
            if (hFocus)
                EmitLocked(hFocus, WM_MOUSEWHEEL, MAKELONG(raw.m_uMouseKeys, raw.m_nWheel),
                           MAKELONG(raw.m_pt.x, raw.m_pt.y), raw.m_pt);
            return;
        }
        case cRawInput::kKey:
            ConvertKey(raw);
            return;
        case cRawInput::kComposition:
        case cRawInput::kCompositionEnd:
            ConvertComposition(raw);
            return;
        case cRawInput::kActivate:
            if (IsWindow(raw.m_hTop) && IsWindowEnabled(raw.m_hTop) &&
                !(GetWindowLongA(raw.m_hTop, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
                ActivateWindow(raw.m_hTop, false);
            return;
        case cRawInput::kDeactivate:
            DeactivateForeground();
            return;
        case cRawInput::kClientMoved:
        {
            // The host moved what it shows (the window's store: the client area with its menu bar
            // and scroll bars); keep the frame around it.
            int left, top, right, bottom;
            {
                cWmGuard guard(WmLock());
                cWindow* w = FindWnd(raw.m_hTop);
                if (!w)
                    return;
                // The margins between window and store are measured and added around the new
                // place. A 200 by 150 window with its store at 4,24 to 196,146 has margins 4, 24,
                // 4 and 4; a store moved to 100,100 to 292,222 puts the window at 96,76, still 200
                // by 150.
                const RECT s = StoreRectInWindow(*w);
                left = s.left;
                top = s.top;
                right = (w->m_rcWindow.right - w->m_rcWindow.left) - s.right;
                bottom = (w->m_rcWindow.bottom - w->m_rcWindow.top) - s.bottom;
            }
            // Called after the lock is released, because SetWindowPos sends messages to the
            // window.
            SetWindowPos(raw.m_hTop, nullptr, raw.m_rc.left - left, raw.m_rc.top - top,
                         raw.m_rc.right - raw.m_rc.left + left + right,
                         raw.m_rc.bottom - raw.m_rc.top + top + bottom, SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }
}

// What retrieving an input message changes: the key state GetKeyState reports, the character
// TranslateMessage gives, the composition ImmGetCompositionStringA reads.
void Retrieved(cThreadInput& t, const cInputMsg& m)
{
    const MSG& msg = m.m_Msg;
    BYTE* state = Wm().m_abKeyState;
    switch (msg.message)
    {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        {
            // Bit 0x80 means down and bit 1 is the toggle, flipped only when the key was up, so
            // auto-repeat leaves it alone. From 0, press, release, press, release give 0x81, 0x01,
            // 0x80, 0.
            BYTE& s = state[msg.wParam & 0xFF];
            if (!(s & 0x80))
                s ^= 1; // toggled at every press
            s |= 0x80;
            t.m_LastKey = msg;
            t.m_strLastKeyChar = m.m_strText;
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            state[msg.wParam & 0xFF] &= ~0x80;
            break;
        case WM_IME_COMPOSITION:
            // A result message carries both flags, but its text is the result alone, so the
            // composition string is emptied rather than filled.
            if (msg.lParam & GCS_RESULTSTR)
            {
                t.m_strResultText = m.m_strText;
                t.m_strCompText.clear();
                t.m_nCompCursor = 0;
            }
            else
            {
                t.m_strCompText = m.m_strText;
                t.m_nCompCursor = m.m_nCursor;
            }
            break;
        default:
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            {
                // The toggle bit is kept, while 0x80 follows the buttons recorded when the event
                // arrived, which may differ from those held now.
                state[VK_LBUTTON] = (state[VK_LBUTTON] & 1) | ((msg.wParam & MK_LBUTTON) ? 0x80 : 0);
                state[VK_RBUTTON] = (state[VK_RBUTTON] & 1) | ((msg.wParam & MK_RBUTTON) ? 0x80 : 0);
                state[VK_MBUTTON] = (state[VK_MBUTTON] & 1) | ((msg.wParam & MK_MBUTTON) ? 0x80 : 0);
            }
    }
}

} // namespace

// While this object lives, input the thread delivers to itself is marked, and GenerateInput stops
// converting at the first marked event. The flag is a single bool, not a count, so an object
// nested in another would end the marking for both.
cOwnLook::cOwnLook()
{
    t_bLooking = true;
}

cOwnLook::~cOwnLook()
{
    t_bLooking = false;
    cWmGuard guard(WmLock());
    // With the marks gone, the next look converts what this one held back.
    for (cRawInput& raw : ThreadInput(CurrentThreadId()).m_Raw)
        raw.m_bThisLook = false;
}

// The caller holds the lock. Raw events count even if they will turn into no message. The lookup
// uses find, so asking about an unknown thread adds no entry.
bool InputWaitingLocked(DWORD dwThreadId)
{
    auto it = Wm().m_Threads.find(dwThreadId);
    return it != Wm().m_Threads.end() && (!it->second.m_Raw.empty() || !it->second.m_Input.empty());
}

// Works in two stages: first the raw events become messages, then the first message that passes
// the filter is handed out. Conversion ignores the filter, so messages it excludes stay in m_Input
// for a later call. Must be called without the lock, as window procedures and hooks run inside.
// Returns false, leaving *pMsg alone, when nothing passes.
bool GenerateInput(HWND hWnd, UINT wMin, UINT wMax, UINT wRemoveMsg, MSG* pMsg)
{
    DWORD dwSelf = CurrentThreadId();
    // This look converts nothing and so runs no window code. What a raw event will become is not
    // yet known, so any raw event counts as a yes, whatever the filter.
    if (wRemoveMsg & kLookOnly)
    {
        cWmGuard guard(WmLock());
        const cThreadInput& t = ThreadInput(dwSelf);
        return !t.m_Raw.empty() ||
               std::any_of(t.m_Input.begin(), t.m_Input.end(),
                           [&](const cInputMsg& m) { return PassesFilter(hWnd, wMin, wMax, m.m_Msg); });
    }
    for (;;)
    {
        cRawInput raw;
        {
            cWmGuard guard(WmLock());
            cThreadInput& t = ThreadInput(dwSelf);
            // Input is converted in the order it came: what this look's pump brought waits, and
            // so does all after it.
            if (t.m_Raw.empty() || t.m_Raw.front().m_bThisLook)
                break;
            // Taken out before conversion: a window procedure run by ConvertRaw may retrieve
            // messages itself, and would otherwise convert the same event again.
            raw = std::move(t.m_Raw.front());
            t.m_Raw.pop_front();
            // A quick click's release, once converted, comes before any timer: input is retrieved
            // first, so the timers may go again.
            if (raw.m_Kind == cRawInput::kButton && !raw.m_bDown && raw.m_uVk == t.m_uTimersHeldBy)
                t.m_uTimersHeldBy = 0;
        }
        ConvertRaw(raw);
    }
    bool bRemove = (wRemoveMsg & PM_REMOVE) != 0;
    for (;;)
    {
        cInputMsg found;
        {
            cWmGuard guard(WmLock());
            cThreadInput& t = ThreadInput(dwSelf);
            auto it =
                std::find_if(t.m_Input.begin(), t.m_Input.end(),
                             [&](const cInputMsg& m) { return PassesFilter(hWnd, wMin, wMax, m.m_Msg); });
            if (it == t.m_Input.end())
                return false;
            // Copied, because the hooks below run without the lock and may change the queue.
            found = *it;
        }
        UINT uMsg = found.m_Msg.message;
        bool bKey = uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_SYSKEYDOWN || uMsg == WM_SYSKEYUP;
        bool bDrop = bKey && RunKeyboardHooks(found.m_Msg, bRemove);
        cWmGuard guard(WmLock());
        cThreadInput& t = ThreadInput(dwSelf);
        // The hooks may have moved or removed entries, so the message is looked up again by its
        // content instead of by the old iterator. If it is gone, the copy is still used.
        auto it = std::find_if(t.m_Input.begin(), t.m_Input.end(),
                               [&](const cInputMsg& m)
                               {
                                   return m.m_Msg.hwnd == found.m_Msg.hwnd && m.m_Msg.message == uMsg &&
                                          m.m_Msg.time == found.m_Msg.time &&
                                          m.m_Msg.wParam == found.m_Msg.wParam &&
                                          m.m_Msg.lParam == found.m_Msg.lParam;
                               });
        // A key a hook drops is removed even on a look that would leave messages in place;
        // otherwise the loop would find it again forever.
        if (bDrop || bRemove)
        {
            if (it != t.m_Input.end())
                t.m_Input.erase(it);
            if (bDrop)
            {
                // A dropped key still counts for the key state, as the key was pressed.
                Retrieved(t, found);
                continue;
            }
        }
        // Runs for a look without removal too. Retrieving the same press again finds 0x80 set, so
        // the toggle does not flip a second time.
        Retrieved(t, found);
        *pMsg = found.m_Msg;
        return true;
    }
}

// Letter and digit key codes equal their ASCII characters, and scan codes run on along a keyboard
// row, so the place in the row gives the code: E is third in the second row, 0x10 + 2 = 0x12. F3
// gives 0x3B + 2 = 0x3D. Keys not covered give 0.
UINT ScanCodeOfVk(UINT uVk)
{
    static const char* const kRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const UINT kFirst[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
        for (const char* p = kRows[r]; *p; ++p)
            if (static_cast<UINT>(*p) == uVk)
                return kFirst[r] + static_cast<UINT>(p - kRows[r]);
    if (uVk >= VK_F1 && uVk <= VK_F10)
        return 0x3B + (uVk - VK_F1);
    switch (uVk)
    {
        case VK_ESCAPE:
            return 0x01;
        case VK_BACK:
            return 0x0E;
        case VK_TAB:
            return 0x0F;
        case VK_RETURN:
            return 0x1C;
        case VK_CONTROL:
            return 0x1D;
        case VK_SHIFT:
            return 0x2A;
        case VK_MENU:
            return 0x38;
        case VK_SPACE:
            return 0x39;
        case VK_HOME:
            return 0x47;
        case VK_UP:
            return 0x48;
        case VK_PRIOR:
            return 0x49;
        case VK_LEFT:
            return 0x4B;
        case VK_RIGHT:
            return 0x4D;
        case VK_END:
            return 0x4F;
        case VK_DOWN:
            return 0x50;
        case VK_NEXT:
            return 0x51;
        case VK_INSERT:
            return 0x52;
        case VK_DELETE:
            return 0x53;
    }
    return 0;
}

// ---- From the host ---------------------------------------------------------------------------------

DWORD InputMouseMove(POINT ptScreen)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    // Kept even when no window is hit: button and wheel events carry no position of their own and
    // use this one.
    Wm().m_ptCursor = ptScreen;
    // During capture the move goes to the capturing window's top-level window, wherever the
    // pointer is.
    HWND hCapture = Wm().m_hGlobalCapture;
    HWND hTop = hCapture ? TopLevelOf(FindWnd(hCapture))->m_hWnd : TopLevelAt(ptScreen);
    cRawInput raw;
    raw.m_Kind = cRawInput::kMouseMove;
    raw.m_pt = ptScreen;
    return hTop ? Deliver(hTop, raw) : 0;
}

namespace
{

// Shared by plain buttons and quick clicks. The button acts at the last position InputMouseMove
// stored, so a move to the wanted point must come first. Returns the thread that got the event, or
// 0.
DWORD DeliverMouseButton(UINT uVkButton, bool bDown, bool bQuickClick)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    BYTE& down = Wm().m_abKeyDown[uVkButton & 0xFF];
    // Set only when the button goes from up to down, so a repeated press without a release is not
    // counted again.
    if (bDown && !down)
        Wm().m_abKeyPressed[uVkButton & 0xFF] = 1;
    // Updated before Deliver, which reads it for the message's key flags: a left press carries
    // MK_LBUTTON and its release does not.
    down = bDown ? 1 : 0;
    POINT pt = Wm().m_ptCursor;
    HWND hCapture = Wm().m_hGlobalCapture;
    HWND hTop = hCapture ? TopLevelOf(FindWnd(hCapture))->m_hWnd : TopLevelAt(pt);
    cRawInput raw;
    raw.m_Kind = cRawInput::kButton;
    raw.m_pt = pt;
    raw.m_uVk = uVkButton;
    raw.m_bDown = bDown;
    const DWORD dwThread = hTop ? Deliver(hTop, raw) : 0;
    // Timers are held only if a thread took the press.
    if (bDown && bQuickClick && dwThread)
        ThreadInput(dwThread).m_uTimersHeldBy = uVkButton;
    if (!bDown)
    {
        // The thread that takes the release lets its timers go once it has taken it (GenerateInput);
        // any other that a click's press held (its window went meanwhile) gets no release to wait for.
        for (auto& [dwId, t] : Wm().m_Threads)
            if (t.m_uTimersHeldBy == uVkButton && dwId != dwThread)
                t.m_uTimersHeldBy = 0;
    }
    return dwThread;
}

} // namespace

DWORD InputMouseButton(UINT uVkButton, bool bDown)
{
    return DeliverMouseButton(uVkButton, bDown, false);
}

// A press whose release follows at once. Timers of the thread that takes it stay held until it
// converts the release, so InputMouseButton must be called for the same button with bDown false.
DWORD InputMouseClickPress(UINT uVkButton)
{
    return DeliverMouseButton(uVkButton, true, true);
}

void InputMouseWheel(int nDelta)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kWheel;
    raw.m_pt = Wm().m_ptCursor;
    raw.m_nWheel = nDelta;
    // Sent to the foreground window, not the one under the pointer, and dropped when there is
    // none.
    if (Wm().m_hForeground)
        Deliver(Wm().m_hForeground, raw);
}

DWORD InputKey(UINT uVk, UINT uScan, bool bExtended, bool bDown, const std::string& cp932Char)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    BYTE& down = Wm().m_abKeyDown[uVk & 0xFF];
    cRawInput raw;
    raw.m_Kind = cRawInput::kKey;
    // Read before the state is overwritten below. This tells auto-repeat from a first press.
    raw.m_bWasDown = down != 0;
    if (bDown && !down)
        Wm().m_abKeyPressed[uVk & 0xFF] = 1;
    down = bDown ? 1 : 0;
    raw.m_uVk = uVk & 0xFF;
    raw.m_uScan = uScan;
    raw.m_bExtended = bExtended;
    raw.m_bDown = bDown;
    raw.m_strChar = cp932Char;
    // Read after the update, so pressing Alt itself already counts as Alt held. Both flags are
    // fixed now, as the keys may change before the thread converts the event.
    raw.m_bAlt = Wm().m_abKeyDown[VK_MENU] != 0;
    raw.m_bCtrl = Wm().m_abKeyDown[VK_CONTROL] != 0;
    return Wm().m_hForeground ? Deliver(Wm().m_hForeground, raw) : 0;
}

void InputComposition(const std::string& cp932Text, int nCursorBytes)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kComposition;
    raw.m_strText = cp932Text;
    // Counted in bytes of the CP932 text, so a double-byte character counts as 2.
    raw.m_nCursor = nCursorBytes;
    if (Wm().m_hForeground)
        Deliver(Wm().m_hForeground, raw);
}

// Ends the composition. Empty text closes it without a result.
DWORD InputCompositionResult(const std::string& cp932Text)
{
    EnsureWindowManager();
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kCompositionEnd;
    raw.m_strText = cp932Text;
    return Wm().m_hForeground ? Deliver(Wm().m_hForeground, raw) : 0;
}

void InputCloseRequest(HWND hTop)
{
    // Posted as an ordinary message rather than queued as raw input, so it is not ordered against
    // mouse and key events still waiting.
    PostMessageA(hTop, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void InputSysCommand(HWND hTop, UINT uCommand)
{
    PostMessageA(hTop, WM_SYSCOMMAND, uCommand, 0);
}

void InputClientMoved(HWND hTop, const RECT& rcClientScreen)
{
    // Only queued here; the owning thread moves the window when it converts the event, in turn
    // with its other input.
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kClientMoved;
    raw.m_rc = rcClientScreen;
    Deliver(hTop, raw);
}

// Queued like other input, so the owning thread activates the window after the events that came
// before.
void InputActivated(HWND hTop)
{
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kActivate;
    Deliver(hTop, raw);
}

// True once the thread has no input left and its queue's idle count has caught up with its change
// count. The two locks are taken one after the other, never together. A thread without a queue
// counts as done.
bool InputHandled(DWORD dwThread)
{
    {
        cWmGuard guard(WmLock());
        if (InputWaitingLocked(dwThread))
            return false;
    }
    std::shared_ptr<cMessageQueue> queue = QueueOfThread(dwThread);
    if (!queue)
        return true;
    std::lock_guard<std::mutex> guard(WaitLock());
    return queue->IdleCountLocked() == queue->ChangeCountLocked();
}

// Delivered to the foreground window's thread, which does the deactivating; without a foreground
// window there is nothing to do.
void InputDeactivated()
{
    cWmGuard guard(WmLock());
    cRawInput raw;
    raw.m_Kind = cRawInput::kDeactivate;
    if (Wm().m_hForeground)
        Deliver(Wm().m_hForeground, raw);
}

} // namespace plat
