// Device contexts: what a DC holds and how a drawing call finds the pixels it may touch.
// Internal to the platform layer.
#pragma once

#include "gdi/font.h"
#include "gdi/gdi_objects.h"
#include "gdi/gdi_surface.h"

#include <memory>
#include <vector>

namespace plat
{

class cDcObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Dc;
    eGdiKind Kind() const override { return kKind; }

    ~cDcObject() override;

    // Memory DCs draw on their selected bitmap, target DCs on their target.
    std::shared_ptr<cBitmapObject> m_pBitmap;
    HGDIOBJ m_hBitmap = nullptr;
    std::shared_ptr<cDcTarget> m_pTarget;
    POINT m_ptOrigin{0, 0};
    bool m_bVisible = false; // m_rcVisible limits drawing
    RECT m_rcVisible{0, 0, 0, 0};

    std::shared_ptr<cPenObject> m_pPen;
    HGDIOBJ m_hPen = nullptr;
    std::shared_ptr<cBrushObject> m_pBrush;
    HGDIOBJ m_hBrush = nullptr;
    std::shared_ptr<cFontObject> m_pFont;
    HGDIOBJ m_hFont = nullptr;

    COLORREF m_crTextColor = RGB(0, 0, 0);
    COLORREF m_crBkColor = RGB(255, 255, 255);
    int m_nBkMode = OPAQUE;
    POINT m_ptCurrent{0, 0};
    int m_nStyleStep = 0; // where a styled pen's dash pattern stands; MoveToEx starts it again
};

// What one drawing call works on: the pixels, where DC coordinates lie on them and the rectangle
// (surface coordinates) it may change.
struct cDrawView
{
    cPixelSurface m_Surface;
    POINT m_ptOrigin{0, 0};
    RECT m_rcClip{0, 0, 0, 0};
    std::shared_ptr<cDcTarget> m_pTarget;
    RECT m_rcTouched{0, 0, 0, 0};

    // DC coordinates to surface coordinates.
    LONG X(LONG x) const { return x + m_ptOrigin.x; }
    LONG Y(LONG y) const { return y + m_ptOrigin.y; }
    bool Inside(LONG sx, LONG sy) const
    {
        return sx >= m_rcClip.left && sx < m_rcClip.right && sy >= m_rcClip.top && sy < m_rcClip.bottom;
    }
    // Notes that the surface rectangle r (already clipped) changed.
    void Touch(const RECT& r);
};

// The DC behind a handle; sets ERROR_INVALID_HANDLE when there is none.
std::shared_ptr<cDcObject> LookupDc(HDC hdc);

// Prepares a drawing call; false when the DC has nothing to draw on.
bool BeginDraw(cDcObject& dc, cDrawView& view);
// Reports what the call changed to the DC's target.
void EndDraw(const cDrawView& view);

// Intersection of two rectangles; false when empty.
bool IntersectRects(RECT& out, const RECT& a, const RECT& b);

} // namespace plat
