// Pictures read back the way the programs read them: a BMP file through LoadImageA as a DIB section,
// its rows from the top down and its colour table.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

struct cLoadedBmp
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBpp = 0;
    std::vector<BYTE> m_vPixels;     // rows from the top down, packed: one byte per 8-bit pixel, BGR at 24
    std::vector<RGBQUAD> m_vColours; // 8 bits: the 256 entries of the table

    BYTE Index(int x, int y) const { return m_vPixels[static_cast<size_t>(y) * m_nWidth + x]; }
    const BYTE* Bgr(int x, int y) const { return &m_vPixels[(static_cast<size_t>(y) * m_nWidth + x) * 3]; }
};

// False when LoadImageA refuses the file. The files of this project are stored bottom-up, the form a
// DIB section loaded from them keeps.
inline bool LoadBmpThroughGdi(const char* lpPath, cLoadedBmp& out)
{
    HBITMAP hbm = static_cast<HBITMAP>(
        LoadImageA(nullptr, lpPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (hbm == nullptr)
        return false;
    BITMAP bm{};
    const bool bOk = GetObjectA(hbm, sizeof bm, &bm) == sizeof bm && bm.bmBits != nullptr &&
                     (bm.bmBitsPixel == 8 || bm.bmBitsPixel == 24 || bm.bmBitsPixel == 32);
    if (bOk)
    {
        out.m_nWidth = bm.bmWidth;
        out.m_nHeight = bm.bmHeight;
        out.m_nBpp = bm.bmBitsPixel;
        const size_t nRow = static_cast<size_t>(bm.bmWidth) * (bm.bmBitsPixel / 8);
        out.m_vPixels.resize(nRow * bm.bmHeight);
        for (int y = 0; y < bm.bmHeight; ++y)
            std::memcpy(&out.m_vPixels[nRow * y],
                        static_cast<const BYTE*>(bm.bmBits) +
                            static_cast<size_t>(bm.bmHeight - 1 - y) * bm.bmWidthBytes,
                        nRow);
        out.m_vColours.clear();
        if (bm.bmBitsPixel == 8)
        {
            out.m_vColours.resize(256);
            HDC hdc = CreateCompatibleDC(nullptr);
            HGDIOBJ hOld = SelectObject(hdc, hbm);
            GetDIBColorTable(hdc, 0, 256, out.m_vColours.data());
            SelectObject(hdc, hOld);
            DeleteDC(hdc);
        }
    }
    DeleteObject(hbm);
    return bOk;
}
