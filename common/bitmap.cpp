/*
 * Keeps off-screen GDI pictures, each a memory context over a top-down DIB section with an
 * optional second pair as its mask, and draws on them with copies, pens and text. For a file, Load
 * checks the headers and size first, then has Create make the sections, copies the rows, mirrors
 * cells and derives the mask, which Blt and StretchBlt later combine with the colours. The palette
 * and the transparent and mask colours are globals shared by all pictures and read while one is
 * made or loaded. They must therefore be set before Load, and the palette before
 * SetTransparentColour and SetMaskColour, which search it.
 */
#include "common/bitmap.h"

#include "common/logs.h"
#include "common/path_helpers.h"

#include <wincrt.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Copied into the colour table of each 8-bit picture when it is made; loading another palette
// later does not recolour pictures that exist.
RGBQUAD g_LibPalette[256];
RGBQUAD g_LibTransColour;
int g_nLibTransIndex = 0;
int g_nLibMaskIndex = 0;
RGBTRIPLE g_LibTransColour24;

namespace
{

LoadErrorRoute g_pfnLoadErrorRoute = nullptr;

// The load failures the user is told of: the error log, and the program's box when it set one.
void ShowLoadError(const char* pszFormat, const char* pszPath)
{
    WriteErrorLogF(pszFormat, pszPath);
    if (g_pfnLoadErrorRoute)
    {
        // A message longer than 1023 bytes is cut for the route.
        char text[1024];
        std::snprintf(text, sizeof text, pszFormat, pszPath);
        g_pfnLoadErrorRoute(text);
    }
}

const char kCannotRead[] = "%s が読み込めません！";
const char kUnsupported[] = "%s の読み込みに失敗しました！\n256色と24bit色以外の形式には対応していません。";

uint32_t Read32(const BYTE* p)
{
    // Little-endian, as BMP files store their numbers: the bytes 36 04 00 00 (hex) give 0x436 =
    // 1078. The top byte is widened to unsigned first, because shifting a value of 128 or more by
    // 24 would overflow an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// On failure the handles made so far stay in the reference arguments. Create passes members of the
// picture, so the next Release or the destructor frees them.
bool MakeSection(int nWidth, int nHeight, int nBpp, HDC& hdc, HBITMAP& hbm, HGDIOBJ& hOld, BYTE*& pBits)
{
    // BITMAPINFO declares a single colour, so the buffer is made large enough for the header and
    // 256 of them.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = nWidth;
    // A negative height makes the rows top-down, so row y starts at y * stride in pBits.
    bmi->bmiHeader.biHeight = -nHeight;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = static_cast<WORD>(nBpp);
    bmi->bmiHeader.biCompression = BI_RGB;
    if (nBpp == 8)
    {
        bmi->bmiHeader.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            bmi->bmiColors[i] = g_LibPalette[i];
        // Black and white are forced at both ends of the picture's own table. g_LibPalette is not
        // changed, so the searches for the transparent and mask indices still see its own entries
        // 0 and 255.
        bmi->bmiColors[0] = RGBQUAD{0, 0, 0, g_LibPalette[0].rgbReserved};
        bmi->bmiColors[255] = RGBQUAD{255, 255, 255, g_LibPalette[255].rgbReserved};
    }
    void* bits = nullptr;
    hbm = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm)
        return false;
    pBits = static_cast<BYTE*>(bits);
    hdc = CreateCompatibleDC(nullptr);
    if (!hdc)
        return false;
    // The context's former bitmap is kept, because Release has to select it again before it can
    // delete this one.
    hOld = SelectObject(hdc, hbm);
    return hOld != nullptr;
}

// A run-length encoded file as the layer's picture loader (the decoder every picture loader shares)
// decodes it, held until its rows are copied: decoded before the picture is made, so that damaged
// runs cost no picture.
class cDecodedRuns
{
public:
    explicit cDecodedRuns(const char* path)
        : m_hbm(static_cast<HBITMAP>(
              LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE)))
    {
        // When the load or the query fails, m_bm is all zero and its null bmBits makes Fits refuse
        // the picture.
        if (m_hbm && GetObjectA(m_hbm, sizeof m_bm, &m_bm) == 0)
            m_bm = BITMAP{};
    }
    ~cDecodedRuns()
    {
        if (m_hbm)
            DeleteObject(m_hbm);
    }
    // The object owns the bitmap handle; a copy would delete it a second time.
    cDecodedRuns(const cDecodedRuns&) = delete;
    cDecodedRuns& operator=(const cDecodedRuns&) = delete;

