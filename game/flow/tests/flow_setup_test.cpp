#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/flow/flow_setup.h"
#include "game/flow/move_routines.h"
#include "game/flow/tests/support/flow_fixture.h"
#include "game/play/chara_graph.h"
#include "project/database.h"
#include "project/system_data.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using flowtest::cCmdSpec;
using flowtest::cFlowSpec;

namespace
{

// A command list written as labels: "L3x2" is a loop of 3 repeats over the 2 following commands;
// "I3x2" the item family's loop; anything else a wait labelled with its text.
cVector<cEdCmd> Commands(const std::vector<std::string>& labels)
{
    cVector<cEdCmd> cmds;
    for (const std::string& label : labels)
    {
        cEdCmd cmd;
        cmd.m_cFamily = CMD_FAMILY_CHARA;
        cmd.m_cType = CMD_WAIT;
        if (label[0] == 'L' || label[0] == 'I')
        {
            cmd.m_cFamily = label[0] == 'L' ? CMD_FAMILY_CHARA : CMD_FAMILY_ITEM;
            cmd.m_cType = label[0] == 'L' ? CMD_LOOP : 24;
            const size_t x = label.find('x');
            cmd.m_vnParam.assign(2, 0);
            cmd.m_vnParam.At(0) = std::stoi(label.substr(1, x - 1));
            cmd.m_vnParam.At(1) = std::stoi(label.substr(x + 1));
        }
        cmd.m_strText = label;
        cmds.push_back(cmd);
    }
    return cmds;
}

std::vector<std::string> Labels(const cVector<cEdCmd>& cmds)
{
    std::vector<std::string> labels;
    for (const cEdCmd& cmd : cmds)
        labels.push_back(cmd.m_strText);
    return labels;
}

} // namespace

TEST(LoopExpansion, Table)
{
    struct cCase
    {
        std::vector<std::string> m_In;
        std::vector<std::string> m_Out;
    };
    const cCase cases[] = {
        {{"a", "L3x2", "b", "c", "d"}, {"a", "b", "c", "b", "c", "b", "c", "d"}},
        {{"L1x2", "b", "c"}, {"b", "c"}},           // one repeat: the loop only goes
        {{"L3x0", "b"}, {"b"}},                     // nothing to repeat
        {{"L0x1", "b"}, {"b"}},                     // a count below 2 makes no copies
        {{"L-5x1", "b"}, {"b"}},                    // nor does a negative one
        {{"L2x9", "b", "c"}, {"b", "c", "b", "c"}}, // more followers than there are
        {{"L2x1", "b", "L2x1", "c"}, {"b", "b", "c", "c"}},
        {{"I3x1", "b"}, {"b", "b", "b"}}, // the item family's loop
        // A loop inside the repeated range is copied with it and each copy expanded on its own.
        {{"L2x3", "L2x1", "b", "c"}, {"b", "b", "c", "b", "b", "c"}},
        {{"L2x1"}, {}},
    };
    for (const cCase& c : cases)
    {
        cVector<cEdCmd> cmds = Commands(c.m_In);
        EXPECT_TRUE(ExpandLoops(cmds));
        EXPECT_EQ(Labels(cmds), c.m_Out) << c.m_In.size() << " commands from " << c.m_In.at(0);
    }
    cVector<cEdCmd> none = Commands({"a"});
    EXPECT_FALSE(ExpandFirstLoop(none));
}

// Nested loops grow exponentially; a list never passes the limit, loses its remaining loops, and
// one error-log line names the owner.
TEST(LoopExpansion, TheLimit)
{
    cLogCapture capture;
    cVector<cEdCmd> cmds = Commands({"L100x4", "L100x3", "L100x2", "L100x1", "b", "c"});
    EXPECT_FALSE(ExpandLoops(cmds, "Boss", 1000));
    EXPECT_LE(cmds.Count(), 1000);
    for (const cEdCmd& cmd : cmds)
        EXPECT_NE(cmd.m_cType, CMD_LOOP);
    const std::vector<std::string> lines = cLogCapture::Lines("EC_Test.txt");
    int nNamed = 0;
    for (const std::string& line : lines)
        nNamed += line.find("Boss") != std::string::npos;
    EXPECT_EQ(nNamed, 1);

    // A huge count alone is refused at once, without reserving room for it.
    cVector<cEdCmd> huge = Commands({"L2147483647x2", "b", "c"});
    EXPECT_FALSE(ExpandLoops(huge, "Huge"));
    EXPECT_EQ(Labels(huge), (std::vector<std::string>{"b", "c"}));
}

