// The deaths by status changes met inside a character's own step: a command of the running
// character brings another down, and that death takes the running character (and maybe the ones
// after it) out of the stage while its step is under way. The walk goes on with the next character
// still in the stage and nothing touches the removed ones (the sanitizer build sees any use after
// the removal); a death that ends the frame stops the walk at once.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/flow/status_op.h"
#include "game/flow/targets.h"
#include "game/play/tests/support/contact_fixture.h"
#include "game/play/stage_chara.h"
#include "project/command.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int kSoundPlayerDeath = 8;
constexpr int kSoundKill = 9;
constexpr int kStatePlay = 2;
constexpr int kStateStageEnd = 4;
constexpr int kItemStageClear = 2;

cEdCmd Cmd(int nType, std::vector<int> params)
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    for (size_t i = 0; i < params.size() && static_cast<int>(i) < cmd.m_vnParam.Count(); ++i)
        cmd.m_vnParam.At(static_cast<int>(i)) = params[i];
    cmd.m_sTime = 0;
    return cmd;
}

// "ステータスの操作": the HP of the character in target slot 0 set to 0.
cEdCmd TargetHpToZero()
{
    return Cmd(CMD_STATUS_OP, {0, 0, 0, 1, STATUS_HP, ASSIGN_SET, 0, 0});
}

// "ステータスの操作2": the character in target slot 0 killed (a computer character vanishes, a
// player loses its HP).
cEdCmd KillTarget()
{
    return Cmd(CMD_STATUS_OP2, {1, 0, 1});
}

// "消滅": every character of the faction that is active vanishes, on screen or not.
cEdCmd VanishFaction(int nFaction)
{
    return Cmd(CMD_VANISH, {0, nFaction, 1});
}

class cStepReapTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        g_SystemData.m_nDeathEffectByCmd = 0;
        g_SystemData.m_nReplayKey = 0;
        g_GameMain.m_nLastTitleMenuKind = 0;
        m_SavedProgress = g_Progress;
        cGameScene& scene = Scene();
        scene.m_ShotCheckSubSteps.assign(g_LoadedStage.m_nSubSteps, 1);
        scene.m_nTimeLeft = 999;
        scene.m_bNoTimeLimit = 1;
        scene.m_nState = kStatePlay;
        scene.m_nSubState = 1;
        m_pPlayer = &Player(3, 0);
        // The player lands on the floor in a first frame.
        Scene().PlayFrame();
        TakeSounds();
    }

    void TearDown() override
    {
        g_SystemData.m_nDeathEffectByCmd = 0;
        g_Progress = m_SavedProgress;
        cContactTest::TearDown();
    }

    // A flow of the trigger with one command; its index.
    static int AddCmdFlow(cChara& chara, int nTrigger, const cEdCmd& cmd)
    {
        cEdFlow flow;
        flow.m_cTrigger = static_cast<unsigned char>(nTrigger);
        flow.m_vCond.clear();
        flow.m_vKeyCond.clear();
        flow.m_vCmd.assign(1, cmd);
        chara.m_Entry.m_vFlow.push_back(flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        return chara.m_Flows.Count() - 1;
    }

    // A flow of trigger 0 that waits a second: once started it shows that the character's step ran.
    static int AddWaitFlow(cChara& chara)
    {
        cEdCmd wait = Cmd(CMD_WAIT, {});
        wait.m_sTime = 10;
        return AddCmdFlow(chara, FLOWTRIGGER_ALWAYS, wait);
    }

    static bool Listed(const cStageChara* pChara)
    {
        for (const cStageChara& chara : g_StageCharas)
            if (&chara == pChara)
                return true;
        return false;
    }

    bool Filed(const cStageChara* pChara)
    {
        for (const cList<cChara*>& list : Scene().m_FactionCharas)
            if (std::find(list.begin(), list.end(), pChara) != list.end())
                return true;
        return false;
    }

    static bool Has(const std::vector<int>& sounds, int nSound)
    {
        return std::find(sounds.begin(), sounds.end(), nSound) != sounds.end();
    }

    // One sub-step of the frame, as the frame runs it.
    int SubStep(int nSubStep)
    {
        Scene().m_nSubStep = nSubStep;
        Scene().m_nSubStepCount += 1;
        return Scene().RunSubStep(*m_pPlayer);
    }

    cPlayerChara* m_pPlayer = nullptr;
    cSaveRecord m_SavedProgress;
};

