// DirectDraw surfaces: blits, flips, locks, GDI device contexts, colour keys, palettes, clippers
// and loss.
#include "dx/ddraw_internal.h"
#include "dx/dx_test_controls.h"

#include "gdi/gdi_surface.h"
#include "kernel/thread_state.h"

#include <algorithm>
#include <cstring>

namespace plat
{

namespace
{

// GDI drawing on a surface's pixels. The core outlives a surface released with its DC still out.
class cSurfaceDcTarget final : public cDcTarget
{
public:
    explicit cSurfaceDcTarget(std::shared_ptr<cSurfaceCore> core) : m_Core(std::move(core)) {}
    bool Describe(cPixelSurface& out) override
    {
        cPixels& p = m_Core->pixels;
        // A lost surface, or one without bytes, describes nothing, so a DC held across a loss has
        // no pixels to draw on.
        if (m_Core->bLost || p.m_Bytes.empty())
            return false;
        out.m_pTop = p.m_Bytes.data();
        out.m_nPitch = p.m_nPitch;
        out.m_nWidth = p.m_nWidth;
        out.m_nHeight = p.m_nHeight;
        out.m_nBitCount = PixBytes(p.m_eFormat) * 8;
        DWORD a;
        PixMasks(p.m_eFormat, out.m_dwRedMask, out.m_dwGreenMask, out.m_dwBlueMask, a);
        // GDI gets a pointer to the core's own colour table, which GetDC has filled before it
        // makes the DC. Formats other than P8 carry their colours in the masks and have no table.
        out.m_pColors = p.m_eFormat == ePixFormat::P8 ? m_Core->colors : nullptr;
        out.m_nColors = p.m_eFormat == ePixFormat::P8 ? 256 : 0;
        return true;
    }

private:
    std::shared_ptr<cSurfaceCore> m_Core;
};

// Empty rectangles pass: {5, 5, 5, 9} is valid, while a right edge left of the left edge is not.
bool ValidRect(const RECT& rc)
{
    return rc.left <= rc.right && rc.top <= rc.bottom;
}

// Right and bottom are exclusive, so they may equal the width and height. The order of the edges
// is not tested here, which is why callers run ValidRect first.
bool InsideSurface(const RECT& rc, const cPixels& p)
{
    return rc.left >= 0 && rc.top >= 0 && rc.right <= p.m_nWidth && rc.bottom <= p.m_nHeight;
}

// The bits that count when a pixel is compared with a colour key. Alpha is left out, so two pixels
// that differ only there match the same key; P8 compares the whole index.
DWORD KeyMask(ePixFormat f)
{
    DWORD r, g, b, a;
    PixMasks(f, r, g, b, a);
    return f == ePixFormat::P8 ? 0xFF : (r | g | b);
}

} // namespace

// The surface keeps its DirectDraw object alive with a reference and registers with it. The
// destructor undoes both.
cDDSurface::cDDSurface(cDirectDraw* pDD, DWORD dwCaps, bool bSystem)
    : m_pDD(pDD), m_dwCaps(dwCaps), m_bSystem(bSystem), m_Core(std::make_shared<cSurfaceCore>())
{
    m_pDD->AddRef();
    m_pDD->SurfaceCreated(this);
}

// Tells two failures apart: *pbNoVideo becomes true when the video memory budget is spent, and is
// left untouched when the allocation itself fails, so the caller must set it to false beforehand.
// The budget is reserved first and handed back if the allocation fails.
bool cDDSurface::Create(ePixFormat f, LONG w, LONG h, bool* pbNoVideo)
{
    // The primary of a window is the desktop, which takes no memory of the application's.
    bool bCounts = !m_bSystem && !(IsPrimary() && !m_pDD->IsExclusive());
    // Rows are rounded up to four bytes: 5 pixels of two bytes make 10 bytes, counted as (10 + 3)
    // & ~3 = 12, times the height.
    ULONGLONG cb = static_cast<ULONGLONG>((w * PixBytes(f) + 3) & ~3) * static_cast<ULONGLONG>(h);
    if (bCounts && !ReserveVideoMemory(cb))
    {
        *pbNoVideo = true;
        return false;
    }
    if (!m_Core->pixels.Allocate(f, w, h))
    {
        if (bCounts)
            ReleaseVideoMemory(cb);
        return false;
    }
    // Remembers what the destructor has to give back; zero for a surface that was not counted.
    m_cbVideo = bCounts ? cb : 0;
    return true;
}

cDDSurface::~cDDSurface()
{
    for (cDDSurface* p : m_Backs)
    {
        // The link to the front is cut before the Release. If that Release destroys the back
        // buffer, its destructor would otherwise erase itself from m_Backs while this loop walks
        // over it.
        p->m_pFront = nullptr;
        p->Release();
    }
    // A back buffer that goes before its front takes itself off the front's list, so that no dead
    // pointer stays in the flip chain.
    if (m_pFront)
    {
        auto& b = m_pFront->m_Backs;
        b.erase(std::remove(b.begin(), b.end(), this), b.end());
    }
    if (m_hDC)
        DeleteDC(m_hDC);
    if (m_pPalette)
        m_pPalette->Release();
    if (m_pClipper)
        m_pClipper->Release();
    ReleaseVideoMemory(m_cbVideo);
    if (m_pDD)
    {
        // The surface signs off before it drops its reference, as that Release may destroy the
        // DirectDraw object.
        m_pDD->SurfaceGone(this);
        m_pDD->Release();
    }
}

// Drops the pointer without a Release. From then on Changed, Flip, GetDC, Restore and the
// destructor find null and leave the DirectDraw object out.
void cDDSurface::ForgetDirectDraw()
{
    m_pDD = nullptr;
}

// Takes over the caller's reference: there is no AddRef here, yet the destructor releases each
// back buffer. The order of attaching is the order in which Flip passes the pixels along.
void cDDSurface::AttachBackBuffer(cDDSurface* pBack)
{
    m_Backs.push_back(pBack);
    pBack->m_pFront = this;
}

HRESULT cDDSurface::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cDDSurface::AddRef()
{
    return m_Ref.Add();
}

ULONG cDDSurface::Release()
{
    // The guard is taken before the count drops, so the destructor and its calls into the
    // DirectDraw object run under it.
    cDxCall call;
    ULONG n = m_Ref.Sub();
    if (n == 0)
        delete this;
    return n;
}

// To be called after each change of the pixels. Only a primary is presented; what is drawn on
// another surface shows once it is blitted or flipped to the primary.
void cDDSurface::Changed()
{
    if (m_pDD && IsPrimary())
        m_pDD->PresentPrimary(this, m_pClipper);
}

// With a clipper window the rectangle is cut to the window's client area and the surface, and
// hanging over the edge is no error. Without one it must lie wholly inside the surface. On failure
// out is not set.
HRESULT cDDSurface::ClipDest(const RECT& rc, RECT& out) const
{
    const cPixels& p = m_Core->pixels;
    if (!ValidRect(rc))
        return DDERR_INVALIDRECT;
    if (m_pClipper && m_pClipper->Window())
    {
        RECT win;
        // If the client area can't be had, an empty one stands in for it: everything is clipped
        // away and the blit succeeds without drawing.
        if (!ClientRectOnScreen(m_pClipper->Window(), win))
            win = RECT{0, 0, 0, 0};
        out.left = std::max<LONG>({rc.left, win.left, 0});
        out.top = std::max<LONG>({rc.top, win.top, 0});
        out.right = std::min({rc.right, win.right, p.m_nWidth});
        out.bottom = std::min({rc.bottom, win.bottom, p.m_nHeight});
        // Rectangles that don't meet come out inverted and are made empty. A destination from 100
        // to 200 and a window from 300 to 400 give left 300 and right 200, so right becomes 300.
        if (out.right < out.left)
            out.right = out.left;
        if (out.bottom < out.top)
            out.bottom = out.top;
        return DD_OK;
    }
    // A clipper without a window clips nothing.
    if (!InsideSurface(rc, p))
        return DDERR_INVALIDRECT;
    out = rc;
    return DD_OK;
}

// Either fills with a colour, which needs fx and takes no source, or copies from a source of the
// same pixel format. DDBLT_WAIT is accepted, but a busy surface is reported at once instead of
// waited for.
HRESULT cDDSurface::Blt(LPRECT lpDest, LPDIRECTDRAWSURFACE7 lpSrc, LPRECT lpSrcRect, DWORD dwFlags,
                        LPDDBLTFX fx)
{
    cDxCall call;
    if (dwFlags & ~(DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_WAIT))
        return DDERR_INVALIDPARAMS;
    if (m_Core->bLost)
        return DDERR_SURFACELOST;
    if (IsBusy())
        return DDERR_SURFACEBUSY;
    cPixels& dst = m_Core->pixels;
    RECT rcDest = lpDest ? *lpDest : RECT{0, 0, dst.m_nWidth, dst.m_nHeight};

    if (dwFlags & DDBLT_COLORFILL)
    {
        if (!fx || (fx->dwSize != sizeof(DDBLTFX) && fx->dwSize != DDBLTFX_SIZE_WIN32) || lpSrc ||
            (dwFlags & DDBLT_KEYSRC))
            return DDERR_INVALIDPARAMS;
        RECT rc;
        HRESULT hr = ClipDest(rcDest, rc);
        if (FAILED(hr))
            return hr;
        DWORD bits = static_cast<DWORD>(PixBytes(dst.m_eFormat) * 8);
        // Cuts the colour to the pixel's size: 16 bits give the mask (1 << 16) - 1 = 0xFFFF. At 32
        // bits the colour is used whole, since shifting a 32-bit value by 32 is undefined.
        DWORD v = bits >= 32 ? fx->dwFillColor : fx->dwFillColor & ((1u << bits) - 1);
        FillRect(dst, rc, v);
        Changed();
        return DD_OK;
    }

    auto* src = static_cast<cDDSurface*>(lpSrc);
    if (!src)
        return DDERR_INVALIDPARAMS;
    if (src->m_Core->bLost)
        return DDERR_SURFACELOST;
    // A blit within one surface has had its busy test above.
    if (src != this && src->IsBusy())
        return DDERR_SURFACEBUSY;
    cPixels& sp = src->m_Core->pixels;
    if (sp.m_eFormat != dst.m_eFormat)
        return DDERR_INVALIDPIXELFORMAT;
    RECT rcSrc = lpSrcRect ? *lpSrcRect : RECT{0, 0, sp.m_nWidth, sp.m_nHeight};
    if (!ValidRect(rcSrc) || !InsideSurface(rcSrc, sp))
        return DDERR_INVALIDRECT;
    bool bKeyed = (dwFlags & DDBLT_KEYSRC) != 0;
    if (bKeyed && !src->m_bSrcKey)
        return DDERR_NOCOLORKEY;
    RECT clip;
    HRESULT hr = ClipDest(rcDest, clip);
    if (FAILED(hr))
        return hr;
    // The sizes come from the rectangles before clipping. Taken from the clipped one, a plain copy
    // that hangs over the window's edge would look like a stretch.
    LONG dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    LONG sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    // Nothing to draw counts as success, and the stretch below never sees a zero size.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || clip.right <= clip.left || clip.bottom <= clip.top)
        return DD_OK;
    DWORD mask = KeyMask(sp.m_eFormat);
    DWORD lo = src->m_Key.dwColorSpaceLowValue & mask, hi = src->m_Key.dwColorSpaceHighValue & mask;
    if (dw == sw && dh == sh)
    {
        // The source loses the same strips as the destination. With a destination from -10 to 54,
        // a clip from 0 to 54 and a source from 0 to 64, the part copied runs from 0 + 10 = 10 to
        // 0 + 64 = 64.
        RECT part{rcSrc.left + (clip.left - rcDest.left), rcSrc.top + (clip.top - rcDest.top),
                  rcSrc.left + (clip.right - rcDest.left), rcSrc.top + (clip.bottom - rcDest.top)};
        if (bKeyed)
            CopyRectKeyed(dst, clip.left, clip.top, sp, part, lo, hi, mask);
        else
            CopyRect(dst, clip.left, clip.top, sp, part);
    }
    else
    {
        // The stretch gets the whole destination along with the clip, so the scale follows the
        // full rectangles and not the visible part.
        StretchRect(dst, rcDest, clip, sp, rcSrc, bKeyed, lo, hi, mask);
    }
    Changed();
    return DD_OK;
}

// The unclipped copy: the rectangle keeps its size and must fit the destination as it stands. An
// attached clipper makes it fail even when that clipper has no window.
HRESULT cDDSurface::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE7 lpSrc, LPRECT lpSrcRect, DWORD dwTrans)
{
    cDxCall call;
    if (dwTrans & ~(DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT))
        return DDERR_INVALIDPARAMS;
    auto* src = static_cast<cDDSurface*>(lpSrc);
    if (!src)
        return DDERR_INVALIDPARAMS;
    if (m_pClipper)
        return DDERR_BLTFASTCANTCLIP;
    if (m_Core->bLost || src->m_Core->bLost)
        return DDERR_SURFACELOST;
    if (IsBusy() || (src != this && src->IsBusy()))
        return DDERR_SURFACEBUSY;
    cPixels& dst = m_Core->pixels;
    cPixels& sp = src->m_Core->pixels;
    if (sp.m_eFormat != dst.m_eFormat)
        return DDERR_INVALIDPIXELFORMAT;
    RECT rc = lpSrcRect ? *lpSrcRect : RECT{0, 0, sp.m_nWidth, sp.m_nHeight};
    // The position is compared as unsigned before it is cast to LONG, so a negative value passed
    // as DWORD, such as -10 = 0xFFFFFFF6, is refused here and the sums below stay small.
    if (!ValidRect(rc) || !InsideSurface(rc, sp) || dwX > static_cast<DWORD>(dst.m_nWidth) ||
        dwY > static_cast<DWORD>(dst.m_nHeight))
        return DDERR_INVALIDRECT;
    LONG x = static_cast<LONG>(dwX), y = static_cast<LONG>(dwY);
    if (x + (rc.right - rc.left) > dst.m_nWidth || y + (rc.bottom - rc.top) > dst.m_nHeight)
        return DDERR_INVALIDRECT;
    bool bKeyed = (dwTrans & DDBLTFAST_SRCCOLORKEY) != 0;
    if (bKeyed && !src->m_bSrcKey)
        return DDERR_NOCOLORKEY;
    if (bKeyed)
    {
        DWORD mask = KeyMask(sp.m_eFormat);
        CopyRectKeyed(dst, x, y, sp, rc, src->m_Key.dwColorSpaceLowValue & mask,
                      src->m_Key.dwColorSpaceHighValue & mask, mask);
    }
    else
    {
        CopyRect(dst, x, y, sp, rc);
    }
    Changed();
    return DD_OK;
}

