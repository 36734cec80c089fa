// The caret, the cursor shapes and position, the keyboard state, the beep.
#include "host/host.h"
#include "kernel/thread.h"
#include "user/window_manager.h"

namespace plat
{
namespace
{

// The system cursors are fixed handles: their IDC_ number is all a host needs.
HCURSOR CursorHandle(ULONG_PTR id)
{
    // IDC_ARROW, 32512 or 0x7F00, becomes 0x7F007F00; CurrentCursorShape takes the base off again.
    return reinterpret_cast<HCURSOR>(0x7F000000 + id);
}

// The numbers have gaps: 32647, for one, is refused.
bool IsSystemCursor(ULONG_PTR id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32650);
}

// Reports the caret's rectangle to the host as changed pixels of the top-level window. Callers
// hold the window manager's lock, and call it while the fields still describe the place meant.
// Without a caret or its window it does nothing.
void CaretChanged(cThreadInput& t)
{
    cWindow* w = t.m_hCaret ? FindWnd(t.m_hCaret) : nullptr;
    cWindow* top = w ? TopLevelOf(w) : nullptr;
    if (!top)
        return;
    POINT o = ClientOriginInStore(*w);
    RECT rc{o.x + t.m_ptCaret.x, o.y + t.m_ptCaret.y, o.x + t.m_ptCaret.x + t.m_szCaret.cx + 1,
            o.y + t.m_ptCaret.y + t.m_szCaret.cy + 1};
    Host().PixelsChanged(top->m_hWnd, rc);
}

} // namespace

// The IDC_ number of the cursor, or 0 when it is hidden or none is set.
int CurrentCursorShape()
{
    cWmGuard guard(WmLock());
    if (Wm().m_nCursorCount < 0 || !Wm().m_hCursor)
        return 0;
    return static_cast<int>(reinterpret_cast<ULONG_PTR>(Wm().m_hCursor) - 0x7F000000);
}

} // namespace plat

using namespace plat;

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    // A thread can put a caret only in a window of its own.
    if (!w || w->m_dwThreadId != CurrentThreadId())
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    cThreadInput& t = ThreadInput(CurrentThreadId());
    // Reports the old caret's place before its fields are overwritten.
    CaretChanged(t);
    t.m_hCaret = hWnd;
    t.m_szCaret = SIZE{nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER), nHeight > 0 ? nHeight : 16};
    // The bitmap value 1 asks for a grey caret; no other value has an effect here.
    t.m_bCaretGrey = reinterpret_cast<ULONG_PTR>(hBitmap) == 1;
    t.m_ptCaret = POINT{0, 0};
    // A new caret starts hidden, until the first ShowCaret.
    t.m_nCaretHide = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (!t.m_hCaret)
        return FALSE;
    // Must come before the handle is cleared, or CaretChanged would find no window to report.
    CaretChanged(t);
    t.m_hCaret = nullptr;
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    // A null hWnd means whichever caret the thread has. Hides add up: after CreateCaret and one
    // HideCaret the count is 2, and it takes two calls here to show the caret.
    if (!t.m_hCaret || (hWnd && hWnd != t.m_hCaret) || t.m_nCaretHide == 0)
        return FALSE;
    t.m_nCaretHide--;
    CaretChanged(t);
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (!t.m_hCaret || (hWnd && hWnd != t.m_hCaret))
        return FALSE;
    t.m_nCaretHide++;
    CaretChanged(t);
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (!t.m_hCaret)
        return FALSE;
    // Once for the old place and once for the new, so that both are redrawn.
    CaretChanged(t);
    t.m_ptCaret = POINT{X, Y};
    CaretChanged(t);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    cWmGuard guard(WmLock());
    cThreadInput& t = ThreadInput(CurrentThreadId());
    if (!lpPoint || !t.m_hCaret)
        return FALSE;
    *lpPoint = t.m_ptCaret;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return 530;
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(lpCursorName);
    // Only the system cursors can be loaded: no module, and a number for a name.
    if (hInstance || !IS_INTRESOURCE(lpCursorName) || !IsSystemCursor(id))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CursorHandle(id);
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR hOld;
    {
        // The guard's block ends before the host is called, so the new handle is in place and this
        // lock released by then.
        cWmGuard guard(WmLock());
        hOld = Wm().m_hCursor;
        Wm().m_hCursor = hCursor;
    }
    if (hOld != hCursor)
        Host().CursorChanged();
    return hOld;
}

HCURSOR GetCursor()
{
    cWmGuard guard(WmLock());
    return Wm().m_hCursor;
}

int ShowCursor(BOOL bShow)
{
    int n;
    {
        cWmGuard guard(WmLock());
        // The cursor is hidden while the count is below 0, so two hides from 0 need two shows.
        n = Wm().m_nCursorCount += bShow ? 1 : -1;
    }
    Host().CursorChanged();
    return n;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cWmGuard guard(WmLock());
    *lpPoint = Wm().m_ptCursor;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    {
        cWmGuard guard(WmLock());
        // Stored at once, so GetCursorPos gives the new position without waiting for the host.
        Wm().m_ptCursor = POINT{X, Y};
    }
    Host().WarpCursor(POINT{X, Y});
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return 500;
}

SHORT GetAsyncKeyState(int vKey)
{
    if (vKey < 0 || vKey > 255)
        return 0;
    cWmGuard guard(WmLock());
    // The top bit means down now, the lowest bit pressed since the last call: 0x8001 for both.
    // Reading clears the second, so a press is reported once.
    SHORT r = (Wm().m_abKeyDown[vKey] ? static_cast<SHORT>(0x8000) : 0) | (Wm().m_abKeyPressed[vKey] ? 1 : 0);
    Wm().m_abKeyPressed[vKey] = 0;
    return r;
}

SHORT GetKeyState(int vKey)
{
    if (vKey < 0 || vKey > 255)
        return 0;
    cWmGuard guard(WmLock());
    BYTE s = Wm().m_abKeyState[vKey];
    // A key that is down gives 0xFF80, negative as a SHORT; the lowest bit is the toggle state, as
    // for Caps Lock.
    return static_cast<SHORT>(((s & 0x80) ? 0xFF80 : 0) | (s & 1));
}

BOOL MessageBeep(UINT uType)
{
    (void)uType;
    Host().Beep();
    return TRUE;
}
