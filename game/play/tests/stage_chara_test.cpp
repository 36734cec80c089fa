// Stage characters: their boxes and offsets from the stage's hit ranges, the placement on a cell,
// the motion codes, the run's base speeds, the jump and the activity test.
#include "support/play_fixture.h"

#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

namespace
{

using playtest::cBox;
using playtest::cCharaSpec;
using playtest::cPlaySceneTest;
using playtest::cStageSpec;
using playtest::ExpectBox;

// Checks how a stage character is set up, placed, moved, made to jump and judged active, against
// worked numbers. Some tests set up a bare cStageChara from an entry and read its boxes; others
// add a character to the scene, write its fields directly and call one step such as MoveX, Run or
// Jump. The activity tests depend on order: InActionRange stores the character's own result and
// marks its group, and TestActivity is called after it. Tables that cover a compatibility switch
// set it for every case, because it is a global.
class cStageCharaTest : public cPlaySceneTest
{
protected:
    void TearDown() override
    {
        g_SystemData.m_nCompat260 = 0;
        cPlaySceneTest::TearDown();
    }

    // Graphic 5, faction 2 and an HP of 10 are read back by the box test. nBodyChoice selects
    // which box serves as the body, and a scale of 0 is accepted and ends up as 1.
    static cEdChara Entry(int nFlight, int nBodyChoice, int bBlock = 0, int nScale = 1)
    {
        cEdChara entry;
        entry.m_sGraphic = 5;
        entry.m_cControl = 1;
        entry.m_cFaction = 2;
        entry.m_cFly = static_cast<signed char>(nFlight);
        entry.m_cBodyHitRange = static_cast<signed char>(nBodyChoice);
        entry.m_cBlock = static_cast<signed char>(bBlock);
        entry.m_cGiant = static_cast<signed char>(nScale);
        entry.m_nHp = 10;
        return entry;
    }
};

TEST_F(cStageCharaTest, BoxesFromTheHitRangeSettings)
{
    // The stage's defaults: walking 16 x 24 on the cell's bottom, flying 16 x 16 centred; bodies
    // 12 x 24 (bottom) and 12 x 16 (centred); shots 30 x 30; enemy shots against characters 16 x 16.
    struct
    {
        const char* pszName;
        int nFlight, nBody, bBlock;
        // A 16-dot width centred in the 32-dot cell starts at (32 - 16) / 2 = 8. The walking
        // height of 24 stands on the bottom, so its top is 32 - 24 = 8; the flying 16 is centred,
        // again at 8.
        cBox block; // offsets of the graphic, box size
        // Body and shot offsets count from the corner of the block box, not of the cell. The
        // 30-dot shot box starts at dot 1 of the cell, so 1 - 8 = -7; the 12-dot body starts at
        // dot 10, so 10 - 8 = 2.
        cBox body;
        cBox shot;
    } const aCases[] = {
        {"walking", 0, 0, 0, {8, 8, 16, 24}, {2, 0, 12, 24}, {-7, -7, 30, 30}},
        {"flying", 2, 0, 0, {8, 8, 16, 16}, {2, 0, 12, 16}, {-7, -7, 30, 30}},
        {"body as the shot box", 0, 1, 0, {8, 8, 16, 24}, {-7, -7, 30, 30}, {-7, -7, 30, 30}},
        {"body as the enemy shots", 0, 2, 0, {8, 8, 16, 24}, {0, 0, 16, 16}, {-7, -7, 30, 30}},
        {"body as the graphic", 0, 3, 0, {8, 8, 16, 24}, {-8, -8, 32, 32}, {-7, -7, 30, 30}},
        {"unknown body choice", 0, 9, 0, {8, 8, 16, 24}, {0, 0, 0, 0}, {-7, -7, 30, 30}},
        // A block character whatever its body choice: no body box, a full shot box.
        {"block", 0, 0, 1, {0, 0, 32, 32}, {0, 0, 0, 0}, {0, 0, 32, 32}},
        {"flying block", 1, 2, 1, {0, 0, 32, 32}, {0, 0, 0, 0}, {0, 0, 32, 32}},
    };
    for (const auto& c : aCases)
    {
        cStageChara chara;
        chara.SetUpStageChara(7, Entry(c.nFlight, c.nBody, c.bBlock), nullptr, 100.0, 200.0, 0);
        EXPECT_EQ(chara.m_nGraphOfsX, c.block.m_nOfsX) << c.pszName;
        EXPECT_EQ(chara.m_nGraphOfsY, c.block.m_nOfsY) << c.pszName;
        EXPECT_EQ(chara.m_nBoxW, c.block.m_nW) << c.pszName;
        EXPECT_EQ(chara.m_nBoxH, c.block.m_nH) << c.pszName;
        EXPECT_EQ(chara.m_nGraphW, 32) << c.pszName;
        ExpectBox(chara.m_BodyBox, c.body, c.pszName);
        ExpectBox(chara.m_ShotBox, c.shot, c.pszName);
        EXPECT_EQ(chara.m_ShotBox.m_nBaseOfsX, c.shot.m_nOfsX) << c.pszName;
        EXPECT_EQ(chara.m_ShotBox.m_nBaseW, c.shot.m_nW) << c.pszName;
        EXPECT_EQ(chara.m_nId, 7);
        EXPECT_EQ(chara.m_nFaction, 2);
        EXPECT_EQ(chara.m_nGraphic, 5);
        EXPECT_EQ(chara.m_nHP, 10);
        EXPECT_EQ(chara.m_dHomeX, 100.0);
        // Walking characters start in their walking animation, flying ones in their flying one.
        EXPECT_EQ(chara.m_Anime.GetAnimation(), c.nFlight ? 0 : 1) << c.pszName;
    }
}

TEST_F(cStageCharaTest, BoxPositionSettingsAndScale)
{
    g_LoadedStage.m_nEnemyBlockBoxPos[1] = 1; // flying boxes on the cell's bottom too
    // Index 0 is the walking setting and index 1 the flying one. A centred body of 24 dots starts
    // at (32 - 24) / 2 = 4 in the cell, and 4 - 8 = -4 from the block box.
    g_LoadedStage.m_nEnemyCharaBoxPos[0] = 0; // walking bodies centred
    cStageChara flying;
    flying.SetUpStageChara(1, Entry(1, 0), nullptr, 0.0, 0.0, 0);
    EXPECT_EQ(flying.m_nGraphOfsY, 16);
    cStageChara walking;
    walking.SetUpStageChara(2, Entry(0, 0), nullptr, 0.0, 0.0, 0);
    ExpectBox(walking.m_BodyBox, {2, -4, 12, 24}, "centred body");

    // An entry with scale 0 is one of scale 1, and says so.
    cStageChara zero;
    zero.SetUpStageChara(3, Entry(0, 0, 0, 0), nullptr, 0.0, 0.0, 0);
    EXPECT_EQ(zero.m_Entry.m_cGiant, 1);
    EXPECT_EQ(zero.m_nBoxW, 16);

    // Scaled: the boxes grow from their bases; a block character's cover its whole block box.
    cStageChara big;
    // Scale 2 doubles the offsets as well as the sizes: the shot box goes from -7 and 30 to -14
    // and 60. The body is still the centred one set above, so its -4 becomes -8.
    big.SetUpStageChara(4, Entry(0, 0, 0, 2), nullptr, 0.0, 0.0, 0);
    EXPECT_EQ(big.m_nBoxW, 32);
    EXPECT_EQ(big.m_nBoxH, 48);
    ExpectBox(big.m_BodyBox, {2 * 2, 2 * -4, 24, 48}, "scaled body");
    ExpectBox(big.m_ShotBox, {-14, -14, 60, 60}, "scaled shot");
    // The base keeps the unscaled width, so a scale is applied to 30 and not to an already
    // enlarged box.
    EXPECT_EQ(big.m_ShotBox.m_nBaseW, 30);
    cStageChara bigBlock;
    bigBlock.SetUpStageChara(5, Entry(0, 0, 1, 3), nullptr, 0.0, 0.0, 0);
    // 3 x 32 = 96 for both boxes. At scale 1 a block character's body box is empty instead.
    ExpectBox(bigBlock.m_BodyBox, {0, 0, 96, 96}, "block body");
    ExpectBox(bigBlock.m_ShotBox, {0, 0, 96, 96}, "block shot");
}

TEST_F(cStageCharaTest, HeldItemAndActionRangeWords)
{
    cActState item;
    item.m_nGraphic = 33;
    item.m_bPresent = 1;
    item.m_Item.m_sFrame = 4;
    // Pairs of ignore X and ignore Y for m_cActRange 0 to 3: 1 ignores the vertical range, 2 the
    // horizontal one and 3 both.
    const int aExpect[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int nRange = 0; nRange < 4; ++nRange)
    {
        cEdChara entry = Entry(0, 0);
        entry.m_cActRange = static_cast<signed char>(nRange);
        cStageChara chara;
        chara.SetUpStageChara(1, entry, &item, 0.0, 0.0, 0);
        EXPECT_EQ(chara.HeldItem().m_nGraphic, 33);
        EXPECT_EQ(chara.HeldItem().m_bPresent, 1);
        EXPECT_EQ(chara.HeldItem().m_Item.m_sFrame, 4);
        EXPECT_EQ(chara.m_nSignCount, 0);
        EXPECT_EQ(chara.m_bIgnoreX, aExpect[nRange][0]) << nRange;
        EXPECT_EQ(chara.m_bIgnoreY, aExpect[nRange][1]) << nRange;
    }
    cStageChara empty;
    // Something held from before: a set-up without an item has to clear it, not leave it as it
    // was.
    empty.HeldItem().m_nGraphic = 9;
    empty.SetUpStageChara(1, Entry(0, 0), nullptr, 0.0, 0.0, 0);
    EXPECT_EQ(empty.HeldItem().m_nGraphic, 0);
    EXPECT_EQ(empty.HeldItem().m_bPresent, 0);
}

TEST_F(cStageCharaTest, PlaceAtCellKeepsTheFeetAsTheCharacterGrows)
{
    struct
    {
        // bOldGrow is copied into m_nCompat260 and matters only to the flying cases here. At scale
        // 3 the top is 456 - 48 = 408 with the switch off and 456 - 32 = 424 with it on. The box
        // is 48 high, so the first ends at 455 and the second at 471, where a flying box of scale
        // 1 ends.
        int nFlight, nScale, bOldGrow;
        double dX, dY;
    } const aCases[] = {
        // Column 3, row 4: the cell's left at 13 x 32, its top at 14 x 32.
        {0, 1, 0, 13 * 32 + 8 + 0.5, 14 * 32 + 8},
        // Twice the size: half a base box to the left, the bottom where it was.
        {0, 2, 0, 13 * 32 + 8 + 0.5 - 8, 14 * 32 + 8 - 24},
        {0, 2, 1, 13 * 32 + 8 + 0.5 - 8, 14 * 32 + 8 - 24},
        // Flying, centred in the cell: the graphic's height or, with the old switch, the box's.
        {1, 3, 0, 13 * 32 + 8 + 0.5 - 16, 14 * 32 + 8 - 2 * 24},
        {1, 3, 1, 13 * 32 + 8 + 0.5 - 16, 14 * 32 + 8 - 2 * 16},
    };
    for (const auto& c : aCases)
    {
        g_SystemData.m_nCompat260 = c.bOldGrow;
        cStageChara chara;
        chara.SetUpStageChara(1, Entry(c.nFlight, 0, 0, c.nScale), nullptr, 0.0, 0.0, 0);
        // For the walking character of scale 2 the left becomes 424.5 - 8 = 416.5 and the top 456
        // - 24 = 432. Its box ends at 432 + 48 - 1 = 479, the same bottom as 456 + 24 - 1 at scale
        // 1.
        chara.PlaceAtCell(3, 4);
        EXPECT_DOUBLE_EQ(chara.m_dX, c.dX) << c.nFlight << c.nScale << c.bOldGrow;
        EXPECT_DOUBLE_EQ(chara.m_dY, c.dY) << c.nFlight << c.nScale << c.bOldGrow;
        EXPECT_DOUBLE_EQ(chara.m_dRight, c.dX + chara.m_nBoxW - 1);
        EXPECT_DOUBLE_EQ(chara.m_dBottom, c.dY + chara.m_nBoxH - 1);
        // The contact boxes follow from the whole dot of the block box.
        EXPECT_EQ(chara.m_BodyBox.m_dLeft, static_cast<int>(c.dX) + chara.m_BodyBox.m_nOfsX);
        EXPECT_EQ(chara.m_BodyBox.m_dBottom,
                  static_cast<int>(c.dY) + chara.m_BodyBox.m_nOfsY + chara.m_BodyBox.m_nH - 1);
        EXPECT_EQ(chara.m_ShotBox.m_dRight,
                  static_cast<int>(c.dX) + chara.m_ShotBox.m_nOfsX + chara.m_ShotBox.m_nW - 1);
        // Cells are 32 dots wide, so the whole dot shifted by 5 is the column: 424 >> 5 = 13 in
        // the first case.
        EXPECT_EQ(chara.m_nCellL, static_cast<int>(c.dX) >> 5);
    }
}

TEST_F(cStageCharaTest, MoveCodes)
{
    // The map is 40 + 20 blocks wide (1920 dots) and 20 + 20 high (1280); the stage runs from 320
    // to 1600 across and to 960 down; the view stands at (320, 320).
    struct
    {
        const char* pszName;
        int nFlight;
        double dX, dY, dVX, dVY;
        // In these cases 0 is free movement, 4 an end of the map sideways, 7 a walking character
        // past the stage's bottom, 5 a flying one below the stage and 8 a flying one at the map's
        // top or bottom.
        int nCodeX, nCodeY;
    } const aCases[] = {
        {"inside the view", 0, 400.5, 500.0, 1.0, 0.0, 0, 0},
        {"the map's left end", 0, 3.0, 500.0, -5.0, 0.0, 4, 0},
        {"the map's right end", 0, 1900.0, 500.0, 5.0, 0.0, 4, 0},
        {"walking below the stage", 0, 400.5, 950.0, 0.0, 0.0, 0, 7},
        {"walking at the map's bottom", 0, 400.5, 1270.0, 0.0, 0.0, 0, 7},
        {"flying below the stage", 2, 400.5, 950.0, 0.0, 0.0, 0, 5},
        {"flying at the map's top", 2, 400.5, 2.0, 0.0, -5.0, 0, 8},
        {"flying at the map's bottom", 2, 400.5, 1270.0, 0.0, 0.0, 0, 8},
    };
    for (const auto& c : aCases)
    {
        cCharaSpec spec;
        spec.m_nFlight = c.nFlight;
        cStageChara& chara = AddStageChara(spec);
        // At y 950 the walking box of 24 dots ends at 973, already past the stage's 960, although
        // its top is still inside.
        chara.m_dX = c.dX;
        chara.m_dY = c.dY;
        chara.m_dVX = c.dVX;
        chara.m_dVY = c.dVY;
        EXPECT_EQ(chara.MoveX(), c.nCodeX) << c.pszName;
        EXPECT_EQ(chara.MoveY(), c.nCodeY) << c.pszName;
    }
}

TEST_F(cStageCharaTest, HorizontalMotionTakesImpactBeforeInertia)
{
    cStageChara& chara = AddStageChara(cCharaSpec{5, 5});
    const double dX = chara.m_dX;
    chara.m_dForceVX = 2.0;
    chara.m_dInertiaX = 3.0;
    chara.m_dFriction = 0.5;
    chara.m_bFrictionX = 1;
    // With a force speed set, MoveX moves by it alone: 2 dots, with neither the inertia nor the
    // friction taking part.
    chara.MoveX();
    EXPECT_DOUBLE_EQ(chara.m_dX, dX + 2.0);
    EXPECT_DOUBLE_EQ(chara.m_dInertiaX, 3.0) << "an impact leaves the inertia alone";

    chara.m_dForceVX = 0.0;
    chara.m_dVX = 0.0;
    // Friction comes off before the move: 3 - 0.5 = 2.5, and that is the distance covered, so the
    // total is 2 + 2.5 = 4.5.
    chara.MoveX();
    EXPECT_DOUBLE_EQ(chara.m_dInertiaX, 2.5);
    EXPECT_DOUBLE_EQ(chara.m_dX, dX + 4.5);
    chara.m_bFrictionX = 0;
    chara.m_dVX = 0.0;
    chara.MoveX();
    EXPECT_DOUBLE_EQ(chara.m_dInertiaX, 2.5);

    // Vertically the inertia speed only carries a flying character.
    const double dY = chara.m_dY;
    chara.m_dInertiaY = 1.0;
    chara.m_dVY = 0.0;
    chara.MoveY();
    EXPECT_DOUBLE_EQ(chara.m_dY, dY);
    // The only field changed between the two MoveY calls, so it alone decides whether the vertical
    // inertia counts.
    chara.m_bFlying = 1;
    chara.MoveY();
    EXPECT_DOUBLE_EQ(chara.m_dY, dY + 1.0);
}

TEST_F(cStageCharaTest, RunSetsTheBaseSpeedsAndReportsHp)
{
    cStageSpec stage;
    stage.m_nAutoSpeedX = 20; // 2 dots a frame, 1 a sub-step
    MakeStage(stage);
    struct
    {
        const char* pszName;
        // bOld goes into m_nCompat212, which keeps the scroll speed from even a synced character.
        // Standing at the scroll's edge has the same effect.
        int bOld, bSync, nFlight, bAtEdge;
        double dVX, dVY;
    } const aCases[] = {
        {"synced walking", 0, 1, 0, 0, 1.0, 3.0},
        {"synced flying", 0, 1, 2, 0, 1.0, 0.0},
        {"synced at the scroll's end", 0, 1, 0, 1, 0.0, 3.0},
        {"not synced walking", 0, 0, 0, 0, 0.0, 3.0},
        {"not synced flying", 0, 0, 2, 0, 0.0, 0.0},
        {"old scroll behaviour", 1, 1, 2, 0, 0.0, 0.0},
    };
    for (const auto& c : aCases)
    {
        g_SystemData.m_nCompat212 = c.bOld;
        Scene().m_ScrollX.m_bAtEdge = c.bAtEdge;
        cCharaSpec spec;
        spec.m_nFlight = c.nFlight;
        cStageChara& chara = AddStageChara(spec);
        chara.m_bScrollSync = c.bSync;
        // The 9 is replaced in each case, by the scroll speed of 1 or by 0. The vertical 3
        // survives in a walking character and is zeroed in a flying one.
        chara.m_dVX = 9.0;
        chara.m_dVY = 3.0;
        chara.m_nHP = 4;
        EXPECT_EQ(chara.Run(0), 0) << c.pszName;
        EXPECT_DOUBLE_EQ(chara.m_dVX, c.dVX) << c.pszName;
        EXPECT_DOUBLE_EQ(chara.m_dVY, c.dVY) << c.pszName;
    }
    g_SystemData.m_nCompat212 = 0;

    cStageChara& chara = AddStageChara(cCharaSpec());
    chara.m_bMoveByCmd = 1;
    chara.m_bFrictionX = 0;
    chara.m_bAnimByCmd = 1;
    chara.m_nSafeSteps = 2;
    Scene().m_bCheckHp = 1;
    chara.m_nHP = 0;
    // With an HP of 0 and the scene's m_bCheckHp set, Run returns 1 and clears that request. It
    // also resets the movement, friction and animation fields set above, so a command must set
    // them again if they are to hold for another step.
    EXPECT_EQ(chara.Run(0), 1);
    EXPECT_EQ(chara.m_bMoveByCmd, 0);
    EXPECT_EQ(chara.m_bFrictionX, 1);
    EXPECT_EQ(chara.m_bAnimByCmd, 0);
    EXPECT_EQ(chara.m_nSafeSteps, 1);
    EXPECT_EQ(Scene().m_bCheckHp, 0);
    EXPECT_EQ(Scene().m_FlowContext.m_pChara, nullptr);
    chara.Run(0);
    chara.Run(0);
    // The countdown stops at 0: the runs take it from 2 to 1 to 0, and the third leaves it there.
    EXPECT_EQ(chara.m_nSafeSteps, 0);
}

TEST_F(cStageCharaTest, RunFallsBackToTheIdleAnimationWhenStill)
{
    cStageChara& chara = AddStageChara(cCharaSpec());
    // Animation 5 is neither of the idle ones, so the fall-back is visible: 0 for a character on
    // the ground, 2 for a flying one.
    chara.m_Anime.Set(5, true);
    chara.m_dInertiaX = 0.5;
    chara.Run(0);
    EXPECT_EQ(chara.m_Anime.GetAnimation(), 5) << "moving by inertia";
    chara.m_dInertiaX = 0.0;
    chara.Run(0);
    EXPECT_EQ(chara.m_Anime.GetAnimation(), 0);
    chara.m_bFlying = 1;
    chara.Run(0);
    EXPECT_EQ(chara.m_Anime.GetAnimation(), 2);
}

TEST_F(cStageCharaTest, JumpTakesOffOnTheGroundAndWaitsInTheAir)
{
    // N = 2: an airborne jump gives up after 4 x N = 8 sub-steps.
    struct
    {
        const char* pszName;
        // A command already begun waits in the air and ends, with m_nRemain at 0, once the
        // character rides a block character. One not yet begun goes by m_nCounter: at 7 it keeps
        // waiting, at 8 it gives up, setting m_nRemain to 0 and m_bBegun to 1. With bOld, copied
        // into m_nCompat747, it still waits at 8.
        int bOld, bFalling, bRiding, bBegun, nCounter;
        int bTakesOff, nRemain, bBegunAfter;
    } const aCases[] = {
        {"on the ground", 0, 0, 0, 0, 0, 1, 5, 1},
        {"taken off, still in the air", 0, 1, 0, 1, 3, 0, 5, 1},
        {"taken off, landed on a block character", 0, 1, 1, 1, 3, 0, 0, 1},
        {"in the air, waiting", 0, 1, 0, 0, 7, 0, 5, 0},
        {"in the air, given up", 0, 1, 0, 0, 8, 0, 0, 1},
        {"old: in the air", 1, 1, 0, 0, 8, 0, 5, 0},
        {"old: on the ground", 1, 0, 0, 0, 0, 1, 5, 1},
    };
    for (const auto& c : aCases)
    {
        g_SystemData.m_nCompat747 = c.bOld;
        cStageChara& chara = AddStageChara(cCharaSpec());
        chara.m_bFalling = c.bFalling;
        chara.m_bRiding = c.bRiding;
        chara.m_bHeadBump = 1;
        chara.m_bCmdJump = 0;
        // Differs from the command's speed, so 0.25 afterwards means Jump left the speed alone and
        // -6 means the character took off.
        chara.m_dVY = 0.25;
        cCmdInst cmd;
        cmd.m_dSpeed = -6.0;
        cmd.m_nRemain = 5;
        cmd.m_bBegun = c.bBegun;
        cmd.m_nCounter = c.nCounter;
        if (!c.bFalling)
            chara.m_bHeadBump = 0; // standing: nothing keeps it in the air
        chara.Jump(&cmd);
        EXPECT_EQ(chara.m_dVY, c.bTakesOff ? -6.0 : 0.25) << c.pszName;
        EXPECT_EQ(chara.m_bJumping, c.bTakesOff) << c.pszName;
        EXPECT_EQ(chara.m_bJumpRising, c.bTakesOff) << c.pszName;
        EXPECT_EQ(cmd.m_nRemain, c.nRemain) << c.pszName;
        EXPECT_EQ(cmd.m_bBegun, c.bBegunAfter) << c.pszName;
        if (c.bTakesOff)
        {
            EXPECT_EQ(chara.m_bRiding, 0) << c.pszName;
        }
    }
}

TEST_F(cStageCharaTest, ActivityTest)
{
    // The view covers columns 0 to 19 and rows 0 to 14 of the stage.
    cVector<uint8_t>& marks = Scene().m_GroupMarks;
    struct
    {
        const char* pszName;
        int nColumn, nFlight, nJudge, bRising, bActedOnce, bFalling;
        // The two can differ: out of the view, a walking character still acts while it rises in a
        // jump, or while it falls if it has acted before. A flying one that rises does not.
        int bInRange, bActs;
    } const aCases[] = {
        {"in view", 3, 0, 0, 0, 0, 0, 1, 1},
        {"out of view", 30, 0, 0, 0, 0, 0, 0, 0},
        {"walking mid-jump out of view", 30, 0, 0, 1, 0, 0, 0, 1},
        {"flying and rising out of view", 30, 2, 0, 1, 0, 0, 0, 0},
        {"walking, acted before, falling", 30, 0, 0, 0, 1, 1, 0, 1},
        {"walking, acted before, standing", 30, 0, 0, 0, 1, 0, 0, 0},
        {"walking, falling, never acted", 30, 0, 0, 0, 0, 1, 0, 0},
        {"judgement 2 acts as 0", 30, 0, 2, 0, 0, 0, 0, 0},
    };
    for (const auto& c : aCases)
    {
        cCharaSpec spec;
        spec.m_nColumn = c.nColumn;
        spec.m_nRow = 5;
        spec.m_nFlight = c.nFlight;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cActCondType = static_cast<signed char>(c.nJudge);
        chara.m_bJumpRising = c.bRising;
        chara.m_bFalling = c.bFalling;
        chara.m_bActedOnce = c.bActedOnce;
        EXPECT_EQ(chara.InActionRange(marks), c.bInRange) << c.pszName;
        EXPECT_EQ(chara.m_nActWord, c.bInRange) << c.pszName;
        EXPECT_EQ(chara.TestActivity(marks), c.bActs) << c.pszName;
        // Set when the character acts, and not taken back when it stops acting.
        EXPECT_EQ(chara.m_bActedOnce, c.bActs || c.bActedOnce) << c.pszName;
    }
}

TEST_F(cStageCharaTest, OnceActedWithJudgementOneItActsEverywhere)
{
    cCharaSpec spec;
    spec.m_nColumn = 3;
    spec.m_nRow = 5;
    cStageChara& chara = AddStageChara(spec);
    chara.m_Entry.m_cActCondType = 1;
    cVector<uint8_t>& marks = Scene().m_GroupMarks;
    // The left and right edges are stored apart, so both are moved to keep the box intact. The
    // view is 20 x 32 = 640 dots wide, so 2000 dots take the character well out of it.
    chara.m_dX += 2000.0;
    chara.m_dRight += 2000.0;
    EXPECT_EQ(chara.InActionRange(marks), 0);
    EXPECT_EQ(chara.TestActivity(marks), 0);
    chara.m_dX -= 2000.0;
    chara.m_dRight -= 2000.0;
    EXPECT_EQ(chara.InActionRange(marks), 1);
    EXPECT_EQ(chara.TestActivity(marks), 1);
    // Acting once with type 1 sets both ignore flags, which is why the character still counts as
    // in range below, 2000 dots to the right and 3000 down.
    EXPECT_EQ(chara.m_bIgnoreX, 1);
    EXPECT_EQ(chara.m_bIgnoreY, 1);
    chara.m_dX += 2000.0;
    chara.m_dRight += 2000.0;
    chara.m_dY += 3000.0;
    chara.m_dBottom += 3000.0;
    EXPECT_EQ(chara.InActionRange(marks), 1);
    EXPECT_EQ(chara.TestActivity(marks), 1);
}

TEST_F(cStageCharaTest, AGroupInRangeWakesItsOtherMembers)
{
    cVector<uint8_t>& marks = Scene().m_GroupMarks;
    cCharaSpec near;
    near.m_nColumn = 3;
    cCharaSpec far;
    far.m_nColumn = 35;
    cStageChara& a = AddStageChara(near);
    cStageChara& b = AddStageChara(far);
    cStageChara& other = AddStageChara(far);
    for (cStageChara* p : {&a, &b})
    {
        p->m_Entry.m_bGroup = 1;
        p->m_Entry.m_sGroupNo = 5;
    }
    other.m_Entry.m_bGroup = 1;
    other.m_Entry.m_sGroupNo = 6;
    EXPECT_EQ(b.InActionRange(marks), 0);
    EXPECT_EQ(b.TestActivity(marks), 0);
    EXPECT_EQ(a.InActionRange(marks), 1);
    EXPECT_EQ(marks.At(5), 1);
    // The range check of a marked group 5, so b acts now without a new check of its own. Range
    // checks therefore have to come before the activity tests, or a member tested early would miss
    // the mark.
    EXPECT_EQ(b.TestActivity(marks), 1);
    EXPECT_EQ(other.InActionRange(marks), 0);
    EXPECT_EQ(other.TestActivity(marks), 0);
}

TEST_F(cStageCharaTest, BoxOverlapsCountsTheEdges)
{
    cStageChara& chara = AddStageChara(cCharaSpec());
    // A 16 x 24 box whose last dots are 115 and 223. Sharing a single corner point counts as
    // overlap, while a box that starts at 115.1 or ends at 199.9 just misses.
    chara.m_dX = 100.0;
    chara.m_dY = 200.0;
    chara.m_dRight = 115.0;
    chara.m_dBottom = 223.0;
    EXPECT_EQ(chara.BoxOverlaps(115.0, 223.0, 140.0, 240.0), 1);
    EXPECT_EQ(chara.BoxOverlaps(80.0, 180.0, 100.0, 200.0), 1);
    EXPECT_EQ(chara.BoxOverlaps(115.1, 200.0, 140.0, 240.0), 0);
    EXPECT_EQ(chara.BoxOverlaps(100.0, 150.0, 110.0, 199.9), 0);
    EXPECT_EQ(chara.BoxOverlaps(105.0, 205.0, 106.0, 206.0), 1);
}

} // namespace
