// The stretched copy that every copy ends in, and the Direct3D draw list that collects quads and
// draws them in runs sharing texture, target and states.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"

#include <algorithm>
#include <cstring>

namespace
{

struct cBatchSource
{
    DDSURFACEDATA* m_lpSrc;
    int m_nKeyBase;
};

struct cDrawList
{
    int m_bBatching = 0;
    int m_nSortMode = 0;
    std::vector<DDDRAWENTRY> m_Entries;
    // The entries of the flush under way; kept with m_Entries so that neither grows again every
    // frame (a frame queues about as many quads as the last).
    std::vector<DDDRAWENTRY> m_Flushing;
    int m_nEntryNumber = 0;
    std::vector<cBatchSource> m_Sources;
};
cDrawList g_DrawList;

void WriteQuad(cQuadVertex* v, const DDDRAWENTRY& e)
{
    const float tw = static_cast<float>(e.m_lpSrc->m_nTexWidth);
    const float th = static_cast<float>(e.m_lpSrc->m_nTexHeight);
    const float l = e.m_dx - 0.5f, t = e.m_dy - 0.5f;
    const float r = e.m_dx + e.m_dw - 0.5f, b = e.m_dy + e.m_dh - 0.5f;
    const float u0 = e.m_sx / tw, u1 = (e.m_sx + e.m_sw) / tw;
    const float v0 = e.m_sy / th, v1 = (e.m_sy + e.m_sh) / th;
    v[0] = cQuadVertex{l, t, 0, 1, e.m_dwDiffuse, u0, v0};
    v[1] = cQuadVertex{l, b, 0, 1, e.m_dwDiffuse, u0, v1};
    v[2] = cQuadVertex{r, t, 0, 1, e.m_dwDiffuse, u1, v0};
    v[3] = cQuadVertex{r, b, 0, 1, e.m_dwDiffuse, u1, v1};
}

// Shared steps 1 to 3 of drawing a quad or a run; false when the scene or the target cannot be had.
bool PrepareDraw(const DDDRAWENTRY* pEntries, size_t n)
{
    const DDDRAWENTRY& e = pEntries[0];
    if (!DDBeginScene() || !DDSetRenderTarget(0, e.m_lpDst))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    if (!e.m_bTransparent && e.m_lpSrc->m_lpDT->m_bColorKey && (nBpp == 16 || nBpp == 32))
    {
        // The transparent pixels of an opaque copy show the key colour, as a DirectDraw copy would.
        const DWORD dwClear = ClearColorFor(e.m_lpDst);
        for (size_t i = 0; i < n; ++i)
        {
            const DDDRAWENTRY& q = pEntries[i];
            const D3DRECT rc{q.m_dx, q.m_dy, q.m_dx + q.m_dw, q.m_dy + q.m_dh};
            lpDevice->Clear(1, &rc, D3DCLEAR_TARGET, dwClear, 1.0f, 0);
        }
    }
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, e.m_dwColorOp);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, e.m_dwAlphaOp);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, e.m_lpSrc->m_lpDT->m_lpTexture);
    lpDevice->SetFVF(kQuadFVF);
    return true;
}

int DrawImmediate(const DDDRAWENTRY& e)
{
    IDirect3DVertexBuffer9* vb = e.m_lpSrc->m_lpDT->m_lpVertexBuffer;
    if (!vb)
        return 0;
    cQuadVertex quad[4];
    WriteQuad(quad, e);
    void* p = nullptr;
    if (FAILED(vb->Lock(0, kQuadBytes, &p, 0)))
        return 0;
    std::memcpy(p, quad, sizeof quad);
    vb->Unlock();
    if (!PrepareDraw(&e, 1))
        return 0;
    lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
    HRESULT hr = lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    lpDevice->SetStreamSource(0, nullptr, 0, 0);
    DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    return SUCCEEDED(hr) ? 1 : 0;
}

