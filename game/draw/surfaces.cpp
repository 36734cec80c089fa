// Surfaces and textures behind the surface records: blank ones, ones loaded from bitmap files, the
// game's table of slots, the records of its vectors and lists, and their release.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <new>

namespace
{

void CopyName(char* lpDst, const char* lpSrc)
{
    if (lpDst == lpSrc) // a restore passes the record's own name
        return;
    std::strncpy(lpDst, lpSrc ? lpSrc : "", 259);
    lpDst[259] = 0;
}

// A texture that cannot be made in system memory ends the program after the start-up's message.
void TextureFailure()
{
    if (lpDTCon && !lpDTCon->m_strTextureFailMsg.empty())
        ErrorBox("%s", lpDTCon->m_strTextureFailMsg.c_str());
    RequestMainWindowClose();
}

template <class T> void ReleaseRef(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}

bool CreateQuadBuffer(DTDATA* dt)
{
    return SUCCEEDED(lpDevice->CreateVertexBuffer(kQuadBytes, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                                  &dt->m_lpVertexBuffer, nullptr));
}

// Level 0 of the record's texture becomes its surface (a surface kept over a reset is taken again).
bool TakeLevel(DDSURFACEDATA* lpSD)
{
    DTDATA* dt = lpSD->m_lpDT;
    ReleaseRef(dt->m_lpSurface);
    HRESULT hr = dt->m_lpTexture->GetSurfaceLevel(0, &dt->m_lpSurface);
    if (FAILED(hr))
    {
        dt->m_lpSurface = nullptr;
        WriteReportAndLog("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
        return false;
    }
    dt->m_lpSurface->GetDesc(&dt->m_dtDesc);
    return true;
}

bool BitmapSize(const char* lpFileName, int& nWidth, int& nHeight)
{
    HBITMAP hbm = static_cast<HBITMAP>(
        LoadImageA(nullptr, lpFileName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    if (!hbm)
        return false;
    BITMAP bm{};
    GetObjectA(hbm, sizeof bm, &bm);
    DeleteObject(hbm);
    nWidth = bm.bmWidth;
    nHeight = bm.bmHeight;
    return nWidth > 0 && nHeight > 0;
}

bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory, int nMemType,
                      void* lpShared, int bRestore)
{
    if (!lpSD->m_lpDT)
        lpSD->m_lpDT = new DTDATA();
    DTDATA* dt = lpSD->m_lpDT;
    if (!bRestore)
    {
        CopyName(lpSD->m_szName, "OffScreen");
        CopyName(lpSD->m_szFileName, "E");
        dt->m_dwMemoryType = nMemType;
        dt->m_bColorKey = bColorKey == 1;
        dt->m_lpSurface = nullptr;
        dt->m_lpSystemSurface = nullptr;
        dt->m_lpReserved = nullptr;
        dt->m_lpTexture = nullptr;
        if (!lpShared)
        {
            dt->m_dwTexNum = lpDTCon->m_dwTexCounter++;
            if (!dt->m_lpVertexBuffer && !CreateQuadBuffer(dt))
            {
                dt->m_lpVertexBuffer = nullptr;
                WriteReportAndLog("CreateVertexBuffer Err");
                return false;
            }
        }
    }
    if (lpShared)
    {
        lpSD->m_nWidth = lpSD->m_nTexWidth = nWidth;
        lpSD->m_nHeight = lpSD->m_nTexHeight = nHeight;
        lpSD->m_bSystemMemory = nMemory;
        return true;
    }
    int nTexWidth = nWidth;
    int nTexHeight = nHeight;
    DDAdjustTextureSize(&nTexWidth, &nTexHeight);
    if (!DDCheckTextureSize(nTexWidth, nTexHeight))
        WriteReportAndLog("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
    if (nMemType == DTMEMORYTYPE_VIDEO_NORT)
        nMemType = DTMEMORYTYPE_VIDEO_RT;
    dt->m_dwMemoryType = nMemType;
    if (nMemType == DTMEMORYTYPE_VIDEO_RT)
    {
        dt->m_bRenderTarget = 1;
        HRESULT hr = D3DXCreateTexture(lpDevice, nTexWidth, nTexHeight, 1, D3DUSAGE_RENDERTARGET,
                                       lpDTCon->m_fmtTexture, D3DPOOL_DEFAULT, &dt->m_lpTexture);
        if (hr == D3DERR_OUTOFVIDEOMEMORY)
        {
            dt->m_lpTexture = nullptr;
            WriteReportAndLog("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
            dt->m_dwMemoryType = nMemType = DTMEMORYTYPE_SYSTEM;
        }
        else if (FAILED(hr))
        {
            dt->m_lpTexture = nullptr;
            return false;
        }
    }
    if (nMemType == DTMEMORYTYPE_SYSTEM && !dt->m_lpTexture)
    {
        dt->m_bRenderTarget = 0;
        HRESULT hr = D3DXCreateTexture(lpDevice, nTexWidth, nTexHeight, 1, D3DUSAGE_DYNAMIC,
                                       lpDTCon->m_fmtTexture, D3DPOOL_SYSTEMMEM, &dt->m_lpTexture);
        if (FAILED(hr))
        {
            dt->m_lpTexture = nullptr;
            WriteReportAndLog("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
            TextureFailure();
            return false;
        }
    }
    if (!dt->m_lpTexture || !TakeLevel(lpSD))
        return false;
    if (nMemType == DTMEMORYTYPE_VIDEO_RT && !bRestore)
    {
        HRESULT hr = lpDevice->CreateOffscreenPlainSurface(dt->m_dtDesc.Width, dt->m_dtDesc.Height,
                                                           dt->m_dtDesc.Format, D3DPOOL_SYSTEMMEM,
                                                           &dt->m_lpSystemSurface, nullptr);
        if (FAILED(hr))
        {
            dt->m_lpSystemSurface = nullptr;
            WriteReportAndLog("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
            TextureFailure();
            return false;
        }
    }
    lpSD->m_nWidth = nWidth;
    lpSD->m_nHeight = nHeight;
    lpSD->m_nTexWidth = static_cast<int>(dt->m_dtDesc.Width);
    lpSD->m_nTexHeight = static_cast<int>(dt->m_dtDesc.Height);
    if (DDSetRenderTarget(0, lpSD))
    {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->m_dwClearBack, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    }
    if (!bRestore)
        g_TextureList.push_back(lpSD);
    return true;
}

bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory)
{
    DDAllocParts(lpSD);
    if (!lpSD->m_lpDD || !lpDirectDraw)
        return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(nWidth);
    desc.dwHeight = static_cast<DWORD>(nHeight);
    desc.ddsCaps.dwCaps =
        nMemory == 1 ? DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY : DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface7*& surface = lpSD->m_lpDD->m_lpSurface;
    if (FAILED(lpDirectDraw->CreateSurface(&desc, &surface, nullptr)))
    {
        surface = nullptr;
        if (nMemory == 1)
        {
            WriteReportAndLog("CreateSurface System Err");
            return false;
        }
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        if (FAILED(lpDirectDraw->CreateSurface(&desc, &surface, nullptr)))
        {
            surface = nullptr;
            WriteReportAndLog("CreateSurface Video -> System Err");
            return false;
        }
        nMemory = 1;
    }
    if (bColorKey == 1)
    {
        DDCOLORKEY key{g_DDConfig.m_dwColorKey, g_DDConfig.m_dwColorKey};
        if (FAILED(surface->SetColorKey(DDCKEY_SRCBLT, &key)))
            WriteReportAndLog("SetColorKey Err");
    }
    lpSD->m_nWidth = lpSD->m_nTexWidth = nWidth;
    lpSD->m_nHeight = lpSD->m_nTexHeight = nHeight;
    lpSD->m_bSystemMemory = nMemory;
    DDFillRect(lpSD, 0, 0, nWidth, nHeight, 0);
    return true;
}

int CreateFromFileDD(DDSURFACEDATA* lpSD, const char* lpFileName, int bColorKey, int nBpp, int nMemory,
                     int bPalIndex, int nMirrorWidth, int nMirrorHeight)
{
    int nWidth = 0;
    int nHeight = 0;
    if (!BitmapSize(lpFileName, nWidth, nHeight))
    {
        WriteErrorLog(lpFileName ? lpFileName : "");
        return 8;
    }
    if (!DDCreateSurface(lpSD, nWidth, nHeight, bColorKey, nMemory))
        return 4;
    if (!DDCopyBitmap(lpSD, lpFileName, nBpp, bPalIndex, nMirrorWidth, nMirrorHeight))
        return 8;
    lpSD->m_nWidth = lpSD->m_nTexWidth = nWidth;
    lpSD->m_nHeight = lpSD->m_nTexHeight = nHeight;
    lpSD->m_nMirrorWidth = nMirrorWidth;
    lpSD->m_nMirrorHeight = nMirrorHeight;
    CopyName(lpSD->m_szFileName, lpFileName);
    lpSD->m_bSystemMemory = nMemory;
    return 0;
}

D3DCOLOR LoaderKey(int nBpp)
{
    const RGBTRIPLE& rgb = nBpp == 16 ? lpDTCon->m_rgbTransmit16 : lpDTCon->m_rgbTransmit;
    return 0xFF000000u | static_cast<DWORD>(rgb.rgbtRed) << 16 | static_cast<DWORD>(rgb.rgbtGreen) << 8 |
           rgb.rgbtBlue;
}

int CreateFromFileD3D(DDSURFACEDATA* lpSD, const char* lpFileName, int bColorKey, int nBpp, int nMemory,
                      int nMemType, void* lpShared, int bPalIndex, int nMirrorWidth, int nMirrorHeight,
                      int bRestore)
{
    if (!lpSD->m_lpDT)
        lpSD->m_lpDT = new DTDATA();
    DTDATA* dt = lpSD->m_lpDT;
    if (!bRestore)
    {
        CopyName(lpSD->m_szName, "OffScreenFromFile");
        CopyName(lpSD->m_szFileName, lpFileName);
        dt->m_dwMemoryType = nMemType;
        dt->m_bColorKey = bColorKey == 1;
        dt->m_lpSurface = nullptr;
        dt->m_lpSystemSurface = nullptr;
        dt->m_lpReserved = nullptr;
        dt->m_lpTexture = nullptr;
        if (!lpShared)
        {
            dt->m_dwTexNum = lpDTCon->m_dwTexCounter++;
            if (!dt->m_lpVertexBuffer)
            {
                HRESULT hr = lpDevice->CreateVertexBuffer(kQuadBytes, D3DUSAGE_WRITEONLY, kQuadFVF,
                                                          D3DPOOL_MANAGED, &dt->m_lpVertexBuffer, nullptr);
                if (FAILED(hr))
                {
                    dt->m_lpVertexBuffer = nullptr;
                    WriteReportAndLog("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
                    return 4;
                }
            }
        }
    }
    int nWidth = 0;
    int nHeight = 0;
    if (!BitmapSize(lpFileName, nWidth, nHeight))
    {
        if (lpFileName && lpFileName[0])
            WriteReportAndLog("LoadImage Err %s", lpFileName);
        return 8;
    }
    if (lpShared)
    {
        lpSD->m_nWidth = lpSD->m_nTexWidth = nWidth;
        lpSD->m_nHeight = lpSD->m_nTexHeight = nHeight;
    }
    else
    {
        int nTexWidth = nWidth;
        int nTexHeight = nHeight;
        DDAdjustTextureSize(&nTexWidth, &nTexHeight);
        if (!DDCheckTextureSize(nTexWidth, nTexHeight))
            WriteReportAndLog("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", lpFileName);
        const D3DCOLOR key = LoaderKey(nBpp);
        if (nMemType == DTMEMORYTYPE_VIDEO_NORT)
        {
            WriteErrorLog("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
                          "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
            nMemType = DTMEMORYTYPE_VIDEO_RT;
        }
        dt->m_dwMemoryType = nMemType;
        if (nMemType == DTMEMORYTYPE_VIDEO_RT)
        {
            dt->m_bRenderTarget = 0;
            ReleaseRef(dt->m_lpTexture);
            HRESULT hr = D3DXCreateTextureFromFileExA(
                lpDevice, lpFileName, nTexWidth, nTexHeight, 1, 0, lpDTCon->m_fmtTexture, D3DPOOL_MANAGED,
                D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr, &dt->m_lpTexture);
            if (hr == D3DERR_OUTOFVIDEOMEMORY)
            {
                dt->m_lpTexture = nullptr;
                WriteReportAndLog("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", lpFileName);
                dt->m_dwMemoryType = nMemType = DTMEMORYTYPE_SYSTEM;
            }
            else if (FAILED(hr))
            {
                dt->m_lpTexture = nullptr;
                WriteReportAndLog("テクスチャの作成に失敗。(%s)", lpFileName);
                return hr;
            }
        }
        if (nMemType == DTMEMORYTYPE_SYSTEM && !dt->m_lpTexture)
        {
            dt->m_bRenderTarget = 0;
            HRESULT hr = D3DXCreateTextureFromFileExA(
                lpDevice, lpFileName, nTexWidth, nTexHeight, 1, D3DUSAGE_DYNAMIC, lpDTCon->m_fmtTexture,
                D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr, &dt->m_lpTexture);
            if (FAILED(hr))
            {
                dt->m_lpTexture = nullptr;
                WriteReportAndLog("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr),
                                  lpFileName);
                TextureFailure();
                return hr;
            }
        }
        if (!dt->m_lpTexture || !TakeLevel(lpSD))
            return 4;
        lpSD->m_nWidth = nWidth;
        lpSD->m_nHeight = nHeight;
        lpSD->m_nTexWidth = static_cast<int>(dt->m_dtDesc.Width);
        lpSD->m_nTexHeight = static_cast<int>(dt->m_dtDesc.Height);
    }
    // A record with a texture of its own holds its mirrored cells in it, as a DirectDraw surface does.
    // One drawn through another record's texture is flipped at draw time (DDApplyMirror): building
    // the mirror here would go through that link and mirror the other record's picture, so the
    // stored picture and its mirror would change places.
    if ((nMirrorWidth != 0 || nMirrorHeight != 0) && !lpShared && !lpSD->m_lpMirrorSD)
    {
        DDSURFACEDATA tmp{};
        DDCreateSurfaceFromFile(&tmp, lpFileName, bColorKey, nBpp, nMemory, nMemType, nullptr, 0, 0, 0, 0);
        bool bMade = DDCreateMirror(lpSD, &tmp, nMirrorWidth, nMirrorHeight);
        DDReleaseSurface(&tmp);
        if (!bMade)
        {
            WriteReportAndLog("CreateMirror Err");
            return 1;
        }
    }
    if (!bRestore && !lpShared)
        g_TextureList.push_back(lpSD);
    lpSD->m_nMirrorWidth = nMirrorWidth;
    lpSD->m_nMirrorHeight = nMirrorHeight;
    lpSD->m_bSystemMemory = nMemory;
    if (bPalIndex && nBpp != 8)
        DDBuildPalIndex(0, lpSD);
    else
    {
        delete[] dt->m_lpPalIndex;
        dt->m_lpPalIndex = nullptr;
    }
    return 0;
}

} // namespace

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nMemory, int nMemType,
                     void* lpShared, int bRestore)
{
    if (!lpSD || nWidth <= 0 || nHeight <= 0)
        return false;
    if (lpDTCon)
        return lpDevice &&
               CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nMemory, nMemType, lpShared, bRestore);
    return CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nMemory);
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFileName, int bColorKey, int nBpp, int nMemory,
                            int nMemType, void* lpShared, int bPalIndex, int nMirrorWidth, int nMirrorHeight,
                            int bRestore)
{
    if (!lpSD)
        return 4;
    if (lpDTCon)
    {
        if (!lpDevice)
            return 4;
        return CreateFromFileD3D(lpSD, lpFileName, bColorKey, nBpp, nMemory, nMemType, lpShared, bPalIndex,
                                 nMirrorWidth, nMirrorHeight, bRestore);
    }
    return CreateFromFileDD(lpSD, lpFileName, bColorKey, nBpp, nMemory, bPalIndex, nMirrorWidth,
                            nMirrorHeight);
}

int DDReportError(int nCode)
{
    switch (nCode)
    {
        case 4:
            WriteErrorLog("CREATESURFACE_ERR");
            return 0;
        case 8:
            WriteErrorLog("LOADIMAGE_ERR");
            return 0;
        case 9:
            WriteErrorLog("SETCOLORKEY_ERR");
            return 0;
        default:
            return 1;
    }
}

bool DDLoadBitmap(DDSURFACEDATA* lpRecords, const int* lpIndices, int nCount)
{
    if (!lpRecords || !lpIndices || !g_DDConfig.m_lpDescTable)
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        const int a = lpIndices[i];
        if (a < 0 || a >= g_DDConfig.m_nSurfaceCount)
            continue;
        DDSURFACEDATA* lpSD = &lpRecords[a];
        DDReleaseSurface(lpSD);
        const DDSURFACEDESC_REC& d = g_DDConfig.m_lpDescTable[a];
        if (std::strcmp(d.m_szFileName, "E") != 0)
        {
            int nResult = DDCreateSurfaceFromFile(lpSD, d.m_szFileName, d.m_bColorKey, g_DDConfig.m_nBpp,
                                                  d.m_nMemory, d.m_nMemoryType, d.m_lpShared, d.m_bPalIndex,
                                                  d.m_nMirrorWidth, d.m_nMirrorHeight, 0);
            if (DDReportError(nResult) == 0 && !d.m_bOptional)
            {
                ErrorBox("%s の読み込みに失敗！", d.m_szFileName);
                return false;
            }
        }
        else if (!DDCreateSurface(lpSD, d.m_nWidth, d.m_nHeight, d.m_bColorKey, d.m_nMemory, d.m_nMemoryType,
                                  d.m_lpShared, 0) &&
                 !d.m_bOptional)
        {
            OutOfMemory();
            return false;
        }
    }
    return true;
}

namespace
{

DDSURFACEDESC_REC BlankDesc(int bColorKey, int nMemory, int nMemType, void* lpShared)
{
    DDSURFACEDESC_REC d{};
    d.m_bColorKey = bColorKey;
    d.m_nMemory = nMemory;
    d.m_nMemoryType = nMemType;
    d.m_lpShared = lpShared;
    return d;
}

// A vector that grew has moved its records: the texture list and the records' links into the
// vector follow them, so that a device reset finds every texture and touches no freed memory.
void FollowMove(const DDSURFACEDATA* lpOld, size_t nCount, DDSURFACEDATA* lpNew)
{
    const auto nOld = reinterpret_cast<std::uintptr_t>(lpOld);
    const auto nEnd = nOld + nCount * sizeof(DDSURFACEDATA);
    auto follow = [&](DDSURFACEDATA*& p)
    {
        const auto n = reinterpret_cast<std::uintptr_t>(p);
        if (n >= nOld && n < nEnd)
            p = lpNew + (n - nOld) / sizeof(DDSURFACEDATA);
    };
    for (DDSURFACEDATA*& p : g_TextureList)
        follow(p);
    for (size_t i = 0; i < nCount; ++i)
        if (lpNew[i].m_lpMirrorSD)
            follow(lpNew[i].m_lpMirrorSD);
}

} // namespace

bool DDCreateSurfaceArray(cVector<DDSURFACEDATA>& records, cVector<DDSURFACEDESC_REC>& descs, int nWidth,
                          int nHeight, int bColorKey, int nMemory, int nMemType, void* lpShared)
{
    const DDSURFACEDATA* lpOld = records.data();
    const size_t nOld = records.size();
    records.push_back(DDSURFACEDATA{});
    if (nOld && records.data() != lpOld)
        FollowMove(lpOld, nOld, records.data());
    descs.push_back(BlankDesc(bColorKey, nMemory, nMemType, lpShared));
    return DDCreateSurface(&records.back(), nWidth, nHeight, bColorKey, nMemory, nMemType, lpShared);
}

bool DDCreateSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, int nWidth,
                         int nHeight, int bColorKey, int nMemory, int nMemType, void* lpShared)
{
    records.push_back(DDSURFACEDATA{});
    descs.push_back(BlankDesc(bColorKey, nMemory, nMemType, lpShared));
    return DDCreateSurface(&records.back(), nWidth, nHeight, bColorKey, nMemory, nMemType, lpShared);
}

bool DDInsertSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, int nIndex,
                         int nWidth, int nHeight, int bColorKey, int nMemory, int nMemType, void* lpShared)
{
    if (nIndex < 0)
        return false;
    if (nIndex >= records.Count())
        return DDCreateSurfaceList(records, descs, nWidth, nHeight, bColorKey, nMemory, nMemType, lpShared);
    auto itRecord = records.begin();
    std::advance(itRecord, nIndex);
    auto itDesc = descs.begin();
    std::advance(itDesc, std::min(nIndex, descs.Count()));
    auto itNew = records.insert(itRecord, DDSURFACEDATA{});
    descs.insert(itDesc, BlankDesc(bColorKey, nMemory, nMemType, lpShared));
    return DDCreateSurface(&*itNew, nWidth, nHeight, bColorKey, nMemory, nMemType, lpShared);
}

int DDRemoveSurfaceList(cList<DDSURFACEDATA>& records, cList<DDSURFACEDESC_REC>& descs, DDSURFACEDATA* lpSD)
{
    int nIndex = 0;
    for (auto it = records.begin(); it != records.end(); ++it, ++nIndex)
    {
        if (&*it != lpSD)
            continue;
        DDReleaseSurface(lpSD);
        records.erase(it);
        if (nIndex < descs.Count())
        {
            auto itDesc = descs.begin();
            std::advance(itDesc, nIndex);
            descs.erase(itDesc);
        }
        return 1;
    }
    return 0;
}

void DDReleaseSurface(DDSURFACEDATA* lpSD)
{
    if (!lpSD)
        return;
    if (DTDATA* dt = lpSD->m_lpDT)
    {
        if (!lpSD->m_lpMirrorSD)
        {
            ReleaseRef(dt->m_lpTexture);
            ReleaseRef(dt->m_lpReserved);
            ReleaseRef(dt->m_lpVertexBuffer);
            ReleaseRef(dt->m_lpSystemSurface);
            ReleaseRef(dt->m_lpSurface);
            const DWORD dwTexNum = dt->m_dwTexNum;
            std::erase_if(
                g_TextureList, [&](DDSURFACEDATA* p)
                { return p == lpSD || (dwTexNum != 0 && p->m_lpDT && p->m_lpDT->m_dwTexNum == dwTexNum); });
        }
        delete[] dt->m_lpPalIndex;
        delete dt;
        lpSD->m_lpDT = nullptr;
    }
    if (DDDATA* dd = lpSD->m_lpDD)
    {
        ReleaseRef(dd->m_lpSurface);
        delete[] dd->m_lpPalIndex;
        delete dd;
        lpSD->m_lpDD = nullptr;
    }
}

void DDReleaseSurfaceArray(cVector<DDSURFACEDATA>& records)
{
    for (DDSURFACEDATA& sd : records)
        DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(cList<DDSURFACEDATA>& records)
{
    for (DDSURFACEDATA& sd : records)
        DDReleaseSurface(&sd);
}

int DDCheckBitmapSize(int* lpbLarger, const char* lpFileName, int nWidth, int nHeight)
{
    if (lpDTCon)
        return 1;
    int w = 0;
    int h = 0;
    if (!BitmapSize(lpFileName, w, h))
    {
        if (lpbLarger)
            *lpbLarger = 0;
        return 0;
    }
    if (lpbLarger)
        *lpbLarger = (w > nWidth || h > nHeight) ? 1 : 0;
    return 1;
}

namespace
{

int NextPowerOfTwo(int n)
{
    if (n <= 0 || (n & (n - 1)) == 0)
        return n;
    int nTop = 1;
    while (nTop <= n / 2)
        nTop <<= 1;
    return nTop << 1;
}

} // namespace

void DDAdjustTextureSize(int* lpnWidth, int* lpnHeight)
{
    if (!lpDTCon || !lpnWidth || !lpnHeight)
        return;
    if (lpDTCon->m_bPow2)
    {
        *lpnWidth = NextPowerOfTwo(*lpnWidth);
        *lpnHeight = NextPowerOfTwo(*lpnHeight);
    }
    if (lpDTCon->m_bSquareOnly)
        *lpnWidth = *lpnHeight = std::max(*lpnWidth, *lpnHeight);
}

int DDCheckTextureSize(int nWidth, int nHeight)
{
    if (!lpDTCon)
        return 1;
    const D3DCAPS9& caps = lpDTCon->m_caps;
    int bFits = 1;
    if (static_cast<DWORD>(nWidth) > caps.MaxTextureWidth)
    {
        WriteReportAndLog("このビデオカードでは横幅%dを超える画像はサポートされていません！",
                          static_cast<int>(caps.MaxTextureWidth));
        bFits = 0;
    }
    if (static_cast<DWORD>(nHeight) > caps.MaxTextureHeight)
    {
        WriteReportAndLog("このビデオカードでは縦幅%dを超える画像はサポートされていません！",
                          static_cast<int>(caps.MaxTextureHeight));
        bFits = 0;
    }
    return bFits;
}

bool DDCreateMirror(DDSURFACEDATA* lpSD, DDSURFACEDATA* lpSource, int nMirrorWidth, int nMirrorHeight)
{
    // Vertical mirroring is done at draw time only.
    if (!lpDTCon || nMirrorWidth == 0 || nMirrorHeight != 0 || !lpSD || !lpSource)
        return true;
    if (DDSetRenderTarget(0, lpSD))
    {
        lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, lpDTCon->m_dwClearTexture, 1.0f, 0);
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    }
    const int a = nMirrorWidth;
    for (int i = 0; i < lpSource->m_nWidth / a; ++i)
        DDBltStretch(lpSD, i * a, 0, a, lpSource->m_nHeight, lpSource, (i + 1) * a, 0, -a,
                     lpSource->m_nHeight, 0);
    return true;
}
