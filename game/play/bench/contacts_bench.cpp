// One sub-step of the contact pass on a crowded stage: 300 characters and 500 shots spread over two
// screens in four factions, half the shots vanishing on other shots, every overlap hurting (never
// killing). The scene is built afresh before every measured pass, so that each pass meets the same
// contacts. The figure is the fastest of several passes against the share of a 1/60 s frame that
// one sub-step has at N = 4. Not a test: ninja game_play_contacts_bench, then run it (an optimised
// build).
#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/shot_obj.h"
#include "game/play/stage_chara.h"
#include "project/stage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace
{

constexpr int kCharas = 300;
constexpr int kShots = 500;
constexpr int kFactions = 4;
constexpr int kPasses = 40;
constexpr int kSubSteps = 4;
constexpr double kFrameMs = 1000.0 / 60.0;

double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// A fixed sequence, so that every run meets the same scene.
uint32_t g_nSeed = 12345;
int Next(int nRange)
{
    g_nSeed = g_nSeed * 1103515245u + 12345u;
    return static_cast<int>((g_nSeed >> 8) % static_cast<uint32_t>(nRange));
}

void SetBox(cRectD& box, double dX, double dY, int nW, int nH)
{
    box.m_dLeft = dX;
    box.m_dTop = dY;
    box.m_dRight = dX + nW - 1;
    box.m_dBottom = dY + nH - 1;
}

void BuildScene(cGameScene& scene)
{
    scene.m_Shots.clear();
    for (auto& list : scene.m_FactionShots)
        list.clear();
    for (auto& list : scene.m_FactionCharas)
        list.clear();
    g_StageCharas.clear();
    g_nSeed = 12345;

    // Two screens wide, one high, inside the map's margin.
    const double dLeft = 320.0, dTop = 320.0;
    for (int i = 0; i < kCharas; ++i)
    {
        cStageChara chara;
        chara.InitObject(i + 1, 1, 0, i % kFactions, 1, nullptr, 0, 4, 2, 24, 30, 32, 32, 0, 1, 0);
        chara.m_dX = dLeft + Next(1280 - 24);
        chara.m_dY = dTop + Next(480 - 30);
        chara.m_dRight = chara.m_dX + 23;
        chara.m_dBottom = chara.m_dY + 29;
        chara.m_bActive = 1;
        chara.m_bOnScreen = 1;
        chara.m_Entry.m_nHp = 1000000;
        chara.m_nHP = 1000000;
        chara.m_Entry.m_nBodyAttack = 1;
        chara.m_Entry.m_nDefence = 0;
        chara.m_Entry.m_vFlow.clear();
        SetBox(chara.m_BodyBox, chara.m_dX, chara.m_dY, 24, 30);
        SetBox(chara.m_ShotBox, chara.m_dX + 2, chara.m_dY + 2, 20, 26);
        g_StageCharas.push_back(chara);
        cStageChara& stored = g_StageCharas.back();
        stored.SetFlows(stored.m_Entry.m_vFlow, 0, 0);
        scene.FileChara(stored);
    }
    for (int i = 0; i < kShots; ++i)
    {
        cShotObj shot;
        shot.m_nId = i + 1;
        shot.m_bShot = 1;
        shot.m_nFaction = i % kFactions;
        shot.m_bActive = 1;
        shot.m_bOnScreen = 1;
        shot.m_dX = dLeft + Next(1280 - 16);
        shot.m_dY = dTop + Next(480 - 16);
        shot.m_dRight = shot.m_dX + 15;
        shot.m_dBottom = shot.m_dY + 15;
        SetBox(shot.m_DamageBox, shot.m_dX + 4, shot.m_dY + 4, 8, 8);
        shot.m_Shot.m_nPower = 1;
        shot.m_Shot.m_cImpact = 0;
        shot.m_Shot.m_sEffect = 0;
        shot.m_Shot.m_cItemPalette = 0;
        shot.m_Shot.m_bPierceChara = static_cast<unsigned char>(i % 3 == 0);
        shot.m_Shot.m_bVanishOnShot = static_cast<unsigned char>(i % 2 == 0);
        shot.m_Shot.m_cVanishValue = static_cast<signed char>(1 + i % 9);
        AddShot(scene.m_Shots, shot);
    }
}

} // namespace

int main()
{
    g_LoadedStage.Reset();
    g_LoadedStage.SetSize(60, 30, 0, 0);
    g_LoadedStage.SetHitLevel(kSubSteps);
    g_LoadedStage.m_nNoDamageOffScreen = 1;
    cGameScene* pScene = new cGameScene;
    g_pGameScene = pScene;
    const int nSubSteps = g_LoadedStage.m_nSubSteps;

    double dBest = 1e30;
    size_t nShotsLeft = 0;
    long nHits = 0;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        BuildScene(*pScene);
        const double dStart = NowMs();
        const int r = pScene->ProcessContacts();
        const double dTime = NowMs() - dStart;
        if (r != 0)
        {
            std::printf("contacts: the pass ended with %d\n", r);
            return 1;
        }
        dBest = std::min(dBest, dTime);
        nShotsLeft = pScene->m_Shots.size();
        nHits = 0;
        for (const cStageChara& chara : g_StageCharas)
            nHits += chara.m_Entry.m_nHp - chara.m_nHP;
    }
    const double dBudget = kFrameMs / nSubSteps;
    std::printf("contacts: %d characters, %d shots, %d factions, N = %d (%ld HP lost, %zu shots left)\n",
                kCharas, kShots, kFactions, nSubSteps, nHits, nShotsLeft);
    std::printf("one sub-step: %.3f ms = %.1f %% of the sub-step's %.3f ms (fastest of %d)\n", dBest,
                dBest / dBudget * 100.0, dBudget, kPasses);
    BuildScene(*pScene);
    pScene->m_Shots.clear();
    g_StageCharas.clear();
    g_pGameScene = nullptr;
    delete pScene;
    return 0;
}
