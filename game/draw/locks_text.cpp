// Surface locks, sheet text, palette colours, single pixels and circles, palette rotation, and the
// message box that shows while the game owns the screen.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"

#include "common/logs.h"
#include "common/message_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Gives the pixels of the surface, or null on failure; lpPitch is optional and is written only on
// success. One object holds one lock at a time, so a second call first gives up the previous one,
// and with it the pointer it returned.
void* cSurfaceLock::Lock(DDSURFACEDATA* lpSD, LONG* lpPitch)
{
    Unlock();
    if (!lpSD)
        return nullptr;
    if (lpDTCon)
    {
        DDResolveMirror(&lpSD);
        DDMapVirtualBack(&lpSD);
    }
    // Taken after the two calls above, which may put another record in lpSD: Unlock has to work on
    // the record that was locked, not on the one the caller named.
    m_lpSD = lpSD;
    if (lpDTCon)
    {
        DTDATA* dt = lpSD->m_lpDT;
        D3DLOCKED_RECT lr{};
        if (!dt)
            return nullptr;
        if (lpSD == &g_BackBufferSD || !dt->m_bRenderTarget)
        {
            if (!dt->m_lpSurface || FAILED(dt->m_lpSurface->LockRect(&lr, nullptr, 0)))
            {
                DebugBox("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
                return nullptr;
            }
        }
        else
        {
            // A render target texture cannot be locked directly, so its pixels are copied to the
            // system memory surface and that copy is locked. The caller's changes reach the
            // texture only in Unlock.
            if (!lpDevice || FAILED(lpDevice->GetRenderTargetData(dt->m_lpSurface, dt->m_lpSystemSurface)))
                WriteErrorLogF("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->"
                               "lpSystemSurface) )");
            if (!dt->m_lpSystemSurface || FAILED(dt->m_lpSystemSurface->LockRect(&lr, nullptr, 0)))
            {
                WriteErrorLogF("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
                return nullptr;
            }
        }
        m_lpPixels = lr.pBits;
        if (lpPitch)
            *lpPitch = lr.Pitch;
        return m_lpPixels;
    }
    DDSURFACEDESC2 desc{};
    void* p = nullptr;
    if (!DDLock(lpSD, &desc, &p, g_DDConfig.m_nBpp))
        return nullptr;
    m_lpPixels = p;
    if (lpPitch)
        *lpPitch = desc.lPitch;
    return m_lpPixels;
}

// Follows the same three Direct3D cases as Lock, so the surface unlocked is the one that was
// locked. Without a lock it does nothing and returns S_OK.
HRESULT cSurfaceLock::Unlock()
{
    if (!m_lpSD)
        return S_OK;
    HRESULT hr = S_OK;
    DDSURFACEDATA* lpSD = m_lpSD;
    if (lpDTCon && lpSD->m_lpDT)
    {
        DTDATA* dt = lpSD->m_lpDT;
        if (lpSD == &g_BackBufferSD)
        {
            hr = dt->m_lpSurface ? dt->m_lpSurface->UnlockRect() : E_POINTER;
            if (hr != D3D_OK)
                WriteErrorLogF("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        }
        else if (dt->m_bRenderTarget)
        {
            hr = dt->m_lpSystemSurface ? dt->m_lpSystemSurface->UnlockRect() : E_POINTER;
            if (hr != D3D_OK)
                WriteErrorLogF("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
            else
            {
                // The caller wrote into the system memory copy; without this upload the render
                // target would keep its old picture.
                hr = lpDevice->UpdateSurface(dt->m_lpSystemSurface, nullptr, dt->m_lpSurface, nullptr);
                if (FAILED(hr))
                    DebugBox("FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, "
                             "m_lpSD->lpDT->lpSurface, NULL)");
            }
        }
        else
        {
            hr = dt->m_lpSurface ? dt->m_lpSurface->UnlockRect() : E_POINTER;
            if (hr != D3D_OK)
                WriteErrorLogF("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
        }
    }
    else if (lpSD->m_lpDD && lpSD->m_lpDD->m_lpSurface)
        hr = lpSD->m_lpDD->m_lpSurface->Unlock(nullptr);
    // Cleared even when unlocking failed, so a further Unlock does nothing.
    m_lpSD = nullptr;
    m_lpPixels = nullptr;
    return hr;
}

// Serves DirectDraw only. Under Direct3D nothing is locked and the outputs stay as the caller set
// them; cSurfaceLock::Lock returns before it gets here in that case.
bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpPixels, int nBpp)
{
    if (lpDTCon)
    {
        WriteErrorLog("D3DではDDLockは未対応");
        return true;
    }
    if (!lpSD || !lpSD->m_lpDD || !lpSD->m_lpDD->m_lpSurface || !lpDesc)
        return false;
    std::memset(lpDesc, 0, sizeof *lpDesc);
    // DirectDraw checks dwSize and refuses a descriptor without the right size, so it must be set
    // after the clearing and before the lock.
    lpDesc->dwSize = DDSURFACEDESC2_SIZE_WIN32;
    if (FAILED(lpSD->m_lpDD->m_lpSurface->Lock(nullptr, lpDesc, DDLOCK_WAIT, nullptr)))
        return false;
    if ((nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) && lplpPixels)
        *lplpPixels = lpDesc->lpSurface;
    return true;
}

// Draws each byte as one cell of a sheet 16 cells wide: the low half of the byte is the column,
// the high half the row, so 'A' (0x41) is column 1 of row 4. A line feed returns to x one cell
// lower.
void DDTextOut(DDSURFACEDATA* lpDst, int x, int y, int nCellWidth, int nCellHeight, DDSURFACEDATA* lpSheet,
               const char* lpText)
{
    if (!lpText)
        return;
    if (lpDTCon)
        DDSetBatchMode(0);
    int nOffset = 0;
    // Read as unsigned, since a negative char would spoil the row and the range tests below.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(lpText); *p; ++p)
    {
        const unsigned c = *p;
        if (c == 0x0A)
        {
            nOffset = 0;
            y += nCellHeight;
            continue;
        }
        const int nColumn = c & 0x0F;
        int nRow = static_cast<int>(c >> 4);
        // The half-width katakana are moved to other rows of the sheet: 0xA6 to 0xBF from rows 10
        // and 11 to 0 and 1, 0xC0 to 0xDD from rows 12 and 13 to 8 and 9. For example 0xB1 is
        // drawn from row 1, column 1.
        if (c >= 0xA6 && c <= 0xBF)
            nRow -= 10;
        else if (c >= 0xC0 && c <= 0xDD)
            nRow -= 4;
        DDBlt(lpDst, x + nOffset, y, nCellWidth, nCellHeight, lpSheet, nColumn * nCellWidth,
              nRow * nCellHeight, 1);
        nOffset += nCellWidth;
        // The width is counted from x, not from the left edge: at 640 pixels and 8-pixel cells the
        // 81st character starts a new row wherever x is. A line feed right after such a wrap
        // leaves an empty row.
        if (nOffset >= g_DDConfig.m_nWidth)
        {
            nOffset = 0;
            y += nCellHeight;
        }
    }
    if (lpDTCon)
        DDFlushDrawList();
}

void DDTextOutF(DDSURFACEDATA* lpDst, int x, int y, int nCellWidth, int nCellHeight, DDSURFACEDATA* lpSheet,
                const char* lpFormat, ...)
{
    // Longer text is cut to 255 bytes.
    char szText[256];
    va_list args;
    va_start(args, lpFormat);
    std::vsnprintf(szText, sizeof szText, lpFormat, args);
    va_end(args);
    DDTextOut(lpDst, x, y, nCellWidth, nCellHeight, lpSheet, szText);
}

// The result depends on the renderer and the depth. At 8 bits it is the palette number itself. Red
// 255, green 128, blue 0 gives 0xFFFF8000 under Direct3D at 16 or 32 bits, and 0x00FF8000 under
// DirectDraw at 24 or 32. A number above 255 or another depth gives 0.
DWORD PalNumToRGB(DWORD dwPalNum)
{
    if (dwPalNum > 255)
    {
        WriteErrorLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", static_cast<int>(dwPalNum));
        return 0;
    }
    const PALETTEENTRY& e = g_PalBuf[dwPalNum];
    const int nBpp = g_DDConfig.m_nBpp;
    if (lpDTCon)
    {
        switch (nBpp)
        {
            case 8:
                return dwPalNum;
            case 16:
            case 32:
                // Number 0 ignores its palette entry here; the DirectDraw branch below does not
                // treat it specially.
                if (dwPalNum == 0)
                    return lpDTCon->m_dwClearTexture;
                return 0xFF000000u | static_cast<DWORD>(e.peRed) << 16 | static_cast<DWORD>(e.peGreen) << 8 |
                       e.peBlue;
            // Red is in the low byte here, the reverse of the 32-bit layout: the example colour
            // becomes 0x000080FF.
            case 24:
                return static_cast<DWORD>(e.peBlue) << 16 | static_cast<DWORD>(e.peGreen) << 8 | e.peRed;
            default:
                return 0;
        }
    }
    switch (nBpp)
    {
        case 8:
            return dwPalNum;
        case 16:
            return DDPalToRGB16(&e);
        case 24:
        case 32:
            return static_cast<DWORD>(e.peRed) << 16 | static_cast<DWORD>(e.peGreen) << 8 | e.peBlue;
        default:
            return 0;
    }
}

WORD DDPalToRGB16(const PALETTEENTRY* lpEntry)
{
    if (lpDTCon)
    {
        WriteErrorLog("DDPalToRGB16はDirect3Dでは未対応");
        return 0;
    }
    if (!lpEntry)
        return 0;
    const DDCHANNELS& c = g_TexChannels;
    return static_cast<WORD>((lpEntry->peBlue & c.m_nBlueMask) << c.m_nBlueShift |
                             (lpEntry->peGreen & c.m_nGreenMask) << c.m_nGreenShift |
                             (lpEntry->peRed & c.m_nRedMask) << c.m_nRedShift);
}

void DDPlotPixel(DDSURFACEDATA* lpSD, int x, int y, DWORD dwPalNum)
{
    // DDDrawCircle relies on this test under DirectDraw, where it passes on points that lie
    // outside the surface.
    if (!lpSD || x < 0 || y < 0 || x >= lpSD->m_nWidth || y >= lpSD->m_nHeight)
        return;
    if (lpDTCon)
    {
        DDFillRect(lpSD, x, y, 1, 1, dwPalNum);
        return;
    }
    // DDFillRectColor takes a finished colour, whereas DDFillRect above takes the palette number.
    DDFillRectColor(lpSD, x, y, 1, 1, PalNumToRGB(dwPalNum));
}

// Computes one eighth of the circle with integers and mirrors each point into the other seven. The
// sign of d tells whether y stays or steps inward. Radius 3 starts with d = -3 and visits (0,3),
// (1,3) and (2,2), then stops because x has passed y. A radius below 1 draws nothing.
void DDDrawCircle(DDSURFACEDATA* lpSD, int cx, int cy, int nRadius, DWORD dwPalNum)
{
    if (nRadius < 1 || !lpSD)
        return;
    int x = 0;
    int y = nRadius;
    int d = 3 - 2 * nRadius;
    while (x <= y)
    {
        const int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                               {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
        for (const auto& pt : pts)
        {
            if (lpDTCon)
                DDFillRect(lpSD, pt[0], pt[1], 1, 1, dwPalNum);
            else
                DDPlotPixel(lpSD, pt[0], pt[1], dwPalNum);
        }
        if (d < 0)
            d += 4 * x + 6;
        else
        {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

// Copies all 256 entries, then moves those from nFirst to nLast round by nCount places, upward for
// direction 0 and downward for 1. At other depths than 8, 16 and 32 lpDst is left untouched.
void DDRotatePalette(PALETTEENTRY* lpDst, int nFirst, int nLast, int nCount, int nDirection,
                     const PALETTEENTRY* lpSrc)
{
    const int nBpp = g_DDConfig.m_nBpp;
    if (!lpDst || !lpSrc || (nBpp != 8 && nBpp != 16 && nBpp != 32))
        return;
    // Reading from a copy lets lpDst and lpSrc be the same palette; otherwise entries would be
    // overwritten before they are moved.
    PALETTEENTRY tmp[256];
    std::memcpy(tmp, lpSrc, sizeof tmp);
    std::memcpy(lpDst, tmp, sizeof tmp);
    // A range outside the palette, or turned round, rotates nothing.
    if (nFirst < 0 || nLast > 255 || nFirst > nLast || (nDirection != 0 && nDirection != 1))
        return;
    const int nLength = nLast - nFirst + 1;
    int k = nCount % nLength;
    // The remainder of a negative count is negative in C++ and would index below the range.
    if (k < 0)
        k += nLength;
    if (k == 0)
        return;
    // Going down k places equals going up nLength - k. For entries 10 to 13 and a count of 5, k is
    // 1: direction 0 moves entry 10 to 11 and 13 to 10, while direction 1 uses 3 and moves 10 to
    // 13.
    if (nDirection == 1)
        k = nLength - k;
    for (int i = 0; i < nLength; ++i)
        lpDst[nFirst + (i + k) % nLength] = tmp[nFirst + i];
}

// Reads the channel layout from the primary surface; when that fails, lpChannels keeps its old
// values.
void DDGetPixelFormatShifts(DDCHANNELS* lpChannels)
{
    if (lpDTCon || !lpChannels || !g_PrimarySD.m_lpDD || !g_PrimarySD.m_lpDD->m_lpSurface)
        return;
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof pf;
    if (FAILED(g_PrimarySD.m_lpDD->m_lpSurface->GetPixelFormat(&pf)))
        return;
    // The lowest set bit is the shift, and the mask is stored moved down by it: 0x07E0 gives shift
    // 5 and mask 0x3F. An empty mask gives 0 for both.
    auto scan = [&](DWORD dwMask, int& nShift, int& nOut)
    {
        nShift = 0;
        nOut = 0;
        for (DWORD b = 0; b < pf.dwRGBBitCount && b < 32; ++b)
            if (dwMask & (1u << b))
            {
                nShift = static_cast<int>(b);
                nOut = static_cast<int>(dwMask >> b);
                return;
            }
    };
    scan(pf.dwRBitMask, lpChannels->m_nRedShift, lpChannels->m_nRedMask);
    scan(pf.dwGBitMask, lpChannels->m_nGreenShift, lpChannels->m_nGreenMask);
    scan(pf.dwBBitMask, lpChannels->m_nBlueShift, lpChannels->m_nBlueMask);
}

// Prepares the screen for a GDI dialog (bOn) or returns it to the game. Gives 1 on success, and
// also in windowed mode, where nothing needs switching.
int DDSetDialogMode(int bOn)
{
    if (g_DDConfig.m_nWindowMode != 0)
        return 1;
    if (lpDTCon)
    {
        if (!lpDevice)
            return 0;
        if (bOn)
        {
            // Any scene in progress ends here, and switching back does not begin a new one.
            DDEndScene();
            if (lpDevice->SetDialogBoxMode(TRUE) != D3D_OK)
            {
                WriteErrorLog("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
                return 0;
            }
            ShowCursor(TRUE);
            return 1;
        }
        // ShowCursor changes a counter and the cursor vanishes only below zero, so one call may
        // not be enough.
        while (ShowCursor(FALSE) >= 0)
        {
        }
        return lpDevice->SetDialogBoxMode(FALSE) == D3D_OK ? 1 : 0;
    }
    if (!lpDirectDraw)
        return 0;
    if (bOn)
    {
        // GDI draws on one particular surface of the flip chain; unless that one is on screen, the
        // box could stay invisible.
        if (FAILED(lpDirectDraw->FlipToGDISurface()))
            return 0;
        ShowCursor(TRUE);
        return 1;
    }
    while (ShowCursor(FALSE) >= 0)
    {
    }
    return 1;
}

// Returns 1 once the box was shown, not the button pressed, and 0 when the screen could not be
// switched. MessageBoxA waits until the box is closed, so the game's mode comes back only
// afterwards.
int DDMesBox(const char* lpText, const char* lpCaption, UINT uType)
{
    if (!DDSetDialogMode(1))
    {
        WriteErrorLogF("DDMesBox 失敗! %s, %s", lpText ? lpText : "", lpCaption ? lpCaption : "");
        return 0;
    }
    MessageBoxA(g_DDConfig.m_hWnd, lpText, lpCaption, uType);
    DDSetDialogMode(0);
    return 1;
}

namespace
{

bool LayerIsFullScreen()
{
    return g_DDConfig.m_bInitialised && g_DDConfig.m_nWindowMode == 0 && (lpDTCon || lpDDCon);
}

// Static storage keeps the address given to SetFullScreenBoxRoute valid while the program runs.
const cFullScreenBoxRoute g_BoxRoute{&LayerIsFullScreen, &DDMesBox};

} // namespace

void DDInstallMessageBoxRoute()
{
    SetFullScreenBoxRoute(&g_BoxRoute);
}
