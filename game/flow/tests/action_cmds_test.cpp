// The flow operation over its scopes, the target setting, the second status operation and the item
// taking with its result and its nesting bound.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/common_palette.h"
#include "project/flow.h"
#include "project/world_map.h"
#include "testsupport/dialog_script.h"

#include <string>

namespace
{

// Builds a command of family 0 (characters) or 1 (items), with the parameters that were not given
// left at 0.
cEdCmd Cmd(int nFamily, int nType, cVector<int> params)
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    // The count comes from the record, so family and type are set before it is asked for.
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    for (int i = 0; i < params.Count() && i < cmd.m_vnParam.Count(); ++i)
        cmd.m_vnParam.At(i) = params.At(i);
    return cmd;
}

// A flow that does nothing but wait, so its state changes only through the operations under test.
cEdFlow FlowWithId(int nId)
{
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_cId = static_cast<unsigned char>(nId);
    flow.m_vCmd.push_back(Cmd(0, CMD_WAIT, {}));
    flow.m_vCmd.back().m_sTime = 10;
    return flow;
}

// The tests use the common variables as counters of how often a list has run, so they start from
// zero and are zeroed again afterwards, as is the item palette put back.
class cActionCmdTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        m_SavedItems = g_CommonPalette.m_vItem;
    }
    void TearDown() override
    {
        g_CommonPalette.m_vItem = m_SavedItems;
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        // The context points at flows and characters of the test and must be empty before the
        // scene is taken down.
        Scene().m_FlowContext = cFlowContext();
        cPlaySceneTest::TearDown();
    }

    // A character with running flows of the IDs.
    cStageChara& WithFlows(int nColumn, std::vector<int> ids)
    {
        cStageChara& chara = AddStageChara({.m_nColumn = nColumn, .m_nRow = 10});
        chara.m_nHP = 10;
        chara.m_Entry.m_vFlow.clear();
        for (int nId : ids)
            chara.m_Entry.m_vFlow.push_back(FlowWithId(nId));
        // Makes the instances from the finished list. They are then set running by hand, so no
        // trigger has to fire and the states start as a plain row of r.
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        for (cFlowInst& flow : chara.m_Flows)
            flow.m_bRunning = 1;
        return chara;
    }

    // The flow operation run by the character from its flow nCurrent.
    void FlowOp(cChara& chara, int nCurrent, int nOperation, int nScope, int nId, int nWhose)
    {
        // The last parameter says whose flows are meant: 0 for the character itself, 1 to 4 for
        // the character in target slot 0 to 3.
        cEdCmd cmd = Cmd(0, CMD_FLOW_OP, {nOperation, nScope, nId, nWhose});
        cCmdInst inst;
        inst.m_pCmd = &cmd;
        Scene().m_FlowContext.m_pChara = &chara;
        // The operation finds "this flow" and "the other flows" through the context, so it must
        // name the flow at nCurrent during the call.
        Scene().m_FlowContext.m_pFlow = &chara.m_Flows.At(nCurrent);
        ExecFlowOp(&chara, &inst);
        Scene().m_FlowContext = cFlowContext();
    }

    cVector<cEdItem> m_SavedItems;
};

// Per flow: r running, p paused, d marked for deletion, x disabled, - idle.
std::string States(const cChara& chara)
{
    // A flow can carry several flags at once, and the first match wins: one that is marked for
    // deletion while still running shows as d, not r.
    std::string s;
    for (const cFlowInst& flow : chara.m_Flows)
        s += flow.m_bDeleteMark ? 'd'
             : flow.m_bDisabled ? 'x'
             : flow.m_bPaused   ? 'p'
             : flow.m_bRunning  ? 'r'
                                : '-';
    return s;
}

