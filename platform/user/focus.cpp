// Activation, the keyboard focus, mouse capture and enabling.
#include "host/host.h"
#include "kernel/thread.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

// The caller holds the window manager's lock. WS_DISABLED is not looked at here; ActivateNextAfter
// tests it separately.
bool CanActivateLocked(cWindow& w)
{
    return !w.m_hParent && !w.m_bDestroying && (w.m_dwStyle & WS_VISIBLE) && !(w.m_dwStyle & WS_MINIMIZE);
}

// The top-level windows of a thread, for WM_ACTIVATEAPP.
std::vector<HWND> TopLevelsOfThread(DWORD dwThreadId)
{
    // Called with the lock held. The handles are copied out so that the caller can send messages
    // to them after it has let the lock go.
    std::vector<HWND> out;
    for (HWND h : Wm().m_TopLevel)
        if (cWindow* w = FindWnd(h))
            if (w->m_dwThreadId == dwThreadId && !w->m_bDestroying)
                out.push_back(h);
    return out;
}

// WM_ACTIVATEAPP's lParam names the thread of the other program; the layer does not know another
// program's threads, so a program that comes or goes elsewhere is named by this stand-in. It is never
// 0: a receiver tells the host's switches from its own WM_ACTIVATEAPP (1, 0) by it.
constexpr DWORD kOtherProgramThread = 0xFFFFFFFEu;

void RaiseWithOwned(HWND hWnd)
{
    // SWP_NOACTIVATE keeps this a pure change of order; ActivateWindow sends the activation
    // messages itself.
    SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

// Makes the top-level window of hWnd active and foreground. The state changes under the lock and
// the messages go out after it is released, as their handlers may call back into functions that
// take it. The order is: the old window goes inactive, the thread's windows hear WM_ACTIVATEAPP,
// the new window is raised and told, and last the host is notified.
void ActivateWindow(HWND hWnd, bool bByMouse)
{
    HWND hOld;
    DWORD dwSelf = CurrentThreadId();
    bool bAppChange;
    DWORD dwOther = kOtherProgramThread;
    std::vector<HWND> appWindows;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return;
        w = TopLevelOf(w);
        hWnd = w->m_hWnd;
        // Only the window's own thread may activate it; SetForegroundWindow passes the call to
        // that thread.
        if (w->m_dwThreadId != dwSelf)
            return;
        cThreadInput& t = ThreadInput(dwSelf);
        hOld = t.m_hActive;
        HWND hFore = Wm().m_hForeground;
        cWindow* fore = FindWnd(hFore);
        // With no foreground window, or one of another thread, this thread is coming to the front
        // and its top-level windows must be told.
        bAppChange = !fore || fore->m_dwThreadId != dwSelf;
        dwOther = fore && fore->m_dwThreadId != dwSelf ? fore->m_dwThreadId : kOtherProgramThread;
        // Already active and in front, so nothing is sent. A window that is active while another
        // thread is in front goes on.
        if (hOld == hWnd && !bAppChange)
            return;
        // Set before any message is sent, so a handler that asks for the active window gets the
        // new one, and activating the same window again from a handler returns at the check above.
        t.m_hActive = hWnd;
        Wm().m_hForeground = hWnd;
        if (bAppChange)
            appWindows = TopLevelsOfThread(dwSelf);
    }
    // When the thread only comes back to the front, hOld is hWnd and must not be told that it goes
    // inactive.
    if (hOld && hOld != hWnd && IsWindow(hOld))
    {
        SendInternal(hOld, WM_NCACTIVATE, FALSE, 0);
        SendInternal(hOld, WM_ACTIVATE, MAKELONG(WA_INACTIVE, IsIconic(hOld)),
                     reinterpret_cast<LPARAM>(hWnd));
    }
    for (HWND h : appWindows)
        SendInternal(h, WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(dwOther));
    RaiseWithOwned(hWnd);
    SendInternal(hWnd, WM_NCACTIVATE, TRUE, 0);
    // The low word says whether a click caused it, the high word whether the window is minimized;
    // lParam names the window that was active before.
    SendInternal(hWnd, WM_ACTIVATE, MAKELONG(bByMouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hWnd)),
                 reinterpret_cast<LPARAM>(hOld));
    NotifyHostChanged(hWnd);
}

