/*
 * Loads a bitmap file through GDI as a DIB section, then opens the same file again just to learn
 * from its header which way up the rows are stored. The constructor settles that flag once. Row
 * then uses it to turn a row number counted from the top into an address in the section's bits.
 */
#include "game/draw/loaded_bitmap.h"

#include <wincrt.h>

#include <cstddef>

namespace
{

// LoadImageA keeps a file's row order; BITMAP does not tell it, the file's header does (a negative
// height stores the rows top-down).
bool FileIsTopDown(const char* lpFileName)
{
    FILE* f = win_fopen(lpFileName, "rb");
    if (!f)
        return false;
    unsigned char h[26] = {};
    const size_t n = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (n < sizeof h || h[0] != 'B' || h[1] != 'M')
        return false;
    const unsigned nHeader = h[14] | h[15] << 8 | h[16] << 16 | static_cast<unsigned>(h[17]) << 24;
    if (nHeader < 40)
        return false; // the core header's height is unsigned
    // Byte 25 is the top byte of the little-endian height at offset 22, so its high bit is the
    // sign: -480 is stored as 20 FE FF FF and gives true.
    return (h[25] & 0x80) != 0;
}

} // namespace

cLoadedBitmap::cLoadedBitmap(const char* lpFileName)
{
    m_hbm = static_cast<HBITMAP>(
        LoadImageA(nullptr, lpFileName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    if (!m_hbm)
        return;
    m_hdc = CreateCompatibleDC(nullptr);
    if (m_hdc)
        m_hOld = SelectObject(m_hdc, m_hbm);
    GetObjectA(m_hbm, sizeof m_bm, &m_bm);
    m_bTopDown = FileIsTopDown(lpFileName);
}

cLoadedBitmap::~cLoadedBitmap()
{
    if (m_hdc)
    {
        // A bitmap still selected into a DC cannot be deleted, so the old object goes back first.
        SelectObject(m_hdc, m_hOld);
        DeleteDC(m_hdc);
    }
    if (m_hbm)
        DeleteObject(m_hbm);
}

const BYTE* cLoadedBitmap::Row(int y) const
{
    // With 480 rows stored bottom-up, y = 0 reads stored row 479.
    const int nStored = m_bTopDown ? y : m_bm.bmHeight - 1 - y;
    return static_cast<const BYTE*>(m_bm.bmBits) + static_cast<ptrdiff_t>(nStored) * m_bm.bmWidthBytes;
}

bool cLoadedBitmap::ColorTable(RGBQUAD* pColors) const
{
    for (int i = 0; i < 256; ++i)
        pColors[i] = RGBQUAD{0, 0, 0, 0};
    return m_bm.bmBitsPixel == 8 && GetDIBColorTable(m_hdc, 0, 256, pColors) > 0;
}
