// Raster operations on pixel values, and the fills and copies every drawing call ends in.
// Internal to the platform layer.
#pragma once

#include "gdi/dc.h"

namespace plat
{

// The truth-table byte of a ternary raster operation.
inline BYTE RopCode(DWORD rop)
{
    return static_cast<BYTE>(rop >> 16);
}
inline bool RopUsesSource(BYTE code)
{
    return ((code >> 2) ^ code) & 0x33;
}
inline bool RopUsesPattern(BYTE code)
{
    return ((code >> 4) ^ code) & 0x0F;
}

// The result of the operation on pattern, source and destination values, masked to the surface's
// pixel width.
DWORD ApplyRop(BYTE code, DWORD p, DWORD s, DWORD d);

// The pixel value of a brush's colour on the surface; BLACKNESS and WHITENESS mean black and white
// also where a colour table puts them at other indices.
DWORD PatternValue(const cPixelSurface& s, COLORREF color);

// Applies the operation with a constant pattern to a rectangle in DC coordinates, clipped.
void FillRop(cDrawView& view, const RECT& rc, DWORD pattern, BYTE code);

// Copies (with the operation) the source rectangle onto the destination rectangle, both in their
// DC coordinates and with signed extents: a negative extent runs back from the start, and differing
// signs mirror. Pixels whose source lies outside the source surface are left. src may be view itself.
void StretchRop(cDrawView& dst, LONG x, LONG y, LONG dw, LONG dh, const cDrawView* src, LONG sx, LONG sy,
                LONG sw, LONG sh, BYTE code, DWORD pattern);

// Plain nearest-pixel scaling of a whole surface onto another of the same format.
void ScaleSurface(const cPixelSurface& from, const cPixelSurface& to);

} // namespace plat