HRESULT cDDSurface::Flip(LPDIRECTDRAWSURFACE7 lpOverride, DWORD dwFlags)
{
    if (lpOverride || (dwFlags & ~(DDFLIP_WAIT | DDFLIP_NOVSYNC)))
        return DDERR_INVALIDPARAMS;
    // The new picture shows at the vertical blank: wait for it first, outside the lock.
    CheckSuspend();
    if (!(dwFlags & DDFLIP_NOVSYNC))
        WaitForVerticalBlankEmulated();
    // The chain is examined only now, because another thread may lock or lose a surface during the
    // wait.
    cDxCall call;
    if (!IsPrimary() || m_Backs.empty())
        return DDERR_NOTFLIPPABLE;
    if (m_Core->bLost)
        return DDERR_SURFACELOST;
    if (IsBusy())
        return DDERR_SURFACEBUSY;
    // All back buffers are tested before any pixels move, so a refused flip leaves the chain as it
    // was.
    for (cDDSurface* b : m_Backs)
    {
        if (b->m_Core->bLost)
            return DDERR_SURFACELOST;
        if (b->IsBusy())
            return DDERR_SURFACEBUSY;
    }
    // Front takes the first back buffer's pixels, each back buffer the next one's, the last the
    // old front's.
    cPixels old = std::move(m_Core->pixels);
    // Pixels change places while the surface objects stay, so the program's pointers keep their
    // roles. A front with A and backs with B and C end up as B, C, A.
    m_Core->pixels = std::move(m_Backs[0]->m_Core->pixels);
    for (size_t i = 0; i + 1 < m_Backs.size(); ++i)
        m_Backs[i]->m_Core->pixels = std::move(m_Backs[i + 1]->m_Core->pixels);
    m_Backs.back()->m_Core->pixels = std::move(old);
    // Counts how far the chain has turned from its first arrangement. With two back buffers it
    // goes 0, 1, 2, 0; ShowGdiBuffer turns back by this count.
    m_nPhase = (m_nPhase + 1) % (m_Backs.size() + 1);
    if (m_pDD)
        m_pDD->SetDialogMode(false);
    Changed();
    return DD_OK;
}

