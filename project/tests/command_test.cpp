/*
 * Pins down how a command is stored, copied, compared and repaired. The file tests save one and
 * check the bytes on disk or the command loaded back, nested flows included; a file that lacks a
 * part or breaks off must still load with the part its type needs. The repair tests call Validate,
 * which works against the lists in g_Database, or ValidatePaletteRefs, which gets its palette
 * sizes from the caller. The sword test edits g_Database itself and needs two sword types there to
 * begin with.
 */
#include "project/command.h"
#include "project/flow.h"

#include "cmd_test_files.h"

#include <gtest/gtest.h>

namespace
{

class CommandTest : public cTempFolderTest
{
protected:
    cDatabaseSizes m_Sizes;
};

// A command with every part and a flow that carries a command of its own.
cEdCmd MakeFullCmd()
{
    // Many values are negative, fractional or unlike the defaults, so a field that is skipped or
    // loses its sign shows up. No parameters are given, which the cut file test relies on when it
    // expects an empty list.
    cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_SHOT);
    cmd.m_strText = "ショット";
    cmd.m_sTime = 30;
    cmd.m_sTimeClone = -5;
    cmd.m_bParallel = 1;
    cmd.m_sSound = 3;
    cmd.m_bMuteOffScreen = 0;
    cmd.m_sAnime = 2;
    cmd.NewMove();
    cmd.Move()->m_sSpeed = -200;
    cmd.Move()->m_dTurnRate = 2.5;
    cmd.NewShot();
    cmd.Shot()->m_nPower = -999999;
    cmd.Shot()->m_cImpact = -20;
    cmd.NewCondList();
    cmd.CondList()->m_bEnabled = 1;
    cmd.CondList()->m_vCond.resize(1);
    cmd.CondList()->m_vCond[0].m_nValue = 42;
    cEdFlow flow;
    flow.m_cId = 4;
    flow.m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_TURN, {5}));
    cmd.m_vFlow.push_back(flow);
    return cmd;
}

// Fixes the layout byte by byte. Numbers are stored low byte first: 779 is 3 * 256 + 11, hence
// 0x0b 0x03, and the time 0x0102 comes out as 0x02 0x01. The eight members take 12 bytes and the
// whole file 48.
TEST_F(CommandTest, AnEmptyWaitIsWrittenInTheCurrentLayout)
{
    cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_WAIT);
    cmd.m_sTime = 0x0102;
    SaveAtVersion(cmd, "wait.dat", 779);

    const std::vector<unsigned char> vBytes = FileBytes("wait.dat");
    const std::vector<unsigned char> vExpected = {
        0x0b, 0x03, 0,    0, // version 779
        8,    0,    0,    0, // member count
        0,    1,    0x02, 0x01, 0, 0,
        0,    0,    0,    1,    0, 0, // family, type, time, clone, parallel, sound, mute, anime
        1,    0,    0,    0,          // string count
        1,    0,    0,    0,          // the empty text
        0,    0,    0,    0,          // no movement part
        0,    0,    0,    0,          // no shot part
        0,    0,    0,    0,          // no condition list
        0,    0,    0,    0,          // no flows
        0,    0,    0,    0,          // no parameters
    };
    EXPECT_EQ(vBytes, vExpected);
}

// The single values checked after the comparison would still catch an operator== that skips a
// part.
TEST_F(CommandTest, EveryPartRoundTrips)
{
    cEdCmd cmd = MakeFullCmd();
    SaveAtVersion(cmd, "full.dat", 779);

    cEdCmd read;
    LoadRecord(read, "full.dat");
    EXPECT_EQ(read, cmd);
    ASSERT_NE(read.Move(), nullptr);
    ASSERT_NE(read.CondList(), nullptr);
    EXPECT_EQ(read.Move()->m_dTurnRate, 2.5);
    EXPECT_EQ(read.CondList()->m_vCond.At(0).m_nValue, 42);
    ASSERT_EQ(read.m_vFlow.size(), 1u);
    EXPECT_EQ(read.m_vFlow[0].m_vCmd.At(0).m_vnParam.At(0), 5);
    EXPECT_EQ(read.m_strText, "ショット");
}

