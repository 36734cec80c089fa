// The objects behind the Direct3D 9 interfaces. Internal to the platform layer.
//
// References: a resource holds a reference to its device while anyone holds one to it. The device's
// own hold on the resources it uses (render target, textures, buffers) is a binding, which keeps
// the object alive but counts for nobody, so releasing everything the application holds lets the
// device go even with resources still set.
#pragma once

#include "dx/d3d9_raster.h"
#include "dx/dx_common.h"
#include "dx/dx_pixels.h"
#include "dx/dx_present.h"

#include <d3d9.h>

#include <memory>
#include <vector>

namespace plat
{

// Declares the software device, its resources and the object that creates devices, with the
// counting that ties their lifetimes together. Each resource joins its COM interface to
// cResourceLife, which keeps the application's references apart from the device's bindings. The
// device draws straight from and into resource memory through Pixels, Level and Data, without the
// public lock calls. Its Reset walks the list of resources and asks PublicRefs whether the
// application still holds any in the default pool.
class cD3DDevice;
class cD3DTexture;

ePixFormat PixFromD3D(D3DFORMAT f);
bool IsRenderFormat(D3DFORMAT f);

// Reference counts and bindings of a resource (see above).
class cResourceLife
{
public:
    // bDeviceOwned marks the back buffer, which the device makes and deletes itself instead of
    // leaving that to the counts.
    cResourceLife(cD3DDevice* pDevice, bool bDeviceOwned, D3DPOOL pool);
    virtual ~cResourceLife();
    ULONG AddRefLife();
    ULONG ReleaseLife();
    // Each Bind needs one Unbind. The device calls the pair when a resource is set on it and when
    // it is replaced or unset.
    void Bind();
    void Unbind();
    // Leaves bindings out, so Reset can tell a resource the application still holds from one that
    // is merely set.
    ULONG PublicRefs() const { return m_nRef; }
    cD3DDevice* Device() const { return m_pDevice; }
    // Lets Reset read the pool through the base pointer, where it does not know the kind of
    // resource.
    D3DPOOL LifePool() const { return m_LifePool; }

protected:
    cD3DDevice* m_pDevice;

private:
    ULONG m_nRef;
    // Counted apart from m_nRef, so a resource can live on its binding after the application's
    // last release.
    ULONG m_nBind = 0;
    bool m_bDeviceOwned;
    D3DPOOL m_LifePool;
};

// Plays three parts: the back buffer, one level of a texture, or a plain surface of its own.
// Creation takes two steps, and the device drops the object if Create fails after the constructor.
class cD3DSurface final : public IDirect3DSurface9, public cResourceLife
{
public:
    // pContainer: a texture level, whose references are the texture's. bDeviceOwned: the back buffer.
    cD3DSurface(cD3DDevice* pDevice, cD3DTexture* pContainer, bool bDeviceOwned, DWORD usage, D3DPOOL pool);
    bool Create(D3DFORMAT f, UINT w, UINT h);
    // A default-pool surface of its own takes its pixels from the "video" memory budget.
    bool ReserveVideo();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // For a texture level this counts on the texture, so holding one level keeps the whole texture
    // alive.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

