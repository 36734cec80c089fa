// Direct3D 9 resources: surfaces, textures, vertex and index buffers, their references, their
// locks and their place in "video" memory.
#include "dx/d3d9_internal.h"
#include "dx/dx_test_controls.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plat
{

// Maps Direct3D formats to pixel formats and implements the device's resources on system memory.
// Each resource shares one life scheme: outside references and device bindings are counted apart,
// and an object that the device does not own goes when both reach zero. Construction only
// registers the resource with the device; a separate Create call allocates its storage and can
// fail. A texture owns one surface per level, and those surfaces pass their references and
// bindings on to it, so the whole chain lives and dies together. Locks hand out pointers straight
// into the storage, and the unlock calls only undo the lock state.
ePixFormat PixFromD3D(D3DFORMAT f)
{
    switch (f)
    {
        case D3DFMT_A8R8G8B8:
            return ePixFormat::A8R8G8B8;
        case D3DFMT_X8R8G8B8:
            return ePixFormat::X8R8G8B8;
        case D3DFMT_R5G6B5:
            return ePixFormat::R5G6B5;
        case D3DFMT_X1R5G5B5:
            return ePixFormat::X1R5G5B5;
        case D3DFMT_A1R5G5B5:
            return ePixFormat::A1R5G5B5;
        default:
            return ePixFormat::None;
    }
}

// Exactly the formats PixFromD3D maps are accepted, so a format added there becomes a render
// format as well.
bool IsRenderFormat(D3DFORMAT f)
{
    return PixFromD3D(f) != ePixFormat::None;
}

// ---- Life ----------------------------------------------------------------------------------------

cResourceLife::cResourceLife(cD3DDevice* pDevice, bool bDeviceOwned, D3DPOOL pool)
    : m_pDevice(pDevice), m_nRef(bDeviceOwned ? 0 : 1), m_bDeviceOwned(bDeviceOwned), m_LifePool(pool)
{
    // A device-owned resource starts at zero references and takes none on the device, since the
    // two would otherwise keep each other alive.
    if (!bDeviceOwned)
        m_pDevice->AddRef();
    m_pDevice->ResourceCreated(this);
}

cResourceLife::~cResourceLife()
{
    m_pDevice->ResourceGone(this);
}

// The device is referenced once per resource, not once per reference: only the step from 0 to 1
// adds to it. That step happens when a device-owned or still bound resource is handed out again.
ULONG cResourceLife::AddRefLife()
{
    if (m_nRef++ == 0)
        m_pDevice->AddRef();
    return m_nRef;
}

ULONG cResourceLife::ReleaseLife()
{
    cDxCall call;
    // A release too many returns 0 here; the unsigned count would otherwise wrap to its largest
    // value.
    if (m_nRef == 0)
        return 0;
    ULONG n = --m_nRef;
    if (n == 0)
    {
        // The pointer is copied because the member is gone after the delete. The device is
        // released last, since the destructor still calls ResourceGone on it and this may be its
        // last reference.
        cD3DDevice* pDevice = m_pDevice;
        // A resource that is still bound outlives its last reference, and Unbind deletes it later.
        // The device reference is given up now in either case.
        if (m_nBind == 0 && !m_bDeviceOwned)
            delete this;
        pDevice->Release();
    }
    return n;
}

void cResourceLife::Bind()
{
    ++m_nBind;
}

void cResourceLife::Unbind()
{
    // No device Release belongs here, because ReleaseLife already gave that reference back when
    // the count reached zero.
    if (--m_nBind == 0 && m_nRef == 0 && !m_bDeviceOwned)
        delete this;
}

namespace
{

ULONGLONG VideoBytes(const cPixels& p)
{
    return p.Size();
}

} // namespace

// ---- Surface -------------------------------------------------------------------------------------

cD3DSurface::cD3DSurface(cD3DDevice* pDevice, cD3DTexture* pContainer, bool bDeviceOwned, DWORD usage,
                         D3DPOOL pool)
    : cResourceLife(pDevice, bDeviceOwned || pContainer != nullptr, pool), m_pContainer(pContainer),
      m_bBackBuffer(bDeviceOwned), m_Usage(usage), m_Pool(pool)
{
}

bool cD3DSurface::Create(D3DFORMAT f, UINT w, UINT h)
{
    // The sides are checked while unsigned, so a huge value cannot turn negative in the casts to
    // LONG below.
    if (w > static_cast<UINT>(kMaxSurfaceSide) || h > static_cast<UINT>(kMaxSurfaceSide))
        return false;
    if (!m_Pixels.Allocate(PixFromD3D(f), static_cast<LONG>(w), static_cast<LONG>(h)))
        return false;
    m_Format = f;
    return true;
}

// Called after Create, as the charge is the size of the allocated pixels. Texture levels do not go
// through here: the texture reserves the sum of its levels in one step.
bool cD3DSurface::ReserveVideo()
{
    if (!ReserveVideoMemory(VideoBytes(m_Pixels)))
        return false;
    m_cbVideo = VideoBytes(m_Pixels);
    return true;
}

cD3DSurface::~cD3DSurface()
{
    ReleaseVideoMemory(m_cbVideo);
}

HRESULT cD3DSurface::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

// A texture level has no count of its own in use; its references are the texture's, so holding one
// level keeps all of them alive.
ULONG cD3DSurface::AddRef()
{
    cDxCall call;
    return m_pContainer ? m_pContainer->AddRef() : AddRefLife();
}

ULONG cD3DSurface::Release()
{
    return m_pContainer ? m_pContainer->Release() : ReleaseLife();
}

// Bindings follow the same route as references, so a bound level keeps its texture from being
// deleted.
void cD3DSurface::BindSurface()
{
    if (m_pContainer)
        m_pContainer->Bind();
    else
        Bind();
}

void cD3DSurface::UnbindSurface()
{
    if (m_pContainer)
        m_pContainer->Unbind();
    else
        Unbind();
}

HRESULT cD3DSurface::GetDevice(IDirect3DDevice9** pp)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    m_pDevice->AddRef();
    *pp = m_pDevice;
    return D3D_OK;
}