// The operations are 1 stop, 2 pause, 4 delete and 5 disable; the scopes are 0 this flow, 1 the
// others and 2 those with the ID. With IDs 1, 2, 2, 3, deleting ID 2 marks both middle flows and
// gives rddr.
TEST_F(cActionCmdTest, FlowOperationsOverTheScopes)
{
    struct cCase
    {
        int m_nOperation, m_nScope, m_nId;
        const char* m_pszWant;
    };
    // Two rows must change nothing: ID 0, which no flow has, and operation 9, which is not known.
    const cCase cases[] = {
        {1, 0, 0, "-rrr"}, {1, 1, 0, "r---"}, {1, 2, 2, "r--r"}, {2, 0, 0, "prrr"}, {2, 1, 0, "rppp"},
        {5, 2, 3, "rrrx"}, {4, 0, 0, "drrr"}, {4, 2, 2, "rddr"}, {4, 2, 0, "rrrr"}, {9, 1, 0, "rrrr"},
    };
    for (const cCase& c : cases)
    {
        // A fresh character per row, so no state is carried over from the row before.
        cStageChara& chara = WithFlows(10, {1, 2, 2, 3});
        FlowOp(chara, 0, c.m_nOperation, c.m_nScope, c.m_nId, 0);
        EXPECT_EQ(States(chara), c.m_pszWant) << "operation " << c.m_nOperation << " scope " << c.m_nScope;
        if (c.m_nOperation == 1 && c.m_nScope == 0)
        {
            // Clearing the running flag alone would let the command list that is being executed go
            // on.
            EXPECT_EQ(chara.m_Flows.At(0).m_bAbort, 1) << "the flow's own step ends at once";
        }
    }
}

TEST_F(cActionCmdTest, AStageStartFlowThatRestartsItselfStopsAtTheNestingBound)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    chara.m_nHP = 10;
    cEdFlow flow;
    // This trigger runs its flow inside the call to TriggerFlows; nothing steps the scene in this
    // test.
    flow.m_cTrigger = FLOWTRIGGER_BEFORE_STAGE;
    flow.m_vCmd.push_back(Cmd(0, CMD_STATUS_OP, {1, 0, 1, 0, 0, 1, 0, 1})); // common 1 + 1
    flow.m_vCmd.push_back(Cmd(0, CMD_FLOW_OP, {0, 0, 0, 0}));               // start this flow
    // Parallel and without time, both commands run in the same pass, so each start counts once and
    // at once asks for the next.
    for (cEdCmd& cmd : flow.m_vCmd)
    {
        cmd.m_bParallel = 1;
        cmd.m_sTime = 0;
    }
    chara.m_Entry.m_vFlow = {flow};
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    chara.TriggerFlows(FLOWTRIGGER_BEFORE_STAGE);
    // A restart that were not bounded would recurse without end.
    EXPECT_EQ(g_Progress.m_vnCommonVar.At(1), 17) << "the first run and 16 restarts";
}

// Flows of another character are erased on the spot. On the executing character they are only
// marked, since its list is being walked at that moment, even when it is reached through a target
// slot.
TEST_F(cActionCmdTest, DeletingByIdOnATargetDeletesAtOnceUnlessTheTargetIsSelf)
{
    cStageChara& self = WithFlows(10, {1, 2});
    cStageChara& other = WithFlows(14, {2, 2, 5});
    self.m_Targets.At(0) = &other;
    self.m_Targets.At(1) = &self;
    FlowOp(self, 0, 4, 2, 2, 1);
    // An erase that stepped on after the first match would skip the second flow, which has moved
    // into its place.
    ASSERT_EQ(other.m_Flows.Count(), 1) << "two adjacent flows of the ID, both gone";
    EXPECT_EQ(other.m_Flows.At(0).m_pFlow->m_cId, 5);
    EXPECT_EQ(States(self), "rr");

    FlowOp(self, 0, 4, 2, 2, 2); // target 2 holds the executing character
    EXPECT_EQ(States(self), "rd");
    // Tells the owner of the list that marked flows are waiting to be removed.
    EXPECT_EQ(self.m_bFlowDeleted, 1);

    FlowOp(self, 0, 1, 0, 0, 3); // an empty slot: nothing, whatever the scope
    EXPECT_EQ(States(self), "rd");
    // The slots were written directly, without back-links, so they are emptied by hand before the
    // characters go.
    self.m_Targets.At(0) = nullptr;
    self.m_Targets.At(1) = nullptr;
}

