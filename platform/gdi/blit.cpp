// BitBlt, StretchBlt and PatBlt.
#include "gdi/raster.h"

using namespace plat;

namespace
{

// The brush as the pattern of an operation; false when the brush is hollow, which draws nothing.
bool Pattern(const cDcObject& dc, const cDrawView& view, DWORD& pattern)
{
    // A hollow brush is reported apart from a failure, so that callers can return TRUE with
    // nothing drawn. The view must already be filled by BeginDraw, since the pattern value is
    // worked out for its surface.
    if (!dc.m_pBrush || dc.m_pBrush->m_nStyle == BS_NULL)
        return false;
    pattern = PatternValue(view.m_Surface, dc.m_pBrush->m_crColor);
    return true;
}

BOOL Blit(HDC hdcDest, int x, int y, int dw, int dh, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    auto dst = LookupDc(hdcDest);
    if (!dst)
        return FALSE;
    BYTE code = RopCode(rop);
    std::shared_ptr<cDcObject> src;
    // The source DC is looked up only if the operation reads it, so a null hdcSrc is fine for a
    // pattern or constant fill.
    if (RopUsesSource(code))
    {
        src = LookupDc(hdcSrc);
        if (!src)
            return FALSE;
    }
    cDrawView dview;
    if (!BeginDraw(*dst, dview))
        return FALSE;
    DWORD pattern = 0;
    if (RopUsesPattern(code) && !Pattern(*dst, dview, pattern))
        return TRUE;
    if (!src)
    {
        StretchRop(dview, x, y, dw, dh, nullptr, 0, 0, 0, 0, code, pattern);
    }
    else if (src == dst)
    {
        // Within one DC the same view serves as source and destination, so BeginDraw runs once.
        StretchRop(dview, x, y, dw, dh, &dview, sx, sy, sw, sh, code, pattern);
    }
    else
    {
        cDrawView sview;
        // A source that cannot be drawn from fails the call before any pixel is written.
        if (!BeginDraw(*src, sview))
            return FALSE;
        StretchRop(dview, x, y, dw, dh, &sview, sx, sy, sw, sh, code, pattern);
    }
    EndDraw(dview);
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop)
{
    return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    BYTE code = RopCode(rop);
    // There is no source DC here, so an operation that needs one is refused before the DC is even
    // looked up.
    if (RopUsesSource(code))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return FALSE;
    DWORD pattern = 0;
    if (RopUsesPattern(code) && !Pattern(*dc, view, pattern))
        return TRUE;
    FillRop(view, RECT{x, y, x + w, y + h}, pattern, code);
    EndDraw(view);
    return TRUE;
}