    // The device sets its render target through this pair and not through Bind and Unbind, since a
    // target may be a texture level.
    void BindSurface();
    void UnbindSurface();
    // Access past LockRect for the device's copies, clears and draws. UpdateSurface refuses if
    // either surface is locked.
    cPixels& Pixels() { return m_Pixels; }
    D3DFORMAT Format() const { return m_Format; }
    D3DPOOL Pool() const { return m_Pool; }
    DWORD Usage() const { return m_Usage; }
    bool IsLocked() const { return m_bLocked; }
    bool IsRenderTarget() const { return (m_Usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool IsBackBuffer() const { return m_bBackBuffer; }
    // Init calls this on the back buffer, which is lockable only if the presentation flags asked
    // for it. A surface starts out lockable.
    void SetLockable(bool b) { m_bLockable = b; }

private:
    // Private, so a surface ends through its counts or, for the back buffer, through a delete of
    // the cResourceLife base.
    ~cD3DSurface() override;
    // Null for the back buffer and for plain surfaces.
    cD3DTexture* m_pContainer;
    bool m_bBackBuffer;
    DWORD m_Usage;
    D3DPOOL m_Pool;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    cPixels m_Pixels;
    ULONGLONG m_cbVideo = 0;
    bool m_bLocked = false;
    bool m_bLockable = true;
};

// Each level is a surface with pixels and a description of its own, while the texture is what gets
// set on a stage. The device hands a texture out only after Create has returned true, and releases
// it otherwise.
class cD3DTexture final : public IDirect3DTexture9, public cResourceLife
{
public:
    cD3DTexture(cD3DDevice* pDevice, DWORD usage, D3DPOOL pool);
    // False when out of memory (*pbNoVideo: out of video memory).
    bool Create(UINT w, UINT h, UINT levels, D3DFORMAT f, bool* pbNoVideo);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override;
    DWORD STDMETHODCALLTYPE GetLevelCount() override;
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                                       DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT Level) override;

    // Null past the last level. Draw uses level 0 without a test, so a created texture must have
    // at least one.
    cD3DSurface* Level(UINT i) const { return i < m_Levels.size() ? m_Levels[i] : nullptr; }
    // SetTexture reads this to refuse textures in system memory.
    D3DPOOL Pool() const { return m_Pool; }

private:
    ~cD3DTexture() override;
    DWORD m_Usage;
    D3DPOOL m_Pool;
    std::vector<cD3DSurface*> m_Levels; // owned
    ULONGLONG m_cbVideo = 0;
};

// Holds plain bytes that Draw reads by offset and stride. The format given at creation plays no
// part in drawing; the one last set with SetFVF decides how the bytes are read.
class cD3DVertexBuffer final : public IDirect3DVertexBuffer9, public cResourceLife
{
public:
    cD3DVertexBuffer(cD3DDevice* pDevice, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    // After a false result the device reports a zero length as an invalid call and anything else
    // as out of memory.
    bool Create();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;
    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;

    // The size of this vector is the limit that vertex reads are checked against.
    const std::vector<BYTE>& Data() const { return m_Data; }
    D3DPOOL Pool() const { return m_Pool; }

private:
    ~cD3DVertexBuffer() override;
    UINT m_nLength;
    DWORD m_Usage;
    DWORD m_FVF;
    D3DPOOL m_Pool;
    std::vector<BYTE> m_Data;
    ULONG m_nLocks = 0;
};

// Holds indices as raw bytes, and the format gives their width: 12 bytes are 6 indices in
// D3DFMT_INDEX16 or 3 in D3DFMT_INDEX32.
class cD3DIndexBuffer final : public IDirect3DIndexBuffer9, public cResourceLife
{
public:
    cD3DIndexBuffer(cD3DDevice* pDevice, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    bool Create();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;

    const std::vector<BYTE>& Data() const { return m_Data; }
    D3DFORMAT Format() const { return m_Format; }
    D3DPOOL Pool() const { return m_Pool; }

private:
    ~cD3DIndexBuffer() override;
    UINT m_nLength;
    DWORD m_Usage;
    D3DFORMAT m_Format;
    D3DPOOL m_Pool;
    std::vector<BYTE> m_Data;
    ULONG m_nLocks = 0;
};

class cD3D9;

// Keeps the binding slots, the state tables and the back buffer of one device. It counts its own
// references in m_Ref, as it is not a resource, and listens for display changes from its
// constructor to its destructor.
class cD3DDevice final : public IDirect3DDevice9, public cDisplayListener
{
public:
    cD3DDevice(cD3D9* pD3D, HWND hFocus, DWORD behavior);
    // Validates and applies presentation parameters (writing back what was chosen).
    HRESULT Init(D3DPRESENT_PARAMETERS* pp);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT STDMETHODCALLTYPE SetDialogBoxMode(BOOL bEnableDialogs) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* pSourceRect, const RECT* pDestRect,
                                      HWND hDestWindowOverride, const void* pDirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                                            IDirect3DSurface9** ppBackBuffer) override;
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture,
                                            HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                                 IDirect3DVertexBuffer9** ppVertexBuffer,
                                                 HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                                IDirect3DIndexBuffer9** ppIndexBuffer,
                                                HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                                            IDirect3DSurface9* pDestinationSurface,
                                            const POINT* pDestPoint) override;
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* pRenderTarget,
                                                  IDirect3DSurface9* pDestSurface) override;
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                          D3DPOOL Pool, IDirect3DSurface9** ppSurface,
                                                          HANDLE* pSharedHandle) override;
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD RenderTargetIndex,
                                              IDirect3DSurface9* pRenderTarget) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD RenderTargetIndex,
                                              IDirect3DSurface9** ppRenderTarget) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                                    DWORD Stencil) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD Stage, IDirect3DTexture9* pTexture) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type,
                                                   DWORD Value) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                            UINT PrimitiveCount) override;
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                                                   UINT MinVertexIndex, UINT NumVertices, UINT startIndex,
                                                   UINT primCount) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD FVF) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                              UINT OffsetInBytes, UINT Stride) override;
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* pIndexData) override;

    // These two only move m_eState; no resource is touched until the application calls Reset.
    void OnDisplayLost(HWND hWnd) override;
    void OnDisplayRegained(HWND hWnd) override;

    // For resources and the helpers.
    void ResourceCreated(cResourceLife* p);
    // Has to be called before a listed resource's memory goes, or Reset would follow a dangling
    // pointer in m_Resources.
    void ResourceGone(cResourceLife* p);
    cD3DSurface* CurrentTarget() const { return m_pTarget; }
    bool InScene() const { return m_bInScene; }
    // True for NotReset as well as Lost, so it holds from the loss until a Reset succeeds.
    bool IsLost() const { return m_eState != eState::Ok; }

