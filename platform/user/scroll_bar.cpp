// Scroll bars: the scroll bar control (SB_CTL) and the state of a window's own bars (SB_HORZ,
// SB_VERT), with SetScrollInfo and friends. The control tells its parent what the user did with
// WM_HSCROLL / WM_VSCROLL; the parent moves the thumb with SetScrollInfo, as on Windows.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace plat
{
namespace
{

struct cScrollState
{
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

struct cScrollBar
{
    cScrollState s;
    enum ePart
    {
        kNone,
        kArrowBack,
        kArrowFwd,
        kPageBack,
        kPageFwd,
        kThumb
    } eTracking = kNone;
    int nGrabOffset = 0; // where in the thumb the mouse took it
};

// The bars of windows with WS_HSCROLL / WS_VSCROLL; the window manager draws no bars in the frame,
// so these only hold what the program sets and reads back.
struct cWindowBars
{
    std::mutex lock;
    std::map<std::pair<HWND, int>, cScrollState> bars;
};

cWindowBars& WindowBars()
{
    static cWindowBars* p = new cWindowBars;
    return *p;
}

void Clamp(cScrollState& s)
{
    if (s.nMax < s.nMin)
        s.nMax = s.nMin;
    const long long range = static_cast<long long>(s.nMax) - s.nMin + 1;
    if (static_cast<long long>(s.nPage) > range)
        s.nPage = static_cast<UINT>(range);
    const long long top =
        static_cast<long long>(s.nMax) - std::max<long long>(static_cast<long long>(s.nPage) - 1, 0);
    s.nPos = static_cast<int>(std::clamp<long long>(s.nPos, s.nMin, std::max<long long>(top, s.nMin)));
}

int Apply(cScrollState& s, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE)
    {
        s.nMin = si.nMin;
        s.nMax = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        s.nPage = si.nPage;
    if (si.fMask & SIF_POS)
        s.nPos = si.nPos;
    Clamp(s);
    return s.nPos;
}

void Read(const cScrollState& s, SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE)
    {
        si.nMin = s.nMin;
        si.nMax = s.nMax;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = s.nPage;
    if (si.fMask & SIF_POS)
        si.nPos = s.nPos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = s.nTrackPos;
}

bool IsVert(HWND h)
{
    return (GetWindowLongA(h, GWL_STYLE) & SBS_VERT) != 0;
}

// The geometry along the bar: arrow size, where the thumb starts and how long it is.
struct cLayout
{
    int nLength = 0, nArrow = 0, nThumbAt = 0, nThumb = 0, nTrack = 0;
};

cLayout Layout(HWND h, const cScrollState& s)
{
    RECT rc;
    GetClientRect(h, &rc);
    cLayout l;
    const bool bVert = IsVert(h);
    l.nLength = bVert ? rc.bottom : rc.right;
    const int thickness = bVert ? rc.right : rc.bottom;
    l.nArrow = std::min(thickness, l.nLength / 2);
    l.nTrack = std::max(0, l.nLength - 2 * l.nArrow);
    const long long range = static_cast<long long>(s.nMax) - s.nMin + 1;
    l.nThumb = s.nPage ? static_cast<int>(l.nTrack * static_cast<long long>(s.nPage) / range) : thickness;
    l.nThumb = std::min(std::max(l.nThumb, 8), l.nTrack);
    const long long span = range - std::max<long long>(s.nPage, 1);
    l.nThumbAt =
        l.nArrow +
        (span > 0 ? static_cast<int>((l.nTrack - l.nThumb) * (static_cast<long long>(s.nPos) - s.nMin) / span)
                  : 0);
    return l;
}

void Notify(HWND h, int code, int pos)
{
    HWND parent = GetParent(h);
    if (parent)
        SendMessageA(parent, IsVert(h) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(h));
}

void DrawArrow(HDC hdc, RECT r, int dir, bool bDown, bool bEnabled)
{
    FillSysColor(hdc, r, COLOR_BTNFACE);
    if (bDown)
        DrawFrame(hdc, r, GetSysColor(COLOR_BTNSHADOW));
    else
        DrawEdge3d(hdc, r, false, true);
    const COLORREF c = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = (r.left + r.right) / 2 + (bDown ? 1 : 0), cy = (r.top + r.bottom) / 2 + (bDown ? 1 : 0);
    for (int i = 0; i < 4; ++i)
    {
        switch (dir)
        {
            case 0: // up
                DrawLine(hdc, cx - i, cy - 2 + i, cx + i + 1, cy - 2 + i, c);
                break;
            case 1: // down
                DrawLine(hdc, cx - i, cy + 1 - i, cx + i + 1, cy + 1 - i, c);
                break;
            case 2: // left
                DrawLine(hdc, cx - 2 + i, cy - i, cx - 2 + i, cy + i + 1, c);
                break;
            default: // right
                DrawLine(hdc, cx + 1 - i, cy - i, cx + 1 - i, cy + i + 1, c);
                break;
        }
    }
}

void Paint(HWND h, cScrollBar& b, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bVert = IsVert(h);
    const bool bEnabled = IsWindowEnabled(h) && b.s.nMax > b.s.nMin;
    const cLayout l = Layout(h, b.s);
    auto span = [&](int from, int to) {
        return bVert ? RECT{0, from, rc.right, to} : RECT{from, 0, to, rc.bottom};
    };
    FillSysColor(hdc, span(l.nArrow, l.nLength - l.nArrow), COLOR_SCROLLBAR);
    DrawArrow(hdc, span(0, l.nArrow), bVert ? 0 : 2, b.eTracking == cScrollBar::kArrowBack, bEnabled);
    DrawArrow(hdc, span(l.nLength - l.nArrow, l.nLength), bVert ? 1 : 3, b.eTracking == cScrollBar::kArrowFwd,
              bEnabled);
    if (bEnabled && l.nTrack > 0)
    {
        RECT thumb = span(l.nThumbAt, l.nThumbAt + l.nThumb);
        FillSysColor(hdc, thumb, COLOR_BTNFACE);
        DrawEdge3d(hdc, thumb, false, true);
    }
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cScrollBar* b = CtlState<cScrollBar>(h);
    if (!b && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cScrollBar));
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrA(h, 0, 0);
            delete b;
            break;
        case SBM_SETSCROLLINFO:
        {
            const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!si)
                return b->s.nPos;
            const int pos = Apply(b->s, *si);
            if (wParam)
                InvalidateRect(h, nullptr, FALSE);
            return pos;
        }
        case SBM_GETSCROLLINFO:
        {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!si)
                return FALSE;
            Read(b->s, *si);
            return TRUE;
        }
        case SBM_SETPOS:
        {
            const int old = b->s.nPos;
            b->s.nPos = static_cast<int>(wParam);
            Clamp(b->s);
            if (lParam)
                InvalidateRect(h, nullptr, FALSE);
            return old;
        }
        case SBM_GETPOS:
            return b->s.nPos;
        case SBM_SETRANGE:
            b->s.nMin = static_cast<int>(wParam);
            b->s.nMax = static_cast<int>(lParam);
            Clamp(b->s);
            InvalidateRect(h, nullptr, FALSE);
            return b->s.nPos;
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<LPINT>(wParam) = b->s.nMin;
            if (lParam)
                *reinterpret_cast<LPINT>(lParam) = b->s.nMax;
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_ENABLE:
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(h, &ps);
            if (hdc)
                Paint(h, *b, hdc);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            if (b->s.nMax <= b->s.nMin)
                return 0;
            const cLayout l = Layout(h, b->s);
            const int at = IsVert(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            int code;
            if (at < l.nArrow)
                b->eTracking = cScrollBar::kArrowBack, code = SB_LINEUP;
            else if (at >= l.nLength - l.nArrow)
                b->eTracking = cScrollBar::kArrowFwd, code = SB_LINEDOWN;
            else if (at < l.nThumbAt)
                b->eTracking = cScrollBar::kPageBack, code = SB_PAGEUP;
            else if (at >= l.nThumbAt + l.nThumb)
                b->eTracking = cScrollBar::kPageFwd, code = SB_PAGEDOWN;
            else
            {
                b->eTracking = cScrollBar::kThumb;
                b->nGrabOffset = at - l.nThumbAt;
                b->s.nTrackPos = b->s.nPos;
                code = -1;
            }
            SetCapture(h);
            InvalidateRect(h, nullptr, FALSE);
            if (code >= 0)
                Notify(h, code, 0);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (b->eTracking == cScrollBar::kThumb)
            {
                const cLayout l = Layout(h, b->s);
                const int at =
                    (IsVert(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - b->nGrabOffset - l.nArrow;
                const long long span =
                    static_cast<long long>(b->s.nMax) - b->s.nMin + 1 - std::max<long long>(b->s.nPage, 1);
                const int room = l.nTrack - l.nThumb;
                long long pos = b->s.nMin;
                if (room > 0 && span > 0)
                    pos += (std::clamp(at, 0, room) * span + room / 2) / room;
                if (pos != b->s.nTrackPos)
                {
                    b->s.nTrackPos = static_cast<int>(pos);
                    Notify(h, SB_THUMBTRACK, b->s.nTrackPos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (b->eTracking != cScrollBar::kNone)
            {
                const bool bThumb = b->eTracking == cScrollBar::kThumb;
                b->eTracking = cScrollBar::kNone;
                ReleaseCapture();
                InvalidateRect(h, nullptr, FALSE);
                if (bThumb)
                    Notify(h, SB_THUMBPOSITION, b->s.nTrackPos);
                Notify(h, SB_ENDSCROLL, 0);
            }
            return 0;
        case WM_KEYDOWN:
        {
            int code = -1;
            switch (wParam)
            {
                case VK_UP:
                case VK_LEFT:
                    code = SB_LINEUP;
                    break;
                case VK_DOWN:
                case VK_RIGHT:
                    code = SB_LINEDOWN;
                    break;
                case VK_PRIOR:
                    code = SB_PAGEUP;
                    break;
                case VK_NEXT:
                    code = SB_PAGEDOWN;
                    break;
                case VK_HOME:
                    code = SB_TOP;
                    break;
                case VK_END:
                    code = SB_BOTTOM;
                    break;
                default:
                    break;
            }
            if (code >= 0)
            {
                Notify(h, code, 0);
                Notify(h, SB_ENDSCROLL, 0);
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

bool IsScrollBarControl(HWND h)
{
    char name[16];
    return GetClassNameA(h, name, sizeof name) > 0 && lstrcmpiA(name, "ScrollBar") == 0;
}

} // namespace

void RegisterScrollBarClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &ScrollBarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "ScrollBar";
    RegisterSystemClass(wc);
}

} // namespace plat

int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw)
{
    if (!lpsi || !IsWindow(hWnd))
        return 0;
    if (nBar == SB_CTL)
        return plat::IsScrollBarControl(hWnd) ? static_cast<int>(SendMessageA(hWnd, SBM_SETSCROLLINFO, redraw,
                                                                              reinterpret_cast<LPARAM>(lpsi)))
                                              : 0;
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return 0;
    plat::cWindowBars& t = plat::WindowBars();
    std::lock_guard<std::mutex> guard(t.lock);
    return plat::Apply(t.bars[{hWnd, nBar}], *lpsi);
}

BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi)
{
    if (!lpsi || !IsWindow(hWnd))
        return FALSE;
    if (nBar == SB_CTL)
        return plat::IsScrollBarControl(hWnd) &&
               SendMessageA(hWnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi));
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return FALSE;
    plat::cWindowBars& t = plat::WindowBars();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.bars.find({hWnd, nBar});
    if (it == t.bars.end())
        return FALSE; // a window bar that was never set has no information, as on Windows
    plat::Read(it->second, *lpsi);
    return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hWnd, nBar, &si);
    const int old = si.nPos;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &si, bRedraw);
    return old;
}

int GetScrollPos(HWND hWnd, int nBar)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}
