// Pens and lines, rectangles, FillRect and single pixels.
#include "gdi/raster.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace plat
{
namespace
{

std::atomic<tSysColorSource> g_SysColorSource{nullptr};

// Dash patterns of the styled one-pixel pens, in pixels on and off.
struct cDashPattern
{
    // Number of entries of m_aLengths in use. Even entries are runs that are on and odd ones runs
    // that are off, so it has to be even for the pattern to repeat cleanly.
    int m_nCount;
    int m_aLengths[6];
    // Sum of the entries in use. DashOn divides by it, so it must not be zero and must change
    // along with the lengths.
    int m_nTotal;
};

// Returns null for styles without a pattern, which the caller takes as a solid line. The tables
// are static, so the pointer can be kept.
const cDashPattern* DashPattern(int style)
{
    static const cDashPattern dash{2, {18, 6}, 24};
    static const cDashPattern dot{2, {3, 3}, 6};
    static const cDashPattern dashDot{4, {9, 6, 3, 6}, 24};
    static const cDashPattern dashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};
    switch (style)
    {
        case PS_DASH:
            return &dash;
        case PS_DOT:
            return &dot;
        case PS_DASHDOT:
            return &dashDot;
        case PS_DASHDOTDOT:
            return &dashDotDot;
    }
    return nullptr;
}

// Whether the pattern is "on" at a step.
bool DashOn(const cDashPattern& p, int step)
{
    // For example, step 40 of dashDot is 40 % 24 = 16. Taking off 9 and then 6 leaves 1, which
    // lies within entry 2 (length 3), and an even entry is on.
    int at = step % p.m_nTotal;
    for (int i = 0; i < p.m_nCount; ++i)
    {
        if (at < p.m_aLengths[i])
            return (i & 1) == 0;
        at -= p.m_aLengths[i];
    }
    return true;
}

// Draws lines with the DC's pen. Both colours are converted to pixel values once, for this view's
// surface. The object keeps references to the DC, view and pen, so all three must outlive it. The
// dash position is kept in the DC, so a pattern runs on from one line to the next.
class cPenDrawer
{
public:
    cPenDrawer(cDcObject& dc, cDrawView& view) : m_Dc(dc), m_View(view), m_Pen(*dc.m_pPen)
    {
        m_dwPen = ColorToPixel(view.m_Surface, m_Pen.m_crColor);
        m_dwBack = ColorToPixel(view.m_Surface, dc.m_crBkColor & 0x00FFFFFF);
        // Only one-pixel pens are dashed; a wider pen with a dash style draws a solid line.
        m_pDash = m_Pen.m_nWidth == 1 ? DashPattern(m_Pen.m_nStyle) : nullptr;
    }

    bool Visible() const { return m_Pen.m_nStyle != PS_NULL; }

    // Draws from a to b in DC coordinates; one-pixel pens leave out the end point, wider pens cap it.
    void Line(POINT a, POINT b)
    {
        LONG dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        // Integer error stepping: (0,0) to (3,1) starts with err = 2 and plots (0,0), (1,0) and
        // (2,1), then stops at the end point.
        LONG err = dx - dy;
        LONG x = a.x, y = a.y;
        bool wide = m_Pen.m_nWidth > 1;
        if (dy == 0 && dx > 0 && !wide && !m_pDash)
        {
            // A row filled by lines (a whole picture cleared row by row) is one span, not dx pixels.
            Span(sx > 0 ? a.x : b.x + 1, a.y, dx, m_dwPen);
            return;
        }
        for (;;)
        {
            // Tested before plotting, which is what leaves out the end point. A line of no length
            // therefore draws nothing with a one-pixel pen and a single stamp with a wide one.
            if (x == b.x && y == b.y)
            {
                if (wide)
                    Stamp(x, y, m_dwPen);
                break;
            }
            if (m_pDash)
            {
                // The step advances for gaps and clipped pixels too, so clipping does not shift
                // the pattern.
                bool on = DashOn(*m_pDash, m_Dc.m_nStyleStep++);
                if (on)
                    Plot(x, y, m_dwPen);
                else if (m_Dc.m_nBkMode == OPAQUE)
                    Plot(x, y, m_dwBack);
            }
            else if (wide)
                Stamp(x, y, m_dwPen);
            else
                Plot(x, y, m_dwPen);
            // Both tests below must use the error from before either step; when both hold, the
            // move is diagonal.
            LONG e2 = 2 * err;
            if (e2 > -dy)
            {
                err -= dy;
                x += sx;
            }
            if (e2 < dx)
            {
                err += dx;
                y += sy;
            }
        }
    }

private:
    void Plot(LONG x, LONG y, DWORD value)
    {
        LONG px = m_View.X(x), py = m_View.Y(y);
        if (!m_View.Inside(px, py))
            return;
        WritePixel(m_View.m_Surface, px, py, value);
        m_View.Touch(RECT{px, py, px + 1, py + 1});
    }

    // nCount pixels from (x, y) rightwards, in DC coordinates.
    void Span(LONG x, LONG y, LONG nCount, DWORD value)
    {
        // Clips the span once for all its pixels. The test for left >= right must come before the
        // fill, which would otherwise get a negative count.
        const LONG py = m_View.Y(y);
        const LONG left = std::max(m_View.X(x), m_View.m_rcClip.left);
        const LONG right = std::min(m_View.X(x) + nCount, m_View.m_rcClip.right);
        if (py < m_View.m_rcClip.top || py >= m_View.m_rcClip.bottom || left >= right)
            return;
        if (m_View.m_Surface.m_nBitCount == 32)
            std::fill_n(reinterpret_cast<DWORD*>(m_View.m_Surface.Row(py)) + left, right - left, value);
        else
            for (LONG px = left; px < right; ++px)
                WritePixel(m_View.m_Surface, px, py, value);
        m_View.Touch(RECT{left, py, right, py + 1});
    }

    // A wide pen is a square (two pixels) or a disc around the path, centred with the extra pixel of
    // an even width above and left of it.
    void Stamp(LONG x, LONG y, DWORD value)
    {
        int w = m_Pen.m_nWidth;
        // Offsets run from -1 to 0 for width 2, -1 to 1 for width 3, and -2 to 1 for width 4.
        int lo = -(w / 2), hi = (w - 1) / 2;
        double r2 = (w / 2.0) * (w / 2.0);
        for (int oy = lo; oy <= hi; ++oy)
            for (int ox = lo; ox <= hi; ++ox)
            {
                // Even widths measure from the middle between pixels. At width 4 a corner gives
                // 1.5² + 1.5² = 4.5, more than r2 = 4, and is dropped, which leaves 12 of 16
                // pixels.
                double cx = ox + (w % 2 ? 0.0 : 0.5), cy = oy + (w % 2 ? 0.0 : 0.5);
                if (w > 2 && cx * cx + cy * cy > r2)
                    continue;
                Plot(x + ox, y + oy, value);
            }
    }

    cDcObject& m_Dc;
    cDrawView& m_View;
    const cPenObject& m_Pen;
    DWORD m_dwPen = 0;
    DWORD m_dwBack = 0;
    const cDashPattern* m_pDash = nullptr;
};

} // namespace

