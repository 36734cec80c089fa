// A bitmap file loaded as a DIB section and selected into a memory DC, freed with the object. The
// palette loaders read its colour table, the bitmap copies its rows.
#pragma once

#include <windows.h>

class cLoadedBitmap
{
public:
    explicit cLoadedBitmap(const char* lpFileName);
    ~cLoadedBitmap();
    cLoadedBitmap(const cLoadedBitmap&) = delete;
    cLoadedBitmap& operator=(const cLoadedBitmap&) = delete;

    bool Ok() const { return m_hbm && m_hdc && m_bm.bmWidth > 0 && m_bm.bmHeight > 0; }
    const BITMAP& Info() const { return m_bm; }
    HDC Dc() const { return m_hdc; }
    bool HasBits() const { return m_bm.bmBits && m_bm.bmWidthBytes > 0; }
    // Row y counted from the top, whichever order the file stores its rows in.
    const BYTE* Row(int y) const;
    // The colour table (256 entries, those the bitmap lacks black); false for a bitmap without one.
    bool ColorTable(RGBQUAD* pColors) const;

private:
    HBITMAP m_hbm = nullptr;
    HDC m_hdc = nullptr;
    HGDIOBJ m_hOld = nullptr;
    BITMAP m_bm{};
    bool m_bTopDown = false;
};
