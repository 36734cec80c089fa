// The Direct3D 9 object: one adapter (the software device standing for the HAL), its capabilities,
// modes and formats, and device creation.
#include "dx/d3d9_internal.h"
#include "dx/dx_test_controls.h"

#include "gdi/gdi_surface.h"

#include <cstring>

namespace plat
{

// Answers an application's questions about the display before a device exists, then creates the
// device. There is one adapter, number 0, and one device type, HAL; the methods that take these
// refuse other values. The limits FillCaps reports go hand in hand with what the rasteriser can
// draw, so the two have to change together. Direct3DCreate9 makes the cD3D9 object, whose
// reference count decides when it is deleted, and CreateDevice builds a device that is handed out
// after its Init succeeds.
D3DFORMAT DesktopFormat()
{
    int bpp = GetDisplayFormat().nBitCount;
    return bpp == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

void FillCaps(D3DCAPS9& c)
{
    // Clearing first makes every capability not set below read as zero, which is "not supported"
    // for the flag words.
    std::memset(&c, 0, sizeof c);
    c.DeviceType = D3DDEVTYPE_HAL;
    c.AdapterOrdinal = 0;
    c.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    c.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    // These ten factors are the ones the rasteriser's Factor computes; a bit added here needs a
    // case there.
    const DWORD blends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                         D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                         D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                         D3DPBLENDCAPS_INVDESTCOLOR;
    c.SrcBlendCaps = blends;
    c.DestBlendCaps = blends;
    c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    c.TextureCaps = D3DPTEXTURECAPS_ALPHA; // any size, not only squares or powers of two
    // Point sampling only: the rasteriser reads one texel per pixel and never mixes neighbours.
    c.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP;
    c.MaxTextureWidth = 4096;
    c.MaxTextureHeight = 4096;
    c.MaxTextureRepeat = 32768;
    c.MaxTextureAspectRatio = 4096;
    c.MaxVertexW = 1e10f;
    // 2097152 is 2^21, the same bound as kGuard in the rasteriser, which skips a triangle that
    // reaches beyond it.
    c.GuardBandLeft = -2097152.0f;
    c.GuardBandTop = -2097152.0f;
    c.GuardBandRight = 2097152.0f;
    c.GuardBandBottom = 2097152.0f;
    c.FVFCaps = 1; // one texture coordinate set
    c.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                      D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                      D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT |
                      D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                      D3DTEXOPCAPS_BLENDFACTORALPHA;
    c.MaxTextureBlendStages = 1;
    c.MaxSimultaneousTextures = 1;
    c.MaxPointSize = 1.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    // A limit of 0xFFFF tells applications that 32-bit indices are not supported.
    c.MaxVertexIndex = 0xFFFF;
    c.MaxStreams = 1;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = 0xFFFE0000; // no shaders: version 0.0
    c.PixelShaderVersion = 0xFFFF0000;
    c.MasterAdapterOrdinal = 0;
    c.AdapterOrdinalInGroup = 0;
    c.NumberOfAdaptersInGroup = 1;
    c.NumSimultaneousRTs = 1;
    // Runs last so that the test controls act on the finished values and are not overwritten.
    ApplyTestCaps(c);
}

HRESULT cD3D9::QueryInterface(REFIID riid, void** ppv)
{
    return QueryOne(this, IID_IUnknown, riid, ppv);
}

ULONG cD3D9::AddRef()
{
    return m_Ref.Add();
}

ULONG cD3D9::Release()
{
    cDxCall call;
    // The count is kept in a local because no member may be read once the object has deleted
    // itself.
    ULONG n = m_Ref.Sub();
    if (n == 0)
        delete this;
    return n;
}

UINT cD3D9::GetAdapterCount()
{
    return 1;
}

HRESULT cD3D9::GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* p)
{
    cDxCall call;
    if (Adapter != 0 || !p || (Flags & ~2u)) // 2: D3DENUM_WHQL_LEVEL
        return D3DERR_INVALIDCALL;
    // The vendor and device numbers, the GUID and the WHQL level are not set below, so they stay
    // zero.
    std::memset(p, 0, sizeof *p);
    std::strcpy(p->Driver, "mgsoft.drv");
    std::strcpy(p->Description, "Software display");
    std::strcpy(p->DeviceName, "\\\\.\\DISPLAY1");
    p->DriverVersion.u.HighPart = (1 << 16) | 0;
    p->DriverVersion.u.LowPart = 0;
    return D3D_OK;
}

HRESULT cD3D9::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode)
{
    cDxCall call;
    if (Adapter != 0 || !pMode)
        return D3DERR_INVALIDCALL;
    cDisplayFormat d = GetDisplayFormat();
    pMode->Width = static_cast<UINT>(d.nWidth);
    pMode->Height = static_cast<UINT>(d.nHeight);
    pMode->RefreshRate = DesktopRefreshRate(); // 0: not known
    pMode->Format = DesktopFormat();
    return D3D_OK;
}

