// Block characters as scenarios over a few sub-steps: riding and being carried, landing (also too
// fast for one sub-step), wedged and squeezed, a head push that crushes, the flying modes, pushed
// from both sides in the air, the un-sticking and the end of a ride.
#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/tests/support/play_fixture.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using playtest::cCharaSpec;

class cBlockCharaTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        ClearBlocks();
    }

    static void Put(cChara& chara, double dX, double dY)
    {
        chara.m_dX = dX;
        chara.m_dY = dY;
        chara.AfterMoveX();
        chara.AfterMoveY();
        chara.SavePosition();
    }
    cStageChara& Add(double dX, double dY, int nW, int nH, int nFlight)
    {
        cCharaSpec spec;
        spec.m_nColumn = 5;
        spec.m_nRow = 5;
        spec.m_nBoxW = nW;
        spec.m_nBoxH = nH;
        spec.m_nFlight = nFlight;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cGiant = 1;
        Put(chara, dX, dY);
        return chara;
    }
    // A walking block character (or a flying one), its box w x h at (x, y).
    cStageChara& Block(double dX, double dY, int nW, int nH, int nFlight = 0)
    {
        cStageChara& block = Add(dX, dY, nW, nH, nFlight);
        block.m_Entry.m_cBlock = 1;
        return block;
    }
    // The character that meets them: 24 x 30, walking unless told.
    cStageChara& Walker(double dX, double dY, int nFlight = 0) { return Add(dX, dY, 24, 30, nFlight); }

    // One sub-step of the frame's order for these characters: the block characters move first,
    // then the character is carried by its ride, moves, and meets the block characters. The speeds
    // of the character are those of this sub-step only.
    int SubStep(cChara& chara, double dVX = 0.0, double dVY = 0.0)
    {
        for (cStageChara& other : g_StageCharas)
        {
            if (!other.m_Entry.m_cBlock)
                continue;
            other.SavePosition();
            other.m_dX += other.m_dVX;
            other.AfterMoveX();
            other.m_dY += other.m_dVY;
            other.AfterMoveY();
        }
        chara.ClearPushWords();
        chara.SavePosition();
        chara.m_dVX = dVX;
        chara.m_dVY = dVY;
        if (chara.m_bRiding)
            Scene().CarryRider(chara);
        chara.m_dX += chara.m_dVX;
        chara.AfterMoveX();
        chara.m_dY += chara.m_dVY;
        chara.AfterMoveY();
        return Scene().ProcessBlockCharas(chara);
    }
    // The character standing on the block character, riding it since the last sub-step.
    static void StandOn(cChara& chara, const cStageChara& block)
    {
        Put(chara, chara.m_dX, block.m_dY - chara.m_nBoxH);
        chara.m_bRiding = 1;
        chara.m_nWalkWork2 = block.m_nId;
        chara.m_RideRef.m_dLeft = block.m_dX;
        chara.m_RideRef.m_dTop = block.m_dY;
        chara.m_RideRef.m_dRight = block.m_dRight;
        chara.m_RideRef.m_dBottom = block.m_dBottom;
    }
};

