// The software Direct3D 9 device: creation as a device without hardware vertex processing, the
// fill rule, the texture stage's operations and the blend modes (against a per-channel oracle in
// floating point), sampling, render targets and their read-back, presentation, loss and reset; the
// rasteriser's span path against its general path.
#include "../d3d9_raster.h"
#include "../d3d9_span.h"
#include "../dx_present.h"

#include <d3d9.h>
#include <testdraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// No window is created for this handle; it is a value to tell devices and their kept frames apart.
// Tests that need a device of their own, such as the loss test, pass another n.
HWND TestWindow(int n)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x6000 + n));
}

// Sixteen bytes of position, four of colour and eight of texture coordinates. The order has to
// match the vertex format 0x144 that the tests hand to SetFVF and CreateVertexBuffer.
struct cVertex
{
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(cVertex) == 28, "the layout the drawing layer writes");

// A windowed device gets a size of zero and takes its size from the window, which the loss test
// sees written back as 640. Full screen names its mode and refresh rate outright.
D3DPRESENT_PARAMETERS Params(bool bWindowed, D3DFORMAT f = D3DFMT_X8R8G8B8)
{
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = bWindowed ? 0 : 640;
    pp.BackBufferHeight = bWindowed ? 0 : 480;
    pp.BackBufferFormat = f;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = bWindowed;
    // Pixel locks the back buffer to read it, which Direct3D permits only for a buffer created
    // with this flag.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.FullScreen_RefreshRateInHz = bWindowed ? 0 : 60;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// A device on a 640 x 480 window with a one-quad vertex buffer and a lockable back buffer.
class cDevice
{
public:
    explicit cDevice(D3DFORMAT f = D3DFMT_X8R8G8B8, HWND hWnd = TestWindow(1)) : m_hWnd(hWnd)
    {
        // Frames kept from an earlier device are dropped first, so GetPresentedFrame can find only
        // what was presented since. The checks here are EXPECT because gtest's ASSERT macros
        // cannot be used in a constructor.
        plat::ForgetPresentedFrames();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp = Params(true, f);
        EXPECT_EQ(D3D_OK,
                  d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));
        EXPECT_EQ(D3D_OK, dev->CreateVertexBuffer(4 * sizeof(cVertex), D3DUSAGE_WRITEONLY, 0x144,
                                                  D3DPOOL_MANAGED, &vb, nullptr));
        EXPECT_EQ(D3D_OK, dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
        dev->SetFVF(0x144);
        dev->SetStreamSource(0, vb, 0, sizeof(cVertex));
        // Quad's corners run top-left, bottom-left, top-right, which is counter-clockwise on the
        // screen. Direct3D's default culling drops such triangles, so without this line the quads
        // would not appear.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    ~cDevice()
    {
        // The children go first, then the device, then the Direct3D object. The counts of zero
        // check that no reference is left over, so a test has to release its own textures and
        // buffers before its cDevice ends.
        back->Release();
        vb->Release();
        EXPECT_EQ(0u, dev->Release());
        EXPECT_EQ(0u, d3d->Release());
    }

    // The drawing layer's quad: corners at whole pixels minus a half, texture coordinates spanning
    // (u0, v0) to (u1, v1).
    void Quad(float x, float y, float w, float h, D3DCOLOR c, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1)
    {
        // Direct3D 9 puts pixel centres at whole coordinates, hence the half. With x = 10 and w =
        // 5 the quad runs from 9.5 to 14.5 and covers the centres 10 to 14. Depth is 0 and rhw is
        // 1, so the positions are plain pixels.
        cVertex q[4] = {{x - 0.5f, y - 0.5f, 0, 1, c, u0, v0},
                        {x - 0.5f, y + h - 0.5f, 0, 1, c, u0, v1},
                        {x + w - 0.5f, y - 0.5f, 0, 1, c, u1, v0},
                        {x + w - 0.5f, y + h - 0.5f, 0, 1, c, u1, v1}};
        Strip(q, 4);
    }
    void Strip(const cVertex* v, UINT n, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP)
    {
        IDirect3DVertexBuffer9* b = nullptr;
        // An ASSERT here returns from Strip alone; the calling test carries on with the failure
        // recorded.
        ASSERT_EQ(D3D_OK,
                  dev->CreateVertexBuffer(n * sizeof(cVertex), 0, 0x144, D3DPOOL_MANAGED, &b, nullptr));
        void* p = nullptr;
        ASSERT_EQ(D3D_OK, b->Lock(0, 0, &p, 0));
        std::memcpy(p, v, n * sizeof(cVertex));
        b->Unlock();
        // This replaces the constructor's vb as the stream source, and b stays bound after the
        // call. The release at the end gives up just this function's reference.
        dev->SetStreamSource(0, b, 0, sizeof(cVertex));
        ASSERT_EQ(D3D_OK, dev->BeginScene());
        // A list uses three vertices per triangle, a strip one more vertex per triangle after the
        // first two: six vertices as a list and four as a strip both make two triangles.
        EXPECT_EQ(D3D_OK, dev->DrawPrimitive(type, 0, type == D3DPT_TRIANGLELIST ? n / 3 : n - 2));
        ASSERT_EQ(D3D_OK, dev->EndScene());
        b->Release();
    }

    // The raw stored value comes back, in the surface's own format: 32 bits for the two 8-8-8-8
    // formats, 16 bits for others. The caller masks it if needed.
    DWORD Pixel(IDirect3DSurface9* s, LONG x, LONG y)
    {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, s->LockRect(&lr, nullptr, D3DLOCK_READONLY));
        D3DSURFACE_DESC d{};
        s->GetDesc(&d);
        // Rows are found by the pitch of the lock, which may be larger than the width times the
        // pixel size.
        const BYTE* row = static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch;
        DWORD v = (d.Format == D3DFMT_X8R8G8B8 || d.Format == D3DFMT_A8R8G8B8)
                      ? reinterpret_cast<const DWORD*>(row)[x]
                      : reinterpret_cast<const WORD*>(row)[x];
        s->UnlockRect();
        return v;
    }
    // The top byte is masked off because it carries no colour in an X8R8G8B8 back buffer.
    DWORD Back(LONG x, LONG y) { return Pixel(back, x, y) & 0xFFFFFF; }

    // A managed A8R8G8B8 texture of the given texels, rows top-down.
    IDirect3DTexture9* Texture(UINT w, UINT h, const std::vector<DWORD>& texels,
                               D3DFORMAT f = D3DFMT_A8R8G8B8)
    {
        // The caller owns the returned reference and must release it before the device goes. For a
        // 16-bit format the low word of a texel is stored as it is, so the caller passes values
        // already in that format.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(D3D_OK, dev->CreateTexture(w, h, 1, 0, f, D3DPOOL_MANAGED, &t, nullptr));
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, t->LockRect(0, &lr, nullptr, 0));
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
            {
                BYTE* row = static_cast<BYTE*>(lr.pBits) + y * lr.Pitch;
                if (f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8)
                    reinterpret_cast<DWORD*>(row)[x] = texels[y * w + x];
                else
                    reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(texels[y * w + x]);
            }
        t->UnlockRect(0);
        return t;
    }

    void Clear(D3DCOLOR c) { ASSERT_EQ(D3D_OK, dev->Clear(0, nullptr, D3DCLEAR_TARGET, c, 1.0f, 0)); }

    HWND m_hWnd;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    // The loss test releases this pointer for the reset and fetches it again, since the destructor
    // releases it once more.
    IDirect3DSurface9* back = nullptr;
};

