// Item command lists run on the character that takes the item: the stop on HP, the item list's own
// arrange entries, the flow change applied at once or at the end of the character's flow pass, and
// the runtime item's set-up and placement.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/play/act_state.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/flow.h"
#include "vocab/arrange_table.h"

namespace
{

// Builds a family 1 command with its parameters at 0. Family and type go in before GetParamCount()
// is called, so the list is sized for the command being built; the given values then fill it from
// the front, and surplus ones are dropped.
cEdCmd ItemCmd(int nType, cVector<int> params = {})
{
    cEdCmd cmd;
    cmd.m_cFamily = 1;
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    for (int i = 0; i < params.Count() && i < cmd.m_vnParam.Count(); ++i)
        cmd.m_vnParam.At(i) = params.At(i);
    return cmd;
}

constexpr int kItemArrange = 23;
constexpr int kItemStatusOp = 7;

// An always-triggered flow holding a single wait, so that flows differ by id alone. The id is
// narrowed to a byte and must stay within 0 to 255.
cEdFlow FlowWithId(int nId)
{
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    flow.m_cId = static_cast<unsigned char>(nId);
    cEdCmd wait;
    wait.m_cType = CMD_WAIT;
    wait.m_vnParam.assign(wait.GetParamCount(), 0);
    flow.m_vCmd.push_back(wait);
    return flow;
}

std::vector<int> FlowIds(const cChara& chara)
{
    std::vector<int> ids;
    for (const cFlowInst& flow : chara.m_Flows)
        ids.push_back(flow.m_pFlow->m_cId);
    return ids;
}

// Each test starts with a player at 10 HP, enough for RunCmdList() to return 0. The common
// variables live in a global, so they are zeroed before and after; otherwise the -55 written by
// one test would reach the next.
class cItemCmdTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        InitArrangeTable();
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        m_pPlayer = &AddPlayer(playtest::cCharaSpec{.m_nColumn = 5, .m_nRow = 10});
        m_pPlayer->m_nHP = 10;
    }
    void TearDown() override
    {
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        cPlaySceneTest::TearDown();
    }

    cPlayerChara* m_pPlayer = nullptr;
};

TEST_F(cItemCmdTest, AnArrangeEditsTheNextItemCommandOnly)
{
    // The arrange below ends in 2, the index of this variable, and the variable's value lands in
    // parameter 8 of the next command.
    g_Progress.m_vnCommonVar.At(2) = -55;
    cVector<cEdCmd> list;
    list.push_back(ItemCmd(kItemArrange, {CMD_STATUS_OP, 0, 0, 0, 2}));
    list.push_back(ItemCmd(kItemStatusOp));
    list.push_back(ItemCmd(kItemStatusOp));
    EXPECT_EQ(m_pPlayer->RunCmdList(list), 0);
    // RunCmdList() writes the edit into the caller's list, not into a copy. That uses up the
    // pending entry, so the third command keeps its 0.
    EXPECT_EQ(list.At(1).m_vnParam.At(8), -55);
    EXPECT_EQ(list.At(2).m_vnParam.At(8), 0);
    EXPECT_TRUE(m_pPlayer->m_ItemArrange.empty());
    EXPECT_EQ(Scene().m_bItemListMsg, 0);
}

TEST_F(cItemCmdTest, AListStopsAfterTheCommandThatLeftTheHpAtZero)
{
    // HP is already 0 before the list starts, yet the first arrange still leaves its entry: the
    // check comes after a command, not before it. The result 2 reports the stop, and an empty list
    // gives it too while HP is 0.
    m_pPlayer->m_nHP = 0;
    cVector<cEdCmd> list;
    list.push_back(ItemCmd(kItemArrange, {CMD_STATUS_OP, 0, 0, 0, 2}));
    list.push_back(ItemCmd(kItemArrange, {CMD_STATUS_OP, 1, 0, 0, 2}));
    EXPECT_EQ(m_pPlayer->RunCmdList(list), 2);
    EXPECT_EQ(m_pPlayer->m_ItemArrange.size(), 1u) << "the second command did not run";
    m_pPlayer->m_ItemArrange.clear();

    cVector<cEdCmd> empty;
    EXPECT_EQ(m_pPlayer->RunCmdList(empty), 2);
    m_pPlayer->m_nHP = 1;
    EXPECT_EQ(m_pPlayer->RunCmdList(empty), 0);
}

TEST_F(cItemCmdTest, TypesOutsideTheTableRunNothing)
{
    cVector<cEdCmd> list;
    // The parameters are those of a valid arrange and only the type is changed, so an entry in
    // m_ItemArrange would show that the command had run.
    cEdCmd odd = ItemCmd(kItemArrange, {CMD_STATUS_OP, 0, 0, 0, 2});
    odd.m_cType = 200;
    list.push_back(odd);
    list.push_back(ItemCmd(0));
    list.push_back(ItemCmd(24, {3, 0}));
    EXPECT_EQ(m_pPlayer->RunCmdList(list), 0);
    EXPECT_TRUE(m_pPlayer->m_ItemArrange.empty());
}

