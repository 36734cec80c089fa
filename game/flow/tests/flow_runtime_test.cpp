#include "game/files/globals.h"
#include "game/flow/flow_runtime.h"
#include "game/flow/targets.h"
#include "game/flow/tests/support/flow_fixture.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>

using flowtest::cCmdSpec;
using flowtest::cFlowSpec;
using Log = std::vector<std::string>;

namespace
{

class FlowRuntime : public flowtest::cFlowTest
{
protected:
    // A live character: a pass ends at once for one without HP.
    cStageChara& Chara()
    {
        if (!m_pChara)
        {
            m_pChara = &AddStageChara(playtest::cCharaSpec());
            m_pChara->m_nHP = 100;
        }
        return *m_pChara;
    }
    cStageChara* m_pChara = nullptr;
};

// A condition on stage variable 1: it holds while the variable is 1.
cCond StageVarIsOne()
{
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sLeftVar = 1;
    cond.m_nValue = 1;
    cond.m_cCompare = 0;
    return cond;
}

} // namespace

// Sub-step by sub-step: the parallel command runs beside the sequence, the sequential ones follow
// each other without a gap, and the flow ends in the sub-step in which its last command ends, even
// while the parallel one could go on.
TEST_F(FlowRuntime, ParallelAndSequentialCommandsInTheirSubSteps)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_DIED, 0, 0, {{"P", 4, true}, {"A", 2}, {"B", 1}}}});
    cFlowInst& flow = chara.m_Flows.At(0);
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    ASSERT_TRUE(flow.m_bRunning);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"P", "A"}));
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"P", "A"}));
    EXPECT_TRUE(flow.m_bRunning);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"P", "B"}));
    EXPECT_FALSE(flow.m_bRunning);
    EXPECT_EQ(flow.m_vCmds.At(0).m_nRemain, 0) << "the end cuts the parallel command off";
    EXPECT_EQ(flow.m_nElapsed, 2);

    // Started again, every command starts from its full time.
    chara.ResetFlowFrameFlags();
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"P", "A"}));
    EXPECT_EQ(flow.m_vCmds.At(0).m_nRemain, 3);
}

// A flow whose conditions always hold: ended in a later frame, it starts again in the next sub-step
// of that frame; with the old repeat behaviour only in the frame after. It never starts twice in
// the frame in which it started.
TEST_F(FlowRuntime, RestartTimingUnderBothOncePerFrameSwitches)
{
    struct cCase
    {
        int m_nOldRepeat;
        int m_nOldCondCheck;
        Log m_Expected; // per sub-step: "run" when the flow ran its command
    };
    // N = 2. The command lasts 3 sub-steps: frame 1 sub 1 and 2, frame 2 sub 1 (ends there).
    const cCase cases[] = {
        {0, 0, {"x", "x", "x", "x", "x", "x", "x", "x"}},
        {1, 0, {"x", "x", "x", "-", "x", "x", "x", "-"}},
        {0, 1, {"x", "x", "x", "x", "x", "x", "x", "x"}},
        {1, 1, {"x", "x", "x", "x", "x", "x", "x", "x"}},
    };
    for (const cCase& c : cases)
    {
        MakeStage(playtest::cStageSpec());
        m_pChara = nullptr;
        g_SystemData.m_nCompat734 = c.m_nOldRepeat;
        g_SystemData.m_nCompat523 = c.m_nOldCondCheck;
        cStageChara& chara = Chara();
        GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 0, 0, {{"x", 3}}}});
        Log seen;
        for (int frame = 0; frame < 4; ++frame)
        {
            chara.ResetFlowFrameFlags();
            for (int s = 0; s < 2; ++s)
            {
                SubStep(chara);
                const Log ran = Take();
                seen.push_back(ran.empty() ? "-" : ran.at(0));
            }
        }
        EXPECT_EQ(seen, c.m_Expected)
            << "old repeat " << c.m_nOldRepeat << ", old check " << c.m_nOldCondCheck;
    }
}

