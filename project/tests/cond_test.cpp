/*
 * Checks how a single condition, a list of conditions and a key condition are stored and how old
 * files are brought up to date. Objects are saved under a chosen version and loaded again; byte
 * checks fix the layout, and a table of old and new values covers the renumbering of kinds,
 * statuses and objects. Lists and key conditions carry a counted tail behind their fixed members,
 * which must come back with its length.
 */
#include "project/cond.h"
#include "project/key_cond.h"

#include "cmd_test_files.h"

#include <gtest/gtest.h>

namespace
{

class CondTest : public cTempFolderTest
{
};

class CondListTest : public cTempFolderTest
{
};

class KeyCondTest : public cTempFolderTest
{
};

// Sets all 17 stored members, mostly to values unlike their neighbours', so that swapped or
// skipped members show when the condition is read back.
cCond MakeStatusCond()
{
    cCond cond;
    cond.m_cKind = COND_STATUS;
    cond.m_cLeftKind = 1;
    cond.m_cLeftVarKind = 1;
    cond.m_cLeftObject = 3;
    cond.m_cLeftStatus = 4;
    cond.m_sLeftVar = -12;
    cond.m_cRightKind = 2;
    cond.m_nValue = -999999;
    cond.m_nRandMin = 5;
    cond.m_nRandMax = 6;
    cond.m_cRightObject = 5;
    cond.m_cRightStatus = 7;
    cond.m_cRightVarKind = 1;
    cond.m_sRightVar = 300;
    cond.m_cCompare = 6;
    cond.m_bPercent = 1;
    cond.m_cDistType = 2;
    return cond;
}

// The 28 bytes are three ints, two shorts and twelve single bytes. File order isn't the order of
// assignment above: the value follows the kind directly at offset 9, and left object 3, left
// status 4 and left kind 1 sit at 21 to 23.
TEST_F(CondTest, WritesItsMembersInFileOrderAndReadsThemBack)
{
    cCond cond = MakeStatusCond();
    SaveAtVersion(cond, "cond.dat", 779);

    const std::vector<unsigned char> vBytes = FileBytes("cond.dat");
    // Version word, member count, 28 bytes of members, string count.
    ASSERT_EQ(vBytes.size(), 4u + 4u + 28u + 4u);
    EXPECT_EQ(WordAt(vBytes, 0), 779);
    EXPECT_EQ(WordAt(vBytes, 4), 17);
    EXPECT_EQ(vBytes[8], COND_STATUS);
    EXPECT_EQ(WordAt(vBytes, 9), -999999);
    EXPECT_EQ(vBytes[21], 3); // the left object comes before the left kind
    EXPECT_EQ(vBytes[22], 4);
    EXPECT_EQ(vBytes[23], 1);
    EXPECT_EQ(vBytes[35], 2); // the distance type is last
    EXPECT_EQ(WordAt(vBytes, 36), 0);

    cCond read;
    LoadRecord(read, "cond.dat");
    EXPECT_EQ(read, cond);
    EXPECT_EQ(read.m_sRightVar, 300);
}

// The 12 bytes are kind, value, two short operands, compare, percent and distance type. The
// operands have no member in the condition and pass through g_shDiscard on writing as well as on
// reading.
TEST_F(CondTest, FilesBelow110HoldTwoDiscardedOperands)
{
    cCond cond;
    cond.m_cKind = COND_COMMON_VAR;
    cond.m_nValue = 77;
    cond.m_cCompare = 3;
    cond.m_bPercent = 1;
    cond.m_cDistType = 4;
    g_shDiscard = 0x1234;
    SaveAtVersion(cond, "cond100.dat", 100);
    EXPECT_EQ(FileBytes("cond100.dat").size(), 4u + 4u + 12u + 4u);

    // Cleared so that 0x1234 at the end can only have come from the file, which shows that the
    // operands were read.
    g_shDiscard = 0;
    cCond read;
    LoadRecord(read, "cond100.dat");
    EXPECT_EQ(read.m_cKind, COND_COMMON_VAR);
    EXPECT_EQ(read.m_nValue, 77);
    EXPECT_EQ(read.m_cCompare, 3);
    EXPECT_EQ(read.m_bPercent, 1);
    EXPECT_EQ(read.m_cDistType, 4);
    EXPECT_EQ(read.m_nRandMin, 0);
    EXPECT_EQ(read.m_nRandMax, 0);
    EXPECT_EQ(read.m_sLeftVar, 0);
    EXPECT_EQ(read.m_sRightVar, 0);
    EXPECT_EQ(g_shDiscard, 0x1234);
}

// Six members instead of the seven of version 100. The distance type 5 comes where the percent
// byte would be, so a reader that expected that byte would take the 5 for it. The percent flag
// loads as 0 though 1 was set before saving.
TEST_F(CondTest, FilesBelow43HaveNoPercentByte)
{
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_cCompare = 2;
    cond.m_bPercent = 1;
    cond.m_cDistType = 5;
    SaveAtVersion(cond, "cond42.dat", 42);
    EXPECT_EQ(WordAt(FileBytes("cond42.dat"), 4), 6);

    cCond read;
    LoadRecord(read, "cond42.dat");
    EXPECT_EQ(read.m_cCompare, 2);
    EXPECT_EQ(read.m_bPercent, 0);
    EXPECT_EQ(read.m_cDistType, 5);
}

struct cCondMigrationCase
{
    // Used only in failure messages; the tests themselves are numbered.
    const char* m_pszName;
    int m_nVersion;
    // In: kind, left kind, left object, left status, right kind, right object, right status, compare.
    unsigned char m_acIn[8];
    unsigned char m_acOut[8];
};

class CondMigrationTest : public cTempFolderTest, public testing::WithParamInterface<cCondMigrationCase>
{
};

TEST_P(CondMigrationTest, ReadsAsToday)
{
    const cCondMigrationCase& c = GetParam();
    cCond cond;
    // Both pointer arrays follow the member order of m_acIn and m_acOut. A new member has to go in
    // at the same place in all four, and every 8 has to be raised.
    unsigned char* apMember[8] = {&cond.m_cKind,        &cond.m_cLeftKind,  &cond.m_cLeftObject,
                                  &cond.m_cLeftStatus,  &cond.m_cRightKind, &cond.m_cRightObject,
                                  &cond.m_cRightStatus, &cond.m_cCompare};
    for (int i = 0; i < 8; ++i)
        *apMember[i] = c.m_acIn[i];
    SaveAtVersion(cond, "migrate.dat", c.m_nVersion);

    cCond read;
    LoadRecord(read, "migrate.dat");
    unsigned char* apRead[8] = {&read.m_cKind,        &read.m_cLeftKind,  &read.m_cLeftObject,
                                &read.m_cLeftStatus,  &read.m_cRightKind, &read.m_cRightObject,
                                &read.m_cRightStatus, &read.m_cCompare};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*apRead[i], c.m_acOut[i]) << c.m_pszName << " member " << i;
}