// The copy on locked pixels: the destination cannot be rendered to, or the source lies in system
// memory.
template <class T>
void CopyLockedPixels(const DDDRAWENTRY& e, BYTE* pd, LONG nDstPitch, const BYTE* ps, LONG nSrcPitch,
                      const DDSURFACEDATA* lpDst, const DDSURFACEDATA* lpSrc, bool (*pfnTransparent)(T),
                      T (*pfnConvert)(T))
{
    const bool bSame = e.m_dw == e.m_sw && e.m_dh == e.m_sh;
    const float rx = static_cast<float>(e.m_sw) / e.m_dw;
    const float ry = static_cast<float>(e.m_sh) / e.m_dh;
    for (int j = 0; j < e.m_dh; ++j)
    {
        const int dy = e.m_dy + j;
        if (dy < 0 || dy >= lpDst->m_nHeight)
            continue;
        int oy = bSame ? j : static_cast<int>(j * ry);
        if (!bSame)
        {
            if (e.m_sh >= 0 ? (oy < 0 || oy > e.m_sh - 1) : (oy < e.m_sh + 1 || oy > 0))
                continue;
            if (e.m_sh < 0)
                --oy;
        }
        const int sy = e.m_sy + oy;
        if (sy < 0 || sy >= lpSrc->m_nHeight)
            continue;
        T* rowD = reinterpret_cast<T*>(pd + static_cast<ptrdiff_t>(dy) * nDstPitch);
        const T* rowS = reinterpret_cast<const T*>(ps + static_cast<ptrdiff_t>(sy) * nSrcPitch);
        for (int i = 0; i < e.m_dw; ++i)
        {
            const int dx = e.m_dx + i;
            if (dx < 0 || dx >= lpDst->m_nWidth)
                continue;
            int ox = bSame ? i : static_cast<int>(i * rx);
            if (!bSame)
            {
                if (e.m_sw >= 0 ? (ox < 0 || ox > e.m_sw - 1) : (ox < e.m_sw + 1 || ox > 0))
                    continue;
                if (e.m_sw < 0)
                    --ox;
            }
            const int sx = e.m_sx + ox;
            if (sx < 0 || sx >= lpSrc->m_nWidth)
                continue;
            const T px = rowS[sx];
            if (e.m_bTransparent == 1 && pfnTransparent(px))
                continue;
            rowD[dx] = pfnConvert(px);
        }
    }
}

bool Transparent32(DWORD px)
{
    return (px >> 24) == 0;
}
DWORD Same32(DWORD px)
{
    return px;
}
bool Transparent16(WORD px)
{
    return (px & 0xA000) == 0;
}
WORD Same16(WORD px)
{
    return px;
}
WORD TextureToFullScreenBack(WORD px)
{
    const DDCHANNELS& t = g_TexChannels;
    const DDCHANNELS& b = g_BackChannels;
    const int r = (px >> t.m_nRedShift) & t.m_nRedMask;
    const int g = (px >> t.m_nGreenShift) & t.m_nGreenMask;
    const int bl = (px >> t.m_nBlueShift) & t.m_nBlueMask;
    return static_cast<WORD>(r << b.m_nRedShift | g << (b.m_nGreenShift + 1) | bl << b.m_nBlueShift);
}

int CopyLocked(const DDDRAWENTRY& e)
{
    cSurfaceLock lockDst;
    cSurfaceLock lockSrc;
    LONG nDstPitch = 0;
    LONG nSrcPitch = 0;
    BYTE* pd = static_cast<BYTE*>(lockDst.Lock(e.m_lpDst, &nDstPitch));
    const BYTE* ps =
        e.m_lpSrc == e.m_lpDst ? pd : static_cast<const BYTE*>(lockSrc.Lock(e.m_lpSrc, &nSrcPitch));
    if (e.m_lpSrc == e.m_lpDst)
        nSrcPitch = nDstPitch;
    if (!pd || !ps)
        return 0;
    const DDSURFACEDATA* lpDst = lockDst.Record();
    const DDSURFACEDATA* lpSrc = e.m_lpSrc == e.m_lpDst ? lpDst : lockSrc.Record();
    if (g_DDConfig.m_nBpp == 32)
        CopyLockedPixels<DWORD>(e, pd, nDstPitch, ps, nSrcPitch, lpDst, lpSrc, Transparent32, Same32);
    else if (g_DDConfig.m_nBpp == 16)
    {
        const bool bConvert = lpDst == &g_BackBufferSD && g_DDConfig.m_nWindowMode == 0;
        CopyLockedPixels<WORD>(e, pd, nDstPitch, ps, nSrcPitch, lpDst, lpSrc, Transparent16,
                               bConvert ? TextureToFullScreenBack : Same16);
    }
    return 1;
}

void ReleaseRun(IDirect3DVertexBuffer9*& vb, IDirect3DIndexBuffer9*& ib)
{
    if (vb)
        vb->Release();
    if (ib)
        ib->Release();
    vb = nullptr;
    ib = nullptr;
}