// Placement A uses up the frame's check on a running flow; placement B only on flows that could
// start; with the old condition check there is none.
TEST_F(FlowRuntime, OncePerFrameFlagOfARunningFlow)
{
    const int cases[][3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 0}};
    for (const auto& c : cases)
    {
        MakeStage(playtest::cStageSpec());
        m_pChara = nullptr;
        g_SystemData.m_nCompat734 = c[0];
        g_SystemData.m_nCompat523 = c[1];
        cStageChara& chara = Chara();
        GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 0, 0, {{"x", 10}}}});
        cFlowInst& flow = chara.m_Flows.At(0);
        SubStep(chara);
        ASSERT_TRUE(flow.m_bRunning);
        chara.ResetFlowFrameFlags();
        chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
        EXPECT_EQ(flow.m_bChecked, c[2]) << c[0] << c[1];
    }
}

// A trigger fired several times in a frame starts its flow once, also when the old condition check
// evaluates the conditions every time.
TEST_F(FlowRuntime, ATriggerFiredTwiceStartsOnce)
{
    g_SystemData.m_nCompat523 = 1;
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_HIT_CHARA, 0, 0, {{"x", 1}}}});
    chara.ResetFlowFrameFlags();
    chara.TriggerFlows(FLOWTRIGGER_HIT_CHARA);
    chara.StepFlows(0);
    chara.TriggerFlows(FLOWTRIGGER_HIT_CHARA);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"x"}));
}

// Two trigger-0 flows of one group whose conditions hold: the first in list order starts, the
// second waits while it runs, and when the group is free the first is preferred again.
TEST_F(FlowRuntime, GroupsLetOneTriggerZeroFlowRun)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 3, 0, {{"first", 3}}},
                      {FLOWTRIGGER_ALWAYS, 3, 0, {{"second", 1}}},
                      {FLOWTRIGGER_ALWAYS, 4, 0, {{"other", 1}}}});
    Log seen;
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(chara);
        const Log ran = Take();
        seen.insert(seen.end(), ran.begin(), ran.end());
    }
    for (const std::string& label : seen)
        EXPECT_NE(label, "second");
    // 3 sub-steps, ended in the first sub-step of the second frame and started again in its second.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "first"), 6);

    // The group stays busy from the start until the end of the pass in which the flow ended.
    cFlowInst& first = chara.m_Flows.At(0);
    chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
    ASSERT_TRUE(first.m_bRunning);
    first.End(chara);
    EXPECT_EQ(chara.m_GroupBusy.At(3), 1);
    chara.StepFlows(0);
    EXPECT_EQ(chara.m_GroupBusy.At(3), 0);
    EXPECT_EQ(chara.m_GroupEnded.At(3), 0);
    EXPECT_EQ(chara.m_bGroupEnded, 0);
}

// A flow of another trigger is not held back by its group, but its end frees the group.
TEST_F(FlowRuntime, OtherTriggersIgnoreTheGroupButFreeIt)
{
    cStageChara& chara = Chara();
    GiveFlows(chara,
              {{FLOWTRIGGER_ALWAYS, 2, 0, {{"always", 5}}}, {FLOWTRIGGER_HIT_CHARA, 2, 0, {{"hit", 1}}}});
    SubStep(chara);
    ASSERT_EQ(chara.m_GroupBusy.At(2), 1);
    chara.TriggerFlows(FLOWTRIGGER_HIT_CHARA);
    EXPECT_TRUE(chara.m_Flows.At(1).m_bRunning);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"always", "always", "hit"}));
    EXPECT_EQ(chara.m_GroupBusy.At(2), 0) << "freed although the trigger-0 flow still runs";
    EXPECT_TRUE(chara.m_Flows.At(0).m_bRunning);
}

