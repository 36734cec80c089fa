// What the drawing layer's files share among themselves.
#pragma once

#include "game/draw/draw.h"

#include <cstring>

inline bool IsBlankFileName(const char* lpName)
{
    return !lpName || lpName[0] == 0 || std::strcmp(lpName, "E") == 0;
}

inline int BytesPerPixel(int nBpp)
{
    return nBpp / 8;
}

// The draw list's and the fill batch's device buffers, released before the device goes.
void DDReleaseDrawListBuffers();

// One quad of 28-byte vertices in the layout every copy and fill draws.
struct cQuadVertex
{
    float m_x, m_y, m_z, m_rhw;
    D3DCOLOR m_dwDiffuse;
    float m_u, m_v;
};
static_assert(sizeof(cQuadVertex) == 28, "the vertex layout of the quads");
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kQuadBytes = 4 * sizeof(cQuadVertex);

// The Direct3D clearing colour of a destination at the configured depth, which an opaque copy of a
// keyed source clears with: the back buffer's transparent colour, or transparent black for textures.
DWORD ClearColorFor(const DDSURFACEDATA* lpDst);