// If the reader took a condition list word from a 763 file, everything behind it would slip by
// four bytes and the parameter 1 would be lost.
TEST_F(CommandTest, Version763HasNoConditionListWord)
{
    cEdCmd turn = MakeCmd(CMD_FAMILY_CHARA, CMD_TURN, {1});
    SaveOldCommand(turn, "turn763.dat", 763);
    cEdCmd read;
    LoadRecord(read, "turn763.dat");
    EXPECT_EQ(read.CondList(), nullptr);
    EXPECT_EQ(read.m_vnParam.At(0), 1);

    SaveAtVersion(read, "turn779.dat", 779);
    const std::vector<unsigned char> vBytes = FileBytes("turn779.dat");
    // The 48 bytes of an empty command plus one parameter. The words at 28 and 32 are the movement
    // and shot parts, 36 the condition list, 40 the flows and 44 the parameter count.
    ASSERT_EQ(vBytes.size(), 52u);
    EXPECT_EQ(WordAt(vBytes, 36), 0); // condition-list word
    EXPECT_EQ(WordAt(vBytes, 44), 1); // one parameter

    cEdCmd flowOp = MakeCmd(CMD_FAMILY_CHARA, CMD_FLOW_OP, {1, 2, 3, 4});
    SaveOldCommand(flowOp, "flowop763.dat", 763);
    cEdCmd readOp;
    LoadRecord(readOp, "flowop763.dat");
    ASSERT_NE(readOp.CondList(), nullptr);
    EXPECT_EQ(readOp.CondList()->m_bEnabled, 0);
}

// A copy must have its own parts and flows. Different addresses show it for the parts, and writing
// through the copy shows it down to the nested command's parameter, since source must still hold
// its old values.
TEST_F(CommandTest, CopiesOwnTheirParts)
{
    const cEdCmd source = MakeFullCmd();
    cEdCmd copy(source);
    EXPECT_EQ(copy, source);
    EXPECT_NE(copy.Move(), source.Move());
    EXPECT_NE(copy.Shot(), source.Shot());
    EXPECT_NE(copy.CondList(), source.CondList());

    copy.Move()->m_sSpeed = 1;
    copy.Shot()->m_nPower = 1;
    copy.CondList()->m_vCond[0].m_nValue = 1;
    copy.m_vFlow[0].m_vCmd[0].m_vnParam[0] = 1;
    EXPECT_EQ(source.Move()->m_sSpeed, -200);
    EXPECT_EQ(source.Shot()->m_nPower, -999999);
    EXPECT_EQ(source.CondList()->m_vCond[0].m_nValue, 42);
    EXPECT_EQ(source.m_vFlow[0].m_vCmd[0].m_vnParam[0], 5);

    // Assignment is tried both ways: from a bare command the target's parts must vanish, and from
    // a full one they must be made anew instead of shared.
    cEdCmd assigned = MakeFullCmd();
    assigned = MakeCmd(CMD_FAMILY_CHARA, CMD_WAIT);
    EXPECT_EQ(assigned.Move(), nullptr);
    EXPECT_EQ(assigned.Shot(), nullptr);
    EXPECT_EQ(assigned.CondList(), nullptr);
    EXPECT_TRUE(assigned.m_vFlow.empty());
    assigned = source;
    EXPECT_EQ(assigned, source);
    assigned.Shot()->m_cImpact = 3;
    EXPECT_EQ(source.Shot()->m_cImpact, -20);
}