// The flow's start marks the groups of the scene's current character, which the flow operation
// command may make differ from the flow's owner.
TEST_F(FlowRuntime, StartMarksTheCurrentCharactersGroups)
{
    cStageChara& owner = Chara();
    cStageChara& actor = AddStageChara(playtest::cCharaSpec());
    GiveFlows(owner, {{FLOWTRIGGER_ALWAYS, 5, 0, {{"x", 2}}}});
    Scene().m_FlowContext.m_pChara = &actor;
    owner.m_Flows.At(0).Start();
    EXPECT_EQ(actor.m_GroupBusy.At(5), 1);
    EXPECT_EQ(actor.m_GroupStarted.At(5), 1);
    EXPECT_EQ(owner.m_GroupBusy.At(5), 0);
    Scene().m_FlowContext = cFlowContext();
}

TEST_F(FlowRuntime, TheIdFilter)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_ATTACK_HIT, 0, 5, {{"five", 1}}},
                      {FLOWTRIGGER_ATTACK_HIT, 0, 6, {{"six", 1}}},
                      {FLOWTRIGGER_ATTACK_HIT, 0, 0, {{"none", 1}}}});
    chara.ScanFlows(FLOWTRIGGER_ATTACK_HIT, nullptr, 5);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"five"}));
    chara.ResetFlowFrameFlags();
    chara.ScanFlows(FLOWTRIGGER_ATTACK_HIT, nullptr, 0);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"five", "six", "none"}));
}

// The involved character becomes the named target while the checks run; it stays there only when
// they pass, and the back-links follow.
TEST_F(FlowRuntime, TheInvolvedCharacterAsTarget)
{
    cStageChara& chara = Chara();
    cStageChara& other = AddStageChara(playtest::cCharaSpec());
    cStageChara& held = AddStageChara(playtest::cCharaSpec());
    GiveFlows(chara, {{FLOWTRIGGER_HIT_CHARA, 0, 0, {{"x", 1}}}});
    cEdFlow& rec = chara.m_Entry.m_vFlow.At(0);
    rec.m_bTimingTarget = 1;
    rec.m_cTimingTarget = 2;
    rec.m_vCond.push_back(StageVarIsOne());
    SetTargetSlot(chara, 2, &held, 1);

    Scene().m_StageVars.At(1) = 0;
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, &other, 0);
    EXPECT_FALSE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_EQ(chara.m_Targets.At(2), &held);
    EXPECT_TRUE(other.m_BackLinks.empty());
    EXPECT_EQ(held.m_BackLinks.size(), 1u);

    // No involved character: the targets stay as they are.
    chara.ResetFlowFrameFlags();
    Scene().m_StageVars.At(1) = 1;
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, nullptr, 0);
    EXPECT_TRUE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_EQ(chara.m_Targets.At(2), &held);
    chara.m_Flows.At(0).End(chara);

    chara.ResetFlowFrameFlags();
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, &other, 0);
    EXPECT_TRUE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_EQ(chara.m_Targets.At(2), &other);
    EXPECT_TRUE(held.m_BackLinks.empty());
    ASSERT_EQ(other.m_BackLinks.size(), 1u);
    EXPECT_EQ(other.m_BackLinks.At(0).m_pChara, &chara);
    EXPECT_EQ(other.m_BackLinks.At(0).m_nKind, 2);

    // An empty slot is empty again after a failed check.
    chara.m_Flows.At(0).End(chara);
    SetTargetSlot(chara, 2, nullptr, 1);
    chara.ResetFlowFrameFlags();
    Scene().m_StageVars.At(1) = 0;
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, &other, 0);
    EXPECT_EQ(chara.m_Targets.At(2), nullptr);
    EXPECT_TRUE(other.m_BackLinks.empty());
}

TEST_F(FlowRuntime, SetTargetSlotKeepsOneBackLinkPerSlot)
{
    cStageChara& chara = Chara();
    cStageChara& other = AddStageChara(playtest::cCharaSpec());
    SetTargetSlot(chara, 0, &other, 1);
    SetTargetSlot(chara, 0, &other, 1);
    SetTargetSlot(chara, 1, &other, 1);
    EXPECT_EQ(other.m_BackLinks.size(), 2u);
    SetTargetSlot(chara, 0, nullptr, 0);
    EXPECT_EQ(chara.m_Targets.At(0), &other) << "a null target without clear-when-none changes nothing";
    SetTargetSlot(chara, 0, nullptr, 1);
    EXPECT_EQ(chara.m_Targets.At(0), nullptr);
    ASSERT_EQ(other.m_BackLinks.size(), 1u);
    EXPECT_EQ(other.m_BackLinks.At(0).m_nKind, 1);
}