// Version 167 runs through two status shifts: 10 becomes 11, then 12, while 5 is touched only by
// the second and becomes 6. An operand that isn't a status keeps its code. In status and state
// conditions below 767, object 2 becomes 5 and 4 becomes 7, but 1 stays. Distance conditions lose
// more the older they are: 745 sets right kind and right object to 1, 744 also resets left kind 2
// to 0, and 656 the left object too.
INSTANTIATE_TEST_SUITE_P(
    Rules, CondMigrationTest,
    testing::Values(
        // Kinds 5 and 6 of old files are today's 6 and 7; a distance condition then gets its
        // object, range display and both display switches reset.
        cCondMigrationCase{
            "v150 kind 5 is distance", 150, {5, 2, 3, 1, 0, 0, 0, 0}, {7, 0, 0, 1, 1, 1, 0, 0}},
        cCondMigrationCase{"v160 kind 6 inverted", 160, {6, 0, 0, 2, 0, 0, 0, 1}, {6, 0, 0, 2, 0, 0, 0, 0}},
        cCondMigrationCase{"v161 kind 6 kept", 161, {6, 0, 0, 2, 0, 0, 0, 1}, {6, 0, 0, 2, 0, 0, 0, 1}},
        cCondMigrationCase{"v160 kind 6 other item", 160, {6, 0, 0, 3, 0, 0, 0, 1}, {6, 0, 0, 3, 0, 0, 0, 1}},
        // Statuses inserted after 9 (below 168) and after 4 (below 203): both apply to 167.
        cCondMigrationCase{"v167 left status 10", 167, {4, 0, 0, 10, 0, 0, 0, 0}, {4, 0, 0, 12, 0, 0, 0, 0}},
        cCondMigrationCase{"v167 left status 5", 167, {4, 0, 1, 5, 0, 0, 0, 0}, {4, 0, 1, 6, 0, 0, 0, 0}},
        // Object 2 was the system then: its statuses stay, the object moves past the new targets.
        cCondMigrationCase{"v167 system status", 167, {4, 0, 2, 10, 0, 0, 0, 0}, {4, 0, 5, 10, 0, 0, 0, 0}},
        cCondMigrationCase{
            "v167 left is a variable", 167, {4, 1, 0, 10, 0, 0, 0, 0}, {4, 1, 0, 10, 0, 0, 0, 0}},
        cCondMigrationCase{"v202 right status", 202, {4, 0, 0, 0, 2, 1, 5, 0}, {4, 0, 0, 0, 2, 1, 6, 0}},
        cCondMigrationCase{"v202 right constant", 202, {4, 0, 0, 0, 0, 1, 5, 0}, {4, 0, 0, 0, 0, 1, 5, 0}},
        cCondMigrationCase{
            "v203 no status shift", 203, {4, 0, 0, 10, 2, 0, 10, 0}, {4, 0, 0, 10, 2, 0, 10, 0}},
        // The 8-bit codes are unsigned: a stored 200 is above every threshold.
        cCondMigrationCase{
            "v167 unsigned status", 167, {4, 0, 0, 200, 0, 0, 0, 0}, {4, 0, 0, 202, 0, 0, 0, 0}},
        cCondMigrationCase{"v209 state item", 209, {5, 0, 0, 6, 0, 0, 0, 0}, {5, 0, 0, 7, 0, 0, 0, 0}},
        cCondMigrationCase{"v209 system state", 209, {5, 0, 2, 6, 0, 0, 0, 0}, {5, 0, 5, 6, 0, 0, 0, 0}},
        cCondMigrationCase{"v210 state kept", 210, {5, 0, 0, 6, 0, 0, 0, 0}, {5, 0, 0, 6, 0, 0, 0, 0}},
        cCondMigrationCase{"v656 distance object", 656, {7, 1, 3, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 1, 1, 0, 0}},
        cCondMigrationCase{"v744 distance", 744, {7, 2, 3, 0, 0, 0, 0, 0}, {7, 0, 3, 0, 1, 1, 0, 0}},
        cCondMigrationCase{"v745 distance", 745, {7, 2, 3, 0, 0, 0, 0, 0}, {7, 2, 3, 0, 1, 1, 0, 0}},
        cCondMigrationCase{"v746 distance", 746, {7, 2, 3, 0, 0, 0, 0, 0}, {7, 2, 3, 0, 0, 0, 0, 0}},
        cCondMigrationCase{"v766 objects", 766, {4, 0, 2, 0, 2, 4, 0, 0}, {4, 0, 5, 0, 2, 7, 0, 0}},
        cCondMigrationCase{"v766 target 1 kept", 766, {5, 0, 1, 0, 0, 1, 0, 0}, {5, 0, 1, 0, 0, 1, 0, 0}},
        cCondMigrationCase{"v766 variable kind", 766, {1, 0, 2, 0, 0, 4, 0, 0}, {1, 0, 2, 0, 0, 4, 0, 0}},
        cCondMigrationCase{"v767 objects", 767, {4, 0, 2, 0, 2, 4, 0, 0}, {4, 0, 2, 0, 2, 4, 0, 0}},
        cCondMigrationCase{"v779 nothing", 779, {5, 0, 2, 6, 0, 0, 0, 0}, {5, 0, 2, 6, 0, 0, 0, 0}}));

