/*
 * Writes commands to disk in the layout of an older file version, loads them again and checks that
 * they come back in today's form. A table covers the command type and its integer parameters: one
 * test body builds, saves, loads and compares each row. A second fixture covers the movement, shot
 * and condition list parts, which the rows have no columns for. Many versions come in pairs on
 * both sides of a rule's limit, so a shifted limit fails a test.
 */
#include "project/command.h"

#include "cmd_test_files.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Counts upward by one, so Range(1, 3) gives 1, 2, 3. Since every slot holds a different number, a
// slot that a rule inserts, drops or resets can be told from its neighbours. A count of zero or
// less gives an empty list.
std::vector<int> Range(int nFirst, int nCount)
{
    std::vector<int> v;
    for (int i = 0; i < nCount; ++i)
        v.push_back(nFirst + i);
    return v;
}

// Works on its own copy of the list: With(Range(100, 15), {{0, 7}}) is 7, 101, 102 and so on up to
// 114. The slot must exist already; at() throws std::out_of_range for one past the end, and a
// negative slot turns into a huge size_t and throws too.
std::vector<int> With(std::vector<int> v, std::initializer_list<std::pair<int, int>> slots)
{
    for (const auto& [nSlot, nValue] : slots)
        v.at(static_cast<size_t>(nSlot)) = nValue;
    return v;
}

// One row of the table: a command with the codes and slot order of its old version, and the type
// and parameters that loading must make of it.
struct cMigrationCase
{
    // Becomes the test's name too, so it must differ from the other rows even after spaces have
    // turned into underscores.
    std::string m_strName;
    int m_nVersion;
    int m_nFamily;
    int m_nType;
    std::vector<int> m_vnIn;
    // Differs from m_nType where a type was inserted at or below it: character type 35 in a file
    // before 734 is 36 now.
    int m_nTypeOut;
    std::vector<int> m_vnOut;
};

