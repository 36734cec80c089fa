// The DirectDraw 7 device: exclusive full screen with a flipping primary, or a window with a clipper;
// the names of their start errors; the restore of lost surfaces.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"

// Starts DirectDraw 7 in one of two ways and repairs its surfaces after a loss. Both starts size
// the global records, create the object and the primary surface, then the back buffer, the fade
// surface and a palette, and hand back 0 or a step's error code, which DDLogInitError turns into a
// log line and a success flag. Full screen takes its back buffer from the primary's flip chain,
// while the window makes a separate one and adds a clipper. DDRestore begins from the primary:
// unless that is lost, nothing else is looked at.
RECT g_ClientRect;
// Set by DDInitWindow alone; a window lives with the desktop's depth, whatever depth was
// configured.
int g_nDesktopBpp = 0;

namespace
{

// Gives the three screen-sized records one size, with the texture size equal to the picture size.
// The fade surface is the one kept in system memory.
void SizeRecords(int nWidth, int nHeight)
{
    g_PrimarySD.m_nWidth = g_PrimarySD.m_nTexWidth = nWidth;
    g_PrimarySD.m_nHeight = g_PrimarySD.m_nTexHeight = nHeight;
    g_PrimarySD.m_bSystemMemory = 0;
    g_BackBufferSD.m_nWidth = g_BackBufferSD.m_nTexWidth = nWidth;
    g_BackBufferSD.m_nHeight = g_BackBufferSD.m_nTexHeight = nHeight;
    g_BackBufferSD.m_bSystemMemory = 0;
    g_FadeWorkSD.m_nWidth = g_FadeWorkSD.m_nTexWidth = nWidth;
    g_FadeWorkSD.m_nHeight = g_FadeWorkSD.m_nTexHeight = nHeight;
    g_FadeWorkSD.m_bSystemMemory = 1;
}

// Returns 0, or code 1 or 2 for DDLogInitError. After code 2 lpDirectDraw stays set, so DDRelease
// can still release it.
int CreateObject(HWND hWnd, DWORD dwCoop)
{
    if (FAILED(
            DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&lpDirectDraw), IID_IDirectDraw7, nullptr)))
    {
        lpDirectDraw = nullptr;
        WriteReportAndLog("DirectDrawCreateEx Err");
        return 1;
    }
    if (FAILED(lpDirectDraw->SetCooperativeLevel(hWnd, dwCoop)))
    {
        WriteReportAndLog("SetCooperativeLevel Err");
        return 2;
    }
    return 0;
}

// dwBackBuffers counts only if dwFlags has DDSD_BACKBUFFERCOUNT; the window start passes neither.
bool CreatePrimary(DWORD dwFlags, DWORD dwCaps, DWORD dwBackBuffers)
{
    DDAllocParts(&g_PrimarySD);
    if (!g_PrimarySD.m_lpDD)
        return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = dwFlags;
    desc.ddsCaps.dwCaps = dwCaps;
    desc.dwBackBufferCount = dwBackBuffers;
    if (FAILED(lpDirectDraw->CreateSurface(&desc, &g_PrimarySD.m_lpDD->m_lpSurface, nullptr)))
    {
        g_PrimarySD.m_lpDD->m_lpSurface = nullptr;
        WriteReportAndLog("Primary CreateSurface Err");
        return false;
    }
    return true;
}

int CreateStartPalette(PALETTEENTRY* pEntries)
{
    if (FAILED(lpDirectDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, pEntries, &lpDDPalette, nullptr)))
    {
        lpDDPalette = nullptr;
        WriteReportAndLog("CreatePalette Err");
        return 6;
    }
    return 0;
}

int SetPrimaryPalette()
{
    if (FAILED(g_PrimarySD.m_lpDD->m_lpSurface->SetPalette(lpDDPalette)))
    {
        WriteReportAndLog("SetPalette Err");
        return 7;
    }
    return 0;
}

} // namespace

