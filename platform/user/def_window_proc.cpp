// DefWindowProcA: what a window does with the messages its procedure leaves alone.
#include "host/host.h"
#include "user/menu_internal.h"
#include "user/scroll_bar.h"
#include "user/window_manager.h"

#include <imm.h>

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{

// Supplies the default behaviour of a window: the size of its client area, borders, hit testing,
// text, background, control colours, cursor and input method results. DefWindowProcA offers each
// message to the menu bar, then to the window scroll bars, and only then switches on it, leaving
// the longer cases to the helpers above it. The shared state is the cWindow record, looked up
// under WmLock; what a helper needs is copied out and the lock let go before it draws, sends a
// message or tells the host. Several messages climb from child to parent by being sent on until a
// window answers.
LRESULT NcCalcSize(HWND hWnd, RECT* prc)
{
    DWORD dwStyle, dwExStyle;
    bool bChild;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return 0;
        dwStyle = w->m_dwStyle;
        dwExStyle = w->m_dwExStyle;
        bChild = w->m_hParent != nullptr;
    }
    // A minimized window has an empty client area at its top left corner.
    if (dwStyle & WS_MINIMIZE)
    {
        prc->right = prc->left;
        prc->bottom = prc->top;
        return 0;
    }
    // A menu bar lies between the frame and the client area.
    RECT m = FrameMargins(dwStyle, dwExStyle, bChild, !bChild && HasMenuBar(hWnd));
    // Window scroll bars take their room inside the frame.
    if (dwStyle & WS_VSCROLL)
        m.right += GetSystemMetrics(SM_CXVSCROLL);
    if (dwStyle & WS_HSCROLL)
        m.bottom += GetSystemMetrics(SM_CYHSCROLL);
    prc->left += m.left;
    prc->top += m.top;
    // A window smaller than its frame gets an empty client area, not a negative one: with left 0,
    // right 10 and margins of 3 and 19, left becomes 3 and right is held at 3 instead of -9.
    prc->right = std::max(prc->left, prc->right - m.right);
    prc->bottom = std::max(prc->top, prc->bottom - m.bottom);
    return 0;
}

