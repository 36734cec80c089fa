// What the per-pixel effects share: the two locks and their pixel rows, the spans of offsets that
// stay inside a record, the transparency tests and the packing of computed colours, and the one
// device quad of the three effects the device can draw.
#pragma once

#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pixfx
{

// Offsets [m_nFirst, m_nEnd) along one axis, in 64 bits so that no argument can overflow them.
struct cSpan
{
    int64_t m_nFirst;
    int64_t m_nEnd;

    bool Empty() const { return m_nEnd <= m_nFirst; }
    // The offsets o of this span for which base + o lies in [0, limit).
    cSpan Inside(int64_t nBase, int64_t nLimit) const
    {
        return cSpan{std::max(m_nFirst, -nBase), std::min(m_nEnd, nLimit - nBase)};
    }
};

// One axis of a source rectangle: read forward from its origin, or backward from it where the
// record's mirror setting flipped the axis (the device quad draws it so; the locked path agrees).
struct cAxis
{
    int64_t m_nOrigin;
    bool m_bBackward;

    int64_t At(int64_t o) const { return m_bBackward ? m_nOrigin - 1 - o : m_nOrigin + o; }
    // The offsets o of the span whose pixel At(o) lies in [0, limit).
    cSpan Inside(cSpan s, int64_t nLimit) const
    {
        if (!m_bBackward)
            return s.Inside(m_nOrigin, nLimit);
        return cSpan{std::max(s.m_nFirst, m_nOrigin - nLimit), std::min(s.m_nEnd, m_nOrigin)};
    }
};

// The destination, then the source, locked for one effect; unlocked in the reverse order. Rows are
// counted in pixels. A source that is the destination shares its lock.
class cPixelFrame
{
public:
    cPixelFrame() = default;
    cPixelFrame(const cPixelFrame&) = delete;
    cPixelFrame& operator=(const cPixelFrame&) = delete;
    ~cPixelFrame() { Unlock(); }

    // False, with neither record left locked, when either lock fails.
    bool Lock(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc);
    void Unlock();

    template <class T> T* DstRow(int64_t y) const
    {
        return reinterpret_cast<T*>(m_pDst) + static_cast<ptrdiff_t>(y) * m_nDstPitch;
    }
    template <class T> const T* SrcRow(int64_t y) const
    {
        return reinterpret_cast<const T*>(m_pSrc) + static_cast<ptrdiff_t>(y) * m_nSrcPitch;
    }
    int DstWidth() const { return m_nDstWidth; }
    int DstHeight() const { return m_nDstHeight; }
    int SrcWidth() const { return m_nSrcWidth; }
    int SrcHeight() const { return m_nSrcHeight; }
    DDSURFACEDATA* Dst() const { return m_lpDst; }

private:
    cSurfaceLock m_DstLock;
    cSurfaceLock m_SrcLock;
    DDSURFACEDATA* m_lpDst = nullptr;
    BYTE* m_pDst = nullptr;
    const BYTE* m_pSrc = nullptr;
    ptrdiff_t m_nDstPitch = 0;
    ptrdiff_t m_nSrcPitch = 0;
    int m_nDstWidth = 0;
    int m_nDstHeight = 0;
    int m_nSrcWidth = 0;
    int m_nSrcHeight = 0;
};

// Direct3D: the record drawn in this one's place, and the screen as the virtual back buffer while
// that is on.
inline void FollowRecord(DDSURFACEDATA** lplpSD)
{
    DDResolveMirror(lplpSD);
    DDMapVirtualBack(lplpSD);
}

// Direct3D at 16 bits onto the R5G6B5 back buffer of the full screen.
inline bool IsFullScreenBack16(const DDSURFACEDATA* lpDst)
{
    return lpDTCon && g_DDConfig.m_nBpp == 16 && g_DDConfig.m_nWindowMode == 0 && lpDst == &g_BackBufferSD;
}

inline bool IsTransparentD3D16(WORD px)
{
    return (px & 0xA000) == 0;
}
inline bool IsTransparentD3D32(DWORD px)
{
    return (px >> 24) == 0;
}
inline bool IsColorKey(DWORD px)
{
    return px == g_DDConfig.m_dwColorKey;
}

inline unsigned Channel(DWORD px, int nShift, int nMask)
{
    return (px >> nShift) & static_cast<unsigned>(nMask);
}

// A colour of the texture format's channels packed back, with the alpha bit when asked.
inline WORD PackTexture16(unsigned r, unsigned g, unsigned b, bool bAlpha)
{
    const DDCHANNELS& c = g_TexChannels;
    DWORD v = (b & c.m_nBlueMask) << c.m_nBlueShift | (g & c.m_nGreenMask) << c.m_nGreenShift |
              (r & c.m_nRedMask) << c.m_nRedShift;
    if (bAlpha)
        v |= static_cast<DWORD>(c.m_nAlphaMask & 1) << c.m_nAlphaShift;
    return static_cast<WORD>(v);
}

// A colour packed for the full-screen back buffer; green is already the six-bit value.
inline WORD PackBack16(unsigned r, unsigned g6, unsigned b)
{
    const DDCHANNELS& c = g_BackChannels;
    return static_cast<WORD>(b << c.m_nBlueShift | g6 << c.m_nGreenShift | r << c.m_nRedShift);
}

// A texture-format pixel as the full-screen back buffer holds it: green doubled to six bits.
inline WORD TextureToBack16(WORD px)
{
    const DDCHANNELS& t = g_TexChannels;
    return PackBack16(Channel(px, t.m_nRedShift, t.m_nRedMask),
                      Channel(px, t.m_nGreenShift, t.m_nGreenMask) * 2,
                      Channel(px, t.m_nBlueShift, t.m_nBlueMask));
}

// The bytes 2, 1, 0 (red, green, blue) of a 32-bit pixel replaced, byte 3 kept.
inline DWORD WithRgb(DWORD px, unsigned r, unsigned g, unsigned b)
{
    return (px & 0xFF000000u) | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// A DirectDraw 16-bit channel spread to 0 to 255 and brought back, by table: the effects do both for
// every pixel.
struct cScale16
{
    BYTE m_Up[256];   // channel value -> 0..255
    BYTE m_Down[256]; // 0..255 -> channel value

    explicit cScale16(int nMask)
    {
        for (int v = 0; v < 256; ++v)
        {
            m_Up[v] = nMask > 0 ? static_cast<BYTE>(std::min(v, nMask) * 255 / nMask) : 0;
            m_Down[v] = static_cast<BYTE>(v * nMask / 255);
        }
    }
};

// Whether the three device-drawn effects use the quad: the destination can be rendered to and the
// source is not in system memory.
inline bool UsesDeviceQuad(const DDSURFACEDATA* lpDst, const DDSURFACEDATA* lpSrc)
{
    return lpDevice && lpDst && lpSrc && lpDst->m_lpDT && lpSrc->m_lpDT && lpDst->m_lpDT->m_bRenderTarget &&
           lpSrc->m_lpDT->m_dwMemoryType != DTMEMORYTYPE_SYSTEM;
}

// The effect's quad through the source's own vertex buffer into the destination, the effect's
// stage states set by setStates after the target; then lpRestTarget again. A buffer that cannot be
// locked, a scene that cannot begin or a target that cannot be set draws nothing. True when the
// rest target was set again.
template <class F>
bool DrawEffectQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const cQuadVertex (&quad)[4], F setStates)
{
    IDirect3DVertexBuffer9* vb = lpSrc->m_lpDT->m_lpVertexBuffer;
    void* p = nullptr;
    if (!vb || FAILED(vb->Lock(0, kQuadBytes, &p, 0)))
        return false;
    std::memcpy(p, quad, sizeof quad);
    vb->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst))
        return false;
    setStates();
    lpDevice->SetTexture(0, lpSrc->m_lpDT->m_lpTexture);
    lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    lpDevice->SetFVF(kQuadFVF);
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    lpDevice->SetStreamSource(0, nullptr, 0, 0);
    return DDSetRenderTarget(0, lpDTCon->m_lpRestTarget) != 0;
}

// The quad over (dx, dy, w, h) with the texture coordinates of the mirror-adjusted source rectangle.
void RectQuad(cQuadVertex (&quad)[4], const DDSURFACEDATA* lpSrc, int dx, int dy, int w, int h, int sx,
              int sy, int sw, int sh, D3DCOLOR dwDiffuse);

} // namespace pixfx
