// The objects behind the DirectDraw interfaces. Internal to the platform layer.
#pragma once

#include "dx/dx_common.h"
#include "dx/dx_pixels.h"
#include "dx/dx_present.h"

#include <ddraw.h>

#include <memory>
#include <vector>

namespace plat
{

// Declares the COM objects that emulate DirectDraw 7 on top of the platform's pixel buffers and
// presenter. The DirectDraw object creates surfaces, palettes and clippers, and keeps the window,
// the emulated mode and a list of surfaces it does not own. A surface's picture lives in its
// shared core; the primary's pixels go to the host through PresentPrimary, with colours from
// ColorsFor. Palettes and clippers hold a reference on the DirectDraw object, whereas a surface
// can outlive it and is told so through ForgetDirectDraw. The cooperative level must be set before
// surfaces or palettes are created.
class cDirectDraw;

// Holds a full table of 256 colours at all times. A palette keeps its DirectDraw object alive, so
// that object cannot go before the last palette does.
class cDDPalette final : public IDirectDrawPalette
{
public:
    // pEntries must point to 256 readable entries, since that many are copied.
    explicit cDDPalette(cDirectDraw* pDD, const PALETTEENTRY* pEntries);
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetEntries(DWORD dwFlags, DWORD dwBase, DWORD dwNumEntries,
                                         LPPALETTEENTRY lpEntries) override;
    HRESULT STDMETHODCALLTYPE SetEntries(DWORD dwFlags, DWORD dwStartingEntry, DWORD dwCount,
                                         LPPALETTEENTRY lpEntries) override;

    // pColors must have room for 256 colours.
    void GetColors(RGBQUAD* pColors) const;

private:
    // Private, so a palette can only be destroyed by the delete in Release, when the last
    // reference goes.
    ~cDDPalette();
    cRefCount m_Ref;
    cDirectDraw* m_pDD;
    PALETTEENTRY m_Entries[256];
};

class cDDClipper final : public IDirectDrawClipper
{
public:
    explicit cDDClipper(cDirectDraw* pDD);
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND* lphWnd) override;
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD dwFlags, HWND hWnd) override;

    // Null until SetHWnd supplies a window; PresentPrimary then falls back to the cooperative
    // level's window.
    HWND Window() const { return m_hWnd; }

private:
    ~cDDClipper();
    cRefCount m_Ref;
    // Counted: the constructor takes a reference and the destructor gives it back.
    cDirectDraw* m_pDD;
    HWND m_hWnd = nullptr;
};

// The part of a surface that its GDI device contexts share: they may outlive the surface.
struct cSurfaceCore
{
    cPixels pixels;
    // Set through MarkLost on a mode change or a display loss. It sits in the core, so whoever
    // shares the core can see it too.
    bool bLost = false;
    RGBQUAD colors[256]{}; // P8: the colour table GDI draws with, taken at GetDC
};

