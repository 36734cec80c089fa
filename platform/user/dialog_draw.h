// Drawing shared by the dialog manager's controls: the classic 3-D edges, text in a control's font
// and the notifications a control sends its parent. Internal to the platform layer.
#pragma once

#include <windows.h>

#include <string>

namespace plat
{

void FillSysColor(HDC hdc, const RECT& rc, int nColor);
// A raised edge (buttons, thumbs) or a sunken one (edits, check boxes); bOuter adds the dark outer
// line of a push button.
void DrawEdge3d(HDC hdc, const RECT& rc, bool bSunken, bool bOuter);
void DrawFrame(HDC hdc, const RECT& rc, COLORREF color);
void DrawLine(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color);
// A dotted focus rectangle.
void DrawFocusFrame(HDC hdc, const RECT& rc);

// Selects the control's font (the default GUI font without one); returns the old font.
HGDIOBJ SelectCtlFont(HDC hdc, HFONT hFont);
// Disabled text is drawn embossed, in the grey and highlight colours, as classic controls show it.
void DrawCtlText(HDC hdc, const std::string& text, RECT rc, UINT format, bool bEnabled);

// WM_COMMAND to the parent with the control's id and the code.
void NotifyParent(HWND hCtl, WORD nCode);
// The brush the parent gives for the control (WM_CTLCOLOR*); text colours are set on hdc.
HBRUSH CtlColorBrush(HWND hCtl, HDC hdc, UINT uCtlColorMsg);

// WM_PAINT of a control that draws its own client area: paint (hdc, paint structure) runs between
// BeginPaint and EndPaint when there is something to draw; the answer is 0.
template <class F> LRESULT PaintControl(HWND h, F paint)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    if (hdc)
        paint(hdc, ps);
    EndPaint(h, &ps);
    return 0;
}

// A control's state object, kept in its first extra bytes.
template <typename T> T* CtlState(HWND h)
{
    return reinterpret_cast<T*>(GetWindowLongPtrA(h, 0));
}

} // namespace plat
