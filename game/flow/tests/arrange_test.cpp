// The arrange command: the operators and bounds of one entry, the entries a flow queues for its next
// command, and those an item list queues for its next item command.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/flow.h"
#include "vocab/arrange_table.h"

#include <climits>

namespace
{

// Item numbers for the second value of an entry. They count within the command type's own list, so
// 2 under another type would name a different value.
constexpr int kShotPower = 27;  // "威力"
constexpr int kShotForm1 = 2;   // "フォーメーション固有1"
constexpr int kShotGuide1 = 15; // "移動タイプ固有1"

// Family and type go in first because GetParamCount() is asked about the command as it then
// stands. The shot data is made for family 0 alone, since item commands number their types
// differently. Tests that write through Shot() rely on it being there.
cEdCmd MakeCmd(int nFamily, int nType)
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    if (nFamily == 0 && nType == CMD_SHOT)
        cmd.NewShot();
    return cmd;
}

// The order matches the parameters of a CMD_ARRANGE command. Source 0 reads the common variables,
// 1 the stage variables and 2 the character's own.
cVector<int32_t> Entry(int nType, int nItem, int nOperator, int nSource, int nVar)
{
    return cVector<int32_t>{nType, nItem, nOperator, nSource, nVar};
}

class cArrangeTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        InitArrangeTable();
        // The common variables are global, so they are zeroed here and again in TearDown() to keep
        // one test's operands out of the next.
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        m_pChara = &AddStageChara(playtest::cCharaSpec{});
    }
    void TearDown() override
    {
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        cPlaySceneTest::TearDown();
    }

    cChara* m_pChara = nullptr;
};

TEST_F(cArrangeTest, OperatorsOnAShotsPowerAreClampedWithoutWrapping)
{
    struct cCase
    {
        int m_nOperator;
        int m_nStart;
        int m_nOperand;
        int m_nWant;
    };
    // Operators 0 to 6 are set, add, subtract, multiply, divide, remainder and percent; 9 is
    // unknown and leaves the value alone. Division truncates toward zero (-7 / 2 gives -3), and a
    // zero divisor changes nothing. Percent rounds halves away from zero: 7 * 50 / 100 is 3.5 and
    // becomes 4. Results are held within -999999 to 999999.
    const cCase cases[] = {
        {0, 5, 12, 12},
        {1, 5, 12, 17},
        {2, 5, 12, -7},
        {3, 50000, 50000, 999999},   // wraps to a negative value in 32 bits
        {3, 50000, -50000, -999999}, // wraps to a positive one
        {3, 300, 7, 2100},
        {4, -7, 2, -3},
        {4, 9, 0, 9},
        {5, -7, 3, -1},
        {5, 9, 0, 9},
        {6, 7, 50, 4},
        {6, -7, 50, -4},
        {6, 50000, 5000000, 999999}, // the product does not fit 32 bits
        {1, 999999, 999999, 999999},
        {9, 123, 5, 123},
    };
    for (const cCase& c : cases)
    {
        // A fresh shot for each case, as ApplyArrange() writes its result into the command.
        cEdCmd shot = MakeCmd(0, CMD_SHOT);
        shot.Shot()->m_nPower = c.m_nStart;
        g_Progress.m_vnCommonVar.At(3) = c.m_nOperand;
        ApplyArrange(shot, Entry(CMD_SHOT, kShotPower, c.m_nOperator, 0, 3), *m_pChara);
        EXPECT_EQ(shot.Shot()->m_nPower, c.m_nWant)
            << "operator " << c.m_nOperator << " on " << c.m_nStart << " and " << c.m_nOperand;
    }
}

TEST_F(cArrangeTest, EntriesThatDoNotApplyChangeNothing)
{
    Scene().m_StageVars.assign(kStageVarCount, 0);
    Scene().m_StageVars.At(2) = 77;
    m_pChara->m_Vars.At(0) = 55;
    struct cCase
    {
        cVector<int32_t> m_Entry;
        int m_nWant;
        const char* m_pszWhat;
    };
    // With operator 0 a missing variable read as 0 would turn the power into 0, so the 10 shows
    // that the entry was skipped. The type and item rows read character variable 0, which holds
    // 55, so only the wrong type or item can stop them.
    const cCase cases[] = {
        {Entry(CMD_SHOT, kShotPower, 0, 1, 2), 77, "stage variable 2"},
        {Entry(CMD_SHOT, kShotPower, 0, 2, 0), 55, "character variable 0"},
        {Entry(CMD_SHOT, kShotPower, 0, 0, 0), 10, "common variable 0 does not exist"},
        {Entry(CMD_SHOT, kShotPower, 0, 0, cSaveRecord::kCommonVarCount), 10, "past the common variables"},
        {Entry(CMD_SHOT, kShotPower, 0, 1, 0), 10, "stage variable 0 does not exist"},
        {Entry(CMD_SHOT, kShotPower, 0, 2, kCharaVars), 10, "past the character variables"},
        {Entry(CMD_SHOT, kShotPower, 0, 3, 1), 10, "an unknown source"},
        {Entry(CMD_SWORD, 2, 0, 2, 0), 10, "another command type"},
        {Entry(CMD_SHOT, 29, 0, 2, 0), 10, "an item past the type's list"},
        {Entry(CMD_SHOT, -1, 0, 2, 0), 10, "a negative item"},
        {cVector<int32_t>{CMD_SHOT, kShotPower}, 10, "a short entry"},
    };
    for (const cCase& c : cases)
    {
        cEdCmd shot = MakeCmd(0, CMD_SHOT);
        shot.Shot()->m_nPower = 10;
        ApplyArrange(shot, c.m_Entry, *m_pChara);
        EXPECT_EQ(shot.Shot()->m_nPower, c.m_nWant) << c.m_pszWhat;
    }
}