TEST_F(cBlockCharaTest, CarriedByExactlyTheRideMotion)
{
    struct
    {
        const char* pszCase;
        int nFlight;
        int bFalling;
        double dVX, dVY;
        double dRiderVY; // how far the rider moves down in a sub-step
    } const cases[] = {
        {"walking ride, sideways", 0, 0, 1.5, 0.0, 0.0},
        // A walking ride that sinks leaves the rider standing above it (still riding within 5
        // dots); one that rises lifts it by landing it again.
        {"walking ride sinking", 0, 0, -0.75, 0.5, 0.0},
        {"walking ride rising", 0, 0, 0.25, -1.0, -1.0},
        {"falling ride", 0, 1, 0.0, 0.5, 0.5},
        {"flying ride rising", 2, 0, 0.25, -1.0, -1.0},
        {"flying ride sinking", 2, 0, -1.0, 0.75, 0.75},
    };
    for (const auto& c : cases)
    {
        g_StageCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
        cStageChara& ride = Block(600.0, 520.0, 96, 16, c.nFlight);
        ride.m_dVX = c.dVX;
        ride.m_dVY = c.dVY;
        ride.m_bFalling = c.bFalling;
        cStageChara& rider = Walker(620.0, 0.0);
        StandOn(rider, ride);
        const double dX = rider.m_dX, dY = rider.m_dY;
        for (int i = 1; i <= 4; ++i)
        {
            EXPECT_EQ(SubStep(rider), 0) << c.pszCase;
            EXPECT_DOUBLE_EQ(rider.m_dX, dX + i * c.dVX) << c.pszCase << ", sub-step " << i;
            EXPECT_DOUBLE_EQ(rider.m_dY, dY + i * c.dRiderVY) << c.pszCase << ", sub-step " << i;
            EXPECT_EQ(rider.m_bRiding, 1) << c.pszCase;
            EXPECT_DOUBLE_EQ(rider.m_RideRef.m_dLeft, ride.m_dX) << c.pszCase;
        }
    }

    // A flying rider is not carried.
    cStageChara& ride = Block(600.0, 700.0, 96, 16);
    ride.m_dVX = 2.0;
    cStageChara& flyer = Walker(620.0, 0.0, 2);
    StandOn(flyer, ride);
    const double dX = flyer.m_dX;
    Scene().CarryRider(flyer);
    EXPECT_EQ(flyer.m_dVX, 0.0);
    EXPECT_EQ(flyer.m_dX, dX);
}

TEST_F(cBlockCharaTest, LandingAndTheEndOfTheRide)
{
    cStageChara& ride = Block(600.0, 520.0, 64, 16);
    cStageChara& rider = Walker(610.0, 520.0 - 30 + 0.25);
    rider.m_bJumping = rider.m_bFalling = 1;
    rider.m_nNoFloor = 7;
    // Falling slowly: the feet enter the top of the block character and are put on it.
    EXPECT_EQ(SubStep(rider, 0.0, 0.75), 0);
    EXPECT_EQ(rider.m_bRiding, 1);
    EXPECT_DOUBLE_EQ(rider.m_dY, 520.0 - 30);
    EXPECT_EQ(rider.m_dVY, 0.0);
    EXPECT_EQ(rider.m_nNoFloor, 0);
    EXPECT_EQ(rider.m_bJumping + rider.m_bFalling, 0);
    EXPECT_EQ(rider.m_nWalkWork2, ride.m_nId);
    EXPECT_DOUBLE_EQ(rider.m_RideRef.m_dLeft, ride.m_dX);

    // Standing on it: the ride is kept while it is within 5 dots under the feet.
    EXPECT_EQ(SubStep(rider), 0);
    EXPECT_EQ(rider.m_bRiding, 1);
    // Another block character under the feet takes over when the first one leaves.
    cStageChara& next = Block(660.0, 520.0, 64, 16);
    ride.m_dY = 700.0;
    ride.AfterMoveY();
    EXPECT_EQ(SubStep(rider, 40.0), 0);
    EXPECT_EQ(rider.m_bRiding, 1);
    EXPECT_EQ(rider.m_nWalkWork2, next.m_nId);
    // Nothing under the feet: the ride ends and the walking moves are asked to turn.
    next.m_bDead = 1;
    rider.m_nWalkWork1 = 0;
    EXPECT_EQ(SubStep(rider), 0);
    EXPECT_EQ(rider.m_bRiding, 0);
    EXPECT_EQ(rider.m_nWalkWork1, 1);

    // An impact upwards ends a ride too.
    next.m_bDead = 0;
    StandOn(rider, next);
    rider.m_dForceVY = -2.0;
    EXPECT_EQ(SubStep(rider), 0);
    EXPECT_EQ(rider.m_bRiding, 0);
}

