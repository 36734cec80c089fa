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

// Turns mouse and keyboard input into a position and reports it to the parent. Geometry, Offset
// and PosAt convert between positions and pixels for painting and mouse handling alike, so what is
// drawn is also what can be hit. A button press selects a mode in cTrackBar: dragging follows
// WM_MOUSEMOVE, paging follows this timer. Both end in StopTracking. A new position is stored
// before NotifyTrack runs, because the parent may ask for it while handling the message.
constexpr UINT_PTR kPageTimer = 1;
// Longer than the repeat time, so that a short click moves one page only.
constexpr UINT kFirstDelayMs = 400;
constexpr UINT kTrackRepeatMs = 100;
// Odd, so the thumb has a middle pixel with five on each side.
constexpr int kThumbLength = 11;  // along the channel
// More than half a thumb, so at either end of the channel the thumb still lies inside a control of
// ordinary length.
constexpr int kChannelMargin = 8; // from the control's ends to the channel's ends
constexpr int kTickLength = 3;

struct cTrackBar
{
    int m_nMin = 0;
    int m_nMax = 100;
    // Changes go through ClampTrackPos, which keeps it within the range.
    int m_nPos = 0;
    // A fifth of the default range, the same share SetRange works out for a new one.
    int m_nPage = 20;
    int m_nLine = 1;
    int m_nTicFreq = 1;
    bool m_bPageSet = false; // the program gave a page size: a new range keeps it
    bool m_bFocus = false;
    // While this is not kTrackNone, the button is held and the control has asked for the mouse
    // capture.
    enum eTracking
    {
        kTrackNone,
        kTrackThumb,
        kPaging
    } m_eTracking = kTrackNone;
    int m_nGrabOffset = 0; // where in the thumb the mouse took it
    int m_nPageDir = 0;    // -1 towards the minimum, +1 towards the maximum
    int m_nPageTarget = 0; // the position under the cursor while paging
};

