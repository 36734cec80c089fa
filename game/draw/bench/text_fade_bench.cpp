// A 640 x 480 screen of text, 30 lines of 40 full-width characters in the game's second font, drawn
// with the glyph caches against the same screen drawn without them (each implementation at 32
// bits); and one step of the DirectDraw 32-bit screen fade, which mixes the whole picture, against
// an opaque copy of the same 640 x 480 pixels. Each figure is the fastest of several repetitions,
// the figure and its baseline alternating, in processor time, printed on one line with its
// baseline, ratio and goal, and once more against the 60 Hz frame budget. Not a test:
// ninja game_draw_text_bench, then run it (an optimised build).
#include "game/draw/effects.h"
#include "game/draw/font.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{

constexpr int kRepeats = 15;
constexpr int kRuns = 3;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kLines = 30;
constexpr int kColumns = 40;

// The processor time of the program, not the wall clock: on a machine shared with other work the
// wall clock counts the time the program waits for a core.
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

// The fastest of kRepeats alternating repetitions of a figure and of its baseline, after one
// warm-up of each (which also fills the glyph caches with what the screen needs).
template <class F, class G> void Measure(F figure, G base, double& dFigure, double& dBase)
{
    figure();
    base();
    std::vector<double> a, b;
    for (int r = 0; r < kRepeats; ++r)
    {
        a.push_back(MsPerRun(figure));
        b.push_back(MsPerRun(base));
    }
    dFigure = *std::min_element(a.begin(), a.end());
    dBase = *std::min_element(b.begin(), b.end());
}

void Report(const char* pszWhat, double dMs, const char* pszBase, double dBaseMs, const char* pszGoal)
{
    std::printf("%s: %.3f ms, %s %.3f ms, ratio %.2fx, goal %s\n", pszWhat, dMs, pszBase, dBaseMs,
                dBaseMs > 0 ? dMs / dBaseMs : 0.0, pszGoal);
}

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgTextFadeBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgTextFadeBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
}

// The game's second font: 16 dots on a grid of 16, caching as the descriptor says; no box surface
// and no letter sheet (the screen has no letters a to z).
FONTDESC SecondFont(int nCacheMode)
{
    FONTDESC d{};
    std::strcpy(d.m_szFaceName, "ＭＳ ゴシック");
    d.m_nCharHeight = 16;
    d.m_nPitch = 16;
    d.m_nLinePitch = 16;
    d.m_nColor = 241;
    d.m_nBoxSurface = -1;
    d.m_nFrameThickness = 1;
    d.m_nFrameColor = 240;
    d.m_nLetterSheet = -1;
    d.m_nCacheMode = nCacheMode;
    return d;
}

// 30 lines of 40 full-width characters: the fixed set's characters in turn, then kanji beyond it,
// which the cache adds on the first screen and copies afterwards.
std::string ScreenText()
{
    std::vector<std::string> chars;
    for (const char* p = cFont::kFastSet; p[0] && p[1]; p += 2)
        chars.emplace_back(p, 2);
    for (const char* pszKanji : {"漢", "字", "画", "面", "文", "章", "時", "間", "速", "度"})
        chars.emplace_back(pszKanji);
    std::string strText;
    size_t n = 0;
    for (int nLine = 0; nLine < kLines; ++nLine)
    {
        for (int i = 0; i < kColumns; ++i)
            strText += chars[n++ % chars.size()];
        if (nLine + 1 < kLines)
            strText += '\n';
    }
    return strText;
}

// The pixels of the back buffer that differ from its top-left one (the background's colour): a
// figure means something only when the screen it timed shows what it should.
int CountChangedPixels()
{
    cSurfaceLock lock;
    LONG nPitch = 0;
    const BYTE* p = static_cast<const BYTE*>(lock.Lock(&g_BackBufferSD, &nPitch));
    if (!p)
        return -1;
    const DWORD dwBackground = *reinterpret_cast<const DWORD*>(p);
    int n = 0;
    for (int y = 0; y < g_BackBufferSD.m_nHeight; ++y)
        for (int x = 0; x < g_BackBufferSD.m_nWidth; ++x)
            n += reinterpret_cast<const DWORD*>(p + static_cast<ptrdiff_t>(y) * nPitch)[x] != dwBackground;
    return n;
}

bool Start(HWND hWnd, int bDirect3D, DDSURFACEDATA* lpTable, DDSURFACEDESC_REC* lpDescs)
{
    for (int i = 0; i < 256; ++i)
        g_PalBuf[i] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    if (!DDInit(bDirect3D, hWnd, 640, 480, 32, 0, 0, 1, 60, 0, lpTable, lpDescs, 1))
        return false;
    // Text is assembled on colour 0, the transparent colour, as in the game's palette.
    if (!lpDTCon)
        DDSetTransmit(g_PalBuf[0].peRed, g_PalBuf[0].peGreen, g_PalBuf[0].peBlue);
    return true;
}

