// The span path of the Direct3D 9 rasteriser: screen-aligned rectangles whose texel column depends
// on the pixel's column only and whose texel row on its row only, drawn a row at a time from tables
// the general path's own expressions filled. Also the per-pixel pieces both paths share, so that a
// channel is converted, multiplied and rounded by one piece of code. Internal to the platform layer.
#pragma once

#include "dx_pixels.h"

namespace plat
{

// round(a b / 255) for a and b in 0..255.
constexpr DWORD Mul8(DWORD a, DWORD b)
{
    DWORD t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The pixel at x of a row as 0xAARRGGBB (formats without alpha read opaque).
template <ePixFormat F> inline DWORD LoadArgb(const BYTE* row, LONG x)
{
    if constexpr (F == ePixFormat::A8R8G8B8)
        return reinterpret_cast<const DWORD*>(row)[x];
    else if constexpr (F == ePixFormat::X8R8G8B8)
        return reinterpret_cast<const DWORD*>(row)[x] | 0xFF000000u;
    else if constexpr (F == ePixFormat::R5G6B5)
        return ToArgb565(reinterpret_cast<const uint16_t*>(row)[x]);
    else if constexpr (F == ePixFormat::X1R5G5B5)
        return ToArgb1555(reinterpret_cast<const uint16_t*>(row)[x], false);
    else
        return ToArgb1555(reinterpret_cast<const uint16_t*>(row)[x], true);
}

// The stored value of 0xAARRGGBB in format F (the unused bits of X formats set).
template <ePixFormat F> inline auto PackArgb(DWORD c)
{
    if constexpr (F == ePixFormat::A8R8G8B8)
        return c;
    else if constexpr (F == ePixFormat::X8R8G8B8)
        return c | 0xFF000000u;
    else if constexpr (F == ePixFormat::R5G6B5)
        return FromArgb565(c);
    else if constexpr (F == ePixFormat::X1R5G5B5)
        return FromArgb1555(c | 0xFF000000u);
    else
        return FromArgb1555(c);
}

template <ePixFormat F> inline void StoreArgb(BYTE* row, LONG x, DWORD c)
{
    reinterpret_cast<decltype(PackArgb<F>(0))*>(row)[x] = PackArgb<F>(c);
}

// The g_bRasterSpans switch: on, RasterQuad draws what the span path can draw by it; off, every
// rectangle takes the general path. Only the tests that hold the two paths against each other turn
// it off.
extern bool g_bRasterSpans;
// Rectangles the span path has drawn, so that the tests can tell that it drew theirs.
extern unsigned long g_nRasterSpanQuads;

enum class eSpanBlend
{
    Copy,     // blending off, or ONE / ZERO
    Alpha,    // SRCALPHA / INVSRCALPHA
    Add,      // ONE / ONE
    AddAlpha, // SRCALPHA / ONE
};

// A rectangle of target pixels [m_nX0, m_nX1) x [m_nY0, m_nY1), inside the target. The texture
// stage's result at a pixel is, channel by channel, Mul8(texel, m_dwMul) + m_dwAdd, where one of
// the two is zero for each channel; without a texture it is m_dwAdd.
struct cSpanQuad
{
    cPixels* m_pTarget = nullptr;
    const cPixels* m_pTexture = nullptr;
    LONG m_nX0 = 0, m_nX1 = 0, m_nY0 = 0, m_nY1 = 0;
    const LONG* m_pnCols = nullptr; // the texel column of each target column from m_nX0
    const LONG* m_pnRows = nullptr; // the texel row of each target row from m_nY0
    DWORD m_dwMul = 0xFFFFFFFF;
    DWORD m_dwAdd = 0;
    eSpanBlend m_eBlend = eSpanBlend::Copy;
};

// False when a format is not one the span path draws (nothing is drawn then).
bool DrawSpanQuad(const cSpanQuad& q);

} // namespace plat