bool SameRun(const DDDRAWENTRY& a, const DDDRAWENTRY& b)
{
    return a.m_lpSrc == b.m_lpSrc && a.m_lpDst == b.m_lpDst && a.m_dwDiffuse == b.m_dwDiffuse &&
           a.m_bTransparent == b.m_bTransparent && a.m_dwColorOp == b.m_dwColorOp &&
           a.m_dwAlphaOp == b.m_dwAlphaOp && a.m_nReserved == b.m_nReserved;
}

} // namespace

int DDBltStretch(DDSURFACEDATA* lpDst, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrc, int sx, int sy,
                 int sw, int sh, int bTransparent)
{
    if (!lpDst || !lpSrc)
        return 0;
    DDApplyMirror(lpSrc, &sx, &sy, &sw, &sh);
    if (!lpDTCon)
    {
        if (!DDClipBlt(lpDst, &dx, &dy, &dw, &dh, lpSrc, &sx, &sy, &sw, &sh))
            return 0;
        if (!lpDst->m_lpDD || !lpDst->m_lpDD->m_lpSurface || !lpSrc->m_lpDD || !lpSrc->m_lpDD->m_lpSurface)
            return DDERR_INVALIDOBJECT;
        RECT rcDst{dx, dy, dx + dw, dy + dh};
        RECT rcSrc{sx, sy, sx + sw, sy + sh};
        const DWORD dwFlags = DDBLT_WAIT | (bTransparent == 1 ? DDBLT_KEYSRC : 0);
        return lpDst->m_lpDD->m_lpSurface->Blt(&rcDst, lpSrc->m_lpDD->m_lpSurface, &rcSrc, dwFlags, nullptr);
    }
    if (!lpDevice)
        return 0;
    DDResolveMirror(&lpDst);
    DDResolveMirror(&lpSrc);
    if (lpDTCon->m_bCopyingVirtual)
    {
        lpDst = &g_BackBufferSD;
        lpSrc = &g_VirBackBufferSD;
    }
    else
    {
        DDMapVirtualBack(&lpDst);
        DDMapVirtualBack(&lpSrc);
    }
    if (!lpDst->m_lpDT || !lpSrc->m_lpDT)
        return 0;
    if (lpDst->m_lpDT->m_bRenderTarget && lpSrc->m_lpDT->m_dwMemoryType != DTMEMORYTYPE_SYSTEM)
    {
        if (!DDClipBlt(lpDst, &dx, &dy, &dw, &dh, lpSrc, &sx, &sy, &sw, &sh))
            return 0;
        DDDRAWENTRY e{0,
                      lpDst,
                      lpSrc,
                      dx,
                      dy,
                      dw,
                      dh,
                      sx,
                      sy,
                      sw,
                      sh,
                      bTransparent,
                      lpDTCon->m_dwDrawDiffuse,
                      lpDTCon->m_dwDrawColorOp,
                      lpDTCon->m_dwDrawAlphaOp,
                      0};
        if (g_DrawList.m_bBatching)
        {
            int nBase = 0;
            if (g_DrawList.m_nSortMode)
                for (const cBatchSource& s : g_DrawList.m_Sources)
                    if (s.m_lpSrc == lpSrc)
                        nBase = s.m_nKeyBase;
            e.m_nKey = nBase + g_DrawList.m_nEntryNumber++;
            g_DrawList.m_Entries.push_back(e);
            return 1;
        }
        return DrawImmediate(e);
    }
    DDDRAWENTRY e{0, lpDst, lpSrc, dx, dy, dw, dh, sx, sy, sw, sh, bTransparent, 0, 0, 0, 0};
    if (dw <= 0 || dh <= 0 || sw == 0 || sh == 0)
        return 0;
    return CopyLocked(e);
}

void DDSetBatchMode(int nSortMode)
{
    if (!lpDTCon)
        return;
    g_DrawList.m_bBatching = 1;
    g_DrawList.m_nSortMode = nSortMode;
    g_DrawList.m_Entries.clear();
    g_DrawList.m_Sources.clear();
    g_DrawList.m_nEntryNumber = 0;
}

