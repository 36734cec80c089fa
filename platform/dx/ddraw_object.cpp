// The DirectDraw object: cooperative levels, emulated display modes, surface creation, palettes,
// clippers, the display queries, and display loss.
#include "dx/ddraw_internal.h"

#include "gdi/gdi_surface.h"
#include "kernel/thread_state.h"

#include <algorithm>
#include <cstring>

namespace plat
{

// Implements the DirectDraw object with its palettes and clippers, and translates pixel formats
// between DirectDraw's masks and the platform's own enum. SetCooperativeLevel comes first, then
// optionally SetDisplayMode, and then CreateSurface, which takes its default size and format from
// the mode in force. Mode changes and display loss do not free surfaces but mark every listed one
// lost. Pictures leave through PresentPrimary, which picks the target window and colours and hands
// the pixels to the host. Reference counts tie palettes and clippers to the object, while surfaces
// are only listed and get detached when it dies.
ePixFormat FormatFromPixelFormat(const DDPIXELFORMAT& pf)
{
    if (!(pf.dwFlags & DDPF_RGB))
        return ePixFormat::None;
    switch (pf.dwRGBBitCount)
    {
        case 8:
            return (pf.dwFlags & DDPF_PALETTEINDEXED8) ? ePixFormat::P8 : ePixFormat::None;
        case 16:
            if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0 && pf.dwBBitMask == 0x001F)
                return ePixFormat::R5G6B5;
            if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0 && pf.dwBBitMask == 0x001F)
                return (pf.dwFlags & DDPF_ALPHAPIXELS) && pf.dwRGBAlphaBitMask == 0x8000
                           ? ePixFormat::A1R5G5B5
                           : ePixFormat::X1R5G5B5;
            return ePixFormat::None;
        case 32:
            if (pf.dwRBitMask == 0xFF0000 && pf.dwGBitMask == 0xFF00 && pf.dwBBitMask == 0xFF)
                return (pf.dwFlags & DDPF_ALPHAPIXELS) && pf.dwRGBAlphaBitMask == 0xFF000000
                           ? ePixFormat::A8R8G8B8
                           : ePixFormat::X8R8G8B8;
            return ePixFormat::None;
    }
    return ePixFormat::None;
}

// The masks come from PixMasks, and the alpha flag follows from whether the alpha mask is
// non-zero, so X1R5G5B5 and A1R5G5B5 stay distinct when read back by FormatFromPixelFormat.
void PixelFormatFromFormat(ePixFormat f, DDPIXELFORMAT& pf)
{
    std::memset(&pf, 0, sizeof pf);
    pf.dwSize = sizeof(DDPIXELFORMAT);
    pf.dwFlags = DDPF_RGB;
    pf.dwRGBBitCount = static_cast<DWORD>(PixBytes(f) * 8);
    if (f == ePixFormat::P8)
        pf.dwFlags |= DDPF_PALETTEINDEXED8;
    PixMasks(f, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, pf.dwRGBAlphaBitMask);
    if (pf.dwRGBAlphaBitMask)
        pf.dwFlags |= DDPF_ALPHAPIXELS;
}

// ---- Palette -----------------------------------------------------------------------------------

cDDPalette::cDDPalette(cDirectDraw* pDD, const PALETTEENTRY* pEntries) : m_pDD(pDD)
{
    // Paired with the Release in the destructor; without it m_pDD could dangle while the
    // application still holds the palette.
    m_pDD->AddRef();
    std::memcpy(m_Entries, pEntries, sizeof m_Entries);
}

cDDPalette::~cDDPalette()
{
    // This may be the last reference, in which case the DirectDraw object is destroyed here too.
    m_pDD->Release();
}

HRESULT cDDPalette::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cDDPalette::AddRef()
{
    return m_Ref.Add();
}

ULONG cDDPalette::Release()
{
    cDxCall call;
    ULONG n = m_Ref.Sub();
    // The class is final, so this delete runs the right destructor although the interface has no
    // virtual one. The count is returned from a local, as no member may be read after the delete.
    if (n == 0)
        delete this;
    return n;
}

