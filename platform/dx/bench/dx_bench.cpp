// Times the two 640 x 480 32-bit frames the game draws most: 1,200 colour-keyed 32 x 32 blits
// (DirectDraw BltFast) and 1,200 alpha-blended textured 32 x 32 quads (Direct3D, one indexed strip
// a quad as the drawing layer batches them), against SDL's own colour-keyed SDL_BlitSurface of the
// same blits and against memcpy of the frame, all in one run, and prints the ratios.
#include <d3d9.h>
#include <ddraw.h>
#include <windows.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

const int kW = 640, kH = 480, kCount = 1200, kSize = 32, kRuns = 60;

// <chrono> cannot be built with the code page 932 execution character set, so the C clock it is.
double Now()
{
    std::timespec t{};
    std::timespec_get(&t, TIME_UTC);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

template <class F> double MicrosPerRun(F f)
{
    f(); // warm up
    double start = Now();
    for (int i = 0; i < kRuns; ++i)
        f();
    return (Now() - start) / kRuns;
}

struct cPos
{
    int x, y;
};

std::vector<cPos> Positions()
{
    std::vector<cPos> p;
    unsigned s = 12345;
    for (int i = 0; i < kCount; ++i)
    {
        s = s * 1103515245u + 12345u;
        int x = static_cast<int>((s >> 8) % (kW - kSize));
        s = s * 1103515245u + 12345u;
        int y = static_cast<int>((s >> 8) % (kH - kSize));
        p.push_back({x, y});
    }
    return p;
}

// A round sprite: inside the circle an opaque colour, outside the key (or alpha 0).
bool Inside(int x, int y)
{
    return (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 15.0 * 15.0;
}

const DWORD kKey = 0x00FF00FF;

double DirectDrawFrame(const std::vector<cPos>& pos)
{
    IDirectDraw7* dd = nullptr;
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr);
    HWND hWnd = reinterpret_cast<HWND>(0xB001);
    dd->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    dd->SetDisplayMode(kW, kH, 32, 60, 0);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = kW;
    d.dwHeight = kH;
    IDirectDrawSurface7 *back = nullptr, *src = nullptr;
    dd->CreateSurface(&d, &back, nullptr);
    d.dwWidth = d.dwHeight = kSize;
    dd->CreateSurface(&d, &src, nullptr);
    DDSURFACEDESC2 l{};
    l.dwSize = sizeof l;
    src->Lock(nullptr, &l, DDLOCK_WAIT, nullptr);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch)[x] =
                Inside(x, y) ? 0x00336699 : kKey;
    src->Unlock(nullptr);
    DDCOLORKEY key{kKey, kKey};
    src->SetColorKey(DDCKEY_SRCBLT, &key);
    RECT rc{0, 0, kSize, kSize};
    double us = MicrosPerRun(
        [&]
        {
            for (const cPos& p : pos)
                back->BltFast(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y), src, &rc,
                              DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        });
    src->Release();
    back->Release();
    dd->Release();
    return us;
}

struct cVertex
{
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};

double Direct3DFrame(const std::vector<cPos>& pos)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kW;
    pp.BackBufferHeight = kH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* dev = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0xB002), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                      &pp, &dev);
    IDirect3DTexture9* tex = nullptr;
    dev->CreateTexture(kSize, kSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
    D3DLOCKED_RECT lr{};
    tex->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] =
                Inside(x, y) ? (static_cast<DWORD>(128 + 4 * x) << 24 | 0x336699) : 0;
    tex->UnlockRect(0);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    dev->CreateVertexBuffer(kCount * 112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr);
    dev->CreateIndexBuffer(kCount * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
    cVertex* v = nullptr;
    vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    for (int i = 0; i < kCount; ++i)
    {
        float x = pos[i].x - 0.5f, y = pos[i].y - 0.5f;
        v[4 * i + 0] = {x, y, 0, 1, 0xFFFFFFFF, 0, 0};
        v[4 * i + 1] = {x, y + kSize, 0, 1, 0xFFFFFFFF, 0, 1};
        v[4 * i + 2] = {x + kSize, y, 0, 1, 0xFFFFFFFF, 1, 0};
        v[4 * i + 3] = {x + kSize, y + kSize, 0, 1, 0xFFFFFFFF, 1, 1};
    }
    vb->Unlock();
    WORD* idx = nullptr;
    ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0);
    for (int i = 0; i < 4 * kCount; ++i)
        idx[i] = static_cast<WORD>(i);
    ib->Unlock();
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetTexture(0, tex);
    dev->SetFVF(0x144);
    dev->SetStreamSource(0, vb, 0, 28);
    dev->SetIndices(ib);
    double us = MicrosPerRun(
        [&]
        {
            dev->BeginScene();
            for (UINT j = 0; j < static_cast<UINT>(kCount); ++j)
                dev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2);
            dev->EndScene();
        });
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0, 0);
    dev->SetIndices(nullptr);
    tex->Release();
    vb->Release();
    ib->Release();
    dev->Release();
    d3d->Release();
    return us;
}

double SdlFrame(const std::vector<cPos>& pos)
{
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_LockSurface(src);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(src->pixels) + y * src->pitch)[x] =
                Inside(x, y) ? 0x00336699 : kKey;
    SDL_UnlockSurface(src);
    SDL_SetColorKey(src, SDL_TRUE, kKey);
    double us = MicrosPerRun(
        [&]
        {
            for (const cPos& p : pos)
            {
                SDL_Rect r{p.x, p.y, kSize, kSize};
                SDL_BlitSurface(src, nullptr, dst, &r);
            }
        });
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return us;
}

double MemcpyFrame()
{
    std::vector<BYTE> a(kW * kH * 4, 1), b(kW * kH * 4, 2);
    double us = MicrosPerRun(
        [&]
        {
            std::memcpy(b.data(), a.data(), a.size());
            a[0] ^= b[1]; // keeps the copies from being merged away
        });
    return us;
}

} // namespace

int main()
{
    std::vector<cPos> pos = Positions();
    double dd = DirectDrawFrame(pos);
    double d3d = Direct3DFrame(pos);
    double sdl = SdlFrame(pos);
    double mem = MemcpyFrame();
    std::printf("1,200 colour-keyed 32x32 blits (DirectDraw BltFast):   %9.1f us a frame\n", dd);
    std::printf("1,200 alpha-blended 32x32 quads (Direct3D):            %9.1f us a frame\n", d3d);
    std::printf("1,200 colour-keyed 32x32 blits (SDL_BlitSurface):      %9.1f us a frame\n", sdl);
    std::printf("memcpy of a 640x480 32-bit frame:                      %9.1f us\n", mem);
    std::printf("DirectDraw / SDL: %.2f   DirectDraw / memcpy: %.2f\n", dd / sdl, dd / mem);
    std::printf("Direct3D / SDL:   %.2f   Direct3D / memcpy:   %.2f\n", d3d / sdl, d3d / mem);
    std::printf("A 60 Hz frame lasts 16667 us.\n");
    return 0;
}
