// DIB sections, their colour tables, and bitmaps read from BMP files and packed DIBs.
#include "gdi/dc.h"
#include "gdi/raster.h"

#include <wincrt.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat
{
namespace
{

std::atomic<tImageLoader> g_ImageLoader{nullptr};

uint32_t Read32(const BYTE* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The header of a packed DIB, from either header form.
struct cDibLayout
{
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    bool m_bTopDown = false;
    int m_nBitCount = 0;
    DWORD m_dwCompression = BI_RGB;
    DWORD m_dwMasks[3] = {0, 0, 0};
    std::vector<RGBQUAD> m_Colors;
    uint64_t m_nPixelStart = 0; // from the start of the header
};

bool IsRunLength(const cDibLayout& layout)
{
    return layout.m_dwCompression == BI_RLE8 || layout.m_dwCompression == BI_RLE4;
}

// Writes the runs of an RLE8 or RLE4 picture into rows of the bitmap (stored bottom-up, as the runs
// are). A row's runs may fill its padding, as encoders that compress the padded rows write them;
// those pixels are dropped. Pixels the runs skip stay at index 0. A run or skip that would go past
// the padded row or past the picture, runs cut off by the end of the data, and data that ends
// without the end-of-picture mark make the picture unreadable: nothing is read or written outside
// the data and the rows. Without bits the runs are only followed. *pEnd, when asked for, gets where
// the runs end: just past the end-of-picture mark.
bool DecodeRunLength(const BYTE* p, uint64_t n, bool b4Bit, LONG width, LONG height, BYTE* bits, LONG stride,
                     uint64_t* pEnd = nullptr)
{
    const LONG limit = b4Bit ? stride * 2 : stride; // pixels a row holds with its padding
    uint64_t at = 0;
    LONG x = 0, y = 0; // y counts stored rows, the bottom row first
    // An 8-bit run is written whole: its pixels inside the width (those of the padding are dropped).
    auto inside = [&](LONG count)
    { return static_cast<size_t>(std::max<LONG>(0, std::min<LONG>(count, width - x))); };
    auto row = [&] { return bits + static_cast<ptrdiff_t>(y) * stride; };
    auto put4 = [&](BYTE value)
    {
        if (x < width)
        {
            const int shift = (x & 1) ? 0 : 4;
            row()[x / 2] = static_cast<BYTE>((row()[x / 2] & ~(0xF << shift)) | (value & 0xF) << shift);
        }
        ++x;
    };
    while (at + 2 <= n)
    {
        const BYTE count = p[at], value = p[at + 1];
        at += 2;
        if (count > 0)
        {
            if (y >= height || count > limit - x)
                return false;
            if (bits && b4Bit)
                for (int i = 0; i < count; ++i)
                    put4(static_cast<BYTE>((i & 1) ? value & 0xF : value >> 4));
            else
            {
                if (bits)
                    std::memset(row() + x, value, inside(count));
                x += count;
            }
            continue;
        }
        switch (value)
        {
            case 0: // end of the row
                x = 0;
                ++y;
                break;
            case 1: // end of the picture
                if (pEnd)
                    *pEnd = at;
                return true;
            case 2: // move right and up
            {
                if (at + 2 > n)
                    return false;
                const LONG dx = p[at], dy = p[at + 1];
                at += 2;
                if (dx > limit - x || dy > height - y || (dy == height - y && (dx > 0 || x > 0)))
                    return false;
                x += dx;
                y += dy;
                break;
            }
            default: // value pixels stored as they are, padded to a whole word
            {
                const uint64_t bytes = b4Bit ? (value + 1u) / 2 : value;
                if (y >= height || value > limit - x || at + bytes > n)
                    return false;
                if (bits && b4Bit)
                    for (int i = 0; i < value; ++i)
                        put4(static_cast<BYTE>((i & 1) ? p[at + i / 2] & 0xF : p[at + i / 2] >> 4));
                else
                {
                    if (bits)
                        std::memcpy(row() + x, p + at, inside(value));
                    x += value;
                }
                at += (bytes + 1) & ~uint64_t(1);
                break;
            }
        }
    }
    return false;
}

// Reads the headers and colour table of a packed DIB. pixelOffset, when nonzero, is where the
// rows start (from the start of the header, as a file header's bfOffBits gives it); otherwise they
// follow the colour table. Everything must lie inside size bytes.
bool ParseDib(const BYTE* p, uint64_t size, uint64_t pixelOffset, cDibLayout& out)
{
    if (size < 4)
        return false;
    uint32_t headerSize = Read32(p);
    uint64_t tableStart = headerSize;
    int entrySize = 4;
    uint32_t clrUsed = 0;
    if (headerSize == 12)
    {
        if (size < 12)
            return false;
        out.m_nWidth = Read16(p + 4);
        out.m_nHeight = Read16(p + 6);
        if (Read16(p + 8) != 1)
            return false;
        out.m_nBitCount = Read16(p + 10);
        entrySize = 3;
    }
    else if (headerSize >= 40 && headerSize <= 124)
    {
        if (size < headerSize)
            return false;
        out.m_nWidth = static_cast<LONG>(Read32(p + 4));
        LONG height = static_cast<LONG>(Read32(p + 8));
        if (Read16(p + 12) != 1 || height == INT32_MIN)
            return false;
        out.m_bTopDown = height < 0;
        out.m_nHeight = height < 0 ? -height : height;
        out.m_nBitCount = Read16(p + 14);
        out.m_dwCompression = Read32(p + 16);
        clrUsed = Read32(p + 32);
        if (out.m_dwCompression == BI_BITFIELDS)
        {
            if (out.m_nBitCount != 16 && out.m_nBitCount != 32)
                return false;
            const BYTE* masks = p + 40;
            if (headerSize == 40)
            {
                if (size < 52)
                    return false;
                tableStart = 52;
            }
            else if (headerSize < 52)
                return false;
            for (int i = 0; i < 3; ++i)
                out.m_dwMasks[i] = Read32(masks + 4 * i);
            if ((out.m_dwMasks[0] | out.m_dwMasks[1] | out.m_dwMasks[2]) == 0)
                return false;
        }
        else if (out.m_dwCompression == BI_RLE8 || out.m_dwCompression == BI_RLE4)
        {
            // Runs are stored from the bottom row up; a top-down picture cannot be run-length encoded.
            if (out.m_nBitCount != (out.m_dwCompression == BI_RLE8 ? 8 : 4) || height < 0)
                return false;
        }
        else if (out.m_dwCompression != BI_RGB)
            return false; // embedded JPEG or PNG pictures are not read here
    }
    else
        return false;

    if (out.m_nWidth <= 0 || out.m_nHeight <= 0)
        return false;
    int bpp = out.m_nBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;

    // A colour table of biClrUsed entries (all 2^n when 0) for up to 8 bits; deeper pictures may
    // carry an optional table, which is skipped.
    uint64_t entries = clrUsed;
    if (bpp <= 8)
    {
        if (entries > (1u << bpp))
            return false;
        if (entries == 0)
            entries = 1u << bpp;
    }
    uint64_t tableEnd = tableStart + entries * entrySize;
    if (tableEnd > size)
        return false;
    if (bpp <= 8)
    {
        out.m_Colors.resize(entries);
        for (uint64_t i = 0; i < entries; ++i)
        {
            const BYTE* e = p + tableStart + i * entrySize;
            out.m_Colors[i] = RGBQUAD{e[0], e[1], e[2], static_cast<BYTE>(entrySize == 4 ? e[3] : 0)};
        }
    }
    if (pixelOffset != 0 && pixelOffset < tableEnd)
        return false; // the rows would overlap the headers or the colour table
    out.m_nPixelStart = pixelOffset ? pixelOffset : tableEnd;
    uint64_t stride = DibStride(static_cast<uint64_t>(out.m_nWidth), bpp);
    if (stride == 0)
        return false;
    // The runs say for themselves where they end. A few bytes of runs may describe a picture of any
    // size, and the picture costs its size whatever its runs. Beyond 4 M pixels, which any file may
    // describe, a picture is held to what its runs can set (a run of two bytes sets at most 255
    // pixels; the runs are the bytes up to their end-of-picture mark, since what follows it is no
    // run), and always to a quarter of the layer's largest picture.
    if (IsRunLength(out))
    {
        if (out.m_nPixelStart >= size || stride * static_cast<uint64_t>(out.m_nHeight) > kMaxBitmapBytes / 4)
            return false;
        const uint64_t pixels = static_cast<uint64_t>(out.m_nWidth) * static_cast<uint64_t>(out.m_nHeight);
        if (pixels <= (uint64_t{1} << 22))
            return true;
        uint64_t runs = 0;
        return DecodeRunLength(p + out.m_nPixelStart, size - out.m_nPixelStart,
                               out.m_dwCompression == BI_RLE4, out.m_nWidth, out.m_nHeight, nullptr,
                               static_cast<LONG>(stride), &runs) &&
               pixels <= runs / 2 * 255;
    }
    uint64_t rowsEnd = out.m_nPixelStart + stride * static_cast<uint64_t>(out.m_nHeight);
    return rowsEnd <= size;
}

std::shared_ptr<cBitmapObject> BitmapFromDib(const BYTE* p, uint64_t size, uint64_t pixelOffset)
{
    cDibLayout layout;
    if (!ParseDib(p, size, pixelOffset, layout))
        return nullptr;
    auto bitmap = MakeBitmap(layout.m_nWidth, layout.m_nHeight, layout.m_nBitCount, layout.m_bTopDown,
                             layout.m_Colors.data(), static_cast<int>(layout.m_Colors.size()),
                             layout.m_dwMasks[0], layout.m_dwMasks[1], layout.m_dwMasks[2]);
    if (!bitmap)
        return nullptr;
    if (IsRunLength(layout))
    {
        // Into the zeroed bitmap: what the runs pass over stays 0.
        if (!DecodeRunLength(p + layout.m_nPixelStart, size - layout.m_nPixelStart,
                             layout.m_dwCompression == BI_RLE4, layout.m_nWidth, layout.m_nHeight,
                             bitmap->m_pBits.get(), bitmap->m_nStride))
            return nullptr;
        return bitmap;
    }
    // Memory rows are the file's rows, in the file's order.
    std::memcpy(bitmap->m_pBits.get(), p + layout.m_nPixelStart,
                static_cast<size_t>(bitmap->m_nStride) * bitmap->m_nHeight);
    return bitmap;
}

// A device bitmap is the picture converted to the display's format (32 bits), top-down.
std::shared_ptr<cBitmapObject> ToDeviceBitmap(const cBitmapObject& dib)
{
    auto ddb = MakeBitmap(dib.m_nWidth, dib.m_nHeight, 32, true, nullptr, 0);
    if (!ddb)
        return nullptr;
    ddb->m_bDib = false;
    cPixelSurface from = dib.Surface(), to = ddb->Surface();
    cPixelConverter convert(from, to);
    for (LONG y = 0; y < to.m_nHeight; ++y)
        for (LONG x = 0; x < to.m_nWidth; ++x)
            WritePixel(to, x, y, convert.Convert(ReadPixel(from, x, y)));
    return ddb;
}

std::shared_ptr<cBitmapObject> Scaled(const cBitmapObject& bitmap, int cx, int cy)
{
    LONG w = cx > 0 ? cx : bitmap.m_nWidth, h = cy > 0 ? cy : bitmap.m_nHeight;
    if (w == bitmap.m_nWidth && h == bitmap.m_nHeight)
        return nullptr;
    auto scaled = MakeBitmap(w, h, bitmap.m_nBitCount, bitmap.m_bTopDown, bitmap.m_Colors.data(),
                             static_cast<int>(bitmap.m_Colors.size()), bitmap.m_dwRedMask,
                             bitmap.m_dwGreenMask, bitmap.m_dwBlueMask);
    if (scaled)
        ScaleSurface(bitmap.Surface(), scaled->Surface());
    return scaled;
}

HBITMAP FinishDib(std::shared_ptr<cBitmapObject> bitmap, bool dibSection, int cx, int cy)
{
    if (!bitmap)
        return nullptr;
    if (cx > 0 || cy > 0)
    {
        auto scaled = Scaled(*bitmap, cx, cy);
        if (scaled)
            bitmap = std::move(scaled);
    }
    if (!dibSection)
    {
        bitmap = ToDeviceBitmap(*bitmap);
        if (!bitmap)
            return nullptr;
    }
    return static_cast<HBITMAP>(AddGdiObject(std::move(bitmap)));
}

HBITMAP LoadBitmapFile(LPCSTR name, int cx, int cy, bool dibSection)
{
    FILE* f = win_fopen(name, "rb");
    if (!f)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::vector<BYTE> data;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // The rows must be in the file, so the file's size bounds what a picture may ask for.
    ok = size >= 14 && static_cast<uint64_t>(size) <= kMaxBitmapBytes + (1u << 20) &&
         std::fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    std::shared_ptr<cBitmapObject> bitmap;
    if (ok && data[0] == 'B' && data[1] == 'M')
    {
        uint32_t offBits = Read32(data.data() + 10);
        // bfOffBits counts from the start of the file; 0 lets the rows follow the colour table.
        if (offBits == 0 || offBits >= 14)
            bitmap = BitmapFromDib(data.data() + 14, data.size() - 14, offBits ? offBits - 14 : 0);
    }
    if (!bitmap)
    {
        SetLastError(ERROR_INVALID_PARAMETER); // what Windows answers for a picture it cannot read
        return nullptr;
    }
    return FinishDib(std::move(bitmap), dibSection, cx, cy);
}

} // namespace

HBITMAP CreateBitmapFromPackedDib(const void* pData, size_t cbData, bool bDibSection)
{
    if (!pData)
        return nullptr;
    return FinishDib(BitmapFromDib(static_cast<const BYTE*>(pData), cbData, 0), bDibSection, 0, 0);
}

void SetImageLoader(tImageLoader loader)
{
    g_ImageLoader.store(loader);
}

} // namespace plat

using namespace plat;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                         DWORD offset)
{
    (void)offset;
    if (ppvBits)
        *ppvBits = nullptr;
    if (hdc && !LookupDc(hdc))
        return nullptr;
    if (!pbmi || usage != DIB_RGB_COLORS || hSection)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    bool known = h.biSize >= sizeof(BITMAPINFOHEADER) && h.biSize <= 124 && h.biPlanes == 1 &&
                 (h.biCompression == BI_RGB ||
                  (h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)));
    LONG height = h.biHeight;
    if (!known || height == 0 || height == INT32_MIN ||
        (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BYTE* after = reinterpret_cast<const BYTE*>(pbmi) + h.biSize;
    DWORD masks[3] = {0, 0, 0};
    if (h.biCompression == BI_BITFIELDS)
        std::memcpy(masks,
                    h.biSize == sizeof(BITMAPINFOHEADER) ? after : reinterpret_cast<const BYTE*>(pbmi) + 40,
                    sizeof masks);
    int nColors = 0;
    if (h.biBitCount <= 8)
        nColors = h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << h.biBitCount;
    auto bitmap = MakeBitmap(h.biWidth, height < 0 ? -height : height, h.biBitCount, height < 0,
                             reinterpret_cast<const RGBQUAD*>(after), nColors, masks[0], masks[1], masks[2]);
    if (!bitmap)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (ppvBits)
        *ppvBits = bitmap->m_pBits.get();
    return static_cast<HBITMAP>(AddGdiObject(std::move(bitmap)));
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq)
{
    auto dc = LookupDc(hdc);
    if (!dc || !dc->m_pBitmap || !prgbq)
        return 0;
    const std::vector<RGBQUAD>& table = dc->m_pBitmap->m_Colors;
    if (!dc->m_pBitmap->m_bDib || iStart >= table.size())
        return 0;
    UINT n = std::min<UINT>(cEntries, static_cast<UINT>(table.size()) - iStart);
    std::memcpy(prgbq, table.data() + iStart, n * sizeof(RGBQUAD));
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq)
{
    auto dc = LookupDc(hdc);
    if (!dc || !dc->m_pBitmap || !prgbq)
        return 0;
    std::vector<RGBQUAD>& table = dc->m_pBitmap->m_Colors;
    if (!dc->m_pBitmap->m_bDib || iStart >= table.size())
        return 0;
    UINT n = std::min<UINT>(cEntries, static_cast<UINT>(table.size()) - iStart);
    std::memcpy(table.data() + iStart, prgbq, n * sizeof(RGBQUAD));
    return n;
}

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (type == IMAGE_BITMAP && (fuLoad & LR_LOADFROMFILE))
    {
        if (!name)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return LoadBitmapFile(name, cx, cy, (fuLoad & LR_CREATEDIBSECTION) != 0);
    }
    tImageLoader loader = g_ImageLoader.load();
    if (!loader)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return loader(hInst, name, type, cx, cy, fuLoad);
}
