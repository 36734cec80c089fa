// Fills of rectangles and surfaces, the Direct3D fill batch, the clipping of copies, and the
// rectangle copy with its two variants that carry per-draw states.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The fills queued between DDBeginFillBatch and DDEndFillBatch. Entries keep the surface by
// pointer, so a surface filled in a batch must stay alive until the batch ends.
struct cFillBatch
{
    bool m_bOn = false;
    std::vector<FILLENTRY> m_Entries;
};
cFillBatch g_FillBatch;

// Turns a palette number into an opaque ARGB colour: an entry of 255, 128, 0 gives 0xFFFF8000.
// Needs lpDTCon, as number 0 stands for the clear colour of textures and not for the entry's own
// colour.
DWORD PalColorD3D(DWORD dwPalNum)
{
    // The number is unsigned, so a negative int from a caller arrives as a huge value and also
    // ends here, logged and answered with 0.
    if (dwPalNum > 255)
    {
        WriteErrorLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
        return 0;
    }
    if (dwPalNum == 0)
        return lpDTCon->m_dwClearTexture;
    const PALETTEENTRY& e = g_PalBuf[dwPalNum];
    return 0xFF000000u | static_cast<DWORD>(e.peRed) << 16 | static_cast<DWORD>(e.peGreen) << 8 | e.peBlue;
}

// Turns a palette number into a pixel value in the display's own format, which is what a
// DirectDraw colour fill expects.
DWORD PalColorDD(DWORD dwPalNum)
{
    if (dwPalNum > 255)
    {
        WriteErrorLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
        return 0;
    }
    const PALETTEENTRY& e = g_PalBuf[dwPalNum];
    const DDCHANNELS& c = g_TexChannels;
    switch (g_DDConfig.m_nBpp)
    {
        // At 8 bits a pixel is itself a palette number, so nothing is converted.
        case 8:
            return dwPalNum;
        // The entry is masked and shifted but not scaled, so it must already be in the channel's
        // range. With a mask of 31 and a shift of 11, red 31 becomes 0xF800.
        case 16:
            return static_cast<DWORD>((e.peRed & c.m_nRedMask) << c.m_nRedShift |
                                      (e.peGreen & c.m_nGreenMask) << c.m_nGreenShift |
                                      (e.peBlue & c.m_nBlueMask) << c.m_nBlueShift);
        case 24:
        case 32:
            return static_cast<DWORD>(e.peRed) << 16 | static_cast<DWORD>(e.peGreen) << 8 | e.peBlue;
        default:
            return 0;
    }
}

// The DirectDraw fill rectangle: cut to the surface on every side.
bool FillRectDD(const DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, RECT& rc)
{
    // Right and bottom are exclusive. An x of -10 with a width of 30 becomes 0 to 20, so the part
    // off the surface is lost and the width shrinks.
    rc = RECT{x, y, x + nWidth, y + nHeight};
    rc.left = std::max<LONG>(rc.left, 0);
    rc.top = std::max<LONG>(rc.top, 0);
    rc.right = std::min<LONG>(rc.right, lpSD->m_nWidth);
    rc.bottom = std::min<LONG>(rc.bottom, lpSD->m_nHeight);
    return rc.right > rc.left && rc.bottom > rc.top;
}

