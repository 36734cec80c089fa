// The test controls of the drawing interfaces, and the display settings call, whose answers hang on
// the same figures of the desktop.
#include "dx/dx_test_controls.h"

#include "dx/dx_present.h"
#include "gdi/gdi_surface.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

namespace
{

// One planned run of failures for a kind of call: PlatformTest_FailCalls sets the skip and fail
// figures, and TestCallFails counts them down. With a skip of 2 and a fail of 1, two calls pass,
// the third fails and later ones pass again.
struct cCallFailure
{
    UINT m_nSkip = 0;
    UINT m_nFail = 0;
    // Grows with each call asked about, whether it fails or not. Planning a new run leaves it
    // alone; PlatformTest_ResetDrawControls puts it back to zero.
    UINT m_nCalls = 0;
};

// The figures apply as one set: while m_bOn is true, a field left at zero overwrites the device's
// own figure with zero.
struct cCapsOverride
{
    bool m_bOn = false;
    DWORD m_dwTextureCaps = 0;
    DWORD m_dwMaxWidth = 0;
    DWORD m_dwMaxHeight = 0;
    DWORD m_dwCaps2 = 0;
    DWORD m_dwCaps3 = 0;
};

// Guards the globals below. It is not recursive, so a function holding it must not call another
// one here that takes it.
std::mutex g_ControlLock;
cCallFailure g_Failures[PLATFORMTEST_CALL_KINDS];
cCapsOverride g_Caps;
bool g_bFailCreate9 = false;
DWORD g_dwRefreshRate = 0;

} // namespace

namespace plat
{

// eCall indexes the table directly, so it must be below PLATFORMTEST_CALL_KINDS.
bool TestCallFails(ePlatformTestCall eCall)
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    cCallFailure& f = g_Failures[eCall];
    ++f.m_nCalls;
    if (f.m_nFail == 0)
        return false;
    // Skips are used up before failures, one per call.
    if (f.m_nSkip > 0)
    {
        --f.m_nSkip;
        return false;
    }
    --f.m_nFail;
    return true;
}

void ApplyTestCaps(D3DCAPS9& c)
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    // Without an override the caller's figures stand, so c must be filled in before this call.
    if (!g_Caps.m_bOn)
        return;
    c.TextureCaps = g_Caps.m_dwTextureCaps;
    c.MaxTextureWidth = g_Caps.m_dwMaxWidth;
    c.MaxTextureHeight = g_Caps.m_dwMaxHeight;
    c.Caps2 = g_Caps.m_dwCaps2;
    c.Caps3 = g_Caps.m_dwCaps3;
}

bool TestDirect3DCreate9Fails()
{
    // A whole program can be run as on a machine without Direct3D 9, to see its fall-back.
    static const bool bNoDirect3D = []
    {
        // Read once, on the first call: later changes of the variable have no effect, and
        // PlatformTest_FailDirect3DCreate9(FALSE) does not undo it. Only the exact text "1"
        // counts, so "10" does not.
        const char* value = std::getenv("MOSSGROVE_NO_DIRECT3D");
        return value && value[0] == '1' && value[1] == 0;
    }();
    std::lock_guard<std::mutex> guard(g_ControlLock);
    return g_bFailCreate9 || bNoDirect3D;
}

DWORD DesktopRefreshRate()
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    return g_dwRefreshRate;
}

} // namespace plat

void PlatformTest_SetDesktopDepth(int nBits)
{
    // The format is read, altered in one field and written back whole, so that the desktop size
    // carries over.
    plat::cDisplayFormat f = plat::GetDisplayFormat();
    f.nBitCount = nBits;
    plat::SetDisplayFormat(f);
}

void PlatformTest_SetDesktopSize(LONG nWidth, LONG nHeight)
{
    plat::cDisplayFormat f = plat::GetDisplayFormat();
    f.nWidth = nWidth;
    f.nHeight = nHeight;
    plat::SetDisplayFormat(f);
}

void PlatformTest_SetDesktopRefreshRate(DWORD dwHz)
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    g_dwRefreshRate = dwHz;
}

void PlatformTest_SetD3DCaps(DWORD dwTextureCaps, DWORD dwMaxTextureWidth, DWORD dwMaxTextureHeight,
                             DWORD dwCaps2, DWORD dwCaps3)
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    // Filled by position: the order must match the fields of cCapsOverride, and since the figures
    // share one type the compiler would not notice a swap.
    g_Caps = cCapsOverride{true, dwTextureCaps, dwMaxTextureWidth, dwMaxTextureHeight, dwCaps2, dwCaps3};
}

