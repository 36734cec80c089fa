// The track bar: a thumb on a channel, moved by dragging, by clicks beside it (a page at a time,
// repeating while the button is held) and by the keyboard. The parent hears every move through
// WM_HSCROLL (WM_VSCROLL when vertical) with the TB_ codes; each key press or mouse action ends with
// TB_ENDTRACK.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <commctrl.h>

#include <algorithm>

namespace plat
{
namespace
{

constexpr UINT_PTR kPageTimer = 1;
constexpr UINT kFirstDelayMs = 400;
constexpr UINT kRepeatMs = 100;
constexpr int kThumbLength = 11; // along the channel
constexpr int kMargin = 8;       // from the control's ends to the channel's ends
constexpr int kTickLength = 3;

struct cTrackBar
{
    int nMin = 0;
    int nMax = 100;
    int nPos = 0;
    int nPage = 20;
    int nLine = 1;
    int nTicFreq = 1;
    bool bPageSet = false; // the program gave a page size: a new range keeps it
    bool bFocus = false;
    enum eTracking
    {
        kNone,
        kThumb,
        kPaging
    } eTracking = kNone;
    int nGrabOffset = 0; // where in the thumb the mouse took it
    int nPageDir = 0;    // -1 towards the minimum, +1 towards the maximum
    int nPageTarget = 0; // the position under the cursor while paging
};

bool Inside(const RECT& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

DWORD Style(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

bool IsVert(HWND h)
{
    return (Style(h) & TBS_VERT) != 0;
}

int Clamp(const cTrackBar& t, long long v)
{
    return static_cast<int>(std::clamp<long long>(v, t.nMin, std::max(t.nMin, t.nMax)));
}

struct cGeometry
{
    int nFrom = 0, nTo = 0;                // the channel's ends along the control
    int nAcrossTop = 0, nAcrossBottom = 0; // the thumb's extent across it
    bool bVert = false;
};

cGeometry Geometry(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    cGeometry g;
    g.bVert = IsVert(h);
    const int length = g.bVert ? rc.bottom : rc.right;
    const int across = g.bVert ? rc.right : rc.bottom;
    g.nFrom = std::min(kMargin, length / 2);
    g.nTo = std::max(g.nFrom, length - kMargin);
    const DWORD style = Style(h);
    const bool bTicksBefore = !(style & TBS_NOTICKS) && ((style & TBS_TOP) || (style & TBS_BOTH));
    const bool bTicksAfter = !(style & TBS_NOTICKS) && (!(style & TBS_TOP) || (style & TBS_BOTH));
    g.nAcrossTop = bTicksBefore ? kTickLength + 2 : 2;
    g.nAcrossBottom = std::max(g.nAcrossTop + 4, across - (bTicksAfter ? kTickLength + 2 : 2));
    return g;
}

// The point along the channel of a position.
int Offset(const cTrackBar& t, const cGeometry& g, int pos)
{
    const long long range = static_cast<long long>(t.nMax) - t.nMin;
    if (range <= 0)
        return g.nFrom;
    return g.nFrom + static_cast<int>((static_cast<long long>(pos) - t.nMin) * (g.nTo - g.nFrom) / range);
}

// The nearest position to a point along the channel.
int PosAt(const cTrackBar& t, const cGeometry& g, int at)
{
    const long long range = static_cast<long long>(t.nMax) - t.nMin;
    const int span = g.nTo - g.nFrom;
    if (range <= 0 || span <= 0)
        return t.nMin;
    const long long d = std::clamp(at - g.nFrom, 0, span);
    return Clamp(t, t.nMin + (d * range + span / 2) / span);
}

RECT Along(const cGeometry& g, int from, int to, int top, int bottom)
{
    return g.bVert ? RECT{top, from, bottom, to} : RECT{from, top, to, bottom};
}

RECT ThumbRect(const cTrackBar& t, const cGeometry& g)
{
    const int at = Offset(t, g, t.nPos);
    return Along(g, at - kThumbLength / 2, at - kThumbLength / 2 + kThumbLength, g.nAcrossTop,
                 g.nAcrossBottom);
}

RECT ChannelRect(const cGeometry& g)
{
    const int mid = (g.nAcrossTop + g.nAcrossBottom) / 2;
    return Along(g, g.nFrom, g.nTo, mid - 2, mid + 2);
}

void Notify(HWND h, int code, int pos)
{
    HWND parent = GetParent(h);
    if (!parent)
        return;
    const WORD hi = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    SendMessageA(parent, IsVert(h) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, hi),
                 reinterpret_cast<LPARAM>(h));
}

void MoveTo(HWND h, cTrackBar& t, long long pos)
{
    const int next = Clamp(t, pos);
    if (next != t.nPos)
    {
        t.nPos = next;
        InvalidateRect(h, nullptr, FALSE);
    }
}

void Paint(HWND h, const cTrackBar& t, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &rc, bg);
    const cGeometry g = Geometry(h);
    const RECT channel = ChannelRect(g);
    FillSysColor(hdc, channel, COLOR_WINDOW);
    DrawEdge3d(hdc, channel, true, false);

    const DWORD style = Style(h);
    if (!(style & TBS_NOTICKS))
    {
        auto tick = [&](int pos)
        {
            const int at = Offset(t, g, pos);
            if (!(style & TBS_TOP) || (style & TBS_BOTH))
            {
                const RECT r = Along(g, at, at + 1, g.nAcrossBottom + 1, g.nAcrossBottom + 1 + kTickLength);
                FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNTEXT));
            }
            if ((style & TBS_TOP) || (style & TBS_BOTH))
            {
                const RECT r = Along(g, at, at + 1, g.nAcrossTop - 1 - kTickLength, g.nAcrossTop - 1);
                FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNTEXT));
            }
        };
        tick(t.nMin);
        tick(t.nMax);
        if ((style & TBS_AUTOTICKS) && t.nTicFreq > 0 && t.nMax > t.nMin)
            for (long long p = static_cast<long long>(t.nMin) + t.nTicFreq; p < t.nMax; p += t.nTicFreq)
                tick(static_cast<int>(p));
    }

    const RECT thumb = ThumbRect(t, g);
    FillSysColor(hdc, thumb, t.eTracking == cTrackBar::kThumb ? COLOR_3DLIGHT : COLOR_BTNFACE);
    DrawEdge3d(hdc, thumb, false, true);
    if (t.bFocus)
        DrawFocusFrame(hdc, rc);
}