// The oracle: round(a b / 255) per channel.
DWORD M(DWORD a, DWORD b)
{
    // Dividing by 255.0 keeps the fraction for the rounding: 128 times 64 is 8192, over 255 that
    // is 32.1, so 32.
    return static_cast<DWORD>(std::lround(a * b / 255.0));
}
DWORD Ch(DWORD c, int i)
{
    // Channels count from the low byte: 0 is blue, 1 green, 2 red and 3 alpha. Ch(0x80402010, 3)
    // is 0x80.
    return (c >> (8 * i)) & 255;
}
DWORD Pack(DWORD a, DWORD r, DWORD g, DWORD b)
{
    // Nothing is masked, so a channel above 255 would spill into its neighbour; the oracles clamp
    // their sums before they pack.
    return a << 24 | r << 16 | g << 8 | b;
}

TEST(Direct3DSetup, ADeviceWithoutHardwareVertexProcessingStartsInSoftware)
{
    // Version 31 gets a null pointer, where D3D_SDK_VERSION below gets an object.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    D3DCAPS9 caps{};
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    // Neither bit may be set: together they would tell the program that its textures must be
    // square or have sizes that are powers of two.
    EXPECT_EQ(0u, caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY));
    EXPECT_TRUE(caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD);
    EXPECT_TRUE(caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(0u, mode.RefreshRate) << "the desktop's rate is not known";

    D3DPRESENT_PARAMETERS pp = Params(false);
    IDirect3DDevice9* dev = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, TestWindow(2),
                                                    D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev));
    // Changing the width alone asks for an 800 x 480 mode, which is refused full-screen although
    // the vertex processing is now right.
    pp.BackBufferWidth = 800;
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(0, D3DDEVTYPE_HAL, TestWindow(2),
                                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));
    // The parameters are built anew because pp still holds the refused width. This time a 16-bit
    // full-screen mode has to work.
    pp = Params(false, D3DFMT_R5G6B5);
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, TestWindow(2), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                        &pp, &dev));

    // The table keeps two kinds of refusal apart: a sensible question about something the device
    // lacks gives D3DERR_NOTAVAILABLE, while a usage that does not belong in the question gives
    // D3DERR_INVALIDCALL.
    struct
    {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT f;
        HRESULT hr;
    } formats[] = {
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_DYNAMIC, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_WRITEONLY, D3DRTYPE_SURFACE, D3DFMT_X8R8G8B8, D3DERR_INVALIDCALL},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
    };
    for (auto& c : formats)
        EXPECT_EQ(c.hr, d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.f))
            << c.usage;
    // The device goes first, so that the Direct3D object's own release can then reach zero.
    dev->Release();
    EXPECT_EQ(0u, d3d->Release());
}

TEST(Direct3DRaster, QuadsCoverTheirPixelsAndSharedEdgesDrawOnce)
{
    cDevice d;
    d.Clear(0xFF000000);
    // Additive blending makes a pixel drawn twice show twice the value.
    d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // With both factors at one, source and target are simply added. On black, a pixel covered once
    // reads 0x202020, one covered twice 0x404040, and a gap stays 0.
    d.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // With the colour stage disabled the diffuse colour goes to the target unchanged.
    d.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d.Quad(10, 20, 5, 3, 0xFF202020);
    d.Quad(15, 20, 5, 3, 0xFF202020);  // shares the vertical edge x = 14.5
    d.Quad(10, 23, 10, 2, 0xFF202020); // shares the horizontal edge y = 22.5
    for (LONG y = 18; y < 27; ++y)
        for (LONG x = 8; x < 22; ++x)
        {
            // Two quads of 5 x 3 side by side and one of 10 x 2 below them make one block, x from
            // 10 to 19 and y from 20 to 24. The loops go two pixels beyond it on each side to
            // catch strays.
            bool bIn = x >= 10 && x < 20 && y >= 20 && y < 25;
            EXPECT_EQ(bIn ? 0x202020u : 0u, d.Back(x, y)) << x << "," << y;
        }

    // Arbitrary triangles around one shared diagonal: every pixel of the square once, none twice.
    d.Clear(0xFF000000);
    // None of these coordinates is a whole number, so no pixel centre lies on the outer edges and
    // the strict comparisons below are unambiguous. Only the shared diagonal is left to the fill
    // rule.
    const float x0 = 100.3f, y0 = 100.7f, x1 = 131.9f, y1 = 127.2f;
    cVertex tri[6] = {{x0, y0, 0, 1, 0xFF101010, 0, 0}, {x1, y0, 0, 1, 0xFF101010, 0, 0},
                      {x1, y1, 0, 1, 0xFF101010, 0, 0}, {x0, y0, 0, 1, 0xFF101010, 0, 0},
                      {x1, y1, 0, 1, 0xFF101010, 0, 0}, {x0, y1, 0, 1, 0xFF101010, 0, 0}};
    d.Strip(tri, 6, D3DPT_TRIANGLELIST);
    int covered = 0;
    for (LONG y = 95; y < 135; ++y)
        for (LONG x = 95; x < 140; ++x)
        {
            DWORD v = d.Back(x, y);
            EXPECT_TRUE(v == 0 || v == 0x101010u) << x << "," << y;
            bool bCentreInside = x > x0 && x < x1 && y > y0 && y < y1;
            EXPECT_EQ(bCentreInside, v != 0) << x << "," << y;
            covered += v != 0;
        }
    // The centres inside run from 101 to 131 across and from 101 to 127 down: 31 times 27, or 837
    // pixels.
    EXPECT_EQ((131 - 101 + 1) * (127 - 101 + 1), covered);
}