TEST_F(CommandTest, EqualityLooksIntoEveryPart)
{
    const cEdCmd base = MakeFullCmd();
    // Applies one change to a fresh copy of base, so changes don't pile up and each line tests one
    // member by itself.
    auto differs = [&](auto change)
    {
        cEdCmd other(base);
        change(other);
        return other != base;
    };
    EXPECT_TRUE(differs([](cEdCmd& c) { c.Move()->m_cTarget = 1; }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.Shot()->m_bAttack = 1; }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.CondList()->m_cJudge = 1; }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.m_spShot.reset(); }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.m_vnParam.push_back(0); }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.m_vFlow[0].m_cId = 5; }));
    EXPECT_TRUE(differs([](cEdCmd& c) { c.m_strText = "x"; }));
    // The control case: an operator!= that is true for everything would pass all the lines above.
    EXPECT_FALSE(differs([](cEdCmd&) {}));

    // Both without a shot part are equal in that respect.
    cEdCmd a(base);
    cEdCmd b(base);
    // Two null parts must compare as equal without being looked into.
    a.m_spShot.reset();
    b.m_spShot.reset();
    EXPECT_EQ(a, b);
}

// A reference is valid from 0 to one below the list length; other values become 0, not the nearest
// entry. For the list of 9 that means 9 gives 0, 8 is kept and -1 gives 0.
TEST_F(CommandTest, ValidateResetsReferencesPastTheirLists)
{
    cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_WAIT);
    cmd.m_sAnime = 4;  // four animations
    cmd.m_sSound = -1; // negative counts as past the end
    cmd.Validate();
    EXPECT_EQ(cmd.m_sAnime, 0);
    EXPECT_EQ(cmd.m_sSound, 0);
    cmd.m_sAnime = 3;
    cmd.m_sSound = 8;
    cmd.Validate();
    EXPECT_EQ(cmd.m_sAnime, 3);
    EXPECT_EQ(cmd.m_sSound, 8);

    struct cCase
    {
        int m_nFamily;
        int m_nType;
        int m_nListSize;
    };
    // The character rows have different lengths from 3 to 10, so a type checked against the wrong
    // list fails.
    const cCase aCase[] = {
        {CMD_FAMILY_CHARA, CMD_ANIMESET, 3},
        {CMD_FAMILY_CHARA, CMD_ANIME, 4},
        {CMD_FAMILY_CHARA, CMD_EFFECT, 5},
        {CMD_FAMILY_CHARA, CMD_CHARA_EFFECT, 6},
        {CMD_FAMILY_CHARA, CMD_SCREEN_EFFECT, 7},
        {CMD_FAMILY_CHARA, CMD_PICTURE, 8},
        {CMD_FAMILY_CHARA, CMD_SOUND, 9},
        {CMD_FAMILY_CHARA, CMD_BGM, 10},
        {CMD_FAMILY_ITEM, 12, 3},
        {CMD_FAMILY_ITEM, 14, 5},
        {CMD_FAMILY_ITEM, 17, 8},
        {CMD_FAMILY_ITEM, 21, 10},
    };
    for (const cCase& c : aCase)
    {
        cEdCmd past = MakeCmd(c.m_nFamily, c.m_nType, {c.m_nListSize});
        past.Validate();
        EXPECT_EQ(past.m_vnParam.At(0), 0) << c.m_nFamily << "/" << c.m_nType;
        cEdCmd last = MakeCmd(c.m_nFamily, c.m_nType, {c.m_nListSize - 1});
        last.Validate();
        EXPECT_EQ(last.m_vnParam.At(0), c.m_nListSize - 1) << c.m_nFamily << "/" << c.m_nType;
        cEdCmd negative = MakeCmd(c.m_nFamily, c.m_nType, {-1});
        negative.Validate();
        EXPECT_EQ(negative.m_vnParam.At(0), 0) << c.m_nFamily << "/" << c.m_nType;
    }
    // Slot 0 of other types is no database reference.
    cEdCmd loop = MakeCmd(CMD_FAMILY_CHARA, CMD_LOOP, {99, 999});
    // 99 lies past all the lists above, so it would turn into 0 if it were taken for a reference.
    loop.Validate();
    EXPECT_EQ(loop.m_vnParam.At(0), 99);
}