void PlatformTest_ResetD3DCaps()
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    g_Caps = cCapsOverride{};
}

void PlatformTest_FailDirect3DCreate9(BOOL bFail)
{
    std::lock_guard<std::mutex> guard(g_ControlLock);
    g_bFailCreate9 = bFail != FALSE;
}

// Replaces a run still pending for this kind instead of adding to it; an nCount of zero cancels
// it.
void PlatformTest_FailCalls(ePlatformTestCall eCall, UINT nSkip, UINT nCount)
{
    if (eCall < 0 || eCall >= PLATFORMTEST_CALL_KINDS)
        return;
    std::lock_guard<std::mutex> guard(g_ControlLock);
    g_Failures[eCall].m_nSkip = nCount ? nSkip : 0;
    g_Failures[eCall].m_nFail = nCount;
}

UINT PlatformTest_CallCount(ePlatformTestCall eCall)
{
    if (eCall < 0 || eCall >= PLATFORMTEST_CALL_KINDS)
        return 0;
    std::lock_guard<std::mutex> guard(g_ControlLock);
    return g_Failures[eCall].m_nCalls;
}

void PlatformTest_ResetDrawControls()
{
    {
        // The block releases the lock before the desktop calls below, which do not need it.
        std::lock_guard<std::mutex> guard(g_ControlLock);
        for (cCallFailure& f : g_Failures)
            f = cCallFailure{};
        g_Caps = cCapsOverride{};
        g_bFailCreate9 = false;
        g_dwRefreshRate = 0;
    }
    PlatformTest_SetDesktopDepth(32);
    PlatformTest_SetDesktopSize(plat::cDisplayFormat{}.nWidth, plat::cDisplayFormat{}.nHeight);
}

void PlatformTest_DisplayLost(HWND hWnd)
{
    plat::DisplayLost(hWnd);
}

void PlatformTest_DisplayRegained(HWND hWnd)
{
    plat::DisplayRegained(hWnd);
}

void PlatformTest_SetVideoMemoryBudget(ULONGLONG cbBudget)
{
    plat::SetVideoMemoryBudget(cbBudget);
}

BOOL PlatformTest_GetPresentedFrame(HWND hWnd, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight,
                                    unsigned& nCount)
{
    plat::cPresentedFrame frame;
    if (!plat::GetPresentedFrame(hWnd, frame))
        return FALSE;
    // The frame is a local copy, so its pixels can be moved out. When no frame was kept, the
    // caller's variables stay untouched.
    pixels = std::move(frame.pixels);
    nWidth = frame.nWidth;
    nHeight = frame.nHeight;
    nCount = frame.nCount;
    return TRUE;
}

BOOL PlatformTest_GetShownPixels(HWND hTop, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight)
{
    return plat::GetShownPixels(hTop, pixels, nWidth, nHeight) ? TRUE : FALSE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* lpDevMode, DWORD dwFlags)
{
    if (dwFlags & ~(CDS_UPDATEREGISTRY | CDS_TEST | CDS_FULLSCREEN))
        return DISP_CHANGE_BADFLAGS;
    if (!lpDevMode)
        return DISP_CHANGE_SUCCESSFUL;
    // Accepts the shorter, older structure that ends before the colour-management fields; the
    // fields read below all lie before that point.
    if (lpDevMode->dmSize < offsetof(DEVMODEA, dmICMMethod))
        return DISP_CHANGE_BADPARAM;
    const plat::cDisplayFormat display = plat::GetDisplayFormat();
    const DWORD fields = lpDevMode->dmFields;
    // A field counts only when its bit in dmFields is set; otherwise its value is ignored.
    if ((fields & DM_BITSPERPEL) && lpDevMode->dmBitsPerPel != static_cast<DWORD>(display.nBitCount))
        return DISP_CHANGE_BADMODE;
    if ((fields & DM_PELSWIDTH) && lpDevMode->dmPelsWidth != static_cast<DWORD>(display.nWidth))
        return DISP_CHANGE_BADMODE;
    if ((fields & DM_PELSHEIGHT) && lpDevMode->dmPelsHeight != static_cast<DWORD>(display.nHeight))
        return DISP_CHANGE_BADMODE;
    // While the rate is unknown (0), a request for 60 Hz is refused and one for 0 passes.
    if ((fields & DM_DISPLAYFREQUENCY) && lpDevMode->dmDisplayFrequency != plat::DesktopRefreshRate())
        return DISP_CHANGE_BADMODE;
    // The display already has the mode asked for: nothing to change, under CDS_TEST or not.
    return DISP_CHANGE_SUCCESSFUL;
}