    // The loader took the runs, and its picture is the one the headers describe.
    bool Fits(int nWidth, int nHeight) const
    {
        return m_bm.bmBits && m_bm.bmWidth == nWidth && m_bm.bmHeight == nHeight && m_bm.bmBitsPixel == 8;
    }

    // Runs are stored bottom-up; the picture is top-down.
    void CopyRows(BYTE* pDst, LONG nDstStride) const
    {
        const BYTE* pBits = static_cast<const BYTE*>(m_bm.bmBits);
        // The shorter of the two strides, so that neither the source row is read nor the target
        // row written past its end.
        const size_t nRow = static_cast<size_t>(std::min(m_bm.bmWidthBytes, nDstStride));
        for (int y = 0; y < m_bm.bmHeight; ++y)
            std::memcpy(pDst + static_cast<size_t>(y) * nDstStride,
                        pBits + static_cast<size_t>(m_bm.bmHeight - 1 - y) * m_bm.bmWidthBytes, nRow);
    }

private:
    HBITMAP m_hbm;
    BITMAP m_bm{};
};

// The picture's whole cells of nCellWidth x nCellHeight pixels turned over in their places: across
// when nCellWidth > 0, upside down when nCellHeight > 0 (a side of 0 is the picture's own and is not
// turned). What lies right of the last whole cell or below it stays as it is.
void MirrorCells(BYTE* pBits, LONG nStride, int nBytes, int nWidth, int nHeight, int nCellWidth,
                 int nCellHeight)
{
    if (nCellWidth <= 0 && nCellHeight <= 0)
        return;
    // A side that is not turned takes the picture's whole length, giving one column or one row of
    // cells, so the loops below still reach every pixel of the other direction.
    const int cw = nCellWidth > 0 ? nCellWidth : nWidth;
    const int ch = nCellHeight > 0 ? nCellHeight : nHeight;
    // Whole cells only: a width of 100 with cells of 32 gives 3 columns, and the last 4 pixels of
    // each row stay. A cell larger than the picture gives 0 and nothing is turned.
    const int nColumns = nWidth / cw, nRows = nHeight / ch;
    const size_t nCellBytes = static_cast<size_t>(cw) * nBytes;
    const size_t nSpan = nCellBytes * nColumns; // the bytes of a row that whole cells cover
    for (int r = 0; r < nRows; ++r)
    {
        BYTE* pTop = pBits + static_cast<size_t>(r) * ch * nStride;
        for (int y = 0; nCellWidth > 0 && y < ch; ++y)
            for (int c = 0; c < nColumns; ++c)
            {
                BYTE* lo = pTop + static_cast<size_t>(y) * nStride + c * nCellBytes;
                // One byte is one pixel here, so the bytes can simply be reversed. Wider pixels
                // are swapped as units below, which keeps the blue, green, red order inside each;
                // the middle pixel of an odd width stays.
                if (nBytes == 1)
                    std::reverse(lo, lo + cw);
                else
                    for (BYTE* hi = lo + nCellBytes - nBytes; lo < hi; lo += nBytes, hi -= nBytes)
                        std::swap_ranges(lo, lo + nBytes, hi);
            }
        // Half the rows suffice, as each step swaps a pair; the middle row of an odd height stays.
        // Only nSpan bytes are swapped, so the pixels right of the last whole cell are left alone.
        for (int y = 0; nCellHeight > 0 && y < ch / 2; ++y)
        {
            BYTE* pUpper = pTop + static_cast<size_t>(y) * nStride;
            std::swap_ranges(pUpper, pUpper + nSpan, pTop + static_cast<size_t>(ch - 1 - y) * nStride);
        }
    }
}