// Validate brings the list to the length of the type: {7, 7, 7} becomes 7, 7 for a loop and 7, 7,
// 7, 0, 0 for a jump. Numbers that stand for no command, such as item type 25 or family 2, end up
// with no parameters.
TEST_F(CommandTest, ValidateGivesTheParameterCountOfTheType)
{
    struct cCase
    {
        int m_nFamily;
        int m_nType;
        size_t m_nCount;
    };
    const cCase aCase[] = {
        {CMD_FAMILY_CHARA, CMD_NONE, 0},
        {CMD_FAMILY_CHARA, CMD_JUMP, 5},
        {CMD_FAMILY_CHARA, CMD_MESSAGE, 18},
        {CMD_FAMILY_CHARA, CMD_LOOP, 2},
        {CMD_FAMILY_CHARA, 40, 0},
        {CMD_FAMILY_CHARA, 255, 0},
        {CMD_FAMILY_ITEM, 0, 0},
        {CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW, 2},
        {CMD_FAMILY_ITEM, 4, 18},
        {CMD_FAMILY_ITEM, 24, 2},
        {CMD_FAMILY_ITEM, 25, 0},
        {2, CMD_MESSAGE, 0},
    };
    for (const cCase& c : aCase)
    {
        cEdCmd cmd = MakeCmd(c.m_nFamily, c.m_nType, {7, 7, 7});
        cmd.Validate();
        EXPECT_EQ(cmd.m_vnParam.size(), c.m_nCount) << c.m_nFamily << "/" << c.m_nType;
        if (c.m_nCount > 3)
        {
            EXPECT_EQ(cmd.m_vnParam[2], 7);
            EXPECT_EQ(cmd.m_vnParam[3], 0);
        }
    }
}

// The time is computed from the positions of the sword type that m_cMoveType selects and replaces
// what was there: 50 becomes 0 for a type without positions.
TEST_F(CommandTest, TheSwordTimeIsTheLengthOfItsStroke)
{
    // Both references point into g_Database, so Validate sees the edits. They dangle after the
    // clear() further down and mustn't be used past it.
    cEdSwordType& noPositions = g_Database.m_vSwordType.At(0);
    noPositions.m_vPos.clear();
    cEdSwordType& longStroke = g_Database.m_vSwordType.At(1);
    longStroke.m_vPos.resize(3);
    longStroke.m_vPos[0].m_nTime = 5000;
    longStroke.m_vPos[1].m_nTime = 5000;
    longStroke.m_vPos[2].m_nTime = -2;

    cEdCmd sword = MakeCmd(CMD_FAMILY_CHARA, CMD_SWORD);
    sword.NewShot();
    sword.m_sTime = 50;
    sword.Validate();
    EXPECT_EQ(sword.m_sTime, 0);

    // Capped after each addition: 5000, 9999, then 9997.
    sword.Shot()->m_cMoveType = 1;
    // Capping just the final sum would give 5000 + 5000 - 2 = 9998, so 9997 proves that the cap
    // works at every step.
    sword.Validate();
    EXPECT_EQ(sword.m_sTime, 9997);

    longStroke.m_vPos[2].m_nTime = 7;
    sword.Validate();
    EXPECT_EQ(sword.m_sTime, 9999);

    sword.Shot()->m_cMoveType = 2; // past the two sword types
    // The selector has to be repaired before the positions are summed: 2 falls back to type 0,
    // whose stroke is empty, so the time is 0 as well.
    sword.Validate();
    EXPECT_EQ(sword.Shot()->m_cMoveType, 0);
    EXPECT_EQ(sword.m_sTime, 0);

    // With no sword types at all, nothing is indexed.
    g_Database.m_vSwordType.clear();
    sword.Shot()->m_cMoveType = 1;
    sword.m_sTime = 12;
    sword.Validate();
    EXPECT_EQ(sword.Shot()->m_cMoveType, 0);
    EXPECT_EQ(sword.m_sTime, 0);
}

