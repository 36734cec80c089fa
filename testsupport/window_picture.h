// A window's client area read back as a picture at once (a copy of its dots into a DIB section),
// for tests that look at what a control drew, or what a window shows with the drawing interfaces'
// frames: the rows and dots of a colour, and a BMP file of it to be looked at.
#pragma once

#include <testdraw.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct cWindowPicture
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<DWORD> m_vPixels; // 0x00RRGGBB, rows from the top down

    DWORD At(int x, int y) const { return m_vPixels[static_cast<size_t>(y) * m_nWidth + x] & 0xFFFFFF; }
    bool Is(int x, int y, COLORREF color) const
    {
        return At(x, y) ==
               static_cast<DWORD>((GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
    }
};

// The client area of hWnd (a top-level window's with its children drawn in it); empty for a window
// without one.
inline cWindowPicture ReadWindowPicture(HWND hWnd)
{
    cWindowPicture pic;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    if (rc.right <= 0 || rc.bottom <= 0)
        return pic;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hWndDc = GetDC(hWnd);
    HDC hMem = CreateCompatibleDC(hWndDc);
    HBITMAP hBmp = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBmp && pBits)
    {
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, rc.right, rc.bottom, hWndDc, 0, 0, SRCCOPY);
        pic.m_nWidth = rc.right;
        pic.m_nHeight = rc.bottom;
        const auto* p = static_cast<const DWORD*>(pBits);
        pic.m_vPixels.assign(p, p + static_cast<size_t>(rc.right) * rc.bottom);
        SelectObject(hMem, hOld);
    }
    if (hBmp)
        DeleteObject(hBmp);
    DeleteDC(hMem);
    ReleaseDC(hWnd, hWndDc);
    return pic;
}

// What a top-level window shows, as a display shows it: its pixels with the last frame that the
// drawing interfaces presented to it over them, but for what GDI painted since; empty for a window
// without pixels.
inline cWindowPicture ReadShownPicture(HWND hTop)
{
    cWindowPicture pic;
    LONG nWidth = 0, nHeight = 0;
    if (PlatformTest_GetShownPixels(hTop, pic.m_vPixels, nWidth, nHeight))
    {
        pic.m_nWidth = nWidth;
        pic.m_nHeight = nHeight;
    }
    else
        pic.m_vPixels.clear();
    return pic;
}

// Where a child window lies in its parent's client area.
inline RECT RectInParent(HWND hWnd)
{
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    MapWindowPoints(nullptr, GetParent(hWnd), corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The rows within area that hold a dot of the colour, top to bottom.
inline std::vector<int> RowsWith(const cWindowPicture& pic, COLORREF color, RECT area)
{
    std::vector<int> rows;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, pic.m_nHeight); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, pic.m_nWidth); ++x)
            if (pic.Is(x, y, color))
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

// How many dots within area have the colour.
inline int DotsWith(const cWindowPicture& pic, COLORREF color, RECT area)
{
    int n = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, pic.m_nHeight); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, pic.m_nWidth); ++x)
            n += pic.Is(x, y, color) ? 1 : 0;
    return n;
}

// How many runs of consecutive rows the rows make: the lines of text drawn.
inline int RunsOf(const std::vector<int>& rows)
{
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            ++n;
    return n;
}

// The picture as a 24-bit BMP file; false when the file cannot be written whole.
inline bool WritePictureBmp(const cWindowPicture& pic, const std::string& strPath)
{
    if (pic.m_nWidth <= 0 || pic.m_nHeight <= 0)
        return false;
    const int nStride = (pic.m_nWidth * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = pic.m_nWidth;
    ih.biHeight = pic.m_nHeight; // bottom-up, as picture viewers expect
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(nStride) * pic.m_nHeight;
    std::vector<unsigned char> vRows(static_cast<size_t>(nStride) * pic.m_nHeight, 0);
    for (int y = 0; y < pic.m_nHeight; ++y)
        for (int x = 0; x < pic.m_nWidth; ++x)
        {
            const DWORD d = pic.At(x, y);
            unsigned char* p = &vRows[static_cast<size_t>(pic.m_nHeight - 1 - y) * nStride + x * 3];
            p[0] = static_cast<unsigned char>(d);
            p[1] = static_cast<unsigned char>(d >> 8);
            p[2] = static_cast<unsigned char>(d >> 16);
        }
    FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (!fp)
        return false;
    bool bOk = std::fwrite(&fh, sizeof fh, 1, fp) == 1 && std::fwrite(&ih, sizeof ih, 1, fp) == 1 &&
               std::fwrite(vRows.data(), vRows.size(), 1, fp) == 1;
    bOk = std::fclose(fp) == 0 && bOk;
    return bOk;
}
