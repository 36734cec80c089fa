// The Direct3D 9 device: presentation parameters, states, resources, scenes, clears, primitives,
// presents, device loss and reset.
#include "dx/d3d9_internal.h"
#include "dx/dx_test_controls.h"

#include "kernel/thread_state.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plat
{

namespace
{

// Draws pre-transformed triangles into surfaces held in memory and hands the finished back buffer
// to the host window. The setters store states and bindings; a draw call checks them, gathers its
// vertices and passes them with the settings of stage 0 to the rasteriser. A frame runs
// BeginScene, draws, EndScene and Present, and Present refuses an open scene. Losing the display
// turns Ok into Lost, regaining it gives NotReset, and a successful Reset leads back to Ok with a
// new back buffer and default states.
constexpr DWORD kFvfTextured = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kFvfColoured = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr UINT kMaxTextureSide = 4096;

// Four position floats take 16 bytes, the colour 4 and one pair of texture coordinates 8, which
// makes 28 or 20. Any other format gives 0, which the draw calls and SetFVF read as one the device
// cannot draw.
UINT FvfSize(DWORD fvf)
{
    return fvf == kFvfTextured ? 28 : fvf == kFvfColoured ? 20 : 0;
}

// The cast checks nothing, so p must be a surface this layer created. Null stays null, and the
// callers test for it.
cD3DSurface* AsSurface(IDirect3DSurface9* p)
{
    return static_cast<cD3DSurface*>(p);
}

} // namespace

// Leaves the device without a back buffer or a render target, so Init must succeed before it is
// used. The reference on the cD3D9 keeps that object alive as long as the device.
cD3DDevice::cD3DDevice(cD3D9* pD3D, HWND hFocus, DWORD behavior)
    : m_pD3D(pD3D), m_hFocus(hFocus), m_dwBehavior(behavior)
{
    m_pD3D->AddRef();
    AddDisplayListener(this);
}

cD3DDevice::~cD3DDevice()
{
    // Bindings go first, while the back buffer, which may be the target, and the resource list
    // that ResourceGone edits still exist.
    UnbindAll();
    // The surface's own destructor is private, so the delete goes through the base, whose
    // destructor is public and virtual.
    if (m_pBack)
        delete static_cast<cResourceLife*>(m_pBack);
    RemoveDisplayListener(this);
    m_pD3D->Release();
}

HRESULT cD3DDevice::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(static_cast<IDirect3DDevice9*>(this), IID_IUnknown, riid, ppv);
}

ULONG cD3DDevice::AddRef()
{
    return m_Ref.Add();
}

ULONG cD3DDevice::Release()
{
    // The guard is a local and not a member, so it outlives the delete below. The count is copied
    // to n because m_Ref is gone by the time of the return.
    cDxCall call;
    ULONG n = m_Ref.Sub();
    if (n == 0)
        delete this;
    return n;
}

void cD3DDevice::ResourceCreated(cResourceLife* p)
{
    m_Resources.push_back(p);
}

// The other entries are moved together and the tail is cut off, so a pointer that is not listed
// changes nothing.
void cD3DDevice::ResourceGone(cResourceLife* p)
{
    m_Resources.erase(std::remove(m_Resources.begin(), m_Resources.end(), p), m_Resources.end());
}

