// A block of pixels that a device context draws into: a DIB section's memory, a window's back store,
// a DirectDraw surface. Internal to the platform layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace plat
{

struct cPixelSurface
{
    BYTE* m_pTop = nullptr; // first byte of the top row
    LONG m_nPitch = 0;      // bytes from a row to the one below it; negative for bottom-up storage
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    int m_nBitCount = 0; // 1, 4, 8, 16, 24 or 32
    // 16 and 32 bits: where red, green and blue lie in a pixel value. 24 bits are always blue, green,
    // red in memory.
    DWORD m_dwRedMask = 0;
    DWORD m_dwGreenMask = 0;
    DWORD m_dwBlueMask = 0;
    // 1, 4 and 8 bits: the colour table the pixel values index.
    const RGBQUAD* m_pColors = nullptr;
    int m_nColors = 0;

    bool IsIndexed() const { return m_nBitCount <= 8; }
    BYTE* Row(LONG y) const { return m_pTop + static_cast<intptr_t>(y) * m_nPitch; }
};

// The default masks of 16-bit (5-5-5) and 32-bit pixels.
void SetDefaultMasks(cPixelSurface& s);

// Pixel values as the surface stores them (an index for 1 to 8 bits). Coordinates must be inside.
DWORD ReadPixel(const cPixelSurface& s, LONG x, LONG y);
void WritePixel(const cPixelSurface& s, LONG x, LONG y, DWORD value);

// The colour of a pixel value and the pixel value that shows a colour best (for colour tables the
// nearest entry, first of equals).
COLORREF PixelToColor(const cPixelSurface& s, DWORD value);
DWORD ColorToPixel(const cPixelSurface& s, COLORREF color);

// The rule GetNearestPaletteIndex states: smallest squared distance in red, green and blue, first
// of equals. Colours are COLORREF.
int NearestColorIndex(const COLORREF* colors, int count, COLORREF color);

// Maps pixel values of one surface to pixel values of another through their colours, remembering
// what it has seen. Identical colour tables map indices to themselves.
class cPixelConverter
{
public:
    cPixelConverter(const cPixelSurface& from, const cPixelSurface& to);
    DWORD Convert(DWORD value);
    bool IsIdentity() const { return m_bIdentity; }

private:
    const cPixelSurface& m_From;
    const cPixelSurface& m_To;
    bool m_bIdentity = false;
    std::vector<int64_t> m_Index; // indexed sources: converted value per index, -1 until known
    struct cEntry
    {
        DWORD m_dwKey;
        DWORD m_dwValue;
        bool m_bUsed;
    };
    std::vector<cEntry> m_Cache; // direct-colour sources into indexed targets
};

// Raster operations have loops of their own for the ones the system uses (copies, the mask pair,
// exclusive or, pattern fills) and one general path for all 256. While this is set every operation
// takes the general path, so that tests can compare the two byte for byte.
void SetGeneralRasterOnly(bool bGeneral);

} // namespace plat
