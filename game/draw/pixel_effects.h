// The per-pixel effects of the play scene's character and screen effects: blur, mosaic, colour
// change, translucent copy, lens and rotation. Each draws one frame's picture for its parameters and
// keeps nothing between calls. Under Direct3D the colour change, the translucent copy and the
// rotation are drawn by the device when it can render into the destination and the source does not
// lie in system memory; everything else works on locked pixels, under DirectDraw always.
//
// Results: true when the effect was drawn or had nothing to do (a depth an effect does not handle
// draws nothing and is still a success), false when a lock failed (the lens also when its disc is
// empty).
#pragma once

#include "game/draw/draw.h"

// Every pixel of the w x h source rectangle at (sx, sy) becomes, at (dx, dy), the average of the
// box of 2 rx x 2 ry source pixels around it (one more on the upper and left side), cut to the
// source rectangle. Refused at 8 bits.
bool DDBltBlur(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrc,
               int sx, int sy, int bTransparent);

// The source rectangle as n x n blocks of one colour: the block's top-left pixel under Direct3D and
// at 8 bits, its average under DirectDraw at 16 and 32 bits.
bool DDBltMosaic(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx,
                 int sy, int bTransparent);

// The source rectangle mixed toward the palette colour nColor (low byte) of lpPalette; a higher
// strength moves further. lpBlendTable (65,536 bytes) serves the 8-bit mixes.
bool DDBltColorChange(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int bTransparent, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable,
                      int nColor, int nStrength);

// The source rectangle over the destination so that the old picture shows through: by the
// transparency nAlpha (0 opaque to 255 invisible) on the device, half-way on locked pixels.
bool DDBltTranslucent(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int bTransparent, const BYTE* lpBlendTable, int nAlpha);

// The half-transparent character effect: the translucent copy at transparency 128.
bool DDBltTranslucentHalf(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                          int sy, int bTransparent, const BYTE* lpBlendTable);

// A disc of radius r around (cx, cy) drawn from around (scx, scy) of the source as through a
// magnifying glass; a smaller distance d magnifies more. bClear 1 (Direct3D, 32 bits) sets the
// pixels of the square around the disc that get no source pixel to 0.
bool DDBltLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int d, DDSURFACEDATA* lpSrc, int scx, int scy,
               int bTransparent, int bClear);

// The w x h source rectangle at (sx, sy) turned by nAngle degrees (clockwise on the screen) about
// its pivot (px, py), the pivot landing at (cx, cy). Pixels are copied unchanged; bTransparent 1
// leaves out those equal to the colour key.
bool DDBltRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int bTransparent);

// The names stage play calls three of them by.
inline bool DDBlurMosaic(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, int rx, int ry,
                         DDSURFACEDATA* lpSrc, int sx, int sy, int bTransparent)
{
    return DDBltBlur(lpDst, dx, dy, w, h, rx, ry, lpSrc, sx, sy, bTransparent);
}

inline bool DDBltPalTable(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                          int sy, int bTransparent, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable,
                          int nColor, int nStrength)
{
    return DDBltColorChange(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, lpPalette, lpBlendTable, nColor,
                            nStrength);
}

inline bool DDBltHalf(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int bTransparent, const BYTE* lpBlendTable)
{
    return DDBltTranslucentHalf(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, lpBlendTable);
}