// Conditions come before key conditions, and the key conditions are not looked at when the
// conditions fail (the latch would change otherwise).
TEST_F(FlowRuntime, KeyConditionsOnlyAfterConditions)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_HIT_CHARA, 0, 0, {{"x", 1}}}});
    cEdFlow& rec = chara.m_Entry.m_vFlow.At(0);
    rec.m_vCond.push_back(StageVarIsOne());
    cKeyCond key;
    key.m_vcKey.assign(KEYCOND_SLOTS, KEYSTATE_ANY);
    key.m_vcKey.At(KEYCOND_DIR_NEUTRAL) = KEYSTATE_PRESSED;
    key.m_bInfinite = 1;
    rec.m_vKeyCond.push_back(key);
    chara.RelinkFlows();
    g_Inputs.At(0).UpdateCommandHistory();
    Scene().m_StageVars.At(1) = 0;
    chara.m_Flows.At(0).m_bKeyLatched = 1;
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, nullptr, 0);
    EXPECT_EQ(chara.m_Flows.At(0).m_bKeyLatched, 1);
    chara.ResetFlowFrameFlags();
    Scene().m_StageVars.At(1) = 1;
    chara.ScanFlows(FLOWTRIGGER_HIT_CHARA, nullptr, 0);
    EXPECT_FALSE(chara.m_Flows.At(0).m_bRunning) << "still latched";
    EXPECT_EQ(chara.m_Flows.At(0).m_bCondsMet, 1);
}

// The stage-start run: commands of type 16 and above with the parallel flag run once at once,
// the rest is skipped, and the flow does not stay running.
TEST_F(FlowRuntime, StageStartFlowsRunAtOnce)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_BEFORE_STAGE,
                       0,
                       0,
                       {{"sound", 1, true, CMD_SOUND},
                        {"wait", 1, true, CMD_WAIT},
                        {"seq", 1, false, CMD_SOUND},
                        {"bgm", 1, true, CMD_BGM}}},
                      {FLOWTRIGGER_BEFORE_STAGE, 0, 0, {{"move", 1, false, CMD_STRAIGHT_MOVE}}}});
    chara.TriggerFlows(FLOWTRIGGER_BEFORE_STAGE);
    EXPECT_EQ(Take(), (Log{"sound", "bgm"}));
    EXPECT_FALSE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_FALSE(chara.m_Flows.At(1).m_bRunning);
    EXPECT_EQ(chara.m_Flows.At(0).m_vCmds.At(0).m_bDone, 1);
    EXPECT_EQ(chara.m_Flows.At(0).m_vCmds.At(1).m_bDone, 0);
    EXPECT_EQ(Scene().m_FlowContext.m_pChara, nullptr);
    EXPECT_EQ(Scene().m_FlowContext.m_pFlow, nullptr);
}

// A stage-start flow started inside another flow's step hands that step's current flow back.
TEST_F(FlowRuntime, ANestedStageStartKeepsTheOuterContext)
{
    cStageChara& chara = Chara();
    cStageChara& summoned = AddStageChara(playtest::cCharaSpec());
    GiveFlows(chara, {{FLOWTRIGGER_DIED, 0, 0, {{"outer", 2}}}});
    GiveFlows(summoned, {{FLOWTRIGGER_BEFORE_STAGE, 0, 0, {{"inner", 1, true, CMD_SOUND}}}});
    static cStageChara* s_pSummoned;
    static cFlowContext s_After;
    s_pSummoned = &summoned;
    s_pfnHook = [](cChara*, cCmdInst* pCmd)
    {
        if (pCmd->m_pCmd->m_strText != "outer")
            return;
        s_pSummoned->TriggerFlows(FLOWTRIGGER_BEFORE_STAGE);
        s_After = GameScene().m_FlowContext;
    };
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"outer", "inner"}));
    EXPECT_EQ(s_After.m_pChara, &chara);
    EXPECT_EQ(s_After.m_pFlow, &chara.m_Flows.At(0));
    EXPECT_EQ(s_After.m_pCmd, &chara.m_Flows.At(0).m_vCmds.At(0));
}