// Turns the chain back until the front holds the pixels it had at phase 0, then presents them.
// After one flip of A, B, C the order is B, C, A at phase 1; one step back restores A, B, C, and
// the phase becomes (1 + 3 - 1) % 3 = 0.
HRESULT cDDSurface::ShowGdiBuffer()
{
    if (m_Core->bLost)
        return DDERR_SURFACELOST;
    if (IsBusy())
        return DDERR_SURFACEBUSY;
    size_t n = m_Backs.size() + 1;
    while (m_nPhase != 0)
    {
        // One flip backwards: front takes the last back buffer's pixels.
        cPixels last = std::move(m_Backs.back()->m_Core->pixels);
        for (size_t i = m_Backs.size() - 1; i > 0; --i)
            m_Backs[i]->m_Core->pixels = std::move(m_Backs[i - 1]->m_Core->pixels);
        m_Backs[0]->m_Core->pixels = std::move(m_Core->pixels);
        m_Core->pixels = std::move(last);
        m_nPhase = (m_nPhase + n - 1) % n;
    }
    Changed();
    return DD_OK;
}

HRESULT cDDSurface::GetAttachedSurface(LPDDSCAPS2 lpCaps, LPDIRECTDRAWSURFACE7* pp)
{
    cDxCall call;
    if (!lpCaps || !pp)
        return DDERR_INVALIDPARAMS;
    *pp = nullptr;
    // The caps must be exactly DDSCAPS_BACKBUFFER; any further bit finds nothing. The first back
    // buffer is returned with a reference that the caller must release.
    if (lpCaps->dwCaps != DDSCAPS_BACKBUFFER || m_Backs.empty())
        return DDERR_NOTFOUND;
    m_Backs[0]->AddRef();
    *pp = m_Backs[0];
    return DD_OK;
}