// One setting of the texture stage with its oracle. The oracle takes the texel, the diffuse colour
// and the texture factor as A8R8G8B8 values; its lambdas capture nothing, so they convert to a
// plain function pointer.
struct cStageCase
{
    const char* name;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD (*expect)(DWORD tex, DWORD dif, DWORD tf);
};

// Under modulate, the texel 0x80402010 with the diffuse colour 0xFF808080 gives 0x80201008: alpha
// is the texel's and each colour channel is about halved. In the disabled stage case a disabled
// colour operation switches off the alpha operation as well, so the diffuse alpha comes through
// although SELECTARG1 names the texture.
const cStageCase kStageCases[] = {
    {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_DIFFUSE,
     [](DWORD t, DWORD d, DWORD)
     { return Pack(Ch(t, 3), M(Ch(t, 2), Ch(d, 2)), M(Ch(t, 1), Ch(d, 1)), M(Ch(t, 0), Ch(d, 0))); }},
    {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, [](DWORD, DWORD d, DWORD) { return d; }},
    {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE,
     [](DWORD t, DWORD d, DWORD)
     {
         // Sums stop at 255 instead of carrying into the next channel.
         auto a = [](DWORD x, DWORD y) { return std::min<DWORD>(x + y, 255); };
         return Pack(M(Ch(t, 3), Ch(d, 3)), a(Ch(t, 2), Ch(d, 2)), a(Ch(t, 1), Ch(d, 1)),
                     a(Ch(t, 0), Ch(d, 0)));
     }},
    {"subtract", D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE,
     [](DWORD t, DWORD d, DWORD)
     {
         // The arguments are the other way round than in the other cases: the texture is taken
         // from the diffuse colour. The comparison comes first because a DWORD difference below
         // zero would wrap.
         auto s = [](DWORD x, DWORD y) { return x > y ? x - y : 0; };
         return Pack(s(Ch(d, 3), Ch(t, 3)), s(Ch(d, 2), Ch(t, 2)), s(Ch(d, 1), Ch(t, 1)),
                     s(Ch(d, 0), Ch(t, 0)));
     }},
    {"factor", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
     D3DTA_TFACTOR, [](DWORD, DWORD, DWORD f) { return f; }},
    {"blend by factor alpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE,
     [](DWORD t, DWORD d, DWORD f)
     {
         // The factor's alpha weighs the texture, and the rest of 255 weighs the diffuse colour.
         // The two products are rounded separately before they are added, unlike in the alpha
         // blend oracle further down, which rounds once.
         DWORD s = Ch(f, 3);
         auto b = [s](DWORD x, DWORD y) { return std::min<DWORD>(M(x, s) + M(y, 255 - s), 255); };
         return Pack(Ch(t, 3), b(Ch(t, 2), Ch(d, 2)), b(Ch(t, 1), Ch(d, 1)), b(Ch(t, 0), Ch(d, 0)));
     }},
    {"disabled stage", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, [](DWORD, DWORD d, DWORD) { return d; }},
    {"alpha disabled", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, [](DWORD t, DWORD d, DWORD) { return (d & 0xFF000000) | (t & 0xFFFFFF); }},
    {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, [](DWORD t, DWORD, DWORD) { return (t & 0xFF000000) | (~t & 0xFFFFFF); }},
};

TEST(Direct3DStage, EachOperationGivesTheOraclesValue)
{
    cDevice d(D3DFMT_X8R8G8B8);
    // The stage is tested on an A8R8G8B8 target, so alpha can be compared along with the colours;
    // the X8R8G8B8 back buffer has no alpha to show.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           &target, nullptr));
    IDirect3DSurface9* rt = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &rt));
    // A render target cannot be locked, so its pixels are copied into this system-memory surface
    // and read there.
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(D3D_OK,
              d.dev->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    ASSERT_EQ(D3D_OK, d.dev->SetRenderTarget(0, rt));

    // The alphas differ from texel to texel and include full, half and nearly none, so an
    // operation that takes its alpha from the wrong argument shows up.
    const DWORD texels[] = {0x80402010, 0xFFC08040, 0x10F0E0D0};
    const DWORD diffuses[] = {0xFF808080, 0x40C02060, 0xFFFFFFFF};
    const DWORD factor = 0x5A3C7896;
    d.dev->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    // Nine settings, three texels and three diffuse colours make 81 draws.
    for (const cStageCase& c : kStageCases)
        for (DWORD t : texels)
            for (DWORD dif : diffuses)
            {
                // A texture of one texel gives the same colour at whatever coordinate it is
                // sampled, so sampling plays no part in the result.
                IDirect3DTexture9* tex = d.Texture(1, 1, {t});
                d.dev->SetTexture(0, tex);
                d.dev->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
                d.dev->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
                d.dev->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
                d.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
                d.dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
                d.dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
                // The quad covers pixels 2 to 5 both ways, so the pixel read at (3, 3) lies inside
                // it. Blending is not enabled, so each draw overwrites the one before.
                d.Quad(2, 2, 4, 4, dif);
                ASSERT_EQ(D3D_OK, d.dev->GetRenderTargetData(rt, copy));
                EXPECT_EQ(c.expect(t, dif, factor), d.Pixel(copy, 3, 3))
                    << c.name << std::hex << " tex " << t << " diffuse " << dif;
                // The texture is unbound before its release, so the device does not hold on to it
                // into the next round.
                d.dev->SetTexture(0, nullptr);
                tex->Release();
            }
    copy->Release();
    rt->Release();
    target->Release();
}

