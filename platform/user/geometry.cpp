// Window geometry: frames, positions, sizes, z-order, showing, minimising and maximising, the system
// metrics and the work area.
#include "gdi/gdi_surface.h"
#include "host/host.h"
#include "kernel/thread.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

// Keeps the rectangles and z-order of the windows and converts between screen, client and store
// coordinates. m_rcWindow is relative to the parent's client area, or to the screen for a
// top-level window, and m_rcClient to the window's own corner, so origins are found by walking up
// the parents. SetWindowPos carries a change through: it asks the window, stores rectangle, style
// and z-order, recalculates the client area, invalidates and then notifies; MoveWindow and
// ShowWindow build on it. WmLock guards the window state but is released before a window procedure
// is called, so windows are looked up again by handle afterwards.
RECT g_rcHostWorkArea{0, 0, 0, 0};
// While this is false, WorkArea derives the area from the display size.
bool g_bHostWorkArea = false;

void MoveInList(std::vector<HWND>& list, HWND h, HWND hAfter)
{
    auto it = std::find(list.begin(), list.end(), h);
    if (it == list.end())
        return;
    list.erase(it);
    // The front of the list is the top of the z-order. The topmost band is not handled here:
    // SetWindowPos sets the style bit and SortTopLevel puts the bands right.
    if (hAfter == HWND_TOP || hAfter == HWND_TOPMOST || hAfter == HWND_NOTOPMOST)
    {
        list.insert(list.begin(), h);
        return;
    }
    if (hAfter == HWND_BOTTOM)
    {
        list.push_back(h);
        return;
    }
    // Searched only after the erase, which shifts the positions. Moving 1 behind 2 in {1, 2, 3}
    // leaves {2, 3} and then gives {2, 1, 3}. An unknown hAfter puts the window at the front.
    auto at = std::find(list.begin(), list.end(), hAfter);
    list.insert(at == list.end() ? list.begin() : at + 1, h);
}

// Top-level windows keep the topmost ones first, and owned windows above their owners.
void SortTopLevel()
{
    std::vector<HWND>& tops = Wm().m_TopLevel;
    // A stable partition keeps the order inside the topmost and the ordinary group.
    std::stable_partition(tops.begin(), tops.end(),
                          [](HWND h)
                          {
                              cWindow* w = FindWnd(h);
                              return w && (w->m_dwExStyle & WS_EX_TOPMOST);
                          });
    // One pass may not be enough. Take {main, tip, dialog}, the tip owned by the dialog and the
    // dialog by main: the first pass gives {dialog, main, tip}, the second {tip, dialog, main}.
    // The limit on passes ends the loop even if owners form a ring.
    for (size_t pass = 0; pass < tops.size(); ++pass)
    {
        bool bMoved = false;
        for (size_t i = 0; i < tops.size(); ++i)
        {
            cWindow* w = FindWnd(tops[i]);
            if (!w || !w->m_hOwner)
                continue;
            auto owner = std::find(tops.begin(), tops.end(), w->m_hOwner);
            if (owner != tops.end() && owner < tops.begin() + static_cast<long>(i))
            {
                HWND h = tops[i];
                tops.erase(tops.begin() + static_cast<long>(i));
                // The erase made the old iterator invalid, so the owner is looked up once more
                // before the insert.
                owner = std::find(tops.begin(), tops.end(), w->m_hOwner);
                tops.insert(owner, h);
                bMoved = true;
            }
        }
        if (!bMoved)
            break;
    }
}

// WS_MINIMIZE is tested first and wins if both bits are set.
UINT SizeKind(const cWindow& w)
{
    return (w.m_dwStyle & WS_MINIMIZE)   ? SIZE_MINIMIZED
           : (w.m_dwStyle & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                         : SIZE_RESTORED;
}

} // namespace

