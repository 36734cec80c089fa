// How the SDL host shows the drawing interfaces' frames. Internal to the platform layer.
//
// A windowed frame is the picture of a window's client area: it is drawn over the GDI pixels of that
// area at every repaint of the window, until GDI paints there again (then GDI's pixels show in the
// painted part until the next frame). A full-screen frame is the emulated 640 x 480 display: the
// window's SDL window covers the whole display, without borders, and shows the frame scaled to fit,
// its aspect kept, black around it; GDI's pixels of that window do not show, and pointer positions
// are turned back into the frame's pixels (the window manager's geometry of the window stays what
// the program gave it). While the full-screen window lets dialogs
// show (FlipToGDISurface, SetDialogBoxMode), it stops staying on top, and the layer's other top-level
// windows, message boxes among them, show above it.
//
// Frames arrive on the drawing thread; the frame book keeps a copy under its lock and the host's
// thread, the only one that calls SDL, composes and uploads it at its next pump.
#pragma once

// Relative, so that the host tests can include it.
#include "../../dx/dx_present.h"
#include "../host.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

struct SDL_Window;

namespace plat
{

// Where a picture of nSrcW x nSrcH lands in an area of nDstW x nDstH when it is made as large as
// fits with its aspect kept, centred (bars above and below or left and right). Empty when either
// size is empty.
RECT FitKeepingAspect(LONG nSrcW, LONG nSrcH, LONG nDstW, LONG nDstH);

// Nearest-pixel scaling of src (nSrcW x nSrcH, rows top-down) onto rcDest of dst (nDstW x nDstH),
// clipped to dst; pixels of dst inside any rectangle of skip (dst coordinates) keep their value.
void ScaleFrame(const DWORD* src, LONG nSrcW, LONG nSrcH, DWORD* dst, LONG nDstW, LONG nDstH,
                const RECT& rcDest, const std::vector<RECT>& skip = {});

// A desktop that puts its frame where the window was asked to be leaves the window itself lower
// right by the frame's left and top sizes; each later run would ask for that place and come back
// further off. True when ptNow is ptAsked shifted by exactly a frame of nLeft x nTop that is there.
bool ShiftedByBorders(POINT ptAsked, POINT ptNow, int nLeft, int nTop);

// Where a frame presented to hWnd goes: its top-level window, and the rectangle of that window's
// client area it covers (hWnd's client area; the whole frame in full screen). False for a window
// that is gone.
bool FrameDestination(HWND hWnd, LONG nWidth, LONG nHeight, bool bFullScreen, HWND& hTop, RECT& rcDest);

// The last frame of each top-level window (the null host keeps one too, for the pictures of what its
// windows show). Every call is safe on any thread.
class cFrameBook
{
public:
    // A frame for hTop. Windowed, rcDest is where it goes in hTop's client area (a frame of another
    // size is scaled to it).
    void Frame(HWND hTop, const DWORD* pPixels, LONG nWidth, LONG nHeight, bool bFullScreen,
               const RECT& rcDest);
    // GDI drew into rc of hTop's client area.
    void Painted(HWND hTop, const RECT& rc);
    void SetDialogs(HWND hTop, bool bDialogs);
    void Forget(HWND hTop);

    bool HasFrame(HWND hTop) const;
    bool FrameSize(HWND hTop, LONG& nWidth, LONG& nHeight) const;
    // The last frame of hTop was a full-screen one.
    bool FullScreen(HWND hTop) const;
    std::vector<HWND> FullScreenWindows() const;
    // hTop is full screen and lets the layer's other windows show over it.
    bool Dialogs(HWND hTop) const;
    // The windows whose frame or dialog mode changed since the last call.
    std::set<HWND> TakeChanged();

    // What hTop's SDL window shows, nOutW x nOutH. Windowed: px holds the GDI pixels (w x h) and
    // gets the frame drawn over them. Full screen: px becomes nOutW x nOutH with the frame fitted and
    // black around it. False (px untouched) when hTop has no frame.
    bool Compose(HWND hTop, std::vector<DWORD>& px, LONG& w, LONG& h, LONG nOutW, LONG nOutH) const;

private:
    struct cEntry
    {
        std::vector<DWORD> m_vPixels;
        LONG m_nWidth = 0;
        LONG m_nHeight = 0;
        bool m_bFullScreen = false;
        bool m_bDialogs = false;
        RECT m_rcDest{0, 0, 0, 0};
        std::vector<RECT> m_vPainted; // GDI's since the frame (windowed)
    };
    mutable std::mutex m_Lock;
    std::map<HWND, cEntry> m_Entries;
    std::set<HWND> m_Changed;
};

// The SDL host's present target: installed while the host runs.
class cSdlPresent : public cPresentTarget
{
public:
    // Any thread.
    void PresentFrame(HWND hWnd, const DWORD* pPixels, LONG nWidth, LONG nHeight, bool bFullScreen) override;
    bool GetClientRectOnScreen(HWND hWnd, RECT& rcScreen) override;
    void DialogModeChanged(HWND hWnd, bool bDialogs) override;
    cFrameBook& Frames() { return m_Frames; }

    // ---- The host's thread --------------------------------------------------------------------
    // Makes the SDL window follow the window's frames: full screen or not, on top or not. True when
    // the window has just begun to let dialogs show over it (the host raises its other windows).
    bool Follow(HWND hTop, SDL_Window* pWindow, const cTopWindowInfo& info);
    void Forget(HWND hTop);
    // The SDL window is shown full screen: its own moves and sizes are not the window's.
    bool ShownFullScreen(HWND hTop) const { return m_FullShown.count(hTop) != 0; }
    // A point of the SDL window (x, y) to the window's client coordinates.
    void MapPoint(HWND hTop, SDL_Window* pWindow, int& x, int& y) const;
    // Display loss: a full-screen window minimised, or the program's windows losing the focus, lose
    // the display; the window has it again when it is restored or gets the focus back.
    void Minimized(HWND hTop);
    void Deactivated();
    void Reactivated();

private:
    cFrameBook m_Frames;
    std::map<HWND, SDL_Window*> m_Windows;
    std::set<HWND> m_FullShown;
    std::set<HWND> m_DialogsShown;
    std::set<HWND> m_Lost;
};

} // namespace plat