// Draws a ring one pixel wide and shrinks r by it, so that successive calls nest inwards. The
// bottom and right sides are drawn last and so own the top right and bottom left corners.
void Edge(HDC hdc, RECT& r, int nOuterTopLeft, int nOuterBottomRight)
{
    HBRUSH a = GetSysColorBrush(nOuterTopLeft);
    HBRUSH b = GetSysColorBrush(nOuterBottomRight);
    RECT t{r.left, r.top, r.right, r.top + 1};
    FillRect(hdc, &t, a);
    RECT l{r.left, r.top, r.left + 1, r.bottom};
    FillRect(hdc, &l, a);
    RECT bt{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(hdc, &bt, b);
    RECT rt{r.right - 1, r.top, r.right, r.bottom};
    FillRect(hdc, &rt, b);
    r.left++;
    r.top++;
    r.right--;
    r.bottom--;
}

// The borders of child windows; top-level frames are the host's.
void NcPaint(HWND hWnd)
{
    DWORD dwStyle, dwExStyle;
    RECT r;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        // The host draws the frames of top-level windows with a caption or a sizing frame.
        if (!w || (!w->m_hParent && HostDrawsFrame(w->m_dwStyle)))
            return;
        dwStyle = w->m_dwStyle;
        dwExStyle = w->m_dwExStyle;
        // Moved to the origin, since the DC of GetWindowDC starts at the window's own corner.
        r = RECT{0, 0, w->m_rcWindow.right - w->m_rcWindow.left, w->m_rcWindow.bottom - w->m_rcWindow.top};
    }
    HDC hdc = GetWindowDC(hWnd);
    if (!hdc)
        return;
    // Sizing frame, dialog frame and plain border exclude one another, in this order. The client
    // and static edges below are added inside whatever was drawn, because Edge has already shrunk
    // r.
    if (dwStyle & WS_THICKFRAME)
        for (int i = 0; i < GetSystemMetrics(SM_CXFRAME); ++i)
            Edge(hdc, r, i == 1 ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT,
                 i == 0 ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
    else if ((dwStyle & WS_DLGFRAME) || (dwExStyle & WS_EX_DLGMODALFRAME))
    {
        Edge(hdc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        Edge(hdc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        Edge(hdc, r, COLOR_BTNFACE, COLOR_BTNFACE);
    }
    else if (dwStyle & WS_BORDER)
        Edge(hdc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    if (dwExStyle & WS_EX_CLIENTEDGE)
    {
        Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Edge(hdc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    }
    if (dwExStyle & WS_EX_STATICEDGE)
        Edge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ReleaseDC(hWnd, hdc);
}

// Works from the inside out: the client area first, then the scroll bars, the caption and, for
// what remains, the border. lParam holds screen coordinates.
LRESULT NcHitTest(HWND hWnd, LPARAM lParam)
{
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT rw;
    if (!GetWindowRect(hWnd, &rw))
        return HTNOWHERE;
    if (pt.x < rw.left || pt.x >= rw.right || pt.y < rw.top || pt.y >= rw.bottom)
        return HTNOWHERE;
    POINT c = pt;
    ScreenToClient(hWnd, &c);
    RECT rc;
    GetClientRect(hWnd, &rc);
    if (c.x >= 0 && c.y >= 0 && c.x < rc.right && c.y < rc.bottom)
        return HTCLIENT;
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
    // Right of the client area and within its height. The corner where two scroll bars meet passes
    // neither this test nor the next and ends as border.
    if (dwStyle & WS_VSCROLL && c.x >= rc.right && c.y >= 0 && c.y < rc.bottom)
        return HTVSCROLL;
    if (dwStyle & WS_HSCROLL && c.y >= rc.bottom && c.x >= 0 && c.x < rc.right)
        return HTHSCROLL;
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be compared; a simple bit test
    // would give each bordered window a caption.
    if (!(dwStyle & WS_CHILD) && (dwStyle & WS_CAPTION) == WS_CAPTION && c.y < 0)
        return HTCAPTION;
    return 18; // HTBORDER
}

// A null text is stored as an empty one.
LRESULT SetText(HWND hWnd, LPCSTR lpText)
{
    bool bTop;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return FALSE;
        w->m_strText = lpText ? lpText : "";
        bTop = !w->m_hParent;
    }
    // Only a window without a parent is reported to the host, and only after the lock is released.
    if (bTop)
        NotifyHostChanged(hWnd);
    return TRUE;
}

LRESULT GetText(HWND hWnd, WPARAM cch, LPSTR lpBuf)
{
    if (!lpBuf || cch == 0)
        return 0;
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    if (!w)
    {
        lpBuf[0] = 0;
        return 0;
    }
    // cch counts the terminator, so at most cch - 1 bytes of text fit.
    size_t n = std::min(w->m_strText.size(), static_cast<size_t>(cch - 1));
    // Never half a double-byte character.
    size_t i = 0;
    while (i < n)
    {
        unsigned char b = static_cast<unsigned char>(w->m_strText[i]);
        bool bLead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // With two double-byte characters and cch 4, n is 3: i goes to 2, the second lead byte has
        // no room for its partner, and 2 bytes are copied.
        if (bLead && i + 1 >= n)
            break;
        i += bLead ? 2 : 1;
    }
    std::memcpy(lpBuf, w->m_strText.data(), i);
    lpBuf[i] = 0;
    return static_cast<LRESULT>(i);
}

LRESULT EraseBackground(HWND hWnd, HDC hdc)
{
    HBRUSH hbr;
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
            return 0;
        hbr = w->m_pClass->m_Info.hbrBackground;
    }
    // 0 tells the caller that the background has not been erased.
    if (!hbr)
        return 0;
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hbr);
    // A class may give a colour index plus 1 in place of a brush: COLOR_WINDOW is 5, so a value of
    // 6 becomes the system brush for 5. Larger values are real handles.
    if (v >= 1 && v <= COLOR_INFOBK + 1)
        hbr = GetSysColorBrush(static_cast<int>(v - 1));
    RECT rc;
    GetClientRect(hWnd, &rc);
    FillRect(hdc, &rc, hbr);
    return 1;
}

// Sets the text and background colours in the control's DC and returns the brush to fill with. For
// a scroll bar only the brush is given, and the DC stays as it is.
LRESULT CtlColor(UINT uMsg, HDC hdc)
{
    int bk = (uMsg == WM_CTLCOLOREDIT || uMsg == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_BTNFACE;
    if (uMsg == WM_CTLCOLORSCROLLBAR)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
    SetTextColor(hdc, GetSysColor(bk == COLOR_WINDOW ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(hdc, GetSysColor(bk));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(bk));
}

LRESULT ImeComposition(HWND hWnd, LPARAM lParam)
{
    if (!(lParam & GCS_RESULTSTR))
        return 0;
    HIMC himc = ImmGetContext(hWnd);
    // The first call asks only for the length, in bytes; an error gives a negative number, which
    // becomes an empty text.
    LONG n = ImmGetCompositionStringA(himc, GCS_RESULTSTR, nullptr, 0);
    std::string text(static_cast<size_t>(std::max<LONG>(n, 0)), '\0');
    if (n > 0)
        ImmGetCompositionStringA(himc, GCS_RESULTSTR, text.data(), static_cast<DWORD>(n));
    // Released before the characters are sent, as those messages run the window's own code.
    ImmReleaseContext(hWnd, himc);
    for (size_t i = 0; i < text.size();)
    {
        unsigned char b = static_cast<unsigned char>(text[i]);
        bool bLead = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < text.size();
        // A pair is packed with the lead byte high, so 0x82 0xA0 becomes 0x82A0; the WM_IME_CHAR
        // case takes it apart again. A lead byte at the very end has no partner and goes alone.
        WPARAM ch = bLead ? (static_cast<WPARAM>(b) << 8) | static_cast<unsigned char>(text[i + 1]) : b;
        SendInternal(hWnd, WM_IME_CHAR, ch, 1);
        i += bLead ? 2 : 1;
    }
    return 0;
}

} // namespace
} // namespace plat

using namespace plat;

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // The menu bar's mouse, keys and drawing (menu_bar.cpp).
    LRESULT lMenuResult = 0;
    // True means that the message was dealt with and the answer is in lMenuResult, which the
    // scroll bar call shares.
    if (MenuBarMessage(hWnd, Msg, wParam, lParam, &lMenuResult))
        return lMenuResult;
    // The window scroll bars' drawing and mouse (nc_scroll.cpp).
    if (NcScrollMessage(hWnd, Msg, wParam, lParam, &lMenuResult))
        return lMenuResult;
    switch (Msg)
    {
        case WM_NCCREATE:
        {
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
            if (cs && cs->lpszName)
                SetText(hWnd, cs->lpszName);
            // FALSE here would make the creation of the window fail.
            return TRUE;
        }
        case WM_NCCALCSIZE:
            // Holds for both forms of the message: with wParam set, lParam points to an
            // NCCALCSIZE_PARAMS, whose first member is the rectangle to change.
            return NcCalcSize(hWnd, reinterpret_cast<RECT*>(lParam));
        case WM_NCPAINT:
            NcPaint(hWnd);
            return 0;
        case WM_NCHITTEST:
            return NcHitTest(hWnd, lParam);
        case WM_NCACTIVATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            // The pair paints nothing but validates the update region; otherwise WM_PAINT would
            // keep coming.
            if (BeginPaint(hWnd, &ps))
                EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
        case WM_SETTEXT:
            return SetText(hWnd, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT:
            return GetText(hWnd, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH:
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(hWnd);
            return w ? static_cast<LRESULT>(w->m_strText.size()) : 0;
        }
        case WM_SETREDRAW:
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(hWnd);
            if (w)
                w->m_bNoRedraw = !wParam;
            return 0;
        }
        case WM_WINDOWPOSCHANGING:
            DefWindowPosChanging(hWnd, reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            DefWindowPosChanged(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_ACTIVATE:
            // A minimized window takes no focus when it is activated.
            if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd))
                SetFocus(hWnd);
            return 0;
        case WM_MOUSEACTIVATE:
        {
            // GetParent returns the owner for a popup, so the WS_CHILD test keeps the message from
            // going to a window that does not contain this one.
            HWND hParent = (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
            if (hParent)
            {
                LRESULT r = SendInternal(hParent, WM_MOUSEACTIVATE, wParam, lParam);
                if (r)
                    return r;
            }
            return MA_ACTIVATE;
        }
        case WM_SETCURSOR:
        {
            HWND hParent = (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
            // The parent is asked first, and its own default asks further up, so the outermost
            // window that returns TRUE decides.
            if (hParent && SendInternal(hParent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            if (LOWORD(lParam) == HTCLIENT)
            {
                HCURSOR hCursor;
                {
                    cWmGuard guard(WmLock());
                    cWindow* w = FindWnd(hWnd);
                    hCursor = w ? w->m_pClass->m_Info.hCursor : nullptr;
                }
                // Without a class cursor the present one stays, which leaves a program free to set
                // its own.
                if (hCursor)
                {
                    SetCursor(hCursor);
                    return TRUE;
                }
                return FALSE;
            }
            // HTERROR is negative while LOWORD is unsigned, so the cast to short is needed for the
            // two to compare equal.
            if (LOWORD(lParam) != HTNOWHERE && static_cast<short>(LOWORD(lParam)) != HTERROR)
                SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_SYSCOMMAND:
            // The low four bits of the command are used by the system and must be masked off:
            // 0xF063 still counts as SC_CLOSE, 0xF060.
            switch (wParam & 0xFFF0)
            {
                case SC_MINIMIZE:
                    ShowWindow(hWnd, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(hWnd, SW_MAXIMIZE);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(hWnd, SW_RESTORE);
                    return 0;
                case SC_CLOSE:
                    // Goes through WM_CLOSE and not straight to DestroyWindow, so that the
                    // window's procedure can ask the user or refuse.
                    SendInternal(hWnd, WM_CLOSE, 0, 0);
                    return 0;
            }
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return CtlColor(Msg, reinterpret_cast<HDC>(wParam));
        case WM_SETICON:
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(hWnd);
            if (!w)
                return 0;
            HICON& slot = wParam == ICON_BIG ? w->m_hIconBig : w->m_hIconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            // The former icon goes back to the caller, and nothing is destroyed here.
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON:
        {
            cWmGuard guard(WmLock());
            cWindow* w = FindWnd(hWnd);
            if (!w)
                return 0;
            return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->m_hIconBig : w->m_hIconSmall);
        }
        case WM_IME_COMPOSITION:
            return ImeComposition(hWnd, lParam);
        case WM_IME_CHAR:
            // Above 0xFF it is a double-byte character: 0x82A0 is sent as 0x82 and then 0xA0,
            // while a single byte skips the first message.
            if (wParam > 0xFF)
                SendInternal(hWnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
            SendInternal(hWnd, WM_CHAR, wParam & 0xFF, lParam);
            return 0;
        case WM_RBUTTONUP:
        {
            // The context menu follows the right button's release, at the cursor.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The button message carries client coordinates, but WM_CONTEXTMENU expects screen
            // coordinates.
            ClientToScreen(hWnd, &pt);
            SendInternal(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELONG(pt.x, pt.y));
            return 0;
        }
        case WM_SYSKEYDOWN:
            // Bit 29 says that Alt is down. The command goes to the root window, because the key
            // arrives at the focus, which may be a child deep inside.
            if (wParam == VK_F4 && (lParam & (1 << 29)))
                SendInternal(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_MOUSEWHEEL:
        {
            // A child that does not scroll by the wheel hands it to its parent.
            HWND hParent = (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
            // The wheel position is in screen coordinates, so it can be passed up unchanged. A
            // window that is no child ends the climb with 0.
            return hParent ? SendInternal(hParent, WM_MOUSEWHEEL, wParam, lParam) : 0;
        }
        case WM_CONTEXTMENU:
        {
            HWND hParent = (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
            if (hParent)
                SendInternal(hParent, WM_CONTEXTMENU, wParam, lParam);
            return 0;
        }
        case WM_GETMINMAXINFO:
        case WM_QUERYNEWPALETTE:
            return 0;
    }
    return 0;
}
