/*
 * Checks the sword positions, the sword types that hold lists of them, and the special character
 * bitmaps. Each record is compared with its exact bytes or read back after being written at an
 * older version, where members unknown to that version must show their defaults. The limits
 * covered are 138 for the mirror flags, 151 and 153 for the name-from-file flag and 172 for the
 * giant members.
 */
#include "project/db_sword.h"

#include "testsupport/byte_builder.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class SwordTest : public cRecordFileTest
{
};

// Derives the numbers from the seed so that neighbouring members differ and a swapped pair is
// noticed: seed 1 gives the offsets -1 and 2, the source 3 and 4, the size 5 and 6 and the time 7.
// The mirror flags are the reverse of the defaults 1 and 0.
cEdSwordPos MakePos(int nSeed)
{
    cEdSwordPos pos;
    pos.m_nOffsetX = -nSeed;
    pos.m_nOffsetY = nSeed + 1;
    pos.m_nMirrorX = 0;
    pos.m_nMirrorY = 1;
    pos.m_nDirection = SWORDDIR_DOWN;
    pos.m_nSrcX = nSeed + 2;
    pos.m_nSrcY = nSeed + 3;
    pos.m_nWidth = nSeed + 4;
    pos.m_nHeight = nSeed + 5;
    pos.m_nTime = nSeed + 6;
    return pos;
}

TEST_F(SwordTest, DefaultSwordTypeIsWrittenWithOnePositionOfTimeOne)
{
    cEdSwordType type;
    // A position is a nested record with its own counts: 10 numeric members before its values and
    // 0 strings after them. The type itself has one numeric member and three strings ahead of the
    // list.
    const std::string strExpected = cBytes()
                                        .I32(1)
                                        .I32(0) // name from file
                                        .I32(3)
                                        .I32(1)
                                        .I32(1)
                                        .I32(1) // three empty strings
                                        .I32(1) // one position
                                        .I32(10)
                                        .I32(0)
                                        .I32(0)
                                        .I32(1)
                                        .I32(0) // offsets, mirror X 1, mirror Y 0
                                        .I32(0)
                                        .I32(0)
                                        .I32(0)
                                        .I32(0)
                                        .I32(0)
                                        .I32(1) // direction, source, size, time 1
                                        .I32(0);
    EXPECT_EQ(RecordBytes(type), strExpected);
}

TEST_F(SwordTest, RecordsWrittenAtTheCurrentVersionReadBackEqual)
{
    cEdSwordType type;
    type.m_nNameFromFile = 1;
    type.m_strName = "剣";
    type.m_strLeftBmp = "bmp\\sword\\L.bmp";
    type.m_strRightBmp = "bmp\\sword\\R.bmp";
    // Replaces the default position and adds a second one, so both a changed and a longer list are
    // covered.
    type.m_vPos.At(0) = MakePos(1);
    type.m_vPos.push_back(MakePos(50));
    EXPECT_EQ(RoundTrip(type), type);

    cEdSwordType changed = type;
    // The time was 50 + 6 = 56. A difference deep in the list must reach the comparison of the
    // types.
    changed.m_vPos.At(1).m_nTime = 0;
    EXPECT_NE(changed, type);

    cEdBmpCharaExc bmp;
    bmp.m_nNameFromFile = 1;
    bmp.m_nGiant = 1;
    bmp.m_nGiantSize = 7;
    bmp.m_strName = "巨人";
    bmp.m_strPath = "bmp\\chara_sp\\Giant.bmp";
    EXPECT_EQ(RoundTrip(bmp), bmp);
}

TEST_F(SwordTest, PositionOlderThan138LacksTheMirrorFlags)
{
    cEdSwordPos pos = MakePos(3);
    SaveAs(pos, "old.dat", 137);
    const std::string strOld = ReadBytes("old.dat");
    EXPECT_EQ(WordAt(strOld, 4), 8);
    // Version word, member count, eight members of 4 bytes and a string count of 0, 44 bytes in
    // all.
    EXPECT_EQ(strOld.size(), 4u + 4 + 32 + 4);

    cEdSwordPos read;
    ASSERT_EQ(read.Load("old.dat"), 1);
    // MakePos set the flags to 0 and 1, so 1 and 0 can only be the defaults.
    EXPECT_EQ(read.m_nMirrorX, 1);
    EXPECT_EQ(read.m_nMirrorY, 0);
    // The members after the missing flags must still land in their own places and not two places
    // off.
    EXPECT_EQ(read.m_nDirection, SWORDDIR_DOWN);
    EXPECT_EQ(read.m_nTime, pos.m_nTime);

    // Once read, the record is written with all ten members again; there is no version word in
    // these bytes.
    EXPECT_EQ(RecordBytes(read).size(), 4u + 40 + 4);
}

TEST_F(SwordTest, SwordTypeOlderThan151StartsWithNoNumericMember)
{
    cEdSwordType type;
    type.m_strName = "古い剣";
    type.m_nNameFromFile = 1;
    SaveAs(type, "old.dat", 150);
    const std::string strOld = ReadBytes("old.dat");
    EXPECT_EQ(WordAt(strOld, 4), 0);
    // With no numeric values in between, the count of the three strings follows the 0 directly.
    EXPECT_EQ(WordAt(strOld, 8), 3);

    cEdSwordType read;
    ASSERT_EQ(read.Load("old.dat"), 1);
    EXPECT_EQ(read.m_strName, "古い剣");
    EXPECT_EQ(read.m_nNameFromFile, 0);
}

TEST_F(SwordTest, SpecialBitmapOlderThan172IsNoGiant)
{
    cEdBmpCharaExc bmp;
    bmp.m_nNameFromFile = 1;
    bmp.m_nGiant = 1;
    bmp.m_nGiantSize = 9;
    bmp.m_strPath = "a.bmp";

    // 171 is the last version without the giant members, so 1 and 9 fall back to the defaults 0
    // and 2. The name-from-file flag is kept, since 171 is past 153.
    const cEdBmpCharaExc v171 = RoundTrip(bmp, 171);
    EXPECT_EQ(v171.m_nGiant, 0);
    EXPECT_EQ(v171.m_nGiantSize, 2);
    EXPECT_EQ(v171.m_nNameFromFile, 1);
    EXPECT_EQ(v171.m_strPath, "a.bmp");

    // At 151 both rules apply together: the giant size is the default and the flag is dropped on
    // reading.
    const cEdBmpCharaExc v151 = RoundTrip(bmp, 151);
    EXPECT_EQ(v151.m_nNameFromFile, 0);
    EXPECT_EQ(v151.m_nGiantSize, 2);
}

} // namespace