// dwColor must already be in the surface's pixel format. A rectangle that lies wholly off the
// surface counts as success.
HRESULT ColorFillDD(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwColor)
{
    if (!lpSD || !lpSD->m_lpDD || !lpSD->m_lpDD->m_lpSurface)
        return DDERR_INVALIDOBJECT;
    RECT rc;
    if (!FillRectDD(lpSD, x, y, nWidth, nHeight, rc))
        return DD_OK;
    DDBLTFX fx{};
    fx.dwSize = DDBLTFX_SIZE_WIN32;
    fx.dwFillColor = dwColor;
    return lpSD->m_lpDD->m_lpSurface->Blt(&rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Unlike FillRectDD, a negative start does not shorten the length: on a size of 100, -10 with 30
// becomes 0 with 30, while 90 with 30 becomes 90 with 10. A start past the end leaves a length of
// 0, which the caller tests.
void ClampAxis(int& s, int& n, int nSize)
{
    s = std::clamp(s, 0, nSize);
    if (s + n > nSize)
        n = nSize - s;
}

// Writes the corners in triangle strip order: top left, bottom left, top right, bottom right.
void QuadCorners(cQuadVertex* v, int x, int y, int w, int h, D3DCOLOR c, bool bTexCoords)
{
    // Direct3D 9 puts pixel centres on whole coordinates, so the edges move by half a pixel. An x
    // of 10 with a width of 4 runs from 9.5 to 13.5 and covers pixels 10 to 13 exactly.
    const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    // Texture coordinates are in pixels, not 0 to 1, or all zero when the caller has no use for
    // them.
    const float tw = bTexCoords ? static_cast<float>(w) : 0.0f;
    const float th = bTexCoords ? static_cast<float>(h) : 0.0f;
    v[0] = cQuadVertex{l, t, 0, 1, c, 0, 0};
    v[1] = cQuadVertex{l, b, 0, 1, c, 0, th};
    v[2] = cQuadVertex{r, t, 0, 1, c, tw, 0};
    v[3] = cQuadVertex{r, b, 0, 1, c, tw, th};
}

// Fills by writing pixels through a lock, for surfaces that are not render targets. dwColor is
// ARGB; 32-bit surfaces take it as it is, 16-bit ones get it converted, and other depths are left
// alone.
void FillLocked(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwColor)
{
    cSurfaceLock lock;
    LONG nPitch = 0;
    BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, &nPitch));
    if (!p)
        return;
    // The limits come from the record that the lock reports, as that is the surface whose memory
    // is written.
    DDSURFACEDATA* lpLocked = lock.Record();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + nWidth, lpLocked->m_nWidth), y1 = std::min(y + nHeight, lpLocked->m_nHeight);
    if (g_DDConfig.m_nBpp == 32)
    {
        for (int j = y0; j < y1; ++j)
        {
            DWORD* row = reinterpret_cast<DWORD*>(p + static_cast<ptrdiff_t>(j) * nPitch);
            // When the rectangle lies beside the surface x1 can be below x0; taking the larger as
            // the end makes the range empty instead of reversed.
            std::fill(row + x0, row + std::max(x0, x1), dwColor);
        }
    }
    else if (g_DDConfig.m_nBpp == 16)
    {
        const DDCHANNELS& t = g_TexChannels;
        // The back buffer has its own channel layout in full screen, while in a window it shares
        // the layout of the textures.
        const bool bFullBack = lpLocked == &g_BackBufferSD && g_DDConfig.m_nWindowMode == 0;
        const DDCHANNELS& s = bFullBack ? g_BackChannels : g_TexChannels;
        // Each channel is scaled from 0 to 255 down to its mask: with a mask of 31, 255 gives 31
        // and 128 gives 15.
        const DWORD a = (dwColor >> 24) * static_cast<DWORD>(t.m_nAlphaMask) / 255;
        const DWORD r = ((dwColor >> 16) & 0xFF) * static_cast<DWORD>(t.m_nRedMask) / 255;
        DWORD g = ((dwColor >> 8) & 0xFF) * static_cast<DWORD>(t.m_nGreenMask) / 255;
        const DWORD b = (dwColor & 0xFF) * static_cast<DWORD>(t.m_nBlueMask) / 255;
        if (bFullBack)
            g *= 2;
        // The full-screen back buffer gets no alpha bits, and its green was doubled above, so 31
        // is stored as 62.
        const WORD w = static_cast<WORD>(r << s.m_nRedShift | g << s.m_nGreenShift | b << s.m_nBlueShift |
                                         (bFullBack ? 0 : a << s.m_nAlphaShift));
        for (int j = y0; j < y1; ++j)
        {
            WORD* row = reinterpret_cast<WORD*>(p + static_cast<ptrdiff_t>(j) * nPitch);
            std::fill(row + x0, row + std::max(x0, x1), w);
        }
    }
}

} // namespace

