// The classic look of the basic controls, drawn with the drawing layer.
#include "user/dialog_draw.h"

#include "gdi/text_condensed.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace plat
{

void FillSysColor(HDC hdc, const RECT& rc, int nColor)
{
    FillRect(hdc, &rc, GetSysColorBrush(nColor));
}

void DrawLine(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void DrawEdge3d(HDC hdc, const RECT& rc, bool bSunken, bool bOuter)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_3DLIGHT);
    const int l = rc.left, t = rc.top, r = rc.right - 1, b = rc.bottom - 1;
    if (r <= l || b <= t)
        return;
    if (bSunken)
    {
        DrawLine(hdc, l, b, l, t, shadow);
        DrawLine(hdc, l, t, r, t, shadow);
        DrawLine(hdc, l, b, r, b, light);
        DrawLine(hdc, r, b, r, t - 1, light);
        if (bOuter)
        {
            DrawLine(hdc, l + 1, b - 1, l + 1, t + 1, dark);
            DrawLine(hdc, l + 1, t + 1, r - 1, t + 1, dark);
            DrawLine(hdc, l + 1, b - 1, r - 1, b - 1, face);
            DrawLine(hdc, r - 1, b - 1, r - 1, t, face);
        }
        return;
    }
    DrawLine(hdc, l, b, l, t, light);
    DrawLine(hdc, l, t, r, t, light);
    DrawLine(hdc, l, b, r, b, bOuter ? dark : shadow);
    DrawLine(hdc, r, b, r, t - 1, bOuter ? dark : shadow);
    if (bOuter)
    {
        DrawLine(hdc, l + 1, b - 1, r - 1, b - 1, shadow);
        DrawLine(hdc, r - 1, b - 1, r - 1, t, shadow);
    }
}

void DrawFrame(HDC hdc, const RECT& rc, COLORREF color)
{
    const int l = rc.left, t = rc.top, r = rc.right - 1, b = rc.bottom - 1;
    DrawLine(hdc, l, t, r, t, color);
    DrawLine(hdc, r, t, r, b, color);
    DrawLine(hdc, r, b, l, b, color);
    DrawLine(hdc, l, b, l, t, color);
    SetPixel(hdc, l, t, color);
    SetPixel(hdc, r, b, color);
}

void DrawFocusFrame(HDC hdc, const RECT& rc)
{
    const COLORREF c = GetSysColor(COLOR_BTNTEXT);
    for (LONG x = rc.left; x < rc.right; x += 2)
    {
        SetPixel(hdc, x, rc.top, c);
        SetPixel(hdc, x, rc.bottom - 1, c);
    }
    for (LONG y = rc.top; y < rc.bottom; y += 2)
    {
        SetPixel(hdc, rc.left, y, c);
        SetPixel(hdc, rc.right - 1, y, c);
    }
}

HGDIOBJ SelectCtlFont(HDC hdc, HFONT hFont)
{
    return SelectObject(hdc, hFont ? static_cast<HGDIOBJ>(hFont) : GetStockObject(DEFAULT_GUI_FONT));
}

namespace
{

// Whether the text, condensed by nNum / nDen, stays inside rc: one line within its width, wrapped
// lines within its height as well (a line's top and bottom dot hold no ink, and a control lower
// than one line still shows one).
bool FitsIn(HDC hdc, const std::string& text, const RECT& rc, UINT format, int nNum, int nDen)
{
    RECT calc{rc.left, rc.top, rc.right, rc.top};
    DrawTextCondensed(hdc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT, nNum,
                      nDen);
    if (calc.right - calc.left > rc.right - rc.left)
        return false;
    if (format & DT_SINGLELINE)
        return true;
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    return calc.bottom - calc.top <= std::max<LONG>(rc.bottom - rc.top + 2, tm.tmHeight);
}

} // namespace

void DrawCtlText(HDC hdc, const std::string& text, RECT rc, UINT format, bool bEnabled)
{
    // The captions are laid out for the design's faces, and the installed faces that stand in for
    // them are wider in places (half-width digits of nearly two thirds of the em where the design's
    // take half, wider kana and brackets): a caption may then overrun its control by a few dots and
    // lose its end to the wrap or the edge. Such a caption is drawn with its characters closer
    // together, by no more than it needs and at most an eighth; one further out is drawn as it is.
    int nNum = 1, nDen = 1;
    if (!text.empty() && !(format & DT_CALCRECT) && !FitsIn(hdc, text, rc, format, 1, 1))
    {
        const LONG nRoom = rc.right - rc.left;
        RECT whole{0, 0, 0, 0};
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &whole,
                  (format & ~DT_WORDBREAK) | DT_CALCRECT);
        const LONG nNeed = whole.right - whole.left;
        std::vector<std::pair<int, int>> tries;
        if (nNeed > nRoom && nRoom > 0 && nRoom * 8 >= nNeed * 7)
            tries.emplace_back(static_cast<int>(nRoom), static_cast<int>(nNeed));
        for (int n = 31; n >= 28; --n)
            tries.emplace_back(n, 32);
        for (const auto& t : tries)
            if (FitsIn(hdc, text, rc, format, t.first, t.second))
            {
                nNum = t.first;
                nDen = t.second;
                break;
            }
    }
    SetBkMode(hdc, TRANSPARENT);
    if (!bEnabled)
    {
        RECT shifted{rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1};
        SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextCondensed(hdc, text.c_str(), static_cast<int>(text.size()), &shifted, format, nNum, nDen);
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextCondensed(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format, nNum, nDen);
}

void NotifyParent(HWND hCtl, WORD nCode)
{
    HWND parent = GetParent(hCtl);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(hCtl), nCode), reinterpret_cast<LPARAM>(hCtl));
}

HBRUSH CtlColorBrush(HWND hCtl, HDC hdc, UINT uCtlColorMsg)
{
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    HWND parent = GetParent(hCtl);
    HBRUSH br =
        parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, uCtlColorMsg, reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(hCtl)))
               : nullptr;
    if (!br)
        br = reinterpret_cast<HBRUSH>(DefWindowProcA(hCtl, uCtlColorMsg, reinterpret_cast<WPARAM>(hdc),
                                                     reinterpret_cast<LPARAM>(hCtl)));
    return br ? br : GetSysColorBrush(uCtlColorMsg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
}

} // namespace plat
