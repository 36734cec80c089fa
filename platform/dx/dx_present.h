// Where the drawing interfaces send what the screen shows, and how the host tells them that a
// full-screen window lost the display. Internal to the platform layer.
//
// A host that shows windows calls SetPresentTarget at start-up with its own target: it receives
// every frame (DirectDraw flips and blits onto the primary, Direct3D presents) and answers where a
// window's client area lies on the screen. When a full-screen window loses the display (another
// window takes the focus, the user switches away), the host calls DisplayLost for it, and
// DisplayRegained when it has the display again: surfaces are lost and devices report the loss in
// between. Without a target (the null host) frames are kept for tests to read.
#pragma once

#include <windows.h>

#include <vector>

namespace plat
{

struct cPixels;

class cPresentTarget
{
public:
    virtual ~cPresentTarget() = default;
    // A whole frame for the window hWnd: nWidth x nHeight pixels 0x00RRGGBB, rows top-down. In full
    // screen the frame is the emulated display mode (640 x 480): show it scaled to fit the screen,
    // keeping its aspect; in a window it is the client area's picture.
    virtual void PresentFrame(HWND hWnd, const DWORD* pPixels, LONG nWidth, LONG nHeight,
                              bool bFullScreen) = 0;
    // The window's client area in screen coordinates; false for a window the host does not know.
    virtual bool GetClientRectOnScreen(HWND hWnd, RECT& rcScreen) = 0;
    // A full-screen window lets GDI's windows show over its frame (dialog boxes) or stops doing so.
    virtual void DialogModeChanged(HWND hWnd, bool bDialogs)
    {
        (void)hWnd;
        (void)bDialogs;
    }
};

// Null goes back to keeping frames.
void SetPresentTarget(cPresentTarget* pTarget);

// The host's notices of display loss. Any thread.
void DisplayLost(HWND hWnd);
void DisplayRegained(HWND hWnd);

// ---- Without a host target (null host and tests) -----------------------------------------------

struct cPresentedFrame
{
    LONG nWidth = 0;
    LONG nHeight = 0;
    bool bFullScreen = false;
    unsigned nCount = 0;       // frames presented to the window so far
    std::vector<DWORD> pixels; // 0x00RRGGBB, top-down
};
// The last frame presented to hWnd; false when none was.
bool GetPresentedFrame(HWND hWnd, cPresentedFrame& out);
void ForgetPresentedFrames();
// Where the kept windows' client areas lie: (0, 0, 640, 480) unless set.
void SetKeptClientRect(HWND hWnd, const RECT& rcScreen);
// The null host's notices: GDI painted into rc of a top-level window's pixels (store coordinates);
// a top-level window is gone.
void KeptWindowPainted(HWND hTop, const RECT& rc);
void KeptWindowGone(HWND hTop);
// What a top-level window shows, as a display shows it: its GDI pixels with the last frame kept for
// it over them, but for the parts GDI painted since that frame. False for a window without pixels.
bool GetShownPixels(HWND hTop, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight);

// "Video" memory: without a budget (0, the default) there is no figure and no limit. With one,
// video-memory surfaces and default-pool resources beyond it fail as out of video memory, and the
// memory queries report it.
void SetVideoMemoryBudget(ULONGLONG cbBudget);

// ---- For the drawing interfaces ----------------------------------------------------------------

// Shows rc of the pixels (of an 8-bit surface through pColors) as the window's frame, converted into
// frame (the caller's buffer, kept from present to present). A headless run that writes no pictures
// counts the frame and has no use for its pixels: they are not converted then.
void PresentToHost(HWND hWnd, const cPixels& px, const RECT& rc, const RGBQUAD* pColors, bool bFullScreen,
                   std::vector<DWORD>& frame);
bool ClientRectOnScreen(HWND hWnd, RECT& rcScreen);
void NotifyDialogMode(HWND hWnd, bool bDialogs);

ULONGLONG VideoMemoryBudget();
ULONGLONG VideoMemoryUsed();
// False when the budget does not allow it.
bool ReserveVideoMemory(ULONGLONG cb);
void ReleaseVideoMemory(ULONGLONG cb);

// Objects that care about display loss (DirectDraw objects, Direct3D devices). Called with the
// drawing lock held.
class cDisplayListener
{
public:
    virtual void OnDisplayLost(HWND hWnd) = 0;
    virtual void OnDisplayRegained(HWND hWnd) = 0;

protected:
    ~cDisplayListener() = default;
};
void AddDisplayListener(cDisplayListener* p);
void RemoveDisplayListener(cDisplayListener* p);

// Sleeps until the next vertical blank of the emulated 60 Hz display (from the layer's clock).
void WaitForVerticalBlankEmulated();

} // namespace plat