TEST_F(cStepReapTest, ACharacterTakenOutByTheDeathsOfItsOwnStepLetsTheNextOneRun)
{
    // The runner brings the victim's HP to 0; the victim's death flow kills whoever it names, and
    // the runner goes in the same pass as the victim, before the runner's step could go on.
    struct
    {
        const char* pszName;
        bool bBlocks; // runner and the ones after it are block characters
        bool bTwoGo;  // the victim's death takes the runner's follower too
        int bEffect;  // the system's death effect for deaths by commands
        int nSubStep;
    } const aCases[] = {
        {"a character, its death named by the victim", false, false, 0, 1},
        {"a character, with the death effect, in the second sub-step", false, false, 1, 2},
        {"a character and the one after it", false, true, 0, 2},
        {"a character and the one after it, with the death effect", false, true, 1, 1},
        {"a block character", true, false, 0, 1},
        {"a block character and the one after it, with the death effect", true, true, 1, 2},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        g_SystemData.m_nDeathEffectByCmd = c.bEffect;
        // In list order: the victim, the runner, maybe a second one to go, the next one.
        cStageChara& victim = Chara(10, 1);
        cStageChara& runner = Chara(12, 2);
        cStageChara* pSecond = c.bTwoGo ? &Chara(14, 2) : nullptr;
        cStageChara& next = Chara(16, 3);
        for (cStageChara* pChara : {&runner, pSecond, &next})
            if (pChara)
                pChara->m_Entry.m_cBlock = c.bBlocks ? 1 : 0;
        SetTargetSlot(runner, 0, &victim, 1);
        SetTargetSlot(victim, 0, &runner, 1);
        AddCmdFlow(runner, FLOWTRIGGER_ALWAYS, TargetHpToZero());
        AddCmdFlow(victim, FLOWTRIGGER_DIED, c.bTwoGo ? VanishFaction(2) : KillTarget());
        if (pSecond)
            AddWaitFlow(*pSecond);
        const int nNextFlow = AddWaitFlow(next);
        const cStageChara* pRunner = &runner;
        const int nPlayerFlow = AddWaitFlow(*m_pPlayer);

        EXPECT_EQ(SubStep(c.nSubStep), cGameScene::kFrameGoesOn);
        EXPECT_EQ(Scene().m_nState, kStatePlay);
        // Both gone at once, whatever the sub-step: only the removals outside the areas wait for
        // the first one.
        EXPECT_FALSE(Listed(pRunner));
        EXPECT_FALSE(Filed(pRunner));
        if (pSecond)
        {
            EXPECT_FALSE(Listed(pSecond));
            EXPECT_FALSE(Filed(pSecond));
        }
        // The victim: its death display with the death effect (and its sound), else gone.
        EXPECT_EQ(Listed(&victim), c.bEffect != 0);
        EXPECT_EQ(Has(TakeSounds(), kSoundKill), c.bEffect != 0);
        if (c.bEffect)
        {
            EXPECT_EQ(victim.m_bDead, 1);
            EXPECT_EQ(victim.m_Targets.At(0), nullptr) << "no link to the runner is left";
        }
        // The walk went on: the next character ran its step.
        EXPECT_TRUE(Started(next, nNextFlow));
        EXPECT_TRUE(Started(*m_pPlayer, nPlayerFlow));
        EXPECT_EQ(m_pPlayer->m_bDead, 0);

        ResetFlows(*m_pPlayer);
        m_pPlayer->m_Entry.m_vFlow.clear();
        m_pPlayer->SetFlows(m_pPlayer->m_Entry.m_vFlow, 0, 0);
        while (!g_StageCharas.empty())
            Scene().EraseChara(g_StageCharas.begin());
    }
}