// One full and one default condition, so a wrong count or order shows; the last check proves that
// equality reaches into the conditions.
TEST_F(CondListTest, RoundTripsItsConditions)
{
    cCondList list;
    list.m_bEnabled = 1;
    list.m_cJudge = 1;
    list.m_vCond.push_back(MakeStatusCond());
    list.m_vCond.push_back(cCond());
    SaveAtVersion(list, "list.dat", 779);

    cCondList read;
    LoadRecord(read, "list.dat");
    EXPECT_EQ(read, list);
    ASSERT_EQ(read.m_vCond.size(), 2u);
    EXPECT_EQ(read.m_vCond[0], MakeStatusCond());

    read.m_vCond[1].m_nValue = 1;
    EXPECT_NE(read, list);
}

TEST_F(CondListTest, Version765HasNoConditionsAndIsWrittenWithACountOfZero)
{
    cCondList list;
    list.m_bEnabled = 1;
    list.m_vCond.push_back(MakeStatusCond());

    // A writer of 765 produced the two flags only; build that file by hand.
    {
        cWriteAsVersion version(765);
        FILE* fp = CreateRecordFile("list765.dat");
        // The qualified call writes the base record alone, which leaves out the conditions that
        // the list's own Write would add.
        list.cRecord::Write(fp);
        CloseRecordFile(fp);
    }
    EXPECT_EQ(FileBytes("list765.dat").size(), 4u + 4u + 2u + 4u);

    cCondList read;
    LoadRecord(read, "list765.dat");
    EXPECT_EQ(read.m_bEnabled, 1);
    EXPECT_TRUE(read.m_vCond.empty());

    SaveAtVersion(read, "list779.dat", 779);
    const std::vector<unsigned char> vBytes = FileBytes("list779.dat");
    // Four bytes more than the 765 file: the condition count at offset 14, written even when it is
    // 0.
    ASSERT_EQ(vBytes.size(), 4u + 4u + 2u + 4u + 4u);
    EXPECT_EQ(WordAt(vBytes, 14), 0);
}

