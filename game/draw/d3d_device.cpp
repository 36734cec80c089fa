// The Direct3D 9 device: its start, default states, the scene bracket, render targets, the virtual
// back buffer, the per-draw states, mirrored records, presentation and the reset after a loss.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"
#include "game/shell/directx_version.h"
#include "game/shell/timing.h"

#include "common/logs.h"

#include <cstring>
#include <new>

namespace
{

// Brings up a Direct3D 9 device and carries frames through it. DDInitD3D reads g_DDConfig, fills
// lpDTCon with capabilities, formats and present parameters, and leaves the real back buffer, a
// virtual one and a work surface in global records. While the virtual back is on, DDMapVirtualBack
// redirects drawing meant for the back buffer, and DDFlip copies the result across before it ends
// the scene and presents. A 0 from DDFlip means the device is lost; DDRestoreSurface then releases
// what blocks a reset, resets with the stored parameters and makes the records again.
const char* FormatName(D3DFORMAT f)
{
    switch (f)
    {
        case D3DFMT_X8R8G8B8:
            return "X8R8G8B8";
        case D3DFMT_R5G6B5:
            return "R5G6B5";
        case D3DFMT_A1R5G5B5:
            return "A1R5G5B5";
        default:
            return "";
    }
}

// The first four numbers are bit positions, the last four the largest value of each channel. For
// R5G6B5, green has position 5 and maximum 63, so full green is 63 << 5 = 0x07E0; its alpha
// maximum of 0 says there is no alpha.
void SetChannels(DDCHANNELS& c, int rs, int gs, int bs, int as, int rm, int gm, int bm, int am)
{
    c = DDCHANNELS{rs, gs, bs, as, rm, gm, bm, am};
}

bool HasTextureSurface(const DDSURFACEDATA& sd)
{
    return sd.m_lpDT && sd.m_lpDT->m_lpSurface;
}

} // namespace