// The first parameter is the slot and the second the kind: 0 the player, 2 the nearest, 4 the
// owner. The last one, at index 15, chooses what happens when nobody is found: 1 keeps the slot, 0
// empties it.
TEST_F(cActionCmdTest, TargetSettingKeepsOrClearsTheSlotWhenNoneIsFound)
{
    cPlayerChara& player = AddPlayer({.m_nColumn = 3, .m_nRow = 10, .m_nFaction = 0});
    cStageChara& self = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFaction = 1});
    cStageChara& near = AddStageChara({.m_nColumn = 12, .m_nRow = 10, .m_nFaction = 3});
    AddStageChara({.m_nColumn = 20, .m_nRow = 10, .m_nFaction = 4});
    // No sub-step runs here to work out the screen rectangles, so they are filled in by hand
    // before the search.
    for (cChara* p :
         {static_cast<cChara*>(&player), static_cast<cChara*>(&self), static_cast<cChara*>(&near)})
        p->UpdateCharaScreenRect();

    cEdCmd cmd = Cmd(0, CMD_SET_TARGET, {2, 0});
    ExecSetTarget(self, cmd);
    EXPECT_EQ(self.m_Targets.At(2), &player);

    cmd = Cmd(0, CMD_SET_TARGET, {2, 2, 0, 1, 1, 1}); // nearest of all factions, not self
    ExecSetTarget(self, cmd);
    // Two columns away, against seven for the player and ten for the last one; the character
    // itself, at distance 0, has to be left out.
    EXPECT_EQ(self.m_Targets.At(2), &near);

    cmd = Cmd(0, CMD_SET_TARGET, {2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}); // no owner: keep
    ExecSetTarget(self, cmd);
    EXPECT_EQ(self.m_Targets.At(2), &near);
    cmd.m_vnParam.At(15) = 0; // no owner: clear
    ExecSetTarget(self, cmd);
    EXPECT_EQ(self.m_Targets.At(2), nullptr);
    cmd = Cmd(0, CMD_SET_TARGET, {9, 0});
    // Nothing to check afterwards: the call has to return without writing outside the slots.
    ExecSetTarget(self, cmd); // a slot past the four
}

// The first parameter picks whom: 0 the character, 1 to 4 its target slots, 5 the system. The
// second picks the setting and the third gives its value.
TEST_F(cActionCmdTest, StatusOperation2OnSelfATargetAndTheSystem)
{
    cStageChara& self = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    cStageChara& other = AddStageChara({.m_nColumn = 12, .m_nRow = 10});
    self.m_Targets.At(0) = &other;
    cEdCmd cmd = Cmd(0, CMD_STATUS_OP2, {0, 2, 1});
    ExecStatusOp2(self, cmd);
    EXPECT_EQ(self.m_Entry.m_bFixedDir, 1);
    cmd = Cmd(0, CMD_STATUS_OP2, {1, 0, 1});
    ExecStatusOp2(self, cmd);
    EXPECT_EQ(other.m_bVanish, 1);
    EXPECT_EQ(Scene().m_bCheckHp, 1);
    cmd = Cmd(0, CMD_STATUS_OP2, {2, 0, 1}); // an empty slot
    ExecStatusOp2(self, cmd);
    // An empty slot must not fall back on the executing character.
    EXPECT_EQ(self.m_bVanish, 0);

    const int nBoxW = self.m_nBoxW;
    cmd = Cmd(0, CMD_STATUS_OP2, {0, 5, 2});
    ExecStatusOp2(self, cmd);
    // Setting the size has to refresh the box as well: factor 2 doubles the width measured before.
    EXPECT_EQ(self.m_nBoxW, 2 * nBoxW);
    EXPECT_EQ(self.m_Entry.m_cGiant, 2);

    // A speed other than 0 is given first, so that switching on the automatic scroll has something
    // to work with.
    g_LoadedStage.m_nAutoScrollSpeedX = 15;
    cmd = Cmd(0, CMD_STATUS_OP2, {5, 0, 1});
    ExecStatusOp2(self, cmd);
    EXPECT_EQ(g_LoadedStage.m_nScrollModeX, 1);
    EXPECT_EQ(Scene().m_ScrollX.m_bAuto, 1);
    self.m_Targets.At(0) = nullptr;
}

// The result is 1 for a cleared stage and 2 when player 1 is dead. Taking an item may report the
// second but must leave a result from earlier in the sub-step alone.
TEST_F(cActionCmdTest, TakingAnItemPassesOnlyAnEndOfTheStage)
{
    cPlayerChara& player = AddPlayer({.m_nColumn = 3, .m_nRow = 10});
    player.m_nHP = 5;
    cStageChara& self = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    g_CommonPalette.m_vItem.assign(2, cEdItem());
    Scene().m_nResult = 1; // a stage clear earlier in the sub-step
    cEdCmd take = Cmd(0, CMD_GET_ITEM, {0, 1});
    ExecGetItem(self, take);
    EXPECT_EQ(Scene().m_nResult, 1);
    Scene().m_nResult = 0;
    player.m_nHP = 0;
    ExecGetItem(self, take);
    EXPECT_EQ(Scene().m_nResult, 2) << "player 1's HP is gone";
    take.m_vnParam.At(1) = 99;
    Scene().m_nResult = 0;
    ExecGetItem(self, take); // past the palette
    // The player's HP is still 0 here, so a result of 0 shows that an item number past the two
    // entries ends the command before that check.
    EXPECT_EQ(Scene().m_nResult, 0);
}

