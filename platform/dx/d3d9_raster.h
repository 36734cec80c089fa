// The Direct3D 9 device's rasteriser: pre-transformed triangles with one texture stage, point
// sampling and alpha blending into 16- and 32-bit targets. Internal to the platform layer.
//
// Fill rule: pixel centres lie on whole coordinates; a centre on an edge belongs to the triangle
// when the edge is a top edge (horizontal, the triangle below it) or a left edge, so triangles that
// share an edge never both draw a pixel of it. Positions are snapped to 1/256 pixel.
#pragma once

#include "dx/dx_pixels.h"

#include <d3d9.h>

namespace plat
{

struct cRasterVertex
{
    float x, y, rhw;
    DWORD diffuse; // 0xAARRGGBB
    float u, v;
};

struct cRasterSetup
{
    cPixels* pTarget = nullptr;
    const cPixels* pTexture = nullptr; // null: texture arguments read opaque white
    DWORD addressU = D3DTADDRESS_WRAP;
    DWORD addressV = D3DTADDRESS_WRAP;
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
    DWORD textureFactor = 0xFFFFFFFF;
    bool bBlend = false;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    DWORD cull = D3DCULL_CCW;
};

// True for the texture operations and blend factors the rasteriser carries out.
bool IsKnownTextureOp(DWORD op);
bool IsKnownBlend(DWORD blend);

// bOddInStrip: the second, fourth ... triangle of a strip, whose vertex order is reversed for
// culling.
void RasterTriangle(const cRasterSetup& s, const cRasterVertex& a, const cRasterVertex& b,
                    const cRasterVertex& c, bool bOddInStrip);

// Four vertices of a strip that form an axis-aligned rectangle with one colour and texture
// coordinates that follow its sides (the drawing layer's quads): drawn in rows, with the pixels the
// two triangles would give. False when they do not form one; nothing is drawn then.
bool RasterQuad(const cRasterSetup& s, const cRasterVertex* q);

// Clears rc (inside the target) to the colour 0xAARRGGBB.
void RasterClear(cPixels& target, const RECT& rc, DWORD argb);

} // namespace plat