// GoogleTest finds this overload through the argument's namespace and prints a row by its name;
// without it the struct would appear as a dump of raw bytes.
void PrintTo(const cMigrationCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class CommandMigrationTest : public cTempFolderTest, public testing::WithParamInterface<cMigrationCase>
{
protected:
    cDatabaseSizes m_Sizes;
};

// The parameter list is compared as a whole, so a leftover or missing slot fails even if the
// remaining values agree.
TEST_P(CommandMigrationTest, ReadsAsToday)
{
    const cMigrationCase& c = GetParam();
    cEdCmd cmd = MakeCmd(c.m_nFamily, c.m_nType, c.m_vnIn);
    SaveOldCommand(cmd, "old_cmd.dat", c.m_nVersion);

    cEdCmd read;
    {
        // Not even a damaged list ends the program that reads it.
        const cCloseRequestCount closes;
        LoadRecord(read, "old_cmd.dat");
        EXPECT_EQ(cCloseRequestCount::Requests(), 0);
    }
    EXPECT_EQ(read.m_cType, c.m_nTypeOut);
    EXPECT_EQ(std::vector<int>(read.m_vnParam.begin(), read.m_vnParam.end()), c.m_vnOut);
}

// Family codes for the rows below. In them an item type is 15 less than the character type it
// pairs with: music is 35 and 20, the status operation 22 and 7.
const int C = CMD_FAMILY_CHARA;
const int I = CMD_FAMILY_ITEM;
const std::vector<int> kNone;

// Rules add up. At 160 the status 12 in slot 4 becomes 13 by the shift for files below 168 and 14
// by the one below 203, whereas a 202 file gets just the second, 5 to 6. The target command at 766
// takes a 0 at the front and drops its last slot, so 1 to 16 becomes 0 to 15. Below 734, character
// types from 24 and item types from 9 rise by one, while 23 and 8 stay. Rows just past a limit
// show that the rule has stopped.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandMigrationTest,
    testing::Values(
        // 1, 16: the stage clear grew to nine slots; "番号で指定" was inserted after "次のステージへ".
        cMigrationCase{"r1 stage clear", 144, C, 17, {2, 1, 2, 3, 4}, 17, {3, 1, 2, 3, 4, 0, 0, 0, 0}},
        cMigrationCase{"r1 item stage clear", 144, I, 2, {2, 1, 2, 3, 4}, 2, {3, 1, 2, 3, 4, 0, 0, 0, 0}},
        cMigrationCase{
            "r16 below 722", 721, C, 17, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 17, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
        cMigrationCase{
            "r16 from 722", 722, C, 17, {2, 0, 0, 0, 0, 0, 0, 0, 0}, 17, {2, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 2: music got its loop flag, and is type 36 since 734.
        cMigrationCase{"r2 music", 165, C, 35, {4}, 36, {4, 1}},
        cMigrationCase{"r2 item music", 165, I, 20, {4}, 21, {4, 1}},
        cMigrationCase{"r2 from 166", 166, C, 35, {4, 0}, 36, {4, 0}},
        // 3, 7, 24 on the status operation (the example of the rules: 12 becomes 14).
        cMigrationCase{"r3 r7 status op", 160, C, 22, With(std::vector<int>(18), {{3, 1}, {4, 12}}), 22,
                       With(std::vector<int>(18), {{3, 1}, {4, 14}})},
        cMigrationCase{"r3 right status", 167, C, 22,
                       With(std::vector<int>(18), {{0, 1}, {6, 2}, {12, 0}, {13, 10}}), 22,
                       With(std::vector<int>(18), {{0, 1}, {6, 2}, {12, 0}, {13, 12}})},
        cMigrationCase{"r3 system object", 167, I, 7, With(std::vector<int>(18), {{3, 2}, {4, 12}}), 7,
                       With(std::vector<int>(18), {{3, 5}, {4, 12}})},
        cMigrationCase{"r7 only", 202, C, 22, With(std::vector<int>(18), {{4, 5}}), 22,
                       With(std::vector<int>(18), {{4, 6}})},
        // 4, 21, 24 on the target command.
        cMigrationCase{"r4 r21 r24 target",
                       188,
                       C,
                       21,
                       Range(1, 15),
                       21,
                       {0, 1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 0, 1, 12, 13, 0}},
        cMigrationCase{"r21 r24 target",
                       189,
                       C,
                       21,
                       Range(1, 15),
                       21,
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 13, 14, 0}},
        cMigrationCase{"r21 item target",
                       746,
                       I,
                       6,
                       Range(1, 16),
                       6,
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 13, 14, 0}},
        cMigrationCase{"r24 target loses its last slot", 766, C, 21, Range(1, 16), 21, Range(0, 16)},
        // 5, 12, 14, 17 on the picture (type 31 before 734).
        cMigrationCase{
            "r5 picture", 193, C, 31, Range(1, 14), 32, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0}},
        cMigrationCase{"r12 item picture",
                       202,
                       I,
                       16,
                       Range(1, 15),
                       17,
                       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0}},
        // 6: the run type of character and screen effects.
        cMigrationCase{"r6 chara effect", 194, C, 29, {5, 1}, 30, {5, 0, 1}},
        cMigrationCase{"r6 screen effect", 194, C, 30, {6, 1}, 31, {6, 0, 1}},
        cMigrationCase{"r6 item effect", 194, I, 15, {6, 1}, 16, {6, 0, 1}},
        cMigrationCase{"r6 from 195", 195, C, 29, {5, 0, 1}, 30, {5, 0, 1}},
        // 7: the summons lost their parameters; the flow operation has four. Not for items.
        cMigrationCase{"r7 chara summon", 202, C, 14, {1, 2, 3}, 14, kNone},
        cMigrationCase{"r7 item summon", 202, C, 15, {1, 2, 3}, 15, kNone},
        cMigrationCase{"r7 flow op", 202, C, 16, {1, 2, 3, 4, 5}, 16, {1, 2, 3, 0}},
        cMigrationCase{"r7 not item 14", 202, I, 14, {5, 1, 2}, 15, {5, 1, 2}},
        // 8: a state inserted after 5.
        cMigrationCase{"r8 state", 209, C, 23, {0, 6, 1}, 23, {0, 7, 1}},
        cMigrationCase{"r8 system state", 209, C, 23, {2, 6, 1}, 23, {5, 6, 1}},
        cMigrationCase{"r8 item state", 209, I, 8, {1, 6, 1}, 8, {1, 7, 1}},
        // 9: shot graphics start at 1, capped at 119.
        cMigrationCase{"r9 capped", 218, C, 25, {3, 119, 4}, 26, {3, 119, 4}},
        cMigrationCase{"r9 shot graphic", 218, C, 25, {3, 50, 4}, 26, {3, 51, 4}},
        cMigrationCase{"r9 block graphic", 218, C, 25, {1, 50, 4}, 26, {1, 50, 4}},
        cMigrationCase{"r9 item", 218, I, 10, {3, 50, 4}, 11, {3, 51, 4}},
        // 12 to 17 on the message.
        cMigrationCase{"r12 to r17 message",
                       544,
                       C,
                       19,
                       With(Range(100, 15), {{0, 7}}),
                       19,
                       {7, 101, 102, 103, 104, 105, 106, 107, 108, 109, 1, 0, 0, 0, 1, 0, 1, 0}},
        cMigrationCase{"r13 item message",
                       545,
                       I,
                       4,
                       With(Range(100, 18), {{0, 3}}),
                       4,
                       {3, 101, 102, 103, 104, 105, 106, 107, 108, 109, 0, 0, 0, 0, 1, 0, 1, 0}},
        cMigrationCase{"r17 message", 722, C, 19, Range(100, 18), 19, With(Range(100, 18), {{17, 0}})},
        // 18, 19, 20 on the arrange command.
        cMigrationCase{"r18 arrange", 725, C, 37, {0, 13, 0}, 38, {11, 20, 0, 0, 0}},
        cMigrationCase{"r19 arrange items", 726, C, 37, {11, 2, 1, 0, 5}, 38, {11, 5, 1, 0, 5}},
        cMigrationCase{"r19 other target", 726, C, 37, {12, 2, 1, 0, 5}, 38, {12, 2, 1, 0, 5}},
        cMigrationCase{"r20 arrange target", 733, C, 37, {30, 1, 0, 0, 0}, 38, {31, 1, 0, 0, 0}},
        cMigrationCase{"r20 item arrange", 733, I, 22, {30, 1, 0, 0, 0}, 23, {31, 1, 0, 0, 0}},
        cMigrationCase{"r20 get item", 733, C, 24, {1, 2}, 25, {1, 2}},
        cMigrationCase{"r20 item get item", 733, I, 9, {0, 1}, 10, {0, 1}},
        cMigrationCase{"r20 below 24", 733, C, 23, {0, 1, 1}, 23, {0, 1, 1}},
        cMigrationCase{"r20 from 734", 734, C, 24, {1, 2, 0}, 24, {1, 2, 0}},
        // 22: the flow operation got its target.
        cMigrationCase{"r22 flow op", 759, C, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 0}},
        cMigrationCase{"r22 from 760", 760, C, 16, {1, 2, 3, 4}, 16, {1, 2, 3, 4}},
        // 24: targets 2 to 4.
        cMigrationCase{"r24 turn", 766, C, 9, {4}, 9, {10}},
        cMigrationCase{"r24 turn to target 1", 766, C, 9, {3}, 9, {3}},
        cMigrationCase{"r24 status op", 766, C, 22, With(std::vector<int>(18), {{3, 2}, {6, 2}, {12, 4}}), 22,
                       With(std::vector<int>(18), {{3, 5}, {6, 2}, {12, 7}})},
        cMigrationCase{"r24 status op variables", 766, I, 7,
                       With(std::vector<int>(18), {{0, 1}, {3, 2}, {6, 3}, {12, 4}}), 7,
                       With(std::vector<int>(18), {{0, 1}, {3, 2}, {6, 3}, {12, 4}})},
        cMigrationCase{"r24 state object", 766, I, 8, {2, 0, 1}, 8, {5, 0, 1}},
        cMigrationCase{"r24 from 767", 767, C, 23, {2, 0, 1}, 23, {2, 0, 1}},
        // Version 779 applies nothing.
        cMigrationCase{"779 turn", 779, C, 9, {4}, 9, {4}},
        cMigrationCase{"779 target", 779, C, 21, Range(1, 16), 21, Range(1, 16)},
        // Damaged lists, short and empty: a slot past the end reads as 0 and takes no write.
        cMigrationCase{"short status op",
                       167,
                       C,
                       22,
                       {0, 0, 0, 1, 12},
                       22,
                       With(std::vector<int>(18), {{3, 1}, {4, 14}})},
        cMigrationCase{"empty status op", 167, C, 22, kNone, 22, std::vector<int>(18)}),
    [](const testing::TestParamInfo<cMigrationCase>& info)
    {
        // Test names may hold letters, digits and underscores, so other characters turn into
        // underscores: "r4 r21 r24 target" becomes r4_r21_r24_target. GoogleTest refuses two rows
        // that end up with the same name.
        std::string strName;
        // The cast keeps a negative char out of isalnum, which is undefined for it.
        for (char c : info.param.m_strName)
            strName += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return strName;
    });