// The item's own list takes the same item again, so every run counts one and nests one deeper
// until the bound refuses.
TEST_F(cActionCmdTest, AnItemThatTakesItselfStopsAtTheNestingBound)
{
    cPlayerChara& player = AddPlayer({.m_nColumn = 3, .m_nRow = 10});
    player.m_nHP = 5;
    g_CommonPalette.m_vItem.assign(1, cEdItem());
    // Common variable 1 + 1, then take item 0 of the common palette again.
    cEdCmd count = Cmd(1, 7, {1, 0, 1, 0, 0, 1, 0, 1});
    cEdCmd again = Cmd(1, 10, {0, 0});
    g_CommonPalette.m_vItem.At(0).m_vCmd = {count, again};
    // The starting list holds just the taking and no count, which is why 16 lists in all leave the
    // variable at 15.
    cVector<cEdCmd> list = {again};
    EXPECT_EQ(player.RunCmdList(list), 0);
    EXPECT_EQ(g_Progress.m_vnCommonVar.At(1), 15) << "the outer list and 15 nested ones";
}

// Runs each command once through the character table and once through a command list. The item
// family numbers the same commands 15 lower, so one set of parameters must have the same effect in
// both.
TEST_F(cActionCmdTest, BothTablesReachTheSameBodiesWithTheCharacterAndTheRecord)
{
    struct cCase
    {
        int m_nCharaType;
        cVector<int> m_Params;
        // Returns 1 once the command has taken effect, whatever it is that the command changes.
        int (*m_pfnRead)(const cChara&);
    };
    const cCase cases[] = {
        {CMD_STATUS_OP2, {0, 2, 1}, [](const cChara& c) { return static_cast<int>(c.m_Entry.m_bFixedDir); }},
        {CMD_STATUS_OP2,
         {0, 1, 1},
         [](const cChara& c) { return static_cast<int>(c.m_Entry.m_bTransparent); }},
        {CMD_SET_TARGET, {3, 1}, [](const cChara& c) { return c.m_Targets.At(3) == &c ? 1 : 0; }},
        {CMD_STATUS_OP,
         {1, 0, 2, 0, 0, 0, 0, 1},
         [](const cChara&) { return g_Progress.m_vnCommonVar.At(2); }},
        {CMD_GET_ITEM, {0, 0}, [](const cChara&) { return g_Progress.m_vnCommonVar.At(1); }},
    };
    // Taking an item looks at the player's HP, so there has to be a living player.
    AddPlayer({.m_nColumn = 3, .m_nRow = 10}).m_nHP = 5;
    g_CommonPalette.m_vItem.assign(1, cEdItem());
    g_CommonPalette.m_vItem.At(0).m_vCmd = {Cmd(1, 7, {1, 0, 1, 0, 0, 1, 0, 1})};
    for (const cCase& c : cases)
    {
        for (int nFamily : {0, 1})
        {
            // Two of the rows read a common variable; a 1 left by the first family would let the
            // second pass without doing anything.
            g_Progress.m_vnCommonVar.At(1) = 0;
            g_Progress.m_vnCommonVar.At(2) = 0;
            // A new character for the same reason: its flags and slots start unset for each
            // family.
            cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
            chara.m_nHP = 5;
            const int nType = nFamily == 0 ? c.m_nCharaType : c.m_nCharaType - 15;
            cEdCmd cmd = Cmd(nFamily, nType, c.m_Params);
            if (nFamily == 0)
            {
                cCmdInst inst;
                inst.m_pCmd = &cmd;
                CharaCmdExecTable[nType](&chara, &inst);
            }
            else
            {
                cVector<cEdCmd> list = {cmd};
                chara.RunCmdList(list);
            }
            EXPECT_EQ(c.m_pfnRead(chara), 1) << "type " << c.m_nCharaType << " family " << nFamily;
            // The slot holds the character's own address and was perhaps set by the command; it is
            // emptied for every row.
            chara.m_Targets.At(3) = nullptr;
        }
    }
}