// The right and bottom edges are outside, as is usual for a RECT.
bool InsideTrack(const RECT& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

DWORD TrackStyle(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

bool IsVertTrack(HWND h)
{
    return (TrackStyle(h) & TBS_VERT) != 0;
}

// Takes a long long so that callers can add a page or a line to a position near the limits of int.
// The inner max is needed because std::clamp requires ordered bounds; a reversed range gives
// m_nMin.
int ClampTrackPos(const cTrackBar& t, long long v)
{
    return static_cast<int>(std::clamp<long long>(v, t.m_nMin, std::max(t.m_nMin, t.m_nMax)));
}

// Measures along and across the channel, so the same arithmetic serves both orientations.
struct cGeometry
{
    int m_nFrom = 0, m_nTo = 0;                // the channel's ends along the control
    int m_nAcrossTop = 0, m_nAcrossBottom = 0; // the thumb's extent across it
    bool m_bVert = false;
};

// Worked out afresh from the client area and style at each use, so it needs no update after a
// resize. A horizontal bar of 200 by 30 with ticks below has its channel from 8 to 192 and its
// thumb from 2 to 25.
cGeometry Geometry(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    cGeometry g;
    g.m_bVert = IsVertTrack(h);
    const int length = g.m_bVert ? rc.bottom : rc.right;
    const int across = g.m_bVert ? rc.right : rc.bottom;
    // In a control too short for both margins the ends meet: a length of 10 gives 5 and 5, and
    // PosAt then returns the minimum.
    g.m_nFrom = std::min(kChannelMargin, length / 2);
    g.m_nTo = std::max(g.m_nFrom, length - kChannelMargin);
    const DWORD style = TrackStyle(h);
    // TBS_TOP moves the ticks to the near side, TBS_BOTH puts them on both, and with neither they
    // are on the far side. PaintTrack tests the same bits and must agree.
    const bool bTicksBefore = !(style & TBS_NOTICKS) && ((style & TBS_TOP) || (style & TBS_BOTH));
    const bool bTicksAfter = !(style & TBS_NOTICKS) && (!(style & TBS_TOP) || (style & TBS_BOTH));
    g.m_nAcrossTop = bTicksBefore ? kTickLength + 2 : 2;
    // The thumb keeps at least 4 pixels across, however thin the control is.
    g.m_nAcrossBottom = std::max(g.m_nAcrossTop + 4, across - (bTicksAfter ? kTickLength + 2 : 2));
    return g;
}

// The point along the channel of a position.
int Offset(const cTrackBar& t, const cGeometry& g, int pos)
{
    // Computed in long long, because the distance between two int limits may not fit in an int.
    const long long range = static_cast<long long>(t.m_nMax) - t.m_nMin;
    if (range <= 0)
        return g.m_nFrom;
    // With a range of 0 to 100 and a channel from 8 to 192, position 25 lies at 8 + 25 * 184 / 100
    // = 54.
    return g.m_nFrom +
           static_cast<int>((static_cast<long long>(pos) - t.m_nMin) * (g.m_nTo - g.m_nFrom) / range);
}

// The nearest position to a point along the channel.
int PosAt(const cTrackBar& t, const cGeometry& g, int at)
{
    const long long range = static_cast<long long>(t.m_nMax) - t.m_nMin;
    const int span = g.m_nTo - g.m_nFrom;
    if (range <= 0 || span <= 0)
        return t.m_nMin;
    // A point beyond either end counts as that end, so dragging outside the control stops at the
    // limit.
    const long long d = std::clamp(at - g.m_nFrom, 0, span);
    // Adding half the span rounds to the nearest position. On the same channel, point 54 gives
    // (4600 + 92) / 184 = 25, and point 55 gives 26.
    return ClampTrackPos(t, t.m_nMin + (d * range + span / 2) / span);
}

// Swaps the axes for a vertical bar.
RECT Along(const cGeometry& g, int from, int to, int top, int bottom)
{
    return g.m_bVert ? RECT{top, from, bottom, to} : RECT{from, top, to, bottom};
}

// Centred on the position's point: at 54 the thumb covers pixels 49 to 59.
RECT ThumbRect(const cTrackBar& t, const cGeometry& g)
{
    const int at = Offset(t, g, t.m_nPos);
    return Along(g, at - kThumbLength / 2, at - kThumbLength / 2 + kThumbLength, g.m_nAcrossTop,
                 g.m_nAcrossBottom);
}

RECT ChannelRect(const cGeometry& g)
{
    const int mid = (g.m_nAcrossTop + g.m_nAcrossBottom) / 2;
    return Along(g, g.m_nFrom, g.m_nTo, mid - 2, mid + 2);
}

void NotifyTrack(HWND h, int code, int pos)
{
    // Without a parent there is nobody to tell.
    HWND parent = GetParent(h);
    if (!parent)
        return;
    // The message has room for 16 bits only: 70000 would arrive as 4464. The parent gets the full
    // value from TBM_GETPOS.
    const WORD hi = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    SendMessageA(parent, IsVertTrack(h) ? WM_VSCROLL : WM_HSCROLL, MAKELONG(code, hi),
                 reinterpret_cast<LPARAM>(h));
}

// Stores and repaints but does not notify; callers send the code that fits the action.
void MoveTo(HWND h, cTrackBar& t, long long pos)
{
    const int next = ClampTrackPos(t, pos);
    if (next != t.m_nPos)
    {
        t.m_nPos = next;
        InvalidateRect(h, nullptr, FALSE);
    }
}

void PaintTrack(HWND h, const cTrackBar& t, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &rc, bg);
    const cGeometry g = Geometry(h);
    const RECT channel = ChannelRect(g);
    FillSysColor(hdc, channel, COLOR_WINDOW);
    DrawEdge3d(hdc, channel, true, false);

    const DWORD style = TrackStyle(h);
    if (!(style & TBS_NOTICKS))
    {
        auto tick = [&](int pos)
        {
            const int at = Offset(t, g, pos);
            if (!(style & TBS_TOP) || (style & TBS_BOTH))
            {
                const RECT r =
                    Along(g, at, at + 1, g.m_nAcrossBottom + 1, g.m_nAcrossBottom + 1 + kTickLength);
                FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNTEXT));
            }
            if ((style & TBS_TOP) || (style & TBS_BOTH))
            {
                const RECT r = Along(g, at, at + 1, g.m_nAcrossTop - 1 - kTickLength, g.m_nAcrossTop - 1);
                FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNTEXT));
            }
        };
        // The end ticks are drawn even without TBS_AUTOTICKS.
        tick(t.m_nMin);
        tick(t.m_nMax);
        // Starts after the minimum and stops before the maximum, whose ticks are already drawn: 0
        // to 100 by 25 adds 25, 50 and 75. The long long counter cannot overflow when the maximum
        // is near the int limit.
        if ((style & TBS_AUTOTICKS) && t.m_nTicFreq > 0 && t.m_nMax > t.m_nMin)
            for (long long p = static_cast<long long>(t.m_nMin) + t.m_nTicFreq; p < t.m_nMax;
                 p += t.m_nTicFreq)
                tick(static_cast<int>(p));
    }

    // Drawn after the channel so that it lies on top.
    const RECT thumb = ThumbRect(t, g);
    FillSysColor(hdc, thumb, t.m_eTracking == cTrackBar::kTrackThumb ? COLOR_3DLIGHT : COLOR_BTNFACE);
    DrawEdge3d(hdc, thumb, false, true);
    if (t.m_bFocus)
        DrawFocusFrame(hdc, rc);
}