namespace
{

class FlowSetup : public flowtest::cFlowTest
{
protected:
    void SetUp() override
    {
        cFlowTest::SetUp();
        m_SavedAnimes = g_Database.m_vAnime;
        // Animation 1: lead-in of 1 + 2 tenths (18 frames), then the hold frame. Animation 2: no
        // lead-in.
        g_Database.m_vAnime.assign(4, cEdAnime());
        g_Database.m_vAnime.At(1).m_vFrame.assign(3, cEdAnimeFrame());
        g_Database.m_vAnime.At(1).m_vFrame.At(0).m_nTime = 1;
        g_Database.m_vAnime.At(1).m_vFrame.At(1).m_nTime = 2;
        g_Database.m_vAnime.At(1).m_vFrame.At(2).m_nTime = 1;
        g_Database.m_vAnime.At(1).m_vFrame.At(2).m_nRunCmd = 1;
        g_Database.m_vAnime.At(2).m_vFrame.assign(1, cEdAnimeFrame());
        g_Database.m_vAnime.At(2).m_vFrame.At(0).m_nRunCmd = 1;
        // Animation 3: one frame of a tenth and no hold frame, all lead-in (the default project's
        // animation 1, which a new shot command takes).
        g_Database.m_vAnime.At(3).m_vFrame.assign(1, cEdAnimeFrame());
        g_Database.m_vAnime.At(3).m_vFrame.At(0).m_nTime = 1;
    }
    void TearDown() override
    {
        g_Database.m_vAnime = m_SavedAnimes;
        cFlowTest::TearDown();
    }
    cVector<cEdAnime> m_SavedAnimes;
};

} // namespace

TEST_F(FlowSetup, LeadIns)
{
    EXPECT_EQ(AnimeLeadFrames(1), 18);
    EXPECT_EQ(AnimeLeadFrames(2), 0);
}

// Times in sub-steps: 6 x N per tenth, with the clone increments.
TEST_F(FlowSetup, CommandTimesAndSpeeds)
{
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    chara.m_sClone = 2;
    cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"w"}, {"m", 1, false, CMD_STRAIGHT_MOVE}}});
    flow.m_vCmd.At(0).m_sTime = 3;
    flow.m_vCmd.At(0).m_sTimeClone = 1;
    cEdCmd& move = flow.m_vCmd.At(1);
    move.NewMove();
    move.Move()->m_sSpeed = 30;
    move.Move()->m_sSpeedClone = 5;
    move.Move()->m_bInertia = 1;
    move.Move()->m_sMaxSpeed = 50;
    move.Move()->m_cDir = 7;
    move.Move()->m_cSpeedSetType = 0;
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    const cFlowInst& inst = chara.m_Flows.At(0);
    EXPECT_EQ(inst.m_vCmds.At(0).m_nTime, (3 + 2) * 6 * 2);
    EXPECT_DOUBLE_EQ(inst.m_vCmds.At(1).m_dSpeed, 40 * 0.1 / 2);
    EXPECT_DOUBLE_EQ(inst.m_vCmds.At(1).m_dMaxSpeed, 50 * 0.1 / 2);
    EXPECT_EQ(inst.m_vCmds.At(1).m_nDir, 7);
}