void StopTracking(HWND h, cTrackBar& t, bool bNotify)
{
    if (t.eTracking == cTrackBar::kNone)
        return;
    const bool bThumb = t.eTracking == cTrackBar::kThumb;
    t.eTracking = cTrackBar::kNone;
    KillTimer(h, kPageTimer);
    if (GetCapture() == h)
        ReleaseCapture();
    InvalidateRect(h, nullptr, FALSE);
    if (!bNotify)
        return;
    if (bThumb)
        Notify(h, TB_THUMBPOSITION, t.nPos);
    Notify(h, TB_ENDTRACK, 0);
}

// One page towards the point the button is held on; stops once the thumb has reached it.
void PageStep(HWND h, cTrackBar& t)
{
    if ((t.nPageDir < 0 && t.nPos <= t.nPageTarget) || (t.nPageDir > 0 && t.nPos >= t.nPageTarget))
        return;
    const long long next = static_cast<long long>(t.nPos) + static_cast<long long>(t.nPageDir) * t.nPage;
    MoveTo(h, t,
           t.nPageDir < 0 ? std::max<long long>(next, t.nPageTarget)
                          : std::min<long long>(next, t.nPageTarget));
    Notify(h, t.nPageDir < 0 ? TB_PAGEUP : TB_PAGEDOWN, 0);
}

void SetRange(HWND h, cTrackBar& t, int nMin, int nMax, bool bRedraw)
{
    t.nMin = nMin;
    t.nMax = nMax;
    if (!t.bPageSet)
        t.nPage = std::max(1, static_cast<int>((static_cast<long long>(t.nMax) - t.nMin) / 5));
    t.nPos = Clamp(t, t.nPos);
    if (bRedraw)
        InvalidateRect(h, nullptr, FALSE);
}