void DeactivateForeground()
{
    HWND hOld;
    DWORD dwThread;
    std::vector<HWND> appWindows;
    {
        cWmGuard guard(WmLock());
        hOld = Wm().m_hForeground;
        cWindow* w = FindWnd(hOld);
        if (!w)
            return;
        dwThread = w->m_dwThreadId;
        Wm().m_hForeground = nullptr;
        ThreadInput(dwThread).m_hActive = nullptr;
        appWindows = TopLevelsOfThread(dwThread);
    }
    // The window's own thread handles it; another thread's windows get it sent.
    SendInternal(hOld, WM_NCACTIVATE, FALSE, 0);
    SendInternal(hOld, WM_ACTIVATE, WA_INACTIVE, 0);
    for (HWND h : appWindows)
        SendInternal(h, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(kOtherProgramThread));
    HWND hFocus;
    {
        cWmGuard guard(WmLock());
        // Read only now, because a handler of the messages above may have moved the focus. It is
        // cleared before WM_KILLFOCUS goes out.
        hFocus = ThreadInput(dwThread).m_hFocus;
        ThreadInput(dwThread).m_hFocus = nullptr;
    }
    if (hFocus)
        SendInternal(hFocus, WM_KILLFOCUS, 0, 0);
}

// Hands the activation on from a top-level window that is giving it up. It acts only when hWnd is
// the active window of the calling thread; otherwise there is nothing to hand on.
void ActivateNextAfter(HWND hWnd)
{
    HWND hNext = nullptr;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w || w->m_hParent)
            return;
        cThreadInput& t = ThreadInput(w->m_dwThreadId);
        if (t.m_hActive != hWnd)
            return;
        if (w->m_dwThreadId != CurrentThreadId())
            return;
        // Its owner first (a dialog's owner gets the activation back), then the thread's next window.
        cWindow* owner = FindWnd(w->m_hOwner);
        if (owner && CanActivateLocked(*owner) && !(owner->m_dwStyle & WS_DISABLED))
            hNext = owner->m_hWnd;
        // The first window in m_TopLevel's order that can be activated and is enabled gets it; an
        // owner found above ends the loop at once.
        for (HWND h : Wm().m_TopLevel)
        {
            if (hNext)
                break;
            cWindow* c = FindWnd(h);
            if (c && c != w && c->m_dwThreadId == w->m_dwThreadId && CanActivateLocked(*c) &&
                !(c->m_dwStyle & WS_DISABLED))
                hNext = h;
        }
        // No window of the thread can take over. The foreground is cleared only if it was this
        // window, so another thread's stays.
        if (!hNext)
        {
            t.m_hActive = nullptr;
            if (Wm().m_hForeground == hWnd)
                Wm().m_hForeground = nullptr;
        }
    }
    // m_hActive still names hWnd here, so ActivateWindow sends it the inactive messages. Only
    // without a successor are they sent below.
    if (hNext)
    {
        ActivateWindow(hNext, false);
        return;
    }
    SendInternal(hWnd, WM_NCACTIVATE, FALSE, 0);
    SendInternal(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
}

} // namespace plat

using namespace plat;

// Returns the state before the call: nonzero when the window was disabled. False can therefore
// also mean an invalid handle, for which the last error is set.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    bool bWasDisabled;
    DWORD dwThread;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        bWasDisabled = (w->m_dwStyle & WS_DISABLED) != 0;
        dwThread = w->m_dwThreadId;
        // Already in the state asked for, so no WM_ENABLE is sent.
        if (bWasDisabled == !bEnable)
            return bWasDisabled;
    }
    // Focus and capture leave the window before it is marked disabled. Focus is also taken from a
    // child, which could get no input under a disabled parent.
    if (!bEnable)
    {
        HWND hFocus;
        {
            cWmGuard guard(WmLock());
            hFocus = ThreadInput(dwThread).m_hFocus;
        }
        if (hFocus && (hFocus == hWnd || IsChild(hWnd, hFocus)) && dwThread == CurrentThreadId())
            SetFocus(nullptr);
        if (GetCapture() == hWnd)
            ReleaseCapture();
    }
    {
        cWmGuard guard(WmLock());
        // Looked up again, because handlers of the focus and capture messages may have destroyed
        // the window while the lock was free.
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return bWasDisabled;
        if (bEnable)
            w->m_dwStyle &= ~WS_DISABLED;
        else
            w->m_dwStyle |= WS_DISABLED;
    }
    // Nothing is repainted for it: a control whose look follows its state repaints itself on
    // WM_ENABLE. A window disabled under a modal dialog keeps its picture as it was: a frame of the
    // drawing interfaces that no WM_PAINT of its own can draw again, or a control whose redraw is off
    // until the command that opened the dialog ends, which a repaint of the window would wipe.
    SendInternal(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    // GetParent also gives the owner of a popup, so the WS_CHILD test is needed to report owned
    // popups to the host as well.
    if (!GetParent(hWnd) || !(GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        NotifyHostChanged(hWnd);
    return bWasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    // Only the window's own style counts; a child of a disabled parent is still reported as
    // enabled.
    return w && !(w->m_dwStyle & WS_DISABLED);
}

HWND SetActiveWindow(HWND hWnd)
{
    HWND hOld = GetActiveWindow();
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w || w->m_dwThreadId != CurrentThreadId())
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    ActivateWindow(hWnd, false);
    return hOld;
}

HWND GetActiveWindow()
{
    cWmGuard guard(WmLock());
    return ThreadInput(CurrentThreadId()).m_hActive;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    DWORD dwThread;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return FALSE;
        dwThread = TopLevelOf(w)->m_dwThreadId;
    }
    if (dwThread == CurrentThreadId())
    {
        ActivateWindow(hWnd, false);
    }
    else
    {
        // Activation runs on the window's own thread.
        std::shared_ptr<cMessageQueue> queue;
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(hWnd);
            if (!w)
                return FALSE;
            // The shared pointer keeps the queue alive after the lock is released, even if the
            // window goes away meanwhile. The call carries only the handle, which ActivateWindow
            // looks up again.
            queue = w->m_pQueue;
        }
        SendToQueue(
            queue,
            [hWnd]() -> LRESULT
            {
                ActivateWindow(hWnd, false);
                return 0;
            },
            nullptr);
    }
    return TRUE;
}