TEST(Direct3DBlend, TheBlendModesMixSourceAndTarget)
{
    cDevice d(D3DFMT_X8R8G8B8);
    struct
    {
        DWORD src, dst;
        DWORD (*expect)(DWORD s, DWORD d);
    } cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA,
         [](DWORD s, DWORD t)
         {
             // The weighted sum is rounded once. Red 0xFF with alpha 0x80 over red 0x20 gives (255
             // * 128 + 32 * 127) / 255 = 143.9, so 144.
             DWORD a = Ch(s, 3);
             auto m = [a](DWORD x, DWORD y)
             { return static_cast<DWORD>(std::lround((x * a + y * (255 - a)) / 255.0)); };
             return Pack(0, m(Ch(s, 2), Ch(t, 2)), m(Ch(s, 1), Ch(t, 1)), m(Ch(s, 0), Ch(t, 0)));
         }},
        {D3DBLEND_ONE, D3DBLEND_ONE,
         [](DWORD s, DWORD t)
         {
             // One plus one is additive blending, which saturates at 255 per channel and ignores
             // the source alpha.
             auto m = [](DWORD x, DWORD y) { return std::min<DWORD>(x + y, 255); };
             return Pack(0, m(Ch(s, 2), Ch(t, 2)), m(Ch(s, 1), Ch(t, 1)), m(Ch(s, 0), Ch(t, 0)));
         }},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO,
         [](DWORD s, DWORD t)
         { return Pack(0, M(Ch(s, 2), Ch(t, 2)), M(Ch(s, 1), Ch(t, 1)), M(Ch(s, 0), Ch(t, 0))); }},
    };
    d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // With the stage disabled, the quad's diffuse colour and alpha are the blend's source.
    d.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    for (auto& c : cases)
        for (DWORD src : {0x80FF4020u, 0x00FFFFFFu, 0xFF102030u, 0x3390A0B0u})
        {
            // The target is cleared before each draw, so a result does not depend on the case
            // before it. The oracles pack alpha as 0 because Back masks the top byte away.
            const DWORD bg = 0xFF2080C0;
            d.Clear(bg);
            d.dev->SetRenderState(D3DRS_SRCBLEND, c.src);
            d.dev->SetRenderState(D3DRS_DESTBLEND, c.dst);
            d.Quad(1, 1, 2, 2, src);
            EXPECT_EQ(c.expect(src, bg), d.Back(1, 1)) << c.src << "/" << c.dst << std::hex << " " << src;
            // The quad covers pixels 1 and 2 both ways, so (3, 3) lies just outside and must keep
            // the background.
            EXPECT_EQ(bg & 0xFFFFFF, d.Back(3, 3));
        }
}

TEST(Direct3DSampling, PointSamplesStretchAndWrap)
{
    cDevice d;
    // The texels differ in their lowest bits, so the value of a pixel tells which texel it was
    // sampled from.
    IDirect3DTexture9* tex = d.Texture(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    d.dev->SetTexture(0, tex);
    d.dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d.Clear(0xFF000000);
    d.Quad(0, 0, 4, 4, 0xFFFFFFFF); // twice the size: each texel is 2 x 2 pixels
    // The centre of pixel 0 lies half a pixel into the quad: u is 0.5 / 4 = 0.125, a quarter of
    // the way through texel 0. Pixel 2 has u = 0.625 and falls into the second texel.
    const DWORD stretched[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(stretched[y][x], d.Back(x, y)) << x << "," << y;
    // The same picture as a list of two triangles (the general rasteriser) gives the same pixels.
    d.Clear(0xFF000000);
    // The corners and coordinates are those of the quad above, but six separate vertices take the
    // place of the strip.
    cVertex tri[6] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0}, {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                      {-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1},  {3.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                      {3.5f, 3.5f, 0, 1, 0xFFFFFFFF, 1, 1},   {-0.5f, 3.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
    d.Strip(tri, 6, D3DPT_TRIANGLELIST);
    // The loops go one pixel past the picture, so a fifth row or column drawn by mistake is seen.
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 5; ++x)
            EXPECT_EQ(x < 4 && y < 4 ? stretched[y][x] : 0u, d.Back(x, y)) << x << "," << y;
    // Coordinates 0 to 2 over four pixels with wrapping repeat the texture.
    d.Quad(10, 10, 4, 1, 0xFFFFFFFF, 0, 0, 2, 0.5f);
    // The four centres have u = 0.25, 0.75, 1.25 and 1.75; wrapping drops the whole part, which
    // gives the two texels of the top row twice over.
    const DWORD wrapped[4] = {1, 2, 1, 2};
    for (LONG x = 0; x < 4; ++x)
        EXPECT_EQ(wrapped[x], d.Back(10 + x, 10));
    // A 16-bit texture on a 16-bit target keeps its colours.
    d.dev->SetTexture(0, nullptr);
    tex->Release();
    cDevice d16(D3DFMT_R5G6B5, TestWindow(3));
    IDirect3DTexture9* t16 = d16.Texture(1, 1, {0xFC00 | 0x8000}, D3DFMT_A1R5G5B5); // opaque red
    d16.dev->SetTexture(0, t16);
    d16.Quad(0, 0, 1, 1, 0xFFFFFFFF);
    // Pixel is used instead of Back because the raw 16-bit value is wanted. The five red bits,
    // 0x7C00 in the texture, sit one place higher in R5G6B5, which makes 0xF800.
    EXPECT_EQ(0xF800u, d16.Pixel(d16.back, 0, 0));
    d16.dev->SetTexture(0, nullptr);
    t16->Release();
}

TEST(Direct3DTargets, RenderTargetsAreReadAndWrittenThroughSystemCopies)
{
    cDevice d;
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           &rt, nullptr));
    D3DLOCKED_RECT lr{};
    EXPECT_EQ(D3DERR_INVALIDCALL, rt->LockRect(0, &lr, nullptr, 0)) << "a render target is not lockable";
    IDirect3DSurface9 *level = nullptr, *sys = nullptr;
    rt->GetSurfaceLevel(0, &level);
    ASSERT_EQ(D3D_OK,
              d.dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr));
    ASSERT_EQ(D3D_OK, sys->LockRect(&lr, nullptr, 0));
    // In a surface eight pixels wide with no padding between rows, element 9 is pixel (1, 1),
    // where the value is looked for below.
    static_cast<DWORD*>(lr.pBits)[9] = 0x12345678;
    sys->UnlockRect();
    ASSERT_EQ(D3D_OK, d.dev->UpdateSurface(sys, nullptr, level, nullptr));
    // A second system surface receives the copy. Finding the value there shows that it went
    // through the render target, since sys still holds it from the direct write.
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(D3D_OK,
              d.dev->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &other, nullptr));
    ASSERT_EQ(D3D_OK, d.dev->GetRenderTargetData(level, other));
    EXPECT_EQ(0x12345678u, d.Pixel(other, 1, 1));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->UpdateSurface(level, nullptr, sys, nullptr))
        << "only system into default";
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->SetRenderTarget(0, sys)) << "a plain surface is no render target";
    // Drawing outside a scene fails.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    other->Release();
    sys->Release();
    level->Release();
    rt->Release();
}

