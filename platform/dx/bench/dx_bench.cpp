// Times the 640 x 480 32-bit frames the game draws most, each against a baseline measured in the same
// run under the same conditions:
// - 1,200 colour-keyed 32 x 32 blits (DirectDraw BltFast) against SDL's colour-keyed SDL_BlitSurface;
// - 1,200 alpha-blended textured 32 x 32 quads (Direct3D, one indexed strip a quad as the drawing
//   layer batches them) against SDL's blended SDL_BlitSurface of the same ARGB sprites;
// - one alpha-blended 640 x 480 quad (a background layer) against SDL's blended SDL_BlitSurface of
//   the same full-screen ARGB surface;
// - one colour-keyed 640 x 480 quad (a keyed background layer: alphas 0 and 255) against SDL's
//   colour-keyed SDL_BlitSurface of the same layer;
// - the 1,200 quads against memcpy of the frame, for scale.
// Each figure is the median of several repetitions, ours and the baseline alternating, and is printed
// on one line with its ratio and its goal.
#include <d3d9.h>
#include <ddraw.h>
#include <windows.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

const int kW = 640, kH = 480, kCount = 1200, kSize = 32, kRepeats = 9;

// <chrono> cannot be built with the code page 932 execution character set, so the C clock it is.
double Now()
{
    std::timespec t{};
    std::timespec_get(&t, TIME_UTC);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

template <class F> double MicrosPerRun(F& f, int runs)
{
    double start = Now();
    for (int i = 0; i < runs; ++i)
        f();
    return (Now() - start) / runs;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of ours and of the baseline over kRepeats alternating repetitions of `runs` frames each,
// after one warm-up frame of each.
template <class F, class G> void Measure(F ours, G base, int runs, double& usOurs, double& usBase)
{
    ours();
    base();
    std::vector<double> a, b;
    for (int r = 0; r < kRepeats; ++r)
    {
        a.push_back(MicrosPerRun(ours, runs));
        b.push_back(MicrosPerRun(base, runs));
    }
    usOurs = Median(a);
    usBase = Median(b);
}

void Report(const char* what, double usOurs, const char* base, double usBase, const char* goal)
{
    std::printf("%s: %.3f ms, %s %.3f ms, ratio %.2fx, goal %s\n", what, usOurs / 1000, base, usBase / 1000,
                usOurs / usBase, goal);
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

// The alpha-blended sprite: a round one whose alpha rises from left to right.
DWORD SpriteTexel(int x, int y)
{
    return Inside(x, y) ? (static_cast<DWORD>(128 + 4 * x) << 24 | 0x336699) : 0;
}

// The full-screen layer: every alpha from 0 to 255 in bands, over a colour gradient.
DWORD LayerTexel(int x, int y)
{
    DWORD a = static_cast<DWORD>((x + 2 * y) & 255);
    return a << 24 | static_cast<DWORD>(x & 255) << 16 | static_cast<DWORD>(y & 255) << 8 | 0x40;
}

class cDirectDraw
{
public:
    explicit cDirectDraw(const std::vector<cPos>& pos) : m_Pos(pos)
    {
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&m_pDD), IID_IDirectDraw7, nullptr);
        HWND hWnd = reinterpret_cast<HWND>(0xB001);
        m_pDD->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
        m_pDD->SetDisplayMode(kW, kH, 32, 60, 0);
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        d.dwWidth = kW;
        d.dwHeight = kH;
        m_pDD->CreateSurface(&d, &m_pBack, nullptr);
        d.dwWidth = d.dwHeight = kSize;
        m_pDD->CreateSurface(&d, &m_pSrc, nullptr);
        DDSURFACEDESC2 l{};
        l.dwSize = sizeof l;
        m_pSrc->Lock(nullptr, &l, DDLOCK_WAIT, nullptr);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(l.lpSurface) + y * l.lPitch)[x] =
                    Inside(x, y) ? 0x00336699 : kKey;
        m_pSrc->Unlock(nullptr);
        DDCOLORKEY key{kKey, kKey};
        m_pSrc->SetColorKey(DDCKEY_SRCBLT, &key);
    }
    ~cDirectDraw()
    {
        m_pSrc->Release();
        m_pBack->Release();
        m_pDD->Release();
    }
    void Frame()
    {
        RECT rc{0, 0, kSize, kSize};
        for (const cPos& p : m_Pos)
            m_pBack->BltFast(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y), m_pSrc, &rc,
                             DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }

private:
    const std::vector<cPos>& m_Pos;
    IDirectDraw7* m_pDD = nullptr;
    IDirectDrawSurface7* m_pBack = nullptr;
    IDirectDrawSurface7* m_pSrc = nullptr;
};