HRESULT cDDPalette::GetEntries(DWORD dwFlags, DWORD dwBase, DWORD dwNum, LPPALETTEENTRY lpEntries)
{
    cDxCall call;
    // dwBase is tested first so that 256 - dwBase cannot wrap, and the sum dwBase + dwNum, which
    // could overflow, is never formed. From base 250, 6 entries pass and 7 are refused. A count of
    // zero passes and copies nothing.
    if (dwFlags != 0 || !lpEntries || dwBase >= 256 || dwNum > 256 - dwBase)
        return DDERR_INVALIDPARAMS;
    std::memcpy(lpEntries, m_Entries + dwBase, dwNum * sizeof(PALETTEENTRY));
    return DD_OK;
}

HRESULT cDDPalette::SetEntries(DWORD dwFlags, DWORD dwStart, DWORD dwCount, LPPALETTEENTRY lpEntries)
{
    cDxCall call;
    // Same range rule as GetEntries: the run must end at or before entry 255, or nothing is
    // written at all.
    if (dwFlags != 0 || !lpEntries || dwStart >= 256 || dwCount > 256 - dwStart)
        return DDERR_INVALIDPARAMS;
    std::memcpy(m_Entries + dwStart, lpEntries, dwCount * sizeof(PALETTEENTRY));
    return DD_OK;
}

void cDDPalette::GetColors(RGBQUAD* pColors) const
{
    // PALETTEENTRY stores red first and RGBQUAD blue first, so the fields are swapped one by one:
    // red 255, green 128, blue 0 becomes {0, 128, 255, 0}. peFlags is dropped.
    for (int i = 0; i < 256; ++i)
        pColors[i] = RGBQUAD{m_Entries[i].peBlue, m_Entries[i].peGreen, m_Entries[i].peRed, 0};
}

// ---- Clipper -----------------------------------------------------------------------------------

cDDClipper::cDDClipper(cDirectDraw* pDD) : m_pDD(pDD)
{
    m_pDD->AddRef();
}

cDDClipper::~cDDClipper()
{
    m_pDD->Release();
}

HRESULT cDDClipper::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cDDClipper::AddRef()
{
    return m_Ref.Add();
}

ULONG cDDClipper::Release()
{
    cDxCall call;
    ULONG n = m_Ref.Sub();
    if (n == 0)
        delete this;
    return n;
}

HRESULT cDDClipper::GetHWnd(HWND* lphWnd)
{
    cDxCall call;
    if (!lphWnd)
        return DDERR_INVALIDPARAMS;
    *lphWnd = m_hWnd;
    return DD_OK;
}

HRESULT cDDClipper::SetHWnd(DWORD dwFlags, HWND hWnd)
{
    cDxCall call;
    if (dwFlags != 0)
        return DDERR_INVALIDPARAMS;
    // Null is accepted and takes the window away again. No reference or ownership of the window is
    // involved.
    m_hWnd = hWnd;
    return DD_OK;
}

// ---- DirectDraw --------------------------------------------------------------------------------

cDirectDraw::cDirectDraw()
{
    // From here on OnDisplayLost and OnDisplayRegained can be called, for any window; both compare
    // it with m_hWnd.
    AddDisplayListener(this);
}

cDirectDraw::~cDirectDraw()
{
    // Unregisters first, so that no display callback reaches an object that is being torn down.
    RemoveDisplayListener(this);
    // Surfaces still alive keep working on their own pixels but no longer present.
    for (cDDSurface* p : m_Surfaces)
        p->ForgetDirectDraw();
}

HRESULT cDirectDraw::QueryInterface(REFIID riid, void** ppv)
{
    // The cast picks the IDirectDraw7 base, so the caller gets an interface pointer and not one to
    // the listener base.
    return QueryOne(static_cast<IDirectDraw7*>(this), IID_IDirectDraw7, riid, ppv);
}

ULONG cDirectDraw::AddRef()
{
    return m_Ref.Add();
}

ULONG cDirectDraw::Release()
{
    cDxCall call;
    ULONG n = m_Ref.Sub();
    if (n == 0)
        delete this;
    return n;
}

// The emulated mode wins over the desktop's depth. Depths up to 8 become P8 and 16 becomes R5G6B5;
// all others, 24 included, are treated as X8R8G8B8.
ePixFormat cDirectDraw::DisplayFormat() const
{
    int bpp = m_dwModeBpp ? static_cast<int>(m_dwModeBpp) : GetDisplayFormat().nBitCount;
    if (bpp <= 8)
        return ePixFormat::P8;
    return bpp == 16 ? ePixFormat::R5G6B5 : ePixFormat::X8R8G8B8;
}

