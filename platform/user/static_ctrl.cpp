// The static control: text (left, centred, right, with or without word wrap and "&" prefixes),
// pictures (SS_BITMAP, SS_ICON), filled rectangles and frames.
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/resource_image.h"

#include <cstring>

namespace plat
{
namespace
{

// Keeps a static control's font and picture handles and paints the control from them and its
// window style. StaticProc creates this state at WM_NCCREATE, stores its pointer in the window's
// own bytes and frees it at WM_NCDESTROY. Messages that change the look store the new value and
// invalidate the window, and the next WM_PAINT goes to PaintStatic, which picks the drawing by the
// style's type. The handles stay the property of whoever sent them: none is deleted here.
struct cStatic
{
    HFONT m_hFont = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HICON m_hIcon = nullptr;
};

// The type is a number in the low bits of the style, not a set of flags, so it has to be masked
// out and compared as a whole.
DWORD StaticType(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & SS_TYPEMASK;
}

// A picture control takes the size of its picture, as Windows sizes it (unless it centres it).
void FitToPicture(HWND h, LONG w, LONG ht)
{
    if (GetWindowLongA(h, GWL_STYLE) & SS_CENTERIMAGE)
        return;
    SetWindowPos(h, nullptr, 0, 0, w, ht, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Blends the icon over what the DC already holds, so the background must be painted first. Pixels
// come row by row, with alpha in the top byte, then red, green and blue.
void DrawIconPixels(HDC hdc, HICON hIcon, int x0, int y0)
{
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    if (!GetIconPixels(hIcon, w, h, px))
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = px[size_t(y) * w + x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            // A COLORREF has red in its lowest byte, the reverse of the pixel's order, so the
            // channels are taken apart and put together again.
            COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            if (a < 255)
            {
                const COLORREF under = GetPixel(hdc, x0 + x, y0 + y);
                // Weighs the two by alpha: 200 over 100 at alpha 128 gives (200 * 128 + 100 * 127)
                // / 255 = 150.
                auto mix = [&](int s, int d) { return (s * int(a) + d * (255 - int(a))) / 255; };
                c = RGB(mix(GetRValue(c), GetRValue(under)), mix(GetGValue(c), GetGValue(under)),
                        mix(GetBValue(c), GetBValue(under)));
            }
            SetPixel(hdc, x0 + x, y0 + y, c);
        }
}

// Rectangles, frames and bitmaps return early from their own branches. Icons and text share the
// background fill further down.
void PaintStatic(HWND h, cStatic& s, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    // Asked for before any drawing, because the parent may set the text colours on this DC while
    // it answers WM_CTLCOLORSTATIC.
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORSTATIC);
    switch (type)
    {
        case SS_BLACKRECT:
            FillSysColor(hdc, rc, COLOR_WINDOWFRAME);
            return;
        case SS_GRAYRECT:
            FillSysColor(hdc, rc, COLOR_BTNSHADOW);
            return;
        case SS_WHITERECT:
            FillSysColor(hdc, rc, COLOR_BTNHIGHLIGHT);
            return;
        case SS_BLACKFRAME:
            DrawFrame(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
            return;
        case SS_GRAYFRAME:
            DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW));
            return;
        case SS_WHITEFRAME:
            DrawFrame(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        case SS_ETCHEDFRAME:
        {
            DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW));
            // Moved in by one at the left and top only, so the light frame's right and bottom
            // sides fall on the dark ones and replace them.
            RECT in{rc.left + 1, rc.top + 1, rc.right, rc.bottom};
            DrawFrame(hdc, in, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        }
        case SS_ETCHEDHORZ:
            DrawLine(hdc, rc.left, rc.top, rc.right, rc.top, GetSysColor(COLOR_BTNSHADOW));
            DrawLine(hdc, rc.left, rc.top + 1, rc.right, rc.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        case SS_ETCHEDVERT:
            DrawLine(hdc, rc.left, rc.top, rc.left, rc.bottom, GetSysColor(COLOR_BTNSHADOW));
            DrawLine(hdc, rc.left + 1, rc.top, rc.left + 1, rc.bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        default:
            break;
    }
    if (type == SS_BITMAP)
    {
        // A picture control paints its picture only (a centred one with the background around it):
        // without one it leaves its pixels as they are, so a program may draw there itself, as the
        // editor's views do through the control's DC.
        BITMAP bm;
        if (s.m_hBitmap && GetObjectA(s.m_hBitmap, sizeof bm, &bm))
        {
            HDC mem = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(mem, s.m_hBitmap);
            int x = 0, y = 0;
            if (style & SS_CENTERIMAGE)
            {
                FillRect(hdc, &rc, bg);
                // A bitmap 40 wide in a client area of 100 starts at 30. One 160 wide starts at
                // -30 and loses the same amount on both sides.
                x = (rc.right - bm.bmWidth) / 2;
                y = (rc.bottom - bm.bmHeight) / 2;
            }
            BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before that is deleted, and it can be selected
            // into only one DC at a time.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        // Drawn after the picture, which would otherwise cover the edge.
        if (style & SS_SUNKEN)
            DrawEdge3d(hdc, rc, true, false);
        return;
    }
    FillRect(hdc, &rc, bg);
    if (type == SS_ICON)
    {
        if (s.m_hIcon)
            DrawIconPixels(hdc, s.m_hIcon, 0, 0);
    }
    else
    {
        // A longer text is cut to the 1023 characters that fit with the terminator.
        char text[1024];
        GetWindowTextA(h, text, sizeof text);
        UINT fmt = DT_EXPANDTABS;
        if (type == SS_CENTER)
            fmt |= DT_CENTER | DT_WORDBREAK;
        else if (type == SS_RIGHT)
            fmt |= DT_RIGHT | DT_WORDBREAK;
        else if (type == SS_LEFT)
            fmt |= DT_LEFT | DT_WORDBREAK;
        else
            fmt |= DT_LEFT | DT_SINGLELINE; // SS_SIMPLE, SS_LEFTNOWORDWRAP
        if (style & SS_NOPREFIX)
            fmt |= DT_NOPREFIX;
        // DT_VCENTER works only together with DT_SINGLELINE, so a centred text gives up its word
        // wrap.
        if (style & SS_CENTERIMAGE)
            fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        HGDIOBJ oldFont = SelectCtlFont(hdc, s.m_hFont);
        DrawCtlText(hdc, text, rc, fmt, IsWindowEnabled(h) != FALSE);
        SelectObject(hdc, oldFont);
    }
    if (style & SS_SUNKEN)
        DrawEdge3d(hdc, rc, true, false);
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cStatic* s = CtlState<cStatic>(h);
    // Without state, before WM_NCCREATE or after WM_NCDESTROY, only the default handling is
    // possible.
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cStatic));
            break;
        case WM_NCDESTROY:
            // The slot is cleared before the delete, so a later message finds no state instead of
            // a dangling pointer.
            SetWindowLongPtrA(h, 0, 0);
            delete s;
            break;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_NCHITTEST:
            // Without SS_NOTIFY the mouse goes through to the window beneath, usually the dialog.
            if (!(GetWindowLongA(h, GWL_STYLE) & SS_NOTIFY))
                return HTTRANSPARENT;
            break;
        case WM_SETFONT:
            s->m_hFont = reinterpret_cast<HFONT>(wParam);
            if (lParam)
                InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->m_hFont);
        case STM_SETIMAGE:
        {
            if (wParam == IMAGE_BITMAP)
            {
                // The previous handle goes back to the sender, who can then free it.
                HBITMAP old = s->m_hBitmap;
                s->m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
                BITMAP bm;
                if (StaticType(h) == SS_BITMAP && s->m_hBitmap && GetObjectA(s->m_hBitmap, sizeof bm, &bm))
                    FitToPicture(h, bm.bmWidth, bm.bmHeight);
                InvalidateRect(h, nullptr, TRUE);
                return reinterpret_cast<LRESULT>(old);
            }
            // STM_SETICON takes its handle in wParam, so it moves over from lParam, and both
            // messages share one path.
            if (wParam == IMAGE_ICON)
                return StaticProc(h, STM_SETICON, static_cast<WPARAM>(lParam), 0);
            return 0;
        }
        case STM_GETIMAGE:
            return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s->m_hBitmap)
                   : wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->m_hIcon)
                                          : 0;
        case STM_SETICON:
        {
            HICON old = s->m_hIcon;
            s->m_hIcon = reinterpret_cast<HICON>(wParam);
            int w = 0, ht = 0;
            std::vector<uint32_t> px;
            if (StaticType(h) == SS_ICON && GetIconPixels(s->m_hIcon, w, ht, px))
                FitToPicture(h, w, ht);
            InvalidateRect(h, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s->m_hIcon);
        case WM_SETTEXT:
        case WM_ENABLE:
        {
            // The default handling comes first, since it stores the new text that the repaint will
            // read.
            const LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
            InvalidateRect(h, nullptr, TRUE);
            return r;
        }
        // Claims the erase as done. PaintStatic fills the background where it is wanted, and a
        // bitmap control without a picture must keep its pixels.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintStatic(h, *s, hdc); });
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterStaticClass()
{
    // CS_DBLCLKS is needed for a control with SS_NOTIFY to receive double clicks at all.
    RegisterControlClass("Static", &StaticProc, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace plat