class CommandPartMigrationTest : public cTempFolderTest
{
protected:
    cDatabaseSizes m_Sizes;

    // Saves under nVersion and loads into a fresh command. Callers that chain .Shot() or .Move()
    // onto the call use a temporary, whose part pointer lasts until the end of that statement; a
    // test that needs it longer must keep the returned command in a variable.
    cEdCmd ReadBack(cEdCmd& cmd, int nVersion)
    {
        SaveOldCommand(cmd, "part_cmd.dat", nVersion);
        cEdCmd read;
        LoadRecord(read, "part_cmd.dat");
        return read;
    }
};

// The shot part follows the same shift as the graphic parameter in the table: below 220 one is
// added and the result is capped at 119, so 5 gives 6, 119 stays and 200 gives 119.
TEST_F(CommandPartMigrationTest, ShotGraphicsMovedUpByOneBelow220)
{
    struct cCase
    {
        int m_nVersion;
        short m_sIn;
        short m_sOut;
    };
    for (const cCase& c : {cCase{219, 5, 6}, cCase{219, 119, 119}, cCase{219, 200, 119}, cCase{220, 5, 5}})
    {
        cEdCmd shot = MakeCmd(CMD_FAMILY_CHARA, CMD_SHOT);
        shot.NewShot();
        shot.Shot()->m_sGraphic = c.m_sIn;
        EXPECT_EQ(ReadBack(shot, c.m_nVersion).Shot()->m_sGraphic, c.m_sOut)
            << c.m_nVersion << " " << c.m_sIn;
    }
    // A damaged file without the part skips the rule and gets a default part.
    cEdCmd bare = MakeCmd(CMD_FAMILY_CHARA, CMD_SHOT);
    const cEdCmd read = ReadBack(bare, 219);
    ASSERT_NE(read.Shot(), nullptr);
    // 0 rather than 1 shows that the default part wasn't shifted like a stored graphic.
    EXPECT_EQ(read.Shot()->m_sGraphic, 0);
}