void cDirectDraw::DisplaySize(LONG& w, LONG& h) const
{
    if (m_dwModeWidth)
    {
        w = static_cast<LONG>(m_dwModeWidth);
        h = static_cast<LONG>(m_dwModeHeight);
        return;
    }
    cDisplayFormat d = GetDisplayFormat();
    w = d.nWidth;
    h = d.nHeight;
}

HRESULT cDirectDraw::SetCooperativeLevel(HWND hWnd, DWORD dwFlags)
{
    cDxCall call;
    const DWORD known = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NORMAL | DDSCL_EXCLUSIVE;
    if (dwFlags & ~known)
        return DDERR_INVALIDPARAMS;
    bool bExclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
    bool bFull = (dwFlags & DDSCL_FULLSCREEN) != 0;
    bool bNormal = (dwFlags & DDSCL_NORMAL) != 0;
    // Exclusive and fullscreen must come together, exactly one of normal and exclusive must be
    // set, and exclusive needs a window. Flags of 0 fail here because both bNormal and bExclusive
    // are false, which keeps m_dwCoop non-zero after success.
    if (bExclusive != bFull || bNormal == bExclusive || (bExclusive && !hWnd))
        return DDERR_INVALIDPARAMS;
    // Leaving exclusive mode also drops the emulated mode, which marks the surfaces lost.
    // Otherwise a windowed application would go on seeing 640x480 as its display.
    if (m_bExclusive && !bExclusive && m_dwModeWidth)
        RestoreDisplayMode();
    m_hWnd = hWnd;
    m_dwCoop = dwFlags;
    m_bExclusive = bExclusive;
    return DD_OK;
}

HRESULT cDirectDraw::SetDisplayMode(DWORD w, DWORD h, DWORD bpp, DWORD rate, DWORD dwFlags)
{
    cDxCall call;
    if (dwFlags != 0)
        return DDERR_INVALIDPARAMS;
    // Only an exclusive owner may change the mode, so SetCooperativeLevel has to come first.
    if (!m_bExclusive)
        return DDERR_NOEXCLUSIVEMODE;
    // The one emulated size is 640x480, at 8, 16 or 32 bits. A rate of 0 leaves the choice open;
    // 60 is the only rate that can be named.
    if (w != 640 || h != 480 || (bpp != 8 && bpp != 16 && bpp != 32) || (rate != 0 && rate != 60))
        return DDERR_INVALIDMODE;
    // Repeating the current mode leaves the surfaces valid. The first call after the desktop's
    // mode always differs, because the stored width is then 0.
    if (w != m_dwModeWidth || h != m_dwModeHeight || bpp != m_dwModeBpp)
        LoseAll(); // as a real mode change does
    m_dwModeWidth = w;
    m_dwModeHeight = h;
    m_dwModeBpp = bpp;
    return DD_OK;
}

HRESULT cDirectDraw::RestoreDisplayMode()
{
    cDxCall call;
    // With no mode set there is nothing to undo, so surfaces are not marked lost for a needless
    // call.
    if (m_dwModeWidth)
        LoseAll();
    m_dwModeWidth = m_dwModeHeight = m_dwModeBpp = 0;
    return DD_OK;
}

HRESULT cDirectDraw::GetDisplayMode(LPDDSURFACEDESC2 d)
{
    cDxCall call;
    if (!d || (d->dwSize != sizeof(DDSURFACEDESC2) && d->dwSize != DDSURFACEDESC2_SIZE_WIN32))
        return DDERR_INVALIDPARAMS;
    // The caller's dwSize is saved because the memset wipes it, and is put back afterwards. For
    // the second accepted size only the fields before ddsCaps are cleared; everything filled in
    // below lies in that part.
    DWORD size = d->dwSize;
    std::memset(d, 0,
                size == sizeof(DDSURFACEDESC2) ? sizeof(DDSURFACEDESC2) : offsetof(DDSURFACEDESC2, ddsCaps));
    d->dwSize = size;
    LONG w, h;
    DisplaySize(w, h);
    ePixFormat f = DisplayFormat();
    d->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    d->dwWidth = static_cast<DWORD>(w);
    d->dwHeight = static_cast<DWORD>(h);
    // Rounds the row up to a multiple of 4 bytes: 641 pixels of 2 bytes make 1282, which becomes
    // 1284, while 640 pixels make 1280 and stay.
    d->lPitch = (w * PixBytes(f) + 3) & ~3;
    // 60 matches the rate SetDisplayMode accepts; 0 stands for the desktop's unknown rate.
    d->dwRefreshRate = m_dwModeWidth ? 60 : 0;
    PixelFormatFromFormat(f, d->ddpfPixelFormat);
    return DD_OK;
}