bool SameBgr(const BYTE* p, const RGBTRIPLE& c)
{
    return p[0] == c.rgbtBlue && p[1] == c.rgbtGreen && p[2] == c.rgbtRed;
}

} // namespace

cBitmap::cBitmap() = default;

cBitmap::~cBitmap()
{
    // The pen goes first, while the context it is selected in still exists. The font is deleted
    // here and not in Release, so it survives when Create makes the picture again.
    DeletePen();
    Release();
    if (m_hFont)
        DeleteObject(m_hFont);
}

bool cBitmap::Create(int nWidth, int nHeight, int nBpp, bool bMask)
{
    Release(); // a picture made again does not leave the old one behind
    if (!MakeSection(nWidth, nHeight, nBpp, m_hDC, m_hBitmap, m_hOldBitmap, m_pBits))
        return false;
    if (bMask && !MakeSection(nWidth, nHeight, nBpp, m_hMaskDC, m_hMaskBitmap, m_hOldMaskBitmap, m_pMaskBits))
        return false;
    PatBlt(m_hDC, 0, 0, nWidth, nHeight, WHITENESS);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Load takes the row stride from m_Bitmap.
    GetObjectA(m_hBitmap, sizeof m_Bitmap, &m_Bitmap);
    return true;
}

void cBitmap::Release()
{
    // GDI does not delete a bitmap that is selected in a context, so the former objects are put
    // back first; then the bitmaps go, and the contexts last.
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    if (m_hMaskDC && m_hOldMaskBitmap)
        SelectObject(m_hMaskDC, m_hOldMaskBitmap);
    // The pen outlives the context (SetPen and DeletePen manage it); it is deselected first.
    if (m_hDC && m_hOldPen)
        SelectObject(m_hDC, m_hOldPen);
    for (HBITMAP h : {m_hBitmap, m_hMaskBitmap})
        if (h)
            DeleteObject(h);
    for (HDC h : {m_hDC, m_hMaskDC})
        if (h)
            DeleteDC(h);
    // With the handles cleared, a second Release finds nothing to free, and a Create that fails
    // half way leaves each handle either null or live.
    m_hDC = m_hMaskDC = nullptr;
    m_hBitmap = m_hMaskBitmap = nullptr;
    m_hOldBitmap = m_hOldMaskBitmap = nullptr;
    m_pBits = m_pMaskBits = nullptr;
    m_hOldPen = nullptr;
    m_Bitmap = BITMAP{};
}

bool cBitmap::LoadFile(const char* lpPath, int nBpp, bool bMask, int nMirrorWidth, int nMirrorHeight)
{
    // The other parameters stay zero. A path longer than szPath is cut, not written past its end.
    cBitmapParam param{};
    std::snprintf(param.szPath, sizeof param.szPath, "%s", lpPath);
    param.nBpp = nBpp;
    param.bMask = bMask;
    param.nMirrorWidth = nMirrorWidth;
    param.nMirrorHeight = nMirrorHeight;
    return Load(param);
}