// The order is fixed by DirectDraw: exclusive cooperative level before the display mode, and the
// mode before the primary, which takes its size and format from it.
int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferSetting)
{
    SizeRecords(nWidth, nHeight);
    if (int nCode = CreateObject(hWnd, DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FULLSCREEN))
        return nCode;
    // Starting as a failure makes the plain SetDisplayMode run both when no refresh rate was asked
    // for and when the requested one was refused.
    HRESULT hr = E_FAIL;
    if (g_DDConfig.m_bSetRefreshRate)
        hr = lpDirectDraw->SetDisplayMode(nWidth, nHeight, nBpp, g_DDConfig.m_nRefreshRate, 0);
    if (FAILED(hr))
        hr = lpDirectDraw->SetDisplayMode(nWidth, nHeight, nBpp, 0, 0);
    if (FAILED(hr))
    {
        WriteReportAndLog("SetDisplayMode Err");
        return 3;
    }
    // Setting 1 gives one back buffer; any other value gives two, that is, triple buffering.
    if (!CreatePrimary(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                       DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX,
                       nBackBufferSetting == 1 ? 1 : 2))
        return 4;
    // The back buffer already exists as part of the primary's flip chain, so it is fetched rather
    // than created. The fetch adds a reference, which has to be released separately from the
    // primary's.
    DDAllocParts(&g_BackBufferSD);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (!g_BackBufferSD.m_lpDD || FAILED(g_PrimarySD.m_lpDD->m_lpSurface->GetAttachedSurface(
                                      &caps, &g_BackBufferSD.m_lpDD->m_lpSurface)))
    {
        if (g_BackBufferSD.m_lpDD)
            g_BackBufferSD.m_lpDD->m_lpSurface = nullptr;
        WriteReportAndLog("GetAttachedSurface Err");
        return 5;
    }
    if (!DDCreateSurface(&g_FadeWorkSD, nWidth, nHeight, 0, 1))
        return 4;

    // Entry i starts with red and green i and no blue, so entry 100 is (100, 100, 0); entry 0
    // becomes pure blue. PC_RESERVED marks entries that will be changed later.
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
    entries[0].peBlue = 255;
    if (int nCode = CreateStartPalette(entries))
        return nCode;
    // The palette is created at every depth but attached just at 8 bits. Deeper modes need the
    // channel positions of their pixel format instead.
    if (nBpp == 8)
    {
        if (int nCode = SetPrimaryPalette())
            return nCode;
    }
    else
        DDGetPixelFormatShifts(&g_TexChannels);
    while (ShowCursor(FALSE) >= 0)
    {
    }
    return 0;
}

// The surfaces take the size of the window's client area, not the configured width and height. The
// area is kept in screen coordinates because a windowed primary covers the whole desktop.
int DDInitWindow(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    POINT tl{rc.left, rc.top};
    POINT br{rc.right, rc.bottom};
    ClientToScreen(hWnd, &tl);
    ClientToScreen(hWnd, &br);
    g_ClientRect = RECT{tl.x, tl.y, br.x, br.y};
    const int nWidth = br.x - tl.x;
    const int nHeight = br.y - tl.y;
    SizeRecords(nWidth, nHeight);

    HDC hdc = GetDC(hWnd);
    g_nDesktopBpp = GetDeviceCaps(hdc, BITSPIXEL);
    ReleaseDC(hWnd, hdc);

    if (int nCode = CreateObject(hWnd, DDSCL_NORMAL))
        return nCode;
    if (!CreatePrimary(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0))
        return 4;
    if (!DDCreateSurface(&g_BackBufferSD, nWidth, nHeight, 0, 0))
        return 4;
    if (!DDCreateSurface(&g_FadeWorkSD, nWidth, nHeight, 0, 1))
        return 4;

    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i)
    {
        // The first ten and last ten indices, 0 to 9 and 246 to 255, refer to the hardware
        // palette's own entries through PC_EXPLICIT, leaving 236 for the program.
        const bool bSystem = i < 10 || i > 245; // they stand for the system colours
        entries[i] = bSystem ? PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT}
                             : PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
    }
    if (int nCode = CreateStartPalette(entries))
        return nCode;
    if (g_nDesktopBpp <= 8)
    {
        if (int nCode = SetPrimaryPalette())
            return nCode;
    }
    else
        DDGetPixelFormatShifts(&g_TexChannels);

    // The primary is shared with other windows. A clipper tied to hWnd keeps blits within the
    // visible part of this window and follows it when it moves or is covered.
    if (FAILED(lpDirectDraw->CreateClipper(0, &lpDDClipper, nullptr)))
    {
        lpDDClipper = nullptr;
        WriteReportAndLog("CreateClipper Err");
        return 10;
    }
    if (FAILED(lpDDClipper->SetHWnd(0, hWnd)))
    {
        WriteReportAndLog("SetHWnd Err");
        return 11;
    }
    if (FAILED(g_PrimarySD.m_lpDD->m_lpSurface->SetClipper(lpDDClipper)))
    {
        WriteReportAndLog("SetClipper Err");
        return 12;
    }
    // Raises the display counter until the pointer shows, undoing the hiding of a full-screen
    // start.
    while (ShowCursor(TRUE) < 0)
    {
    }
    return 0;
}