// The pixel value that counts as empty on a surface, which differs between the back buffer and the
// rest. Reads lpDTCon without a test, so it may be called under Direct3D alone.
DWORD ClearColorFor(const DDSURFACEDATA* lpDst)
{
    const bool bBack = lpDst == &g_BackBufferSD;
    if (g_DDConfig.m_nBpp == 32)
        return bBack ? lpDTCon->m_dwClearBack : lpDTCon->m_dwClearTexture;
    return bBack ? lpDTCon->m_wTransmitBack_16 : lpDTCon->m_wTransmit_16;
}

// A null lpDTCon means DirectDraw. The number must be converted by the function that matches the
// path, as one path takes ARGB and the other a raw pixel value.
HRESULT DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwPalNum)
{
    if (lpDTCon)
        return DDFillRectColor(lpSD, x, y, nWidth, nHeight, PalColorD3D(dwPalNum));
    return ColorFillDD(lpSD, x, y, nWidth, nHeight, PalColorDD(dwPalNum));
}

HRESULT DDFillSurface(DDSURFACEDATA* lpSD, DWORD dwPalNum)
{
    if (!lpSD)
        return E_POINTER;
    return DDFillRect(lpSD, 0, 0, lpSD->m_nWidth, lpSD->m_nHeight, dwPalNum);
}

// Under DirectDraw dwColor is a raw pixel value; under Direct3D it is ARGB. The Direct3D fill then
// takes one of four ways: a locked write, a device clear, the batch queue, or a quad drawn at
// once.
HRESULT DDFillRectColor(DDSURFACEDATA* lpSD, int x, int y, int nWidth, int nHeight, DWORD dwColor)
{
    if (!lpDTCon)
        return ColorFillDD(lpSD, x, y, nWidth, nHeight, dwColor);
    if (!lpSD || !lpDevice)
        return E_POINTER;
    // Both calls may put another record in lpSD, so they must come before the render target test
    // and the comparison with the back buffer below.
    DDResolveMirror(&lpSD);
    DDMapVirtualBack(&lpSD);
    DTDATA* dt = lpSD->m_lpDT;
    if (!dt)
        return E_POINTER;
    // The device cannot draw into such a surface. FillLocked cuts the rectangle itself, so this
    // leaves before ClampAxis.
    if (!dt->m_bRenderTarget)
    {
        FillLocked(lpSD, x, y, nWidth, nHeight, dwColor);
        return D3D_OK;
    }
    // A rectangle that starts left of the surface moves to its edge and keeps its width.
    ClampAxis(x, nWidth, lpSD->m_nWidth);
    ClampAxis(y, nHeight, lpSD->m_nHeight);
    if (nWidth <= 0 || nHeight <= 0)
        return D3D_OK;
    const int nBpp = g_DDConfig.m_nBpp;
    const DWORD dwClear = lpSD == &g_BackBufferSD ? lpDTCon->m_dwClearBack : lpDTCon->m_dwClearTexture;
    // A fill with the clear colour goes through Clear, which writes the value without blending or
    // texture stages. It takes effect at once, even while a batch is open.
    if (dt->m_bColorKey && (nBpp == 16 || nBpp == 32) && dwColor == dwClear)
    {
        if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD))
            return E_FAIL;
        const D3DRECT rc{x, y, x + nWidth, y + nHeight};
        HRESULT hr = lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, dwColor, 1.0f, 0);
        // The resting target is set again after each draw, so later drawing does not land in this
        // surface.
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        return hr;
    }
    if (g_FillBatch.m_bOn)
    {
        // Queued after the cut, so entries are non-empty and inside their surface. The result here
        // means queued, not drawn.
        g_FillBatch.m_Entries.push_back(FILLENTRY{lpSD, x, y, nWidth, nHeight, dwColor});
        return D3D_OK;
    }
    if (!dt->m_lpVertexBuffer)
        return E_POINTER;
    cQuadVertex quad[4];
    QuadCorners(quad, x, y, nWidth, nHeight, dwColor, false);
    void* p = nullptr;
    if (FAILED(dt->m_lpVertexBuffer->Lock(0, kQuadBytes, &p, 0)))
        return E_FAIL;
    std::memcpy(p, quad, sizeof quad);
    dt->m_lpVertexBuffer->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD))
        return E_FAIL;
    // SELECTARG2 passes the second argument through alone, so the colour and alpha come from the
    // texture factor and a texture still bound has no effect.
    lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwColor);
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    lpDevice->SetFVF(kQuadFVF);
    lpDevice->SetStreamSource(0, dt->m_lpVertexBuffer, 0, sizeof(cQuadVertex));
    HRESULT hr = lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    return hr;
}

