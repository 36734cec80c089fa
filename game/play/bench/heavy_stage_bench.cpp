// The play frame of a crowded stage: 200 x 30 blocks with ground and platforms, 300 enemies in four
// factions walking and firing a scattered three-shot spread every second, 10 block characters, four
// picture layers, four sub-steps a frame; against the same stage without its enemies. 600 frames
// (after a second of warm-up) under Direct3D at 32 bits and under DirectDraw at 16 bits on the null
// host, each frame the play frame with its drawing. Printed: the mean and the 99th percentile of a
// frame as a share of the 16.7 ms budget, split into the flows, motion and collision, the contacts
// (with the item pick-up) and the drawing; and the set-up of a 512 x 512 stage as a restart, in
// milliseconds.
//
// The split times the outermost call of each part through the linker's symbol wrapping (see the
// bench's CMake entry), so that the play frame itself is timed as it is: what is not flows,
// contacts or drawing is motion and collision. A flow started inside the contact pass counts as
// contacts.
//
// Runs in a scratch copy of the default project (its pictures and database). Not a test: ninja
// game_play_heavy_bench in an optimised build, then run it (taskset -c 1 keeps it on one core).
// With --restart it times the restart alone (for a profiler); with --digests FILE it plays the
// heavy stage with a fixed seed and writes every frame's digest instead of timing anything, so
// that two builds can be compared with cmp.
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/play/game_scene.h"
#include "game/play/stage_graphics.h"
#include "game/play/tests/support/frame_digest.h"
#include "game/play/tests/support/heavy_stage.h"
#include "game/play/tests/support/play_project.h"
#include "project/stage.h"

#include <intrin.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace
{

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr double kBudgetMs = 1000.0 / 60.0;

// The processor time of the program, not the wall clock (on a shared machine the wall clock counts
// the waits for a core); <chrono> does not build with the code page 932 execution character set.
// It costs a system call (over a microsecond here), so it times whole frames only.
double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// The parts are entered thousands of times a frame (the flows once or twice for every character
// and sub-step): they count the processor's time-stamp ticks, a few nanoseconds to read, and the
// frames' ticks give their share of the frames' processor time.
unsigned long long NowTicks()
{
    return __rdtsc();
}

enum ePart
{
    PART_FLOWS,
    PART_CONTACTS,
    PART_DRAWING,
    PART_COUNT
};

unsigned long long g_auPartTicks[PART_COUNT] = {};
int g_nDepth = 0;

// Times the call unless another timed part is already running.
template <class F> auto Timed(ePart part, F call)
{
    if (g_nDepth++ != 0)
    {
        struct cLeave
        {
            ~cLeave() { --g_nDepth; }
        } leave;
        return call();
    }
    struct cLeave
    {
        ePart m_Part;
        unsigned long long m_uStart;
        ~cLeave()
        {
            g_auPartTicks[m_Part] += NowTicks() - m_uStart;
            --g_nDepth;
        }
    } leave{part, NowTicks()};
    return call();
}

} // namespace

// The wrapped parts. Each is the member function's symbol with the object as its first argument.
extern "C"
{
    void __real__ZN6cChara12TriggerFlowsEi(cChara* pThis, int nTrigger);
    int __real__ZN6cChara9StepFlowsEib(cChara* pThis, int bDeadMode, bool bStopOnVanish);
    int __real__ZN10cGameScene15ProcessContactsEv(cGameScene* pThis);
    int __real__ZN10cGameScene12ProcessItemsER12cPlayerChara(cGameScene* pThis, cPlayerChara& player);
    void __real__ZN10cGameScene4DrawEiiii(cGameScene* pThis, int bPlaying, int bFrozen, int bWarnSound,
                                          int bHintOn);

    void __wrap__ZN6cChara12TriggerFlowsEi(cChara* pThis, int nTrigger)
    {
        Timed(PART_FLOWS,
              [&]
              {
                  __real__ZN6cChara12TriggerFlowsEi(pThis, nTrigger);
                  return 0;
              });
    }
    int __wrap__ZN6cChara9StepFlowsEib(cChara* pThis, int bDeadMode, bool bStopOnVanish)
    {
        return Timed(PART_FLOWS,
                     [&] { return __real__ZN6cChara9StepFlowsEib(pThis, bDeadMode, bStopOnVanish); });
    }
    int __wrap__ZN10cGameScene15ProcessContactsEv(cGameScene* pThis)
    {
        return Timed(PART_CONTACTS, [&] { return __real__ZN10cGameScene15ProcessContactsEv(pThis); });
    }
    int __wrap__ZN10cGameScene12ProcessItemsER12cPlayerChara(cGameScene* pThis, cPlayerChara& player)
    {
        return Timed(PART_CONTACTS,
                     [&] { return __real__ZN10cGameScene12ProcessItemsER12cPlayerChara(pThis, player); });
    }
    void __wrap__ZN10cGameScene4DrawEiiii(cGameScene* pThis, int bPlaying, int bFrozen, int bWarnSound,
                                          int bHintOn)
    {
        Timed(PART_DRAWING,
              [&]
              {
                  __real__ZN10cGameScene4DrawEiiii(pThis, bPlaying, bFrozen, bWarnSound, bHintOn);
                  return 0;
              });
    }
}

