// The drawing context: configuration, device globals, the global surface records, DDInit and
// DDRelease.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"

#include <cstring>
#include <new>

DDCONFIG g_DDConfig;
IDirectDraw7* lpDirectDraw = nullptr;
IDirectDrawClipper* lpDDClipper = nullptr;
IDirectDrawPalette* lpDDPalette = nullptr;
IDirect3D9* lpDirect3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
DTCONTEXT* lpDTCon = nullptr;
DDCONTEXT* lpDDCon = nullptr;
DDCHANNELS g_BackChannels;
DDCHANNELS g_TexChannels;
DDSURFACEDATA g_PrimarySD;
DDSURFACEDATA g_BackBufferSD;
DDSURFACEDATA g_FadeWorkSD;
DDSURFACEDATA g_VirBackBufferSD;
DDSURFACEDATA g_WorkSD;
std::vector<DDSURFACEDATA*> g_TextureList;
std::vector<cListedFont*> g_FontList;

namespace
{

// At exit, after DDRelease, whichever context still exists goes with the program.
struct cContextReaper
{
    ~cContextReaper()
    {
        delete lpDTCon;
        lpDTCon = nullptr;
        delete lpDDCon;
        lpDDCon = nullptr;
    }
} g_ContextReaper;

} // namespace

BYTE DDInit(int bDirect3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode,
            int nBackBufferSetting, int nRefreshRate, int bSetRefreshRate, DDSURFACEDATA* lpSurfaceTable,
            DDSURFACEDESC_REC* lpDescTable, int nSurfaceCount)
{
    g_DDConfig.m_bDirect3D = bDirect3D;
    g_DDConfig.m_hWnd = hWnd;
    g_DDConfig.m_nWidth = nWidth;
    g_DDConfig.m_nHeight = nHeight;
    // The colour key is a pixel value of the depth it was set at and names another colour at another
    // depth (a 16-bit key read at 8 bits left colour 0 opaque, so text assembled on it came out
    // empty). A start at a new depth begins with a first start's key, colour 0, until the program
    // sets its transparent colour again.
    if (nBpp != g_DDConfig.m_nBpp)
        g_DDConfig.m_dwColorKey = 0;
    g_DDConfig.m_nBpp = nBpp;
    g_DDConfig.m_bVSync = bVSync;
    g_DDConfig.m_nWindowMode = nWindowMode;
    g_DDConfig.m_nBackBufferSetting = nBackBufferSetting;
    g_DDConfig.m_nRefreshRate = nRefreshRate;
    g_DDConfig.m_bSetRefreshRate = bSetRefreshRate;
    g_DDConfig.m_lpSurfaceTable = lpSurfaceTable;
    g_DDConfig.m_lpDescTable = lpDescTable;
    g_DDConfig.m_nSurfaceCount = nSurfaceCount;
    WriteReportAndLog("VSync : %d", bVSync);

    if (bDirect3D)
    {
        if (!DDInitD3D(hWnd, nWidth, nHeight, nBpp, nBackBufferSetting))
            return 0;
    }
    else if (nWindowMode == 0)
    {
        if (g_DDConfig.m_bStartedBefore)
            DDRelease();
        lpDDCon = new DDCONTEXT();
        SetWindowLongA(hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
        SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        if (!DDLogInitError(DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBufferSetting)))
            return 0;
    }
    else if (nWindowMode == 1)
    {
        if (lpDirectDraw)
            lpDirectDraw->RestoreDisplayMode();
        if (g_DDConfig.m_bStartedBefore)
            DDRelease();
        lpDDCon = new DDCONTEXT();
        if (!DDLogInitError(DDInitWindow(hWnd)))
            return 0;
    }
    else
    {
        // No other window mode has a start: nothing runs, so the caller must not go on as if it did.
        return 0;
    }
    g_DDConfig.m_bInitialised = 1;
    g_DDConfig.m_bStartedBefore = 1;
    return 1;
}

namespace
{

void ReleaseTable()
{
    if (!g_DDConfig.m_lpSurfaceTable)
        return;
    for (int i = 0; i < g_DDConfig.m_nSurfaceCount; ++i)
        DDReleaseSurface(&g_DDConfig.m_lpSurfaceTable[i]);
}

} // namespace

void DDRelease()
{
    if (lpDirectDraw)
    {
        ReleaseTable();
        if (lpDDClipper)
        {
            lpDDClipper->Release();
            lpDDClipper = nullptr;
        }
        if (lpDDPalette)
        {
            lpDDPalette->Release();
            lpDDPalette = nullptr;
        }
        DDReleaseSurface(&g_BackBufferSD);
        DDReleaseSurface(&g_PrimarySD);
        DDReleaseSurface(&g_FadeWorkSD);
        ULONG nLeft = lpDirectDraw->Release();
        lpDirectDraw = nullptr;
        if (nLeft > 0)
            MessageBoxA(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
        delete lpDDCon;
        lpDDCon = nullptr;
    }
    if (lpDirect3D)
    {
        ReleaseTable();
        DDReleaseSurface(&g_WorkSD);
        DDReleaseSurface(&g_VirBackBufferSD);
        DDReleaseSurface(&g_BackBufferSD);
        DDReleaseDrawListBuffers();
        if (lpDevice)
        {
            lpDevice->Release();
            lpDevice = nullptr;
        }
        lpDirect3D->Release();
        lpDirect3D = nullptr;
        delete lpDTCon;
        lpDTCon = nullptr;
        // Records the game did not release hold nothing of the gone device any more.
        g_TextureList.clear();
    }
    g_DDConfig.m_bInitialised = 0;
}

void DDAllocParts(DDSURFACEDATA* lpSD)
{
    if (!lpSD)
        return;
    if (g_DDConfig.m_bDirect3D)
    {
        if (!lpSD->m_lpDT)
            lpSD->m_lpDT = new (std::nothrow) DTDATA();
    }
    else if (!lpSD->m_lpDD)
        lpSD->m_lpDD = new (std::nothrow) DDDATA();
}