HRESULT DDFillSurfaceColor(DDSURFACEDATA* lpSD, DWORD dwColor)
{
    if (!lpSD)
        return E_POINTER;
    return DDFillRectColor(lpSD, 0, 0, lpSD->m_nWidth, lpSD->m_nHeight, dwColor);
}

// Batches do not nest: a second call drops the fills still queued. Under DirectDraw nothing is
// queued and fills run at once.
void DDBeginFillBatch()
{
    if (!lpDTCon)
        return;
    g_FillBatch.m_Entries.clear();
    g_FillBatch.m_bOn = true;
}

// Draws the queued fills in their order, one vertex buffer for each run of neighbours on the same
// surface. Fills on surfaces A, A, B, A make three groups, so nothing is reordered.
void DDEndFillBatch()
{
    if (!lpDTCon)
        return;
    // The queue is emptied and switched off before any drawing, so the batch is closed whatever
    // fails below.
    std::vector<FILLENTRY> entries;
    entries.swap(g_FillBatch.m_Entries);
    g_FillBatch.m_bOn = false;
    for (size_t nFirst = 0; nFirst < entries.size() && lpDevice;)
    {
        size_t nEnd = nFirst + 1;
        while (nEnd < entries.size() && entries[nEnd].m_lpSD == entries[nFirst].m_lpSD)
            ++nEnd;
        const UINT n = static_cast<UINT>(nEnd - nFirst);
        DDSURFACEDATA* lpDst = entries[nFirst].m_lpSD;
        std::vector<cQuadVertex> verts(4 * n);
        for (UINT j = 0; j < n; ++j)
        {
            const FILLENTRY& e = entries[nFirst + j];
            QuadCorners(&verts[4 * j], e.m_x, e.m_y, e.m_nWidth, e.m_nHeight, e.m_dwColor, true);
        }
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        // On failure this group is skipped and the next one is still tried.
        if (FAILED(lpDevice->CreateVertexBuffer(n * kQuadBytes, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                                &vb, nullptr)))
        {
            WriteReportAndLog("CreateVertexBuffer Err");
            nFirst = nEnd;
            continue;
        }
        void* p = nullptr;
        if (SUCCEEDED(vb->Lock(0, n * kQuadBytes, &p, 0)))
        {
            std::memcpy(p, verts.data(), n * kQuadBytes);
            vb->Unlock();
        }
        if (SUCCEEDED(lpDevice->CreateIndexBuffer(n * 4 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                  D3DPOOL_MANAGED, &ib, nullptr)) &&
            SUCCEEDED(ib->Lock(0, n * 4 * sizeof(WORD), &p, 0)))
        {
            WORD* idx = static_cast<WORD*>(p);
            // Vertices are used in the order they were written. A 16-bit index reaches 65,535,
            // which is the last corner of 16,384 fills.
            for (UINT i = 0; i < 4 * n; ++i)
                idx[i] = static_cast<WORD>(i);
            ib->Unlock();
        }
        if (DDBeginScene() && DDSetRenderTarget(0, lpDst))
        {
            // The colour comes from the vertices, as one group can hold fills of many colours and
            // the texture factor holds a single one.
            lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
            lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            lpDevice->SetTexture(0, g_WorkSD.m_lpDT ? g_WorkSD.m_lpDT->m_lpTexture : nullptr);
            lpDevice->SetFVF(kQuadFVF);
            lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
            lpDevice->SetIndices(ib);
            // Each fill is its own strip of four vertices and two triangles, so neighbouring
            // rectangles are not joined. Fill 2 uses vertices 8 to 11.
            for (UINT j = 0; j < n; ++j)
                lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2);
            // The device holds references to bound buffers; unbinding them lets the Release calls
            // below free them.
            lpDevice->SetIndices(nullptr);
            lpDevice->SetStreamSource(0, nullptr, 0, 0);
            DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        }
        if (ib)
            ib->Release();
        vb->Release();
        nFirst = nEnd;
    }
}

