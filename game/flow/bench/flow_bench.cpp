// One frame of the flow runtime for a full stage: 300 stage characters, each with eight trigger-0
// flows of two conditions and three commands, at 10 sub-steps per frame. The frame is what the play
// frame asks of the flows: the per-frame reset, then per sub-step the trigger-0 scan and the flow
// pass of every character. The figure is the fastest of several frames, as a share of the 1/60 s
// frame. Not a test: ninja game_flow_bench, then run it (an optimised build).
#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/stage_chara.h"
#include "project/flow.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{

constexpr int kCharas = 300;
constexpr int kFlows = 8;
constexpr int kFrames = 30;
constexpr double kFrameMs = 1000.0 / 60.0;

double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

cCond Condition(int nKind, int nVar, int nValue, int nCompare)
{
    cCond cond;
    cond.m_cKind = static_cast<unsigned char>(nKind);
    cond.m_sLeftVar = static_cast<short>(nVar);
    cond.m_nValue = nValue;
    cond.m_cCompare = static_cast<unsigned char>(nCompare);
    return cond;
}

cEdCmd Wait(int nTenths, bool bParallel)
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = CMD_WAIT;
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    cmd.m_sTime = static_cast<short>(nTenths);
    cmd.m_bParallel = bParallel ? 1 : 0;
    return cmd;
}

// Half the flows hold their conditions and run (a parallel command beside two sequential ones);
// the other half fail on their second condition, so that every scan evaluates conditions.
cEdFlow Flow(int nIndex)
{
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_cGroup = static_cast<unsigned char>(nIndex % 3 == 0 ? 1 : 0);
    flow.m_vCond.push_back(Condition(COND_STAGE_VAR, 1, 1, 0));
    flow.m_vCond.push_back(Condition(COND_CHARA_VAR, 1, nIndex % 2 ? 5 : 0, 0));
    flow.m_vCmd.push_back(Wait(3, true));
    flow.m_vCmd.push_back(Wait(1, false));
    flow.m_vCmd.push_back(Wait(0, false));
    return flow;
}

} // namespace

int main()
{
    g_LoadedStage.Reset();
    g_LoadedStage.SetSize(100, 30, 0, 0);
    g_LoadedStage.SetHitLevel(10);
    cGameScene* pScene = new cGameScene;
    g_pGameScene = pScene;
    pScene->m_StageVars.At(1) = 1;

    for (int c = 0; c < kCharas; ++c)
    {
        cStageChara chara;
        chara.m_Entry.m_vFlow.clear();
        for (int f = 0; f < kFlows; ++f)
            chara.m_Entry.m_vFlow.push_back(Flow(f));
        chara.m_nHP = 100;
        g_StageCharas.push_back(chara);
        g_StageCharas.back().SetFlows(g_StageCharas.back().m_Entry.m_vFlow, 0, 0);
    }

    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    double dBest = 1e30;
    long nStarted = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        const double dStart = NowMs();
        for (cStageChara& chara : g_StageCharas)
            chara.ResetFlowFrameFlags();
        for (int s = 0; s < nSubSteps; ++s)
        {
            for (cStageChara& chara : g_StageCharas)
            {
                chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
                chara.StepFlows(0);
            }
        }
        dBest = std::min(dBest, NowMs() - dStart);
        for (const cFlowInst& flow : g_StageCharas.front().m_Flows)
            nStarted += flow.m_bRunning;
    }
    std::printf("flows: %d characters x %d trigger-0 flows (2 conditions, 3 commands), N = %d\n", kCharas,
                kFlows, nSubSteps);
    std::printf("one frame: %.3f ms = %.1f %% of the 1/60 s frame (fastest of %d; %ld running flows seen)\n",
                dBest, dBest / kFrameMs * 100.0, kFrames, nStarted);
    g_StageCharas.clear();
    g_pGameScene = nullptr;
    delete pScene;
    return 0;
}