// A malformed question gets INVALIDCALL and a proper one with the answer "no" gets NOTAVAILABLE,
// so the order of the tests matters. AUTOGENMIPMAP on a surface, for example, is INVALIDCALL,
// while on a texture it passes that test and ends as NOTAVAILABLE.
HRESULT cD3D9::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                 D3DRESOURCETYPE RType, D3DFORMAT CheckFormat)
{
    cDxCall call;
    if (Adapter != 0 || DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (AdapterFormat != D3DFMT_X8R8G8B8 && AdapterFormat != D3DFMT_R5G6B5 &&
        AdapterFormat != D3DFMT_X1R5G5B5)
        return D3DERR_NOTAVAILABLE;
    if (RType != D3DRTYPE_SURFACE && RType != D3DRTYPE_TEXTURE)
        return D3DERR_INVALIDCALL;
    // Buffer and vertex-processing usages say nothing about a surface or a texture.
    const DWORD bufferUsages =
        D3DUSAGE_DONOTCLIP | D3DUSAGE_NPATCHES | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES | D3DUSAGE_WRITEONLY;
    if (Usage & bufferUsages)
        return D3DERR_INVALIDCALL;
    if (RType == D3DRTYPE_SURFACE && (Usage & (D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP)))
        return D3DERR_INVALIDCALL;
    if (!IsRenderFormat(CheckFormat))
        return D3DERR_NOTAVAILABLE;
    // No depth buffers, no displacement maps, no generated mipmaps.
    if (Usage & (D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DMAP | D3DUSAGE_AUTOGENMIPMAP))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT cD3D9::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps)
{
    cDxCall call;
    if (Adapter != 0 || !pCaps)
        return D3DERR_INVALIDCALL;
    // Another device type is NOTAVAILABLE here, though CheckDeviceFormat answers INVALIDCALL for
    // it.
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    FillCaps(*pCaps);
    return D3D_OK;
}

// Creation has two steps because a constructor cannot return a result: the device is built, then
// Init may fail. The output pointer is cleared before the other checks, so a caller that passed
// one finds null after each failure.
HRESULT cD3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                            D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice)
{
    cDxCall call;
    if (!ppDevice)
        return D3DERR_INVALIDCALL;
    *ppDevice = nullptr;
    if (Adapter != 0 || !pp)
        return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // The bits are masked together and compared as a whole, so naming none of them, or software
    // along with another, is refused as well.
    DWORD vp =
        BehaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | 0x80);
    // Only software vertex processing: there is no hardware to transform vertices.
    if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    // Either window will do; only the lack of both is an error.
    if (!hFocusWindow && !pp->hDeviceWindow)
        return D3DERR_INVALIDCALL;
    auto* p = new cD3DDevice(this, hFocusWindow, BehaviorFlags);
    HRESULT hr = p->Init(pp);
    if (FAILED(hr))
    {
        // A device whose Init failed goes through Release, so its own reference count takes it
        // down.
        p->Release();
        return hr;
    }
    *ppDevice = p;
    return D3D_OK;
}

} // namespace plat

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion)
{
    plat::cDxCall call;
    // The function has no result code, so a wrong SDK version shows only as a null pointer.
    if (SDKVersion != D3D_SDK_VERSION || plat::TestDirect3DCreate9Fails())
        return nullptr;
    return new plat::cD3D9();
}