// Leaves pp as it is and returns the resolved size and format in w, h and f, which Init writes
// back. Reset calls it before giving anything up, so bad parameters leave a working device as it
// was.
HRESULT cD3DDevice::CheckParameters(D3DPRESENT_PARAMETERS& pp, UINT& w, UINT& h, D3DFORMAT& f) const
{
    if (pp.MultiSampleType != D3DMULTISAMPLE_NONE || pp.EnableAutoDepthStencil)
        return D3DERR_NOTAVAILABLE; // no multisampling, no depth buffer
    // Discard, flip and copy have consecutive values, so a range test covers them. A back buffer
    // count of 0 passes, and Init turns it into 1.
    if (pp.SwapEffect < D3DSWAPEFFECT_DISCARD || pp.SwapEffect > D3DSWAPEFFECT_COPY || pp.BackBufferCount > 1)
        return D3DERR_INVALIDCALL;
    if (pp.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT &&
        pp.PresentationInterval != D3DPRESENT_INTERVAL_ONE &&
        pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    HWND hWnd = pp.hDeviceWindow ? pp.hDeviceWindow : m_hFocus;
    if (!hWnd)
        return D3DERR_INVALIDCALL;
    f = pp.BackBufferFormat;
    w = pp.BackBufferWidth;
    h = pp.BackBufferHeight;
    if (pp.Windowed)
    {
        if (pp.FullScreen_RefreshRateInHz != 0)
            return D3DERR_INVALIDCALL;
        if (f == D3DFMT_UNKNOWN)
            f = DesktopFormat();
        // Zero asks for the window's client size, separately for each side: a width of 0 with a
        // height of 300 takes only the width from the window. An empty client area gives 1, so the
        // back buffer has no zero side.
        if (w == 0 || h == 0)
        {
            RECT rc{0, 0, 0, 0};
            ClientRectOnScreen(hWnd, rc);
            if (w == 0)
                w = static_cast<UINT>(std::max<LONG>(rc.right - rc.left, 1));
            if (h == 0)
                h = static_cast<UINT>(std::max<LONG>(rc.bottom - rc.top, 1));
        }
        if (w > kMaxTextureSide || h > kMaxTextureSide)
            return D3DERR_INVALIDCALL;
    }
    else
    {
        // The emulated full-screen mode.
        if (w != 640 || h != 480 ||
            (pp.FullScreen_RefreshRateInHz != 0 && pp.FullScreen_RefreshRateInHz != 60))
            return D3DERR_INVALIDCALL;
    }
    // Only the windowed branch replaces D3DFMT_UNKNOWN, so in full screen f is still what the
    // caller passed.
    if (!IsRenderFormat(f))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// Serves creation and Reset alike. The old back buffer is deleted before SetTarget runs, so it
// must no longer be bound by then; Reset sees to that with UnbindAll.
HRESULT cD3DDevice::Init(D3DPRESENT_PARAMETERS* pp)
{
    UINT w, h;
    D3DFORMAT f;
    HRESULT hr = CheckParameters(*pp, w, h, f);
    if (FAILED(hr))
        return hr;
    pp->BackBufferWidth = w;
    pp->BackBufferHeight = h;
    pp->BackBufferFormat = f;
    pp->BackBufferCount = 1;
    // The new buffer is complete before the old one is dropped, so a failed allocation leaves
    // m_pBack and m_pp as they were.
    auto* back = new cD3DSurface(this, nullptr, true, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    if (!back->Create(f, w, h))
    {
        delete static_cast<cResourceLife*>(back);
        return E_OUTOFMEMORY;
    }
    back->SetLockable((pp->Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (m_pBack)
        delete static_cast<cResourceLife*>(m_pBack);
    m_pBack = back;
    m_pp = *pp;
    DefaultStates();
    SetTarget(m_pBack);
    return D3D_OK;
}

// Runs at creation and again in each successful Reset, after which the application has to set its
// own states anew.
void cD3DDevice::DefaultStates()
{
    std::memset(m_RS, 0, sizeof m_RS);
    m_RS[D3DRS_ZENABLE] = FALSE;
    m_RS[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RS[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RS[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_RS[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_RS[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_RS[D3DRS_COLORVERTEX] = TRUE;
    m_RS[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    std::memset(m_TSS, 0, sizeof m_TSS);
    for (int s = 0; s < 8; ++s)
    {
        // Stage 0 multiplies the texture by the current colour, which at the first stage is the
        // vertex's diffuse colour, and takes its alpha from the texture alone. The later stages
        // start disabled.
        m_TSS[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_TSS[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_TSS[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_TSS[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_TSS[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_TSS[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        m_Samp[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        m_Samp[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        m_Samp[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        m_Samp[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    }
    // Without a vertex format draws fail until SetFVF names one.
    m_dwFVF = 0;
}

// Each pointer is cleared before its Unbind, so the device holds no stale binding if that call
// ends the resource.
void cD3DDevice::UnbindAll()
{
    SetTarget(nullptr);
    for (cD3DTexture*& t : m_pTextures)
        if (t)
            std::exchange(t, nullptr)->Unbind();
    if (m_pStream)
        std::exchange(m_pStream, nullptr)->Unbind();
    if (m_pIndices)
        std::exchange(m_pIndices, nullptr)->Unbind();
}

// Binds the new surface before it unbinds the old one. If both are the same surface and only the
// binding keeps it alive, the other order could destroy it between the two steps. Null only
// unbinds.
void cD3DDevice::SetTarget(cD3DSurface* p)
{
    if (p)
        p->BindSurface();
    if (m_pTarget)
        std::exchange(m_pTarget, nullptr)->UnbindSurface();
    m_pTarget = p;
}

// An application polls this after a loss: D3DERR_DEVICELOST means wait, D3DERR_DEVICENOTRESET
// means Reset can be tried.
HRESULT cD3DDevice::TestCooperativeLevel()
{
    cDxCall call;
    switch (m_eState)
    {
        case eState::Lost:
            return D3DERR_DEVICELOST;
        case eState::NotReset:
            return D3DERR_DEVICENOTRESET;
        default:
            return D3D_OK;
    }
}

UINT cD3DDevice::GetAvailableTextureMem()
{
    cDxCall call;
    ULONGLONG budget = VideoMemoryBudget(), used = VideoMemoryUsed();
    // Use above the budget gives 0, where a plain unsigned subtraction would wrap to a huge
    // number. The result is then capped at the largest UINT.
    ULONGLONG left = budget > used ? budget - used : 0;
    return static_cast<UINT>(std::min<ULONGLONG>(left, 0xFFFFFFFFull));
}

HRESULT cD3DDevice::GetDeviceCaps(D3DCAPS9* pCaps)
{
    cDxCall call;
    if (!pCaps)
        return D3DERR_INVALIDCALL;
    FillCaps(*pCaps);
    return D3D_OK;
}

HRESULT cD3DDevice::SetDialogBoxMode(BOOL bEnable)
{
    cDxCall call;
    // As on Windows: dialogs over a full-screen device need a back buffer GDI can read.
    if (!(m_pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) || m_pp.SwapEffect == D3DSWAPEFFECT_FLIP)
        return D3DERR_INVALIDCALL;
    // Comparing with FALSE turns any nonzero BOOL into true, so 1 followed by 2 is no change and
    // the window is told once. A windowed device succeeds without doing anything.
    if (!m_pp.Windowed && m_bDialogMode != (bEnable != FALSE))
    {
        m_bDialogMode = bEnable != FALSE;
        NotifyDialogMode(m_pp.hDeviceWindow ? m_pp.hDeviceWindow : m_hFocus, m_bDialogMode);
    }
    return D3D_OK;
}

HRESULT cD3DDevice::Reset(D3DPRESENT_PARAMETERS* pp)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    // The display has to come back first, through OnDisplayRegained. A device that is still Ok may
    // be reset as well.
    if (m_eState == eState::Lost)
        return D3DERR_DEVICELOST;
    UINT w, h;
    D3DFORMAT f;
    HRESULT hr = CheckParameters(*pp, w, h, f);
    if (FAILED(hr))
        return hr;
    // Everything in the default pool must be gone, the back buffer included.
    bool bHeld = m_pBack && m_pBack->PublicRefs() > 0;
    // Only the application's references count, so a resource that is merely bound does not stand
    // in the way, nor does one in another pool. The back buffer was tested above.
    for (cResourceLife* r : m_Resources)
        if (r != m_pBack && r->LifePool() == D3DPOOL_DEFAULT && r->PublicRefs() > 0)
            bHeld = true;
    if (bHeld)
    {
        // Even a device that was Ok until now needs a successful Reset after this, as Present
        // fails in any other state.
        m_eState = eState::NotReset;
        return D3DERR_INVALIDCALL;
    }
    m_bInScene = false;
    // The old back buffer may be the target, so it is unbound before Init deletes it.
    UnbindAll();
    hr = Init(pp);
    if (FAILED(hr))
    {
        // The bindings are already gone here, so the device cannot carry on as before.
        m_eState = eState::NotReset;
        return hr;
    }
    if (m_bDialogMode)
        NotifyDialogMode(m_pp.hDeviceWindow ? m_pp.hDeviceWindow : m_hFocus, false);
    m_bDialogMode = false;
    m_eState = eState::Ok;
    return D3D_OK;
}

HRESULT cD3DDevice::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hOverride,
                            const void* pDirty)
{
    if (pSourceRect || pDestRect || hOverride || pDirty)
        return D3DERR_INVALIDCALL;
    CheckSuspend();
    bool bWait = false;
    {
        // A first short hold reads the state that decides on the wait. A windowed device,
        // immediate presentation or a device that is not Ok skips it.
        cDxCall call;
        bWait = !m_pp.Windowed && m_pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE &&
                m_eState == eState::Ok;
    }
    // The picture changes at the vertical blank; the wait happens outside the lock.
    if (bWait)
        WaitForVerticalBlankEmulated();
    // Another thread may have changed the device during the wait, so the scene and the state are
    // tested only now, under the second hold.
    cDxCall call;
    if (m_bInScene)
        return D3DERR_INVALIDCALL;
    // NotReset is reported as lost too; TestCooperativeLevel tells the two apart.
    if (m_eState != eState::Ok)
        return D3DERR_DEVICELOST;
    const cPixels& px = m_pBack->Pixels();
    PresentToHost(m_pp.hDeviceWindow ? m_pp.hDeviceWindow : m_hFocus, px,
                  RECT{0, 0, px.m_nWidth, px.m_nHeight}, nullptr, !m_pp.Windowed, m_Frame);
    return D3D_OK;
}

HRESULT cD3DDevice::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                  IDirect3DSurface9** pp)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (iSwapChain != 0 || iBackBuffer != 0 || Type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // This counts as an application reference, so Reset fails until the caller releases the
    // surface.
    m_pBack->AddRefLife();
    *pp = m_pBack;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT f, D3DPOOL pool,
                                  IDirect3DTexture9** pp, HANDLE* pShared)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (pShared || w == 0 || h == 0 || w > kMaxTextureSide || h > kMaxTextureSide || !IsRenderFormat(f))
        return D3DERR_INVALIDCALL;
    if (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Direct3D's own rules: a render target must be in the default pool, and a dynamic texture
    // cannot be managed.
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    // Counts the levels of a full chain by halving the longer side down to 1: 640 gives 320, 160,
    // 80, 40, 20, 10, 5, 2 and 1, ten levels in all. A request for 0 levels passes the test and
    // goes to Create as it is.
    UINT most = 1;
    for (UINT s = std::max(w, h); s > 1; s >>= 1)
        ++most;
    if (levels > most)
        return D3DERR_INVALIDCALL;
    auto* t = new cD3DTexture(this, usage, pool);
    bool bNoVideo = false;
    if (!t->Create(w, h, levels, f, &bNoVideo))
    {
        // The destructor is private, so a half-made texture is dropped through Release. On success
        // the caller takes over the texture's first reference, hence no AddRef.
        t->Release();
        return bNoVideo ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
    }
    *pp = t;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** pp, HANDLE* pShared)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (TestCallFails(PLATFORMTEST_D3D_CREATEVERTEXBUFFER))
        return D3DERR_INVALIDCALL;
    // A buffer with a known format must hold at least one vertex, so 27 bytes are too few for a
    // textured one. A format FvfSize does not know counts as 0 and passes here, but SetFVF refuses
    // it.
    if (pShared || pool == D3DPOOL_SCRATCH || (fvf != 0 && length < FvfSize(fvf)))
        return D3DERR_INVALIDCALL;
    auto* b = new cD3DVertexBuffer(this, length, usage, fvf, pool);
    if (!b->Create())
    {
        b->Release();
        // A length of zero is the caller's mistake and not a lack of memory, so it gets a code of
        // its own.
        return length == 0 ? D3DERR_INVALIDCALL : E_OUTOFMEMORY;
    }
    *pp = b;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT f, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** pp, HANDLE* pShared)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (pShared || pool == D3DPOOL_SCRATCH || (f != D3DFMT_INDEX16 && f != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* b = new cD3DIndexBuffer(this, length, usage, f, pool);
    if (!b->Create())
    {
        b->Release();
        return length == 0 ? D3DERR_INVALIDCALL : E_OUTOFMEMORY;
    }
    *pp = b;
    return D3D_OK;
}

HRESULT cD3DDevice::CreateOffscreenPlainSurface(UINT w, UINT h, D3DFORMAT f, D3DPOOL pool,
                                                IDirect3DSurface9** pp, HANDLE* pShared)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (pShared || w == 0 || h == 0 || !IsRenderFormat(f) || pool == D3DPOOL_MANAGED ||
        w > static_cast<UINT>(kMaxSurfaceSide) || h > static_cast<UINT>(kMaxSurfaceSide))
        return D3DERR_INVALIDCALL;
    auto* s = new cD3DSurface(this, nullptr, false, 0, pool);
    if (!s->Create(f, w, h))
    {
        s->Release();
        return E_OUTOFMEMORY;
    }
    // Only the default pool is charged to video memory, and running out there has its own error
    // code.
    if (pool == D3DPOOL_DEFAULT && !s->ReserveVideo())
    {
        s->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *pp = s;
    return D3D_OK;
}

// Uploads from system memory to the default pool without conversion or scaling, so the formats
// must match and neither surface may be locked.
HRESULT cD3DDevice::UpdateSurface(IDirect3DSurface9* pSrc, const RECT* pSrcRect, IDirect3DSurface9* pDst,
                                  const POINT* pDestPoint)
{
    cDxCall call;
    cD3DSurface* s = AsSurface(pSrc);
    cD3DSurface* d = AsSurface(pDst);
    if (!s || !d || s->Pool() != D3DPOOL_SYSTEMMEM || d->Pool() != D3DPOOL_DEFAULT ||
        s->Format() != d->Format() || s->IsLocked() || d->IsLocked())
        return D3DERR_INVALIDCALL;
    cPixels& sp = s->Pixels();
    cPixels& dp = d->Pixels();
    RECT rc = pSrcRect ? *pSrcRect : RECT{0, 0, sp.m_nWidth, sp.m_nHeight};
    POINT pt = pDestPoint ? *pDestPoint : POINT{0, 0};
    // Nothing is clipped; a copy that does not fit whole is refused. A 32 wide rectangle put at x
    // 620 of a 640 wide surface would end at 652 and fails.
    if (rc.left < 0 || rc.top < 0 || rc.left >= rc.right || rc.top >= rc.bottom || rc.right > sp.m_nWidth ||
        rc.bottom > sp.m_nHeight || pt.x < 0 || pt.y < 0 || pt.x + (rc.right - rc.left) > dp.m_nWidth ||
        pt.y + (rc.bottom - rc.top) > dp.m_nHeight)
        return D3DERR_INVALIDCALL;
    CopyRect(dp, pt.x, pt.y, sp, rc);
    return D3D_OK;
}

HRESULT cD3DDevice::GetRenderTargetData(IDirect3DSurface9* pRT, IDirect3DSurface9* pDst)
{
    cDxCall call;
    cD3DSurface* s = AsSurface(pRT);
    cD3DSurface* d = AsSurface(pDst);
    if (!s || !d || !s->IsRenderTarget() || d->Pool() != D3DPOOL_SYSTEMMEM || s->Format() != d->Format() ||
        s->Pixels().m_nWidth != d->Pixels().m_nWidth || s->Pixels().m_nHeight != d->Pixels().m_nHeight ||
        d->IsLocked())
        return D3DERR_INVALIDCALL;
    // Tested after the arguments, so a bad call gives D3DERR_INVALIDCALL even on a lost device.
    if (m_eState != eState::Ok)
        return D3DERR_DEVICELOST;
    const cPixels& sp = s->Pixels();
    CopyRect(d->Pixels(), 0, 0, sp, RECT{0, 0, sp.m_nWidth, sp.m_nHeight});
    return D3D_OK;
}

HRESULT cD3DDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* pRT)
{
    cDxCall call;
    cD3DSurface* s = AsSurface(pRT);
    // Null is refused, so an application can replace the target but not remove it; the device does
    // that itself in UnbindAll.
    if (index != 0 || !s || !s->IsRenderTarget() || TestCallFails(PLATFORMTEST_D3D_SETRENDERTARGET))
        return D3DERR_INVALIDCALL;
    SetTarget(s);
    return D3D_OK;
}

HRESULT cD3DDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** pp)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (index != 0 || !m_pTarget)
        return index != 0 ? D3DERR_INVALIDCALL : D3DERR_NOTFOUND;
    // AddRef and not AddRefLife as in GetBackBuffer, since the target may be a texture level,
    // whose references are the texture's.
    m_pTarget->AddRef();
    *pp = m_pTarget;
    return D3D_OK;
}

HRESULT cD3DDevice::BeginScene()
{
    cDxCall call;
    if (m_bInScene || TestCallFails(PLATFORMTEST_D3D_BEGINSCENE))
        return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT cD3DDevice::EndScene()
{
    cDxCall call;
    if (!m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

// Works outside a scene too. There is no depth buffer, so the depth and stencil values go unused
// and a request to clear either is refused.
HRESULT cD3DDevice::Clear(DWORD count, const D3DRECT* pRects, DWORD flags, D3DCOLOR color, float, DWORD)
{
    cDxCall call;
    if ((flags & ~D3DCLEAR_TARGET) || (count && !pRects) || !m_pTarget)
        return D3DERR_INVALIDCALL;
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK;
    cPixels& t = m_pTarget->Pixels();
    auto clearOne = [&](LONG l, LONG tp, LONG r, LONG b)
    {
        // Clips to the target, so x from -10 to 20 becomes 0 to 20. A rectangle wholly outside
        // ends up with no width or height and is skipped.
        RECT rc{std::max<LONG>(l, 0), std::max<LONG>(tp, 0), std::min(r, t.m_nWidth),
                std::min(b, t.m_nHeight)};
        if (rc.left < rc.right && rc.top < rc.bottom)
            RasterClear(t, rc, color);
    };
    if (!pRects)
        clearOne(0, 0, t.m_nWidth, t.m_nHeight);
    // A list with a count of 0 clears nothing; the whole target is cleared only for a null list.
    for (DWORD i = 0; pRects && i < count; ++i)
        clearOne(pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2);
    return D3D_OK;
}

HRESULT cD3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    cDxCall call;
    // The limit is the size of m_RS. The value is stored unchecked, and Draw later refuses blend
    // factors it does not know.
    if (static_cast<DWORD>(state) >= 256)
        return D3DERR_INVALIDCALL;
    m_RS[state] = value;
    return D3D_OK;
}

HRESULT cD3DDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue)
{
    cDxCall call;
    if (static_cast<DWORD>(state) >= 256 || !pValue)
        return D3DERR_INVALIDCALL;
    *pValue = m_RS[state];
    return D3D_OK;
}

HRESULT cD3DDevice::SetTexture(DWORD stage, IDirect3DTexture9* pTexture)
{
    cDxCall call;
    auto* t = static_cast<cD3DTexture*>(pTexture);
    // Textures in system memory cannot be drawn from (the device has no such capability).
    if (stage >= 8 || (t && t->Pool() == D3DPOOL_SYSTEMMEM))
        return D3DERR_INVALIDCALL;
    // New before old, as in SetTarget, so setting the same texture again cannot destroy it.
    if (t)
        t->Bind();
    if (m_pTextures[stage])
        m_pTextures[stage]->Unbind();
    m_pTextures[stage] = t;
    return D3D_OK;
}

HRESULT cD3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    cDxCall call;
    if (stage >= 8 || static_cast<DWORD>(type) >= 33)
        return D3DERR_INVALIDCALL;
    m_TSS[stage][type] = value;
    return D3D_OK;
}

HRESULT cD3DDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    cDxCall call;
    if (sampler >= 8 || static_cast<DWORD>(type) >= 14)
        return D3DERR_INVALIDCALL;
    m_Samp[sampler][type] = value;
    return D3D_OK;
}

HRESULT cD3DDevice::SetFVF(DWORD fvf)
{
    cDxCall call;
    // 0 is accepted and means no format, with which the draw calls fail.
    if (fvf != 0 && FvfSize(fvf) == 0)
        return D3DERR_INVALIDCALL;
    m_dwFVF = fvf;
    return D3D_OK;
}

HRESULT cD3DDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* pData, UINT offset, UINT stride)
{
    cDxCall call;
    auto* b = static_cast<cD3DVertexBuffer*>(pData);
    // Offset and stride are checked against the buffer and the vertex format only when drawing,
    // since each can still change before then. A null buffer empties the stream.
    if (stream != 0 || stride > 255)
        return D3DERR_INVALIDCALL;
    if (b)
        b->Bind();
    if (m_pStream)
        m_pStream->Unbind();
    m_pStream = b;
    m_nStreamOffset = offset;
    m_nStride = stride;
    return D3D_OK;
}

HRESULT cD3DDevice::SetIndices(IDirect3DIndexBuffer9* pData)
{
    cDxCall call;
    auto* b = static_cast<cD3DIndexBuffer*>(pData);
    if (b)
        b->Bind();
    if (m_pIndices)
        m_pIndices->Unbind();
    m_pIndices = b;
    return D3D_OK;
}

// The common end of both draw calls, which have already checked the scene, the target, the type
// and that the stride covers a vertex, so it is not zero. Every vertex is gathered and checked
// before the first pixel is drawn, so a bad index draws nothing.
HRESULT cD3DDevice::Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vb, size_t nVertexBytes, UINT stride,
                         const BYTE* ib, UINT nIndexSize, UINT startIndex, size_t nIndices, INT base)
{
    cRasterSetup s;
    s.m_pTarget = &m_pTarget->Pixels();
    cD3DTexture* tex = m_pTextures[0];
    // Coloured vertices carry no coordinates, so a bound texture is ignored for them. Only the top
    // level is sampled.
    s.m_pTexture = tex && m_dwFVF == kFvfTextured ? &tex->Level(0)->Pixels() : nullptr;
    s.m_dwAddressU = m_Samp[0][D3DSAMP_ADDRESSU];
    s.m_dwAddressV = m_Samp[0][D3DSAMP_ADDRESSV];
    s.m_dwColorOp = m_TSS[0][D3DTSS_COLOROP];
    s.m_dwColorArg1 = m_TSS[0][D3DTSS_COLORARG1];
    s.m_dwColorArg2 = m_TSS[0][D3DTSS_COLORARG2];
    s.m_dwAlphaOp = m_TSS[0][D3DTSS_ALPHAOP];
    s.m_dwAlphaArg1 = m_TSS[0][D3DTSS_ALPHAARG1];
    s.m_dwAlphaArg2 = m_TSS[0][D3DTSS_ALPHAARG2];
    s.m_dwTextureFactor = m_RS[D3DRS_TEXTUREFACTOR];
    s.m_bBlend = m_RS[D3DRS_ALPHABLENDENABLE] != FALSE;
    s.m_dwSrcBlend = m_RS[D3DRS_SRCBLEND];
    s.m_dwDestBlend = m_RS[D3DRS_DESTBLEND];
    s.m_dwCull = m_RS[D3DRS_CULLMODE];
    // What the device cannot do fails as a state set that does not validate would.
    if (!IsKnownTextureOp(s.m_dwColorOp) ||
        (s.m_dwColorOp != D3DTOP_DISABLE && !IsKnownTextureOp(s.m_dwAlphaOp)) ||
        (s.m_bBlend && (!IsKnownBlend(s.m_dwSrcBlend) || !IsKnownBlend(s.m_dwDestBlend))))
        return D3DERR_INVALIDCALL;

    // A list takes three vertices a triangle, while strips and fans share edges: 4 triangles need
    // 12 or 6.
    UINT nVerts = type == D3DPT_TRIANGLELIST ? 3 * count : count + 2;
    // Only whole vertices count: 100 bytes at a stride of 28 hold 3, and the last 16 bytes are out
    // of reach.
    size_t nVB = nVertexBytes / stride;
    m_Verts.resize(nVerts);
    for (UINT i = 0; i < nVerts; ++i)
    {
        // Signed and 64 bits wide so that a negative base works: index 2 with base -5 gives -3,
        // which is refused below instead of wrapping round.
        int64_t index = static_cast<int64_t>(i);
        if (ib)
        {
            size_t at = startIndex + i;
            if (at >= nIndices)
                return D3DERR_INVALIDCALL;
            index = nIndexSize == 2 ? reinterpret_cast<const uint16_t*>(ib)[at]
                                    : reinterpret_cast<const uint32_t*>(ib)[at];
            index += base;
        }
        if (index < 0 || static_cast<size_t>(index) >= nVB)
            return D3DERR_INVALIDCALL;
        const BYTE* p = vb + static_cast<size_t>(index) * stride;
        cRasterVertex& v = m_Verts[i];
        float xyzw[4];
        // Copied, since offset and stride may leave the vertex unaligned for floats. The depth in
        // xyzw[2] is dropped.
        std::memcpy(xyzw, p, 16);
        v.m_fX = xyzw[0];
        v.m_fY = xyzw[1];
        v.m_fRhw = xyzw[3];
        std::memcpy(&v.m_dwDiffuse, p + 16, 4);
        // m_Verts keeps values from earlier draws, so the coordinates are cleared for vertices
        // that have none.
        v.m_fU = v.m_fV = 0;
        if (m_dwFVF == kFvfTextured)
        {
            std::memcpy(&v.m_fU, p + 20, 4);
            std::memcpy(&v.m_fV, p + 24, 4);
        }
    }
    // The drawing layer's quads go through the rectangle path.
    if (type == D3DPT_TRIANGLESTRIP && count == 2 && RasterQuad(s, m_Verts.data()))
        return D3D_OK;
    // A strip of two triangles that RasterQuad turned down arrives here as well.
    for (UINT t = 0; t < count; ++t)
    {
        switch (type)
        {
            case D3DPT_TRIANGLELIST:
                RasterTriangle(s, m_Verts[3 * t], m_Verts[3 * t + 1], m_Verts[3 * t + 2], false);
                break;
            case D3DPT_TRIANGLESTRIP:
                // Every second triangle of a strip winds the other way, so the last argument marks
                // the odd ones; t = 1 takes vertices 1, 2 and 3.
                RasterTriangle(s, m_Verts[t], m_Verts[t + 1], m_Verts[t + 2], (t & 1) != 0);
                break;
            default: // fan
                // All triangles share vertex 0; t = 1 takes vertices 0, 2 and 3.
                RasterTriangle(s, m_Verts[0], m_Verts[t + 1], m_Verts[t + 2], false);
                break;
        }
    }
    return D3D_OK;
}

HRESULT cD3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    cDxCall call;
    if (!m_bInScene || !m_pStream || !m_pTarget || FvfSize(m_dwFVF) == 0 || m_nStride < FvfSize(m_dwFVF) ||
        count == 0 ||
        (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN))
        return D3DERR_INVALIDCALL;
    const std::vector<BYTE>& data = m_pStream->Data();
    if (m_nStreamOffset > data.size())
        return D3DERR_INVALIDCALL;
    // The test before this line and the one after the next keep the unsigned subtractions from
    // wrapping. With a stride of 28, start 4 begins 112 bytes past the stream offset.
    size_t avail = data.size() - m_nStreamOffset;
    size_t firstByte = static_cast<size_t>(start) * m_nStride;
    if (firstByte > avail)
        return D3DERR_INVALIDCALL;
    return Draw(type, count, data.data() + m_nStreamOffset + firstByte, avail - firstByte, m_nStride, nullptr,
                0, 0, 0, 0);
}

// The two unnamed arguments, the caller's hints about the vertex range, are ignored; Draw checks
// each index against the buffer.
HRESULT cD3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT, UINT, UINT startIndex,
                                         UINT count)
{
    cDxCall call;
    if (!m_bInScene || !m_pStream || !m_pIndices || !m_pTarget || FvfSize(m_dwFVF) == 0 ||
        m_nStride < FvfSize(m_dwFVF) || count == 0 ||
        (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN))
        return D3DERR_INVALIDCALL;
    const std::vector<BYTE>& data = m_pStream->Data();
    if (m_nStreamOffset > data.size())
        return D3DERR_INVALIDCALL;
    UINT nIndexSize = m_pIndices->Format() == D3DFMT_INDEX16 ? 2 : 4;
    const std::vector<BYTE>& idx = m_pIndices->Data();
    return Draw(type, count, data.data() + m_nStreamOffset, data.size() - m_nStreamOffset, m_nStride,
                idx.data(), nIndexSize, startIndex, idx.size() / nIndexSize, base);
}

// Only the device's own two windows matter. Drawing does not look at the state, but Present,
// GetRenderTargetData and Reset fail from here on.
void cD3DDevice::OnDisplayLost(HWND hWnd)
{
    if (hWnd == m_hFocus || hWnd == m_pp.hDeviceWindow)
        m_eState = eState::Lost;
}

void cD3DDevice::OnDisplayRegained(HWND hWnd)
{
    // Goes to NotReset and not to Ok, because the application still has to call Reset. A device
    // that was not lost keeps its state.
    if ((hWnd == m_hFocus || hWnd == m_pp.hDeviceWindow) && m_eState == eState::Lost)
        m_eState = eState::NotReset;
}

} // namespace plat
