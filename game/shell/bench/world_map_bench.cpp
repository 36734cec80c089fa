// Walking on a large world map so that every frame renders the map again: 20 x 15 chips and the
// events in view, batched, into the work surface, then the work surface copied to the back buffer as
// the scene's frame does. Under Direct3D at 32 bits and under DirectDraw at 8 and 32 bits (full
// screen), each figure the fastest of several repetitions in processor time, against the 60 Hz frame
// budget. Not a test: ninja game_shell_bench, then run it (an optimised build).
#include "game/files/globals.h"
#include "game/shell/world_map_rules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

constexpr int kRepeats = 15;
constexpr int kFramesPerRun = 30;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kMapWidth = 200;
constexpr int kMapHeight = 150;

double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgWorldMapBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgWorldMapBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
}

// A map of the largest size, every cell a chip of its own picture and one cell in six holding a
// world event (the events' marks make a second batch).
void BuildMap()
{
    g_WorldMap = cWorldMap();
    g_WorldMap.SetSize(kMapWidth, kMapHeight);
    for (cWorldMapChip& chip : g_WorldMap.m_cgChipList)
        chip.m_bNoPass = 0;
    const int nKinds = g_WorldMap.m_cgChipList.Count();
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x)
        {
            g_WorldMap.SetCell(x, y, (x * 7 + y * 3) % nKinds);
            if ((x + 2 * y) % 6 == 0)
            {
                cWorldMapEvent event;
                cWorldMapEventData& page = event.m_cgPageList.At(0);
                page.m_nType = WMEVENT_WORLD;
                page.m_nWorldNo = (x + y) % 3;
                page.m_nGraphic = (x + y) % 4;
                event.m_nX = x;
                event.m_nY = y;
                g_WorldMap.m_cgEventList.push_back(event);
            }
        }
}

// The chip and event sheets and the work surface, filled with colours (no files needed).
bool MakeSurfaces()
{
    struct cSheet
    {
        int m_nSlot, m_nWidth, m_nHeight, m_bColorKey;
    };
    const cSheet sheets[] = {{WORLDMAP_SLOT_CHIPS, 160, 64, 1},
                             {WORLDMAP_SLOT_EVENTS, 64, 128, 1},
                             {WORLDMAP_SLOT_WORK, 640, 480, 0},
                             {GRAPHIC_SLOT_WORLD_BACK, 640, 480, 0}};
    for (const cSheet& s : sheets)
    {
        if (!DDCreateSurface(&g_Surfaces[s.m_nSlot], s.m_nWidth, s.m_nHeight, s.m_bColorKey, 0))
            return false;
        for (int y = 0; y < s.m_nHeight; y += 32)
            for (int x = 0; x < s.m_nWidth; x += 32)
            {
                DDFillRect(&g_Surfaces[s.m_nSlot], x, y, 32, 32, static_cast<DWORD>(16 + (x / 32 + y) % 190));
                // A transparent corner in every cell.
                DDFillRect(&g_Surfaces[s.m_nSlot], x, y, 8, 8, 0);
            }
    }
    return true;
}

void Bench(HWND hWnd, const char* pszMode, int bDirect3D, int nBpp)
{
    for (int i = 0; i < 256; ++i)
        g_PalBuf[i] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    if (!DDInit(bDirect3D, hWnd, 640, 480, nBpp, 0, 0, 1, 60, 0, g_Surfaces, g_GraphicTable,
                GRAPHIC_SLOT_COUNT))
    {
        std::printf("world map %s: the drawing layer did not start\n", pszMode);
        return;
    }
    if (!lpDTCon)
        DDSetTransmit(g_PalBuf[0].peRed, g_PalBuf[0].peGreen, g_PalBuf[0].peBlue);
    if (!MakeSurfaces())
    {
        std::printf("world map %s: the surfaces could not be made\n", pszMode);
        DDRelease();
        return;
    }
    // Each frame walks one cell along a row, so the view origin changes every frame.
    int nStep = 0;
    auto frame = [&]
    {
        const int nViewX = nStep % (kMapWidth - 20);
        const int nViewY = (nStep / (kMapWidth - 20)) % (kMapHeight - 15);
        ++nStep;
        RenderWorldMap(nViewX, nViewY);
        DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &g_Surfaces[WORLDMAP_SLOT_WORK], 0, 0, 0);
        if (lpDTCon)
        {
            DDFlushDrawList();
            DDEndScene();
        }
    };
    for (int bBackImage : {0, 1})
    {
        g_WorldMap.m_bUseBackBmp = bBackImage;
        frame();
        std::vector<double> runs;
        for (int r = 0; r < kRepeats; ++r)
        {
            const double dStart = NowMs();
            for (int i = 0; i < kFramesPerRun; ++i)
                frame();
            runs.push_back((NowMs() - dStart) / kFramesPerRun);
        }
        const double dMs = *std::min_element(runs.begin(), runs.end());
        std::printf("world map %s walk, %s: %.3f ms a frame, %.1f %% of the %.1f ms frame budget\n", pszMode,
                    bBackImage ? "background picture" : "background colour", dMs, 100.0 * dMs / kFrameMs,
                    kFrameMs);
    }
    for (int nSlot : {WORLDMAP_SLOT_CHIPS, WORLDMAP_SLOT_EVENTS, WORLDMAP_SLOT_WORK, GRAPHIC_SLOT_WORLD_BACK})
        DDReleaseSurface(&g_Surfaces[nSlot]);
    DDRelease();
}

} // namespace

int main()
{
    BuildMap();
    std::printf("world map %d x %d, %d events\n", kMapWidth, kMapHeight, g_WorldMap.m_cgEventList.Count());
    HWND hWnd = MakeWindow();
    Bench(hWnd, "d3d32", 1, 32);
    Bench(hWnd, "ddraw8", 0, 8);
    Bench(hWnd, "ddraw32", 0, 32);
    DestroyWindow(hWnd);
    return 0;
}