TEST_F(cBlockCharaTest, AFastLandingOnAThinBlockChara)
{
    cLogCapture capture;
    // A block character 4 dots high; the character's feet were already on its top row in the last
    // sub-step and it falls 14 dots, so its upper half reaches the block character.
    cStageChara& thin = Block(600.0, 520.0, 64, 4);
    cStageChara& rider = Walker(610.0, 520.0 - 29);
    EXPECT_EQ(SubStep(rider, 0.0, 14.0), 0);
    EXPECT_EQ(rider.m_bRiding, 1);
    EXPECT_DOUBLE_EQ(rider.m_dY, 520.0 - 30);
    EXPECT_EQ(rider.m_nWalkWork2, thin.m_nId);
    const auto lines = cLogCapture::Lines("EC_Test.txt");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "D Hit"), lines.end());

    // The same boxes at a speed of only 2/N: no landing, the block character meets the upper half
    // as a head contact and the character is pushed under it.
    cStageChara& slow = Walker(610.0, 520.0 - 15);
    slow.m_PrevPos.m_dTop = 520.0 - 29;
    slow.m_PrevPos.m_dBottom = 520.0;
    slow.m_dVY = 2.0 / g_LoadedStage.m_dSubSteps;
    EXPECT_EQ(Scene().ProcessBlockCharas(slow), 0);
    EXPECT_EQ(slow.m_bRiding, 0);
    EXPECT_DOUBLE_EQ(slow.m_dY, 524.0);
}

TEST_F(cBlockCharaTest, WedgedAgainstAWallOrBetweenBlockCharas)
{
    // A wall in column 22 of the map; the character stands with its right edge against it.
    PutBlock(12, 5, 1);
    cStageChara& pusher = Block(600.0, 470.0, 40, 40);
    pusher.m_dVX = 3.0;
    cStageChara& chara = Walker(704.0 - 24 - 0.5, 480.0);
    // The block character reaches into the character's left side; the wall holds its right.
    pusher.m_dX = chara.m_dX - 40 - 1.0;
    pusher.AfterMoveX();
    pusher.SavePosition();
    chara.ClearPushWords();
    chara.m_bPushR = 1; // the block collision of this sub-step met the wall
    pusher.m_dX += 3.0;
    pusher.AfterMoveX();
    EXPECT_EQ(Scene().ProcessBlockCharas(chara), 2);

    // Between two block characters taller than itself: all four corners inside them.
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    ClearBlocks();
    Block(600.0, 470.0, 40, 50);
    Block(648.0, 470.0, 40, 50);
    cStageChara& between = Walker(638.0, 480.0);
    EXPECT_EQ(Scene().ProcessBlockCharas(between), 2);
    // Only the lower corners inside: not squeezed.
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    Block(600.0, 500.0, 40, 20);
    Block(648.0, 500.0, 40, 20);
    cStageChara& low = Walker(638.0, 480.0);
    cRectD start;
    start.m_dLeft = low.m_dX;
    start.m_dTop = low.m_dY;
    start.m_dRight = low.m_dRight;
    start.m_dBottom = low.m_dBottom;
    EXPECT_EQ(Scene().IsSqueezed(low, start), 0);
    // The corners of the start box count where the present ones are free.
    start.m_dTop = 500.0;
    start.m_dBottom = 512.0;
    EXPECT_EQ(Scene().IsSqueezed(low, start), 1);
    // A character that passes through blocks is never squeezed.
    cStageChara& ghost = Walker(638.0, 500.0, 1);
    EXPECT_EQ(Scene().IsSqueezed(ghost, start), 0);
}