HRESULT cD3DSurface::GetDesc(D3DSURFACE_DESC* d)
{
    cDxCall call;
    if (!d)
        return D3DERR_INVALIDCALL;
    d->Format = m_Format;
    d->Type = D3DRTYPE_SURFACE;
    d->Usage = m_Usage;
    d->Pool = m_Pool;
    d->MultiSampleType = D3DMULTISAMPLE_NONE;
    d->MultiSampleQuality = 0;
    d->Width = static_cast<UINT>(m_Pixels.m_nWidth);
    d->Height = static_cast<UINT>(m_Pixels.m_nHeight);
    return D3D_OK;
}

HRESULT cD3DSurface::LockRect(D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD)
{
    cDxCall call;
    if (!pLocked || m_bLocked || !m_bLockable || TestCallFails(PLATFORMTEST_D3D_LOCKRECT))
        return D3DERR_INVALIDCALL;
    RECT rc = pRect ? *pRect : RECT{0, 0, m_Pixels.m_nWidth, m_Pixels.m_nHeight};
    // Empty and inverted rectangles are refused along with those that leave the surface.
    if (rc.left < 0 || rc.top < 0 || rc.left >= rc.right || rc.top >= rc.bottom ||
        rc.right > m_Pixels.m_nWidth || rc.bottom > m_Pixels.m_nHeight)
        return D3DERR_INVALIDCALL;
    // The pitch is that of the full surface even for a partial lock. With a rectangle at left 10,
    // top 3 in a 16-bit format, pBits is 20 bytes into row 3.
    pLocked->Pitch = m_Pixels.m_nPitch;
    pLocked->pBits = m_Pixels.Row(rc.top) + static_cast<size_t>(rc.left) * PixBytes(m_Pixels.m_eFormat);
    m_bLocked = true;
    return D3D_OK;
}