TEST_F(cStepReapTest, ADeathThatEndsTheFrameStopsTheWalkAtOnce)
{
    struct
    {
        const char* pszName;
        bool bBlocks;
        bool bKillsPlayer; // else the victim carries a stage-clear item
        int bEffect;
        int nState;
    } const aCases[] = {
        {"a character kills the carrier of a clear", false, false, 0, kStateStageEnd},
        {"a block character kills the carrier of a clear, with the death effect", true, false, 1,
         kStateStageEnd},
        {"a character kills player 1", false, true, 0, kStatePlay},
        {"a block character kills player 1", true, true, 1, kStatePlay},
    };
    cEdItem clear;
    {
        cEdCmd cmd;
        cmd.m_cFamily = 1;
        cmd.m_cType = kItemStageClear;
        cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
        cmd.m_vnParam.At(0) = 3;
        clear.m_vCmd.assign(1, cmd);
    }
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        g_SystemData.m_nDeathEffectByCmd = c.bEffect;
        Scene().m_nState = kStatePlay;
        Scene().m_nResult = 0;
        m_pPlayer->m_nHP = 100;
        m_pPlayer->m_bDead = 0;
        cStageChara* pVictim = nullptr;
        if (!c.bKillsPlayer)
        {
            pVictim = &Chara(10, 1);
            pVictim->HeldItem().Assign(0, clear, 1);
            pVictim->HeldItem().m_bPresent = 1;
        }
        cStageChara& runner = Chara(12, 2);
        cStageChara& next = Chara(16, 3);
        runner.m_Entry.m_cBlock = c.bBlocks ? 1 : 0;
        next.m_Entry.m_cBlock = c.bBlocks ? 1 : 0;
        if (c.bKillsPlayer)
        {
            SetTargetSlot(runner, 0, m_pPlayer, 1);
            AddCmdFlow(runner, FLOWTRIGGER_ALWAYS, KillTarget());
        }
        else
        {
            SetTargetSlot(runner, 0, pVictim, 1);
            AddCmdFlow(runner, FLOWTRIGGER_ALWAYS, TargetHpToZero());
        }
        const int nNextFlow = AddWaitFlow(next);
        const int nPlayerFlow = AddWaitFlow(*m_pPlayer);

        EXPECT_EQ(SubStep(1), cGameScene::kFrameEnds);
        EXPECT_EQ(Scene().m_nState, c.nState);
        EXPECT_FALSE(Started(next, nNextFlow)) << "nobody after the runner ran";
        // A block character's step comes before the player's.
        EXPECT_EQ(Started(*m_pPlayer, nPlayerFlow), !c.bBlocks);
        EXPECT_TRUE(Listed(&runner));
        const std::vector<int> sounds = TakeSounds();
        if (c.bKillsPlayer)
        {
            EXPECT_EQ(m_pPlayer->m_bDead, 1);
            EXPECT_TRUE(Has(sounds, kSoundPlayerDeath));
        }
        else
        {
            EXPECT_FALSE(Listed(pVictim)) << "a death that clears the stage takes the carrier out";
            EXPECT_EQ(m_pPlayer->m_bDead, 0);
        }

        ResetFlows(*m_pPlayer);
        m_pPlayer->m_Entry.m_vFlow.clear();
        m_pPlayer->SetFlows(m_pPlayer->m_Entry.m_vFlow, 0, 0);
        m_pPlayer->m_bDead = 0;
        while (!g_StageCharas.empty())
            Scene().EraseChara(g_StageCharas.begin());
    }
}

} // namespace