TEST_F(cItemCmdTest, AFlowChangeWaitsWhileTheCharactersFlowsAreStepped)
{
    for (bool bInPass : {false, true})
    {
        cStageChara& chara = AddStageChara(playtest::cCharaSpec{.m_nColumn = 9, .m_nRow = 10});
        chara.m_nHP = 10;
        chara.m_Entry.m_vFlow = {FlowWithId(1), FlowWithId(2), FlowWithId(1)};
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        cVector<cEdCmd> list;
        cEdCmd change = ItemCmd(ITEMCMD_CHANGE_FLOW, {1, 0}); // change all flows
        change.m_vFlow = {FlowWithId(5), FlowWithId(6)};
        list.push_back(change);
        // Naming the character here makes its flows count as being stepped, without a real pass.
        // The change is then queued in m_FlowChanges and the present flows stay in place until
        // StepFlows() applies it at its end.
        Scene().m_FlowContext.m_pChara = bInPass ? &chara : nullptr;
        EXPECT_EQ(chara.RunCmdList(list), 0);
        Scene().m_FlowContext.m_pChara = nullptr;
        if (!bInPass)
        {
            EXPECT_EQ(FlowIds(chara), (std::vector<int>{5, 6})) << "touched outside the flow pass: at once";
            continue;
        }
        EXPECT_EQ(FlowIds(chara), (std::vector<int>{1, 2, 1}));
        ASSERT_EQ(chara.m_FlowChanges.size(), 1u);
        chara.StepFlows(0);
        EXPECT_EQ(FlowIds(chara), (std::vector<int>{5, 6})) << "applied at the end of the pass";
        EXPECT_TRUE(chara.m_FlowChanges.empty());
    }
}

TEST_F(cItemCmdTest, FlowChangeModesAddChangeAndDelete)
{
    struct cCase
    {
        int m_nMode, m_nId;
        std::vector<int> m_Want;
    };
    // Starting from 1, 2, 1 with 5 as the new flow: mode 0 appends; mode 1 puts 5 at the first
    // match and drops further matches, so id 1 gives 5, 2, while an id not found appends; mode 2
    // deletes the matches, with id 0 meaning all flows. Mode 7 changes nothing.
    const cCase cases[] = {
        {0, 0, {1, 2, 1, 5}}, {1, 2, {1, 5, 1}}, {1, 1, {5, 2}},    {1, 9, {1, 2, 1, 5}},
        {2, 1, {2}},          {2, 0, {}},        {7, 1, {1, 2, 1}},
    };
    for (const cCase& c : cases)
    {
        cStageChara& chara = AddStageChara(playtest::cCharaSpec{.m_nColumn = 9, .m_nRow = 10});
        chara.m_Entry.m_vFlow = {FlowWithId(1), FlowWithId(2), FlowWithId(1)};
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        cEdCmd change = ItemCmd(ITEMCMD_CHANGE_FLOW, {c.m_nMode, c.m_nId});
        change.m_vFlow = {FlowWithId(5)};
        ChangeFlow(chara, change, 1);
        EXPECT_EQ(FlowIds(chara), c.m_Want) << "mode " << c.m_nMode << " id " << c.m_nId;
    }
}

TEST_F(cItemCmdTest, ARuntimeItemIsCentredInItsCellAndGrowsUpAndLeft)
{
    g_LoadedStage.m_nItemCharaBox[0] = 28;
    g_LoadedStage.m_nItemCharaBox[1] = 20;
    struct cCase
    {
        int m_nSize;
        int m_bActive;
        double m_dX, m_dY;
        int m_nBoxW;
    };
    // Block (5, 7) maps to cell (15, 17) of 32 pixels. A 28 by 20 box leaves margins of (32 - 28)
    // / 2 = 2 and (32 - 20) / 2 = 6, with a further 0.5 on x only. Size 3 moves up by 52 and left
    // by 28, half of the added width 84 - 28, which keeps the 84 wide box centred.
    const cCase cases[] = {
        {0, 0, 15 * 32 + 2 + 0.5, 17 * 32 + 6, 28},
        {1, 0, 15 * 32 + 2 + 0.5, 17 * 32 + 6, 28},
        {3, 0, 15 * 32 + 2 + 0.5 - 2 * 14, 17 * 32 + 6 - 2 * (20 + 6), 84},
        // Live at once: the box keeps size 1, the placement still spreads from the cell.
        {3, 1, 15 * 32 + 2 + 0.5 - 2 * 14, 17 * 32 + 6 - 2 * (20 + 6), 28},
    };
    for (const cCase& c : cases)
    {
        // Built anew for each case because Assign() writes to it: a size of 0 comes back as 1.
        cEdItem entry;
        entry.m_sGraphic = 4;
        entry.m_cGiant = static_cast<signed char>(c.m_nSize);
        cEdCmd loop = ItemCmd(24, {2, 1});
        entry.m_vCmd = {loop, ItemCmd(kItemStatusOp)};
        cActState item;
        item.Assign(77, entry, c.m_bActive);
        EXPECT_EQ(entry.m_cGiant, c.m_nSize == 0 ? 1 : c.m_nSize) << "a size of 0 is made 1 in the source";
        item.SetBlockPos(5, 7);
        EXPECT_EQ(item.m_nId, 77);
        EXPECT_EQ(item.m_nGraphic, 4);
        EXPECT_EQ(item.m_bActive, c.m_bActive);
        EXPECT_EQ(item.m_bHeldRelease, c.m_bActive);
        EXPECT_EQ(item.m_bFlying, 1);
        EXPECT_EQ(item.m_byBlockMode, 0);
        EXPECT_EQ(item.m_nBoxW, c.m_nBoxW) << "size " << c.m_nSize;
        EXPECT_DOUBLE_EQ(item.m_dX, c.m_dX) << "size " << c.m_nSize << " active " << c.m_bActive;
        EXPECT_DOUBLE_EQ(item.m_dY, c.m_dY) << "size " << c.m_nSize << " active " << c.m_bActive;
        EXPECT_EQ(item.m_Item.m_vCmd.Count(), 2) << "the loop is expanded: the command twice";
    }
}

} // namespace