HRESULT cD3DSurface::UnlockRect()
{
    cDxCall call;
    if (!m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    return D3D_OK;
}

// ---- Texture -------------------------------------------------------------------------------------

cD3DTexture::cD3DTexture(cD3DDevice* pDevice, DWORD usage, D3DPOOL pool)
    : cResourceLife(pDevice, false, pool), m_Usage(usage), m_Pool(pool)
{
}

bool cD3DTexture::Create(UINT w, UINT h, UINT levels, D3DFORMAT f, bool* pbNoVideo)
{
    // Counts the halvings of the longer side down to 1: 256 by 64 gives 9 levels, the last being 1
    // by 1.
    UINT most = 1;
    for (UINT s = std::max(w, h); s > 1; s >>= 1)
        ++most;
    // Zero asks for the full chain, and a request beyond it is cut to it.
    if (levels == 0 || levels > most)
        levels = most;
    // Render targets and dynamic textures have one level (mipmaps are not generated here).
    if (m_Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC))
        levels = 1;
    ULONGLONG cb = 0;
    for (UINT i = 0; i < levels; ++i)
    {
        auto* s = new cD3DSurface(m_pDevice, this, false, m_Usage, m_Pool);
        // Stored before its Create is tried, so the texture's destructor also frees a level whose
        // allocation failed.
        m_Levels.push_back(s);
        // The shorter side stays at 1 once it has shrunk away: 256 by 64 has 4 by 1 at level 6 and
        // 2 by 1 at level 7.
        if (!s->Create(f, std::max(1u, w >> i), std::max(1u, h >> i)))
            return false;
        // Render-target textures and default-pool textures are reached through the device only.
        s->SetLockable(m_Pool != D3DPOOL_DEFAULT || (m_Usage & D3DUSAGE_DYNAMIC));
        cb += VideoBytes(s->Pixels());
    }
    if (m_Pool == D3DPOOL_DEFAULT)
    {
        // The flag lets the caller tell exhausted video memory from a bad format or size, which
        // return false without setting it.
        if (!ReserveVideoMemory(cb))
        {
            *pbNoVideo = true;
            return false;
        }
        // Recorded only after the reservation succeeded, because the destructor gives back
        // whatever stands here.
        m_cbVideo = cb;
    }
    return true;
}

cD3DTexture::~cD3DTexture()
{
    // The levels are deleted directly, not released: their Release would lead back to this
    // texture's own count.
    for (cD3DSurface* s : m_Levels)
        delete static_cast<cResourceLife*>(s);
    ReleaseVideoMemory(m_cbVideo);
}

HRESULT cD3DTexture::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cD3DTexture::AddRef()
{
    cDxCall call;
    return AddRefLife();
}

ULONG cD3DTexture::Release()
{
    return ReleaseLife();
}

HRESULT cD3DTexture::GetDevice(IDirect3DDevice9** pp)
{
    cDxCall call;
    if (!pp)
        return D3DERR_INVALIDCALL;
    m_pDevice->AddRef();
    *pp = m_pDevice;
    return D3D_OK;
}

DWORD cD3DTexture::GetLevelCount()
{
    cDxCall call;
    return static_cast<DWORD>(m_Levels.size());
}

HRESULT cD3DTexture::GetLevelDesc(UINT i, D3DSURFACE_DESC* d)
{
    cDxCall call;
    cD3DSurface* s = Level(i);
    if (!s || !d)
        return D3DERR_INVALIDCALL;
    return s->GetDesc(d);
}

HRESULT cD3DTexture::GetSurfaceLevel(UINT i, IDirect3DSurface9** pp)
{
    cDxCall call;
    cD3DSurface* s = Level(i);
    if (!pp)
        return D3DERR_INVALIDCALL;
    *pp = nullptr;
    if (!s)
        return D3DERR_INVALIDCALL;
    // The reference is taken on the texture, and the caller's Release on the surface drops it
    // there.
    AddRefLife();
    *pp = s;
    return D3D_OK;
}

HRESULT cD3DTexture::LockRect(UINT i, D3DLOCKED_RECT* pLocked, const RECT* pRect, DWORD flags)
{
    cDxCall call;
    cD3DSurface* s = Level(i);
    return s ? s->LockRect(pLocked, pRect, flags) : D3DERR_INVALIDCALL;
}

HRESULT cD3DTexture::UnlockRect(UINT i)
{
    cDxCall call;
    cD3DSurface* s = Level(i);
    return s ? s->UnlockRect() : D3DERR_INVALIDCALL;
}

// ---- Buffers -------------------------------------------------------------------------------------

