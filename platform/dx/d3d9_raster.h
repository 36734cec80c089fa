// The Direct3D 9 device's rasteriser: pre-transformed triangles with one texture stage, point
// sampling and alpha blending into 16- and 32-bit targets. Internal to the platform layer.
//
// Fill rule: pixel centres lie on whole coordinates; a centre on an edge belongs to the triangle
// when the edge is a top edge (horizontal, the triangle below it) or a left edge, so triangles that
// share an edge never both draw a pixel of it. Positions are snapped to 1/256 pixel.
#pragma once

#include "dx_pixels.h"

#include <d3d9.h>

namespace plat
{

struct cRasterVertex
{
    float m_fX, m_fY, m_fRhw;
    DWORD m_dwDiffuse; // 0xAARRGGBB
    float m_fU, m_fV;
};

struct cRasterSetup
{
    cPixels* m_pTarget = nullptr;
    const cPixels* m_pTexture = nullptr; // null: texture arguments read opaque white
    DWORD m_dwAddressU = D3DTADDRESS_WRAP;
    DWORD m_dwAddressV = D3DTADDRESS_WRAP;
    DWORD m_dwColorOp = D3DTOP_MODULATE;
    DWORD m_dwColorArg1 = D3DTA_TEXTURE;
    DWORD m_dwColorArg2 = D3DTA_CURRENT;
    DWORD m_dwAlphaOp = D3DTOP_SELECTARG1;
    DWORD m_dwAlphaArg1 = D3DTA_TEXTURE;
    DWORD m_dwAlphaArg2 = D3DTA_CURRENT;
    DWORD m_dwTextureFactor = 0xFFFFFFFF;
    bool m_bBlend = false;
    DWORD m_dwSrcBlend = D3DBLEND_ONE;
    DWORD m_dwDestBlend = D3DBLEND_ZERO;
    DWORD m_dwCull = D3DCULL_CCW;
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