TEST(Direct3DPresent, TheBackBufferReachesTheWindowAndIndexedQuadsDraw)
{
    cDevice d;
    d.Clear(0xFF0A0B0C);
    // The batching of the drawing layer: one vertex buffer of quads, one strip per quad.
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(D3D_OK,
              d.dev->CreateVertexBuffer(2 * 112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr));
    ASSERT_EQ(D3D_OK, d.dev->CreateIndexBuffer(2 * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                               &ib, nullptr));
    cVertex* v = nullptr;
    ASSERT_EQ(D3D_OK, vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0));
    for (int j = 0; j < 2; ++j)
    {
        // The quads cover x from 20 to 23 and from 30 to 33, both with y from 10 to 13. The first
        // is red and the second green.
        float x = 20.0f + 10 * j;
        D3DCOLOR c = j ? 0xFF00FF00 : 0xFFFF0000;
        v[4 * j + 0] = {x - 0.5f, 9.5f, 0, 1, c, 0, 0};
        v[4 * j + 1] = {x - 0.5f, 13.5f, 0, 1, c, 0, 0};
        v[4 * j + 2] = {x + 3.5f, 9.5f, 0, 1, c, 0, 0};
        v[4 * j + 3] = {x + 3.5f, 13.5f, 0, 1, c, 0, 0};
    }
    vb->Unlock();
    WORD* idx = nullptr;
    ASSERT_EQ(D3D_OK, ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0));
    // The indices simply count from 0 to 7, so index 4 * j is also vertex 4 * j.
    for (WORD i = 0; i < 8; ++i)
        idx[i] = i;
    ib->Unlock();
    d.dev->SetStreamSource(0, vb, 0, 28);
    d.dev->SetIndices(ib);
    // The second colour argument is the diffuse colour by default, and no texture is bound here.
    d.dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(D3D_OK, d.dev->BeginScene());
    // Each call draws one strip of four indices, starting at 4 * j. A single strip over the eight
    // would add triangles that join the two quads.
    for (UINT j = 0; j < 2; ++j)
        ASSERT_EQ(D3D_OK, d.dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->Present(nullptr, nullptr, nullptr, nullptr)) << "inside a scene";
    ASSERT_EQ(D3D_OK, d.dev->EndScene());
    ASSERT_EQ(D3D_OK, d.dev->Present(nullptr, nullptr, nullptr, nullptr));
    plat::cPresentedFrame f;
    // PresentToHost keeps a frame for this call only when no present target is set and no headless
    // run is active.
    ASSERT_TRUE(plat::GetPresentedFrame(d.m_hWnd, f));
    // A window without a kept rectangle is taken as 640 x 480 by ClientRectOnScreen.
    ASSERT_EQ(640, f.nWidth);
    ASSERT_EQ(480, f.nHeight);
    EXPECT_FALSE(f.bFullScreen);
    EXPECT_EQ(0x0A0B0Cu, f.pixels[0]);
    // Frame pixels are indexed as y * 640 + x. This one is (21, 10) in the red quad; the next two
    // are (33, 13), the last pixel of the green quad, and (34, 13), the first beyond it.
    EXPECT_EQ(0xFF0000u, f.pixels[10 * 640 + 21]);
    EXPECT_EQ(0x00FF00u, f.pixels[13 * 640 + 33]);
    EXPECT_EQ(0x0A0B0Cu, f.pixels[13 * 640 + 34]);
    // The device lets go of both buffers before they are released, so that its count can reach
    // zero in the destructor.
    d.dev->SetStreamSource(0, nullptr, 0, 0);
    d.dev->SetIndices(nullptr);
    vb->Release();
    ib->Release();
}