HRESULT cDDSurface::GetDC(HDC* lphDC)
{
    cDxCall call;
    if (!lphDC)
        return DDERR_INVALIDPARAMS;
    *lphDC = nullptr;
    if (m_Core->bLost)
        return DDERR_SURFACELOST;
    // One DC at a time: the handle stays in m_hDC until ReleaseDC gets the same one back.
    if (m_hDC)
        return DDERR_DCALREADYCREATED;
    if (m_bLocked)
        return DDERR_SURFACEBUSY;
    // The colours go into the core before the DC exists, as the target hands GDI a pointer to that
    // table.
    if (m_Core->pixels.m_eFormat == ePixFormat::P8 && m_pDD)
        m_pDD->ColorsFor(this, m_Core->colors);
    m_hDC = CreateTargetDC(std::make_shared<cSurfaceDcTarget>(m_Core));
    if (!m_hDC)
        return DDERR_GENERIC;
    *lphDC = m_hDC;
    return DD_OK;
}

HRESULT cDDSurface::ReleaseDC(HDC hDC)
{
    cDxCall call;
    if (!m_hDC)
        return DDERR_NODC;
    if (hDC != m_hDC)
        return DDERR_INVALIDPARAMS;
    DeleteDC(m_hDC);
    m_hDC = nullptr;
    // Presented after the DC is gone, so that what GDI drew on a primary reaches the screen.
    Changed();
    return DD_OK;
}