namespace
{

// One axis of an unscaled copy. A source start below 0 moves the destination start with it, so each
// source pixel still lands where it would have.
void ClipSameAxis(int& d, int& n, int& s, int nDstSize, int nSrcSize)
{
    // A source start of -5 with length 20 and destination 10 becomes source 0, length 15,
    // destination 15. This comes before the destination's cut because it can move d.
    if (s < 0)
    {
        n += s;
        d -= s;
        s = 0;
    }
    if (s + n > nSrcSize)
        n = nSrcSize - s;
    // The pixels cut from the destination are skipped in the source too. A length of 0 or less may
    // remain, and the caller tests for it.
    if (d < 0)
    {
        s -= d;
        n += d;
        d = 0;
    }
    if (d + n > nDstSize)
        n = nDstSize - d;
}

// One axis of a stretched copy; false when nothing remains (DirectDraw).
bool ClipStretchAxis(bool bD3D, int& d, int& dn, int& s, int& sn, int nDstSize, int nSrcSize)
{
    const int sn0 = sn;
    double lo = s, hi = static_cast<double>(s) + sn;
    // A negative length mirrors the copy under Direct3D. Source 100 with length -50 on a surface
    // of 75 is cut as 50 to 75, f is -0.5, and the swap back gives source 75 with length -25.
    const bool bSwap = bD3D && sn < 0;
    if (bSwap)
        std::swap(lo, hi);
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(nSrcSize));
    const double f = (hi - lo) / sn0;
    if (bSwap)
        std::swap(lo, hi);
    // If the source lies wholly outside, hi falls below lo and the length changes sign, which
    // DDClipBlt detects.
    s = static_cast<int>(lo);
    sn = static_cast<int>(hi - lo);
    // The destination shrinks by the same fraction, so 40 becomes 20 at an f of -0.5 once the sign
    // is undone. It is not cut to its surface on this path.
    if (bD3D)
    {
        dn = static_cast<int>(dn * f);
        if (sn0 < 0)
            dn = -dn;
        return true;
    }
    dn = static_cast<int>(dn * f);
    if (d < 0)
    {
        if (d + dn < 0 || dn == 0)
        {
            dn = 0;
            return false;
        }
        const int sOld = s;
        // The source is cut in proportion: destination -10 with length 40 from source 0 with
        // length 20 becomes destination 0 with 30 from source 5 with 15.
        s = static_cast<int>(static_cast<double>(-d) / dn * sn + s);
        sn -= s - sOld;
        dn += d;
        d = 0;
    }
    if (d + dn > nDstSize)
    {
        if (d >= nDstSize || dn == 0)
            return false;
        // The source length must be worked out before dn changes, as it needs the old ratio: 10 of
        // 40 pixels left turns a source length of 20 into 5.
        sn = static_cast<int>(static_cast<double>(nDstSize - d) / dn * sn);
        dn = nDstSize - d;
    }
    return true;
}

bool SameSign(int a, int b)
{
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

} // namespace