HRESULT cDirectDraw::GetMonitorFrequency(LPDWORD lpdwFrequency)
{
    cDxCall call;
    if (!lpdwFrequency)
        return DDERR_INVALIDPARAMS;
    if (!m_dwModeWidth)
        return DDERR_UNSUPPORTED; // the desktop's rate is not known here
    *lpdwFrequency = 60;
    return DD_OK;
}

HRESULT cDirectDraw::WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent)
{
    // Only the plain blocking wait for the start of the blank is offered; event-based waits are
    // refused.
    if (dwFlags != DDWAITVB_BLOCKBEGIN || hEvent)
        return DDERR_INVALIDPARAMS;
    // Unlike the queries around it, this method opens no cDxCall, so none of its own spans the
    // wait.
    CheckSuspend();
    WaitForVerticalBlankEmulated();
    return DD_OK;
}

HRESULT cDirectDraw::GetAvailableVidMem(LPDDSCAPS2 lpCaps, LPDWORD lpdwTotal, LPDWORD lpdwFree)
{
    cDxCall call;
    if (!lpCaps || (!lpdwTotal && !lpdwFree))
        return DDERR_INVALIDPARAMS;
    ULONGLONG budget = VideoMemoryBudget(), used = VideoMemoryUsed();
    // The results are 32 bits wide. A budget of 5 GB would wrap to 1 GB if simply cast; clamped,
    // it reads 0xFFFFFFFF.
    auto clamp32 = [](ULONGLONG v) { return static_cast<DWORD>(std::min<ULONGLONG>(v, 0xFFFFFFFFull)); };
    if (lpdwTotal)
        *lpdwTotal = clamp32(budget);
    // Use may exceed the budget, and the unsigned difference would then wrap to a huge value, so 0
    // is reported.
    if (lpdwFree)
        *lpdwFree = clamp32(budget > used ? budget - used : 0);
    // Callers that ignore the result still read zeros: no figure, never short of memory.
    return budget ? DD_OK : DDERR_NODIRECTDRAWHW;
}

HRESULT cDirectDraw::FlipToGDISurface()
{
    cDxCall call;
    // The buffer is rotated before dialog mode starts, and a failure returns with the dialog state
    // unchanged. In a window both steps are skipped and the call just succeeds.
    if (m_bExclusive && m_pPrimary)
    {
        HRESULT hr = m_pPrimary->ShowGdiBuffer();
        if (FAILED(hr))
            return hr;
    }
    SetDialogMode(true);
    return DD_OK;
}

void cDirectDraw::SetDialogMode(bool bOn)
{
    // The host hears only of real changes, so repeated calls with the same value are cheap and
    // send no second notice.
    if (m_bDialogMode == bOn || !m_bExclusive)
        return;
    m_bDialogMode = bOn;
    NotifyDialogMode(m_hWnd, bOn);
}

HRESULT cDirectDraw::CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* pp, IUnknown* pUnkOuter)
{
    cDxCall call;
    if (!pp || dwFlags != 0 || pUnkOuter)
        return DDERR_INVALIDPARAMS;
    *pp = new cDDClipper(this);
    return DD_OK;
}

HRESULT cDirectDraw::CreatePalette(DWORD dwFlags, LPPALETTEENTRY lpColors, LPDIRECTDRAWPALETTE* pp,
                                   IUnknown* pUnkOuter)
{
    cDxCall call;
    // DDPCAPS_8BIT is required and DDPCAPS_ALLOW256 tolerated; any other bit is refused. lpColors
    // must hold 256 entries, because the palette copies them all.
    if (!pp || !lpColors || pUnkOuter || !(dwFlags & DDPCAPS_8BIT) ||
        (dwFlags & ~(DDPCAPS_8BIT | DDPCAPS_ALLOW256)))
        return DDERR_INVALIDPARAMS;
    if (!m_dwCoop)
        return DDERR_NOCOOPERATIVELEVELSET;
    *pp = new cDDPalette(this, lpColors);
    return DD_OK;
}

