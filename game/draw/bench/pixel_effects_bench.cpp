// The per-pixel effects over a whole 640 x 480 picture at 32 bits, as the play scene's screen
// effects draw them (a work surface onto the back buffer): under DirectDraw, on Direct3D's locked
// path (a system-memory source) and, for the three effects the device can draw, on its device path.
// Each effect is measured against a plain opaque DDBlt of the same 640 x 480 pixels from the same
// source in the same run, and against the frame budget. Each figure is the fastest of several
// repetitions, the effect and its copy alternating. Not a test: ninja game_draw_effects_bench, then
// run it (an optimised build).
#include "game/draw/pixel_effects.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace
{

constexpr int kRepeats = 9;
constexpr int kRuns = 3;
constexpr double kFrameMs = 1000.0 / 60.0;

// The processor time of the program, not the wall clock: on a machine shared with other work the
// wall clock counts the time the program waits for a core. (<chrono> cannot be built with the code
// page 932 execution character set.)
double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

double MsPerRun(const std::function<void()>& f)
{
    const double start = NowMs();
    for (int i = 0; i < kRuns; ++i)
        f();
    return (NowMs() - start) / kRuns;
}

// The fastest of the alternating repetitions, after one warm-up of each.
void Measure(const std::function<void()>& effect, const std::function<void()>& copy, double& dEffect,
             double& dCopy)
{
    effect();
    copy();
    dEffect = dCopy = 1e30;
    for (int r = 0; r < kRepeats; ++r)
    {
        dEffect = std::min(dEffect, MsPerRun(effect));
        dCopy = std::min(dCopy, MsPerRun(copy));
    }
}

void Report(const char* pszPath, const char* pszEffect, double dEffect, double dCopy)
{
    std::printf("%-16s %-18s %8.3f ms  opaque DDBlt %7.3f ms  ratio %6.2fx  budget %5.1f%% (goal <= 25%%)\n",
                pszPath, pszEffect, dEffect, dCopy, dEffect / dCopy, 100.0 * dEffect / kFrameMs);
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgEffectsBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgEffectsBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
}

// A picture with every channel changing, opaque, with a keyed pixel now and then.
void Paint(DDSURFACEDATA* lpSD)
{
    cSurfaceLock lock;
    LONG nPitch = 0;
    BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, &nPitch));
    if (!p)
        return;
    for (int y = 0; y < 480; ++y)
    {
        DWORD* row = reinterpret_cast<DWORD*>(p + static_cast<ptrdiff_t>(y) * nPitch);
        for (int x = 0; x < 640; ++x)
            row[x] = (x * 7 + y) % 97 == 0
                         ? g_DDConfig.m_dwColorKey
                         : 0xFF000000u | static_cast<DWORD>(x & 0xFF) << 16 |
                               static_cast<DWORD>(y & 0xFF) << 8 | static_cast<DWORD>((x + y) & 0xFF);
    }
}

struct cEffect
{
    const char* m_pszName;
    bool m_bDevice; // one the device can draw
    std::function<void(DDSURFACEDATA*, DDSURFACEDATA*)> m_Draw;
};

std::vector<cEffect> Effects(const BYTE* lpTable)
{
    return {
        {"blur r4", false,
         [](DDSURFACEDATA* d, DDSURFACEDATA* s) { DDBltBlur(d, 0, 0, 640, 480, 4, 4, s, 0, 0, 0); }},
        {"mosaic 8", false,
         [](DDSURFACEDATA* d, DDSURFACEDATA* s) { DDBltMosaic(d, 0, 0, 640, 480, 8, s, 0, 0, 0); }},
        {"colour change 2", true,
         [lpTable](DDSURFACEDATA* d, DDSURFACEDATA* s)
         { DDBltColorChange(d, 0, 0, 640, 480, s, 0, 0, 0, g_WorkPal, lpTable, 40, 2); }},
        {"translucent", true,
         [lpTable](DDSURFACEDATA* d, DDSURFACEDATA* s)
         { DDBltTranslucent(d, 0, 0, 640, 480, s, 0, 0, 0, lpTable, 128); }},
        {"lens r400 d300", false,
         [](DDSURFACEDATA* d, DDSURFACEDATA* s) { DDBltLens(d, 320, 240, 400, 300, s, 320, 240, 0, 0); }},
        {"rotation 45", true,
         [](DDSURFACEDATA* d, DDSURFACEDATA* s)
         { DDBltRotate(d, 320, 240, 640, 480, 320, 240, 45, s, 0, 0, 0); }},
    };
}

void Run(const char* pszPath, DDSURFACEDATA* lpSrc, bool bDeviceOnly, const BYTE* lpTable)
{
    const bool bD3D = lpDTCon != nullptr;
    auto copy = [&]
    {
        DDBlt(&g_BackBufferSD, 0, 0, 640, 480, lpSrc, 0, 0, 0);
        if (bD3D)
            DDEndScene();
    };
    for (const cEffect& e : Effects(lpTable))
    {
        if (bDeviceOnly && !e.m_bDevice)
            continue;
        auto effect = [&]
        {
            e.m_Draw(&g_BackBufferSD, lpSrc);
            if (bD3D)
                DDEndScene();
        };
        double dEffect = 0, dCopy = 0;
        Measure(effect, copy, dEffect, dCopy);
        Report(pszPath, e.m_pszName, dEffect, dCopy);
    }
}

void BenchDirectDraw(HWND hWnd, const BYTE* lpTable)
{
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!DDInit(0, hWnd, 640, 480, 32, 0, 0, 1, 60, 0, table, descs, 1))
    {
        std::printf("DirectDraw 32 bits did not start\n");
        return;
    }
    DDSetTransmit(255, 0, 255);
    DDSURFACEDATA work{};
    DDCreateSurface(&work, 640, 480, 0, 0);
    Paint(&work);
    Run("ddraw32", &work, false, lpTable);
    DDReleaseSurface(&work);
    DDRelease();
}

void BenchDirect3D(HWND hWnd, const BYTE* lpTable)
{
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!DDInit(1, hWnd, 640, 480, 32, 0, 0, 1, 60, 0, table, descs, 1))
    {
        std::printf("Direct3D 32 bits did not start\n");
        return;
    }
    DDSetTransmit(255, 0, 255);
    // The locked path: a system-memory source; the device path: a render-target one.
    DDSURFACEDATA system{}, target{};
    DDCreateSurface(&system, 640, 480, 0, 1, DTMEMORYTYPE_SYSTEM);
    DDCreateSurface(&target, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT);
    Paint(&system);
    Paint(&target);
    Run("d3d32 locked", &system, false, lpTable);
    Run("d3d32 device", &target, true, lpTable);
    DDReleaseSurface(&target);
    DDReleaseSurface(&system);
    DDRelease();
}

} // namespace

int main()
{
    HWND hWnd = MakeWindow();
    std::vector<BYTE> blend(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            blend[static_cast<size_t>(a) * 256 + b] = static_cast<BYTE>((a + b) >> 1);
    BenchDirectDraw(hWnd, blend.data());
    BenchDirect3D(hWnd, blend.data());
    DestroyWindow(hWnd);
    return 0;
}
