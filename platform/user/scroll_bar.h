// Scroll bars as the scroll bar control (scroll_bar.cpp) and a window's own bars (nc_scroll.cpp)
// share them: the state SetScrollInfo keeps, the geometry along a bar, its drawing, and the window
// bars' table. Internal to the platform layer.
#pragma once

#include <windows.h>

namespace plat
{

struct cScrollState
{
    int m_nMin = 0;
    int m_nMax = 0;
    UINT m_nPage = 0;
    int m_nPos = 0;
    int m_nTrackPos = 0;
};

// The parts of a bar, along it: arrow, page area, thumb, page area, arrow.
enum class eScrollPart
{
    kNone,
    kArrowBack,
    kArrowFwd,
    kPageBack,
    kPageFwd,
    kThumb
};

// The geometry along a bar of the given length and thickness: arrow size, where the thumb starts
// and how long it is, and the track between the arrows.
struct cScrollLayout
{
    int m_nLength = 0, m_nArrow = 0, m_nThumbAt = 0, m_nThumb = 0, m_nTrack = 0;
};

cScrollLayout ScrollLayout(int nLength, int nThickness, const cScrollState& s);
// The part at a distance along the bar.
eScrollPart ScrollPartAt(const cScrollLayout& l, int nAt);
// The position a thumb dragged so that it starts at nThumbStart (along the bar) stands for.
int ScrollTrackPosAt(const cScrollLayout& l, const cScrollState& s, int nThumbStart);
// A bar whose range holds more than one page can be used; others are drawn without a thumb.
bool ScrollRangeUsable(const cScrollState& s);
// Draws a bar into rc: the thumb at s.m_nPos, the pressed part drawn pushed in.
void DrawScrollBar(HDC hdc, const RECT& rc, bool bVert, const cScrollState& s, eScrollPart pressed,
                   bool bEnabled);

// The window bars (SB_HORZ / SB_VERT) that SetScrollInfo keeps; false: never set.
bool GetWindowBarState(HWND hWnd, int nBar, cScrollState* pState);
void SetWindowBarTrackPos(HWND hWnd, int nBar, int nTrackPos);
// A destroyed window's bars go (WM_NCDESTROY).
void ForgetWindowBars(HWND hWnd);

// ---- nc_scroll.cpp: the window bars in the non-client part ------------------------------------------

// Draws the bars of a window with WS_HSCROLL / WS_VSCROLL and the corner between them.
void DrawWindowScrollBars(HWND hWnd);
// A press on a bar (WM_NCLBUTTONDOWN with HTHSCROLL / HTVSCROLL): follows the mouse until the
// button is released, sending WM_HSCROLL / WM_VSCROLL with lParam 0 to the window.
void TrackWindowScrollBar(HWND hWnd, int nHit, POINT ptScreen);
// DefWindowProcA's part for the bars: drawing (WM_NCPAINT, WM_ENABLE), presses and the end of the
// window; true when the message was taken.
bool NcScrollMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

} // namespace plat
