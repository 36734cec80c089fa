/*
 * Checks the stored layout of move and shot parts, and that files of older versions still read
 * with the behaviour they had. A typical test fills a part, saves it under a chosen version, then
 * inspects the raw bytes or loads the file into a second part and compares. A saved record is a
 * 4-byte version, a 4-byte member count, the members packed without padding and a 4-byte string
 * count, so member offsets are counted from byte 8. Saving can change the part it is given,
 * because validation repairs it in place.
 */
#include "project/database.h"
#include "project/move_shot.h"

#include "cmd_test_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

class EdMoveTest : public cTempFolderTest
{
};

class EdShotTest : public cTempFolderTest
{
};

TEST_F(EdMoveTest, NewPartHoldsItsDefaults)
{
    cEdMove move;
    // A new part's value is not what an old file yields for a member it lacks: mirror turn is 1
    // here, yet reads as 0 from a version 157 file.
    EXPECT_EQ(move.m_bMirrorTurn, 1);
    EXPECT_EQ(move.m_bUseTargetX, 1);
    EXPECT_EQ(move.m_bUseTargetY, 1);
    EXPECT_EQ(move.m_bUntilTarget, 1);
    EXPECT_EQ(move.m_bFlipX, 1);
    EXPECT_EQ(move.m_bFlipY, 0);
    EXPECT_EQ(move.m_bReverseOnTurn, 1);
    EXPECT_EQ(move.m_sSpeed, 10);
    EXPECT_EQ(move.m_dTurnRate, 1.0);
    EXPECT_EQ(move.m_cTarget, 0);
}

TEST_F(EdMoveTest, WritesTheCurrentLayoutWithTheTurnRateAsADouble)
{
    cEdMove move;
    move.m_cSetType = 1;
    move.m_sAngle = -7200;
    move.m_sTargetDotY = 15;
    move.m_sMaxSpeed = 200;
    move.m_dTurnRate = 0.7;
    move.m_bNoMoveAnime = 1;
    move.m_cTarget = 3;
    SaveAtVersion(move, "move.dat", 779);

    const std::vector<unsigned char> vBytes = FileBytes("move.dat");
    // 33 members in 53 bytes, then the string count.
    ASSERT_EQ(vBytes.size(), 4u + 4u + 53u + 4u);
    EXPECT_EQ(WordAt(vBytes, 4), 33);
    // The double starts at byte 43 of the member block, which is not aligned, so it is copied out
    // instead of being read through a cast pointer. It fills bytes 43 to 50, which puts the flag
    // at 51 and the target at 52, the last of the 53.
    double dRate = 0;
    std::memcpy(&dRate, &vBytes[8 + 43], sizeof(dRate));
    EXPECT_EQ(dRate, 0.7);
    EXPECT_EQ(vBytes[8 + 51], 1); // no-move-animation flag
    EXPECT_EQ(vBytes[8 + 52], 3); // target slot, last

    cEdMove read;
    LoadRecord(read, "move.dat");
    EXPECT_EQ(read, move);
    EXPECT_EQ(read.m_dTurnRate, 0.7);
}

// One row holds a file version, the member count it must store and what a reader gets back.
// Version 157 stores 28 members, so mirror turn comes back 0 although 1 was set; version 158
// stores 29 and returns the 1.
struct cMoveGateCase
{
    int m_nVersion;
    int m_nMembers;
    unsigned char m_bMirrorTurn; // read back after storing 1
    unsigned char m_cDistUnit;   // after storing 1
    unsigned char m_bKeepFacing; // after storing 1
    unsigned char m_cTarget;     // after storing 2
};

class EdMoveGateTest : public cTempFolderTest, public testing::WithParamInterface<cMoveGateCase>
{
};

TEST_P(EdMoveGateTest, OldFilesBehaveAsBeforeTheirMissingMembers)
{
    const cMoveGateCase& c = GetParam();
    cEdMove move;
    move.m_bMirrorTurn = 1;
    move.m_cDistUnit = 1;
    move.m_bKeepFacing = 1;
    move.m_bNoMoveAnime = 1;
    move.m_cTarget = 2;
    move.m_sRadius = 7;
    SaveAtVersion(move, "move_old.dat", c.m_nVersion);
    EXPECT_EQ(WordAt(FileBytes("move_old.dat"), 4), c.m_nMembers);

    cEdMove read;
    LoadRecord(read, "move_old.dat");
    EXPECT_EQ(read.m_bMirrorTurn, c.m_bMirrorTurn) << c.m_nVersion;
    EXPECT_EQ(read.m_cDistUnit, c.m_cDistUnit) << c.m_nVersion;
    EXPECT_EQ(read.m_bKeepFacing, c.m_bKeepFacing) << c.m_nVersion;
    // Shares the keep-facing column because both members enter at version 162, where the count
    // goes from 30 to 32.
    EXPECT_EQ(read.m_bNoMoveAnime, c.m_bKeepFacing) << c.m_nVersion;
    EXPECT_EQ(read.m_cTarget, c.m_cTarget) << c.m_nVersion;
    // The radius is stored in every version tested, so a wrong value here means that the members
    // were read out of step.
    EXPECT_EQ(read.m_sRadius, 7);
}