private:
    // Private, so that a device is ended by its last Release and not by a stray delete.
    ~cD3DDevice();
    // The usual round is Ok, Lost, NotReset and back to Ok. A Reset that fails because resources
    // are held or memory runs out also ends in NotReset, even when it began in Ok.
    enum class eState
    {
        Ok,
        Lost,
        NotReset
    };
    HRESULT CheckParameters(D3DPRESENT_PARAMETERS& pp, UINT& w, UINT& h, D3DFORMAT& f) const;
    void DefaultStates();
    void UnbindAll();
    void SetTarget(cD3DSurface* p);
    // vertices points at the first vertex to use, and nVertexBytes counts the bytes left from
    // there. Null indices mean the vertices are taken in order; otherwise startIndex and nIndices
    // count indices, not bytes, and base is added to each index read.
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, const BYTE* vertices, size_t nVertexBytes, UINT stride,
                 const BYTE* indices, UINT nIndexSize, UINT startIndex, size_t nIndices, INT base);

    cRefCount m_Ref;
    // A reference is held on it from the constructor to the destructor.
    cD3D9* m_pD3D;
    // Stands in wherever m_pp names no device window.
    HWND m_hFocus;
    DWORD m_dwBehavior;
    // The parameters as Init resolved them, with size, format and buffer count filled in.
    // hDeviceWindow may still be null.
    D3DPRESENT_PARAMETERS m_pp{};
    eState m_eState = eState::Ok;
    bool m_bInScene = false;
    // Turned on only for a full-screen device; a successful Reset clears it.
    bool m_bDialogMode = false;
    cD3DSurface* m_pBack = nullptr; // owned
    // Bound, not owned. Null from UnbindAll until Init succeeds, and in that time Clear and the
    // draw calls fail.
    cD3DSurface* m_pTarget = nullptr;
    // All eight stages can be set, but Draw takes its texture from the first.
    cD3DTexture* m_pTextures[8] = {};
    cD3DVertexBuffer* m_pStream = nullptr;
    // In bytes, and tested against the buffer's size at each draw.
    UINT m_nStreamOffset = 0;
    UINT m_nStride = 0;
    cD3DIndexBuffer* m_pIndices = nullptr;
    // Is 0 or one of the two formats FvfSize knows, since SetFVF lets nothing else in.
    DWORD m_dwFVF = 0;
    // This table and the next two are indexed by the raw Direct3D state numbers. The limits tested
    // in the setters must stay equal to their sizes.
    DWORD m_RS[256] = {};
    DWORD m_TSS[8][33] = {};
    DWORD m_Samp[8][14] = {};
    // Not owned. Resources enter and leave through ResourceCreated and ResourceGone.
    std::vector<cResourceLife*> m_Resources;
    std::vector<DWORD> m_Frame;
    // Working space for Draw, kept between calls so that its storage is reused. Entries still hold
    // old values after a resize, so Draw has to fill every field.
    std::vector<cRasterVertex> m_Verts;
};

// Has no state but its count. Each device holds a reference to it, so the application may release
// it before its devices.
class cD3D9 final : public IDirect3D9
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    UINT STDMETHODCALLTYPE GetAdapterCount() override;
    HRESULT STDMETHODCALLTYPE GetAdapterIdentifier(UINT Adapter, DWORD Flags,
                                                   D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                                DWORD Usage, D3DRESOURCETYPE RType,
                                                D3DFORMAT CheckFormat) override;
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                           DWORD BehaviorFlags,
                                           D3DPRESENT_PARAMETERS* pPresentationParameters,
                                           IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~cD3D9() = default;
    cRefCount m_Ref;
};

// The capabilities of the software device.
void FillCaps(D3DCAPS9& c);
// The desktop's mode as Direct3D names it.
D3DFORMAT DesktopFormat();

} // namespace plat