// Covers the four kinds of next stage, a stage file that cannot be used, and the map position and
// forced start stored for later.
TEST_F(cActionCmdTest, StageClearRecordsTheNextStageTheMapPositionAndTheForcedStart)
{
    cPlayerChara& player = AddPlayer({.m_nColumn = 3, .m_nRow = 10});
    player.m_bRight = 1;
    const int nWidth = g_WorldMap.m_nWidth, nHeight = g_WorldMap.m_nHeight;
    g_WorldMap.m_nWidth = 30;
    g_WorldMap.m_nHeight = 20;
    // Stage 4 of world 1: the next stage follows the stage number, never the world's.
    const int nOldWorld = g_Progress.m_nStageNo, nOldStage = g_Progress.m_nPartNo;
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nPartNo = 4;
    struct cCase
    {
        int m_nKind, m_nNumber;
        const char* m_pszPath;
        int m_nWantNo;
        const char* m_pszWantFile;
    };
    // From stage 4, kind 0 gives 4 + 1 = 5 and kind 1 the number in the record. Kind 2 keeps 4 and
    // stores the path up to and including its dot; kind 3 names no next stage and gives 0.
    const cCase cases[] = {
        {0, 9, "", 5, ""},
        {1, 9, "", 9, ""},
        {2, 9, "data\\stage\\Boss.vexa_779", 4, "data\\stage\\Boss."},
        {3, 9, "", 0, ""},
    };
    for (const cCase& c : cases)
    {
        cEdCmd cmd = Cmd(0, CMD_STAGE_CLEAR, {c.m_nKind, c.m_nNumber});
        cmd.m_strText = c.m_pszPath;
        // Reset per row, so that the 1 checked below comes from this call.
        Scene().m_nResult = 0;
        cCmdInst inst;
        inst.m_pCmd = &cmd;
        CharaCmdExecTable[CMD_STAGE_CLEAR](&player, &inst);
        EXPECT_EQ(Scene().m_nResult, 1);
        EXPECT_EQ(Scene().m_nNextStageNo, c.m_nWantNo) << "kind " << c.m_nKind;
        EXPECT_EQ(Scene().m_NextStageFile, c.m_pszWantFile) << "kind " << c.m_nKind;
    }

    // An empty path and one of more than 300 characters are both refused with one message. The
    // stage still counts as cleared, and the number stays 4.
    for (const std::string& strBad : {std::string(), std::string(300, 'a') + "%s%n.x"})
    {
        cErrorBoxAnswer errors;
        // Something to overwrite: a refused path must not leave the file of an earlier clear in
        // place.
        Scene().m_NextStageFile = "old";
        cEdCmd cmd = Cmd(0, CMD_STAGE_CLEAR, {2});
        cmd.m_strText = strBad;
        EXPECT_EQ(ExecStageClear(player, cmd), 1);
        EXPECT_EQ(Scene().m_nNextStageNo, 4);
        EXPECT_EQ(Scene().m_NextStageFile, "");
        ASSERT_EQ(errors.m_vTexts.size(), 1u) << strBad.size();
        // The record's text is a value of the message, never its format.
        EXPECT_NE(errors.m_vTexts[0].find("ステージファイル " + strBad.substr(0, 40)), std::string::npos);
    }

    // The third parameter switches on the map position 45, 12 and the sixth the forced start at 7,
    // 8.
    cEdCmd cmd = Cmd(0, CMD_STAGE_CLEAR, {3, 0, 1, 45, 12, 1, 7, 8, 2});
    g_Progress.m_nEntryEvent = 6;
    ExecStageClear(player, cmd);
    // The map is 30 wide, so 45 becomes 29, the last column; 12 fits in the height of 20 and is
    // kept.
    EXPECT_EQ(g_Progress.m_nWorldX, 29) << "held inside the world map";
    EXPECT_EQ(g_Progress.m_nWorldY, 12);
    EXPECT_EQ(g_Progress.m_nEntryEvent, 0);
    EXPECT_EQ(g_Progress.m_nRestart, 1);
    EXPECT_EQ(g_Progress.m_nRestartX, 7);
    EXPECT_EQ(g_Progress.m_nRestartY, 8);
    // The record asks for 2, which is not stored itself but stands for the player's facing, and
    // the player faces right.
    EXPECT_EQ(g_Progress.m_nRestartValue, 1) << "the facing at the clear";
    // With the switch off, the forced start set by the call before has to be taken back, not just
    // left alone.
    cmd.m_vnParam.At(5) = 0;
    ExecStageClear(player, cmd);
    EXPECT_EQ(g_Progress.m_nRestart, 0);
    // The fixture does not restore the world map or the stage numbers, so the test does it itself.
    g_WorldMap.m_nWidth = nWidth;
    g_WorldMap.m_nHeight = nHeight;
    g_Progress.m_nStageNo = nOldWorld;
    g_Progress.m_nPartNo = nOldStage;
}

} // namespace