HRESULT cDDSurface::GetPalette(LPDIRECTDRAWPALETTE* pp)
{
    cDxCall call;
    if (!pp)
        return DDERR_INVALIDPARAMS;
    *pp = m_pPalette;
    // The caller's pointer has been set to null by now, so it is defined on this failure too.
    if (!m_pPalette)
        return DDERR_NOPALETTEATTACHED;
    m_pPalette->AddRef();
    return DD_OK;
}

HRESULT cDDSurface::GetPixelFormat(LPDDPIXELFORMAT pf)
{
    cDxCall call;
    if (!pf || pf->dwSize != sizeof(DDPIXELFORMAT))
        return DDERR_INVALIDPARAMS;
    PixelFormatFromFormat(m_Core->pixels.m_eFormat, *pf);
    return DD_OK;
}

// Expects a description already cleared by ResetDesc: the back buffer count and the colour key are
// written only if the surface has them. dwFlags is assigned afresh, so Lock must add its own flag
// afterwards.
void cDDSurface::FillDesc(DDSURFACEDESC2& d) const
{
    const cPixels& p = m_Core->pixels;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    d.dwWidth = static_cast<DWORD>(p.m_nWidth);
    d.dwHeight = static_cast<DWORD>(p.m_nHeight);
    d.lPitch = p.m_nPitch;
    PixelFormatFromFormat(p.m_eFormat, d.ddpfPixelFormat);
    d.ddsCaps.dwCaps = m_dwCaps;
    if (!m_Backs.empty())
    {
        d.dwFlags |= DDSD_BACKBUFFERCOUNT;
        d.dwBackBufferCount = static_cast<DWORD>(m_Backs.size());
    }
    if (m_bSrcKey)
    {
        d.dwFlags |= DDSD_CKSRCBLT;
        d.ddckCKSrcBlt = m_Key;
    }
}