void DDRegisterBatchSource(DDSURFACEDATA* lpSrc)
{
    if (!lpDTCon || !g_DrawList.m_bBatching || !g_DrawList.m_nSortMode || !lpSrc)
        return;
    for (const cBatchSource& s : g_DrawList.m_Sources)
        if (s.m_lpSrc == lpSrc)
            return;
    const int nBase = 100000 * static_cast<int>(g_DrawList.m_Sources.size() + 1);
    g_DrawList.m_Sources.push_back(cBatchSource{lpSrc, nBase});
}

std::vector<DDDRAWRUN> DDFormRuns(std::vector<DDDRAWENTRY>& entries, int nSortMode)
{
    if (nSortMode)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const DDDRAWENTRY& a, const DDDRAWENTRY& b) { return a.m_nKey < b.m_nKey; });
    std::vector<DDDRAWRUN> runs;
    for (size_t i = 0; i < entries.size();)
    {
        size_t j = i + 1;
        while (j < entries.size() && SameRun(entries[i], entries[j]))
            ++j;
        runs.push_back(DDDRAWRUN{static_cast<int>(i), static_cast<int>(j - i)});
        i = j;
    }
    return runs;
}

const std::vector<DDDRAWENTRY>& DDQueuedEntries()
{
    return g_DrawList.m_Entries;
}

void DDFlushDrawList()
{
    if (!lpDTCon || !lpDevice || g_DrawList.m_Entries.empty())
    {
        g_DrawList.m_bBatching = 0;
        return;
    }
    std::vector<DDDRAWENTRY>& entries = g_DrawList.m_Flushing;
    entries.clear();
    entries.swap(g_DrawList.m_Entries);
    if (g_DrawList.m_nSortMode)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const DDDRAWENTRY& a, const DDDRAWENTRY& b) { return a.m_nKey < b.m_nKey; });
    size_t i = 0;
    while (i < entries.size())
    {
        size_t nEnd = i + 1;
        while (nEnd < entries.size() && SameRun(entries[i], entries[nEnd]))
            ++nEnd;
        const UINT n = static_cast<UINT>(nEnd - i);
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        if (FAILED(lpDevice->CreateVertexBuffer(n * kQuadBytes, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                                &vb, nullptr)))
        {
            vb = nullptr;
            WriteReportAndLog("CreateVertexBuffer Err");
            ++i; // the run's second entry starts a new run
            continue;
        }
        void* p = nullptr;
        if (FAILED(vb->Lock(0, n * kQuadBytes, &p, 0)))
        {
            ReleaseRun(vb, ib);
            DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
            i = nEnd;
            continue;
        }
        // The quads go straight into the locked buffer: a staging copy would only double the memory
        // a run touches.
        cQuadVertex* pQuads = static_cast<cQuadVertex*>(p);
        for (UINT j = 0; j < n; ++j)
            WriteQuad(&pQuads[4 * j], entries[i + j]);
        vb->Unlock();
        if (SUCCEEDED(lpDevice->CreateIndexBuffer(n * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                  &ib, nullptr)))
        {
            if (SUCCEEDED(ib->Lock(0, n * 8, &p, 0)))
            {
                WORD* idx = static_cast<WORD*>(p);
                for (UINT k = 0; k < 4 * n; ++k)
                    idx[k] = static_cast<WORD>(k);
                ib->Unlock();
            }
        }
        else
            ib = nullptr;
        if (!PrepareDraw(&entries[i], n))
        {
            ReleaseRun(vb, ib);
            ++i;
            continue;
        }
        lpDevice->SetStreamSource(0, vb, 0, sizeof(cQuadVertex));
        lpDevice->SetIndices(ib);
        for (UINT j = 0; j < n; ++j)
            lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2);
        lpDevice->SetIndices(nullptr);
        lpDevice->SetStreamSource(0, nullptr, 0, 0);
        ReleaseRun(vb, ib);
        // Whether or not the rest target can be set again, the run is drawn: go on after it.
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        i = nEnd;
    }
    entries.clear();
    g_DrawList.m_Sources.clear();
    g_DrawList.m_nEntryNumber = 0;
    g_DrawList.m_bBatching = 0;
}

void DDReleaseDrawListBuffers()
{
    std::vector<DDDRAWENTRY>().swap(g_DrawList.m_Flushing);
    std::vector<DDDRAWENTRY>().swap(g_DrawList.m_Entries);
    g_DrawList.m_Sources.clear();
    g_DrawList.m_nEntryNumber = 0;
    g_DrawList.m_bBatching = 0;
}
