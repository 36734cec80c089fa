/*
 * Creates device contexts, holds what is selected into them and prepares them for drawing. A DC
 * made here stands either on a cDcTarget or on a selected bitmap, and BeginDraw turns either one
 * into a cDrawView with surface, origin and clip. Drawing code calls BeginDraw, draws through the
 * view, and then calls EndDraw, which passes the touched area to the target. Handles are resolved
 * to shared pointers, so an object in use survives the removal of its handle. The display format
 * is shared by all threads behind its own lock.
 */
#include "gdi/dc.h"

#include "kernel/thread_state.h"

#include <mutex>

namespace plat
{

cDcObject::~cDcObject()
{
    if (m_pBitmap)
        m_pBitmap->m_pSelectedIn.store(nullptr);
}

// Grows the touched area to the bounding box of all rectangles passed in: (0,0,10,10) followed by
// (20,5,30,15) gives (0,0,30,15). Empty rectangles are ignored, and an empty stored one is
// replaced instead of merged, because merging would pull in its corner.
void cDrawView::Touch(const RECT& r)
{
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    if (m_rcTouched.left >= m_rcTouched.right || m_rcTouched.top >= m_rcTouched.bottom)
    {
        m_rcTouched = r;
        return;
    }
    m_rcTouched.left = std::min(m_rcTouched.left, r.left);
    m_rcTouched.top = std::min(m_rcTouched.top, r.top);
    m_rcTouched.right = std::max(m_rcTouched.right, r.right);
    m_rcTouched.bottom = std::max(m_rcTouched.bottom, r.bottom);
}

// Right and bottom are exclusive, so rectangles that merely share an edge do not meet: (0,0,10,10)
// and (10,0,20,10) give left = right = 10, an all-zero result and false.
bool IntersectRects(RECT& out, const RECT& a, const RECT& b)
{
    out.left = std::max(a.left, b.left);
    out.top = std::max(a.top, b.top);
    out.right = std::min(a.right, b.right);
    out.bottom = std::min(a.bottom, b.bottom);
    if (out.left >= out.right || out.top >= out.bottom)
    {
        out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

std::shared_ptr<cDcObject> LookupDc(HDC hdc)
{
    auto dc = LookupGdiAs<cDcObject>(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// Fills the view for one drawing call. True does not promise visible pixels: the clip may be
// empty, and drawing then has no effect but still counts as success.
bool BeginDraw(cDcObject& dc, cDrawView& view)
{
    CheckSuspend();
    if (dc.m_pTarget)
    {
        if (!dc.m_pTarget->Describe(view.m_Surface) || !view.m_Surface.m_pTop)
            return false;
        view.m_pTarget = dc.m_pTarget;
        view.m_ptOrigin = dc.m_ptOrigin;
        RECT rcVisible{0, 0, 0, 0};
        // A target that knows its current origin and visible area overrides what SetTargetDCView
        // stored. Only when it returns false do the DC's own values set the clip below.
        if (dc.m_pTarget->CurrentView(view.m_ptOrigin, rcVisible))
        {
            IntersectRects(view.m_rcClip, RECT{0, 0, view.m_Surface.m_nWidth, view.m_Surface.m_nHeight},
                           rcVisible);
            return true;
        }
    }
    else
    {
        // Without a target there must be a bitmap; CreateCompatibleDC selects the stock one from
        // the start so that this pointer is valid.
        view.m_Surface = dc.m_pBitmap->Surface();
        view.m_ptOrigin = POINT{0, 0};
    }
    RECT bounds{0, 0, view.m_Surface.m_nWidth, view.m_Surface.m_nHeight};
    if (dc.m_bVisible)
        IntersectRects(view.m_rcClip, bounds, dc.m_rcVisible);
    else
        view.m_rcClip = bounds;
    return true;
}

void EndDraw(const cDrawView& view)
{
    // The target hears of a change only if something was touched, so a call clipped away entirely
    // causes no notice.
    if (view.m_pTarget && view.m_rcTouched.left < view.m_rcTouched.right &&
        view.m_rcTouched.top < view.m_rcTouched.bottom)
        view.m_pTarget->Touched(view.m_rcTouched);
}

namespace
{

// Guards g_Display. The format is copied in and out under the lock, so a reader never sees half of
// an update.
std::mutex g_DisplayLock;
cDisplayFormat g_Display;

// The handle and the object of each tool are set together, since SelectObject returns the old
// handle while drawing uses the object. The caller still has to add a target or a bitmap before
// the DC can be drawn on.
std::shared_ptr<cDcObject> NewDc()
{
    auto dc = std::make_shared<cDcObject>();
    dc->m_pPen = LookupGdiAs<cPenObject>(GetStockObject(BLACK_PEN));
    dc->m_hPen = GetStockObject(BLACK_PEN);
    dc->m_pBrush = LookupGdiAs<cBrushObject>(GetStockObject(WHITE_BRUSH));
    dc->m_hBrush = GetStockObject(WHITE_BRUSH);
    dc->m_pFont = LookupGdiAs<cFontObject>(GetStockObject(SYSTEM_FONT));
    dc->m_hFont = GetStockObject(SYSTEM_FONT);
    return dc;
}

} // namespace

HDC CreateTargetDC(std::shared_ptr<cDcTarget> target)
{
    if (!target)
        return nullptr;
    auto dc = NewDc();
    dc->m_pTarget = std::move(target);
    return static_cast<HDC>(AddGdiObject(std::move(dc)));
}

// A null rectangle lifts the restriction, leaving the whole surface visible. DCs without a target
// are refused.
bool SetTargetDCView(HDC hdc, POINT ptOrigin, const RECT* prcVisible)
{
    auto dc = LookupDc(hdc);
    if (!dc || !dc->m_pTarget)
        return false;
    dc->m_ptOrigin = ptOrigin;
    dc->m_bVisible = prcVisible != nullptr;
    if (prcVisible)
        dc->m_rcVisible = *prcVisible;
    return true;
}

// Goes past LookupDc, so an unknown handle does not get ERROR_INVALID_HANDLE set here; the result
// is null both for that and for a DC without a target.
std::shared_ptr<cDcTarget> TargetOfDC(HDC hdc)
{
    auto dc = LookupGdiAs<cDcObject>(hdc);
    return dc ? dc->m_pTarget : nullptr;
}

void SetDisplayFormat(const cDisplayFormat& format)
{
    std::lock_guard<std::mutex> guard(g_DisplayLock);
    g_Display = format;
}

cDisplayFormat GetDisplayFormat()
{
    std::lock_guard<std::mutex> guard(g_DisplayLock);
    return g_Display;
}

bool GetBitmapSurface(HBITMAP hbm, cPixelSurface& out)
{
    auto bitmap = LookupGdiAs<cBitmapObject>(hbm);
    if (!bitmap)
        return false;
    out = bitmap->Surface();
    return true;
}

} // namespace plat

using namespace plat;

HDC CreateCompatibleDC(HDC hdc)
{
    if (hdc && !LookupDc(hdc))
        return nullptr;
    auto dc = NewDc();
    dc->m_hBitmap = StockBitmap();
    dc->m_pBitmap = LookupGdiAs<cBitmapObject>(dc->m_hBitmap);
    return static_cast<HDC>(AddGdiObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return FALSE;
    RemoveGdiObject(hdc);
    // The selected bitmap is free for other DCs as soon as the DC is gone, even while a drawing call
    // on another thread still holds the DC's object.
    if (dc->m_pBitmap && !dc->m_pBitmap->m_bStock)
        dc->m_pBitmap->m_pSelectedIn.store(nullptr);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return nullptr;
    std::shared_ptr<cGdiObject> object = LookupGdiObject(h);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ old = nullptr;
    switch (object->Kind())
    {
        case eGdiKind::Bitmap:
        {
            // A target DC has no bitmap to swap, so this must return before m_pBitmap is used
            // below.
            if (dc->m_pTarget)
                return nullptr;
            auto bitmap = std::static_pointer_cast<cBitmapObject>(object);
            // Selecting the current bitmap again has to end here: it is already marked as selected
            // in this DC, so the exchange below would fail.
            if (bitmap == dc->m_pBitmap)
                return h;
            // The stock bitmap may stand in any number of DCs; every other bitmap in one.
            if (!bitmap->m_bStock)
            {
                const void* expected = nullptr;
                // The new bitmap is claimed in one atomic step before the old one is let go. If
                // another DC holds it, the call fails and this DC keeps its selection unchanged.
                if (!bitmap->m_pSelectedIn.compare_exchange_strong(expected, dc.get()))
                    return nullptr;
            }
            if (!dc->m_pBitmap->m_bStock)
                dc->m_pBitmap->m_pSelectedIn.store(nullptr);
            old = dc->m_hBitmap;
            dc->m_pBitmap = std::move(bitmap);
            dc->m_hBitmap = h;
            return old;
        }
        case eGdiKind::Pen:
            old = dc->m_hPen;
            dc->m_pPen = std::static_pointer_cast<cPenObject>(object);
            dc->m_hPen = h;
            return old;
        case eGdiKind::Brush:
            old = dc->m_hBrush;
            dc->m_pBrush = std::static_pointer_cast<cBrushObject>(object);
            dc->m_hBrush = h;
            return old;
        case eGdiKind::Font:
            old = dc->m_hFont;
            dc->m_pFont = std::static_pointer_cast<cFontObject>(object);
            dc->m_hFont = h;
            return old;
        case eGdiKind::Palette: // palettes go in through SelectPalette
        case eGdiKind::Dc:
            break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return 0;
    cDisplayFormat display = GetDisplayFormat();
    int bits = display.nBitCount;
    // Bits per pixel are the display's unless the target is off the display and can describe its
    // own surface. A memory DC therefore reports the display's depth, whatever bitmap is selected.
    if (dc->m_pTarget && !dc->m_pTarget->ShowsDisplay())
    {
        cPixelSurface s;
        if (dc->m_pTarget->Describe(s))
            bits = s.m_nBitCount;
    }
    switch (index)
    {
        case HORZRES:
            return display.nWidth;
        case VERTRES:
            return display.nHeight;
        case BITSPIXEL:
            return bits;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return bits <= 8 ? 20 : -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_DIBTODEV | RC_STRETCHBLT | (bits <= 8 ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return display.nDpi;
        case SIZEPALETTE:
            // At 8 bits this is 1 << 8 = 256 entries; above 8 bits there is no palette and the
            // answer is 0.
            return bits <= 8 ? 1 << bits : 0;
    }
    return 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->m_crTextColor;
    dc->m_crTextColor = color;
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->m_crBkColor;
    dc->m_crBkColor = color;
    return old;
}

int SetBkMode(HDC hdc, int mode)
{
    auto dc = LookupDc(hdc);
    if (!dc)
        return 0;
    // Checked before the change, so a bad mode leaves the old one in force. The failure value 0
    // cannot be mistaken for an earlier mode, as TRANSPARENT is 1 and OPAQUE is 2.
    if (mode != TRANSPARENT && mode != OPAQUE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->m_nBkMode;
    dc->m_nBkMode = mode;
    return old;
}