// A window shows its last frame over its own pixels, but for what GDI painted there since: as on a
// display, the frame stays until GDI paints over a part of it or the next frame comes.
TEST(Direct3DPresent, AWindowShowsItsFrameUntilGdiPaintsOverAPartOrTheNextFrameComes)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    // The white brush gives the window a known colour of its own, which the first check expects
    // before there is a frame.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "MgShownFrame";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, "MgShownFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    auto shown = [hWnd](LONG x, LONG y)
    {
        std::vector<DWORD> px;
        LONG w = 0, h = 0;
        EXPECT_TRUE(PlatformTest_GetShownPixels(hWnd, px, w, h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        // A buffer of the wrong size is not indexed. The value returned instead has a top byte
        // set, so it cannot equal one of the colours expected below.
        return px.size() == 640u * 480u ? px[static_cast<size_t>(y) * 640 + x] : 0xDEADBEEFu;
    };
    {
        MSG msg;
        // Waiting messages are handled first, so that painting still due for the new window does
        // not come later and cover a frame.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    EXPECT_EQ(shown(10, 10), 0xFFFFFFu) << "no frame yet: the window's own pixels";
    {
        // The device is drawn on the real window this time. The inner block ends it before the
        // window is destroyed.
        cDevice d(D3DFMT_X8R8G8B8, hWnd);
        d.Clear(0xFF102030);
        ASSERT_EQ(D3D_OK, d.dev->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(shown(10, 10), 0x102030u);
        EXPECT_EQ(shown(300, 300), 0x102030u);
        HDC hdc = GetDC(hWnd);
        // The painted part holds (10, 10) but not (300, 300), so the two probes see the painted
        // and the untouched area.
        RECT part{0, 0, 20, 20};
        FillRect(hdc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(hWnd, hdc);
        EXPECT_EQ(shown(10, 10), 0x000000u) << "painted over";
        EXPECT_EQ(shown(300, 300), 0x102030u) << "the rest is the frame's";
        d.Clear(0xFF405060);
        ASSERT_EQ(D3D_OK, d.dev->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(shown(10, 10), 0x405060u) << "the next frame covers it all";
    }
    DestroyWindow(hWnd);
    UnregisterClassA("MgShownFrame", nullptr);
}

TEST(Direct3DLoss, ALostDeviceIsResetOnceItsDefaultPoolIsReleased)
{
    cDevice d(D3DFMT_X8R8G8B8, TestWindow(7));
    // One texture from the default pool, which must go before a reset, and one managed texture,
    // which has to keep its texel through it.
    IDirect3DTexture9 *rt = nullptr, *managed = d.Texture(1, 1, {0xFF445566});
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           &rt, nullptr));
    // This moves the state away from its default, so the check after the reset can see that it
    // went back.
    d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);

    // The call reaches the registered display listeners under the drawing lock; the handle tells a
    // device whether its own window is meant.
    plat::DisplayLost(TestWindow(7));
    EXPECT_EQ(D3DERR_DEVICELOST, d.dev->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d.dev->Present(nullptr, nullptr, nullptr, nullptr));
    D3DPRESENT_PARAMETERS pp = Params(true);
    // While the display is still lost, a reset is refused with the same error as a present.
    EXPECT_EQ(D3DERR_DEVICELOST, d.dev->Reset(&pp));
    // Regaining the display does not make the device usable at once: it goes from lost to not
    // reset, and Reset has to succeed before it works again.
    plat::DisplayRegained(TestWindow(7));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d.dev->TestCooperativeLevel());

    // The render target and the back buffer are still held.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->Reset(&pp));
    rt->Release();
    // With the render target gone, the back buffer reference alone still blocks the reset.
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->Reset(&pp));
    d.back->Release();
    ASSERT_EQ(D3D_OK, d.dev->Reset(&pp));
    EXPECT_EQ(D3D_OK, d.dev->TestCooperativeLevel());
    EXPECT_EQ(640u, pp.BackBufferWidth) << "the chosen size is written back";
    // The variable starts at 1, so a call that left it alone could not pass for FALSE.
    DWORD blend = 1;
    d.dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(static_cast<DWORD>(FALSE), blend) << "a reset returns the states to their defaults";
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY));
    EXPECT_EQ(0xFF445566u, *static_cast<DWORD*>(lr.pBits)) << "managed textures survive";
    managed->UnlockRect(0);
    managed->Release();
    // The back buffer is fetched again because the destructor releases d.back. The vertex format
    // and stream are set as in the constructor, since the reset has put the device's states back.
    ASSERT_EQ(D3D_OK, d.dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &d.back));
    d.dev->SetFVF(0x144);
    d.dev->SetStreamSource(0, d.vb, 0, 28);
}

TEST(Direct3DMemory, DefaultPoolTexturesRunOutOfVideoMemory)
{
    cDevice d;
    EXPECT_EQ(0u, d.dev->GetAvailableTextureMem()) << "no figure without a budget";
    // The budget is what is in use now, the device's own share included, plus 64 * 64 * 4 = 16,384
    // bytes: room for one texture of 64 x 64 with 32-bit pixels.
    plat::SetVideoMemoryBudget(plat::VideoMemoryUsed() + 64 * 64 * 4);
    IDirect3DTexture9* t = nullptr;
    // At 128 x 64 the texture needs 32,768 bytes, twice what is left. The same size in system
    // memory succeeds next, as it does not count against the budget.
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, d.dev->CreateTexture(128, 64, 1, D3DUSAGE_RENDERTARGET,
                                                            D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr));
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(128, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                           &t, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->SetTexture(0, t)) << "system-memory textures are not drawn from";
    t->Release();
    // This one fits to the byte: ReserveVideoMemory accepts a request equal to what is left.
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                           &t, nullptr));
    // Zero now means that the budget is used up, whereas at the start of the test it meant that
    // there was none.
    EXPECT_EQ(0u, d.dev->GetAvailableTextureMem());
    t->Release();
    // The budget is shared by the whole process, so it is set back to no limit for the tests that
    // follow. The failures below therefore come from the sizes, not from the budget.
    plat::SetVideoMemoryBudget(0);
    EXPECT_EQ(D3DERR_INVALIDCALL,
              d.dev->CreateTexture(100000, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr));
    IDirect3DVertexBuffer9* vb = nullptr;
    // The size is close to the 32-bit limit, where rounding up or adding to it could overflow. The
    // check asks for a failure without naming the error.
    EXPECT_NE(D3D_OK, d.dev->CreateVertexBuffer(0xFFFFFFF0u, 0, 0, D3DPOOL_MANAGED, &vb, nullptr));
}

// ---- The span path against the general path -------------------------------------------------------

// Every pixel the span path draws must be the general path's, byte for byte: the same texel at every
// pixel, the same rounding, the same fill rule and clipping, and stored bits the blend leaves alone
// left as they were. Each case draws the same quad on two copies of a target, once with the span
// path and once with it switched off, over every target and texture format.
struct cSpanGeometry
{
    const char* name;
    float x, y, w, h; // the quad's corners are (x, y) and (x + w, y + h)
    float u0, v0, u1, v1;
    bool bRightFirst; // strip order top-left, top-right, bottom-left, bottom-right
    // One mode serves for both u and v.
    DWORD address;
};