// With a null source, FillRect rejects system colour values as invalid handles.
void SetSysColorSource(tSysColorSource source)
{
    g_SysColorSource.store(source);
}

tSysColorSource GetSysColorSource()
{
    return g_SysColorSource.load();
}

} // namespace plat

using namespace plat;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->m_ptCurrent;
    dc->m_ptCurrent = POINT{x, y};
    // A move restarts the dash pattern; LineTo does not, so joined lines carry it on.
    dc->m_nStyleStep = 0;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return FALSE;
    cPenDrawer pen(*dc, view);
    POINT to{x, y};
    if (pen.Visible())
        pen.Line(dc->m_ptCurrent, to);
    // The position moves even when the pen is invisible, but stays put if BeginDraw fails.
    dc->m_ptCurrent = to;
    EndDraw(view);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return FALSE;
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    cPenDrawer pen(*dc, view);
    bool hollow = !dc->m_pBrush || dc->m_pBrush->m_nStyle == BS_NULL;
    if (!pen.Visible())
    {
        // Without a pen Windows fills one pixel less to the right and below.
        if (!hollow)
            FillRop(view, RECT{r.left, r.top, r.right - 1, r.bottom - 1},
                    PatternValue(view.m_Surface, dc->m_pBrush->m_crColor), 0xF0);
        EndDraw(view);
        return TRUE;
    }
    if (!hollow)
        FillRop(view, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                PatternValue(view.m_Surface, dc->m_pBrush->m_crColor), 0xF0);
    int w = dc->m_pPen->m_nWidth;
    RECT path{r.left, r.top, r.right - 1, r.bottom - 1};
    // Insets the path so that the stamps stay within the rectangle. With w = 4, left = 10 and
    // right = 30 the path runs from 12 to 28, and the stamps cover 10 to 29.
    if (dc->m_pPen->m_nStyle == PS_INSIDEFRAME && w > 1)
        path = RECT{r.left + w / 2, r.top + w / 2, r.right - 1 - (w - 1) / 2, r.bottom - 1 - (w - 1) / 2};
    dc->m_nStyleStep = 0;
    // The sides are joined head to tail, so with a one-pixel pen the corner one side leaves out is
    // the first pixel of the next, and the dashes run on around the frame.
    pen.Line(POINT{path.left, path.top}, POINT{path.right, path.top});
    pen.Line(POINT{path.right, path.top}, POINT{path.right, path.bottom});
    pen.Line(POINT{path.right, path.bottom}, POINT{path.left, path.bottom});
    pen.Line(POINT{path.left, path.bottom}, POINT{path.left, path.top});
    EndDraw(view);
    return TRUE;
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!lprc)
        return FALSE;
    auto dc = LookupDc(hDC);
    if (!dc)
        return FALSE;
    COLORREF color = 0;
    auto brush = LookupGdiAs<cBrushObject>(hbr);
    // Values 1 to 31 that are not brush objects stand for a system colour index plus one, so 6
    // asks for index 5.
    uintptr_t value = reinterpret_cast<uintptr_t>(hbr);
    if (brush)
    {
        if (brush->m_nStyle == BS_NULL)
            return TRUE;
        color = brush->m_crColor;
    }
    else if (value >= 1 && value <= 31 && GetSysColorSource())
        color = GetSysColorSource()(static_cast<int>(value - 1));
    else
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return FALSE;
    // FillRect fills nothing for a rectangle given the wrong way round.
    if (lprc->right > lprc->left && lprc->bottom > lprc->top)
        FillRop(view, *lprc, PatternValue(view.m_Surface, color), 0xF0);
    EndDraw(view);
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return CLR_INVALID;
    LONG px = view.X(x), py = view.Y(y);
    if (!view.Inside(px, py))
        return CLR_INVALID;
    DWORD value = ColorToPixel(view.m_Surface, color & 0x00FFFFFF);
    WritePixel(view.m_Surface, px, py, value);
    view.Touch(RECT{px, py, px + 1, py + 1});
    EndDraw(view);
    // Converted back from the stored value, so the caller gets the colour the surface can show,
    // which may differ from the one passed in.
    return PixelToColor(view.m_Surface, value);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    cDrawView view;
    if (!BeginDraw(*dc, view))
        return CLR_INVALID;
    LONG px = view.X(x), py = view.Y(y);
    if (!view.Inside(px, py))
        return CLR_INVALID;
    return PixelToColor(view.m_Surface, ReadPixel(view.m_Surface, px, py));
}