RECT FrameMargins(DWORD dwStyle, DWORD dwExStyle, bool bChild, bool bMenu)
{
    RECT m{0, 0, 0, 0};
    LONG b = 0;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared;
    // testing for nonzero would give a caption to a window with a plain border.
    if (!bChild && (dwStyle & WS_CAPTION) == WS_CAPTION)
        m.top += GetSystemMetrics(SM_CYCAPTION);
    // Only one of these three borders counts, the sizing frame first, while the two edge styles
    // below add to it. A top-level window with caption and sizing frame gets 4 on each side and 19
    // + 4 = 23 on top, or 42 with a menu.
    if (dwStyle & WS_THICKFRAME)
        b += GetSystemMetrics(SM_CXFRAME);
    else if ((dwStyle & WS_DLGFRAME) || (dwExStyle & WS_EX_DLGMODALFRAME))
        b += GetSystemMetrics(SM_CXDLGFRAME);
    else if (dwStyle & WS_BORDER)
        b += GetSystemMetrics(SM_CXBORDER);
    if (dwExStyle & WS_EX_CLIENTEDGE)
        b += GetSystemMetrics(SM_CXEDGE);
    if (dwExStyle & WS_EX_STATICEDGE)
        b += GetSystemMetrics(SM_CXBORDER);
    m.left += b;
    m.right += b;
    m.top += b;
    m.bottom += b;
    if (bMenu)
        m.top += GetSystemMetrics(SM_CYMENU);
    return m;
}