// Returns 1 for 0 and for any code without a case, so a new start error needs its own case here or
// it counts as success.
BYTE DDLogInitError(int nCode)
{
    const char* lpName = nullptr;
    switch (nCode)
    {
        case 1:
            lpName = "CREATEEX_ERR";
            break;
        case 2:
            lpName = "SETCOOPLEVEL_ERR";
            break;
        case 3:
            lpName = "SETDISPLAYMODE_ERR";
            break;
        case 4:
            lpName = "CREATESURFACE_ERR";
            break;
        case 5:
            lpName = "GETATTACHEDSURFACE_ERR";
            break;
        case 6:
            lpName = "CREATEPALETTE_ERR";
            break;
        case 7:
            lpName = "SETPALETTE_ERR";
            break;
        case 10:
            lpName = "CLIPPER_ERR";
            break;
        case 11:
            lpName = "SETHWND_ERR";
            break;
        case 12:
            lpName = "SETCLIPPER_ERR";
            break;
        default:
            return 1;
    }
    WriteErrorLog(lpName);
    return 0;
}

namespace
{

// A record without parts or without a surface counts as not lost, so callers may follow the
// pointers after a true result.
bool IsLostSurface(const DDSURFACEDATA& sd)
{
    return sd.m_lpDD && sd.m_lpDD->m_lpSurface && sd.m_lpDD->m_lpSurface->IsLost() == DDERR_SURFACELOST;
}

} // namespace

// Returns 1 on every path, so the result does not tell whether a surface was restored. lpDTCon
// exists only under Direct3D, which has DDRestoreSurface for this.
BYTE DDRestore()
{
    if (lpDTCon)
    {
        WriteErrorLog("D3DではDDRestoreは未対応");
        return 1;
    }
    if (!IsLostSurface(g_PrimarySD))
        return 1;
    g_PrimarySD.m_lpDD->m_lpSurface->Restore();
    if (IsLostSurface(g_BackBufferSD))
        g_BackBufferSD.m_lpDD->m_lpSurface->Restore();
    for (int i = 0; g_DDConfig.m_lpSurfaceTable && i < g_DDConfig.m_nSurfaceCount; ++i)
    {
        DDSURFACEDATA& sd = g_DDConfig.m_lpSurfaceTable[i];
        if (!IsLostSurface(sd))
            continue;
        // Restore gives back the memory but not the picture. A video memory surface is therefore
        // reloaded from its file, or marked m_bLost when it has none so that it can be drawn
        // again.
        sd.m_lpDD->m_lpSurface->Restore();
        if (sd.m_bSystemMemory != 0)
            continue;
        if (!IsBlankFileName(sd.m_szFileName))
            DDReloadBitmap(&sd, g_DDConfig.m_nBpp);
        else
            sd.m_bLost = 1;
    }
    // Writes all 256 working colours to the palette again, which matters only at 8 bits, where
    // pixels are palette indices.
    if (g_DDConfig.m_nBpp == 8 && lpDDPalette)
        lpDDPalette->SetEntries(0, 0, 256, g_WorkPal);
    for (cListedFont* pFont : g_FontList)
        pFont->RestoreCaches();
    return 1;
}
