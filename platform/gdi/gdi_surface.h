// How the rest of the platform layer draws through GDI on pixels it owns: a window's back store
// (window DCs), a DirectDraw surface (its GetDC), a Direct3D font's glyph buffer. Also the display
// figures GetDeviceCaps answers with, and the bitmap half of resource loading. Internal to the
// platform layer.
#pragma once

#include "pixel_surface.h" // beside this header, so that tests of the targets can include it

#include <windows.h>

#include <memory>

namespace plat
{

// Pixels owned by someone else. A DC made on a target asks it for the pixels at every drawing call,
// so a target may move, reformat or lose its pixels between calls (a lost surface answers false and
// the call fails as on a lost surface).
class cDcTarget
{
public:
    virtual ~cDcTarget() = default;
    // The pixels as they are now; pColors must stay valid until the drawing call returns.
    virtual bool Describe(cPixelSurface& out) = 0;
    // After a drawing call: the part of the surface it may have changed (surface coordinates), so a
    // window can present it.
    virtual void Touched(const RECT& rcSurface) { (void)rcSurface; }
    // A window's pixels stand for the display: GetDeviceCaps answers with the display's depth, not
    // the store's.
    virtual bool ShowsDisplay() const { return false; }
    // Right after Describe, for a target that decides at every call where the DC draws (a window DC
    // kept across calls follows its window as it is shown, hidden or moved): the DC's origin and the
    // part it may draw on, as SetTargetDCView takes them. False: the view last set holds.
    virtual bool CurrentView(POINT& ptOrigin, RECT& rcVisible)
    {
        (void)ptOrigin;
        (void)rcVisible;
        return false;
    }
};

// A DC drawing into the target. It starts with the same objects and state as a memory DC; no bitmap
// can be selected into it. DeleteDC ends it; the target is released then.
HDC CreateTargetDC(std::shared_ptr<cDcTarget> target);

// Where the DC's coordinate (0, 0) lies on the target and the part of the target it may draw on
// (surface coordinates; null for all of it). A window DC is the client area's origin and the window's
// visible part (during painting, the update rectangle).
bool SetTargetDCView(HDC hdc, POINT ptOrigin, const RECT* prcVisible);
// The target a DC draws on; null for any other DC.
std::shared_ptr<cDcTarget> TargetOfDC(HDC hdc);

// The display that GetDeviceCaps describes for every DC that does not draw on a target: the host
// sets it at start-up. The default is 1920 x 1080 at 32 bits and 96 dots per inch.
struct cDisplayFormat
{
    LONG nWidth = 1920;
    LONG nHeight = 1080;
    int nBitCount = 32;
    int nDpi = 96;
};
void SetDisplayFormat(const cDisplayFormat& format);
cDisplayFormat GetDisplayFormat();

// A bitmap from a packed DIB: a BITMAPINFOHEADER (or the 12-byte core header), its masks and colour
// table, then the rows, as a bitmap resource holds it. Null when the data is short or inconsistent.
// With bDibSection false the result is a device bitmap of the display's format.
HBITMAP CreateBitmapFromPackedDib(const void* pData, size_t cbData, bool bDibSection);

// LoadImageA calls this for everything but bitmap files (resources, icons, cursors), once the
// resource work has registered it; until then such loads fail with ERROR_NOT_SUPPORTED.
typedef HANDLE (*tImageLoader)(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
void SetImageLoader(tImageLoader loader);

// FillRect takes a system colour index + 1 in place of a brush, as Windows does; the window work
// registers where those colours come from. Until then such values fail.
typedef COLORREF (*tSysColorSource)(int index);
void SetSysColorSource(tSysColorSource source);
tSysColorSource GetSysColorSource();

// The pixels of a bitmap, for hosts and tests that read pictures back.
bool GetBitmapSurface(HBITMAP hbm, cPixelSurface& out);

} // namespace plat