// The key states are one byte each behind a count word at offset 19, and that count decides the
// length after loading. A fresh cKeyCond has 19 slots, yet key5.dat must bring it down to 5, which
// makes it unequal to the full one.
TEST_F(KeyCondTest, KeepsTheStoredNumberOfKeys)
{
    cKeyCond keyCond;
    EXPECT_EQ(keyCond.m_vcKey.size(), static_cast<size_t>(KEYCOND_SLOTS));
    keyCond.m_vcKey[KEYCOND_Z] = KEYSTATE_PRESSED;
    keyCond.m_vcKey[KEYCOND_LEFT] = KEYSTATE_RELEASED;
    keyCond.m_bFrontBack = 1;
    keyCond.m_sFrameMin = 3;
    keyCond.m_sFrameMax = 999;
    keyCond.m_bInfinite = 1;
    keyCond.m_cJudge = 2;
    SaveAtVersion(keyCond, "key.dat", 779);

    const std::vector<unsigned char> vBytes = FileBytes("key.dat");
    ASSERT_EQ(vBytes.size(), 4u + 4u + 7u + 4u + 4u + 19u);
    EXPECT_EQ(WordAt(vBytes, 19), 19);

    cKeyCond read;
    LoadRecord(read, "key.dat");
    EXPECT_EQ(read, keyCond);

    read.m_vcKey.resize(5);
    SaveAtVersion(read, "key5.dat", 779);
    cKeyCond five;
    LoadRecord(five, "key5.dat");
    EXPECT_EQ(five.m_vcKey.size(), 5u);
    EXPECT_NE(five, keyCond);
}

// The two fresh conditions are found equal first, so the later difference can only come from the
// one key.
TEST_F(KeyCondTest, OneKeyStateMakesADifference)
{
    cKeyCond a;
    cKeyCond b;
    EXPECT_EQ(a, b);
    b.m_vcKey[KEYCOND_F] = KEYSTATE_PRESSED;
    EXPECT_NE(a, b);
}

} // namespace
