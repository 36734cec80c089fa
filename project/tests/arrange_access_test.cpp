/*
 * Checks that ArrangeGet and ArrangeSet reach the right field of a command through the item table,
 * at the field's own width. Commands are built in memory with known parameter values; one test
 * walks the whole table and compares the command's serialized bytes before and after a write. The
 * other two pin single items to named fields and check that a failed access returns 0 and leaves
 * its data alone. The byte comparison writes a file, so it needs the temporary folder of the
 * fixture.
 */
#include "project/arrange_access.h"
#include "project/command.h"
#include "vocab/arrange_table.h"

#include "cmd_test_files.h"

#include <gtest/gtest.h>

namespace
{

class ArrangeAccessTest : public cTempFolderTest
{
};

// A command of the type with both parts and every parameter slot, all holding distinct values.
cEdCmd MakeArrangeTarget(int nFamily, int nType)
{
    cEdCmd cmd = MakeCmd(nFamily, nType);
    // The count depends on the family and type, so the slots can be sized only after MakeCmd has
    // set both.
    cmd.m_vnParam.resize(static_cast<size_t>(cmd.GetParamCount()));
    for (size_t i = 0; i < cmd.m_vnParam.size(); ++i)
        cmd.m_vnParam[i] = 1000 + static_cast<int>(i);
    cmd.NewMove();
    cmd.NewShot();
    return cmd;
}

// Both parts must exist, since they are dereferenced without a check. The file name is fixed, so
// each call replaces the file of the one before.
std::vector<unsigned char> Bytes(cEdCmd& cmd)
{
    FILE* fp = CreateRecordFile("arrange.dat");
    // The raw record and its parts, without the validation of a full write.
    cmd.cRecord::Write(fp);
    cmd.Move()->cRecord::Write(fp);
    cmd.Shot()->cRecord::Write(fp);
    WriteIntList(cmd.m_vnParam, fp);
    CloseRecordFile(fp);
    return FileBytes("arrange.dat");
}

// What a field of nWidth bytes gives back after nValue is stored in it: 0x12345680 reads as -128
// from one byte (0x80), as 22144 from two (0x5680) and unchanged from four.
int Widened(int nValue, int nWidth)
{
    if (nWidth == 1)
        return static_cast<signed char>(nValue);
    if (nWidth == 2)
        return static_cast<short>(nValue);
    return nValue;
}

TEST_F(ArrangeAccessTest, EveryItemReachesExactlyItsFieldAtItsWidth)
{
    int nItems = 0;
    for (int nType = 0; nType < ARRANGE_TYPE_COUNT; ++nType)
    {
        const std::span<const cArrangeItemDef> defs = ArrangeItemDefs(nType);
        for (size_t k = 0; k < defs.size(); ++k)
        {
            ++nItems;
            const int nItem = static_cast<int>(k);
            const int nWidth = defs[k].m_Field.Width();
            cEdCmd cmd = MakeArrangeTarget(CMD_FAMILY_CHARA, nType);
            const std::vector<unsigned char> vBefore = Bytes(cmd);

            int nOld = 0x7eadbeef;
            ASSERT_EQ(ArrangeGet(&nOld, nItem, cmd), 1) << nType << "/" << k;
            ASSERT_EQ(ArrangeSet(0x12345680, nItem, cmd), 1) << nType << "/" << k;
            int nNew = 0;
            ASSERT_EQ(ArrangeGet(&nNew, nItem, cmd), 1);
            EXPECT_EQ(nNew, Widened(0x12345680, nWidth)) << nType << "/" << k;

            const std::vector<unsigned char> vAfter = Bytes(cmd);
            ASSERT_EQ(vAfter.size(), vBefore.size());
            int nChanged = 0;
            for (size_t i = 0; i < vAfter.size(); ++i)
                nChanged += vAfter[i] != vBefore[i] ? 1 : 0;
            // A write into a neighbouring field would push the count above the width. Fewer bytes
            // than the width may differ, because a new byte can equal the old one.
            EXPECT_GE(nChanged, 1) << nType << "/" << k;
            EXPECT_LE(nChanged, nWidth) << nType << "/" << k;

            ASSERT_EQ(ArrangeSet(nOld, nItem, cmd), 1);
            // The value read earlier was widened to an int; storing it again must restore the
            // exact bytes, so the round trip loses nothing.
            EXPECT_EQ(Bytes(cmd), vBefore) << nType << "/" << k;
        }
    }
    // Pins the table's total, so that lost items or an empty table cannot pass the loop unnoticed.
    EXPECT_EQ(nItems, 112);
}

TEST_F(ArrangeAccessTest, NamedFieldsAndSignExtension)
{
    cEdCmd shot = MakeArrangeTarget(CMD_FAMILY_CHARA, CMD_SHOT);
    ASSERT_EQ(ArrangeSet(-20, 28, shot), 1); // "衝撃"
    EXPECT_EQ(shot.Shot()->m_cImpact, -20);
    ASSERT_EQ(ArrangeSet(0x1ff, 1, shot), 1); // "Z座標", cut to one byte
    int nZ = 0;
    ASSERT_EQ(ArrangeGet(&nZ, 1, shot), 1);
    // 0x1ff is cut to 0xff, which reads back sign-extended as -1.
    EXPECT_EQ(nZ, -1);
    ASSERT_EQ(ArrangeSet(40000, 27, shot), 1); // "威力" is 32-bit
    EXPECT_EQ(shot.Shot()->m_nPower, 40000);
    ASSERT_EQ(ArrangeSet(33, 22, shot), 1); // "飛距離(hbl)"
    EXPECT_EQ(shot.Shot()->m_sRange, 33);
    ASSERT_EQ(ArrangeSet(7, 3, shot), 1); // "フォーメーション固有2"
    EXPECT_EQ(shot.Shot()->m_asFormParam[1], 7);

    // The lifetime of a summoned character is the same field as a shot's range.
    cEdCmd summon = MakeArrangeTarget(CMD_FAMILY_CHARA, CMD_SUMMON_CHARA);
    ASSERT_EQ(ArrangeSet(9999, 0, summon), 1);
    EXPECT_EQ(summon.Shot()->m_sRange, 9999);

    cEdCmd guided = MakeArrangeTarget(CMD_FAMILY_CHARA, CMD_GUIDED_MOVE);
    ASSERT_EQ(ArrangeSet(-640, 5, guided), 1); // "目標Y(dot)"
    EXPECT_EQ(guided.Move()->m_sTargetDotY, -640);

    // An item command is arranged as its character twin: item 17 is ピクチャーの表示.
    cEdCmd picture = MakeArrangeTarget(CMD_FAMILY_ITEM, CMD_PICTURE - ITEM_CMD_TYPE_OFFSET);
    int nX = 0;
    ASSERT_EQ(ArrangeGet(&nX, 1, picture), 1); // "座標X(bl)"
    // MakeArrangeTarget puts 1000 + i into slot i, so 1002 shows that item 1 reads slot 2.
    EXPECT_EQ(nX, 1002);
}

TEST_F(ArrangeAccessTest, NothingToReachChangesNothing)
{
    cEdCmd move = MakeCmd(CMD_FAMILY_CHARA, CMD_STRAIGHT_MOVE);
    int nValue = 77;
    EXPECT_EQ(ArrangeGet(&nValue, 0, move), 0); // no movement part
    EXPECT_EQ(ArrangeSet(1, 0, move), 0);
    EXPECT_EQ(nValue, 77);

    move.NewMove();
    EXPECT_EQ(ArrangeGet(&nValue, 6, move), 0); // past the six items
    EXPECT_EQ(ArrangeGet(&nValue, -1, move), 0);
    EXPECT_EQ(nValue, 77);

    cEdCmd circle = MakeArrangeTarget(CMD_FAMILY_CHARA, CMD_CIRCLE_MOVE); // no items
    EXPECT_EQ(ArrangeSet(1, 0, circle), 0);

    // A parameter slot that a damaged command lacks.
    cEdCmd colour = MakeCmd(CMD_FAMILY_CHARA, CMD_SCREEN_COLOR, {1, 2});
    EXPECT_EQ(ArrangeGet(&nValue, 3, colour), 0);
    EXPECT_EQ(ArrangeSet(5, 3, colour), 0);
    // A failed set must not grow the parameter list to make room for the slot.
    EXPECT_EQ(colour.m_vnParam.size(), 2u);

    cEdCmd flowChange = MakeArrangeTarget(CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW);
    EXPECT_EQ(ArrangeGet(&nValue, 0, flowChange), 0);
}

} // namespace
