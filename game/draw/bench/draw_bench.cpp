// One 640 x 480 frame of 1,000 colour-keyed 32 x 32 sprites drawn with DDBlt, against the same
// 1,000 quads (or blits) issued straight to the device and an opaque copy of as many pixels, in
// each implementation, and against the frame budget. Each figure is the fastest of several
// repetitions, the layer and its baseline alternating, and is printed on one line with its baseline,
// ratio and goal. Not a test: ninja game_draw_bench, then run it (an optimised build).
#include "game/draw/draw.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

constexpr int kSprites = 1000;
constexpr int kRepeats = 15;
constexpr int kRuns = 3;
constexpr double kFrameMs = 1000.0 / 60.0;

struct cPos
{
    int x, y;
};

std::vector<cPos> Positions()
{
    std::vector<cPos> pos(kSprites);
    unsigned s = 12345;
    for (cPos& p : pos)
    {
        s = s * 1103515245u + 12345u;
        p.x = static_cast<int>((s >> 8) % (640 - 32));
        s = s * 1103515245u + 12345u;
        p.y = static_cast<int>((s >> 8) % (480 - 32));
    }
    return pos;
}

// The processor time of the program, not the wall clock: on a machine shared with other work the
// wall clock counts the time the program waits for a core. (<chrono> cannot be built with the code
// page 932 execution character set, so the C clock it is.)
double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

template <class F> double MsPerRun(F& f)
{
    const double start = NowMs();
    for (int i = 0; i < kRuns; ++i)
        f();
    return (NowMs() - start) / kRuns;
}

double Fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// The fastest of kRepeats alternating repetitions of the layer and of its baseline, after one warm-up
// frame of each: on a machine shared with other work the slower repetitions measure that work.
template <class F, class G> void Measure(F layer, G base, double& dLayer, double& dBase)
{
    layer();
    base();
    std::vector<double> a, b;
    for (int r = 0; r < kRepeats; ++r)
    {
        a.push_back(MsPerRun(layer));
        b.push_back(MsPerRun(base));
    }
    dLayer = Fastest(a);
    dBase = Fastest(b);
}

void Report(const char* pszWhat, double dMs, const char* pszBase, double dBaseMs, const char* pszGoal)
{
    std::printf("%s: %.3f ms, %s %.3f ms, ratio %.2fx, goal %s\n", pszWhat, dMs, pszBase, dBaseMs,
                dMs / dBaseMs, pszGoal);
}

// The layer's figure against the device, the frame budget and an opaque copy of as many pixels.
void ReportAll(const char* pszWhat, double dLayer, const char* pszDevice, double dDevice, double dCopy,
               bool bAimed)
{
    Report(pszWhat, dLayer, pszDevice, dDevice, bAimed ? "<=1.25x" : "none (for comparison)");
    Report(pszWhat, dLayer, "frame budget", kFrameMs, bAimed ? "<=0.25x" : "none (for comparison)");
    Report(pszWhat, dLayer, "opaque copy", dCopy, "none (for scale)");
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgDrawBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgDrawBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                           nullptr, nullptr);
}

// The sprite: a keyed border of 4 pixels around an opaque square, at the mode's depth.
void MakeSprite(DDSURFACEDATA* lpSD, int nBpp)
{
    DDCreateSurface(lpSD, 32, 32, 1, 0);
    cSurfaceLock lock;
    LONG nPitch = 0;
    BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, &nPitch));
    if (!p)
        return;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool bKey = x < 4 || y < 4 || x >= 28 || y >= 28;
            BYTE* q = p + y * nPitch;
            if (nBpp == 32)
                reinterpret_cast<DWORD*>(q)[x] =
                    bKey ? (lpDTCon ? 0u : g_DDConfig.m_dwColorKey) : 0xFF3060C0u;
            else
                reinterpret_cast<WORD*>(q)[x] =
                    static_cast<WORD>(bKey ? (lpDTCon ? 0u : g_DDConfig.m_dwColorKey) : 0x8C18u);
        }
}

double OpaqueCopyMs(int nBpp)
{
    const size_t n = static_cast<size_t>(kSprites) * 32 * 32 * (nBpp / 8);
    std::vector<BYTE> a(n, 1), b(n, 2);
    auto copy = [&] { std::memcpy(b.data(), a.data(), n); };
    copy();
    std::vector<double> v;
    for (int r = 0; r < kRepeats; ++r)
        v.push_back(MsPerRun(copy));
    return Fastest(v);
}