namespace
{

// Buffers are refused beyond this size, so absurd lengths fail instead of allocating.
constexpr UINT kMaxBuffer = 64u << 20;

// Fills the buffer with zeros and turns a failed allocation into false, so no exception leaves
// Create. A length of zero is refused.
bool AllocBuffer(std::vector<BYTE>& data, UINT length)
{
    if (length == 0 || length > kMaxBuffer)
        return false;
    try
    {
        data.assign(length, 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

HRESULT LockBuffer(std::vector<BYTE>& data, UINT offset, UINT size, void** pp, ULONG& nLocks)
{
    if (!pp)
        return D3DERR_INVALIDCALL;
    // The offset is tested first so that the subtraction cannot wrap, and offset + size is never
    // formed because it could overflow. In a 100-byte buffer, offset 90 with size 20 fails as 20 >
    // 10. Size 0 skips the range test.
    if (offset > data.size() || (size != 0 && size > data.size() - offset))
        return D3DERR_INVALIDCALL;
    *pp = data.data() + offset;
    // Buffer locks are counted and may overlap, unlike a surface's single lock; each needs its own
    // Unlock.
    ++nLocks;
    return D3D_OK;
}

} // namespace

cD3DVertexBuffer::cD3DVertexBuffer(cD3DDevice* pDevice, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : cResourceLife(pDevice, false, pool), m_nLength(length), m_Usage(usage), m_FVF(fvf), m_Pool(pool)
{
}

bool cD3DVertexBuffer::Create()
{
    return AllocBuffer(m_Data, m_nLength);
}

cD3DVertexBuffer::~cD3DVertexBuffer() = default;

HRESULT cD3DVertexBuffer::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cD3DVertexBuffer::AddRef()
{
    cDxCall call;
    return AddRefLife();
}

ULONG cD3DVertexBuffer::Release()
{
    return ReleaseLife();
}

HRESULT cD3DVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* d)
{
    cDxCall call;
    if (!d)
        return D3DERR_INVALIDCALL;
    d->Format = static_cast<D3DFORMAT>(100); // D3DFMT_VERTEXDATA
    d->Type = D3DRTYPE_VERTEXBUFFER;
    d->Usage = m_Usage;
    d->Pool = m_Pool;
    d->Size = m_nLength;
    d->FVF = m_FVF;
    return D3D_OK;
}

HRESULT cD3DVertexBuffer::Lock(UINT offset, UINT size, void** pp, DWORD)
{
    cDxCall call;
    if (TestCallFails(PLATFORMTEST_D3D_BUFFER_LOCK))
        return D3DERR_INVALIDCALL;
    return LockBuffer(m_Data, offset, size, pp, m_nLocks);
}

HRESULT cD3DVertexBuffer::Unlock()
{
    cDxCall call;
    // An Unlock without a matching Lock fails and leaves the count at zero.
    if (m_nLocks == 0)
        return D3DERR_INVALIDCALL;
    --m_nLocks;
    return D3D_OK;
}

cD3DIndexBuffer::cD3DIndexBuffer(cD3DDevice* pDevice, UINT length, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool)
    : cResourceLife(pDevice, false, pool), m_nLength(length), m_Usage(usage), m_Format(format), m_Pool(pool)
{
}

bool cD3DIndexBuffer::Create()
{
    return AllocBuffer(m_Data, m_nLength);
}

cD3DIndexBuffer::~cD3DIndexBuffer() = default;

HRESULT cD3DIndexBuffer::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cD3DIndexBuffer::AddRef()
{
    cDxCall call;
    return AddRefLife();
}

ULONG cD3DIndexBuffer::Release()
{
    return ReleaseLife();
}

HRESULT cD3DIndexBuffer::Lock(UINT offset, UINT size, void** pp, DWORD)
{
    cDxCall call;
    if (TestCallFails(PLATFORMTEST_D3D_BUFFER_LOCK))
        return D3DERR_INVALIDCALL;
    // Index buffers share the vertex buffers' range rules and lock counting; the flags argument is
    // ignored.
    return LockBuffer(m_Data, offset, size, pp, m_nLocks);
}

HRESULT cD3DIndexBuffer::Unlock()
{
    cDxCall call;
    if (m_nLocks == 0)
        return D3DERR_INVALIDCALL;
    --m_nLocks;
    return D3D_OK;
}

} // namespace plat