// Dying: only the flows of death are stepped, once: their leading parallel commands and their first
// sequential command.
TEST_F(FlowRuntime, DeadModeStepsOnlyTheFlowsOfDeath)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 0, 0, {{"always", 5}}},
                      {FLOWTRIGGER_DIED, 0, 0, {{"p", 5, true}, {"s1", 5}, {"s2", 5}}}});
    SubStep(chara);
    Take();
    chara.m_nHP = 0;
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    EXPECT_EQ(chara.StepFlows(1), 0);
    EXPECT_EQ(Take(), (Log{"p", "s1"}));
}

// A flow that brings the HP to 0 or vanishes the character ends the pass at once.
TEST_F(FlowRuntime, ThePassEndsWhenTheCharacterIsDoneFor)
{
    for (int bVanish = 0; bVanish < 2; ++bVanish)
    {
        MakeStage(playtest::cStageSpec());
        m_pChara = nullptr;
        cStageChara& chara = Chara();
        chara.m_nHP = 10;
        GiveFlows(chara,
                  {{FLOWTRIGGER_ALWAYS, 0, 0, {{"kill", 5}}}, {FLOWTRIGGER_ALWAYS, 0, 0, {{"later", 5}}}});
        static int s_bVanish;
        s_bVanish = bVanish;
        s_pfnHook = [](cChara* pChara, cCmdInst* pCmd)
        {
            if (pCmd->m_pCmd->m_strText != "kill")
                return;
            if (s_bVanish)
                pChara->m_bVanish = 1;
            else
                pChara->m_nHP = 0;
        };
        chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
        EXPECT_EQ(chara.StepFlows(0), 1);
        EXPECT_EQ(Take(), (Log{"kill"}));
        EXPECT_EQ(Scene().m_FlowContext.m_pChara, nullptr);
    }
}

// A character's run ends right after the flow that brought its HP to 0 or vanished it; a player's
// run does not look at the vanish request and steps its later flows.
TEST_F(FlowRuntime, ARunEndsWithTheFlowThatFinishedTheCharacter)
{
    struct cCase
    {
        bool m_bPlayer;
        bool m_bVanish;
        int m_nResult;
        Log m_Ran;
    };
    const cCase cases[] = {
        {false, false, 1, {"kill"}},
        {false, true, 1, {"kill"}},
        {true, false, 1, {"kill"}},
        {true, true, 0, {"kill", "later"}},
    };
    for (const cCase& c : cases)
    {
        MakeStage(playtest::cStageSpec());
        m_pChara = nullptr;
        cChara& chara = c.m_bPlayer ? static_cast<cChara&>(AddPlayer(playtest::cCharaSpec()))
                                    : static_cast<cChara&>(Chara());
        chara.m_nHP = 10;
        GiveFlows(chara,
                  {{FLOWTRIGGER_ALWAYS, 0, 0, {{"kill", 5}}}, {FLOWTRIGGER_ALWAYS, 0, 0, {{"later", 5}}}});
        static bool s_bVanish;
        s_bVanish = c.m_bVanish;
        s_pfnHook = [](cChara* pChara, cCmdInst* pCmd)
        {
            if (pCmd->m_pCmd->m_strText != "kill")
                return;
            if (s_bVanish)
                pChara->m_bVanish = 1;
            else
                pChara->m_nHP = 0;
        };
        chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
        EXPECT_EQ(chara.Run(0), c.m_nResult) << c.m_bPlayer << c.m_bVanish;
        EXPECT_EQ(Take(), c.m_Ran) << c.m_bPlayer << c.m_bVanish;
        s_pfnHook = nullptr;
    }
}