// The common end for button release, lost capture and disabling. If nothing is being tracked, it
// does nothing.
void StopTracking(HWND h, cTrackBar& t, bool bNotify)
{
    if (t.m_eTracking == cTrackBar::kTrackNone)
        return;
    const bool bThumb = t.m_eTracking == cTrackBar::kTrackThumb;
    // Must be reset before ReleaseCapture, which sends WM_CAPTURECHANGED at once and so enters
    // this method again. The check at the top then stops the second call; otherwise the parent
    // would hear TB_ENDTRACK twice.
    t.m_eTracking = cTrackBar::kTrackNone;
    KillTimer(h, kPageTimer);
    if (GetCapture() == h)
        ReleaseCapture();
    InvalidateRect(h, nullptr, FALSE);
    if (!bNotify)
        return;
    // A drag reports its final position first, then the end of tracking.
    if (bThumb)
        NotifyTrack(h, TB_THUMBPOSITION, t.m_nPos);
    NotifyTrack(h, TB_ENDTRACK, 0);
}

// One page towards the point the button is held on; stops once the thumb has reached it.
void PageStep(HWND h, cTrackBar& t)
{
    // The timer is left running here: if the held mouse moves the target further on, paging
    // resumes.
    if ((t.m_nPageDir < 0 && t.m_nPos <= t.m_nPageTarget) ||
        (t.m_nPageDir > 0 && t.m_nPos >= t.m_nPageTarget))
        return;
    const long long next =
        static_cast<long long>(t.m_nPos) + static_cast<long long>(t.m_nPageDir) * t.m_nPage;
    // The last step is shortened so it does not pass the target: from 0 with a page of 20 and a
    // target of 50, the thumb goes to 20, 40 and 50.
    MoveTo(h, t,
           t.m_nPageDir < 0 ? std::max<long long>(next, t.m_nPageTarget)
                            : std::min<long long>(next, t.m_nPageTarget));
    NotifyTrack(h, t.m_nPageDir < 0 ? TB_PAGEUP : TB_PAGEDOWN, 0);
}

// The position is pulled into the new range without a message to the parent.
void SetRange(HWND h, cTrackBar& t, int nMin, int nMax, bool bRedraw)
{
    t.m_nMin = nMin;
    t.m_nMax = nMax;
    // A fifth of the range but at least 1: 0 to 1000 gives 200, and 0 to 3 gives 1.
    if (!t.m_bPageSet)
        t.m_nPage = std::max(1, static_cast<int>((static_cast<long long>(t.m_nMax) - t.m_nMin) / 5));
    t.m_nPos = ClampTrackPos(t, t.m_nPos);
    if (bRedraw)
        InvalidateRect(h, nullptr, FALSE);
}