// The quads are laid out for a target of 64 x 48. Edges at a half fall between pixel centres, so
// the first quad, from 9.5 to 41.5, covers x from 10 to 41. The one without a pixel centre lies
// between 20.1 and 20.9 and draws nothing; the last begins right of the target.
const cSpanGeometry kSpanGeometries[] = {
    {"sprite 1:1", 9.5f, 4.5f, 32, 32, 0, 0, 1, 1, false, D3DTADDRESS_WRAP},
    {"clipped left and top", -12.5f, -7.5f, 32, 32, 0, 0, 1, 1, false, D3DTADDRESS_WRAP},
    {"clipped right and bottom", 50.5f, 30.5f, 32, 32, 0, 0, 1, 1, true, D3DTADDRESS_WRAP},
    {"mirrored in u", 3.5f, 2.5f, 32, 20, 1, 0, 0, 1, false, D3DTADDRESS_WRAP},
    {"mirrored in v", 3.5f, 2.5f, 20, 32, 0, 1, 1, 0, true, D3DTADDRESS_WRAP},
    {"mirrored both, clipped", -5.5f, 40.5f, 27, 13, 1, 1, 0, 0, false, D3DTADDRESS_CLAMP},
    {"odd, stretched", 7.5f, 9.5f, 13, 7, 0, 0, 1, 1, false, D3DTADDRESS_WRAP},
    {"odd, shrunk", 1.5f, 1.5f, 11, 9, 0.1f, 0.2f, 0.9f, 0.7f, true, D3DTADDRESS_WRAP},
    {"fractional corners", 10.3f, 7.71f, 13.37f, 21.06f, 0.013f, 0.27f, 0.77f, 0.91f, false,
     D3DTADDRESS_WRAP},
    {"fractional, mirrored", 0.9f, 3.2f, 40.45f, 9.9f, 0.83f, 0.61f, 0.07f, 0.04f, true, D3DTADDRESS_MIRROR},
    {"repeated, wrap", 2.5f, 2.5f, 45, 30, -1.25f, 0.5f, 2.75f, 3.5f, false, D3DTADDRESS_WRAP},
    {"repeated, clamp", 2.5f, 2.5f, 45, 30, -1.25f, 0.5f, 2.75f, 3.5f, true, D3DTADDRESS_CLAMP},
    {"repeated, mirror", 2.5f, 2.5f, 45, 30, -1.25f, 0.5f, 2.75f, 3.5f, false, D3DTADDRESS_MIRROR},
    {"one pixel", 20.5f, 20.5f, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, false, D3DTADDRESS_WRAP},
    {"no pixel centre", 20.1f, 20.1f, 0.8f, 0.8f, 0, 0, 1, 1, false, D3DTADDRESS_WRAP},
    {"wider than a span chunk", -30.5f, 10.5f, 600, 5, 0, 0, 3.3f, 1, false, D3DTADDRESS_WRAP},
    {"off the target", 70.5f, 5.5f, 10, 10, 0, 0, 1, 1, false, D3DTADDRESS_WRAP},
};

// When bTexture is false the setup gets a null texture. The test compares bSpan with the counter
// of span quads, so a row must say truly which path takes it.
struct cSpanStage
{
    const char* name;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    DWORD diffuse;
    bool bTexture;
    bool bSpan; // the span path draws it
};