// The setting types of the moves resolve time, speed and distance.
TEST_F(FlowSetup, MoveSettingTypes)
{
    struct cCase
    {
        int m_nSetType;
        int m_nUnit;
        int m_nSpeed;
        int m_nOldNegSpeed;
        int m_nTime;     // expected sub-steps
        double m_dSpeed; // expected dots per sub-step
    };
    // Distance 4 (hbl: 64 dots; dots: 4), time 1 tenth = 12 sub-steps at N = 2.
    const cCase cases[] = {
        {0, 0, 20, 0, 12, 1.0},        {1, 0, 20, 0, 12, 64.0 / 12}, {1, 1, 20, 0, 12, 4.0 / 12},
        {2, 0, 20, 0, 64, 1.0},        {2, 0, -20, 0, 64, -1.0},     {2, 0, -20, 1, -64, -1.0},
        {2, 0, 0, 0, 2147483647, 0.0},
    };
    for (const cCase& c : cases)
    {
        cStageChara& chara = AddStageChara(playtest::cCharaSpec());
        cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"m", 1, false, CMD_STRAIGHT_MOVE}}});
        cEdMove& move = *(flow.m_vCmd.At(0).NewMove(), flow.m_vCmd.At(0).Move());
        move.m_cSpeedSetType = static_cast<unsigned char>(c.m_nSetType);
        move.m_cDistUnit = static_cast<unsigned char>(c.m_nUnit);
        move.m_sDistance = 4;
        move.m_sSpeed = static_cast<short>(c.m_nSpeed);
        g_SystemData.m_nCompat694 = c.m_nOldNegSpeed;
        chara.m_Entry.m_vFlow.assign(1, flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        const cCmdInst& cmd = chara.m_Flows.At(0).m_vCmds.At(0);
        EXPECT_EQ(cmd.m_nTime, c.m_nTime) << c.m_nSetType << " " << c.m_nSpeed;
        EXPECT_DOUBLE_EQ(cmd.m_dSpeed, c.m_dSpeed) << c.m_nSetType << " " << c.m_nSpeed;
    }
}

// The circular move: radius, angles in sub-step units, the mirror for a character placed facing
// right, and the angular speed over the span.
TEST_F(FlowSetup, CircularMove)
{
    struct cCase
    {
        int m_bRight, m_bFlipX, m_bFlipY;
        int m_nDir, m_nParamB, m_nParamC;
    };
    const cCase cases[] = {
        {0, 0, 0, 0, 90 * 2, 270 * 2},  {0, 1, 0, 0, 90 * 2, 270 * 2}, {1, 1, 0, 1, 270 * 2, 450 * 2},
        {1, 1, 1, 0, 270 * 2, 450 * 2}, {0, 0, 1, 1, 90 * 2, 270 * 2},
    };
    for (const cCase& c : cases)
    {
        cStageChara& chara = AddStageChara(playtest::cCharaSpec());
        chara.m_Entry.m_bRight = static_cast<unsigned char>(c.m_bRight);
        cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"c", 1, false, CMD_CIRCLE_MOVE}}});
        cEdMove& move = *(flow.m_vCmd.At(0).NewMove(), flow.m_vCmd.At(0).Move());
        move.m_cDir = 0;
        move.m_sAngle = 90;
        move.m_sDistance = 270;
        move.m_sRadius = 25; // clamped to 20
        move.m_bFlipX = static_cast<unsigned char>(c.m_bFlipX);
        move.m_bFlipY = static_cast<unsigned char>(c.m_bFlipY);
        move.m_cSpeedSetType = 0;
        chara.m_Entry.m_vFlow.assign(1, flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        const cCmdInst& cmd = chara.m_Flows.At(0).m_vCmds.At(0);
        EXPECT_EQ(cmd.m_nDir, c.m_nDir);
        EXPECT_EQ(cmd.m_nParamA, 20 * 16 * 2);
        EXPECT_EQ(cmd.m_nParamB, c.m_nParamB);
        EXPECT_EQ(cmd.m_nParamC, c.m_nParamC);
        EXPECT_DOUBLE_EQ(cmd.m_dSpeed, 360.0 / 12 / 2);
    }
}

// The jump writes its duration into the command record and runs that long.
TEST_F(FlowSetup, JumpDuration)
{
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, {{"j", 1, false, CMD_JUMP}}});
    flow.m_vCmd.At(0).m_vnParam.At(2) = 4;
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    const cCmdInst& cmd = chara.m_Flows.At(0).m_vCmds.At(0);
    // g = 0.4 / 4 = 0.1 per sub-step, H = 64: u = (-0.1 - sqrt(0.1 x 512.1)) / 2 = -3.628...;
    // trunc(2 + 36.28) = 38 sub-steps to the apex; 38 / 2 / 6 + 1 = 4 tenths.
    EXPECT_DOUBLE_EQ(cmd.m_dSpeed, JumpSpeed(chara, 4));
    EXPECT_EQ(chara.m_Entry.m_vFlow.At(0).m_vCmd.At(0).m_sTime, 4);
    EXPECT_EQ(cmd.m_nTime, 4 * 6 * 2);
}

