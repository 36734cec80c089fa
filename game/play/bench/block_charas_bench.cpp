// One sub-step of the block characters for a full stage: 300 walking characters against 20 block
// characters (moving platforms), at N = 4. A third of the characters stand on a platform, a third
// press into one from the side and the rest are far from every platform, so that every path of the
// pass is taken. The figure is the fastest of several sub-steps against the frame budget divided by
// N. Not a test: ninja game_play_block_bench, then run it (an optimised build).
#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/game_scene.h"
#include "game/play/stage_chara.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

constexpr int kCharas = 300;
constexpr int kBlockCharas = 20;
constexpr int kRuns = 200;
constexpr double kFrameMs = 1000.0 / 60.0;

double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

int BitLength(int nValue)
{
    int nBits = 0;
    while (nValue > 0)
    {
        ++nBits;
        nValue >>= 1;
    }
    return nBits;
}

cStageChara MakeChara(int nId, double dX, double dY, int nW, int nH)
{
    cStageChara chara;
    chara.InitObject(nId, 1, 0, 1, 1, nullptr, 0, 0, 0, nW, nH, nW, nH, 0, 0, 0);
    chara.m_Entry.m_cGiant = 1;
    chara.m_bActive = 1;
    chara.m_dX = dX;
    chara.m_dY = dY;
    chara.ClampX(2);
    chara.ClampY(2);
    chara.SavePosition();
    return chara;
}

struct cPlace
{
    double m_dX, m_dY;
    int m_bRiding;
};

} // namespace

int main()
{
    g_LoadedStage.Reset();
    g_LoadedStage.SetSize(200, 30, 0, 0);
    g_LoadedStage.SetHitLevel(4);
    cGameScene* pScene = new cGameScene;
    g_pGameScene = pScene;
    cScroll& sx = pScene->m_ScrollX;
    sx.m_nMapExtent = g_LoadedStage.m_nWidthDots + 640;
    sx.m_nPitchShift = BitLength(g_LoadedStage.m_nWidth + 19);
    sx.m_nPitch = 1 << sx.m_nPitchShift;
    cScroll& sy = pScene->m_ScrollY;
    sy.m_nMapExtent = g_LoadedStage.m_nHeightDots + 640;
    sy.m_nMapCells = sy.m_nPitch = g_LoadedStage.m_nHeight + 20;
    // A floor along the bottom row of the stage.
    for (int x = 0; x < g_LoadedStage.m_nWidth; ++x)
    {
        cEdBlock block;
        block.m_sGraphic = 1;
        block.m_sX = static_cast<short>(x);
        block.m_sY = static_cast<short>(g_LoadedStage.m_nHeight - 1);
        g_LoadedStage.m_vBlock.push_back(block);
    }
    BuildBlockMap(g_LoadedStage, sy.m_nPitch, sx.m_nPitchShift);

    // The platforms: 96 x 16, 300 dots apart, each moving right and down a little.
    int nId = 1;
    const double dPlatformY = 600.0;
    for (int b = 0; b < kBlockCharas; ++b)
    {
        cStageChara platform = MakeChara(nId++, 400.0 + b * 300.0, dPlatformY, 96, 16);
        platform.m_Entry.m_cBlock = 1;
        platform.m_dVX = 0.5;
        platform.m_dVY = 0.25;
        g_StageCharas.push_back(platform);
    }
    std::vector<cPlace> places;
    for (int c = 0; c < kCharas; ++c)
    {
        const double dBase = 400.0 + (c % kBlockCharas) * 300.0;
        cPlace place{};
        switch (c % 3)
        {
            case 0: // standing on the platform, its feet one dot in
                place = {dBase + 10.0 + (c % 7) * 8.0, dPlatformY - 30 + 1, 1};
                break;
            case 1: // pressing into its left side
                place = {dBase - 22.0, dPlatformY - 10.0, 0};
                break;
            default: // in the open
                place = {dBase + 150.0, dPlatformY - 200.0, 0};
                break;
        }
        g_StageCharas.push_back(MakeChara(nId++, place.m_dX, place.m_dY, 24, 30));
        places.push_back(place);
    }
    std::vector<cStageChara*> walkers;
    for (cStageChara& chara : g_StageCharas)
        if (!chara.m_Entry.m_cBlock)
            walkers.push_back(&chara);

    double dBest = 1e30;
    long nDeaths = 0, nRiders = 0;
    for (int run = 0; run < kRuns; ++run)
    {
        // The same start every time (untimed).
        for (size_t i = 0; i < walkers.size(); ++i)
        {
            cStageChara& chara = *walkers[i];
            chara.m_dX = places[i].m_dX;
            chara.m_dY = places[i].m_dY;
            chara.ClampX(2);
            chara.ClampY(2);
            chara.SavePosition();
            chara.ClearPushWords();
            chara.m_bRiding = 0;
            chara.m_dVX = chara.m_dVY = 0.0;
            chara.m_dVY = places[i].m_bRiding ? 0.5 : 0.0;
        }
        const double dStart = NowMs();
        int nDead = 0;
        for (cStageChara* pChara : walkers)
            nDead += pScene->ProcessBlockCharas(*pChara) == 2;
        dBest = std::min(dBest, NowMs() - dStart);
        nDeaths = nDead;
    }
    for (cStageChara* pChara : walkers)
        nRiders += pChara->m_bRiding;
    const double dBudget = kFrameMs / g_LoadedStage.m_nSubSteps;
    std::printf("block characters: %d walking characters against %d block characters, N = %d\n", kCharas,
                kBlockCharas, g_LoadedStage.m_nSubSteps);
    std::printf("one sub-step: %.4f ms = %.1f %% of the sub-step's share of the frame (%.2f ms; fastest of "
                "%d; %ld riding, %ld crushed)\n",
                dBest, dBest / dBudget * 100.0, dBudget, kRuns, nRiders, nDeaths);
    g_StageCharas.clear();
    cVector<BlockCell>().swap(g_BlockMap);
    g_pGameScene = nullptr;
    delete pScene;
    return 0;
}