// The last row alone is marked for the general path. It shows that the switch between the paths
// falls back for an operation the spans do not draw, and that the counter then stays put.
const cSpanStage kSpanStages[] = {
    {"texture by white", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, 0xFFFFFFFF, true, true},
    {"texture by a half-translucent tint", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80C04020, true, true},
    {"texture colour, diffuse alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x6A102030, true, true},
    {"diffuse times factor, texture alpha", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF90A0B0, true, true},
    {"diffuse, alpha disabled", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x9955AA33, true, true},
    {"factor", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
     D3DTA_TFACTOR, 0xFFFFFFFF, true, true},
    {"stage disabled, no texture", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x7F8040C0, false, true},
    {"stage disabled, transparent diffuse", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x0080C040, false, true},
    {"tint added (general path)", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, 0xFF303030, true, false},
};

struct cSpanBlend
{
    const char* name;
    bool bBlend;
    DWORD src, dst;
};

// The opaque row carries the alpha factors with blending off, so a path that used them regardless
// would differ. The second row has blending on with factors that just replace the target.
const cSpanBlend kSpanBlends[] = {
    {"opaque", false, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {"one zero", true, D3DBLEND_ONE, D3DBLEND_ZERO},
    {"alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {"additive", true, D3DBLEND_ONE, D3DBLEND_ONE},
    {"additive by alpha", true, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
};

// The list serves for the targets as well as for the first five textures, so every pairing of the
// formats is drawn.
const plat::ePixFormat kSpanFormats[] = {plat::ePixFormat::A8R8G8B8, plat::ePixFormat::X8R8G8B8,
                                         plat::ePixFormat::R5G6B5, plat::ePixFormat::X1R5G5B5,
                                         plat::ePixFormat::A1R5G5B5};

// Pixels with every kind of alpha (none, full, between) and the unused bits of the X formats set at
// random, so that a blend that rewrites a pixel it should leave shows.
void FillPattern(plat::cPixels& p, unsigned seed)
{
    for (BYTE& b : p.m_Bytes)
    {
        // The unsigned arithmetic wraps by definition, so a seed gives the same bytes on every
        // run. The byte comes from bits 16 to 23, as the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<BYTE>(seed >> 16);
    }
    // In the 16-bit formats alpha is a single bit or absent, and the random bytes already vary it;
    // there is no alpha byte to set.
    if (plat::PixBytes(p.m_eFormat) != 4)
        return;
    for (LONG y = 0; y < p.m_nHeight; ++y)
        for (LONG x = 0; x < p.m_nWidth; ++x)
        {
            BYTE& a = p.Row(y)[4 * x + 3];
            // Along the diagonals, one pixel in five gets alpha 0 and one gets 255; the other
            // three keep their random value.
            a = (x + y) % 5 == 0 ? 0 : (x + y) % 5 == 1 ? 255 : a;
        }
}

// The scoped switch between the two paths.
class cGeneralPath
{
public:
    cGeneralPath() { plat::g_bRasterSpans = false; }
    // The destructor sets the switch to true instead of restoring an earlier value, so two of
    // these must not be nested.
    ~cGeneralPath() { plat::g_bRasterSpans = true; }
};

TEST(Direct3DSpans, TheSpanPathDrawsTheGeneralPathsPixels)
{
    plat::cPixels tex[6];
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(tex[i].Allocate(kSpanFormats[i], 13, 10)); // sizes no power of two
        FillPattern(tex[i], 77 + i);
    }
    // A colour-keyed picture: alphas of 0 and 255 only, in runs long and short.
    ASSERT_TRUE(tex[5].Allocate(plat::ePixFormat::A8R8G8B8, 13, 10));
    FillPattern(tex[5], 83);
    // In the top four rows everything from x = 3 on is transparent, a run of ten pixels. Elsewhere
    // single transparent texels are scattered where x * y leaves 3 when divided by 7.
    for (LONG y = 0; y < 10; ++y)
        for (LONG x = 0; x < 13; ++x)
            tex[5].Row(y)[4 * x + 3] = (y < 4 && x > 2) || (x * y) % 7 == 3 ? 0 : 255;
    int nCases = 0;
    for (plat::ePixFormat tf : kSpanFormats)
    {
        plat::cPixels base;
        ASSERT_TRUE(base.Allocate(tf, 64, 48));
        FillPattern(base, 5);
        for (const plat::cPixels& t : tex)
            for (const cSpanStage& st : kSpanStages)
                for (const cSpanBlend& bl : kSpanBlends)
                    for (const cSpanGeometry& g : kSpanGeometries)
                    {
                        // Both copies start from the same pattern, so bytes that neither path
                        // touches agree, and a byte that only one of them rewrites shows.
                        plat::cPixels span = base, general = base;
                        plat::cRasterSetup s;
                        s.m_pTexture = st.bTexture ? &t : nullptr;
                        s.m_dwAddressU = s.m_dwAddressV = g.address;
                        s.m_dwColorOp = st.colorOp;
                        s.m_dwColorArg1 = st.colorArg1;
                        s.m_dwColorArg2 = st.colorArg2;
                        s.m_dwAlphaOp = st.alphaOp;
                        s.m_dwAlphaArg1 = st.alphaArg1;
                        s.m_dwAlphaArg2 = st.alphaArg2;
                        s.m_dwTextureFactor = 0xC0608040;
                        s.m_bBlend = bl.bBlend;
                        s.m_dwSrcBlend = bl.src;
                        s.m_dwDestBlend = bl.dst;
                        // Culling is off because bRightFirst reverses the winding of the quad.
                        s.m_dwCull = D3DCULL_NONE;
                        const float x1 = g.x + g.w, y1 = g.y + g.h;
                        plat::cRasterVertex tl{g.x, g.y, 1, st.diffuse, g.u0, g.v0},
                            tr{x1, g.y, 1, st.diffuse, g.u1, g.v0}, bl2{g.x, y1, 1, st.diffuse, g.u0, g.v1},
                            br{x1, y1, 1, st.diffuse, g.u1, g.v1};
                        // A strip may name the second corner below the first or to its right. Both
                        // orders describe the same rectangle, and the span path has to recognise
                        // both.
                        plat::cRasterVertex q[4] = {tl, bl2, tr, br};
                        if (g.bRightFirst)
                            q[1] = tr, q[2] = bl2;

                        s.m_pTarget = &span;
                        // The counter is read before the draw, since it runs on over the cases;
                        // only a change matters.
                        unsigned long before = plat::g_nRasterSpanQuads;
                        ASSERT_TRUE(plat::RasterQuad(s, q));
                        // Pixel centres from ceil(x) up to ceil(x1) - 1 lie inside.
                        auto covers = [](float a, float b, float size)
                        { return std::max(std::ceil(a), 0.0f) < std::min(std::ceil(b), size); };
                        bool bCovers = covers(g.x, x1, 64) && covers(g.y, y1, 48);
                        // Without this check the comparison below could pass with the general path
                        // compared against itself.
                        EXPECT_EQ(st.bSpan && bCovers, plat::g_nRasterSpanQuads != before)
                            << st.name << ", " << g.name << ": the span path drew it";
                        {
                            // The inner block ends the switch before the next case, and the
                            // destructor also runs when the ASSERT inside returns early.
                            cGeneralPath off;
                            s.m_pTarget = &general;
                            ASSERT_TRUE(plat::RasterQuad(s, q));
                        }
                        // The whole buffer is compared, unused bits included. The ASSERT stops at
                        // the first difference, as one fault could otherwise be reported thousands
                        // of times.
                        ASSERT_EQ(general.m_Bytes, span.m_Bytes)
                            << "target " << static_cast<int>(tf) << ", texture "
                            << static_cast<int>(t.m_eFormat) << ", " << st.name << ", " << bl.name << ", "
                            << g.name;
                        ++nCases;
                    }
    }
    // Five targets, six textures, nine stages, five blends and seventeen quads make 22,950 cases.
    // The count has to be changed along with the tables.
    EXPECT_EQ(5 * 6 * 9 * 5 * 17, nCases);
}

// The rectangle path gives the pixels of the two triangles it stands for, so that a quad looks the
// same whichever way it is drawn.
TEST(Direct3DSpans, RectanglesDrawTheirTwoTrianglesPixels)
{
    plat::cPixels tex;
    ASSERT_TRUE(tex.Allocate(plat::ePixFormat::A8R8G8B8, 13, 10));
    FillPattern(tex, 3);
    for (const cSpanGeometry& g : kSpanGeometries)
        for (const cSpanBlend& bl : kSpanBlends)
        {
            plat::cPixels base;
            ASSERT_TRUE(base.Allocate(plat::ePixFormat::A8R8G8B8, 64, 48));
            FillPattern(base, 9);
            // One copy is for the rectangle path and one for the triangles, both from the same
            // pattern.
            plat::cPixels quad = base, tris = base;
            plat::cRasterSetup s;
            s.m_pTexture = &tex;
            s.m_dwAddressU = s.m_dwAddressV = g.address;
            // The vertex alpha of 0xC0 multiplies the texture's alpha here, so the blended cases
            // work with values between none and full.
            s.m_dwAlphaOp = D3DTOP_MODULATE;
            s.m_dwAlphaArg2 = D3DTA_DIFFUSE;
            s.m_dwColorArg2 = D3DTA_DIFFUSE;
            s.m_bBlend = bl.bBlend;
            s.m_dwSrcBlend = bl.src;
            s.m_dwDestBlend = bl.dst;
            s.m_dwCull = D3DCULL_NONE;
            const float x1 = g.x + g.w, y1 = g.y + g.h;
            const DWORD c = 0xC0FFFFFF;
            plat::cRasterVertex q[4] = {{g.x, g.y, 1, c, g.u0, g.v0},
                                        {g.x, y1, 1, c, g.u0, g.v1},
                                        {x1, g.y, 1, c, g.u1, g.v0},
                                        {x1, y1, 1, c, g.u1, g.v1}};
            s.m_pTarget = &quad;
            ASSERT_TRUE(plat::RasterQuad(s, q));
            s.m_pTarget = &tris;
            // A strip of four corners stands for the triangles 0-1-2 and 1-2-3, which share the
            // diagonal from 1 to 2. The second winds the other way round and is passed with true.
            // A diagonal pixel drawn twice or left out would differ from the rectangle.
            plat::RasterTriangle(s, q[0], q[1], q[2], false);
            plat::RasterTriangle(s, q[1], q[2], q[3], true);
            EXPECT_EQ(tris.m_Bytes, quad.m_Bytes) << g.name << ", " << bl.name;
        }
}

} // namespace
