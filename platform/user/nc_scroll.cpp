// The standard scroll bars of windows with WS_HSCROLL / WS_VSCROLL: drawn in the non-client part
// beside and below the client area (WM_NCCALCSIZE leaves them their room) as the scroll bar control
// draws itself, and driven with the mouse: the arrows scroll a line, the page areas a page, both
// repeating while the button is held, and the thumb is dragged with SB_THUMBTRACK then
// SB_THUMBPOSITION; every press ends with SB_ENDSCROLL. The window gets WM_HSCROLL / WM_VSCROLL with
// lParam 0 and moves the thumb itself with SetScrollInfo, as on Windows.
#include "user/dialog_draw.h"
#include "user/scroll_bar.h"
#include "user/window_manager.h"

#include <algorithm>

namespace plat
{
namespace
{

// The repeat timer of an arrow or page area held down; the first repeat waits longer.
constexpr UINT_PTR kRepeatTimer = 0xFFF5;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// Where a window's bars lie, in window coordinates.
struct cBarRects
{
    bool m_bHorz = false, m_bVert = false;
    RECT m_rcHorz{0, 0, 0, 0}, m_rcVert{0, 0, 0, 0}, m_rcCorner{0, 0, 0, 0};
};

bool BarRects(HWND hWnd, cBarRects* p)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w || (w->m_dwStyle & WS_MINIMIZE))
        return false;
    const RECT c = w->m_rcClient;
    const LONG cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    p->m_bVert = (w->m_dwStyle & WS_VSCROLL) != 0;
    p->m_bHorz = (w->m_dwStyle & WS_HSCROLL) != 0;
    p->m_rcVert = RECT{c.right, c.top, c.right + cx, c.bottom};
    p->m_rcHorz = RECT{c.left, c.bottom, c.right, c.bottom + cy};
    p->m_rcCorner = RECT{c.right, c.bottom, c.right + cx, c.bottom + cy};
    return p->m_bVert || p->m_bHorz;
}

// The press being followed on this thread (the tracking loop is modal, so there is one at most).
struct cTracking
{
    HWND m_hWnd = nullptr;
    int m_nBar = SB_VERT;
    eScrollPart m_ePart = eScrollPart::kNone;
    bool m_bOver = false; // the mouse is over the pressed arrow or page area
    int m_nThumbPos = 0;
};

thread_local cTracking t_Track;

int LengthOf(const RECT& rc, bool bVert)
{
    return bVert ? rc.bottom - rc.top : rc.right - rc.left;
}

int ThicknessOf(const RECT& rc, bool bVert)
{
    return bVert ? rc.right - rc.left : rc.bottom - rc.top;
}

void DrawBar(HDC hdc, HWND hWnd, int nBar, const RECT& rc, bool bEnabled)
{
    cScrollState s;
    GetWindowBarState(hWnd, nBar, &s); // never set: an empty range, drawn disabled
    eScrollPart pressed = eScrollPart::kNone;
    if (t_Track.m_hWnd == hWnd && t_Track.m_nBar == nBar)
    {
        if (t_Track.m_ePart == eScrollPart::kThumb)
            s.m_nPos = t_Track.m_nThumbPos;
        else if (t_Track.m_bOver)
            pressed = t_Track.m_ePart;
    }
    DrawScrollBar(hdc, rc, nBar == SB_VERT, s, pressed, bEnabled && ScrollRangeUsable(s));
}

int ScrollCode(eScrollPart part)
{
    switch (part)
    {
        case eScrollPart::kArrowBack:
            return SB_LINEUP;
        case eScrollPart::kArrowFwd:
            return SB_LINEDOWN;
        case eScrollPart::kPageBack:
            return SB_PAGEUP;
        case eScrollPart::kPageFwd:
            return SB_PAGEDOWN;
        default:
            return -1;
    }
}

} // namespace

void DrawWindowScrollBars(HWND hWnd)
{
    // A hidden window's drawing is clipped away, and showing it draws its frame again: a list that is
    // filled before its dialog shows, or the closed list of a combo box, draws no bar for each line
    // added to it.
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w || !IsShownLocked(*w))
            return;
    }
    cBarRects b;
    if (!BarRects(hWnd, &b))
        return;
    HDC hdc = GetWindowDC(hWnd);
    if (!hdc)
        return;
    const bool bEnabled = IsWindowEnabled(hWnd) != FALSE;
    if (b.m_bVert)
        DrawBar(hdc, hWnd, SB_VERT, b.m_rcVert, bEnabled);
    if (b.m_bHorz)
        DrawBar(hdc, hWnd, SB_HORZ, b.m_rcHorz, bEnabled);
    if (b.m_bVert && b.m_bHorz)
        FillSysColor(hdc, b.m_rcCorner, COLOR_BTNFACE);
    ReleaseDC(hWnd, hdc);
}