// Cue layout: the lead-in ends when the command starts when the earlier sequential commands leave
// room, else the cue starts with the flow and skips what does not fit.
TEST_F(FlowSetup, CueLayout)
{
    struct cCase
    {
        const char* m_pszName;
        std::vector<cCmdSpec> m_Cmds; // the last one carries animation 1
        int m_nStart, m_nSkip, m_nLead;
    };
    // N = 2: the lead-in is 18 frames = 36 sub-steps; each tenth of a second 12 sub-steps.
    const cCase cases[] = {
        {"first command", {{"a"}}, 0, 18, 0},
        {"room enough", {{"w", 4}, {"a"}}, 48 - 36, 0, 18},
        {"exactly enough", {{"w", 3}, {"a"}}, 0, 0, 18},
        {"too little", {{"w", 1}, {"a"}}, 0, 12, 6},
        {"parallel commands give no room", {{"p", 10, true}, {"w", 1}, {"a"}}, 0, 12, 6},
    };
    for (const cCase& c : cases)
    {
        cStageChara& chara = AddStageChara(playtest::cCharaSpec());
        cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS, 0, 0, c.m_Cmds});
        for (size_t i = 0; i < c.m_Cmds.size(); ++i)
            flow.m_vCmd.At(static_cast<int>(i)).m_sTime = static_cast<short>(c.m_Cmds[i].m_nSteps);
        flow.m_vCmd.back().m_sAnime = 1;
        chara.m_Entry.m_vFlow.assign(1, flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        const cFlowInst& inst = chara.m_Flows.At(0);
        ASSERT_EQ(inst.m_vAnimeCues.Count(), 1) << c.m_pszName;
        const AnimeCue& cue = inst.m_vAnimeCues.At(0);
        EXPECT_EQ(cue.m_nStart, c.m_nStart) << c.m_pszName;
        EXPECT_EQ(cue.m_nSkip, c.m_nSkip) << c.m_pszName;
        EXPECT_EQ(cue.m_nLeadFrames, c.m_nLead) << c.m_pszName;
        EXPECT_EQ(cue.m_nHoldTime, 6) << c.m_pszName;
        EXPECT_EQ(cue.m_bStretch, 1) << c.m_pszName;
    }
}

// A move takes part only with its "no move animation" flag; sword and jump do not stretch; no
// animation, no cue.
TEST_F(FlowSetup, WhichCommandsGetCues)
{
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    cEdFlow flow = MakeFlow({FLOWTRIGGER_ALWAYS,
                             0,
                             0,
                             {{"m1", 1, false, CMD_STRAIGHT_MOVE},
                              {"m2", 1, false, CMD_STRAIGHT_MOVE},
                              {"s", 1, false, CMD_SWORD},
                              {"n"}}});
    for (int i = 0; i < 3; ++i)
        flow.m_vCmd.At(i).m_sAnime = 2;
    flow.m_vCmd.At(0).NewMove();
    flow.m_vCmd.At(1).NewMove();
    flow.m_vCmd.At(1).Move()->m_bNoMoveAnime = 1;
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    const cFlowInst& inst = chara.m_Flows.At(0);
    ASSERT_EQ(inst.m_vAnimeCues.Count(), 2);
    EXPECT_EQ(inst.m_vAnimeCues.At(0).m_nStart, 12);
    EXPECT_EQ(inst.m_vAnimeCues.At(0).m_bStretch, 1);
    EXPECT_EQ(inst.m_vAnimeCues.At(1).m_nStart, 24);
    EXPECT_EQ(inst.m_vAnimeCues.At(1).m_bStretch, 0);
}