// The versions sit on both sides of each change: 157 and 158, 158 and 159, 161 and 162, 766 and
// 767. A new gated member needs a row just before and just after its version.
INSTANTIATE_TEST_SUITE_P(
    Gates, EdMoveGateTest,
    testing::Values(cMoveGateCase{157, 28, 0, 0, 0, 0}, cMoveGateCase{158, 29, 1, 0, 0, 0},
                    cMoveGateCase{159, 30, 1, 1, 0, 0}, cMoveGateCase{161, 30, 1, 1, 0, 0},
                    cMoveGateCase{162, 32, 1, 1, 1, 0}, cMoveGateCase{766, 32, 1, 1, 1, 0},
                    cMoveGateCase{767, 33, 1, 1, 1, 2}));

TEST_F(EdShotTest, RegistersTheRangeBeforeItsFlagAndTheSummonPaletteAfterTheFailSwitches)
{
    cEdShot shot;
    shot.m_sRange = 0x0201;
    shot.m_bUseRange = 0x33;
    shot.m_bFailOnHero = 0x44;
    shot.m_bFailOnEnemy = 0x55;
    shot.m_cSummonPalette = 0x66;
    shot.m_cAttackFlow = 26;
    SaveAtVersion(shot, "shot.dat", 779);

    const std::vector<unsigned char> vBytes = FileBytes("shot.dat");
    ASSERT_EQ(vBytes.size(), 4u + 4u + 97u + 4u);
    EXPECT_EQ(WordAt(vBytes, 4), 64);
    // Offsets in the member block: count 1, formation 1, formation values 6, ...
    const size_t nRange = 8 + 58;
    // The short 0x0201 is stored low byte first, as 01 02, and its flag 0x33 follows. The three
    // values differ, so a changed order of registration shows up.
    EXPECT_EQ(vBytes[nRange], 0x01);
    EXPECT_EQ(vBytes[nRange + 1], 0x02);
    EXPECT_EQ(vBytes[nRange + 2], 0x33);
    const size_t nFail = 8 + 87;
    EXPECT_EQ(vBytes[nFail], 0x44);
    EXPECT_EQ(vBytes[nFail + 1], 0x55);
    EXPECT_EQ(vBytes[nFail + 2], 0x66);
    EXPECT_EQ(vBytes[8 + 96], 26);

    cEdShot read;
    LoadRecord(read, "shot.dat");
    EXPECT_EQ(read, shot);
}