// Cuts a copy to both surfaces, changing the arguments in place, and returns 1 when something is
// left to copy. After a 0 the arguments may be half changed and must not be used.
int DDClipBlt(DDSURFACEDATA* lpDst, int* x, int* y, int* dw, int* dh, DDSURFACEDATA* lpSrc, int* sx, int* sy,
              int* sw, int* sh)
{
    if (!lpDst || !lpSrc || *dw <= 0 || *dh <= 0 || *sw == 0 || *sh == 0)
        return 0;
    // Unscaled copies use whole-number steps, so no rounding can shift a pixel.
    if (*sw == *dw && *sh == *dh)
    {
        ClipSameAxis(*x, *dw, *sx, lpDst->m_nWidth, lpSrc->m_nWidth);
        ClipSameAxis(*y, *dh, *sy, lpDst->m_nHeight, lpSrc->m_nHeight);
        *sw = *dw;
        *sh = *dh;
        return *dw > 0 && *dh > 0;
    }
    const int sw0 = *sw, sh0 = *sh;
    const bool bD3D = lpDTCon != nullptr;
    if (!ClipStretchAxis(bD3D, *x, *dw, *sx, *sw, lpDst->m_nWidth, lpSrc->m_nWidth) ||
        !ClipStretchAxis(bD3D, *y, *dh, *sy, *sh, lpDst->m_nHeight, lpSrc->m_nHeight))
        return 0;
    // A length that changed sign or became 0 means the source was wholly outside its surface.
    return SameSign(*sw, sw0) && SameSign(*sh, sh0) && *dw > 0 && *dh > 0;
}

// Under DirectDraw the rectangle must be cut first, as BltFast does no clipping of its own. A copy
// with nothing left returns 0, which equals DD_OK.
int DDBlt(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx, int sy,
          int bTransparent)
{
    if (lpDTCon)
        return DDBltStretch(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nWidth, nHeight, bTransparent);
    int sw = nWidth, sh = nHeight;
    if (!DDClipBlt(lpDst, &x, &y, &nWidth, &nHeight, lpSrc, &sx, &sy, &sw, &sh))
        return 0;
    if (!lpDst->m_lpDD || !lpDst->m_lpDD->m_lpSurface || !lpSrc->m_lpDD || !lpSrc->m_lpDD->m_lpSurface)
        return DDERR_INVALIDOBJECT;
    RECT rc{sx, sy, sx + nWidth, sy + nHeight};
    // The test is for exactly 1: any other value of bTransparent copies without the colour key.
    const DWORD dwFlags = (bTransparent == 1 ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY) | DDBLTFAST_WAIT;
    return lpDst->m_lpDD->m_lpSurface->BltFast(x, y, lpSrc->m_lpDD->m_lpSurface, &rc, dwFlags);
}

// The two states have an effect under Direct3D alone; DirectDraw makes a plain copy.
int DDBltParam(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
               int sy, int bTransparent, const int* lpState)
{
    if (lpDTCon)
        return DDBltState(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, nWidth, nHeight, bTransparent,
                          lpState);
    return DDBlt(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, bTransparent);
}

int DDBltState(DDSURFACEDATA* lpDst, int x, int y, int dw, int dh, DDSURFACEDATA* lpSrc, int sx, int sy,
               int sw, int sh, int bTransparent, const int* lpState)
{
    if (!lpDTCon || !lpState)
        return DDBltStretch(lpDst, x, y, dw, dh, lpSrc, sx, sy, sw, sh, bTransparent);
    // The states last beyond the call that sets them, so both are reset right after the copy and
    // its result is kept meanwhile. lpState must point to two ints.
    DDSetDrawStateA(static_cast<D3DCOLOR>(lpState[0]));
    DDSetDrawStateB(lpState[1]);
    int nResult = DDBltStretch(lpDst, x, y, dw, dh, lpSrc, sx, sy, sw, sh, bTransparent);
    DDResetDrawStateA();
    DDResetDrawStateB();
    return nResult;
}
