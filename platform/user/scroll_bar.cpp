// Scroll bars: the scroll bar control (SB_CTL) and the state of a window's own bars (SB_HORZ,
// SB_VERT), with SetScrollInfo and friends, and the drawing both kinds share (the window bars
// themselves are nc_scroll.cpp's). The control tells its parent what the user did with
// WM_HSCROLL / WM_VSCROLL; the parent moves the thumb with SetScrollInfo, as on Windows.
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/scroll_bar.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace plat
{
namespace
{

// Keeps range, page and position for scroll bars, turns mouse and key input on the control into
// messages to its parent, and draws the bars. A control's state hangs on its window, while a
// window's own bars live in one locked map keyed by window and bar. Both kinds change through
// ApplyScrollInfo, which ends in ClampScrollPos, and share ScrollLayout for geometry, so drawing
// and hit testing agree. Dragging changes just the track position; the thumb moves once the parent
// sets a new position.
struct cScrollBar
{
    cScrollState m_State;
    eScrollPart m_eTracking = eScrollPart::kNone;
    int m_nGrabOffset = 0; // where in the thumb the mouse took it
};

// The bars of windows with WS_HSCROLL / WS_VSCROLL, which nc_scroll.cpp draws and drives.
struct cWindowBars
{
    std::mutex m_Lock;
    std::map<std::pair<HWND, int>, cScrollState> m_Bars;
};

// Allocated once and never freed, so calls made while static objects are being destroyed still
// find the map and its lock.
cWindowBars& WindowBars()
{
    static cWindowBars* p = new cWindowBars;
    return *p;
}

// Brings the state back to min <= max, page <= range and a position that leaves a full page in
// view. With 0 to 99 and page 10 the highest position is 99 - 9 = 90, so 95 becomes 90. Page 0 or
// 1 lets the position reach the maximum. The arithmetic is in long long because max - min + 1 can
// exceed an int.
void ClampScrollPos(cScrollState& s)
{
    if (s.m_nMax < s.m_nMin)
        s.m_nMax = s.m_nMin;
    const long long range = static_cast<long long>(s.m_nMax) - s.m_nMin + 1;
    if (static_cast<long long>(s.m_nPage) > range)
        s.m_nPage = static_cast<UINT>(range);
    const long long top =
        static_cast<long long>(s.m_nMax) - std::max<long long>(static_cast<long long>(s.m_nPage) - 1, 0);
    s.m_nPos =
        static_cast<int>(std::clamp<long long>(s.m_nPos, s.m_nMin, std::max<long long>(top, s.m_nMin)));
}

// Takes over the fields fMask names and clamps after all of them are in, so a new position is
// judged against the new range and page of the same call. Returns the position after clamping,
// which can differ from the one asked for.
int ApplyScrollInfo(cScrollState& s, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE)
    {
        s.m_nMin = si.nMin;
        s.m_nMax = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        s.m_nPage = si.nPage;
    if (si.fMask & SIF_POS)
        s.m_nPos = si.nPos;
    ClampScrollPos(s);
    return s.m_nPos;
}

// Fills just the fields fMask asks for; the others keep what the caller had in them.
void Read(const cScrollState& s, SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE)
    {
        si.nMin = s.m_nMin;
        si.nMax = s.m_nMax;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = s.m_nPage;
    if (si.fMask & SIF_POS)
        si.nPos = s.m_nPos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = s.m_nTrackPos;
}

bool IsVertScroll(HWND h)
{
    return (GetWindowLongA(h, GWL_STYLE) & SBS_VERT) != 0;
}

// Measures from the client origin, as mouse coordinates are, so a hit test can use the result
// directly.
cScrollLayout LayoutScrollBar(HWND h, const cScrollState& s)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bVert = IsVertScroll(h);
    return ScrollLayout(bVert ? rc.bottom : rc.right, bVert ? rc.right : rc.bottom, s);
}

// The message has 16 bits for the position: 70000 arrives as 4464. A parent with a larger range
// has to ask for SIF_TRACKPOS, which is why the callers store m_nTrackPos before sending. The
// parent may do anything while handling this, even destroy the control, so callers must not touch
// their cScrollBar afterwards without fetching it again.
void NotifyScroll(HWND h, int code, int pos)
{
    HWND parent = GetParent(h);
    if (parent)
        SendMessageA(parent, IsVertScroll(h) ? WM_VSCROLL : WM_HSCROLL,
                     MAKELONG(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(h));
}

void DrawScrollArrow(HDC hdc, RECT r, int dir, bool bDown, bool bEnabled)
{
    FillSysColor(hdc, r, COLOR_BTNFACE);
    if (bDown)
        DrawFrame(hdc, r, GetSysColor(COLOR_BTNSHADOW));
    else
        DrawEdge3d(hdc, r, false, true);
    const COLORREF c = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // A pressed arrow moves one pixel right and down, along with its flat frame.
    const int cx = (r.left + r.right) / 2 + (bDown ? 1 : 0), cy = (r.top + r.bottom) / 2 + (bDown ? 1 : 0);
    // Four lines make the triangle, each reaching i pixels to either side of the centre: the tip
    // at i = 0, the base at i = 3. Up and down both cover cy - 2 to cy + 1, so they sit at the
    // same height.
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

void PaintScrollBar(HWND h, cScrollBar& b, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    DrawScrollBar(hdc, rc, IsVertScroll(h), b.m_State, b.m_eTracking, IsWindowEnabled(h) != FALSE);
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cScrollBar* b = CtlState<cScrollBar>(h);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and the cases below use b
    // unchecked.
    if (!b && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cScrollBar));
            break;
        case WM_NCDESTROY:
            // Cleared before the delete, so a later message finds no state instead of a freed one.
            SetWindowLongPtrA(h, 0, 0);
            delete b;
            break;
        case SBM_SETSCROLLINFO:
        {
            const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            // Without a SCROLLINFO nothing changes and the current position is the answer.
            if (!si)
                return b->m_State.m_nPos;
            const int pos = ApplyScrollInfo(b->m_State, *si);
            if (wParam)
                InvalidateRect(h, nullptr, FALSE);
            return pos;
        }
        case SBM_GETSCROLLINFO:
        {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!si)
                return FALSE;
            Read(b->m_State, *si);
            return TRUE;
        }
        case SBM_SETPOS:
        {
            // Saved first because the reply is the position before the change, unlike
            // SBM_SETSCROLLINFO, which returns the new one.
            const int old = b->m_State.m_nPos;
            b->m_State.m_nPos = static_cast<int>(wParam);
            ClampScrollPos(b->m_State);
            if (lParam)
                InvalidateRect(h, nullptr, FALSE);
            return old;
        }
        case SBM_GETPOS:
            return b->m_State.m_nPos;
        case SBM_SETRANGE:
            b->m_State.m_nMin = static_cast<int>(wParam);
            b->m_State.m_nMax = static_cast<int>(lParam);
            // A narrower range can push the position back, so the value returned may be new.
            ClampScrollPos(b->m_State);
            InvalidateRect(h, nullptr, FALSE);
            return b->m_State.m_nPos;
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<LPINT>(wParam) = b->m_State.m_nMin;
            if (lParam)
                *reinterpret_cast<LPINT>(lParam) = b->m_State.m_nMax;
            return 0;
        case WM_GETDLGCODE:
            // Keeps a dialog from using the arrow keys to move the focus, so they reach
            // WM_KEYDOWN.
            return DLGC_WANTARROWS;
        case WM_ENABLE:
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            // Painting covers the whole bar, so erasing first would only make it flicker.
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintScrollBar(h, *b, hdc); });
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick clicks comes as a double click;
        // without this case it would be lost on an arrow.
        case WM_LBUTTONDBLCLK:
        {
            if (b->m_State.m_nMax <= b->m_State.m_nMin)
                return 0;
            const cScrollLayout l = LayoutScrollBar(h, b->m_State);
            const int at = IsVertScroll(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            b->m_eTracking = ScrollPartAt(l, at);
            // SB_LINEUP is 0, so -1 has to stand for "nothing to send", which is the case for the
            // thumb.
            int code = -1;
            switch (b->m_eTracking)
            {
                case eScrollPart::kArrowBack:
                    code = SB_LINEUP;
                    break;
                case eScrollPart::kArrowFwd:
                    code = SB_LINEDOWN;
                    break;
                case eScrollPart::kPageBack:
                    code = SB_PAGEUP;
                    break;
                case eScrollPart::kPageFwd:
                    code = SB_PAGEDOWN;
                    break;
                default:
                    // Keeps the thumb from jumping to the mouse: taken at 100 with its start at
                    // 92, the offset is 8, and a move to 110 puts the start at 102.
                    b->m_nGrabOffset = at - l.m_nThumbAt;
                    // A press and release without a move then reports the position the bar already
                    // had.
                    b->m_State.m_nTrackPos = b->m_State.m_nPos;
                    break;
            }
            // With the capture, moves and the release arrive even when the mouse has left the bar.
            // The message to the parent goes last, once the tracking state is complete.
            SetCapture(h);
            InvalidateRect(h, nullptr, FALSE);
            if (code >= 0)
                NotifyScroll(h, code, 0);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (b->m_eTracking == eScrollPart::kThumb)
            {
                const cScrollLayout l = LayoutScrollBar(h, b->m_State);
                const int pos = ScrollTrackPosAt(
                    l, b->m_State,
                    (IsVertScroll(h) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam)) - b->m_nGrabOffset);
                // Mouse moves too small to change the position send nothing.
                if (pos != b->m_State.m_nTrackPos)
                {
                    b->m_State.m_nTrackPos = pos;
                    NotifyScroll(h, SB_THUMBTRACK, b->m_State.m_nTrackPos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (b->m_eTracking != eScrollPart::kNone)
            {
                const bool bThumb = b->m_eTracking == eScrollPart::kThumb;
                // Reset before the messages go out, so a repaint the parent causes shows nothing
                // pressed; bThumb remembers what was held.
                b->m_eTracking = eScrollPart::kNone;
                ReleaseCapture();
                InvalidateRect(h, nullptr, FALSE);
                if (bThumb)
                    NotifyScroll(h, SB_THUMBPOSITION, b->m_State.m_nTrackPos);
                // Sent after every tracked press, and after SB_THUMBPOSITION, so the parent can
                // take it as the end of the action.
                NotifyScroll(h, SB_ENDSCROLL, 0);
            }
            return 0;
        case WM_KEYDOWN:
        {
            int code = -1;
            // Both pairs of arrow keys work whichever way the bar lies. The position is not
            // changed here, that is left to the parent; other keys go on to DefWindowProcA.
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
                NotifyScroll(h, code, 0);
                NotifyScroll(h, SB_ENDSCROLL, 0);
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

// SetScrollInfo and GetScrollInfo ask this before sending SBM_ messages, which another class would
// not answer with scroll data. The buffer has room for more than "ScrollBar", so a longer name cut
// to fit still differs.
bool IsScrollBarControl(HWND h)
{
    char name[16];
    return GetClassNameA(h, name, sizeof name) > 0 && lstrcmpiA(name, "ScrollBar") == 0;
}

} // namespace

// Places arrows, track and thumb along the bar. Length 200, thickness 16, range 0 to 99, page 10
// and position 45 give arrows of 16, a track of 168, a thumb of 168 * 10 / 100 = 16 and a thumb
// start of 16 + 152 * 45 / 90 = 92. Expects a clamped state, as a range of 0 would divide by zero
// when a page is set.
cScrollLayout ScrollLayout(int nLength, int nThickness, const cScrollState& s)
{
    cScrollLayout l;
    l.m_nLength = nLength;
    // On a short bar the arrows share the length and the track vanishes: length 20 and thickness
    // 16 give two arrows of 10.
    l.m_nArrow = std::min(nThickness, l.m_nLength / 2);
    l.m_nTrack = std::max(0, l.m_nLength - 2 * l.m_nArrow);
    const long long range = static_cast<long long>(s.m_nMax) - s.m_nMin + 1;
    l.m_nThumb =
        s.m_nPage ? static_cast<int>(l.m_nTrack * static_cast<long long>(s.m_nPage) / range) : nThickness;
    // At least 8 pixels to take hold of, but the track limit comes last, so the thumb never
    // outgrows it.
    l.m_nThumb = std::min(std::max(l.m_nThumb, 8), l.m_nTrack);
    // The number of steps the position can take; 0 when the page fills the range, and the thumb
    // then stays at the start.
    const long long span = range - std::max<long long>(s.m_nPage, 1);
    l.m_nThumbAt =
        l.m_nArrow + (span > 0 ? static_cast<int>((l.m_nTrack - l.m_nThumb) *
                                                  (static_cast<long long>(s.m_nPos) - s.m_nMin) / span)
                               : 0);
    return l;
}

// Each part includes its first pixel and not its last bound: with the thumb at 92 and 16 long, 91
// is a page back, 92 to 107 the thumb and 108 a page forward. The arrows are tested first.
eScrollPart ScrollPartAt(const cScrollLayout& l, int nAt)
{
    if (nAt < l.m_nArrow)
        return eScrollPart::kArrowBack;
    if (nAt >= l.m_nLength - l.m_nArrow)
        return eScrollPart::kArrowFwd;
    if (nAt < l.m_nThumbAt)
        return eScrollPart::kPageBack;
    if (nAt >= l.m_nThumbAt + l.m_nThumb)
        return eScrollPart::kPageFwd;
    return eScrollPart::kThumb;
}

// The reverse of the thumb placement in ScrollLayout. With room 152 and span 90, a start of 92
// gives (76 * 90 + 76) / 152 = 45, the position it was drawn for. Adding half the room rounds to
// the nearest step, and the clamp makes a drag past either end stop at the first or last position.
int ScrollTrackPosAt(const cScrollLayout& l, const cScrollState& s, int nThumbStart)
{
    const int at = nThumbStart - l.m_nArrow;
    const long long span =
        static_cast<long long>(s.m_nMax) - s.m_nMin + 1 - std::max<long long>(s.m_nPage, 1);
    const int room = l.m_nTrack - l.m_nThumb;
    long long pos = s.m_nMin;
    if (room > 0 && span > 0)
        pos += (std::clamp(at, 0, room) * span + room / 2) / room;
    return static_cast<int>(pos);
}

// False when the page covers the whole range, for example page 100 on 0 to 99, as there is nowhere
// to scroll.
bool ScrollRangeUsable(const cScrollState& s)
{
    return s.m_nMax > s.m_nMin &&
           static_cast<long long>(s.m_nPage) < static_cast<long long>(s.m_nMax) - s.m_nMin + 1;
}

void DrawScrollBar(HDC hdc, const RECT& rc, bool bVert, const cScrollState& s, eScrollPart pressed,
                   bool bEnabled)
{
    // An empty range looks disabled: grey arrows and no thumb. A page that covers a longer range
    // still gets a thumb, which fills the track.
    bEnabled = bEnabled && s.m_nMax > s.m_nMin;
    const cScrollLayout l = ScrollLayout(bVert ? rc.bottom - rc.top : rc.right - rc.left,
                                         bVert ? rc.right - rc.left : rc.bottom - rc.top, s);
    auto span = [&](int from, int to)
    {
        return bVert ? RECT{rc.left, rc.top + from, rc.right, rc.top + to}
                     : RECT{rc.left + from, rc.top, rc.left + to, rc.bottom};
    };
    FillSysColor(hdc, span(l.m_nArrow, l.m_nLength - l.m_nArrow), COLOR_SCROLLBAR);
    DrawScrollArrow(hdc, span(0, l.m_nArrow), bVert ? 0 : 2, pressed == eScrollPart::kArrowBack, bEnabled);
    DrawScrollArrow(hdc, span(l.m_nLength - l.m_nArrow, l.m_nLength), bVert ? 1 : 3,
                    pressed == eScrollPart::kArrowFwd, bEnabled);
    if (bEnabled && l.m_nTrack > 0)
    {
        RECT thumb = span(l.m_nThumbAt, l.m_nThumbAt + l.m_nThumb);
        FillSysColor(hdc, thumb, COLOR_BTNFACE);
        DrawEdge3d(hdc, thumb, false, true);
    }
}

// Copies the state under the lock, so the caller works on a snapshot. On false pState is left
// untouched.
bool GetWindowBarState(HWND hWnd, int nBar, cScrollState* pState)
{
    cWindowBars& t = WindowBars();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto it = t.m_Bars.find({hWnd, nBar});
    if (it == t.m_Bars.end())
        return false;
    *pState = it->second;
    return true;
}

// Stores the value as given, without clamping, and ignores a bar that was never set instead of
// creating it.
void SetWindowBarTrackPos(HWND hWnd, int nBar, int nTrackPos)
{
    cWindowBars& t = WindowBars();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto it = t.m_Bars.find({hWnd, nBar});
    if (it != t.m_Bars.end())
        it->second.m_nTrackPos = nTrackPos;
}

// Without this the map would keep the entries, and a later window with the same handle value would
// inherit them.
void ForgetWindowBars(HWND hWnd)
{
    cWindowBars& t = WindowBars();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    t.m_Bars.erase({hWnd, SB_HORZ});
    t.m_Bars.erase({hWnd, SB_VERT});
}

void RegisterScrollBarClass()
{
    // The layout follows the size of the window, so a change of width or height has to repaint all
    // of it.
    RegisterControlClass("ScrollBar", &ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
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
    int pos;
    bool bChanged;
    {
        plat::cWindowBars& t = plat::WindowBars();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        auto it = t.m_Bars.find({hWnd, nBar});
        // A bar set for the first time counts as changed even if its values equal the defaults, so
        // it gets drawn.
        bChanged = it == t.m_Bars.end();
        plat::cScrollState& st = bChanged ? t.m_Bars[{hWnd, nBar}] : it->second;
        const plat::cScrollState before = st;
        pos = plat::ApplyScrollInfo(st, *lpsi);
        bChanged = bChanged || before.m_nMin != st.m_nMin || before.m_nMax != st.m_nMax ||
                   before.m_nPage != st.m_nPage || before.m_nPos != st.m_nPos;
    }
    // Drawn after the lock is released: the mutex is not recursive, and GetWindowBarState takes it
    // too.
    if (redraw && bChanged)
        plat::DrawWindowScrollBars(hWnd);
    return pos;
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
    std::lock_guard<std::mutex> guard(t.m_Lock);
    auto it = t.m_Bars.find({hWnd, nBar});
    if (it == t.m_Bars.end())
        return FALSE; // a window bar that was never set has no information, as on Windows
    plat::Read(it->second, *lpsi);
    return TRUE;
}

// Returns the position before the change. For a window bar never set, GetScrollInfo leaves si
// alone, so that is 0, and SetScrollInfo then creates the bar.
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
    // A result of 0 can mean position 0 or a bar without information; GetScrollInfo tells the two
    // apart.
    return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}