HRESULT cDirectDraw::CreateSurface(LPDDSURFACEDESC2 d, LPDIRECTDRAWSURFACE7* pp, IUnknown* pUnkOuter)
{
    cDxCall call;
    if (!pp || !d || pUnkOuter ||
        (d->dwSize != sizeof(DDSURFACEDESC2) && d->dwSize != DDSURFACEDESC2_SIZE_WIN32))
        return DDERR_INVALIDPARAMS;
    *pp = nullptr;
    if (!m_dwCoop)
        return DDERR_NOCOOPERATIVELEVELSET;
    // ddsCaps counts only when DDSD_CAPS says it is filled in; otherwise no caps are assumed,
    // which leads to a plain video memory surface.
    DWORD caps = (d->dwFlags & DDSD_CAPS) ? d->ddsCaps.dwCaps : 0;
    bool bSystem = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
    if (bSystem && (caps & DDSCAPS_VIDEOMEMORY))
        return DDERR_INVALIDCAPS;
    // The display's format is the default. An explicit one replaces it for offscreen surfaces, but
    // a primary has to match the display and may not name its own.
    ePixFormat f = DisplayFormat();
    if (d->dwFlags & DDSD_PIXELFORMAT)
    {
        if (caps & DDSCAPS_PRIMARYSURFACE)
            return DDERR_INVALIDPARAMS;
        f = FormatFromPixelFormat(d->ddpfPixelFormat);
        if (f == ePixFormat::None)
            return DDERR_INVALIDPIXELFORMAT;
    }

    if (caps & DDSCAPS_PRIMARYSURFACE)
    {
        // The primary takes its size from the display mode, so a caller's width or height is an
        // error.
        if (d->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        if (m_pPrimary)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        bool bChain = (caps & DDSCAPS_FLIP) != 0;
        DWORD nBacks = (d->dwFlags & DDSD_BACKBUFFERCOUNT) ? d->dwBackBufferCount : 0;
        // The flip flag and the back buffer count must agree: FLIP with COMPLEX and a count of 2
        // passes, while FLIP with 0, or a count without FLIP, fails. At most 3 back buffers are
        // allowed, and never in system memory.
        if (bChain != (nBacks > 0) || (bChain && !(caps & DDSCAPS_COMPLEX)) || nBacks > 3 || bSystem)
            return DDERR_INVALIDCAPS;
        if (bChain && !m_bExclusive)
            return DDERR_NOEXCLUSIVEMODE;
        LONG w, h;
        DisplaySize(w, h);
        DWORD front = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM |
                      (bChain ? DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER : 0);
        cDDSurface* pPrimary = new cDDSurface(this, front, false);
        bool bNoVideo = false;
        // bNoVideo tells the two kinds of memory failure apart, so the caller can see whether
        // video memory ran out.
        if (!pPrimary->Create(f, w, h, &bNoVideo))
        {
            pPrimary->Release();
            return bNoVideo ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
        }
        for (DWORD i = 0; i < nBacks; ++i)
        {
            DWORD backCaps = DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM |
                             (i == 0 ? DDSCAPS_BACKBUFFER : 0);
            cDDSurface* pBack = new cDDSurface(this, backCaps, false);
            if (!pBack->Create(f, w, h, &bNoVideo))
            {
                // This back buffer is not attached yet, so releasing the primary would not reach
                // it and it needs its own Release.
                pBack->Release();
                pPrimary->Release();
                return bNoVideo ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
            }
            // The creation reference passes to the chain, which is why there is no Release of
            // pBack here.
            pPrimary->AttachBackBuffer(pBack);
        }
        // Recorded only now that the chain is complete, so a failed attempt does not block a later
        // one with the already-exists error.
        m_pPrimary = pPrimary;
        *pp = pPrimary;
        return DD_OK;
    }

    if ((d->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    if (caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER))
        return DDERR_INVALIDCAPS;
    // The sides are unsigned here, so a negative value passed by the caller shows up as a huge one
    // and is refused before the casts to LONG.
    if (d->dwWidth == 0 || d->dwHeight == 0 || d->dwWidth > static_cast<DWORD>(kMaxSurfaceSide) ||
        d->dwHeight > static_cast<DWORD>(kMaxSurfaceSide))
        return DDERR_INVALIDPARAMS;
    DWORD surfCaps =
        DDSCAPS_OFFSCREENPLAIN | (bSystem ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM);
    cDDSurface* p = new cDDSurface(this, surfCaps, bSystem);
    bool bNoVideo = false;
    if (!p->Create(f, static_cast<LONG>(d->dwWidth), static_cast<LONG>(d->dwHeight), &bNoVideo))
    {
        p->Release();
        return bNoVideo ? DDERR_OUTOFVIDEOMEMORY : DDERR_OUTOFMEMORY;
    }
    if (d->dwFlags & DDSD_CKSRCBLT)
        p->SetColorKey(DDCKEY_SRCBLT, &d->ddckCKSrcBlt);
    *pp = p;
    return DD_OK;
}

void cDirectDraw::SurfaceCreated(cDDSurface* p)
{
    m_Surfaces.push_back(p);
}

void cDirectDraw::SurfaceGone(cDDSurface* p)
{
    // Does nothing to the list if p was never entered in it.
    m_Surfaces.erase(std::remove(m_Surfaces.begin(), m_Surfaces.end(), p), m_Surfaces.end());
    // Clearing this lets CreateSurface make a new primary, and stops ColorsFor from asking a dead
    // one for its palette.
    if (m_pPrimary == p)
        m_pPrimary = nullptr;
}

// Fills all 256 entries in every case. A primary without a palette finds none on the second try
// either and gets the grey ramp, where index 128 shows as 128, 128, 128.
void cDirectDraw::ColorsFor(const cDDSurface* p, RGBQUAD* pColors) const
{
    const cDDPalette* pal = p->Palette();
    if (!pal && m_pPrimary)
        pal = m_pPrimary->Palette();
    if (pal)
    {
        pal->GetColors(pColors);
        return;
    }
    for (int i = 0; i < 256; ++i)
        pColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
}

void cDirectDraw::PresentPrimary(const cDDSurface* pPrimary, const cDDClipper* pClipper)
{
    const cPixels& px = const_cast<cDDSurface*>(pPrimary)->Core().pixels;
    RGBQUAD colors[256];
    ColorsFor(pPrimary, colors);
    if (m_bExclusive)
    {
        if (!m_hWnd)
            return;
        // In exclusive mode the rectangle is the picture's own size from the origin, not a
        // position on the desktop.
        PresentToHost(m_hWnd, px, RECT{0, 0, px.m_nWidth, px.m_nHeight}, colors, true, m_Frame);
        return;
    }
    // The clipper's window comes first and the cooperative level's second. With neither, or with
    // an empty client area such as a zero width, nothing is presented.
    HWND hWnd = pClipper && pClipper->Window() ? pClipper->Window() : m_hWnd;
    RECT rc;
    if (!hWnd || !ClientRectOnScreen(hWnd, rc) || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    PresentToHost(hWnd, px, rc, colors, false, m_Frame);
}

void cDirectDraw::LoseAll()
{
    for (cDDSurface* p : m_Surfaces)
        p->MarkLost();
}

// Other windows' events are ignored. The flag is set along with the surfaces' own marks, since
// DisplayIsLost describes the display and bLost each surface.
void cDirectDraw::OnDisplayLost(HWND hWnd)
{
    if (hWnd != m_hWnd)
        return;
    m_bDisplayLost = true;
    LoseAll();
}

void cDirectDraw::OnDisplayRegained(HWND hWnd)
{
    // Clears only the display's flag; surfaces marked by LoseAll stay lost after this call.
    if (hWnd == m_hWnd)
        m_bDisplayLost = false;
}

} // namespace plat

HRESULT WINAPI DirectDrawCreateEx(GUID* lpGuid, LPVOID* lplpDD, REFIID iid, IUnknown* pUnkOuter)
{
    plat::cDxCall call;
    if (!lplpDD)
        return DDERR_INVALIDPARAMS;
    *lplpDD = nullptr;
    // Only IDirectDraw7 is on offer, and aggregation is refused.
    if (!IsEqualGUID(iid, IID_IDirectDraw7) || pUnkOuter)
        return DDERR_INVALIDPARAMS;
    // A null GUID means the active display driver; naming any other device fails.
    if (lpGuid)
        return DDERR_INVALIDDIRECTDRAWGUID;
    *lplpDD = static_cast<IDirectDraw7*>(new plat::cDirectDraw());
    return DD_OK;
}
