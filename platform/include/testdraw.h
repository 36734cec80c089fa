// Controls that tests use to drive the drawing interfaces (DirectDraw, Direct3D 9, D3DX) and the
// display they draw on. Not for the programs.
#pragma once

#include "d3d9.h"

#include <string>
#include <vector>

// The desktop: its colour depth (8, 16, 24 or 32; what GetDeviceCaps(BITSPIXEL) of screen and
// window DCs, DirectDraw on the desktop and Direct3D's adapter mode report) and its refresh rate
// (0, the default: not known; GetAdapterDisplayMode reports it, ChangeDisplaySettingsA accepts only
// it).
void PlatformTest_SetDesktopDepth(int nBits);
void PlatformTest_SetDesktopRefreshRate(DWORD dwHz);
// The desktop's size in pixels (GetWindowRect and GetClientRect of the desktop window,
// GetSystemMetrics SM_CXSCREEN and SM_CYSCREEN); 1920 x 1080 by default.
void PlatformTest_SetDesktopSize(LONG nWidth, LONG nHeight);

// The capabilities the Direct3D device reports (D3DCAPS9 of the adapter and of its devices) in
// place of the software device's own: TextureCaps (D3DPTEXTURECAPS_POW2, _SQUAREONLY...),
// MaxTextureWidth and MaxTextureHeight, Caps2 and Caps3. Textures are still made at any size.
// PlatformTest_ResetD3DCaps returns to the device's own.
void PlatformTest_SetD3DCaps(DWORD dwTextureCaps, DWORD dwMaxTextureWidth, DWORD dwMaxTextureHeight,
                             DWORD dwCaps2, DWORD dwCaps3);
void PlatformTest_ResetD3DCaps();

// While set, Direct3DCreate9 gives null, as on a machine without Direct3D 9.
void PlatformTest_FailDirect3DCreate9(BOOL bFail);

// Calls that fail on demand. After nSkip more calls of the kind succeed, the next nCount fail
// (D3DERR_INVALIDCALL; DDERR_SURFACELOST for DirectDraw locks) without doing anything; nCount 0 ends
// the failures of that kind.
enum ePlatformTestCall
{
    PLATFORMTEST_D3D_LOCKRECT,           // IDirect3DSurface9 and IDirect3DTexture9 LockRect
    PLATFORMTEST_D3D_BUFFER_LOCK,        // vertex and index buffer Lock
    PLATFORMTEST_D3D_BEGINSCENE,         // IDirect3DDevice9::BeginScene
    PLATFORMTEST_D3D_SETRENDERTARGET,    // IDirect3DDevice9::SetRenderTarget
    PLATFORMTEST_D3D_CREATEVERTEXBUFFER, // IDirect3DDevice9::CreateVertexBuffer
    PLATFORMTEST_DD_LOCK,                // IDirectDrawSurface7::Lock
    PLATFORMTEST_D3DX_CREATEFONT,        // D3DXCreateFontIndirectA (E_OUTOFMEMORY)
    PLATFORMTEST_D3DX_CREATESPRITE,      // D3DXCreateSprite (E_OUTOFMEMORY)
    PLATFORMTEST_GDI_CREATEFONT,         // CreateFontIndirectA and CreateFontA (null)
    PLATFORMTEST_CALL_KINDS
};
void PlatformTest_FailCalls(ePlatformTestCall eCall, UINT nSkip, UINT nCount);
// How many calls of the kind were made since the last PlatformTest_ResetDrawControls.
UINT PlatformTest_CallCount(ePlatformTestCall eCall);
// Every control of this header back to its default (failures off, counts 0, own caps, rate 0); the
// desktop depth back to 32 bits and its size back to 1920 x 1080.
void PlatformTest_ResetDrawControls();

// The host's notices that a full-screen window lost the display and has it again (surfaces are lost
// and devices report the loss in between).
void PlatformTest_DisplayLost(HWND hWnd);
void PlatformTest_DisplayRegained(HWND hWnd);
// "Video" memory for surfaces and default-pool resources: 0 (the default) has no limit.
void PlatformTest_SetVideoMemoryBudget(ULONGLONG cbBudget);
// The last frame presented to the window: pixels 0x00RRGGBB top-down; false when none was.
BOOL PlatformTest_GetPresentedFrame(HWND hWnd, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight,
                                    unsigned& nCount);
// What a top-level window shows, as a display shows it (pixels 0x00RRGGBB top-down, the size of the
// pixels it keeps): the pixels GDI painted, with the last frame presented to it over them but for the
// parts GDI painted since that frame. False for a window without pixels.
BOOL PlatformTest_GetShownPixels(HWND hTop, std::vector<DWORD>& pixels, LONG& nWidth, LONG& nHeight);

// While the record is on, each line DrawTextA draws is kept in order, with whether the text's
// breaking ended it (its paragraph goes on in the next line) rather than the text's own line end:
// what a control laid out, read back as the lines it drew. Turning the record on or off empties it;
// PlatformTest_TakeDrawnText hands the lines over and empties it too.
struct cPlatformTestDrawnLine
{
    std::string m_strText;
    bool m_bWrapped;
};
void PlatformTest_RecordDrawnText(BOOL bOn);
std::vector<cPlatformTestDrawnLine> PlatformTest_TakeDrawnText();