void TrackWindowScrollBar(HWND hWnd, int nHit, POINT ptScreen)
{
    const int nBar = nHit == HTVSCROLL ? SB_VERT : SB_HORZ;
    const bool bVert = nBar == SB_VERT;
    cBarRects b;
    cScrollState s;
    RECT rcWindow;
    if (t_Track.m_hWnd || !BarRects(hWnd, &b) || !(bVert ? b.m_bVert : b.m_bHorz) || !IsWindowEnabled(hWnd) ||
        !GetWindowBarState(hWnd, nBar, &s) || !ScrollRangeUsable(s) || !GetWindowRect(hWnd, &rcWindow))
        return;
    const RECT rc = bVert ? b.m_rcVert : b.m_rcHorz;
    // Distances along the bar and across it for a screen point.
    auto along = [&](POINT pt)
    { return bVert ? pt.y - rcWindow.top - rc.top : pt.x - rcWindow.left - rc.left; };
    auto across = [&](POINT pt)
    { return bVert ? pt.x - rcWindow.left - rc.left : pt.y - rcWindow.top - rc.top; };
    auto layout = [&](const cScrollState& st)
    { return ScrollLayout(LengthOf(rc, bVert), ThicknessOf(rc, bVert), st); };
    const UINT uMsg = bVert ? WM_VSCROLL : WM_HSCROLL;
    auto send = [&](int code, int pos)
    { SendMessageA(hWnd, uMsg, MAKELONG(static_cast<WORD>(code), static_cast<WORD>(pos)), 0); };

    const cScrollLayout l0 = layout(s);
    const eScrollPart part = ScrollPartAt(l0, along(ptScreen));
    const int nGrab = along(ptScreen) - l0.m_nThumbAt;
    const int code = ScrollCode(part);
    t_Track = cTracking{hWnd, nBar, part, true, s.m_nPos};
    SetWindowBarTrackPos(hWnd, nBar, s.m_nPos);
    SetCapture(hWnd);
    DrawWindowScrollBars(hWnd);
    if (code >= 0)
    {
        send(code, 0);
        SetTimer(hWnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    // Whether the mouse is over the pressed arrow or page area (the thumb may have moved meanwhile).
    auto over = [&](POINT pt)
    {
        cScrollState now;
        if (!GetWindowBarState(hWnd, nBar, &now))
            return false;
        const int a = across(pt);
        return a >= 0 && a < ThicknessOf(rc, bVert) && ScrollPartAt(layout(now), along(pt)) == part;
    };
    POINT ptLast = ptScreen;
    for (;;)
    {
        if (GetCapture() != hWnd || !IsWindow(hWnd))
            break;
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0))
        {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Input converted before the capture was taken may still name the bar's hit code; every
        // mouse message carries the screen point, so each form counts the same.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
        {
            ptLast = msg.pt;
            if (part == eScrollPart::kThumb)
            {
                cScrollState now;
                if (!GetWindowBarState(hWnd, nBar, &now))
                    break;
                const int pos = ScrollTrackPosAt(layout(now), now, along(msg.pt) - nGrab);
                if (pos != t_Track.m_nThumbPos)
                {
                    t_Track.m_nThumbPos = pos;
                    SetWindowBarTrackPos(hWnd, nBar, pos);
                    DrawWindowScrollBars(hWnd);
                    send(SB_THUMBTRACK, pos);
                }
            }
            else if (over(msg.pt) != t_Track.m_bOver)
            {
                t_Track.m_bOver = !t_Track.m_bOver;
                DrawWindowScrollBars(hWnd);
            }
            continue;
        }
        if (msg.message == WM_TIMER && msg.hwnd == hWnd && msg.wParam == kRepeatTimer)
        {
            SetTimer(hWnd, kRepeatTimer, kRepeatMs, nullptr);
            // A page area stops repeating once the thumb has come under the mouse.
            t_Track.m_bOver = over(ptLast);
            if (t_Track.m_bOver)
                send(code, 0);
            DrawWindowScrollBars(hWnd);
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (code >= 0)
        KillTimer(hWnd, kRepeatTimer);
    const int nTrack = t_Track.m_nThumbPos;
    t_Track = cTracking{};
    if (GetCapture() == hWnd)
        ReleaseCapture();
    if (!IsWindow(hWnd))
        return;
    if (part == eScrollPart::kThumb)
        send(SB_THUMBPOSITION, nTrack);
    send(SB_ENDSCROLL, 0);
    DrawWindowScrollBars(hWnd);
}

bool NcScrollMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    *pResult = 0;
    switch (uMsg)
    {
        case WM_NCPAINT:
            DrawWindowScrollBars(hWnd);
            return false; // the frame's own drawing goes on
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            if (wParam != HTVSCROLL && wParam != HTHSCROLL)
                return false;
            TrackWindowScrollBar(hWnd, static_cast<int>(wParam),
                                 POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return true;
        case WM_NCDESTROY:
            ForgetWindowBars(hWnd);
            return false;
        case WM_ENABLE:
            DrawWindowScrollBars(hWnd);
            return false;
        default:
            return false;
    }
}

} // namespace plat