TEST_F(cArrangeTest, FormationAndGuidanceValuesTakeTheBoundsOfTheCommandsOwnKind)
{
    // 1000 is above each upper bound used here, so the stored result is the bound itself.
    g_Progress.m_vnCommonVar.At(1) = 1000;
    cEdCmd shot = MakeCmd(0, CMD_SHOT);
    shot.Shot()->m_cFormation = 0; // "直進A": spacing 0..40
    ApplyArrange(shot, Entry(CMD_SHOT, kShotForm1, 0, 0, 1), *m_pChara);
    EXPECT_EQ(shot.Shot()->m_asFormParam[0], 40);
    // The same entry on the same shot now gives 180, so the bounds follow the formation at the
    // time of the call.
    shot.Shot()->m_cFormation = 2; // "拡散": angle 0..180
    ApplyArrange(shot, Entry(CMD_SHOT, kShotForm1, 0, 0, 1), *m_pChara);
    EXPECT_EQ(shot.Shot()->m_asFormParam[0], 180);

    shot.Shot()->m_cMoveType = 2; // "近いキャラを狙う": its second value is a faction 0..7
    ApplyArrange(shot, Entry(CMD_SHOT, kShotGuide1 + 1, 0, 0, 1), *m_pChara);
    EXPECT_EQ(shot.Shot()->m_asMoveParam[1], 7);
}

TEST_F(cArrangeTest, AnItemCommandMatchesTheCharacterTypeFifteenAbove)
{
    g_Progress.m_vnCommonVar.At(5) = -1234;
    cEdCmd status = MakeCmd(1, CMD_STATUS_OP - 15); // "ステータスの操作" of the item commands
    ApplyArrange(status, Entry(CMD_STATUS_OP, 0, 0, 0, 5), *m_pChara);
    EXPECT_EQ(status.m_vnParam.At(8), -1234);
    // Item 1 lands in parameter 9, which the first call left at 0, so a wrong match would show as
    // -1234.
    ApplyArrange(status, Entry(CMD_STATUS_OP - 15, 1, 0, 0, 5), *m_pChara);
    EXPECT_EQ(status.m_vnParam.At(9), 0) << "the item numbering names another command";
}

TEST_F(cArrangeTest, AFlowsEntriesApplyToItsNextCommandOnlyAndTheChangeStays)
{
    m_pChara->m_nHP = 100;
    g_Progress.m_vnCommonVar.At(2) = 3;
    g_Progress.m_vnCommonVar.At(4) = 40;
    cEdFlow flow;
    flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
    cEdCmd arrangeMin = MakeCmd(0, CMD_ARRANGE);
    arrangeMin.m_vnParam = {CMD_STATUS_OP, 0, 0, 0, 2}; // random minimum = common 2
    cEdCmd arrangeLost = MakeCmd(0, CMD_ARRANGE);
    arrangeLost.m_vnParam = {CMD_SHOT, kShotPower, 0, 0, 4}; // for a shot: lost
    cEdCmd arrangeMax = MakeCmd(0, CMD_ARRANGE);
    arrangeMax.m_vnParam = {CMD_STATUS_OP, 1, 1, 0, 4}; // random maximum + common 4
    cEdCmd status = MakeCmd(0, CMD_STATUS_OP);
    cEdCmd status2 = MakeCmd(0, CMD_STATUS_OP);
    // The order matters: three entries are queued before the first status command takes them, and
    // the second one finds none. The flow holds copies, so later changes to these locals would not
    // reach it.
    for (cEdCmd* pCmd : {&arrangeMin, &arrangeLost, &arrangeMax, &status, &status2})
    {
        pCmd->m_sTime = 0;
        flow.m_vCmd.push_back(*pCmd);
    }
    m_pChara->m_Entry.m_vFlow = {flow};
    m_pChara->SetFlows(m_pChara->m_Entry.m_vFlow, 0, 0);
    // The first run makes the maximum 0 + 40, the second 40 + 40 = 80. The minimum is set, not
    // added to, and stays 3.
    for (int nRun = 0; nRun < 2; ++nRun)
    {
        m_pChara->ResetFlowFrameFlags();
        m_pChara->TriggerFlows(FLOWTRIGGER_ALWAYS);
        // The limit of 8 steps makes a flow that does not end fail the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 8 && m_pChara->m_Flows.At(0).m_bRunning; ++i)
            m_pChara->StepFlows(0);
        ASSERT_FALSE(m_pChara->m_Flows.At(0).m_bRunning);
    }
    // Indexes 0 to 2 are the arrange commands, 3 and 4 the two status commands.
    const cVector<cEdCmd>& cmds = m_pChara->m_Entry.m_vFlow.At(0).m_vCmd;
    EXPECT_EQ(cmds.At(3).m_vnParam.At(8), 3);
    EXPECT_EQ(cmds.At(3).m_vnParam.At(9), 80) << "the change stays in the record for the next run";
    EXPECT_EQ(cmds.At(4).m_vnParam.At(8), 0) << "the entries were used up by the first command";
    EXPECT_TRUE(m_pChara->m_Flows.At(0).m_lArrange.empty());
}

} // namespace