LRESULT CALLBACK TrackBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cTrackBar* t = CtlState<cTrackBar>(h);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state to work with.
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
            return t->m_nPos;
        case TBM_GETRANGEMIN:
            return t->m_nMin;
        case TBM_GETRANGEMAX:
            return t->m_nMax;
        case TBM_SETPOS:
            // The parent is not notified of a position set by the program, only of moves by the
            // user.
            t->m_nPos = ClampTrackPos(*t, static_cast<int>(lParam));
            if (wParam)
                InvalidateRect(h, nullptr, FALSE);
            return 0;
        case TBM_SETRANGE:
            // Both ends are packed into lParam as signed 16-bit values; the casts to short keep
            // negative ones, so 0xFFF6 is read as -10.
            SetRange(h, *t, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                     wParam != 0);
            return 0;
        case TBM_SETRANGEMIN:
            SetRange(h, *t, static_cast<int>(lParam), t->m_nMax, wParam != 0);
            return 0;
        case TBM_SETRANGEMAX:
            SetRange(h, *t, t->m_nMin, static_cast<int>(lParam), wParam != 0);
            return 0;
        case TBM_SETTICFREQ:
            // At least 1, so that the loop over the ticks moves forward.
            t->m_nTicFreq = std::max(1, static_cast<int>(wParam));
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case TBM_SETPAGESIZE:
        {
            const int old = t->m_nPage;
            t->m_nPage = static_cast<int>(lParam);
            // From now on SetRange leaves the page size alone.
            t->m_bPageSet = true;
            return old;
        }
        case TBM_GETPAGESIZE:
            return t->m_nPage;
        case TBM_SETLINESIZE:
        {
            const int old = t->m_nLine;
            t->m_nLine = static_cast<int>(lParam);
            return old;
        }
        case TBM_GETLINESIZE:
            return t->m_nLine;
        case TBM_GETTHUMBRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = ThumbRect(*t, Geometry(h));
            return 0;
        case TBM_GETCHANNELRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = ChannelRect(Geometry(h));
            return 0;
        case WM_GETDLGCODE:
            // In a dialog box the arrow keys would otherwise move the focus to another control.
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            t->m_bFocus = msg == WM_SETFOCUS;
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
            // A control disabled in the middle of a drag must give up the capture and tell the
            // parent that tracking has ended.
            if (!wParam)
                StopTracking(h, *t, true);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            // PaintTrack fills the whole client area, so nothing is erased beforehand.
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintTrack(h, *t, hdc); });
        case WM_LBUTTONDOWN:
        // With CS_DBLCLKS the second of two quick presses arrives as a double click; it has to act
        // as a press too, or fast clicking would lose pages.
        case WM_LBUTTONDBLCLK:
        {
            SetFocus(h);
            const cGeometry g = Geometry(h);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const int at = g.m_bVert ? pt.y : pt.x;
            const RECT thumb = ThumbRect(*t, g);
            // Keeps moves and the button release coming when the mouse is outside the control.
            SetCapture(h);
            if (InsideTrack(thumb, pt))
            {
                t->m_eTracking = cTrackBar::kTrackThumb;
                // Pressing at 57 with the thumb centred at 54 gives 3. Each move takes it off
                // again, so the thumb does not jump to centre itself on the mouse.
                t->m_nGrabOffset = at - Offset(*t, g, t->m_nPos);
                InvalidateRect(h, nullptr, FALSE);
                return 0;
            }
            t->m_eTracking = cTrackBar::kPaging;
            t->m_nPageTarget = PosAt(*t, g, at);
            // Fixed for the whole press: moving the mouse to the other side of the thumb does not
            // reverse the paging.
            t->m_nPageDir = at < Offset(*t, g, t->m_nPos) ? -1 : 1;
            // Started before PageStep, whose message lets the parent act at once. If the parent
            // disables the bar, StopTracking can then stop the timer.
            SetTimer(h, kPageTimer, kFirstDelayMs, nullptr);
            PageStep(h, *t);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (t->m_eTracking == cTrackBar::kTrackThumb)
            {
                const cGeometry g = Geometry(h);
                const int at = (g.m_bVert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - t->m_nGrabOffset;
                const int next = PosAt(*t, g, at);
                // Several pixels may map to one position; the parent hears only of a change.
                if (next != t->m_nPos)
                {
                    MoveTo(h, *t, next);
                    NotifyTrack(h, TB_THUMBTRACK, t->m_nPos);
                }
            }
            else if (t->m_eTracking == cTrackBar::kPaging)
            {
                const cGeometry g = Geometry(h);
                // Only the target follows the mouse; the timer does the moving.
                t->m_nPageTarget = PosAt(*t, g, g.m_bVert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam));
            }
            return 0;
        case WM_TIMER:
            // The mode is tested as well, since a tick already queued may arrive after tracking
            // has stopped.
            if (wParam == kPageTimer && t->m_eTracking == cTrackBar::kPaging)
            {
                // Replaces the long first delay with the shorter repeat time.
                SetTimer(h, kPageTimer, kTrackRepeatMs, nullptr);
                PageStep(h, *t);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            StopTracking(h, *t, true);
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture, or it was released, so the button-up may never
            // arrive here.
            if (reinterpret_cast<HWND>(lParam) != h)
                StopTracking(h, *t, true);
            return 0;
        case WM_KEYDOWN:
        {
            // Means no key of ours; zero would not do, because TB_LINEUP is 0.
            int code = -1;
            long long next = t->m_nPos;
            switch (wParam)
            {
                case VK_LEFT:
                case VK_UP:
                    code = TB_LINEUP, next -= t->m_nLine;
                    break;
                case VK_RIGHT:
                case VK_DOWN:
                    code = TB_LINEDOWN, next += t->m_nLine;
                    break;
                case VK_PRIOR:
                    code = TB_PAGEUP, next -= t->m_nPage;
                    break;
                case VK_NEXT:
                    code = TB_PAGEDOWN, next += t->m_nPage;
                    break;
                case VK_HOME:
                    code = TB_TOP, next = t->m_nMin;
                    break;
                case VK_END:
                    code = TB_BOTTOM, next = t->m_nMax;
                    break;
                default:
                    break;
            }
            if (code < 0)
                break;
            MoveTo(h, *t, next);
            // Sent even when the thumb is already at its end and does not move.
            NotifyTrack(h, code, 0);
            return 0;
        }
        case WM_KEYUP:
            // The same keys as in WM_KEYDOWN. A key held down repeats its code many times but ends
            // with one TB_ENDTRACK.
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
                    NotifyTrack(h, TB_ENDTRACK, 0);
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
    // The redraw styles repaint the whole control on a resize, because the channel, ticks and
    // thumb all shift with its size.
    RegisterControlClass(TRACKBAR_CLASSA, &TrackBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