// Both set-ups make the running flows from the entry's own, which then start from the scans.
TEST_F(FlowRuntime, SetUpMakesTheEntrysFlows)
{
    cEdChara entry;
    entry.m_vFlow.push_back(MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"first", 2}}}));
    entry.m_vFlow.push_back(MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"second", 2}}}));
    cStageChara chara;
    chara.SetUpStageChara(3, entry, nullptr, 0.0, 0.0, 0);
    cPlayerChara player;
    player.SetUpPlayer(1, entry, 0.0, 0.0);
    for (cChara* p : {static_cast<cChara*>(&chara), static_cast<cChara*>(&player)})
    {
        ASSERT_EQ(p->m_Flows.Count(), 2);
        EXPECT_EQ(p->m_Flows.At(1).m_pFlow, &p->m_Entry.m_vFlow.At(1)) << "bound to its own copy";
    }
}

// A flow change and a delete that reach the character during its own pass wait for the end of the
// pass: the flow being stepped stays valid, the change applies in request order, marked flows go.
TEST_F(FlowRuntime, ChangesDuringTheOwnPassWaitForItsEnd)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_DIED, 0, 1, {{"a", 2}, {"after", 1}}},
                      {FLOWTRIGGER_DIED, 0, 2, {{"b", 3}}},
                      {FLOWTRIGGER_DIED, 0, 3, {{"c", 3}}}});
    static cStageChara* s_pChara;
    s_pChara = &chara;
    s_pfnHook = [](cChara*, cCmdInst* pCmd)
    {
        if (pCmd->m_pCmd->m_strText != "a" || pCmd->m_nRemain != 2)
            return;
        // Replace the flows of ID 2 by one new flow, add another, and delete the flow of ID 3.
        cEdCmd change = MakeCmd({"", 0, false, 0});
        change.m_cFamily = CMD_FAMILY_ITEM;
        change.m_cType = ITEMCMD_CHANGE_FLOW;
        change.m_vnParam.assign(2, 0);
        change.m_vnParam.At(0) = 1;
        change.m_vnParam.At(1) = 2;
        change.m_vFlow.push_back(MakeFlow({FLOWTRIGGER_DIED, 0, 7, {{"new", 1}}}));
        s_pChara->m_FlowChanges.push_back(change);
        change.m_vnParam.At(0) = 0;
        change.m_vFlow.At(0).m_cId = 8;
        s_pChara->m_FlowChanges.push_back(change);
        s_pChara->m_Flows.At(2).m_bDeleteMark = 1;
        s_pChara->m_bFlowDeleted = 1;
    };
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    const int nUidB = chara.m_Flows.At(1).m_nUid;
    EXPECT_EQ(chara.StepFlows(0), 0);
    EXPECT_EQ(Take(), (Log{"a", "b", "c"}));
    ASSERT_EQ(chara.m_Flows.Count(), 3);
    EXPECT_EQ(chara.m_Flows.At(0).m_pFlow->m_cId, 1);
    EXPECT_EQ(chara.m_Flows.At(1).m_pFlow->m_cId, 7) << "inserted where the replaced flow stood";
    EXPECT_EQ(chara.m_Flows.At(2).m_pFlow->m_cId, 8);
    EXPECT_TRUE(chara.m_FlowChanges.empty());
    EXPECT_EQ(chara.m_bFlowDeleted, 0);
    for (int i = 0; i < chara.m_Flows.Count(); ++i)
    {
        EXPECT_EQ(chara.m_Flows.At(i).m_nIndex, i);
        EXPECT_EQ(chara.m_Flows.At(i).m_pFlow, &chara.m_Entry.m_vFlow.At(i));
        EXPECT_GT(chara.m_Flows.At(i).m_nUid, i == 0 ? -1 : nUidB);
    }
    EXPECT_EQ(chara.m_Flows.At(1).m_nUid, 3);
    EXPECT_EQ(chara.m_Flows.At(2).m_nUid, 4);
    // The first flow goes on from where it was.
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"a"}));
    chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"after"}));
}