// Mode 1 inserts at an index inside the list or appends, rebinds every instance, starts the new
// flows latched unless they repeat while held, and never reuses a uid.
TEST_F(FlowSetup, AddingFlowsDuringPlay)
{
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 0, 1, {{"a"}}}, {FLOWTRIGGER_ALWAYS, 0, 2, {{"b"}}}});
    cFlowList added;
    added.push_back(MakeFlow({FLOWTRIGGER_ALWAYS, 0, 3, {{"L2x1"}, {"c"}}}));
    added.push_back(MakeFlow({FLOWTRIGGER_ALWAYS, 0, 4, {{"d"}}}));
    added.At(0).m_vCmd.At(0) = Commands({"L2x1"}).At(0);
    added.At(1).m_bHoldRepeat = 1;
    chara.SetFlows(added, 1, 1);
    ASSERT_EQ(chara.m_Flows.Count(), 4);
    const int ids[] = {1, 3, 4, 2};
    const int uids[] = {0, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        const cFlowInst& inst = chara.m_Flows.At(i);
        EXPECT_EQ(inst.m_pFlow, &chara.m_Entry.m_vFlow.At(i));
        EXPECT_EQ(inst.m_nIndex, i);
        EXPECT_EQ(inst.m_pFlow->m_cId, ids[i]);
        EXPECT_EQ(inst.m_nUid, uids[i]);
        for (int c = 0; c < inst.m_vCmds.Count(); ++c)
            EXPECT_EQ(inst.m_vCmds.At(c).m_pCmd, &inst.m_pFlow->m_vCmd.At(c));
    }
    EXPECT_EQ(chara.m_Flows.At(1).m_vCmds.Count(), 2) << "the loop was expanded in the copy";
    EXPECT_EQ(added.At(0).m_vCmd.Count(), 2) << "the given records stay as they were";
    EXPECT_EQ(chara.m_Flows.At(1).m_bKeyLatched, 1);
    EXPECT_EQ(chara.m_Flows.At(2).m_bKeyLatched, 0);
    EXPECT_EQ(chara.m_Flows.At(0).m_bKeyLatched, 0);

    // Appended past the end; deleting never gives a uid back.
    EXPECT_EQ(chara.DeleteFlowsById(3), 1);
    chara.SetFlows(added, 1, 99);
    ASSERT_EQ(chara.m_Flows.Count(), 5);
    EXPECT_EQ(chara.m_Flows.At(3).m_nUid, 4);
    EXPECT_EQ(chara.m_Flows.At(4).m_nUid, 5);
    EXPECT_EQ(chara.DeleteFlowsById(9), -1);
    EXPECT_EQ(chara.DeleteFlowsById(0), 0);
    EXPECT_TRUE(chara.m_Flows.empty());
    EXPECT_TRUE(chara.m_Entry.m_vFlow.empty());
}

// A flow that is deleted ends first and takes the overlay animations it started with it.
TEST_F(FlowSetup, DeletingAFlowEndsItAndRemovesItsAnimations)
{
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    GiveFlows(chara, {{FLOWTRIGGER_ALWAYS, 4, 1, {{"a", 5}}}, {FLOWTRIGGER_ALWAYS, 0, 2, {{"b", 5}}}});
    SubStep(chara);
    cOverlayAnim mine, other;
    mine.m_nKey = chara.m_Flows.At(0).m_nUid;
    other.m_nKey = chara.m_Flows.At(1).m_nUid;
    chara.m_Overlays.push_back(mine);
    chara.m_Overlays.push_back(other);
    EXPECT_EQ(chara.DeleteFlow(0), 0);
    EXPECT_EQ(chara.m_GroupEnded.At(4), 1);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    EXPECT_EQ(chara.m_Overlays.front().m_nKey, other.m_nKey);
    EXPECT_EQ(chara.m_Flows.At(0).m_nIndex, 0);
    EXPECT_EQ(chara.DeleteFlow(5), -1);
}