bool cBitmap::Load(const cBitmapParam& param)
{
    const char* path = param.szPath;
    // The path "E" names no file: it asks for a white picture of the size and depth in the
    // parameters. For a real file these come from its headers, and param.nBpp is not used.
    if (std::strcmp(path, "E") == 0)
    {
        bool ok = Create(param.nWidth, param.nHeight, param.nBpp, param.bMask != 0);
        if (!ok)
            ShowLoadError(kCannotRead, path);
        return ok;
    }
    FILE* f = win_fopen(path, "rb");
    if (!f)
    {
        ShowLoadError(kCannotRead, path);
        return false;
    }
    // The whole file is read and checked before a picture is made: the rows start where the file
    // header says (not always right after the colour table, whose length biClrUsed gives), and a file
    // too short for its rows is refused instead of read past its end.
    std::vector<BYTE> data;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // 54 bytes are the 14-byte file header and the 40-byte information header, so the fixed
    // offsets read below exist. The upper limit of 512 MB bounds the buffer.
    ok = size >= 54 && size <= (512l << 20) && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        data.resize(static_cast<size_t>(size));
        ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    if (!ok)
    {
        ShowLoadError(kCannotRead, path);
        return false;
    }
    const BYTE* info = data.data() + 14;
    uint32_t headerSize = Read32(info);
    int32_t width = static_cast<int32_t>(Read32(info + 4));
    int32_t height = static_cast<int32_t>(Read32(info + 8));
    int bpp = info[14] | (info[15] << 8);
    uint32_t compression = Read32(info + 16), clrUsed = Read32(info + 32);
    if (bpp != 8 && bpp != 24 && bpp != 32)
    {
        ShowLoadError(kUnsupported, path);
        return false;
    }
    // A colour count of 0 stands for all 256, 4 bytes each. With a 40-byte header that puts
    // headersEnd at 14 + 40 + 1024 = 1078. The sums are in 64 bits, so large header values do not
    // wrap.
    uint64_t table = bpp == 8 ? (clrUsed ? clrUsed : 256) * 4ull : 0;
    uint64_t headersEnd = 14ull + headerSize + table;
    uint64_t offBits = Read32(data.data() + 10);
    if (offBits == 0)
        offBits = headersEnd;
    bool topDown = height < 0;
    // Widened before the sign is turned, since the lowest 32-bit height has no positive
    // counterpart in 32 bits. It becomes 2^31 here and is refused by the limit on h below.
    uint64_t h = topDown ? -static_cast<int64_t>(height) : height;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    uint64_t fileStride = (static_cast<uint64_t>(width > 0 ? width : 0) * bpp + 31) / 32 * 4;
    // A 256-colour file may be run-length encoded (paint programs write them so): its runs end where
    // they say, and the layer's loader checks them.
    const bool bRunLength = compression == BI_RLE8 && bpp == 8 && !topDown;
    // The rows must start after the headers and end within the file. Run-length data has no length
    // that could be computed from the size, so only its start is checked here.
    bool fits = headerSize >= 40 && width > 0 && h > 0 && h <= 0x7FFFFFFF &&
                (compression == BI_RGB || (compression == BI_BITFIELDS && bpp == 32) || bRunLength) &&
                (bpp != 8 || clrUsed <= 256) && offBits >= headersEnd &&
                (bRunLength ? offBits < data.size() : offBits + fileStride * h <= data.size());
    if (!fits)
    {
        ShowLoadError(kCannotRead, path);
        return false;
    }
    std::unique_ptr<cDecodedRuns> runs;
    if (bRunLength)
    {
        runs = std::make_unique<cDecodedRuns>(path);
        if (!runs->Fits(width, static_cast<int>(h)))
        {
            ShowLoadError(kCannotRead, path);
            return false;
        }
    }
    if (!Create(width, static_cast<int>(h), bpp, param.bMask != 0))
    {
        // The picture takes the library palette, so an 8-bit file's own colours are not read.
        if (bpp == 8)
            ShowLoadError(kCannotRead, path);
        return false;
    }
    if (runs)
        runs->CopyRows(m_pBits, m_Bitmap.bmWidthBytes);
    // File rows are bottom-up (unless the height is negative); the picture is top-down.
    for (uint64_t y = 0; !bRunLength && y < h; ++y)
    {
        uint64_t fileRow = topDown ? y : h - 1 - y;
        // A DIB section pads its rows to 4 bytes as the file does, so with equal width and depth
        // the strides agree and a whole file row fits.
        std::memcpy(m_pBits + y * m_Bitmap.bmWidthBytes, data.data() + offBits + fileRow * fileStride,
                    fileStride);
    }

    // Done before the mask is derived, so that the mask is turned along with the picture.
    MirrorCells(m_pBits, m_Bitmap.bmWidthBytes, bpp / 8, m_nWidth, m_nHeight, param.nMirrorWidth,
                param.nMirrorHeight);

    int w = m_nWidth, hh = m_nHeight;
    int bytes = bpp / 8;
    LONG stride = m_Bitmap.bmWidthBytes;
    // The mask is made from the colours while the transparent pixels still have theirs; the
    // blackening further down would make them impossible to tell from real black.
    if (param.bMask)
    {
        std::memcpy(m_pMaskBits, m_pBits, static_cast<size_t>(stride) * hh);
        // An index's mask is looked up: 255 for the transparent index, the mask index for the others.
        BYTE indexMask[256];
        // With transparent index 7 and mask index 0, the pixels 7, 3, 7 become 255, 0, 255.
        for (int i = 0; i < 256; ++i)
            indexMask[i] = static_cast<BYTE>(i == g_nLibTransIndex ? 255 : g_nLibMaskIndex);
        for (int y = 0; y < hh; ++y)
        {
            BYTE* row = m_pMaskBits + static_cast<size_t>(y) * stride;
            if (bpp == 8)
                std::transform(row, row + w, row, [&](BYTE v) { return indexMask[v]; });
            else
                for (BYTE* p = row; p < row + static_cast<size_t>(w) * bytes; p += bytes)
                    p[0] = p[1] = p[2] = SameBgr(p, g_LibTransColour24) ? 255 : 0;
        }
    }
    // Transparent pixels turn black, with or without a mask, so that the SRCPAINT step of Blt adds
    // nothing where they lie. In 8-bit pictures the indices are left as they are.
    if (bpp != 8)
    {
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < w; ++x)
            {
                BYTE* p = m_pBits + static_cast<size_t>(y) * stride + x * bytes;
                if (SameBgr(p, g_LibTransColour24))
                    p[0] = p[1] = p[2] = 0;
            }
    }
    return true;
}