namespace
{

// Clears the parts of a description that its size covers, keeping the size.
bool ResetDesc(LPDDSURFACEDESC2 d)
{
    // Two sizes are accepted. With the Win32 one, clearing stops before ddsCaps, and of that part
    // FillDesc then writes dwCaps alone.
    if (!d || (d->dwSize != sizeof(DDSURFACEDESC2) && d->dwSize != DDSURFACEDESC2_SIZE_WIN32))
        return false;
    DWORD size = d->dwSize;
    std::memset(d, 0,
                size == sizeof(DDSURFACEDESC2) ? sizeof(DDSURFACEDESC2) : offsetof(DDSURFACEDESC2, ddsCaps));
    d->dwSize = size;
    return true;
}

} // namespace

HRESULT cDDSurface::GetSurfaceDesc(LPDDSURFACEDESC2 d)
{
    cDxCall call;
    if (!ResetDesc(d))
        return DDERR_INVALIDPARAMS;
    FillDesc(*d);
    return DD_OK;
}

HRESULT cDDSurface::IsLost()
{
    cDxCall call;
    return m_Core->bLost ? DDERR_SURFACELOST : DD_OK;
}

// Locks the surface as a whole; the rectangle only decides where lpSurface points. The description
// is cleared before the other checks, so a failed call can leave it empty but for its size.
HRESULT cDDSurface::Lock(LPRECT lpRect, LPDDSURFACEDESC2 d, DWORD dwFlags, HANDLE hEvent)
{
    cDxCall call;
    if (!ResetDesc(d) || hEvent || (dwFlags & ~(DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY)))
        return DDERR_INVALIDPARAMS;
    // A test can make the call report a loss even when bLost is false.
    if (m_Core->bLost || TestCallFails(PLATFORMTEST_DD_LOCK))
        return DDERR_SURFACELOST;
    if (IsBusy())
        return DDERR_SURFACEBUSY;
    cPixels& p = m_Core->pixels;
    RECT rc = lpRect ? *lpRect : RECT{0, 0, p.m_nWidth, p.m_nHeight};
    if (!ValidRect(rc) || !InsideSurface(rc, p))
        return DDERR_INVALIDRECT;
    FillDesc(*d);
    d->dwFlags |= DDSD_LPSURFACE;
    // Points at the rectangle's top left pixel: a left edge of 10 at two bytes a pixel lies 20
    // bytes into the row. The caller steps from row to row by lPitch.
    d->lpSurface = p.Row(rc.top) + static_cast<size_t>(rc.left) * static_cast<size_t>(PixBytes(p.m_eFormat));
    m_bLocked = true;
    return DD_OK;
}