TEST_F(cBlockCharaTest, AHeadPushThatCrushes)
{
    // The character stands on a floor block (row 16 of the map); a wide block character comes down
    // onto its head.
    PutBlock(10, 6, 1);
    PutBlock(11, 6, 1);
    cStageChara& chara = Walker(650.0, 512.0 - 30);
    chara.m_bPushD = 1;
    cStageChara& press = Block(630.0, 482.0 - 20 - 1, 64, 20);
    press.m_dVY = 3.0;
    press.SavePosition();
    press.m_dY += 3.0;
    press.AfterMoveY();
    chara.SavePosition();
    chara.m_bPushU = 0;
    EXPECT_EQ(Scene().ProcessBlockCharas(chara), 2);
    EXPECT_EQ(chara.m_bPushU, 1);

    // A block character that rises off the head pushes only where the place under it is free.
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    ClearBlocks();
    cStageChara& jumper = Walker(650.0, 480.0);
    cStageChara& lift = Block(630.0, 460.0, 64, 22);
    lift.m_dVY = -2.0;
    jumper.ClearPushWords();
    EXPECT_EQ(Scene().ProcessBlockCharas(jumper), 0);
    EXPECT_DOUBLE_EQ(jumper.m_dY, 482.0);
    EXPECT_EQ(jumper.m_dVY, -2.0);
    PutBlock(10, 5, 1); // rows 15: the pushed box would stand in it
    Put(jumper, 650.0, 480.0);
    jumper.m_dVY = 0.0;
    EXPECT_EQ(Scene().ProcessBlockCharas(jumper), 0);
    EXPECT_DOUBLE_EQ(jumper.m_dY, 480.0);
}

TEST_F(cBlockCharaTest, FlyingModes)
{
    struct
    {
        const char* pszCase;
        int nFlight;
        int nResult;
        double dWantX;
    } const cases[] = {
        {"passes through", 1, 0, 620.0},
        {"stopped: pushed out to the right", 2, 0, 640.0},
        {"killed", 3, 2, 620.0},
    };
    for (const auto& c : cases)
    {
        g_StageCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
        Block(600.0, 470.0, 40, 60);
        cStageChara& flyer = Walker(620.0, 480.0, c.nFlight);
        EXPECT_EQ(Scene().ProcessBlockCharas(flyer), c.nResult) << c.pszCase;
        EXPECT_DOUBLE_EQ(flyer.m_dX, c.dWantX) << c.pszCase;
        EXPECT_EQ(flyer.m_bPushL, c.nFlight == 1 ? 0 : 1) << c.pszCase;
    }

    // A block character that moves away from a flyer that does not follow it only pushes it out on
    // the other axis.
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    cStageChara& away = Block(600.0, 470.0, 40, 60);
    away.m_dVX = -2.0;
    cStageChara& flyer = Walker(620.0, 480.0, 2);
    EXPECT_EQ(Scene().ProcessBlockCharas(flyer), 0);
    EXPECT_DOUBLE_EQ(flyer.m_dX, 620.0);
    EXPECT_EQ(flyer.m_bPushL, 0);
    // Flying into a block character from above: pushed back up onto it.
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    Block(600.0, 500.0, 96, 40);
    cStageChara& lander = Walker(620.0, 475.0, 2);
    EXPECT_EQ(Scene().ProcessBlockCharas(lander), 0);
    EXPECT_DOUBLE_EQ(lander.m_dY, 470.0);
    EXPECT_EQ(lander.m_bPushD, 1);
}

TEST_F(cBlockCharaTest, PushedFromBothSidesInTheAir)
{
    // Two short block characters reach into the upper half from both sides: the character drops
    // under the first and is not crushed.
    cStageChara& left = Block(600.0, 470.0, 40, 20);
    left.m_dVY = 0.5;
    Block(658.0, 470.0, 40, 20);
    cStageChara& chara = Walker(636.0, 480.0);
    EXPECT_EQ(Scene().ProcessBlockCharas(chara), 0);
    EXPECT_DOUBLE_EQ(chara.m_dY, 490.0);
    EXPECT_EQ(chara.m_dVY, 0.5);
    EXPECT_EQ(chara.m_bPushL + chara.m_bPushR, 0);
    EXPECT_EQ(chara.m_bJumping + chara.m_bJumpRising + chara.m_bHeadBump, 3);
}