LRESULT CALLBACK TrackBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cTrackBar* t = CtlState<cTrackBar>(h);
    if (!t && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cTrackBar));
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrA(h, 0, 0);
            delete t;
            break;
        case TBM_GETPOS:
            return t->nPos;
        case TBM_GETRANGEMIN:
            return t->nMin;
        case TBM_GETRANGEMAX:
            return t->nMax;
        case TBM_SETPOS:
            t->nPos = Clamp(*t, static_cast<int>(lParam));
            if (wParam)
                InvalidateRect(h, nullptr, FALSE);
            return 0;
        case TBM_SETRANGE:
            SetRange(h, *t, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                     wParam != 0);
            return 0;
        case TBM_SETRANGEMIN:
            SetRange(h, *t, static_cast<int>(lParam), t->nMax, wParam != 0);
            return 0;
        case TBM_SETRANGEMAX:
            SetRange(h, *t, t->nMin, static_cast<int>(lParam), wParam != 0);
            return 0;
        case TBM_SETTICFREQ:
            t->nTicFreq = std::max(1, static_cast<int>(wParam));
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case TBM_SETPAGESIZE:
        {
            const int old = t->nPage;
            t->nPage = static_cast<int>(lParam);
            t->bPageSet = true;
            return old;
        }
        case TBM_GETPAGESIZE:
            return t->nPage;
        case TBM_SETLINESIZE:
        {
            const int old = t->nLine;
            t->nLine = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return t->nLine;
        case TBM_GETTHUMBRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = ThumbRect(*t, Geometry(h));
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = ChannelRect(Geometry(h));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            t->bFocus = msg == WM_SETFOCUS;
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
            if (!wParam)
                StopTracking(h, *t, true);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { Paint(h, *t, hdc); });
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            SetFocus(h);
            const cGeometry g = Geometry(h);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int at = g.bVert ? pt.y : pt.x;
            const RECT thumb = ThumbRect(*t, g);
            SetCapture(h);
            if (Inside(thumb, pt))
            {
                t->eTracking = cTrackBar::kThumb;
                t->nGrabOffset = at - Offset(*t, g, t->nPos);
                InvalidateRect(h, nullptr, FALSE);
                return 0;
            }
            t->eTracking = cTrackBar::kPaging;
            t->nPageTarget = PosAt(*t, g, at);
            t->nPageDir = at < Offset(*t, g, t->nPos) ? -1 : 1;
            SetTimer(h, kPageTimer, kFirstDelayMs, nullptr);
            PageStep(h, *t);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (t->eTracking == cTrackBar::kThumb)
            {
                const cGeometry g = Geometry(h);
                const int at = (g.bVert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - t->nGrabOffset;
                const int next = PosAt(*t, g, at);
                if (next != t->nPos)
                {
                    MoveTo(h, *t, next);
                    Notify(h, TB_THUMBTRACK, t->nPos);
                }
            }
            else if (t->eTracking == cTrackBar::kPaging)
            {
                const cGeometry g = Geometry(h);
                t->nPageTarget = PosAt(*t, g, g.bVert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam));
            }
            return 0;
        case WM_TIMER:
            if (wParam == kPageTimer && t->eTracking == cTrackBar::kPaging)
            {
                SetTimer(h, kPageTimer, kRepeatMs, nullptr);
                PageStep(h, *t);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            StopTracking(h, *t, true);
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != h)
                StopTracking(h, *t, true);
            return 0;
        case WM_KEYDOWN:
        {
            int code = -1;
            long long next = t->nPos;
            switch (wParam)
            {
                case VK_LEFT:
                case VK_UP:
                    code = TB_LINEUP, next -= t->nLine;
                    break;
                case VK_RIGHT:
                case VK_DOWN:
                    code = TB_LINEDOWN, next += t->nLine;
                    break;
                case VK_PRIOR:
                    code = TB_PAGEUP, next -= t->nPage;
                    break;
                case VK_NEXT:
                    code = TB_PAGEDOWN, next += t->nPage;
                    break;
                case VK_HOME:
                    code = TB_TOP, next = t->nMin;
                    break;
                case VK_END:
                    code = TB_BOTTOM, next = t->nMax;
                    break;
                default:
                    break;
            }
            if (code < 0)
                break;
            MoveTo(h, *t, next);
            Notify(h, code, 0);
            return 0;
        }
        case WM_KEYUP:
            switch (wParam)
            {
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                case VK_PRIOR:
                case VK_NEXT:
                case VK_HOME:
                case VK_END:
                    Notify(h, TB_ENDTRACK, 0);
                    return 0;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterTrackBarClass()
{
    RegisterControlClass(TRACKBAR_CLASSA, &TrackBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