// Loading decides by family and type which part a command must have and makes a default one if the
// file has none. The family matters because the numbers overlap: CMD_SHOT in the item family is
// another command and gets no shot part.
TEST_F(CommandTest, ACommandMissingItsPartGetsADefaultOne)
{
    struct cCase
    {
        int m_nFamily;
        int m_nType;
        bool m_bMove;
        bool m_bShot;
        bool m_bCondList;
    };
    const cCase aCase[] = {
        {CMD_FAMILY_CHARA, CMD_WAIT, false, false, false},
        {CMD_FAMILY_CHARA, CMD_STRAIGHT_MOVE, true, false, false},
        {CMD_FAMILY_CHARA, CMD_AVOID_MOVE, true, false, false},
        {CMD_FAMILY_CHARA, CMD_STOP_MOVE, false, false, false},
        {CMD_FAMILY_CHARA, CMD_SHOT, false, true, false},
        {CMD_FAMILY_CHARA, CMD_SUMMON_ITEM, false, true, false},
        {CMD_FAMILY_CHARA, CMD_FLOW_OP, false, false, true},
        {CMD_FAMILY_CHARA, CMD_WARP, true, false, false},
        {CMD_FAMILY_ITEM, CMD_WARP - ITEM_CMD_TYPE_OFFSET, true, false, false},
        {CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW, false, false, false},
        {CMD_FAMILY_ITEM, CMD_SHOT, false, false, false}, // item 11 is グラフィックの変更
    };
    for (const cCase& c : aCase)
    {
        cEdCmd cmd = MakeCmd(c.m_nFamily, c.m_nType);
        SaveAtVersion(cmd, "bare.dat", 779);
        cEdCmd read;
        LoadRecord(read, "bare.dat");
        EXPECT_EQ(read.Move() != nullptr, c.m_bMove) << c.m_nFamily << "/" << c.m_nType;
        EXPECT_EQ(read.Shot() != nullptr, c.m_bShot) << c.m_nFamily << "/" << c.m_nType;
        EXPECT_EQ(read.CondList() != nullptr, c.m_bCondList) << c.m_nFamily << "/" << c.m_nType;
        if (read.Move() != nullptr)
        {
            EXPECT_EQ(*read.Move(), cEdMove());
        }
        if (read.Shot() != nullptr)
        {
            EXPECT_EQ(*read.Shot(), cEdShot());
        }
    }
}

// The first 10 bytes are the version, the member count, the family and the type, just enough to
// know that a shot part is due. The parameter count comes last, so cutting 3 bytes leaves one byte
// of it and the list stays empty.
TEST_F(CommandTest, AFileCutShortStillGivesACommandWithItsPart)
{
    cEdCmd cmd = MakeFullCmd();
    SaveAtVersion(cmd, "whole.dat", 779);
    const std::vector<unsigned char> vBytes = FileBytes("whole.dat");
    for (size_t nLength : {size_t(10), size_t(30), size_t(40), size_t(80), vBytes.size() - 3})
    {
        FILE* fp = win_fopen("cut.dat", "wb");
        std::fwrite(vBytes.data(), 1, nLength, fp);
        std::fclose(fp);
        cEdCmd read;
        LoadRecord(read, "cut.dat");
        EXPECT_NE(read.Shot(), nullptr) << nLength;
        EXPECT_TRUE(read.m_vnParam.empty()) << nLength;
    }
}

// Palette sizes: the common palette (0) and the stage palette (1).
class cTestPalettes : public cPaletteContext
{
public:
    // The six sizes all differ, so a mix-up of palette or kind can change a result. Any number but
    // 0 gets the stage sizes.
    int GetBlockCount(int nPalette) const override { return nPalette == 0 ? 10 : 3; }
    int GetCharaCount(int nPalette) const override { return nPalette == 0 ? 20 : 4; }
    int GetItemCount(int nPalette) const override { return nPalette == 0 ? 30 : 5; }
};