TEST_F(cBlockCharaTest, UnstickingFromTheCellsOfABlock)
{
    // Pushed to the right by a block character, the right edge ends 0.45 dots inside a wall cell
    // (column 22 of the map starts at 704): it is moved back left by tenths until it is out.
    PutBlock(12, 5, 1);
    cStageChara& pusher = Block(600.0, 470.0, 40, 60);
    cStageChara& chara = Walker(0.0, 480.0);
    const double dPushed = 704.45 - 23;
    pusher.m_dX = dPushed - 1.5 - 39;
    pusher.AfterMoveX();
    Put(chara, pusher.m_dRight - 1.0, 480.0);
    chara.m_dVX = 1.0;
    chara.ClearPushWords();
    EXPECT_EQ(Scene().ProcessBlockCharas(chara), 0);
    EXPECT_EQ(chara.m_bPushL, 1);
    EXPECT_LT(chara.m_dRight, 704.0);
    EXPECT_NEAR(chara.m_dX, dPushed - 0.5, 1e-9);
    EXPECT_EQ(chara.m_nWalkWork1, 1);

    // At most 15 tenths: deeper in, the character stays in the cell.
    ClearBlocks();
    PutBlock(12, 5, 1);
    Put(chara, pusher.m_dRight - 1.0 + 3.0, 480.0);
    pusher.m_dX += 3.0;
    pusher.AfterMoveX();
    chara.ClearPushWords();
    EXPECT_EQ(Scene().ProcessBlockCharas(chara), 0);
    EXPECT_NEAR(chara.m_dX, dPushed + 3.0 - 1.5, 1e-9);
}

TEST_F(cBlockCharaTest, OverlapQueries)
{
    cStageChara& block = Block(600.0, 470.0, 40, 40);
    cStageChara& other = Block(700.0, 470.0, 40, 40);
    cStageChara& chara = Walker(630.0, 480.0);
    EXPECT_EQ(Scene().IsOnBlockChara(chara), 1);
    EXPECT_EQ(Scene().IsOverBlockChara(chara, block.m_nId), 0);
    Put(chara, 639.0, 480.0); // touching: the edges 639
    EXPECT_EQ(Scene().IsOnBlockChara(chara), 1);
    Put(chara, 640.0, 480.0);
    EXPECT_EQ(Scene().IsOnBlockChara(chara), 0);
    // Standing on it: found within 5 dots under the feet, not 6.
    Put(chara, 710.0, 470.0 - 30 - 4); // the bottom 465, 5 above the top 470
    EXPECT_EQ(Scene().FindRideUnder(chara), &other);
    chara.m_nWalkWork2 = other.m_nId;
    EXPECT_EQ(Scene().IsStillOnRide(chara), 1);
    Put(chara, 710.0, 470.0 - 30 - 5);
    EXPECT_EQ(Scene().FindRideUnder(chara), nullptr);
    EXPECT_EQ(Scene().IsStillOnRide(chara), 0);
    // A block character is not its own ride.
    EXPECT_EQ(Scene().IsOnBlockChara(block), 0);
}