struct cVertex
{
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};

// A device drawing quads of one texture with the drawing layer's default states (blending by source
// alpha, the texture modulated by white diffuse), one indexed strip a quad.
class cDirect3D
{
public:
    // Each quad is nTexW x nTexH pixels and shows the whole texture once, texel for pixel.
    cDirect3D(const std::vector<cPos>& pos, int nTexW, int nTexH, DWORD (*texel)(int, int))
        : m_nQuads(static_cast<UINT>(pos.size()))
    {
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0xB002),
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_pDev);
        m_pDev->CreateTexture(nTexW, nTexH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTex, nullptr);
        D3DLOCKED_RECT lr{};
        m_pTex->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < nTexH; ++y)
            for (int x = 0; x < nTexW; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = texel(x, y);
        m_pTex->UnlockRect(0);
        m_pDev->CreateVertexBuffer(m_nQuads * 112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &m_pVB,
                                   nullptr);
        m_pDev->CreateIndexBuffer(m_nQuads * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIB,
                                  nullptr);
        cVertex* v = nullptr;
        m_pVB->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
        const float w = static_cast<float>(nTexW), h = static_cast<float>(nTexH);
        for (UINT i = 0; i < m_nQuads; ++i)
        {
            float x = pos[i].x - 0.5f, y = pos[i].y - 0.5f;
            v[4 * i + 0] = {x, y, 0, 1, 0xFFFFFFFF, 0, 0};
            v[4 * i + 1] = {x, y + h, 0, 1, 0xFFFFFFFF, 0, 1};
            v[4 * i + 2] = {x + w, y, 0, 1, 0xFFFFFFFF, 1, 0};
            v[4 * i + 3] = {x + w, y + h, 0, 1, 0xFFFFFFFF, 1, 1};
        }
        m_pVB->Unlock();
        WORD* idx = nullptr;
        m_pIB->Lock(0, 0, reinterpret_cast<void**>(&idx), 0);
        for (UINT i = 0; i < 4 * m_nQuads; ++i)
            idx[i] = static_cast<WORD>(i);
        m_pIB->Unlock();
        m_pDev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_pDev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_pDev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_pDev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pDev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pDev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_pDev->SetTexture(0, m_pTex);
        m_pDev->SetFVF(0x144);
        m_pDev->SetStreamSource(0, m_pVB, 0, 28);
        m_pDev->SetIndices(m_pIB);
    }
    ~cDirect3D()
    {
        m_pDev->SetTexture(0, nullptr);
        m_pDev->SetStreamSource(0, nullptr, 0, 0);
        m_pDev->SetIndices(nullptr);
        m_pTex->Release();
        m_pVB->Release();
        m_pIB->Release();
        m_pDev->Release();
        m_pD3D->Release();
    }
    void Frame()
    {
        m_pDev->BeginScene();
        for (UINT j = 0; j < m_nQuads; ++j)
            m_pDev->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * j, 4, 4 * j, 2);
        m_pDev->EndScene();
    }

private:
    UINT m_nQuads;
    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDev = nullptr;
    IDirect3DTexture9* m_pTex = nullptr;
    IDirect3DVertexBuffer9* m_pVB = nullptr;
    IDirect3DIndexBuffer9* m_pIB = nullptr;
};