HRESULT cDDSurface::Unlock(LPRECT)
{
    cDxCall call;
    if (!m_bLocked)
        return DDERR_NOTLOCKED;
    // The lock ends before the loss is tested, so a surface lost while locked does not stay
    // locked.
    m_bLocked = false;
    if (m_Core->bLost)
        return DDERR_SURFACELOST;
    Changed();
    return DD_OK;
}

HRESULT cDDSurface::Restore()
{
    cDxCall call;
    if (!m_Core->bLost)
        return DD_OK;
    // Surfaces can't come back while the display itself is lost; the program has to try again
    // later.
    if (m_pDD && m_pDD->DisplayIsLost())
        return DDERR_WRONGMODE;
    auto restoreOne = [](cDDSurface* s)
    {
        if (!s->m_Core->bLost)
            return;
        s->m_Core->bLost = false;
        // The pixels of a video memory surface come back as zeros and must be drawn anew, whereas
        // a system memory surface keeps its bytes.
        if (!s->m_bSystem)
            std::fill(s->m_Core->pixels.m_Bytes.begin(), s->m_Core->pixels.m_Bytes.end(), BYTE(0));
    };
    restoreOne(this);
    for (cDDSurface* b : m_Backs)
        restoreOne(b);
    return DD_OK;
}

HRESULT cDDSurface::SetClipper(LPDIRECTDRAWCLIPPER lpClipper)
{
    cDxCall call;
    auto* c = static_cast<cDDClipper*>(lpClipper);
    // The new clipper is referenced before the old one is released. Setting the same one again
    // would otherwise drop its last reference in between.
    if (c)
        c->AddRef();
    if (m_pClipper)
        m_pClipper->Release();
    m_pClipper = c;
    return DD_OK;
}

// Handles source keys alone, and a null key switches keying off. Blits compare against the range
// from low to high, both cut by KeyMask.
HRESULT cDDSurface::SetColorKey(DWORD dwFlags, LPDDCOLORKEY lpKey)
{
    cDxCall call;
    if (!(dwFlags & DDCKEY_SRCBLT) || (dwFlags & ~(DDCKEY_SRCBLT | DDCKEY_COLORSPACE)))
        return DDERR_INVALIDPARAMS;
    if (!lpKey)
    {
        m_bSrcKey = false;
        return DD_OK;
    }
    m_bSrcKey = true;
    m_Key.dwColorSpaceLowValue = lpKey->dwColorSpaceLowValue;
    // Without DDCKEY_COLORSPACE the key is the single low colour and the high value is ignored.
    // With it, a high value below the low one is raised: low 5 and high 3 become 5 to 5.
    m_Key.dwColorSpaceHighValue = (dwFlags & DDCKEY_COLORSPACE)
                                      ? std::max(lpKey->dwColorSpaceHighValue, lpKey->dwColorSpaceLowValue)
                                      : lpKey->dwColorSpaceLowValue;
    return DD_OK;
}

HRESULT cDDSurface::SetPalette(LPDIRECTDRAWPALETTE lpPalette)
{
    cDxCall call;
    if (m_Core->pixels.m_eFormat != ePixFormat::P8)
        return DDERR_NOTPALETTIZED;
    auto* p = static_cast<cDDPalette*>(lpPalette);
    // As in SetClipper, the reference is added first so that setting the same palette again keeps
    // it alive. Null detaches the palette.
    if (p)
        p->AddRef();
    if (m_pPalette)
        m_pPalette->Release();
    m_pPalette = p;
    return DD_OK;
}

} // namespace plat
