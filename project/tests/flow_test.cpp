/*
 * Checks that flow records survive saving, loading and copying, that older layouts are brought up
 * to date on loading, and that validation reaches nested commands. The storage tests fill a flow,
 * write it with SaveAtVersion in the layout of a chosen version, look at raw words of the file
 * where the layout matters, and load it into a second flow to compare. MakeFlow supplies the
 * filled flow, and several expectations repeat its values, so the two must change together. The
 * validation tests work in memory and use no files.
 */
#include "project/flow.h"

#include "cmd_test_files.h"

#include <gtest/gtest.h>

namespace
{

class FlowTest : public cTempFolderTest
{
protected:
    cDatabaseSizes m_Sizes;
};

cEdFlow MakeFlow()
{
    cEdFlow flow;
    flow.m_strMemo = "メモ\r\n二行目";
    flow.m_cId = 26;
    flow.m_cGroup = 3;
    flow.m_bTestOnly = 1;
    // Only the second of the two conditions is changed, so elements lost or swapped on the way
    // would show in a comparison.
    flow.m_vCond.resize(2);
    flow.m_vCond[1].m_cKind = COND_DISTANCE;
    flow.m_cJudge = 1;
    flow.m_bLatch = 1;
    flow.m_cTrigger = FLOWTRIGGER_ATTACK_HIT;
    flow.m_bTimingTarget = 1;
    flow.m_cTimingTarget = 3;
    flow.m_cKeyEase = 15;
    flow.m_bHoldRepeat = 1;
    flow.m_vKeyCond.resize(1);
    flow.m_vKeyCond[0].m_vcKey[KEYCOND_X] = KEYSTATE_PRESSED;
    flow.m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_JUMP, {1, 2, 3, 4, 5}));
    cEdCmd move = MakeCmd(CMD_FAMILY_CHARA, CMD_STRAIGHT_MOVE);
    // Has to come before the next line, which writes through the pointer that Move() returns.
    move.NewMove();
    move.Move()->m_sDistance = 64;
    flow.m_vCmd.push_back(move);
    return flow;
}

TEST_F(FlowTest, NewFlowHasItsKeyEase)
{
    const cEdFlow flow;
    EXPECT_EQ(flow.m_cKeyEase, 3);
    EXPECT_TRUE(flow.m_vCond.empty());
    EXPECT_TRUE(flow.m_vCmd.empty());
}

TEST_F(FlowTest, RoundTripsWithItsListsAndMemo)
{
    cEdFlow flow = MakeFlow();
    SaveAtVersion(flow, "flow.dat", 779);
    const std::vector<unsigned char> vBytes = FileBytes("flow.dat");
    EXPECT_EQ(WordAt(vBytes, 4), 10);     // member count
    // The ten members take one byte each, bytes 8 to 17, so the count of strings stands at 18.
    EXPECT_EQ(WordAt(vBytes, 8 + 10), 1); // the memo

    cEdFlow read;
    LoadRecord(read, "flow.dat");
    EXPECT_EQ(read, flow);
    EXPECT_EQ(read.m_strMemo, "メモ\r\n二行目");
    EXPECT_EQ(read.m_vCmd.At(1).Move()->m_sDistance, 64);

    // An empty flow is a valid record.
    cEdFlow empty;
    SaveAtVersion(empty, "empty.dat", 779);
    // Starts filled, so the load must empty the lists and the memo and not merely leave them
    // alone.
    cEdFlow readEmpty = MakeFlow();
    LoadRecord(readEmpty, "empty.dat");
    EXPECT_EQ(readEmpty, empty);
}

TEST_F(FlowTest, CopiesAreDeep)
{
    const cEdFlow flow = MakeFlow();
    cEdFlow copy(flow);
    EXPECT_EQ(copy, flow);
    copy.m_vCmd[1].Move()->m_sDistance = 1;
    copy.m_vKeyCond[0].m_vcKey[KEYCOND_X] = KEYSTATE_RELEASED;
    EXPECT_NE(copy, flow);
    EXPECT_EQ(flow.m_vCmd[1].Move()->m_sDistance, 64);
    EXPECT_EQ(flow.m_vKeyCond[0].m_vcKey[KEYCOND_X], KEYSTATE_PRESSED);

    cEdFlow assigned;
    assigned = flow;
    EXPECT_EQ(assigned, flow);
    // The contents are equal while the pointers differ: assignment gives the copy move data of its
    // own, and the comparison goes by value.
    EXPECT_NE(assigned.m_vCmd[1].Move(), flow.m_vCmd[1].Move());
}