void cBitmap::Blt(int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy, bool bNoMask)
{
    // The mask clears the opaque pixels of the target and the colours are then put in by OR, so
    // the order matters. For a 24-bit channel of 200, a transparent pixel gives (200 & 255) | 0 =
    // 200 and an opaque one of value 50 gives (200 & 0) | 50 = 50.
    if (src.m_hMaskDC && !bNoMask)
    {
        BitBlt(m_hDC, x, y, nWidth, nHeight, src.m_hMaskDC, sx, sy, SRCAND);
        BitBlt(m_hDC, x, y, nWidth, nHeight, src.m_hDC, sx, sy, SRCPAINT);
    }
    else
        BitBlt(m_hDC, x, y, nWidth, nHeight, src.m_hDC, sx, sy, SRCCOPY);
}

void cBitmap::StretchBlt(int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy, int sw,
                         int sh, bool bNoMask)
{
    // The same two steps as in Blt. Both use the same rectangles, so mask and colours are scaled
    // alike.
    if (src.m_hMaskDC && !bNoMask)
    {
        ::StretchBlt(m_hDC, x, y, nWidth, nHeight, src.m_hMaskDC, sx, sy, sw, sh, SRCAND);
        ::StretchBlt(m_hDC, x, y, nWidth, nHeight, src.m_hDC, sx, sy, sw, sh, SRCPAINT);
    }
    else
        ::StretchBlt(m_hDC, x, y, nWidth, nHeight, src.m_hDC, sx, sy, sw, sh, SRCCOPY);
}

void cBitmap::Fill(COLORREF color)
{
    // The pen stays selected after the fill, so a following Line or FrameRect draws in this colour
    // until SetPen or DeletePen is called.
    SetPen(PS_SOLID, 1, color);
    for (int y = 0; y < m_nHeight; ++y)
    {
        MoveToEx(m_hDC, 0, y, nullptr);
        // LineTo leaves out its end point, so ending at m_nWidth still paints the last pixel,
        // m_nWidth - 1.
        LineTo(m_hDC, m_nWidth, y);
    }
}

void cBitmap::FillRGB(const BYTE* pBgr)
{
    // The bytes come as blue, green, red, the order of the palette entries, while RGB takes red
    // first.
    Fill(RGB(pBgr[2], pBgr[1], pBgr[0]));
}