// At 513 the loaded move has angle 0, clone angle 0 and mirror turn 1; at 514 it keeps what was
// stored. The inputs 30, 2 and 0 all differ from the migrated values, so each field shows which of
// the two happened.
TEST_F(CommandPartMigrationTest, ChargeMovesBelow514AimWithoutAngle)
{
    for (int nVersion : {513, 514})
    {
        cEdCmd charge = MakeCmd(CMD_FAMILY_CHARA, CMD_CHARGE_MOVE);
        charge.NewMove();
        charge.Move()->m_sAngle = 30;
        charge.Move()->m_sAngleClone = 2;
        charge.Move()->m_bMirrorTurn = 0;
        const cEdCmd read = ReadBack(charge, nVersion);
        const bool bMigrated = nVersion < 514;
        EXPECT_EQ(read.Move()->m_sAngle, bMigrated ? 0 : 30);
        EXPECT_EQ(read.Move()->m_sAngleClone, bMigrated ? 0 : 2);
        EXPECT_EQ(read.Move()->m_bMirrorTurn, bMigrated ? 1 : 0);
    }
}

// Below 767 origin 2 becomes 5 while 1 is kept, the same renumbering as for target codes in the
// parameter list. It applies to the warp of both families but not to a straight move, though that
// stores the same member.
TEST_F(CommandPartMigrationTest, WarpOriginsMovePastTheNewTargets)
{
    struct cCase
    {
        int m_nFamily;
        int m_nType;
        int m_nVersion;
        unsigned char m_cIn;
        unsigned char m_cOut;
    };
    const int nItemWarp = CMD_WARP - ITEM_CMD_TYPE_OFFSET;
    const cCase aCase[] = {{CMD_FAMILY_CHARA, CMD_WARP, 766, 2, 5},
                           {CMD_FAMILY_CHARA, CMD_WARP, 766, 1, 1},
                           {CMD_FAMILY_ITEM, nItemWarp, 766, 2, 5},
                           {CMD_FAMILY_CHARA, CMD_WARP, 767, 2, 2},
                           {CMD_FAMILY_CHARA, CMD_STRAIGHT_MOVE, 766, 2, 2}};
    for (const cCase& c : aCase)
    {
        cEdCmd warp = MakeCmd(c.m_nFamily, c.m_nType);
        warp.NewMove();
        warp.Move()->m_cSetType = c.m_cIn;
        EXPECT_EQ(ReadBack(warp, c.m_nVersion).Move()->m_cSetType, c.m_cOut)
            << c.m_nType << " " << c.m_nVersion;
    }
}

// The enabled list given here doesn't survive a 763 file: the command comes back with a list that
// is off. From 764 on the stored 1 is kept.
TEST_F(CommandPartMigrationTest, FlowOperationsBelow764GetAnOffConditionList)
{
    for (int nVersion : {763, 764})
    {
        cEdCmd op = MakeCmd(CMD_FAMILY_CHARA, CMD_FLOW_OP, {0, 0, 0, 0});
        op.NewCondList();
        op.CondList()->m_bEnabled = 1;
        const cEdCmd read = ReadBack(op, nVersion);
        ASSERT_NE(read.CondList(), nullptr);
        EXPECT_EQ(read.CondList()->m_bEnabled, nVersion < 764 ? 0 : 1);
    }
    // A command of another type from before 764 has no condition list.
    cEdCmd turn = MakeCmd(CMD_FAMILY_CHARA, CMD_TURN, {0});
    EXPECT_EQ(ReadBack(turn, 763).CondList(), nullptr);
}

} // namespace