// One class serves primaries, back buffers and plain offscreen surfaces. m_dwCaps tells them
// apart, and the chain members matter only to the first two.
class cDDSurface final : public IDirectDrawSurface7
{
public:
    // Construction alone is not enough: CreateSurface follows it with Create, and releases the
    // object when that fails.
    cDDSurface(cDirectDraw* pDD, DWORD dwCaps, bool bSystem);
    // False when the memory cannot be had (out of video memory: *pbNoVideo).
    bool Create(ePixFormat f, LONG w, LONG h, bool* pbNoVideo);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE7 lpDDSrcSurface, LPRECT lpSrcRect,
                                  DWORD dwFlags, LPDDBLTFX lpDDBltFx) override;
    HRESULT STDMETHODCALLTYPE BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpDDSrcSurface,
                                      LPRECT lpSrcRect, DWORD dwTrans) override;
    HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE7 lpDDSurfaceTargetOverride, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2 lpDDSCaps,
                                                 LPDIRECTDRAWSURFACE7* lplpDDAttachedSurface) override;
    HRESULT STDMETHODCALLTYPE GetDC(HDC* lphDC) override;
    HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE* lplpDDPalette) override;
    HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT lpDDPixelFormat) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2 lpDDSurfaceDesc) override;
    HRESULT STDMETHODCALLTYPE IsLost() override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT lpDestRect, LPDDSURFACEDESC2 lpDDSurfaceDesc, DWORD dwFlags,
                                   HANDLE hEvent) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hDC) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) override;
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpDDColorKey) override;
    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE lpDDPalette) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPRECT lpRect) override;

    // The flipping chain: the primary owns its back buffers; a back buffer knows its primary.
    void AttachBackBuffer(cDDSurface* pBack);
    bool IsPrimary() const { return (m_dwCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
    bool IsSystemMemory() const { return m_bSystem; }
    // True while a lock or a device context is outstanding.
    bool IsBusy() const { return m_bLocked || m_hDC != nullptr; }
    // Dereferences without a test, as MarkLost does, so m_Core must be set by then. The reference
    // does not keep the core alive.
    cSurfaceCore& Core() { return *m_Core; }
    cDDPalette* Palette() const { return m_pPalette; }
    void MarkLost() { m_Core->bLost = true; }
    // Called by the DirectDraw destructor on each surface still listed. After it, m_pDD must not
    // be used, because the object is about to vanish.
    void ForgetDirectDraw();
    void FillDesc(DDSURFACEDESC2& d) const;
    // Primary of a chain: rotates the buffers back until the first one (GDI's) is in front.
    HRESULT ShowGdiBuffer();

private:
    ~cDDSurface();
    HRESULT ClipDest(const RECT& rcWanted, RECT& rcClip) const;
    void Changed(); // shows the primary's new picture

    cRefCount m_Ref;
    cDirectDraw* m_pDD;
    DWORD m_dwCaps;
    bool m_bSystem;
    ULONGLONG m_cbVideo = 0;
    std::shared_ptr<cSurfaceCore> m_Core;
    std::vector<cDDSurface*> m_Backs; // primary of a chain: its back buffers (one reference each)
    cDDSurface* m_pFront = nullptr;   // back buffer: its primary
    // With a primary and two back buffers the chain has three pictures: two flips give 2, and the
    // third gives 0 again with GDI's buffer in front.
    size_t m_nPhase = 0;              // primary: flips since GDI's buffer was in front, modulo the chain
    bool m_bSrcKey = false;
    DDCOLORKEY m_Key{};
    cDDPalette* m_pPalette = nullptr;
    cDDClipper* m_pClipper = nullptr;
    bool m_bLocked = false;
    HDC m_hDC = nullptr;
};

// Has two bases, so a pointer that leaves as void must first be cast to IDirectDraw7.
class cDirectDraw final : public IDirectDraw7, public cDisplayListener
{
public:
    cDirectDraw();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper,
                                            IUnknown* pUnkOuter) override;
    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpDDColorArray,
                                            LPDIRECTDRAWPALETTE* lplpDDPalette, IUnknown* pUnkOuter) override;
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2 lpDDSurfaceDesc2,
                                            LPDIRECTDRAWSURFACE7* lplpDDSurface,
                                            IUnknown* pUnkOuter) override;
    HRESULT STDMETHODCALLTYPE FlipToGDISurface() override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC2 lpDDSurfaceDesc2) override;
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD lpdwFrequency) override;
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBPP, DWORD dwRefreshRate,
                                             DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) override;
    HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS2 lpDDSCaps2, LPDWORD lpdwTotal,
                                                 LPDWORD lpdwFree) override;

    void OnDisplayLost(HWND hWnd) override;
    void OnDisplayRegained(HWND hWnd) override;

    // For the surfaces.
    void SurfaceCreated(cDDSurface* p);
    // Must be called before a surface's memory goes, or m_Surfaces and m_pPrimary would keep a
    // dangling pointer.
    void SurfaceGone(cDDSurface* p);
    bool DisplayIsLost() const { return m_bDisplayLost; }
    bool IsExclusive() const { return m_bExclusive; }
    // The colours an 8-bit surface shows with: its own palette, else the primary's, else grey.
    void ColorsFor(const cDDSurface* p, RGBQUAD* pColors) const;
    // Sends the primary's picture to the host (the clipper's window when in a window).
    void PresentPrimary(const cDDSurface* pPrimary, const cDDClipper* pClipper);
    // Does nothing outside exclusive mode or when the state is already bOn.
    void SetDialogMode(bool bOn);

private:
    ~cDirectDraw();
    ePixFormat DisplayFormat() const;
    void DisplaySize(LONG& w, LONG& h) const;
    void LoseAll();

    cRefCount m_Ref;
    HWND m_hWnd = nullptr;
    // Zero until SetCooperativeLevel succeeds, since no flag set it accepts is zero. CreateSurface
    // and CreatePalette rely on that as their test.
    DWORD m_dwCoop = 0;
    bool m_bExclusive = false;
    DWORD m_dwModeWidth = 0; // 0: the desktop's mode
    DWORD m_dwModeHeight = 0;
    // The three mode fields are set and cleared together, so testing the width alone tells whether
    // a mode is in force.
    DWORD m_dwModeBpp = 0;
    bool m_bDisplayLost = false;
    bool m_bDialogMode = false;
    // Not counted. Set once the whole chain exists, cleared by SurfaceGone.
    cDDSurface* m_pPrimary = nullptr;
    // Not counted either; LoseAll and the destructor walk this list.
    std::vector<cDDSurface*> m_Surfaces;
    // Handed to PresentToHost on each present; as a member, its storage can last from one picture
    // to the next.
    std::vector<DWORD> m_Frame;
};

// Matches exact bit counts and masks; a layout it does not know gives ePixFormat::None, which
// callers must test for.
ePixFormat FormatFromPixelFormat(const DDPIXELFORMAT& pf);
// Overwrites the whole of pf, its dwSize included.
void PixelFormatFromFormat(ePixFormat f, DDPIXELFORMAT& pf);

} // namespace plat