HWND GetForegroundWindow()
{
    cWmGuard guard(WmLock());
    return Wm().m_hForeground;
}

// Moves the calling thread's focus and returns the window that had it. Null takes the focus away
// without changing the activation.
HWND SetFocus(HWND hWnd)
{
    DWORD dwSelf = CurrentThreadId();
    HWND hOld;
    {
        cWmGuard guard(WmLock());
        hOld = ThreadInput(dwSelf).m_hFocus;
        if (hWnd)
        {
            cWindow* w = FindWnd(hWnd);
            if (!w || w->m_dwThreadId != dwSelf)
            {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // One disabled or minimized window anywhere up the parent chain refuses the focus.
            for (cWindow* a = w; a; a = a->m_hParent ? FindWnd(a->m_hParent) : nullptr)
                if (a->m_dwStyle & (WS_DISABLED | WS_MINIMIZE))
                    return nullptr;
        }
    }
    if (hWnd)
    {
        HWND hTop = GetAncestor(hWnd, GA_ROOT);
        // The focus belongs inside the active window, so its top-level window is activated first.
        // Handlers may set the focus during that, so the old one is read again.
        if (GetActiveWindow() != hTop)
        {
            ActivateWindow(hTop, false);
            cWmGuard guard(WmLock());
            hOld = ThreadInput(dwSelf).m_hFocus;
        }
    }
    if (hOld == hWnd)
        return hOld;
    {
        cWmGuard guard(WmLock());
        // Stored before WM_KILLFOCUS, so that the check further down can tell whether a handler
        // has moved the focus on.
        ThreadInput(dwSelf).m_hFocus = hWnd;
    }
    if (hOld && IsWindow(hOld))
        SendInternal(hOld, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    if (hWnd && IsWindow(hWnd))
    {
        {
            cWmGuard guard(WmLock());
            if (ThreadInput(dwSelf).m_hFocus != hWnd)
                return hOld; // the old window moved the focus on while it lost it
        }
        SendInternal(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld), 0);
    }
    return hOld;
}

HWND GetFocus()
{
    cWmGuard guard(WmLock());
    return ThreadInput(CurrentThreadId()).m_hFocus;
}

// Captures the mouse for a window of the calling thread, recorded both for the thread and for the
// whole layer. The new window is stored before the old one gets WM_CAPTURECHANGED, and capturing
// the same window again sends nothing.
HWND SetCapture(HWND hWnd)
{
    HWND hOld;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w || w->m_dwThreadId != CurrentThreadId())
            return nullptr;
        cThreadInput& t = ThreadInput(CurrentThreadId());
        hOld = t.m_hCapture;
        t.m_hCapture = hWnd;
        Wm().m_hGlobalCapture = hWnd;
    }
    if (hOld && hOld != hWnd)
        SendInternal(hOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return hOld;
}

BOOL ReleaseCapture()
{
    HWND hOld;
    {
        cWmGuard guard(WmLock());
        cThreadInput& t = ThreadInput(CurrentThreadId());
        hOld = t.m_hCapture;
        t.m_hCapture = nullptr;
        // The layer-wide capture goes only if it is this thread's window; one set since by another
        // thread stays.
        if (Wm().m_hGlobalCapture == hOld)
            Wm().m_hGlobalCapture = nullptr;
    }
    // The capture is already gone when the handler runs, so a ReleaseCapture from inside it finds
    // nothing and sends no second message.
    if (hOld)
        SendInternal(hOld, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    cWmGuard guard(WmLock());
    // Another thread's capture is not seen here; the result is then null unless this thread has
    // one too.
    return ThreadInput(CurrentThreadId()).m_hCapture;
}