// The cue falls due when the flow's elapsed sub-steps reach its start: an overlay of the flow's
// uid with the lead-in as countdown and the command's frames as extra time; a cue that skips starts
// its animation that far in, and the hold frame lasts the command's time.
TEST_F(FlowSetup, CuesStartOverlaysWhenTheirSubStepComes)
{
    const cVector<AnimFrameList> saved = AnimeFrameTables;
    BuildAnimeFrameTables(AnimeFrameTables);
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    cEdFlow flow = MakeFlow({FLOWTRIGGER_DIED, 0, 0, {{"w"}, {"a"}}});
    flow.m_vCmd.At(0).m_sTime = 4;
    flow.m_vCmd.At(1).m_sTime = 2;
    flow.m_vCmd.At(1).m_sAnime = 1;
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    ASSERT_EQ(chara.m_Flows.At(0).m_vAnimeCues.At(0).m_nStart, 48 - 36);
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    for (int s = 0; s < 12; ++s)
        chara.StepFlows(0);
    EXPECT_TRUE(chara.m_Overlays.empty());
    chara.StepFlows(0);
    ASSERT_EQ(chara.m_Overlays.size(), 1u);
    const cOverlayAnim& overlay = chara.m_Overlays.front();
    EXPECT_EQ(overlay.m_nKey, chara.m_Flows.At(0).m_nUid);
    EXPECT_EQ(overlay.m_nCountdown, 18);
    EXPECT_EQ(overlay.m_nExtra, 12);
    EXPECT_EQ(overlay.m_bPriority, 1);
    EXPECT_EQ(overlay.m_bHold, 0);
    chara.StepFlows(0);
    EXPECT_EQ(chara.m_Overlays.size(), 1u) << "a cue starts once";

    // The first command: the whole lead-in is skipped, the animation begins at its hold frame,
    // which lasts 6 + 6 - 1 ticks.
    cStageChara& first = AddStageChara(playtest::cCharaSpec());
    cEdFlow one = MakeFlow({FLOWTRIGGER_DIED, 0, 0, {{"a"}}});
    one.m_vCmd.At(0).m_sAnime = 1;
    first.m_Entry.m_vFlow.assign(1, one);
    first.SetFlows(first.m_Entry.m_vFlow, 0, 0);
    first.TriggerFlows(FLOWTRIGGER_DIED);
    first.StepFlows(0);
    ASSERT_EQ(first.m_Overlays.size(), 1u);
    cAnimSeq seq = first.m_Overlays.front().m_Anime;
    EXPECT_EQ(seq.GetFrame(), 2);
    for (int t = 0; t < 10; ++t)
        seq.Step();
    EXPECT_EQ(seq.GetFrame(), 2);
    seq.Step();
    EXPECT_EQ(seq.GetFrame(), 3);
    AnimeFrameTables = saved;
}

// An animation without a hold frame on the first command of a flow: the skip takes all of it, so it
// has played out before the command starts. It leaves no overlay behind, and drawing steps on with
// the character's own animation without reading past the frame table's end.
TEST_F(FlowSetup, ACueSkippedToItsEndLeavesNoOverlay)
{
    const cVector<AnimFrameList> saved = AnimeFrameTables;
    BuildAnimeFrameTables(AnimeFrameTables);
    cLogCapture capture;
    cStageChara& chara = AddStageChara(playtest::cCharaSpec());
    cEdFlow flow = MakeFlow({FLOWTRIGGER_DIED, 0, 0, {{"a"}, {"b"}}});
    flow.m_vCmd.At(0).m_sAnime = 3;
    flow.m_vCmd.At(0).m_sTime = 1;
    // The second command's lead-in fits behind the first: it plays whole and ends by itself.
    flow.m_vCmd.At(1).m_sAnime = 3;
    chara.m_Entry.m_vFlow.assign(1, flow);
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    const cVector<AnimeCue>& cues = chara.m_Flows.At(0).m_vAnimeCues;
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues.At(0).m_nSkip, 6);
    EXPECT_EQ(cues.At(0).m_nLeadFrames, 0);
    EXPECT_EQ(cues.At(1).m_nSkip, 0);
    chara.TriggerFlows(FLOWTRIGGER_DIED);
    chara.StepFlows(0);
    // Both cues fall due with the flow's start; only the second one's animation is left to play.
    ASSERT_EQ(chara.m_Overlays.size(), 1u) << "the played-out animation is not started";
    EXPECT_EQ(chara.m_Overlays.front().m_nCountdown, 6);
    EXPECT_EQ(chara.m_Overlays.front().m_Anime.GetFrame(), 0);
    for (int f = 0; f < 6 && !chara.m_Overlays.empty(); ++f)
        GetAnimFrame(chara, 0);
    EXPECT_TRUE(chara.m_Overlays.empty()) << "the second command's animation ends at its end code";
    for (int f = 0; f < 10; ++f)
        GetAnimFrame(chara, 0);
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
    EXPECT_TRUE(cLogCapture::ReportLines().empty());
    AnimeFrameTables = saved;
}