// While the other characters step the scene keeps the block characters' index: a block character
// placed meanwhile is met by the characters after it, and one erased meanwhile is met no more.
TEST_F(cBlockCharaTest, TheKeptIndexFollowsBlockCharactersPlacedAndErased)
{
    cStageChara& walker = Walker(600.0, 500.0);
    const cStageChara& far = Block(100.0, 100.0, 32, 32);
    Scene().m_bBlockIndexKept = 1;
    Scene().m_bBlockIndexStale = 1;
    EXPECT_EQ(Scene().ProcessBlockCharas(walker), 0);
    EXPECT_EQ(walker.m_bPushR, 0);

    // Placed against the walker's right side.
    int32_t nNextNo = 100;
    Scene().SpawnPlacedChara(g_StageCharas, 20, 15, nNextNo, far.m_Entry, nullptr);
    ASSERT_EQ(g_StageCharas.size(), 3u);
    cStageChara& placed = g_StageCharas.back();
    placed.m_bActive = 1;
    placed.m_nBoxW = 32;
    placed.m_nBoxH = 32;
    Put(placed, walker.m_dRight - 2.0, walker.m_dY);
    ASSERT_DOUBLE_EQ(placed.m_dRight, placed.m_dX + 31.0);
    walker.ClearPushWords();
    EXPECT_EQ(Scene().ProcessBlockCharas(walker), 0);
    EXPECT_EQ(walker.m_bPushR, 1) << "the placed block character is met";
    EXPECT_LT(walker.m_dRight, placed.m_dX);

    // Erased: the walker back where it overlapped it meets nothing.
    Put(walker, placed.m_dX - 10.0, placed.m_dY);
    walker.ClearPushWords();
    Scene().EraseChara(std::prev(g_StageCharas.end()));
    EXPECT_EQ(Scene().ProcessBlockCharas(walker), 0);
    EXPECT_EQ(walker.m_bPushR + walker.m_bPushL + walker.m_bPushU + walker.m_bPushD, 0);
    Scene().m_bBlockIndexKept = 0;
}

// Summons and erasures during the other characters' walk keep the index as it would be made again
// from the list: the block characters in list order, found without walking every character.
TEST_F(cBlockCharaTest, TheKeptIndexFollowsSummonsAndErasuresInListOrder)
{
    cStageChara& walker = Walker(600.0, 500.0);
    Block(100.0, 100.0, 32, 32);
    Walker(200.0, 100.0);
    Scene().m_bBlockIndexKept = 1;
    Scene().m_bBlockIndexStale = 1;
    ASSERT_EQ(Scene().ProcessBlockCharas(walker), 0);
    const auto expected = [&]
    {
        std::vector<cStageChara*> blocks;
        for (cStageChara& chara : g_StageCharas)
            if (chara.m_Entry.m_cBlock != 0)
                blocks.push_back(&chara);
        return blocks;
    };
    cEdChara entry;
    entry.m_sGraphic = 1;
    entry.m_cControl = 1;
    entry.m_cGiant = 1;
    const cEdShot cmd;
    uint32_t u = 7;
    const auto next = [&](uint32_t n)
    {
        u = u * 1664525u + 1013904223u;
        return (u >> 8) % n;
    };
    for (int op = 0; op < 300; ++op)
    {
        if (next(3) == 0 && g_StageCharas.size() > 3)
        {
            // Any but the walker and the first two.
            Scene().EraseChara(
                std::next(g_StageCharas.begin(), 3 + next(static_cast<uint32_t>(g_StageCharas.size() - 3))));
        }
        else
        {
            entry.m_cBlock = static_cast<signed char>(next(2));
            int32_t nNext = 1000 + op;
            // In the open, apart from each other: no block stands in the way of the summon.
            Scene().SummonChara(g_StageCharas, 100 + 40 * static_cast<int>(next(150)),
                                200 + 40 * static_cast<int>(next(8)), 1, 0, cmd, entry, nNext, nullptr);
        }
        EXPECT_EQ(Scene().m_bBlockIndexStale, 0) << "followed, not made again, at operation " << op;
        ASSERT_EQ(Scene().ProcessBlockCharas(walker), 0);
        ASSERT_EQ(
            std::vector<cStageChara*>(Scene().m_BlockCharaIndex.begin(), Scene().m_BlockCharaIndex.end()),
            expected())
            << "after operation " << op;
    }
    Scene().m_bBlockIndexKept = 0;
}

} // namespace
