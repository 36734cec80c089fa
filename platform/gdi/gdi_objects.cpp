/*
 * Creates, describes and deletes bitmaps, brushes, pens and palettes, and supplies the shared
 * stock objects. Creators check their arguments, fill an object and enter it in the handle table;
 * the other calls first turn a handle back into a shared pointer, which keeps the object alive
 * while they use it. MakeBitmap returns an object without a handle, which its caller must enter.
 * Stock objects are built together on the first request and carry a flag that makes DeleteObject
 * leave them in place.
 */
#include "gdi/gdi_objects.h"

#include "gdi/font.h"

#include <cstring>
#include <mutex>
#include <new>

namespace plat
{

uint64_t DibStride(uint64_t width, int bitCount)
{
    // Adding 31 before dividing rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits,
    // (120 + 31) / 32 = 4 words, 16 bytes. The cap below is the largest LONG, because MakeBitmap
    // stores the stride in one.
    uint64_t stride = (width * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
    return stride > 0x7FFFFFFF ? 0 : stride;
}

// The result borrows the pixels and the colour table, so it must not outlive the bitmap or a
// resize of m_Colors.
cPixelSurface cBitmapObject::Surface() const
{
    cPixelSurface s;
    s.m_nWidth = m_nWidth;
    s.m_nHeight = m_nHeight;
    s.m_nBitCount = m_nBitCount;
    if (m_bTopDown)
    {
        s.m_pTop = m_pBits.get();
        s.m_nPitch = m_nStride;
    }
    else
    {
        // Stored bottom-up, the picture's top row is the last in memory and the pitch runs
        // backwards. With 3 rows of 16 bytes, m_pTop is at byte 32 and m_nPitch is -16, so row 2
        // lands on byte 0.
        s.m_pTop = m_pBits.get() + static_cast<size_t>(m_nHeight - 1) * m_nStride;
        s.m_nPitch = -m_nStride;
    }
    s.m_dwRedMask = m_dwRedMask;
    s.m_dwGreenMask = m_dwGreenMask;
    s.m_dwBlueMask = m_dwBlueMask;
    s.m_pColors = m_Colors.data();
    s.m_nColors = static_cast<int>(m_Colors.size());
    return s;
}

std::shared_ptr<cBitmapObject> MakeBitmap(LONG width, LONG height, int bitCount, bool topDown,
                                          const RGBQUAD* colors, int nColors, DWORD redMask, DWORD greenMask,
                                          DWORD blueMask)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return nullptr;
    uint64_t stride = DibStride(static_cast<uint64_t>(width), bitCount);
    if (stride == 0 || stride * static_cast<uint64_t>(height) > kMaxBitmapBytes)
        return nullptr;
    auto bitmap = std::make_shared<cBitmapObject>();
    bitmap->m_pBits.reset(new (std::nothrow) BYTE[stride * height]());
    if (!bitmap->m_pBits)
        return nullptr;
    bitmap->m_nWidth = width;
    bitmap->m_nHeight = height;
    bitmap->m_nBitCount = bitCount;
    bitmap->m_bTopDown = topDown;
    bitmap->m_nStride = static_cast<LONG>(stride);
    if (bitCount <= 8)
    {
        int size = 1 << bitCount;
        // A count from 1 to size - 1 shortens the table, other counts give the full one: at 8
        // bits, 16 colours make 16 entries and 300 make 256, with the copy below capped likewise.
        int n = nColors > 0 && nColors < size ? nColors : size;
        bitmap->m_Colors.assign(n, RGBQUAD{0, 0, 0, 0});
        if (colors)
            std::memcpy(bitmap->m_Colors.data(), colors, sizeof(RGBQUAD) * (nColors < n ? nColors : n));
    }
    else
    {
        cPixelSurface defaults;
        defaults.m_nBitCount = bitCount;
        SetDefaultMasks(defaults);
        // One non-zero mask is enough for all three to be taken as passed, zeros included. 24-bit
        // pixels keep the defaults because PixelToColor and ColorToPixel use a fixed byte order at
        // that depth.
        bool given = bitCount != 24 && (redMask | greenMask | blueMask) != 0;
        bitmap->m_dwRedMask = given ? redMask : defaults.m_dwRedMask;
        bitmap->m_dwGreenMask = given ? greenMask : defaults.m_dwGreenMask;
        bitmap->m_dwBlueMask = given ? blueMask : defaults.m_dwBlueMask;
    }
    return bitmap;
}

namespace
{

struct cStock
{
    HGDIOBJ m_aHandles[DEFAULT_GUI_FONT + 1] = {};
    HGDIOBJ m_hBitmap = nullptr;
};

template <class T> HGDIOBJ AddStock(std::shared_ptr<T> object)
{
    // Flagged before it enters the table, so no thread can look it up and delete it as an ordinary
    // object.
    object->m_bStock = true;
    return AddGdiObject(std::move(object));
}

HGDIOBJ StockBrush(UINT style, COLORREF color)
{
    auto brush = std::make_shared<cBrushObject>();
    brush->m_nStyle = style;
    brush->m_crColor = color;
    return AddStock(brush);
}

HGDIOBJ StockPen(int style, COLORREF color)
{
    auto pen = std::make_shared<cPenObject>();
    pen->m_nStyle = style;
    pen->m_crColor = color;
    return AddStock(pen);
}

HGDIOBJ StockFont(const LOGFONTA& log)
{
    auto font = std::make_shared<cFontObject>();
    font->m_Log = log;
    return AddStock(font);
}

const cStock& Stock()
{
    // The initialiser runs once even when several threads arrive together. Nothing called inside
    // it may come back to Stock(), as that would re-enter the unfinished initialisation.
    static cStock* stock = []
    {
        auto* s = new cStock;
        s->m_aHandles[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        s->m_aHandles[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        s->m_aHandles[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        s->m_aHandles[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        s->m_aHandles[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        s->m_aHandles[NULL_BRUSH] = StockBrush(BS_NULL, RGB(0, 0, 0));
        s->m_aHandles[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        s->m_aHandles[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        s->m_aHandles[NULL_PEN] = StockPen(PS_NULL, RGB(0, 0, 0));
        s->m_aHandles[SYSTEM_FONT] = StockFont(SystemFontLog());
        s->m_aHandles[DEFAULT_GUI_FONT] = StockFont(GuiFontLog());
        const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        auto bitmap = MakeBitmap(1, 1, 1, true, mono, 2);
        bitmap->m_bDib = false;
        s->m_hBitmap = AddStock(bitmap);
        return s;
    }();
    return *stock;
}

} // namespace

std::shared_ptr<cGdiObject> StockObject(int index, HGDIOBJ* handle)
{
    // The range is tested before the array is read, and unfilled slots count as unknown. On
    // failure handle is left as it was, which is why GetStockObject starts from null.
    if (index < 0 || index > DEFAULT_GUI_FONT || !Stock().m_aHandles[index])
        return nullptr;
    if (handle)
        *handle = Stock().m_aHandles[index];
    return LookupGdiObject(Stock().m_aHandles[index]);
}

HGDIOBJ StockBitmap()
{
    return Stock().m_hBitmap;
}

} // namespace plat

using namespace plat;

HGDIOBJ GetStockObject(int i)
{
    HGDIOBJ h = nullptr;
    StockObject(i, &h);
    return h;
}

BOOL DeleteObject(HGDIOBJ ho)
{
    std::shared_ptr<cGdiObject> object = LookupGdiObject(ho);
    if (!object || object->Kind() == eGdiKind::Dc)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->m_bStock)
        return TRUE;
    // A bitmap still selected into a DC keeps its handle, and this path sets no last error. Other
    // kinds are removed without such a test.
    if (object->Kind() == eGdiKind::Bitmap && static_cast<cBitmapObject&>(*object).m_pSelectedIn.load())
        return FALSE;
    return RemoveGdiObject(ho) ? TRUE : FALSE;
}

int GetObjectA(HANDLE h, int c, LPVOID pv)
{
    std::shared_ptr<cGdiObject> object = LookupGdiObject(h);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Without a buffer the answer is the size needed; otherwise the data is cut to c bytes and the
    // count copied is returned.
    auto copy = [&](const void* data, int size)
    {
        if (!pv)
            return size;
        int n = c < size ? c : size;
        if (n <= 0)
            return 0;
        std::memcpy(pv, data, n);
        return n;
    };
    switch (object->Kind())
    {
        case eGdiKind::Bitmap:
        {
            const auto& b = static_cast<const cBitmapObject&>(*object);
            // Unlike the other kinds, a bitmap is not cut short: too small a buffer gets nothing.
            if (pv && c < static_cast<int>(sizeof(BITMAP)))
                return 0;
            BITMAP bm{};
            bm.bmWidth = b.m_nWidth;
            bm.bmHeight = b.m_nHeight;
            bm.bmWidthBytes = b.m_nStride;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = static_cast<WORD>(b.m_nBitCount);
            bm.bmBits = b.m_bDib ? b.m_pBits.get() : nullptr;
            return copy(&bm, sizeof bm);
        }
        case eGdiKind::Brush:
        {
            const auto& b = static_cast<const cBrushObject&>(*object);
            LOGBRUSH lb{b.m_nStyle, b.m_crColor, 0};
            return copy(&lb, sizeof lb);
        }
        case eGdiKind::Pen:
        {
            const auto& p = static_cast<const cPenObject&>(*object);
            LOGPEN lp{static_cast<UINT>(p.m_nStyle), POINT{p.m_nWidth, 0}, p.m_crColor};
            return copy(&lp, sizeof lp);
        }
        case eGdiKind::Font:
            return copy(&static_cast<const cFontObject&>(*object).m_Log, sizeof(LOGFONTA));
        case eGdiKind::Palette:
        {
            // A palette answers with its entry count, not its entries; the count fits because
            // palNumEntries is itself a WORD.
            WORD count = static_cast<WORD>(static_cast<const cPaletteObject&>(*object).m_Entries.size());
            return copy(&count, sizeof count);
        }
        case eGdiKind::Dc:
            break;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<cBrushObject>();
    brush->m_crColor = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(AddGdiObject(std::move(brush)));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<cPenObject>();
    pen->m_nWidth = cWidth < 1 ? 1 : cWidth;
    // Dashed and dotted styles hold only at width 1: PS_DASH at width 3 becomes PS_SOLID, while
    // PS_NULL and PS_INSIDEFRAME keep their style at any width.
    pen->m_nStyle = (pen->m_nWidth > 1 && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT) ? PS_SOLID : iStyle;
    pen->m_crColor = color & 0x00FFFFFF;
    return static_cast<HPEN>(AddGdiObject(std::move(pen)));
}

HPALETTE CreatePalette(const LOGPALETTE* plpal)
{
    if (!plpal || plpal->palVersion != 0x300 || plpal->palNumEntries == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto palette = std::make_shared<cPaletteObject>();
    // palPalEntry is declared with one element but stands for palNumEntries of them, so the
    // caller's block must really hold that many.
    palette->m_Entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
    return static_cast<HPALETTE>(AddGdiObject(std::move(palette)));
}

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color)
{
    auto palette = LookupGdiAs<cPaletteObject>(h);
    if (!palette)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return CLR_INVALID;
    }
    std::vector<COLORREF> colors;
    colors.reserve(palette->m_Entries.size());
    for (const PALETTEENTRY& e : palette->m_Entries)
        colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    return static_cast<UINT>(NearestColorIndex(colors.data(), static_cast<int>(colors.size()), color));
}