void BenchText(HWND hWnd, int bDirect3D, const std::string& strText)
{
    const char* pszMode = bDirect3D ? "d3d32" : "ddraw32";
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!Start(hWnd, bDirect3D, table, descs))
    {
        std::printf("text %s: the drawing layer did not start\n", pszMode);
        return;
    }
    const FONTDESC aDescs[2] = {SecondFont(1), SecondFont(0)};
    cFont fonts[2];
    if (!CreateFonts(fonts, aDescs, 2))
    {
        std::printf("text %s: the fonts could not be made\n", pszMode);
        DDRelease();
        return;
    }
    // One screen: the picture cleared, the 30 lines drawn, the frame's batch sent to the device.
    auto screen = [&](cFont& font)
    {
        return [&]
        {
            DDFillSurface(&g_BackBufferSD, 5);
            font.DrawText(&g_BackBufferSD, 0, 0, strText.c_str());
            if (lpDTCon)
            {
                DDFlushDrawList();
                DDEndScene();
            }
        };
    };
    double dCached = 0, dUncached = 0;
    Measure(screen(fonts[0]), screen(fonts[1]), dCached, dUncached);
    screen(fonts[0])();
    const int nCachedPixels = CountChangedPixels();
    screen(fonts[1])();
    const int nUncachedPixels = CountChangedPixels();
    std::printf("text %s: %d text pixels cached, %d uncached\n", pszMode, nCachedPixels, nUncachedPixels);
    char szName[96];
    std::snprintf(szName, sizeof szName, "text %s screen of %dx%d full-width, cached", pszMode, kColumns,
                  kLines);
    Report(szName, dCached, "uncached", dUncached, "none (the cache's gain)");
    Report(szName, dCached, "frame budget", kFrameMs, "<=0.25x");
    std::snprintf(szName, sizeof szName, "text %s screen of %dx%d full-width, uncached", pszMode, kColumns,
                  kLines);
    Report(szName, dUncached, "frame budget", kFrameMs, "none (for comparison)");
    for (cFont& font : fonts)
        font.Release();
    DDRelease();
}

void BenchFade(HWND hWnd)
{
    DDSURFACEDATA table[1]{};
    DDSURFACEDESC_REC descs[1]{};
    if (!Start(hWnd, 0, table, descs))
    {
        std::printf("fade ddraw32: DirectDraw did not start\n");
        return;
    }
    DDSURFACEDATA picture{};
    if (!DDCreateSurface(&picture, 640, 480, 0, 0))
    {
        std::printf("fade ddraw32: no picture surface\n");
        DDRelease();
        return;
    }
    // A picture with every channel in use, so that no mix is trivial.
    {
        cSurfaceLock lock;
        LONG nPitch = 0;
        BYTE* p = static_cast<BYTE*>(lock.Lock(&picture, &nPitch));
        if (p)
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    reinterpret_cast<DWORD*>(p + static_cast<ptrdiff_t>(y) * nPitch)[x] =
                        0xFF000000u | static_cast<DWORD>((x * 5) & 0xFF) << 16 |
                        static_cast<DWORD>((y * 3) & 0xFF) << 8 | static_cast<DWORD>((x + y) & 0xFF);
    }
    DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &picture, 0, 0, 0);
    // The first step of a fade saves the picture; the steps after it mix the saved picture toward
    // black into the back buffer. Each measured step is one of those, half way through the fade.
    DDFadeOut(g_PalBuf, 0, 255, 0, 0, 0, 3.0, g_PalBuf, 0);
    auto step = [&]
    {
        g_dFadeOutAngleDD = 45.0;
        DDFadeOut(g_PalBuf, 0, 255, 0, 0, 0, 3.0, g_PalBuf, 0);
    };
    auto copy = [&] { DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &picture, 0, 0, 0); };
    double dStep = 0, dCopy = 0;
    Measure(step, copy, dStep, dCopy);
    DDFillSurface(&g_BackBufferSD, 0);
    step();
    std::printf("fade ddraw32: %d of 640x480 pixels not black after a step at 45 degrees\n",
                CountChangedPixels());
    g_dFadeOutAngleDD = 90.0;
    Report("fade ddraw32 DDFadeOut step 640x480", dStep, "opaque copy", dCopy, "none (for scale)");
    Report("fade ddraw32 DDFadeOut step 640x480", dStep, "frame budget", kFrameMs, "<=0.25x");
    DDReleaseSurface(&picture);
    DDRelease();
}

} // namespace

int main()
{
    HWND hWnd = MakeWindow();
    const std::string strText = ScreenText();
    BenchText(hWnd, 0, strText);
    BenchText(hWnd, 1, strText);
    BenchFade(hWnd);
    DestroyWindow(hWnd);
    return 0;
}