void BenchD3D(HWND hWnd, const std::vector<cPos>& pos)
{
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!DDInit(1, hWnd, 640, 480, 32, 0, 0, 1, 60, 0, table, descs, 1))
    {
        std::printf("draw d3d32: Direct3D did not start\n");
        return;
    }
    DDSetTransmit(255, 0, 255);
    DDSURFACEDATA sprite{};
    MakeSprite(&sprite, 32);
    auto batched = [&]
    {
        DDSetBatchMode(0);
        for (const cPos& p : pos)
            DDBlt(&g_BackBufferSD, p.x, p.y, 32, 32, &sprite, 0, 0, 1);
        DDFlushDrawList();
        DDEndScene();
    };
    auto immediate = [&]
    {
        for (const cPos& p : pos)
            DDBlt(&g_BackBufferSD, p.x, p.y, 32, 32, &sprite, 0, 0, 1);
        DDEndScene();
    };
    // The same quads straight to the device: one buffer, the layer's states once, a draw call a quad.
    std::vector<BYTE> verts(static_cast<size_t>(kSprites) * 112);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    lpDevice->CreateVertexBuffer(kSprites * 112, D3DUSAGE_WRITEONLY, 0x144, D3DPOOL_MANAGED, &vb, nullptr);
    lpDevice->CreateIndexBuffer(kSprites * 8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                nullptr);
    struct V
    {
        float x, y, z, w;
        DWORD c;
        float u, v;
    };
    void* pv = nullptr;
    vb->Lock(0, 0, &pv, 0);
    V* v = static_cast<V*>(pv);
    const float tw = static_cast<float>(sprite.m_nTexWidth), th = static_cast<float>(sprite.m_nTexHeight);
    for (int i = 0; i < kSprites; ++i)
    {
        const float l = pos[i].x - 0.5f, t = pos[i].y - 0.5f, r = l + 32, b = t + 32;
        v[4 * i + 0] = V{l, t, 0, 1, 0xFFFFFFFF, 0, 0};
        v[4 * i + 1] = V{l, b, 0, 1, 0xFFFFFFFF, 0, 32 / th};
        v[4 * i + 2] = V{r, t, 0, 1, 0xFFFFFFFF, 32 / tw, 0};
        v[4 * i + 3] = V{r, b, 0, 1, 0xFFFFFFFF, 32 / tw, 32 / th};
    }
    vb->Unlock();
    void* pi = nullptr;
    ib->Lock(0, 0, &pi, 0);
    for (int i = 0; i < 4 * kSprites; ++i)
        static_cast<WORD*>(pi)[i] = static_cast<WORD>(i);
    ib->Unlock();
    auto device = [&]
    {
        lpDevice->BeginScene();
        lpDevice->SetRenderTarget(0, g_BackBufferSD.m_lpDT->m_lpSurface);
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        lpDevice->SetTexture(0, sprite.m_lpDT->m_lpTexture);
        lpDevice->SetFVF(0x144);
        lpDevice->SetStreamSource(0, vb, 0, 28);
        lpDevice->SetIndices(ib);
        for (int i = 0; i < kSprites; ++i)
            lpDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4 * i, 4, 4 * i, 2);
        lpDevice->SetIndices(nullptr);
        lpDevice->SetStreamSource(0, nullptr, 0, 0);
        lpDevice->EndScene();
    };
    // The copy's large blocks are measured last: freeing them raises the C library's thresholds for
    // giving memory back, which would spare the layer the costs it has in the game.
    double dBatched = 0, dImmediate = 0, dDevice = 0, dDevice2 = 0;
    Measure(batched, device, dBatched, dDevice);
    Measure(immediate, device, dImmediate, dDevice2);
    const double dCopy = OpaqueCopyMs(32);
    ReportAll("draw d3d32 batched 1000 sprites", dBatched, "device", dDevice, dCopy, true);
    ReportAll("draw d3d32 immediate 1000 sprites", dImmediate, "device", dDevice2, dCopy, false);
    ib->Release();
    vb->Release();
    DDReleaseSurface(&sprite);
    DDRelease();
}

void BenchDD(HWND hWnd, const std::vector<cPos>& pos, int nBpp)
{
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!DDInit(0, hWnd, 640, 480, nBpp, 0, 0, 1, 60, 0, table, descs, 1))
    {
        std::printf("draw ddraw%d: DirectDraw did not start\n", nBpp);
        return;
    }
    g_DDConfig.m_dwColorKey = nBpp == 32 ? 0xFF00FF : 0xF81F;
    DDSURFACEDATA sprite{};
    MakeSprite(&sprite, nBpp);
    auto layer = [&]
    {
        for (const cPos& p : pos)
            DDBlt(&g_BackBufferSD, p.x, p.y, 32, 32, &sprite, 0, 0, 1);
    };
    IDirectDrawSurface7* back = g_BackBufferSD.m_lpDD->m_lpSurface;
    IDirectDrawSurface7* src = sprite.m_lpDD->m_lpSurface;
    auto device = [&]
    {
        RECT rc{0, 0, 32, 32};
        for (const cPos& p : pos)
            back->BltFast(p.x, p.y, src, &rc, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    };
    double dLayer = 0, dDevice = 0;
    Measure(layer, device, dLayer, dDevice);
    const double dCopy = OpaqueCopyMs(nBpp);
    char szName[64];
    std::snprintf(szName, sizeof szName, "draw ddraw%d 1000 sprites", nBpp);
    ReportAll(szName, dLayer, "device", dDevice, dCopy, true);
    DDReleaseSurface(&sprite);
    DDRelease();
}

} // namespace

int main()
{
    HWND hWnd = MakeWindow();
    const std::vector<cPos> pos = Positions();
    BenchD3D(hWnd, pos);
    BenchDD(hWnd, pos, 16);
    BenchDD(hWnd, pos, 32);
    DestroyWindow(hWnd);
    return 0;
}