bool cBitmap::SetPen(int nStyle, int nWidth, COLORREF color)
{
    // Only one pen is held at a time. Dropping the old one first also puts the context's own pen
    // back, so m_hOldPen is never one of this picture's pens.
    DeletePen();
    m_hPen = CreatePen(nStyle, nWidth, color);
    if (!m_hPen)
        return false;
    m_hOldPen = SelectObject(m_hDC, m_hPen);
    // The gaps between the dots let the picture show through instead of being filled with the
    // background colour. The mode stays set on the context.
    if (nStyle == PS_DOT)
        SetBkMode(m_hDC, TRANSPARENT);
    return true;
}

void cBitmap::DeletePen()
{
    if (!m_hPen)
        return;
    // After a Release m_hOldPen is null: the pen is then selected nowhere and is only deleted.
    if (m_hDC && m_hOldPen)
        SelectObject(m_hDC, m_hOldPen);
    DeleteObject(m_hPen);
    m_hPen = nullptr;
    m_hOldPen = nullptr;
}

void cBitmap::Line(int x1, int y1, int x2, int y2)
{
    MoveToEx(m_hDC, x1, y1, nullptr);
    LineTo(m_hDC, x2, y2);
}

void cBitmap::FrameRect(int x, int y, int nWidth, int nHeight)
{
    // The hollow brush leaves the inside untouched; the outline is drawn with the current pen.
    // Rectangle leaves out its right and bottom edges, so the frame covers exactly nWidth x
    // nHeight pixels.
    HGDIOBJ old = SelectObject(m_hDC, GetStockObject(HOLLOW_BRUSH));
    Rectangle(m_hDC, x, y, x + nWidth, y + nHeight);
    SelectObject(m_hDC, old);
}

void cBitmap::Grid(int x, int y, int nWidth, int nHeight, int nCellWidth, int nCellHeight, COLORREF color)
{
    // A cell side of 0 would divide by zero below.
    if (nCellWidth == 0 || nCellHeight == 0)
        return;
    SetPen(PS_SOLID, 1, color);
    // A width of 64 with cells of 16 gives lines at 0, 16, 32, 48 and 64. The last lies just
    // outside the area, so a further line at 63 closes the grid inside it; the rows work the same
    // way.
    for (int i = 0; i <= nWidth / nCellWidth; ++i)
        Line(x + i * nCellWidth, y, x + i * nCellWidth, y + nHeight);
    Line(x + nWidth - 1, y, x + nWidth - 1, y + nHeight);
    for (int i = 0; i <= nHeight / nCellHeight; ++i)
        Line(x, y + i * nCellHeight, x + nWidth, y + i * nCellHeight);
    Line(x, y + nHeight - 1, x + nWidth, y + nHeight - 1);
    // The grid has replaced any pen set before, so a caller must call SetPen again before it draws
    // more lines.
    DeletePen();
}

bool cBitmap::CreateFont(const char* lpFace, int nCharWidth, int nCharHeight)
{
    // DrawText selects the font only while it draws, so the old one is in no context here and can
    // be deleted.
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = CreateFontA(nCharHeight, nCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, lpFace);
    return m_hFont != nullptr;
}

void cBitmap::DrawText(int x, int y, const char* lpText, COLORREF color, int nBkMode)
{
    SetTextColor(m_hDC, color);
    SetBkMode(m_hDC, nBkMode);
    // Without a font of its own the text is drawn in the one the context has.
    HGDIOBJ old = m_hFont ? SelectObject(m_hDC, m_hFont) : nullptr;
    const char* line = lpText;
    for (int n = 0;; ++n)
    {
        const char* end = std::strchr(line, '\n');
        int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        // Lines are 20 pixels apart whatever the font's height: "a\nb" puts a at y and b at y +
        // 20. TextOutA gets a length, so the text needs no copy with the line breaks cut out.
        TextOutA(m_hDC, x, y + 20 * n, line, length);
        if (!end)
            break;
        line = end + 1;
    }
    if (old)
        SelectObject(m_hDC, old);
}

