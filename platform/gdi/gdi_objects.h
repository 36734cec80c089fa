// The drawing objects other than device contexts and fonts: bitmaps, brushes, pens, palettes.
// Internal to the platform layer.
#pragma once

#include "gdi/gdi_object.h"
#include "gdi/pixel_surface.h"

#include <atomic>
#include <memory>
#include <vector>

namespace plat
{

class cBitmapObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Bitmap;
    eGdiKind Kind() const override { return kKind; }

    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    int m_nBitCount = 0;
    bool m_bTopDown = true;
    bool m_bDib = true; // a DIB section shows its bits through GetObjectA; a device bitmap does not
    LONG m_nStride = 0; // bytes per row, a multiple of four
    std::unique_ptr<BYTE[]> m_pBits;
    std::vector<RGBQUAD> m_Colors; // 1 to 8 bits: the colour table
    DWORD m_dwRedMask = 0;
    DWORD m_dwGreenMask = 0;
    DWORD m_dwBlueMask = 0;

    // The DC that has this bitmap selected, or null: a bitmap is in one DC at a time.
    std::atomic<const void*> m_pSelectedIn{nullptr};

    cPixelSurface Surface() const;
};

// The largest bitmap made: keeps hostile sizes from asking for unbounded memory.
constexpr uint64_t kMaxBitmapBytes = 256ull << 20;

// A zeroed bitmap, or null for sizes that are not positive or too large, unknown depths and failed
// allocation. colors may be null (then black); masks of 0 take the defaults.
std::shared_ptr<cBitmapObject> MakeBitmap(LONG width, LONG height, int bitCount, bool topDown,
                                          const RGBQUAD* colors, int nColors, DWORD redMask = 0,
                                          DWORD greenMask = 0, DWORD blueMask = 0);

// Bytes per row of a bitmap: width x bits, rounded up to a multiple of four bytes; 0 when it does
// not fit in 32 bits.
uint64_t DibStride(uint64_t width, int bitCount);

class cBrushObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Brush;
    eGdiKind Kind() const override { return kKind; }

    UINT m_nStyle = BS_SOLID;
    COLORREF m_crColor = 0;
};

class cPenObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Pen;
    eGdiKind Kind() const override { return kKind; }

    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_crColor = 0;
};

class cPaletteObject : public cGdiObject
{
public:
    static constexpr eGdiKind kKind = eGdiKind::Palette;
    eGdiKind Kind() const override { return kKind; }

    std::vector<PALETTEENTRY> m_Entries;
};

// The stock objects, made on first use.
std::shared_ptr<cGdiObject> StockObject(int index, HGDIOBJ* handle);
// The 1x1 monochrome bitmap every memory DC starts with.
HGDIOBJ StockBitmap();

} // namespace plat
