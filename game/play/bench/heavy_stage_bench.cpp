// The stage set-up of a crowded 512 x 512 stage as a restart (the set-up that every miss and retry
// runs): the heavy stage of the speed checks, with its 300 enemies in four factions, 10 block
// characters and four picture layers, grown to 512 x 512 blocks; the fastest and the mean of ten
// restarts in milliseconds and as a share of one 1/60 s frame.
//
// Runs in a scratch copy of the default project (its database). Not a test: ninja
// game_play_heavy_bench in an optimised build, then run it (taskset -c 1 keeps it on one core).
#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/tests/support/heavy_stage.h"
#include "game/play/tests/support/play_project.h"
#include "project/stage.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace
{

constexpr double kBudgetMs = 1000.0 / 60.0;

// The processor time of the program, not the wall clock (on a shared machine the wall clock counts
// the waits for a core); <chrono> does not build with the code page 932 execution character set.
double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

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

double Share(double dMs)
{
    return dMs / kBudgetMs;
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

int main(int argc, char** argv)
{
    playtest::cPlayProject project;
    const std::string strFailed = project.Open(argc > 1 ? argv[1] : MG_DEFAULT_PROJECT_DIR);
    if (!strFailed.empty())
    {
        std::printf("the project did not load: %s\n", strFailed.c_str());
        return 1;
    }
    HWND hWnd = MakeWindow();
    RunRestart();
    DestroyWindow(hWnd);
    return 0;
}