void DrawTextF(cBitmap& bitmap, int x, int y, const char* lpFormat, ...)
{
    char text[256];
    va_list args;
    va_start(args, lpFormat);
    // Text beyond 255 bytes is cut.
    std::vsnprintf(text, sizeof text, lpFormat, args);
    va_end(args);
    bitmap.DrawText(x, y, text, RGB(255, 255, 255), TRANSPARENT);
}

// pOut must have room for 1024 bytes, 256 entries of 4. It may be partly written when the result
// is false, because a table shorter than its count is a failure.
bool LoadPalette(BYTE* pOut, const char* lpPath)
{
    char absolute[MAX_PATH];
    std::snprintf(absolute, sizeof absolute, "%s", lpPath);
    if (!MakeAbsolutePath(absolute))
        return false;
    FILE* f = win_fopen(lpPath, "rb");
    if (!f)
        return false;
    // The colour table follows the information header, whatever its size, and holds biClrUsed
    // entries (256 when 0); entries the file does not hold stay black.
    BYTE headers[54];
    bool ok = std::fread(headers, 1, sizeof headers, f) == sizeof headers;
    uint32_t headerSize = ok ? Read32(headers + 14) : 0;
    uint32_t count = ok ? Read32(headers + 46) : 0;
    // The limit keeps the read below within the 1024 bytes of pOut.
    if (count == 0 || count > 256)
        count = 256;
    ok = ok && headerSize >= 40 && std::fseek(f, static_cast<long>(14 + headerSize), SEEK_SET) == 0;
    if (ok)
    {
        std::memset(pOut, 0, 1024);
        ok = std::fread(pOut, 4, count, f) == count;
    }
    std::fclose(f);
    return ok;
}

bool LoadLibraryPalette(const char* lpPath)
{
    // Read into a local buffer first, so a failed load leaves the palette in use as it was. The
    // transparent and mask indices are not looked up again here.
    BYTE palette[1024];
    if (!LoadPalette(palette, lpPath))
        return false;
    std::memcpy(g_LibPalette, palette, sizeof palette);
    return true;
}

void SetTransparentColour(const BYTE* pColour)
{
    std::memcpy(&g_LibTransColour, pColour, 4);
    // The first entry with the same blue, green and red wins; the fourth byte is not compared.
    // When no entry matches, the index stays as it was, though the colour has been stored.
    for (int i = 0; i < 256; ++i)
        if (g_LibPalette[i].rgbBlue == pColour[0] && g_LibPalette[i].rgbGreen == pColour[1] &&
            g_LibPalette[i].rgbRed == pColour[2])
        {
            g_nLibTransIndex = i;
            return;
        }
}

void SetMaskColour(const BYTE* pColour)
{
    // Finds the index Load writes into 8-bit masks for the opaque pixels. As with the transparent
    // colour, the lowest match counts and no match changes nothing; masks already made keep their
    // values.
    for (int i = 0; i < 256; ++i)
        if (g_LibPalette[i].rgbBlue == pColour[0] && g_LibPalette[i].rgbGreen == pColour[1] &&
            g_LibPalette[i].rgbRed == pColour[2])
        {
            g_nLibMaskIndex = i;
            return;
        }
}

void SetTransparentColour24(const BYTE* pColour)
{
    // RGBTRIPLE holds blue, green, red in that order, so the bytes are taken as they come. Load
    // compares against this for 32-bit pictures as well.
    g_LibTransColour24 = RGBTRIPLE{pColour[0], pColour[1], pColour[2]};
}

LoadErrorRoute SetLoadErrorRoute(LoadErrorRoute pfnRoute)
{
    // The previous route is returned so that a caller can put it back. With a null route, failures
    // still reach the error log.
    const LoadErrorRoute pfnOld = g_pfnLoadErrorRoute;
    g_pfnLoadErrorRoute = pfnRoute;
    return pfnOld;
}