// Pause keeps the state, disable ends the commands and frees the group but keeps the running flag;
// a disabled flow never starts again; restart bypasses the tests and aborts the running step.
TEST_F(FlowRuntime, PauseDisableAndRestart)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 6, 0, {{"x", 4}}}, {FLOWTRIGGER_NONE, 0, 0, {{"none", 4}}}});
    SubStep(chara);
    cFlowInst& flow = chara.m_Flows.At(0);
    flow.Pause();
    SubStep(chara);
    SubStep(chara);
    EXPECT_EQ(Take(), (Log{"x"}));
    EXPECT_EQ(flow.m_vCmds.At(0).m_nRemain, 3);
    flow.Resume();
    SubStep(chara);
    EXPECT_EQ(Take(), (Log{"x"}));

    flow.Disable(chara);
    EXPECT_TRUE(flow.m_bRunning);
    EXPECT_EQ(flow.m_vCmds.At(0).m_nRemain, 0);
    chara.StepFlows(0);
    EXPECT_EQ(chara.m_GroupBusy.At(6), 0);
    Frame(chara);
    EXPECT_TRUE(Take().empty());

    cFlowInst& none = chara.m_Flows.At(1);
    RestartFlow(chara, none);
    EXPECT_TRUE(none.m_bRunning);
    EXPECT_EQ(none.m_bAbort, 1);
}

// A flow without commands ends in the next pass; its group stays busy until the end of that pass.
TEST_F(FlowRuntime, AFlowWithoutCommands)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 9, 0, {}}});
    chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
    EXPECT_TRUE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_EQ(chara.m_GroupBusy.At(9), 1);
    chara.StepFlows(0);
    EXPECT_FALSE(chara.m_Flows.At(0).m_bRunning);
    EXPECT_EQ(chara.m_GroupBusy.At(9), 0);
}

// A command type byte past the table, from a damaged file, runs nothing.
TEST_F(FlowRuntime, ATypeBytePastTheTableRunsNothing)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_DIED, 0, 0, {{"bad", 1}}}});
    chara.m_Entry.m_vFlow.At(0).m_vCmd.At(0).m_cType = 200;
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    chara.StepFlows(0);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(chara.m_Flows.At(0).m_bRunning);
}

TEST_F(FlowRuntime, DamageGraceFromTheStageSettings)
{
    g_LoadedStage.m_nHeroDamageImmunity = 30;
    g_LoadedStage.m_nEnemyDamageImmunity = 7;
    cPlayerChara& player = AddPlayer(playtest::cCharaSpec());
    cStageChara& chara = Chara();
    StartDamageInvincibility(player);
    StartDamageInvincibility(chara);
    EXPECT_EQ(player.m_nHitImmune, 60);
    EXPECT_EQ(chara.m_nHitImmune, 14);
}

// A message that waits for the advance key hands its window on to the message that follows it; a
// sequential command of another kind in between breaks the chain.
TEST_F(FlowRuntime, KeyWaitMessagesContinueOneAnother)
{
    cStageChara& chara = Chara();
    GiveFlows(chara, {{FLOWTRIGGER_DIED,
                       0,
                       0,
                       {{"m1", 1, false, CMD_MESSAGE},
                        {"m2", 1, false, CMD_MESSAGE},
                        {"w", 1, false, CMD_WAIT},
                        {"m3", 1, false, CMD_MESSAGE}}}});
    static std::vector<int> s_After;
    s_After.clear();
    s_pfnHook = [](cChara*, cCmdInst*)
    { s_After.push_back(GameScene().m_FlowContext.m_pFlow->m_bAfterKeyMsg); };
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    for (int s = 0; s < 4; ++s)
        chara.StepFlows(0);
    EXPECT_EQ(Take(), (Log{"m1", "m2", "w", "m3"}));
    EXPECT_EQ(s_After, (std::vector<int>{0, 1, 0, 0}));
}