TEST_F(FlowTest, OldFilesLackTheMembersOfLaterVersions)
{
    struct cCase
    {
        int m_nVersion;
        int m_nMembers;
        int m_nStrings;
        unsigned char m_bTimingTarget;
        unsigned char m_cTimingTarget;
        bool m_bMemo;
    };
    // Each later layout adds to the one before: the memo is there from 676, a ninth member by 766
    // and a tenth by 767. What a file lacks is expected as 0 or empty. With 8 members the string
    // count stands at 8 + 8 = 16, with 9 at 17.
    const cCase aCase[] = {{675, 8, 0, 0, 0, false},
                           {676, 8, 1, 0, 0, true},
                           {761, 8, 1, 0, 0, true},
                           {766, 9, 1, 1, 0, true},
                           {767, 10, 1, 1, 3, true}};
    for (const cCase& c : aCase)
    {
        // Commands always write today's layout, so this file of an older flow carries none.
        cEdFlow flow = MakeFlow();
        flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
        flow.m_vCmd.clear();
        SaveAtVersion(flow, "old_flow.dat", c.m_nVersion);
        const std::vector<unsigned char> vBytes = FileBytes("old_flow.dat");
        EXPECT_EQ(WordAt(vBytes, 4), c.m_nMembers) << c.m_nVersion;
        EXPECT_EQ(WordAt(vBytes, 8 + c.m_nMembers), c.m_nStrings) << c.m_nVersion;

        cEdFlow read;
        LoadRecord(read, "old_flow.dat");
        EXPECT_EQ(read.m_bTimingTarget, c.m_bTimingTarget) << c.m_nVersion;
        EXPECT_EQ(read.m_cTimingTarget, c.m_cTimingTarget) << c.m_nVersion;
        EXPECT_EQ(read.m_strMemo.empty(), !c.m_bMemo) << c.m_nVersion;
        // 15 comes from MakeFlow; the default of 3 would mean that the value was not taken from
        // the file.
        EXPECT_EQ(read.m_cKeyEase, 15) << c.m_nVersion;
        EXPECT_EQ(read.m_vCond.size(), 2u) << c.m_nVersion;
        EXPECT_EQ(read.m_vKeyCond.size(), 1u) << c.m_nVersion;

        // Written again, the flow carries today's layout with its (possibly empty) memo.
        SaveAtVersion(read, "again.dat", 779);
        const std::vector<unsigned char> vAgain = FileBytes("again.dat");
        EXPECT_EQ(WordAt(vAgain, 4), 10);
        EXPECT_EQ(WordAt(vAgain, 18), 1);
    }
}

TEST_F(FlowTest, TriggersAreRenumberedStepByStep)
{
    struct cCase
    {
        int m_nVersion;
        unsigned char m_cTrigger;
        unsigned char m_cTriggerOut;
        unsigned char m_cGroupOut; // after storing group 5
    };
    // The cases sit on both sides of the steps. Trigger 5 becomes 7 at 163 but stays 5 at 164; 18
    // becomes 21 at 761 but stays at 762. The order of the steps counts: at 161, 16 first becomes
    // 18 and then 21, while the reverse order would stop at 18. At 162 trigger 1 loses its group
    // and trigger 0 keeps it.
    const cCase aCase[] = {
        {100, 11, 14, 0}, // 12, group cleared, 14
        {131, 10, 12, 0}, {132, 11, 13, 0}, {161, 16, 21, 0}, {162, 0, 0, 5},
        {162, 1, 1, 0},   {163, 1, 1, 5},   {163, 5, 7, 5},   {164, 5, 5, 5},
        {761, 18, 21, 5}, {761, 17, 17, 5}, {762, 18, 18, 5}, {779, 1, 1, 5},
    };
    for (const cCase& c : aCase)
    {
        cEdFlow flow;
        flow.m_cTrigger = c.m_cTrigger;
        flow.m_cGroup = 5;
        SaveAtVersion(flow, "trigger.dat", c.m_nVersion);
        cEdFlow read;
        LoadRecord(read, "trigger.dat");
        // The cast makes the message show the trigger as a number; an unsigned char would be
        // printed as a character.
        EXPECT_EQ(read.m_cTrigger, c.m_cTriggerOut) << c.m_nVersion << " " << int(c.m_cTrigger);
        EXPECT_EQ(read.m_cGroup, c.m_cGroupOut) << c.m_nVersion << " " << int(c.m_cTrigger);
    }
}

TEST_F(FlowTest, ValidateReachesEveryCommand)
{
    cEdFlow flow;
    flow.m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_BGM, {10}));
    flow.m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_TURN));
    flow.m_vCmd[1].m_sAnime = 100;
    cEdCmd change = MakeCmd(CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW);
    change.m_vFlow.resize(1);
    // Lies one level deeper, in a flow held by a command, so it is reached only if validation goes
    // down from flow to command to inner flow.
    change.m_vFlow[0].m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_SOUND, {9}));
    flow.m_vCmd.push_back(change);

    flow.Validate();
    // Two repairs in one: the value 10 becomes 0, and the list grows from one parameter to two.
    EXPECT_EQ(flow.m_vCmd[0].m_vnParam, cVector<int>({0, 0}));
    EXPECT_EQ(flow.m_vCmd[1].m_vnParam, cVector<int>({0}));
    EXPECT_EQ(flow.m_vCmd[1].m_sAnime, 0);
    EXPECT_EQ(flow.m_vCmd[2].m_vnParam.size(), 2u);
    EXPECT_EQ(flow.m_vCmd[2].m_vFlow[0].m_vCmd[0].m_vnParam.At(0), 0);
}

// Reports a count of 2 whichever palette is asked for, which makes 1 the highest index.
class cOneEntryPalettes : public cPaletteContext
{
public:
    int GetBlockCount(int) const override { return 2; }
    int GetCharaCount(int) const override { return 2; }
    int GetItemCount(int) const override { return 2; }
};

TEST_F(FlowTest, ValidatePaletteRefsReachesEveryCommand)
{
    cEdFlow flow;
    cEdCmd summon = MakeCmd(CMD_FAMILY_CHARA, CMD_SUMMON_CHARA);
    summon.NewShot();
    summon.Shot()->m_sSummonEntry = 2;
    flow.m_vCmd.push_back(summon);
    // The second parameter is the one checked: 7 comes back as 1, as does the summon entry of 2,
    // which lies just past the end.
    flow.m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_GET_ITEM, {1, 7}));
    flow.ValidatePaletteRefs(cOneEntryPalettes());
    EXPECT_EQ(flow.m_vCmd[0].Shot()->m_sSummonEntry, 1);
    EXPECT_EQ(flow.m_vCmd[1].m_vnParam.At(1), 1);
}

} // namespace