// Needs g_DDConfig filled in first, since window mode and vsync are read from there, and it may
// clear m_bVSync itself. Returns 1 on success and 0 on failure; a late failure leaves the objects
// made so far in their globals, where DDRelease finds them.
int DDInitD3D(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferSetting)
{
    (void)nBackBufferSetting;
    int nVersion = GetDirectXVersion();
    if (nVersion < 9)
    {
        WriteReportAndLog("ビデオカードのドライバがDirectX9をサポートしていません！ %d", nVersion);
        return 0;
    }
    lpDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!lpDirect3D)
    {
        WriteReportAndLog("ビデオカードがDirectX9をサポートしていません！");
        return 0;
    }
    delete lpDTCon;
    lpDTCon = new DTCONTEXT();
    lpDTCon->m_dwDrawDiffuse = 0xFFFFFFFF;
    lpDTCon->m_dwDrawColorOp = 4;
    lpDTCon->m_dwDrawAlphaOp = 4;

    // Window mode 1 is the windowed start; here every other value means full screen.
    const bool bWindow = g_DDConfig.m_nWindowMode == 1;
    UINT nBackWidth = 0;
    UINT nBackHeight = 0;
    UINT nRefresh = 0;
    if (bWindow)
    {
        // A windowed present follows the desktop's refresh rate, so vsync is kept only if the
        // desktop really runs at 60 Hz. The change is tested, applied, and then the mode is read
        // back, which also covers a change that failed. With a desktop left at 75 Hz, m_bVSync
        // becomes 0 and DDFlip paces frames with LimitFrame instead.
        if (g_DDConfig.m_bVSync)
        {
            DEVMODEA dm{};
            dm.dmSize = 148;
            dm.dmFields = DM_DISPLAYFREQUENCY;
            dm.dmDisplayFrequency = 60;
            if (ChangeDisplaySettingsA(&dm, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
                WriteReportAndLog("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
            else
            {
                LONG nResult = ChangeDisplaySettingsA(&dm, CDS_FULLSCREEN);
                if (nResult != DISP_CHANGE_SUCCESSFUL)
                    WriteReportAndLog("ChangeDisplaySettings Err = %x", static_cast<unsigned>(nResult));
            }
            D3DDISPLAYMODE mode{};
            lpDirect3D->GetAdapterDisplayMode(0, &mode);
            WriteReportAndLog("RefreshRate : %d", static_cast<int>(mode.RefreshRate));
            if (mode.RefreshRate != 60)
            {
                g_DDConfig.m_bVSync = 0;
                WriteReportAndLog("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
            }
        }
    }
    else
    {
        nBackWidth = static_cast<UINT>(nWidth);
        nBackHeight = static_cast<UINT>(nHeight);
        nRefresh = 60;
    }
    // Must come after the refresh rate check above, which can still switch vsync off.
    const UINT nInterval = g_DDConfig.m_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;

    lpDTCon->m_nAdapter = 0;
    lpDTCon->m_devType = D3DDEVTYPE_HAL;
    if (FAILED(lpDirect3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &lpDTCon->m_caps)))
        WriteErrorLog("GetDeviceCaps Err");
    const D3DCAPS9& caps = lpDTCon->m_caps;
    const D3DSWAPEFFECT swap =
        (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
    lpDTCon->m_bPow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) ? 1 : 0;
    lpDTCon->m_bSquareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
    lpDTCon->m_bDynamicTextures = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) ? 1 : 0;

    if (nBpp == 16)
    {
        if (bWindow)
        {
            lpDTCon->m_fmtBackBuffer = D3DFMT_A1R5G5B5;
            SetChannels(g_BackChannels, 10, 5, 0, 15, 31, 31, 31, 1);
        }
        else
        {
            lpDTCon->m_fmtBackBuffer = D3DFMT_R5G6B5;
            SetChannels(g_BackChannels, 11, 5, 0, 16, 31, 63, 31, 0);
        }
        // Textures keep a one-bit alpha even in full screen, where the 16-bit back buffer has
        // none, so the two channel layouts differ there.
        lpDTCon->m_fmtTexture = D3DFMT_A1R5G5B5;
        SetChannels(g_TexChannels, 10, 5, 0, 15, 31, 31, 31, 1);
    }
    else if (nBpp == 32)
    {
        lpDTCon->m_fmtBackBuffer = D3DFMT_X8R8G8B8;
        lpDTCon->m_fmtTexture = D3DFMT_A8R8G8B8;
        SetChannels(g_TexChannels, 16, 8, 0, 24, 255, 255, 255, 255);
    }
    else
        return 0;

    D3DPRESENT_PARAMETERS pp{};
    // In a window both sizes are 0, which makes Direct3D take the size of the window's client
    // area.
    pp.BackBufferWidth = nBackWidth;
    pp.BackBufferHeight = nBackHeight;
    pp.BackBufferFormat = lpDTCon->m_fmtBackBuffer;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.SwapEffect = swap;
    pp.hDeviceWindow = nullptr;
    pp.Windowed = bWindow ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = FALSE;
    pp.AutoDepthStencilFormat = lpDTCon->m_fmtBackBuffer;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.FullScreen_RefreshRateInHz = nRefresh;
    pp.PresentationInterval = nInterval;

    // CreateDevice writes the values it settled on back into the structure it is given. Each
    // attempt therefore gets a fresh copy of pp, so that the software attempt does not start from
    // what the failed hardware one left behind.
    D3DPRESENT_PARAMETERS ppTry = pp;
    HRESULT hr = lpDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                          &ppTry, &lpDevice);
    if (SUCCEEDED(hr))
        WriteReportAndLog("Device HAL-HARD");
    else
    {
        ppTry = pp;
        hr = lpDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &ppTry,
                                      &lpDevice);
        if (SUCCEEDED(hr))
            WriteReportAndLog("Device HAL-SOFT");
    }
    if (SUCCEEDED(hr))
        WriteReportAndLog("%s", FormatName(lpDTCon->m_fmtBackBuffer));
    // Keeps the parameters as the device completed them, with real sizes in place of the windowed
    // zeros; DDRestoreSurface resets with these.
    lpDTCon->m_pp = ppTry;
    lpDTCon->m_fmtPresent = ppTry.BackBufferFormat;
    if (FAILED(hr))
    {
        lpDevice = nullptr;
        WriteErrorLog("CreateDevice Err");
        return 0;
    }

    // These have to follow CreateDevice, because DDSetDefaultStates does nothing without a device.
    // The draw state resets also replace the start values above: the alpha operation goes from 4
    // to D3DTOP_SELECTARG1.
    DDSetDefaultStates();
    DDResetDrawStateA();
    DDResetDrawStateB();
    DDResetDrawStateC();

    if (!g_BackBufferSD.m_lpDT)
        g_BackBufferSD.m_lpDT = new DTDATA();
    DTDATA* back = g_BackBufferSD.m_lpDT;
    g_BackBufferSD.m_nWidth = g_BackBufferSD.m_nTexWidth = nWidth;
    g_BackBufferSD.m_nHeight = g_BackBufferSD.m_nTexHeight = nHeight;
    g_BackBufferSD.m_bSystemMemory = 0;
    back->m_dwMemoryType = DTMEMORYTYPE_VIDEO_RT;
    std::strcpy(g_BackBufferSD.m_szName, "BackBuffer");
    back->m_lpTexture = nullptr;
    back->m_bColorKey = 0;
    back->m_bRenderTarget = 1;
    // The managed pool lets this buffer survive a device reset, so DDRestoreSurface does not have
    // to make it again.
    hr = lpDevice->CreateVertexBuffer(kQuadBytes, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                      &back->m_lpVertexBuffer, nullptr);
    if (FAILED(hr))
    {
        WriteReportAndLog("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    // GetBackBuffer adds a reference. It has to be given back before a reset, which
    // DDRestoreSurface does apart from its walk over g_TextureList.
    lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back->m_lpSurface);
    back->m_dwTexNum = 0;

    lpDTCon->m_dwTexCounter = 1;
    lpDTCon->m_dwFontCounter = 0;

    if (!g_VirBackBufferSD.m_lpDT)
        g_VirBackBufferSD.m_lpDT = new DTDATA();
    // On a first start the virtual surface does not exist yet, so this just records the flag and
    // the rest target; the device keeps the back buffer it starts with as its render target.
    DDSetVirtualBack(0);
    lpDTCon->m_bCopyingVirtual = 0;
    DDCreateSurface(&g_VirBackBufferSD, nWidth, nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr);
    DDCreateSurface(&g_WorkSD, nWidth, nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr);
    std::strcpy(g_VirBackBufferSD.m_szName, "VirBackBuffer");
    std::strcpy(g_WorkSD.m_szName, "WorkSD");

    // ShowCursor changes a counter and the pointer is hidden once that is negative. From 0, the
    // first call returns -1 and ends the loop.
    if (!bWindow)
        while (ShowCursor(FALSE) >= 0)
        {
        }
    return 1;
}