// Calls ClientOriginOnScreen for the parent, which calls back here, until a window has no parent.
// With a top-level window at (100, 50) whose client area starts at (4, 23), a child at (10, 10) is
// at (114, 83) on the screen.
POINT WindowOriginOnScreen(cWindow& wnd)
{
    POINT p{wnd.m_rcWindow.left, wnd.m_rcWindow.top};
    cWindow* parent = wnd.m_hParent ? FindWnd(wnd.m_hParent) : nullptr;
    if (parent)
    {
        POINT o = ClientOriginOnScreen(*parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

POINT ClientOriginOnScreen(cWindow& wnd)
{
    POINT p = WindowOriginOnScreen(wnd);
    return POINT{p.x + wnd.m_rcClient.left, p.y + wnd.m_rcClient.top};
}

bool HostDrawsFrame(DWORD dwStyle)
{
    return (dwStyle & WS_CAPTION) == WS_CAPTION || (dwStyle & WS_THICKFRAME);
}

// The part of the window its store covers, relative to the window's corner. A frame drawn by the
// host is left out: a 200 by 100 window with caption and sizing frame gives {4, 23, 196, 96}. A
// menu bar stays inside, which is why bMenu is passed as false.
RECT StoreRectInWindow(const cWindow& top)
{
    const LONG width = top.m_rcWindow.right - top.m_rcWindow.left;
    const LONG height = top.m_rcWindow.bottom - top.m_rcWindow.top;
    const RECT m = HostDrawsFrame(top.m_dwStyle) ? FrameMargins(top.m_dwStyle, top.m_dwExStyle, false, false)
                                                 : RECT{0, 0, 0, 0};
    // The max calls keep the rectangle from turning inside out when the window is smaller than its
    // frame.
    RECT r{m.left, m.top, std::max(m.left, width - m.right), std::max(m.top, height - m.bottom)};
    // A procedure's own WM_NCCALCSIZE may give the client area more than that.
    const RECT& c = top.m_rcClient;
    return RECT{std::min(r.left, c.left), std::min(r.top, c.top), std::max(r.right, c.right),
                std::max(r.bottom, c.bottom)};
}

POINT StoreOriginOnScreen(cWindow& top)
{
    const POINT o = WindowOriginOnScreen(top);
    const RECT r = StoreRectInWindow(top);
    return POINT{o.x + r.left, o.y + r.top};
}

// Both points are on the screen, so the window's position cancels out. With caption, sizing frame
// and menu, the client area at (4, 42) less the store at (4, 23) gives (0, 19).
POINT ClientOriginInStore(cWindow& wnd)
{
    cWindow* top = TopLevelOf(&wnd);
    POINT a = ClientOriginOnScreen(wnd);
    POINT b = StoreOriginOnScreen(*top);
    return POINT{a.x - b.x, a.y - b.y};
}

bool VisibleInStore(cWindow& wnd, bool bWholeWindow, RECT* prcVisible)
{
    cWindow* top = TopLevelOf(&wnd);
    // On this path prcVisible is left unset, so a caller must look at the result first.
    if (!top->m_pStore)
        return false;
    POINT b = StoreOriginOnScreen(*top);
    RECT vis{0, 0, top->m_pStore->m_nWidth, top->m_pStore->m_nHeight};
    // Cuts the store down by the client area of the window and of each ancestor; only the window
    // itself may count with its frame. Siblings lying above it are not taken off.
    for (cWindow* w = &wnd; w; w = w->m_hParent ? FindWnd(w->m_hParent) : nullptr)
    {
        RECT r;
        if (w == &wnd && bWholeWindow)
        {
            POINT o = WindowOriginOnScreen(*w);
            r = RECT{o.x - b.x, o.y - b.y, o.x - b.x + (w->m_rcWindow.right - w->m_rcWindow.left),
                     o.y - b.y + (w->m_rcWindow.bottom - w->m_rcWindow.top)};
        }
        else
        {
            POINT o = ClientOriginOnScreen(*w);
            r = RECT{o.x - b.x, o.y - b.y, o.x - b.x + (w->m_rcClient.right - w->m_rcClient.left),
                     o.y - b.y + (w->m_rcClient.bottom - w->m_rcClient.top)};
        }
        vis.left = std::max(vis.left, r.left);
        vis.top = std::max(vis.top, r.top);
        vis.right = std::min(vis.right, r.right);
        vis.bottom = std::min(vis.bottom, r.bottom);
    }
    // A crossed or empty intersection becomes all zeros, so the caller never gets negative sizes.
    if (vis.right <= vis.left || vis.bottom <= vis.top)
        vis = RECT{0, 0, 0, 0};
    *prcVisible = vis;
    return vis.right > vis.left;
}

// One hidden, redraw-blocked or dying ancestor is enough to make a window count as not shown. The
// caller must hold WmLock, here and in IsEnabledLocked.
bool IsShownLocked(cWindow& wnd)
{
    for (cWindow* w = &wnd; w; w = w->m_hParent ? FindWnd(w->m_hParent) : nullptr)
        if (!(w->m_dwStyle & WS_VISIBLE) || w->m_bNoRedraw || w->m_bDestroying)
            return false;
    return true;
}

bool IsEnabledLocked(cWindow& wnd)
{
    for (cWindow* w = &wnd; w; w = w->m_hParent ? FindWnd(w->m_hParent) : nullptr)
        if (w->m_dwStyle & WS_DISABLED)
            return false;
    return true;
}

RECT WorkArea()
{
    cWmGuard guard(WmLock());
    if (g_bHostWorkArea)
        return g_rcHostWorkArea;
    cDisplayFormat d = GetDisplayFormat();
    // Without an area from the host, 40 pixels at the bottom are left out, and the height never
    // falls below 1.
    return RECT{0, 0, d.nWidth, std::max<LONG>(d.nHeight - 40, 1)};
}

void SetHostWorkArea(const RECT& rc)
{
    cWmGuard guard(WmLock());
    g_rcHostWorkArea = rc;
    g_bHostWorkArea = true;
}

void FillDefaultMinMax(HWND hWnd, MINMAXINFO& mmi)
{
    DWORD dwStyle = 0, dwExStyle = 0;
    {
        cWmGuard guard(WmLock());
        if (cWindow* w = FindWnd(hWnd))
        {
            dwStyle = w->m_dwStyle;
            dwExStyle = w->m_dwExStyle;
        }
    }
    // WS_CAPTION is masked out so that only the outer border is counted. This takes WS_BORDER and
    // WS_DLGFRAME with it, leaving the sizing frame and the extended styles.
    RECT m = FrameMargins(dwStyle & ~WS_CAPTION, dwExStyle, false, false);
    RECT work = WorkArea();
    // A maximised window is larger than the work area by its borders, which then lie just outside.
    // For a work area of 1920 by 1040 at (0, 0) and a sizing frame, that is 1928 by 1048 at (-4,
    // -4).
    mmi.ptMaxSize =
        POINT{work.right - work.left + m.left + m.right, work.bottom - work.top + m.top + m.bottom};
    mmi.ptMaxPosition = POINT{work.left - m.left, work.top - m.top};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
    cDisplayFormat d = GetDisplayFormat();
    mmi.ptMaxTrackSize = POINT{d.nWidth + m.left + m.right, d.nHeight + m.top + m.bottom};
}

bool RecalcClient(HWND hWnd)
{
    NCCALCSIZE_PARAMS p{};
    RECT rcWindow;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return false;
        rcWindow = w->m_rcWindow;
    }
    p.rgrc[0] = rcWindow;
    // With wParam FALSE the message carries a single RECT: the window rectangle goes in and the
    // client rectangle comes back, in the same coordinates. The lock is free during the call, so
    // the window may be gone afterwards.
    CallProcAnyThread(hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
        return false;
    RECT c = p.rgrc[0];
    // Whatever the procedure answered is forced inside the window, with left <= right and top <=
    // bottom. std::clamp needs ordered bounds itself; SetWindowPos provides them by raising
    // negative sizes to 0.
    c.left = std::clamp(c.left, rcWindow.left, rcWindow.right);
    c.right = std::clamp(c.right, c.left, rcWindow.right);
    c.top = std::clamp(c.top, rcWindow.top, rcWindow.bottom);
    c.bottom = std::clamp(c.bottom, c.top, rcWindow.bottom);
    const RECT old = w->m_rcClient;
    // Stored relative to the window's corner, so a plain move needs no recalculation: client {104,
    // 73, 296, 146} in a window at (100, 50) becomes {4, 23, 196, 96}.
    w->m_rcClient =
        RECT{c.left - rcWindow.left, c.top - rcWindow.top, c.right - rcWindow.left, c.bottom - rcWindow.top};
    FitStore(*w);
    // Reports a change of size only; a client area that merely shifted inside the window gives
    // false.
    return (old.right - old.left) != (c.right - c.left) || (old.bottom - old.top) != (c.bottom - c.top);
}

POINT ClientOriginRelative(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
        return POINT{0, 0};
    // In the parent's client coordinates, or the screen's for a top-level window, as WM_MOVE
    // carries them.
    return POINT{w->m_rcWindow.left + w->m_rcClient.left, w->m_rcWindow.top + w->m_rcClient.top};
}

// The defaults of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
void DefWindowPosChanging(HWND hWnd, WINDOWPOS* wp)
{
    DWORD dwStyle;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return;
        dwStyle = w->m_dwStyle;
    }
    // ShowWindow sets the minimise or maximise bit before it calls SetWindowPos, so the sizes it
    // picks for those states are not limited here.
    if ((wp->flags & SWP_NOSIZE) || (dwStyle & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    // Popups and children without a sizing frame may have any size; other windows are held to the
    // limits below.
    if (!(dwStyle & WS_THICKFRAME) && (dwStyle & (WS_POPUP | WS_CHILD)))
        return;
    MINMAXINFO mmi{};
    FillDefaultMinMax(hWnd, mmi);
    SendInternal(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The window may have set a maximum below its minimum. The inner max keeps the bounds of the
    // clamp in order, and the minimum wins.
    wp->cx =
        std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    wp->cy =
        std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
}

void DefWindowPosChanged(HWND hWnd, const WINDOWPOS* wp)
{
    UINT kind;
    RECT rc;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return;
        kind = SizeKind(*w);
        rc = w->m_rcClient;
    }
    // SetWindowPos fills these flags by what really changed, so a window that kept its size gets
    // no WM_SIZE. Since it is this default that sends WM_SIZE and WM_MOVE, a window procedure that
    // handles WM_WINDOWPOSCHANGED without passing it on receives neither.
    if (!(wp->flags & SWP_NOSIZE))
        SendInternal(hWnd, WM_SIZE, kind, MAKELONG(rc.right - rc.left, rc.bottom - rc.top));
    if (!(wp->flags & SWP_NOMOVE))
    {
        POINT o = ClientOriginRelative(hWnd);
        SendInternal(hWnd, WM_MOVE, 0, MAKELONG(o.x, o.y));
    }
}

} // namespace plat

using namespace plat;

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    bool bTop;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        bTop = !w->m_hParent;
        // Fills in the current values where the caller's are to be ignored, so the window sees its
        // true rectangle in WM_WINDOWPOSCHANGING and the new one can be built from wp in every
        // case.
        if (uFlags & SWP_NOMOVE)
        {
            wp.x = w->m_rcWindow.left;
            wp.y = w->m_rcWindow.top;
        }
        if (uFlags & SWP_NOSIZE)
        {
            wp.cx = w->m_rcWindow.right - w->m_rcWindow.left;
            wp.cy = w->m_rcWindow.bottom - w->m_rcWindow.top;
        }
    }
    // The handler may alter x, y, cx and cy in wp, and the new rectangle is built from them. It
    // may also destroy the window, hence the second lookup.
    if (!(uFlags & SWP_NOSENDCHANGING))
        CallProcAnyThread(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool bMoved, bSized, bWasShown, bShown, bHidden = false;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return FALSE;
        RECT old = w->m_rcWindow;
        bWasShown = IsShownLocked(*w);
        RECT rcOldInParent = old;
        // Negative sizes become 0, which RecalcClient relies on.
        RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
        bMoved = now.left != old.left || now.top != old.top;
        bSized = (now.right - now.left) != (old.right - old.left) ||
                 (now.bottom - now.top) != (old.bottom - old.top);
        w->m_rcWindow = now;
        if (uFlags & SWP_SHOWWINDOW)
            w->m_dwStyle |= WS_VISIBLE;
        if (uFlags & SWP_HIDEWINDOW)
        {
            // Remembers whether the window was visible before, so that hiding a hidden window does
            // not move the activation.
            bHidden = (w->m_dwStyle & WS_VISIBLE) != 0;
            w->m_dwStyle &= ~WS_VISIBLE;
        }
        if (!(uFlags & SWP_NOZORDER))
        {
            if (bTop)
            {
                // The style bit must be right before SortTopLevel runs, because that sorts by it.
                if (hWndInsertAfter == HWND_TOPMOST)
                    w->m_dwExStyle |= WS_EX_TOPMOST;
                else if (hWndInsertAfter == HWND_NOTOPMOST)
                    w->m_dwExStyle &= ~WS_EX_TOPMOST;
                MoveInList(Wm().m_TopLevel, hWnd, hWndInsertAfter);
                SortTopLevel();
            }
            else if (cWindow* p = FindWnd(w->m_hParent))
            {
                MoveInList(p->m_Children, hWnd, hWndInsertAfter);
            }
        }
        bShown = IsShownLocked(*w);
        if (!(uFlags & SWP_NOREDRAW) && (bMoved || bSized || bShown != bWasShown || !(uFlags & SWP_NOZORDER)))
        {
            if (!bTop)
            {
                if (cWindow* p = FindWnd(w->m_hParent))
                {
                    // Both rectangles are already in the parent's client coordinates. The parent
                    // repaints what the child uncovered at the old place and what lies under it at
                    // the new one.
                    RECT a = rcOldInParent;
                    if (bWasShown)
                        InvalidateLocked(*p, &a, true, false);
                    if (bShown)
                        InvalidateLocked(*p, &now, true, false);
                }
            }
        }
    }
    // Runs without the lock, since it calls the window procedure. A move alone skips it, because
    // the client area is stored relative to the window.
    const bool bClientSized = (bSized || (uFlags & SWP_FRAMECHANGED)) && RecalcClient(hWnd);
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return FALSE;
        if (bTop && (uFlags & SWP_SHOWWINDOW))
            FitStore(*w);
        bool bRedraw = !(uFlags & SWP_NOREDRAW) && bShown;
        UINT cs = w->m_pClass->m_Info.style;
        if (bRedraw && (bShown != bWasShown || (uFlags & SWP_FRAMECHANGED) ||
                        (bSized && (bTop || (cs & (CS_HREDRAW | CS_VREDRAW))))))
            InvalidateLocked(*w, nullptr, true, true);
        else if (bRedraw && bSized)
            InvalidateLocked(*w, nullptr, true, true); // the newly exposed part, at least
    }
    WINDOWPOS done = wp;
    // Adds the no-move and no-size flags when nothing changed, whatever the caller passed:
    // MoveWindow to the rectangle a window already has leads to neither WM_MOVE nor WM_SIZE.
    done.flags = uFlags | (bMoved ? 0 : SWP_NOMOVE) | (bSized ? 0 : SWP_NOSIZE);
    // A frame that changed (a menu bar set or taken away) resizes the client area inside a window
    // of the same size: the window hears of it by WM_SIZE as of any other resize, and lays out its
    // children again.
    if (bClientSized)
        done.flags &= ~SWP_NOSIZE;
    CallProcAnyThread(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    // Only top-level windows take part in activation. Hiding one passes it on; otherwise a shown
    // window is activated only by its own thread, and not if the caller or WS_EX_NOACTIVATE
    // forbids it.
    if (bTop)
    {
        if (bHidden)
            ActivateNextAfter(hWnd);
        else if (!(uFlags & SWP_NOACTIVATE) && bShown &&
                 !(GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) &&
                 GetWindowThreadProcessId(hWnd, nullptr) == CurrentThreadId())
            ActivateWindow(hWnd, false);
        NotifyHostChanged(hWnd);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    // Keeps z-order and activation as they are; only the rectangle can change.
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    // The desktop is answered from the display format, without a window lookup.
    if (hWnd == DesktopHandle())
    {
        cDisplayFormat d = GetDisplayFormat();
        *lpRect = RECT{0, 0, d.nWidth, d.nHeight};
        return TRUE;
    }
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT o = WindowOriginOnScreen(*w);
    *lpRect = RECT{o.x, o.y, o.x + w->m_rcWindow.right - w->m_rcWindow.left,
                   o.y + w->m_rcWindow.bottom - w->m_rcWindow.top};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    if (hWnd == DesktopHandle())
        return GetWindowRect(hWnd, lpRect);
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = RECT{0, 0, w->m_rcClient.right - w->m_rcClient.left, w->m_rcClient.bottom - w->m_rcClient.top};
    return TRUE;
}

namespace
{

// Null and the desktop stand for the screen, with origin (0, 0). MapWindowPoints depends on this,
// while ScreenToClient and ClientToScreen refuse null before they call.
bool ClientOrigin(HWND hWnd, POINT* p)
{
    if (!hWnd || hWnd == DesktopHandle())
    {
        *p = POINT{0, 0};
        return true;
    }
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *p = ClientOriginOnScreen(*w);
    return true;
}

} // namespace

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    POINT o;
    if (!lpPoint || !hWnd || !ClientOrigin(hWnd, &o))
        return FALSE;
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    POINT o;
    if (!lpPoint || !hWnd || !ClientOrigin(hWnd, &o))
        return FALSE;
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    POINT a, b;
    if (!ClientOrigin(hWndFrom, &a) || !ClientOrigin(hWndTo, &b))
        return 0;
    // Adding a leads to the screen, subtracting b into the target window: with origins (104, 73)
    // and (10, 20) each point moves by (94, 53).
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i)
    {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // A result of 0 is also right for two windows with the same origin. The cleared error code
    // lets a caller tell that from a failure.
    SetLastError(0);
    return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return FALSE;
    // Grows a client rectangle to its window: {0, 0, 100, 100} with caption and sizing frame
    // becomes {-4, -23, 104, 104}.
    RECT m = FrameMargins(dwStyle, dwExStyle, (dwStyle & WS_CHILD) != 0, bMenu != FALSE);
    lpRect->left -= m.left;
    lpRect->top -= m.top;
    lpRect->right += m.right;
    lpRect->bottom += m.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

namespace
{

bool Contains(const RECT& r, POINT p)
{
    // Right and bottom edges are outside, so two windows side by side never both contain the same
    // point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND DeepestAt(cWindow& w, POINT ptScreen)
{
    // The children are in z-order with the top one first, so the first hit wins and the search
    // goes down into it without trying the others. A hidden or disabled child is passed over,
    // leaving the point to whatever lies below it or to the parent.
    for (HWND hc : w.m_Children)
    {
        cWindow* c = FindWnd(hc);
        if (!c || !(c->m_dwStyle & WS_VISIBLE) || (c->m_dwStyle & WS_DISABLED))
            continue;
        POINT o = WindowOriginOnScreen(*c);
        RECT r{o.x, o.y, o.x + c->m_rcWindow.right - c->m_rcWindow.left,
               o.y + c->m_rcWindow.bottom - c->m_rcWindow.top};
        if (Contains(r, ptScreen))
            return DeepestAt(*c, ptScreen);
    }
    return w.m_hWnd;
}

} // namespace

HWND WindowFromPoint(POINT Point)
{
    cWmGuard guard(WmLock());
    for (HWND h : Wm().m_TopLevel)
    {
        cWindow* w = FindWnd(h);
        if (!w || !(w->m_dwStyle & WS_VISIBLE) || (w->m_dwStyle & WS_MINIMIZE))
            continue;
        // A top-level m_rcWindow is already in screen coordinates. Unlike a child in DeepestAt, a
        // disabled top-level window is still found.
        if (Contains(w->m_rcWindow, Point))
            return DeepestAt(*w, Point);
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWndParent);
    if (!w)
        return nullptr;
    RECT client{0, 0, w->m_rcClient.right - w->m_rcClient.left, w->m_rcClient.bottom - w->m_rcClient.top};
    if (!Contains(client, Point))
        return nullptr;
    // Looks at direct children only, hidden and disabled ones included. Point and m_rcWindow are
    // both in the parent's client coordinates, so nothing is converted.
    for (HWND hc : w->m_Children)
    {
        cWindow* c = FindWnd(hc);
        if (c && Contains(c->m_rcWindow, Point))
            return hc;
    }
    return hWndParent;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    bool bWasVisible, bTop, bMin, bMax;
    RECT rcRestore;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        bWasVisible = (w->m_dwStyle & WS_VISIBLE) != 0;
        bTop = !w->m_hParent;
        bMin = (w->m_dwStyle & WS_MINIMIZE) != 0;
        bMax = (w->m_dwStyle & WS_MAXIMIZE) != 0;
        // A window that never saved a normal rectangle is restored to the one it has now.
        rcRestore = w->m_bHasRestore ? w->m_rcRestore : w->m_rcWindow;
    }
    UINT noActivate = bTop ? 0 : SWP_NOACTIVATE;
    auto keepRestore = [&](DWORD dwSet)
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return;
        // Only a normal window's rectangle is saved. Minimising a maximised window therefore keeps
        // the earlier normal rectangle and does not replace it with the maximised one.
        if (!(w->m_dwStyle & (WS_MINIMIZE | WS_MAXIMIZE)))
        {
            w->m_rcRestore = w->m_rcWindow;
            w->m_bHasRestore = true;
        }
        w->m_dwStyle = (w->m_dwStyle & ~(WS_MINIMIZE | WS_MAXIMIZE)) | dwSet;
    };
    switch (nCmdShow)
    {
        case SW_HIDE:
            // Already hidden: no message is sent and nothing else happens.
            if (!bWasVisible)
                return FALSE;
            SendInternal(hWnd, WM_SHOWWINDOW, FALSE, 0);
            SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!bWasVisible)
                SendInternal(hWnd, WM_SHOWWINDOW, TRUE, 0);
            if (!bMin)
            {
                keepRestore(WS_MINIMIZE);
                // Parks the window far outside the screen; its real place is in m_rcRestore, which
                // keepRestore must have saved before this call.
                SetWindowPos(hWnd, nullptr, -32000, -32000, 160, 28,
                             SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            }
            else if (!bWasVisible)
            {
                SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if (bTop)
                ActivateNextAfter(hWnd);
            return bWasVisible;
        case SW_SHOWMAXIMIZED:
        {
            if (!bWasVisible)
                SendInternal(hWnd, WM_SHOWWINDOW, TRUE, 0);
            MINMAXINFO mmi{};
            FillDefaultMinMax(hWnd, mmi);
            // The window may change the suggested size and place before they are used.
            SendInternal(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            // Must come before SetWindowPos, which overwrites the rectangle to be saved and leads
            // to a WM_SIZE whose kind is read from this style bit.
            keepRestore(WS_MAXIMIZE);
            // The limits were asked for just above, so WM_WINDOWPOSCHANGING is left out. Without
            // SWP_NOZORDER the null handle means HWND_TOP, and the window is raised.
            SetWindowPos(hWnd, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                         std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x),
                         std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y),
                         SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOSENDCHANGING | noActivate);
            return bWasVisible;
        }
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            if (!bWasVisible)
                SendInternal(hWnd, WM_SHOWWINDOW, TRUE, 0);
            if (bMin || bMax)
            {
                {
                    // The bits go first, so that the WM_SIZE sent from SetWindowPos says
                    // SIZE_RESTORED and the size limits apply again.
                    cWmGuard guard(WmLock());
                    if (cWindow* w = FindWnd(hWnd))
                        w->m_dwStyle &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                }
                SetWindowPos(hWnd, nullptr, rcRestore.left, rcRestore.top, rcRestore.right - rcRestore.left,
                             rcRestore.bottom - rcRestore.top,
                             SWP_SHOWWINDOW | SWP_FRAMECHANGED | noActivate);
            }
            else
            {
                SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | noActivate);
            }
            return bWasVisible;
        case SW_SHOW:
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
        {
            if (!bWasVisible)
                SendInternal(hWnd, WM_SHOWWINDOW, TRUE, 0);
            UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
            // Only SW_SHOW on a top-level window raises and activates it; the other cases leave
            // z-order and activation alone.
            if (nCmdShow != SW_SHOW || !bTop)
                flags |= SWP_NOACTIVATE | SWP_NOZORDER;
            SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, flags);
            return bWasVisible;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return bWasVisible;
}

BOOL IsWindowVisible(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
        return FALSE;
    // Walks up the parents as IsShownLocked does, but a window being destroyed still counts as
    // visible.
    for (cWindow* a = w; a; a = a->m_hParent ? FindWnd(a->m_hParent) : nullptr)
        if (!(a->m_dwStyle & WS_VISIBLE) || a->m_bNoRedraw)
            return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    return w && (w->m_dwStyle & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hWnd)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    return w && (w->m_dwStyle & WS_MAXIMIZE);
}

int GetSystemMetrics(int nIndex)
{
    // Read on each call, so the screen sizes follow the current display format; most other values
    // are fixed pixels that FrameMargins and FillDefaultMinMax build on.
    cDisplayFormat d = GetDisplayFormat();
    switch (nIndex)
    {
        case SM_CXSCREEN:
            return d.nWidth;
        case SM_CYSCREEN:
            return d.nHeight;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 17;
        case SM_CYCAPTION:
            return 19;
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXFULLSCREEN:
        {
            RECT w = WorkArea();
            return w.right - w.left;
        }
        case SM_CYFULLSCREEN:
        {
            RECT w = WorkArea();
            // The 19 is the caption height returned above for SM_CYCAPTION, so the two must be
            // changed together.
            return w.bottom - w.top - 19;
        }
        case SM_CXMAXIMIZED:
        {
            RECT w = WorkArea();
            // The 8 is two sizing borders of 4, in step with what FillDefaultMinMax adds for such
            // a window.
            return w.right - w.left + 8;
        }
        case SM_CYMAXIMIZED:
        {
            RECT w = WorkArea();
            return w.bottom - w.top + 8;
        }
        case SM_MOUSEPRESENT:
            return 1;
        case SM_CMOUSEBUTTONS:
            return 3;
        case SM_SWAPBUTTON:
            return 0;
    }
    // An index not listed gives 0 and sets no error, so a caller cannot tell it from a true 0 such
    // as SM_SWAPBUTTON.
    return 0;
}

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni)
{
    (void)uiParam;
    (void)fWinIni;
    // The work area is the only setting answered; any other action fails, as does a null pvParam.
    if (uiAction != SPI_GETWORKAREA || !pvParam)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<RECT*>(pvParam) = WorkArea();
    return TRUE;
}
