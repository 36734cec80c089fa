// The null host: no display. Windows keep their pixels in their stores, the drawing interfaces'
// frames are kept beside them (what a window shows is both, as a display shows them); tests drive
// the input.
#include "dx/dx_present.h"
#include "host/host.h"

#include <testhost_window.h>

#include <atomic>

namespace plat
{
namespace
{

// Pump stays the base's no-op and its interval INFINITE, so a waiting message retrieval gets no
// timed wake-up on this host's account.
class cNullHost : public cHost
{
public:
    const char* Name() const override { return "null"; }
    void Beep() override { m_nBeeps++; }
    void PixelsChanged(HWND hTop, const RECT& rc) override { KeptWindowPainted(hTop, rc); }
    void WindowDestroyed(HWND hTop) override { KeptWindowGone(hTop); }

    // Atomic because beeps may come from several threads. It is never reset, so a test compares
    // the count before and after.
    std::atomic<int> m_nBeeps{0};
};

// Returns the concrete type because PlatformTest_BeepCount needs m_nBeeps, which cHost does not
// have.
cNullHost& TheNullHost()
{
    static cNullHost* host = new cNullHost; // outlives every thread that may still retrieve messages
    return *host;
}

} // namespace

cHost& NullHost()
{
    return TheNullHost();
}

} // namespace plat

void PlatformTest_MouseMove(int x, int y)
{
    plat::InputMouseMove(POINT{x, y});
}

void PlatformTest_MouseButton(int vkButton, BOOL bDown)
{
    plat::InputMouseButton(static_cast<UINT>(vkButton), bDown != FALSE);
}

// x and y are client coordinates of hWnd. The move comes first because a button change takes
// effect at the cursor. Nothing waits here for the press to be handled before the release is
// given.
void PlatformTest_Click(HWND hWnd, int x, int y, int vkButton)
{
    POINT pt{x, y};
    ClientToScreen(hWnd, &pt);
    plat::InputMouseMove(pt);
    plat::InputMouseButton(static_cast<UINT>(vkButton), true);
    plat::InputMouseButton(static_cast<UINT>(vkButton), false);
}

void PlatformTest_MouseWheel(int nDelta)
{
    plat::InputMouseWheel(nDelta);
}

// A null lpChar becomes an empty string: the key then types no character.
void PlatformTest_Key(UINT vk, BOOL bDown, LPCSTR lpChar)
{
    plat::InputKey(vk, plat::ScanCodeOfVk(vk), false, bDown != FALSE, lpChar ? lpChar : "");
}

void PlatformTest_TypeKey(UINT vk)
{
    PlatformTest_Key(vk, TRUE, nullptr);
    PlatformTest_Key(vk, FALSE, nullptr);
}

void PlatformTest_Composition(LPCSTR lpText, int nCursorBytes)
{
    plat::InputComposition(lpText ? lpText : "", nCursorBytes);
}

void PlatformTest_CompositionResult(LPCSTR lpText)
{
    plat::InputCompositionResult(lpText ? lpText : "");
}

void PlatformTest_CloseFromFrame(HWND hTop)
{
    plat::InputCloseRequest(hTop);
}

void PlatformTest_Deactivate()
{
    plat::InputDeactivated();
}

void PlatformTest_Activate(HWND hTop)
{
    plat::InputActivated(hTop);
}

// pt is in client coordinates of hWnd and is converted before the drop, which takes screen
// coordinates.
void PlatformTest_DropFiles(HWND hWnd, const char* const* paths, int count, POINT pt)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(paths[i]);
    ClientToScreen(hWnd, &pt);
    plat::InputDropFiles(pt, names);
}

// Reads from the top-level window's pixels, so a child's point goes through the screen. With the
// child's client origin at (110, 220) and the top-level's at (100, 200), point (5, 6) becomes
// screen (115, 226) and store (15, 26). CLR_INVALID means there is no such pixel.
COLORREF PlatformTest_GetPixel(HWND hWnd, int x, int y)
{
    HWND hTop = GetAncestor(hWnd, GA_ROOT);
    POINT a{x, y}, b{0, 0};
    RECT rc;
    if (!hTop || !GetClientRect(hWnd, &rc) || x < 0 || y < 0 || x >= rc.right || y >= rc.bottom)
        return CLR_INVALID;
    ClientToScreen(hWnd, &a);
    // The store's origin: what the host shows of the top-level window.
    const plat::cTopWindowInfo info = plat::GetTopWindowInfo(hTop);
    b = POINT{info.m_rcClient.left, info.m_rcClient.top};
    std::vector<DWORD> pixels;
    LONG w = 0, h = 0;
    // The caret is left out so that its blink phase cannot change the result.
    if (!plat::CopyWindowPixels(hTop, pixels, &w, &h, false))
        return CLR_INVALID;
    LONG sx = a.x - b.x, sy = a.y - b.y;
    // A child can reach past its top-level window, so a point inside its client area may still lie
    // outside the store.
    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
        return CLR_INVALID;
    DWORD p = pixels[static_cast<size_t>(sy) * w + sx];
    // The store holds 0x00RRGGBB and COLORREF is 0x00BBGGRR: 0x00112233 is returned as 0x00332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

SIZE PlatformTest_StoreSize(HWND hTop)
{
    std::vector<DWORD> pixels;
    LONG w = 0, h = 0;
    if (!plat::CopyWindowPixels(hTop, pixels, &w, &h, false))
        return SIZE{0, 0};
    return SIZE{w, h};
}

// A window that is gone or has no frame gives 0, whatever its button flags say.
UINT PlatformTest_TitleButtons(HWND hTop)
{
    const plat::cTopWindowInfo info = plat::GetTopWindowInfo(hTop);
    if (!info.m_bExists || !info.m_bDecorated)
        return 0;
    return (info.m_bCloseBox ? PLATFORMTEST_TITLE_CLOSE : 0) |
           (info.m_bMinimizeBox ? PLATFORMTEST_TITLE_MINIMIZE : 0) |
           (info.m_bMaximizeBox ? PLATFORMTEST_TITLE_MAXIMIZE : 0);
}

int PlatformTest_BeepCount()
{
    return plat::TheNullHost().m_nBeeps.load();
}

int PlatformTest_CursorShape()
{
    return plat::CurrentCursorShape();
}