// SDL blits of one source surface to the given positions of a 640 x 480 XRGB frame.
class cSdl
{
public:
    cSdl(const std::vector<cPos>& pos, int nW, int nH, Uint32 format, DWORD (*texel)(int, int), bool bKeyed)
        : m_Pos(pos)
    {
        m_pDst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
        m_pSrc = SDL_CreateRGBSurfaceWithFormat(0, nW, nH, 32, format);
        SDL_LockSurface(m_pSrc);
        for (int y = 0; y < nH; ++y)
            for (int x = 0; x < nW; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(m_pSrc->pixels) + y * m_pSrc->pitch)[x] =
                    texel(x, y);
        SDL_UnlockSurface(m_pSrc);
        if (bKeyed)
            SDL_SetColorKey(m_pSrc, SDL_TRUE, kKey);
        else
            SDL_SetSurfaceBlendMode(m_pSrc, SDL_BLENDMODE_BLEND);
    }
    ~cSdl()
    {
        SDL_FreeSurface(m_pSrc);
        SDL_FreeSurface(m_pDst);
    }
    void Frame()
    {
        for (const cPos& p : m_Pos)
        {
            SDL_Rect r{p.x, p.y, m_pSrc->w, m_pSrc->h};
            SDL_BlitSurface(m_pSrc, nullptr, m_pDst, &r);
        }
    }

private:
    const std::vector<cPos>& m_Pos;
    SDL_Surface* m_pDst = nullptr;
    SDL_Surface* m_pSrc = nullptr;
};

DWORD KeyedTexel(int x, int y)
{
    return Inside(x, y) ? 0x00336699 : kKey;
}

// A colour-keyed background layer, holes in runs of every length: for SDL the key colour, for
// Direct3D alpha 0 (opaque texels alpha 255), as a keyed picture's texture holds it.
bool LayerHole(int x, int y)
{
    return ((x / 7 + y / 5) % 3 == 0) || ((x * y) & 63) == 5;
}

DWORD KeyedLayerSdl(int x, int y)
{
    return LayerHole(x, y) ? kKey
                           : static_cast<DWORD>(x & 255) << 16 | static_cast<DWORD>(y & 255) << 8 | 0x40;
}

DWORD KeyedLayerTexel(int x, int y)
{
    return LayerHole(x, y) ? 0 : 0xFF000000u | KeyedLayerSdl(x, y);
}

} // namespace

int main()
{
    const std::vector<cPos> pos = Positions();
    const std::vector<cPos> origin{{0, 0}};
    double a = 0, b = 0;
    {
        cDirectDraw dd(pos);
        cSdl sdl(pos, kSize, kSize, SDL_PIXELFORMAT_XRGB8888, KeyedTexel, true);
        Measure([&] { dd.Frame(); }, [&] { sdl.Frame(); }, 60, a, b);
        Report("ddraw 1200 colour-keyed BltFast 32x32", a, "SDL colour-keyed blit", b, "<=1x");
    }
    {
        cDirect3D d3d(pos, kSize, kSize, SpriteTexel);
        cSdl sdl(pos, kSize, kSize, SDL_PIXELFORMAT_ARGB8888, SpriteTexel, false);
        Measure([&] { d3d.Frame(); }, [&] { sdl.Frame(); }, 60, a, b);
        Report("d3d 1200 alpha quads 32x32", a, "SDL blend", b, "<=2x");
        std::vector<BYTE> from(kW * kH * 4, 1), to(kW * kH * 4, 2);
        Measure([&] { d3d.Frame(); },
                [&]
                {
                    std::memcpy(to.data(), from.data(), from.size());
                    from[0] ^= to[1]; // keeps the copies from being merged away
                },
                60, a, b);
        Report("d3d 1200 alpha quads 32x32", a, "memcpy 640x480x32", b, "none (scale)");
    }
    {
        cDirect3D d3d(origin, kW, kH, LayerTexel);
        cSdl sdl(origin, kW, kH, SDL_PIXELFORMAT_ARGB8888, LayerTexel, false);
        Measure([&] { d3d.Frame(); }, [&] { sdl.Frame(); }, 200, a, b);
        Report("d3d alpha quad 640x480", a, "SDL blend 640x480", b, "<=1x");
    }
    {
        cDirect3D d3d(origin, kW, kH, KeyedLayerTexel);
        cSdl sdl(origin, kW, kH, SDL_PIXELFORMAT_XRGB8888, KeyedLayerSdl, true);
        Measure([&] { d3d.Frame(); }, [&] { sdl.Frame(); }, 200, a, b);
        Report("d3d colour-keyed quad 640x480", a, "SDL colour-keyed blit 640x480", b, "<=1x");
    }
    std::printf("A 60 Hz frame lasts 16.667 ms.\n");
    return 0;
}