// What replaces an entry past its palette depends on the command: shots and swords have palette
// and item both set to 0, while summons and item pickups go to entry 1.
TEST_F(CommandTest, ValidatePaletteRefsRepairsEntriesPastTheirPalette)
{
    const cTestPalettes palettes;
    struct cShotCase
    {
        unsigned char m_cItemPalette;
        short m_sItem;
        unsigned char m_cPaletteOut;
        short m_sItemOut;
    };
    // The item palette counts from 1 here: 1 is the common palette with 30 items, 2 the stage
    // palette with 5, so 29 and 4 are the last that fit. With 0 or 3 nothing is checked and even
    // 99 stays.
    const cShotCase aShot[] = {{1, 29, 1, 29}, {1, 30, 0, 0},  {2, 5, 0, 0},
                               {2, 4, 2, 4},   {0, 99, 0, 99}, {3, 99, 3, 99}};
    for (int nType : {CMD_SHOT, CMD_SWORD})
    {
        for (const cShotCase& c : aShot)
        {
            cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, nType);
            cmd.NewShot();
            cmd.Shot()->m_cItemPalette = c.m_cItemPalette;
            cmd.Shot()->m_sItem = c.m_sItem;
            cmd.ValidatePaletteRefs(palettes);
            EXPECT_EQ(cmd.Shot()->m_cItemPalette, c.m_cPaletteOut) << nType << " " << c.m_sItem;
            EXPECT_EQ(cmd.Shot()->m_sItem, c.m_sItemOut) << nType << " " << c.m_sItem;
        }
    }

    struct cSummonCase
    {
        int m_nType;
        unsigned char m_cPalette;
        short m_sEntry;
        short m_sEntryOut;
    };
    // Here the palette counts from 0. An entry equal to the size or below 0 becomes 1; palette 2
    // is left unchecked, so its 500 stays.
    const cSummonCase aSummon[] = {
        {CMD_SUMMON_BLOCK, 0, 9, 9}, {CMD_SUMMON_BLOCK, 1, 3, 1},    {CMD_SUMMON_CHARA, 0, 20, 1},
        {CMD_SUMMON_CHARA, 1, 3, 3}, {CMD_SUMMON_ITEM, 1, 5, 1},     {CMD_SUMMON_ITEM, 0, 29, 29},
        {CMD_SUMMON_ITEM, 0, -1, 1}, {CMD_SUMMON_ITEM, 2, 500, 500},
    };
    for (const cSummonCase& c : aSummon)
    {
        cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, c.m_nType);
        cmd.NewShot();
        cmd.Shot()->m_cSummonPalette = c.m_cPalette;
        cmd.Shot()->m_sSummonEntry = c.m_sEntry;
        cmd.ValidatePaletteRefs(palettes);
        EXPECT_EQ(cmd.Shot()->m_sSummonEntry, c.m_sEntryOut) << c.m_nType << " " << c.m_sEntry;
    }

    // アイテムの取得 in both families: parameter 0 the palette, parameter 1 the item.
    for (int nFamily : {CMD_FAMILY_CHARA, CMD_FAMILY_ITEM})
    {
        const int nType = nFamily == CMD_FAMILY_CHARA ? CMD_GET_ITEM : CMD_GET_ITEM - ITEM_CMD_TYPE_OFFSET;
        cEdCmd past = MakeCmd(nFamily, nType, {1, 5});
        past.ValidatePaletteRefs(palettes);
        EXPECT_EQ(past.m_vnParam.At(1), 1);
        cEdCmd fits = MakeCmd(nFamily, nType, {0, 29});
        fits.ValidatePaletteRefs(palettes);
        EXPECT_EQ(fits.m_vnParam.At(1), 29);
    }

    // The flows an item command carries get the same repair.
    cEdCmd change = MakeCmd(CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW, {0, 0});
    // The bad item 77 sits one level down, so the repair has to go from the item command through
    // its flow to the nested command.
    change.m_vFlow.resize(1);
    change.m_vFlow[0].m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_GET_ITEM, {1, 77}));
    change.ValidatePaletteRefs(palettes);
    EXPECT_EQ(change.m_vFlow[0].m_vCmd[0].m_vnParam.At(1), 1);
}

} // namespace