namespace
{

struct cMode
{
    const char* m_pszName;
    int m_bDirect3D;
    int m_nBpp;
};

struct cFigures
{
    double m_dMean = 0;
    double m_dP99 = 0;
    double m_adPart[PART_COUNT] = {};
    double m_dMotion = 0;
    double m_dShotsMean = 0; // shots alive after each frame
    size_t m_nShotsMax = 0;
    size_t m_nCharas = 0;
};

HWND MakeWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgHeavyBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgHeavyBench", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
}

// The stage made afresh as the loader leaves it: the loaded stage, and its settings as the play
// stage from which restarts restore them.
void LoadStage(const playtest::cHeavyStageSpec& spec)
{
    playtest::BuildHeavyStage(g_LoadedStage, spec);
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
}

cFigures PlayFrames(cGameScene& scene)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        scene.PlayFrame();
    std::fill(std::begin(g_auPartTicks), std::end(g_auPartTicks), 0ull);
    std::vector<double> frames;
    frames.reserve(kFrames);
    double dTotal = 0;
    unsigned long long uFrameTicks = 0;
    cFigures f;
    size_t nShotsSum = 0;
    for (int i = 0; i < kFrames; ++i)
    {
        // The frame draws itself once after its last sub-step.
        const double dStart = NowMs();
        const unsigned long long uStart = NowTicks();
        scene.PlayFrame();
        uFrameTicks += NowTicks() - uStart;
        const double dMs = NowMs() - dStart;
        frames.push_back(dMs);
        dTotal += dMs;
        const size_t nShots = scene.m_Shots.size();
        nShotsSum += nShots;
        f.m_nShotsMax = std::max(f.m_nShotsMax, nShots);
    }
    f.m_dShotsMean = static_cast<double>(nShotsSum) / kFrames;
    f.m_dMean = dTotal / kFrames;
    std::sort(frames.begin(), frames.end());
    f.m_dP99 = frames[static_cast<size_t>(kFrames * 99 / 100)];
    const double dMsPerTick = uFrameTicks != 0 ? dTotal / static_cast<double>(uFrameTicks) : 0.0;
    double dParts = 0;
    for (int p = 0; p < PART_COUNT; ++p)
    {
        f.m_adPart[p] = static_cast<double>(g_auPartTicks[p]) * dMsPerTick / kFrames;
        dParts += f.m_adPart[p];
    }
    f.m_dMotion = f.m_dMean - dParts;
    f.m_nCharas = g_StageCharas.size();
    return f;
}

double Share(double dMs)
{
    return dMs / kBudgetMs;
}

void Print(const char* pszStage, const cFigures& f)
{
    std::printf("  %-14s mean %.3f ms = %.4f of the budget, 99th percentile %.3f ms = %.4f (%zu characters, "
                "shots alive %.0f on average, %zu at most)\n",
                pszStage, f.m_dMean, Share(f.m_dMean), f.m_dP99, Share(f.m_dP99), f.m_nCharas, f.m_dShotsMean,
                f.m_nShotsMax);
    std::printf("  %-14s flows %.4f, motion and collision %.4f, contacts %.4f, drawing %.4f\n", "",
                Share(f.m_adPart[PART_FLOWS]), Share(f.m_dMotion), Share(f.m_adPart[PART_CONTACTS]),
                Share(f.m_adPart[PART_DRAWING]));
}

bool RunMode(const cMode& mode, HWND hWnd)
{
    FillGraphicTable(g_GraphicTable);
    if (!DDInit(mode.m_bDirect3D, hWnd, 640, 480, mode.m_nBpp, 0, 0, 1, 60, 0, g_Surfaces, g_GraphicTable,
                GRAPHIC_SLOT_COUNT))
    {
        std::printf("%s: the drawing layer did not start\n", mode.m_pszName);
        return false;
    }
    if (mode.m_bDirect3D)
        LinkSharedSlots();
    const cSlotList& slots = PlaySceneSlots(false);
    if (!DDLoadBitmap(g_Surfaces, slots.m_pnSlots, slots.m_nCount))
        std::printf("%s: some of the play scene's pictures did not load\n", mode.m_pszName);
    BuildShotSheets();
    LoadSpecialBitmaps();
    LoadSwordGraphics();
    LoadEffectGraphics();

    std::printf("%s at %d bits, %d frames:\n", mode.m_pszName, mode.m_nBpp, kFrames);
    for (int bEnemies = 1; bEnemies >= 0; --bEnemies)
    {
        playtest::cHeavyStageSpec spec;
        spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
        spec.m_nEnemies = bEnemies ? 300 : 0;
        LoadStage(spec);
        cGameScene* pScene = new cGameScene;
        g_pGameScene = pScene;
        pScene->SetStage(0, 1);
        Print(bEnemies ? "heavy stage" : "without enemies", PlayFrames(*pScene));
        g_pGameScene = nullptr;
        delete pScene;
    }
    DDRelease();
    return true;
}