// Run after creation and again after each successful reset, because a reset puts render and
// sampler states back to Direct3D's own defaults. Blending is by source alpha, and point filtering
// keeps texels from being mixed with their neighbours.
void DDSetDefaultStates()
{
    if (!lpDevice)
        return;
    lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    lpDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    for (DWORD s = 0; s < 2; ++s)
    {
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    }
}

// Can be called before any drawing: an open scene returns 1 at once, as Direct3D refuses a second
// BeginScene without an EndScene. m_bInScene must therefore match the device, which is why a reset
// clears it.
int DDBeginScene()
{
    if (!lpDevice || !lpDTCon)
        return 0;
    if (lpDTCon->m_bInScene)
        return 1;
    HRESULT hr = lpDevice->BeginScene();
    if (FAILED(hr))
    {
        WriteReportAndLog("BeginScene Err %x", static_cast<unsigned>(hr));
        return 0;
    }
    lpDTCon->m_bInScene = 1;
    return 1;
}

void DDEndScene()
{
    if (lpDevice && lpDTCon && lpDTCon->m_bInScene)
    {
        lpDevice->EndScene();
        lpDTCon->m_bInScene = 0;
    }
}

// Accepts just records marked m_bRenderTarget; an ordinary texture gives 0 without a log line.
int DDSetRenderTarget(int nIgnored, DDSURFACEDATA* lpSD)
{
    (void)nIgnored;
    if (!lpDevice || !lpSD || !lpSD->m_lpDT || !lpSD->m_lpDT->m_bRenderTarget)
        return 0;
    HRESULT hr = lpDevice->SetRenderTarget(0, lpSD->m_lpDT->m_lpSurface);
    if (FAILED(hr))
    {
        WriteReportAndLog("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->m_szFileName);
        return 0;
    }
    return 1;
}

void DDSetVirtualBack(int bOn)
{
    if (!lpDTCon)
        return;
    // Switching off copies the virtual picture to the real back buffer first, or what was drawn so
    // far in this frame would be missing from it.
    if (lpDTCon->m_bVirtualBack && !bOn && HasTextureSurface(g_VirBackBufferSD))
        DDCopyVirtualBack(&g_BackBufferSD, &g_VirBackBufferSD);
    lpDTCon->m_bVirtualBack = bOn;
    // The rest target is the buffer that DDMapVirtualBack does not choose: with the virtual back
    // on, draws go to the virtual buffer and the real one rests; with it off, the roles are
    // swapped.
    lpDTCon->m_lpRestTarget = bOn ? &g_BackBufferSD : &g_VirBackBufferSD;
    if (HasTextureSurface(*lpDTCon->m_lpRestTarget))
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
}

// Swaps the caller's pointer, not the record, and returns 1 if it did. Records other than
// g_BackBufferSD pass through unchanged.
int DDMapVirtualBack(DDSURFACEDATA** lplpSD)
{
    if (lpDTCon && lpDTCon->m_bVirtualBack && lplpSD && *lplpSD == &g_BackBufferSD)
    {
        *lplpSD = &g_VirBackBufferSD;
        return 1;
    }
    return 0;
}

void DDCopyVirtualBack(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc)
{
    if (!lpDTCon || !lpSrc)
        return;
    // The flag is 1 just for the length of this copy. DDMapVirtualBack does not look at it, so
    // code that must reach the real back buffer meanwhile has to test it itself.
    lpDTCon->m_bCopyingVirtual = 1;
    DDSetDrawStateC(D3DTOP_DISABLE);
    DDBlt(lpDst, 0, 0, lpSrc->m_nWidth, lpSrc->m_nHeight, lpSrc, 0, 0, 0);
    // Puts back the default alpha operation, not the one in force before the copy; a caller that
    // had set its own must set it again.
    DDResetDrawStateC();
    lpDTCon->m_bCopyingVirtual = 0;
}

// The three setters store a value in lpDTCon and send nothing to the device, so a value stays in
// force until it is set or reset again.
void DDSetDrawStateA(D3DCOLOR dwDiffuse)
{
    if (lpDTCon)
        lpDTCon->m_dwDrawDiffuse = dwDiffuse;
}

void DDSetDrawStateB(int dwColorOp)
{
    if (lpDTCon)
        lpDTCon->m_dwDrawColorOp = dwColorOp;
}

void DDSetDrawStateC(int dwAlphaOp)
{
    if (lpDTCon)
        lpDTCon->m_dwDrawAlphaOp = dwAlphaOp;
}

void DDResetDrawStateA()
{
    DDSetDrawStateA(0xFFFFFFFF);
}

void DDResetDrawStateB()
{
    DDSetDrawStateB(D3DTOP_MODULATE);
}

void DDResetDrawStateC()
{
    DDSetDrawStateC(D3DTOP_SELECTARG1);
}

// Follows one link only: a mirror that names a further mirror is not resolved again.
void DDResolveMirror(DDSURFACEDATA** lplpSD)
{
    if (lpDTCon && lplpSD && *lplpSD && (*lplpSD)->m_lpMirrorSD)
        *lplpSD = (*lplpSD)->m_lpMirrorSD;
}

namespace
{

// Turns a source span around within its cell of size a; a negative length means it is read
// backwards. A whole cell flips in place: a = 64, start 64, length 64 becomes start 128, length
// -64. A part moves to the mirrored place in its cell: start 74, length 16 becomes 74 + 64 - 2 *
// 10 = 118, length -16. A size of 0 or a span longer than the cell changes nothing.
void MirrorAxis(int a, int* s, int* n)
{
    if (a == 0)
        return;
    if (*n == a)
    {
        *s += *n;
        *n = -*n;
    }
    else if (*n < a)
    {
        *s = *s + a - 2 * (*s % a);
        *n = -*n;
    }
}

} // namespace

// Takes the record that names the mirror, because the cell sizes are read from it. Keep that
// pointer when DDResolveMirror is called first, as it replaces the caller's.
void DDApplyMirror(DDSURFACEDATA* lpSD, int* sx, int* sy, int* sw, int* sh)
{
    if (!lpDTCon || !lpSD || !lpSD->m_lpMirrorSD)
        return;
    MirrorAxis(lpSD->m_nMirrorWidth, sx, sw);
    MirrorAxis(lpSD->m_nMirrorHeight, sy, sh);
}

int DDFlip(int nFramesPerSecond, int bReport, DDSURFACEDATA* lpSheet)
{
    if (!lpDTCon || !lpDevice)
        return 1;
    // The copy is itself drawing, so it comes before the scene is ended.
    if (lpDTCon->m_bVirtualBack)
        DDCopyVirtualBack(&g_BackBufferSD, &g_VirBackBufferSD);
    // Without vsync Present does not wait, so the frame rate is held here, sleeping a millisecond
    // between tries.
    if (!g_DDConfig.m_bVSync)
        while (!LimitFrame(nFramesPerSecond, bReport, lpSheet))
            Sleep(1);
    DDEndScene();
    HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // Only a lost device gives 0; other Present failures still return 1.
    if (hr == D3DERR_DEVICELOST)
    {
        if (g_DDConfig.m_nWindowMode == 0)
            ShowWindow(g_DDConfig.m_hWnd, SW_SHOWMINNOACTIVE);
        return 0;
    }
    return 1;
}

// Returns 1 when the device is usable or there is none, and 0 when it cannot be reset yet. A later
// call can simply try again, since released pointers are set to null and are skipped the next
// time.
int DDRestoreSurface()
{
    WriteErrorLog("Restore In");
    if (!lpDTCon || !lpDevice)
    {
        WriteErrorLog("DDではDDRestoreSurfaceは未対応");
        return 1;
    }
    // A device that is not lost has nothing to restore. The first activation of a full-screen window
    // asks for a restore too; releasing the resources then would leave them released for good (the
    // reset below refuses a device that needs none), and every frame black.
    if (lpDevice->TestCooperativeLevel() == D3D_OK)
    {
        WriteErrorLog("Restore Out");
        return 1;
    }
    // Reset fails while any resource of the default pool is still held, so textures, surfaces,
    // font resources and the back buffer reference must go first. System memory records are
    // outside that pool and stay.
    for (DDSURFACEDATA* lpSD : g_TextureList)
    {
        DTDATA* dt = lpSD->m_lpDT;
        if (!dt || dt->m_dwMemoryType == DTMEMORYTYPE_SYSTEM)
            continue;
        if (dt->m_lpTexture)
        {
            dt->m_lpTexture->Release();
            dt->m_lpTexture = nullptr;
        }
        if (dt->m_lpSurface)
        {
            dt->m_lpSurface->Release();
            dt->m_lpSurface = nullptr;
        }
    }
    for (cListedFont* pFont : g_FontList)
    {
        HRESULT hr = pFont->OnLostDevice();
        if (hr != 0)
            WriteErrorLogF("lpFont->OnLostDevice hr = %d", static_cast<int>(hr));
    }
    if (g_BackBufferSD.m_lpDT && g_BackBufferSD.m_lpDT->m_lpSurface)
    {
        g_BackBufferSD.m_lpDT->m_lpSurface->Release();
        g_BackBufferSD.m_lpDT->m_lpSurface = nullptr;
    }
    if (lpDevice->TestCooperativeLevel() != D3DERR_DEVICENOTRESET)
    {
        WriteErrorLog("復旧失敗…リセット可能な状態ではありません…");
        return 0;
    }
    // Reset may write to its argument; the copy keeps m_pp as it was stored.
    D3DPRESENT_PARAMETERS pp = lpDTCon->m_pp;
    if (FAILED(lpDevice->Reset(&pp)))
        return 0;
    // The reset dropped any open scene. With the flag left at 1, DDBeginScene would report a scene
    // that does not exist.
    lpDTCon->m_bInScene = 0;
    DDSetDefaultStates();
    if (g_BackBufferSD.m_lpDT)
        lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &g_BackBufferSD.m_lpDT->m_lpSurface);
    // The fonts' D3DX objects lost their device resources with the reset; they take new ones now.
    for (cListedFont* pFont : g_FontList)
        pFont->OnResetDevice();

    // Re-creating may add nothing to the list (restore mode), but a mirror's temporary record comes
    // and goes through it: walk a copy.
    const std::vector<DDSURFACEDATA*> records = g_TextureList;
    for (DDSURFACEDATA* lpSD : records)
    {
        DTDATA* dt = lpSD->m_lpDT;
        if (!dt)
            continue;
        // A record with a file name gets its picture back from the file. One without is made again
        // at its old size, and m_bLost marks that its contents are gone and must be drawn anew.
        if (!IsBlankFileName(lpSD->m_szFileName))
        {
            int nResult = DDCreateSurfaceFromFile(
                lpSD, lpSD->m_szFileName, dt->m_bColorKey, g_DDConfig.m_nBpp, lpSD->m_bSystemMemory,
                dt->m_dwMemoryType, lpSD->m_lpMirrorSD, dt->m_lpPalIndex ? 1 : 0, lpSD->m_nMirrorWidth,
                lpSD->m_nMirrorHeight, 1);
            // The two creators report differently: here nonzero is the error, while
            // DDCreateSurface returns 0 for one.
            if (nResult != 0)
                WriteErrorLog("Err");
        }
        else
        {
            if (!DDCreateSurface(lpSD, lpSD->m_nWidth, lpSD->m_nHeight, dt->m_bColorKey,
                                 lpSD->m_bSystemMemory, dt->m_dwMemoryType, lpSD->m_lpMirrorSD, 1))
                WriteErrorLog("Err");
            lpSD->m_bLost = 1;
        }
    }
    for (cListedFont* pFont : g_FontList)
        pFont->RestoreCaches();
    // Undoes the minimising that DDFlip did in full screen when the device was lost.
    if (g_DDConfig.m_nWindowMode == 0)
        ShowWindow(g_DDConfig.m_hWnd, SW_SHOWNORMAL);
    WriteErrorLog("Restore Out");
    return 1;
}