TEST_F(EdShotTest, ReadsOldFilesWithTheBehaviourTheyHad)
{
    struct cCase
    {
        int m_nVersion;
        unsigned char m_cMoveType;
        unsigned char m_bFailOnEnemy;      // after storing hero 1, enemy 0
        unsigned char m_bSyncScroll;       // after storing 0 (0 when the file lacks it)
        short m_sAccel;                    // after storing 9
        unsigned char m_bPierceBlockChara; // after storing pierce chara 1, block chara 0
        unsigned char m_cFormBase;         // after storing 2
    };
    // Versions 157 and 196 give fail-on-enemy the 1 stored for the hero. Up to 211 scroll sync
    // depends on the move type: 4, 5 and 7 give 1, while 3 and 8 give 0; from 212 the stored 0
    // counts. Acceleration survives from 213, the separate block-character pierce flag from 636
    // and the formation base from 671.
    const cCase aCase[] = {
        {157, 4, 1, 1, 0, 1, 0}, {196, 8, 1, 0, 0, 1, 0}, {197, 5, 0, 1, 0, 1, 0}, {211, 7, 0, 1, 0, 1, 0},
        {211, 3, 0, 0, 0, 1, 0}, {212, 6, 0, 0, 0, 1, 0}, {213, 6, 0, 0, 9, 1, 0}, {635, 0, 0, 0, 9, 1, 0},
        {636, 0, 0, 0, 9, 0, 0}, {670, 0, 0, 0, 9, 0, 0}, {671, 0, 0, 0, 9, 0, 2}, {779, 4, 0, 0, 9, 0, 2},
    };
    for (const cCase& c : aCase)
    {
        cEdShot shot;
        shot.m_bMirrorTurn = 1;
        shot.m_cMoveType = c.m_cMoveType;
        shot.m_bFailOnHero = 1;
        shot.m_bFailOnEnemy = 0;
        shot.m_bSyncScroll = 0;
        shot.m_bUseAccel = 1;
        shot.m_sAccel = 9;
        shot.m_sAccelClone = 9;
        shot.m_bPierceChara = 1;
        shot.m_bPierceBlockChara = 0;
        shot.m_cFormBase = 2;
        shot.m_nPower = 123456;
        SaveAtVersion(shot, "shot_old.dat", c.m_nVersion);

        cEdShot read;
        LoadRecord(read, "shot_old.dat");
        EXPECT_EQ(read.m_bMirrorTurn, c.m_nVersion < 158 ? 0 : 1) << c.m_nVersion;
        EXPECT_EQ(read.m_bFailOnEnemy, c.m_bFailOnEnemy) << c.m_nVersion;
        // The cast prints the move type as a number; an unsigned char would be printed as a
        // character.
        EXPECT_EQ(read.m_bSyncScroll, c.m_bSyncScroll) << c.m_nVersion << " move type " << int(c.m_cMoveType);
        EXPECT_EQ(read.m_sAccel, c.m_sAccel) << c.m_nVersion;
        // The flag was stored as 1 but must read 0 together with the acceleration in files before
        // 213.
        EXPECT_EQ(read.m_bUseAccel, c.m_sAccel != 0 ? 1 : 0) << c.m_nVersion;
        EXPECT_EQ(read.m_bPierceBlockChara, c.m_bPierceBlockChara) << c.m_nVersion;
        EXPECT_EQ(read.m_cFormBase, c.m_cFormBase) << c.m_nVersion;
        EXPECT_EQ(read.m_nPower, 123456) << c.m_nVersion;
    }
}

TEST_F(EdShotTest, ValidateRepairsTheEnlargementAndTheEffect)
{
    const size_t nEffects = g_Database.m_vEffect.size();
    // With two effects or more, the last valid index differs from 0, the value a bad index is
    // reset to.
    ASSERT_GE(nEffects, 2u);
    struct cCase
    {
        signed char m_cEnlarge;
        short m_sEffect;
        signed char m_cEnlargeOut;
        short m_sEffectOut;
    };
    const short sLast = static_cast<short>(nEffects - 1);
    const short sPast = static_cast<short>(nEffects);
    // Enlargement below 1 becomes 1, so 0 and -3 both give 1 while 10 stays. An effect index equal
    // to the list size, or negative, becomes 0; the last index is kept.
    const cCase aCase[] = {{0, 0, 1, 0}, {-3, sLast, 1, sLast}, {10, sPast, 10, 0}, {4, -1, 4, 0}};
    for (const cCase& c : aCase)
    {
        cEdShot shot;
        shot.m_cEnlarge = c.m_cEnlarge;
        shot.m_sEffect = c.m_sEffect;
        SaveAtVersion(shot, "shot_valid.dat", 779);
        // The saved object itself is examined, not a copy read back, since the save repairs it
        // before writing.
        EXPECT_EQ(shot.m_cEnlarge, c.m_cEnlargeOut);
        EXPECT_EQ(shot.m_sEffect, c.m_sEffectOut);
    }
}

TEST_F(EdShotTest, CopiesAreEqualAndIndependent)
{
    cEdShot shot;
    shot.m_asFormParam[2] = 5;
    shot.m_cImpact = -20;
    cEdShot copy(shot);
    EXPECT_EQ(copy, shot);
    copy.m_cImpact = 20;
    EXPECT_NE(copy, shot);
    EXPECT_EQ(shot.m_cImpact, -20);

    cEdShot assigned;
    assigned = shot;
    EXPECT_EQ(assigned.m_asFormParam[2], 5);
    // Only the assigned part is written, so the match with the first one shows that assignment
    // leaves a record that can be saved.
    SaveAtVersion(assigned, "assigned.dat", 779);
    cEdShot read;
    LoadRecord(read, "assigned.dat");
    EXPECT_EQ(read, shot);
}

} // namespace