// A restart of a 512 x 512 stage: the fastest and the mean of ten.
void RunRestart()
{
    playtest::cHeavyStageSpec spec;
    spec.m_nWidth = 512;
    spec.m_nHeight = 512;
    LoadStage(spec);
    cGameScene* pScene = new cGameScene;
    g_pGameScene = pScene;
    pScene->SetStage(0, 1);
    double dBest = 1e30, dSum = 0;
    constexpr int kRestarts = 10;
    for (int i = 0; i < kRestarts; ++i)
    {
        const double dStart = NowMs();
        pScene->SetStage(1, 0);
        const double dMs = NowMs() - dStart;
        dBest = std::min(dBest, dMs);
        dSum += dMs;
    }
    std::printf("SetStage of a 512 x 512 stage (a restart, %zu characters): fastest %.2f ms, mean %.2f ms "
                "(%.3f of a frame)\n",
                g_StageCharas.size(), dBest, dSum / kRestarts, Share(dSum / kRestarts));
    g_pGameScene = nullptr;
    delete pScene;
}

} // namespace

// The heavy stage's frames as digests, with a restart after the first second, written to the
// file: two builds of the game that play the stage alike write the same file, so that a change
// made for speed can be checked to change nothing else.
bool WriteDigests(const char* pszPath, HWND hWnd)
{
    FillGraphicTable(g_GraphicTable);
    if (!DDInit(1, hWnd, 640, 480, 32, 0, 0, 1, 60, 0, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT))
        return false;
    LinkSharedSlots();
    const cSlotList& slots = PlaySceneSlots(false);
    DDLoadBitmap(g_Surfaces, slots.m_pnSlots, slots.m_nCount);
    BuildShotSheets();
    playtest::cHeavyStageSpec spec;
    spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
    LoadStage(spec);
    // Without a replay recorded the run keeps the scene's seed instead of taking the clock's.
    g_SystemData.m_nReplayKey = 0;
    cGameScene* pScene = new cGameScene;
    g_pGameScene = pScene;
    pScene->SetStage(0, 1);
    std::vector<playtest::cFrameDigest> frames;
    for (int i = 0; i < kWarmUpFrames + kFrames; ++i)
    {
        // A restart after the first second: the second run must play as a run of its own does.
        if (i == kWarmUpFrames)
            pScene->SetStage(1, 0);
        pScene->PlayFrame();
        frames.push_back(playtest::TakeFrameDigest(*pScene));
    }
    g_pGameScene = nullptr;
    delete pScene;
    DDRelease();
    return playtest::WriteDigestFile(pszPath, frames);
}

int main(int argc, char** argv)
{
    // Each figure as soon as it is known.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // heavy_bench [--digests FILE | --restart] [project folder]
    const char* pszDigests = nullptr;
    bool bRestartOnly = false;
    if (argc > 2 && std::string(argv[1]) == "--digests")
    {
        pszDigests = argv[2];
        argc -= 2;
        argv += 2;
    }
    else if (argc > 1 && std::string(argv[1]) == "--restart")
    {
        bRestartOnly = true;
        --argc;
        ++argv;
    }
    playtest::cPlayProject project;
    const std::string strFailed = project.Open(argc > 1 ? argv[1] : MG_DEFAULT_PROJECT_DIR);
    if (!strFailed.empty())
    {
        std::printf("the project did not load: %s\n", strFailed.c_str());
        return 1;
    }
    HWND hWnd = MakeWindow();
    if (pszDigests != nullptr)
    {
        const bool bWritten = WriteDigests(pszDigests, hWnd);
        DestroyWindow(hWnd);
        if (!bWritten)
            std::printf("the digests were not written\n");
        return bWritten ? 0 : 1;
    }
    const cMode modes[] = {{"Direct3D", 1, 32}, {"DirectDraw", 0, 16}};
    for (const cMode& mode : modes)
        if (!bRestartOnly && !RunMode(mode, hWnd))
            return 1;
    RunRestart();
    DestroyWindow(hWnd);
    return 0;
}
