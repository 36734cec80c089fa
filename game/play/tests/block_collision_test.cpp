// Block collision as tables on small maps: the probes and their tie rules, each edge's push-back,
// the deadly blocks, the moving-up rule, the flying modes, the ledge, the order of the checks, the
// rechecks, the screen edges and the blocked place.
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/play/block_map.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/cond.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

namespace
{

using playtest::cCharaSpec;

class cBlockCollisionTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        ClearBlocks();
    }
    void TearDown() override
    {
        g_SystemData.m_nCompat676 = 0;
        cPlaySceneTest::TearDown();
    }

    // A computer character (or a player-controlled one) of faction 1 with the box and flight.
    cStageChara& Chara(int nW = 24, int nH = 30, int nFlight = 0)
    {
        cCharaSpec spec;
        spec.m_nColumn = 20;
        spec.m_nRow = 5;
        spec.m_nBoxW = nW;
        spec.m_nBoxH = nH;
        spec.m_nFlight = nFlight;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cGiant = 1;
        return chara;
    }
    // An enlarged character: the box m times its base.
    cStageChara& Giant(int m, int nBaseW, int nBaseH)
    {
        cStageChara& chara = Chara(nBaseW * m, nBaseH * m);
        chara.m_nBaseBoxW = nBaseW;
        chara.m_nBaseBoxH = nBaseH;
        chara.m_Entry.m_cGiant = static_cast<signed char>(m);
        return chara;
    }
    // The box's top-left at a map position.
    static void Put(cChara& chara, double dX, double dY)
    {
        chara.m_dX = dX;
        chara.m_dY = dY;
        chara.AfterMoveX();
        chara.AfterMoveY();
    }
    // A block at a map cell (not a stage cell).
    BlockCell& Map(int nColumn, int nRow, int nType) { return PutBlock(nColumn - 10, nRow - 10, nType); }
    static int Cell(int nColumn, int nRow) { return BlockCellIndexOfCell(nColumn, nRow); }
};

TEST_F(cBlockCollisionTest, ProbesOfAVerticalLine)
{
    // A normal character probes the two ends of its edge.
    cStageChara& tall = Chara(24, 90);
    Put(tall, 480.0, 480.0); // rows 15 to 17
    Map(15, 16, 1);
    EXPECT_NE(Scene().FindHitCell(tall, 480, 480, 480, 569), Cell(15, 16)) << "the middle row is not probed";
    Map(15, 17, 1);
    EXPECT_EQ(Scene().FindHitCell(tall, 480, 480, 480, 569), Cell(15, 17));
    // Equal kinds: the first probe stays; a greater kind later replaces it.
    Map(15, 15, 1);
    EXPECT_EQ(Scene().FindHitCell(tall, 480, 480, 480, 569), Cell(15, 15));
    Map(15, 17, 2);
    EXPECT_EQ(Scene().FindHitCell(tall, 480, 480, 480, 569), Cell(15, 17));

    // Enlarged three times: four probes, (base height - 1) apart: 480, 509, 538, 567.
    ClearBlocks();
    cStageChara& giant = Giant(3, 24, 30);
    Put(giant, 480.0, 480.0);
    Map(15, 16, 1);
    EXPECT_EQ(Scene().FindHitCell(giant, 480, 480, 480, 569), Cell(15, 16));
    // Nothing anywhere: the first probe's cell.
    ClearBlocks();
    EXPECT_EQ(Scene().FindHitCell(giant, 480, 480, 480, 569), Cell(15, 15));
    // A line that is neither vertical nor horizontal gives cell 0.
    Map(15, 15, 1);
    EXPECT_EQ(Scene().FindHitCell(giant, 480, 480, 500, 569), 0);
}

TEST_F(cBlockCollisionTest, ProbesOfAHorizontalLinePreferTheCentre)
{
    // An odd width: both probes (500 and 524) are 12 dots from the centre 512; the left one stays.
    cStageChara& odd = Chara(25, 30);
    Map(15, 16, 1);
    Map(16, 16, 1);
    EXPECT_EQ(Scene().FindHitCell(odd, 500, 520, 524, 520), Cell(15, 16));
    // 500 and 523 around 511: the left one is nearer anyway; a greater kind wins over nearness.
    cStageChara& even = Chara(24, 30);
    EXPECT_EQ(Scene().FindHitCell(even, 500, 520, 523, 520), Cell(15, 16));
    Map(16, 16, 2);
    EXPECT_EQ(Scene().FindHitCell(even, 500, 520, 523, 520), Cell(16, 16));

    // Enlarged: probes 480, 503, 526, 549 around 515: the third (11 away) is the nearest.
    ClearBlocks();
    cStageChara& giant = Giant(3, 24, 30);
    for (int c = 15; c <= 17; ++c)
        Map(c, 16, 1);
    EXPECT_EQ(Scene().FindHitCell(giant, 480, 520, 551, 520), Cell(16, 16));
}

TEST_F(cBlockCollisionTest, FloorProbesOfAPlayerControlledCharacter)
{
    struct
    {
        const char* pszCase;
        int m, nW, nLeft;
        int aSolid[3]; // kinds at columns 15, 16 and 17 of row 16
        int nWant;     // column found
    } const cases[] = {
        // Three probes 500, 532, 563 around 531: the middle one.
        {"middle", 1, 64, 500, {1, 1, 1}, 16},
        // Only the ends: 500 is 31 from the centre, 563 is 32.
        {"ends, the nearer", 1, 64, 500, {1, 0, 1}, 15},
        {"greater kind at an end", 1, 64, 500, {1, 1, 2}, 17},
        // Enlarged 2: still three probes (an even factor adds one).
        {"even factor", 2, 64, 500, {1, 1, 1}, 16},
    };
    for (const auto& c : cases)
    {
        ClearBlocks();
        cStageChara& chara = Chara(c.nW, 30);
        chara.m_nControl = 0;
        chara.m_Entry.m_cGiant = static_cast<signed char>(c.m);
        Put(chara, c.nLeft, 512.0 - 30 + 5); // the bottom at 517, row 16
        for (int i = 0; i < 3; ++i)
            if (c.aSolid[i])
                Map(15 + i, 16, c.aSolid[i]);
        EXPECT_EQ(Scene().FindFloorCell(chara), Cell(c.nWant, 16)) << c.pszCase;
    }

    // Enlarged 3: five probes 18 dots apart, the last exactly at the right edge 575 (column 17),
    // not at 576 (column 18).
    ClearBlocks();
    cStageChara& giant = Giant(3, 24, 10);
    giant.m_nControl = 0;
    Put(giant, 504.0, 512.0 - 30 + 5);
    ASSERT_EQ(giant.m_dRight, 575.0);
    Map(18, 16, 1);
    EXPECT_NE(Scene().FindFloorCell(giant), Cell(18, 16));
    Map(17, 16, 1);
    EXPECT_EQ(Scene().FindFloorCell(giant), Cell(17, 16));
}

TEST_F(cBlockCollisionTest, CornerCellOrder)
{
    // (left, top), (right, top), (left, bottom), (right, bottom); the first of the highest kind.
    Map(21, 11, 1);
    Map(20, 12, 1);
    EXPECT_EQ(Scene().FindCornerCell(20, 11, 21, 12, 1), Cell(21, 11));
    Map(21, 12, 2);
    EXPECT_EQ(Scene().FindCornerCell(20, 11, 21, 12, 1), Cell(21, 12));
    EXPECT_EQ(Scene().FindCornerCell(20, 11, 21, 12, 1), Cell(21, 12));
    ClearBlocks();
    EXPECT_EQ(Scene().FindCornerCell(20, 11, 21, 12, 1), Cell(20, 11));
}

TEST_F(cBlockCollisionTest, EachEdgePushesToTheCellBoundary)
{
    enum Side
    {
        LEFT,
        RIGHT,
        UP,
        DOWN
    };
    struct
    {
        const char* pszCase;
        Side side;
        double dX, dY;  // start
        int nCol, nRow; // the block (map cell)
        double dWantX, dWantY;
    } const cases[] = {
        // The left edge at 645.5 (5 dots into column 20): onto the boundary 672, the fraction kept.
        {"left", LEFT, 645.5, 480.0, 20, 15, 672.5, 480.0},
        // The right edge at 669.5 + 23 = 692.5 (column 21, 20 dots in): one dot before 672.
        {"right", RIGHT, 669.5, 480.0, 21, 15, 648.5, 480.0},
        // The top at 484.25 (row 15, 4 in): onto 512.25.
        {"up", UP, 640.0, 484.25, 20, 15, 640.0, 512.25},
        // The bottom at 490 + 29 = 519 (row 16, 7 in): one dot above 512.
        {"down", DOWN, 640.0, 490.0, 20, 16, 640.0, 482.0},
    };
    for (const auto& c : cases)
    {
        ClearBlocks();
        cStageChara& chara = Chara();
        Put(chara, c.dX, c.dY);
        chara.m_dVY = c.side == UP ? -1.0 : 1.0;
        chara.m_dInertiaX = chara.m_dInertiaY = 0.5;
        Map(c.nCol, c.nRow, 1);
        int nResult = -1;
        switch (c.side)
        {
            case LEFT:
                nResult = Scene().CheckBlockLeft(chara);
                break;
            case RIGHT:
                nResult = Scene().CheckBlockRight(chara);
                break;
            case UP:
                nResult = Scene().CheckBlockUp(chara);
                break;
            case DOWN:
                nResult = Scene().CheckBlockDown(chara);
                break;
        }
        EXPECT_EQ(nResult, 0) << c.pszCase;
        EXPECT_DOUBLE_EQ(chara.m_dX, c.dWantX) << c.pszCase;
        EXPECT_DOUBLE_EQ(chara.m_dY, c.dWantY) << c.pszCase;
        EXPECT_EQ(chara.m_bPushL, c.side == LEFT) << c.pszCase;
        EXPECT_EQ(chara.m_bPushR, c.side == RIGHT) << c.pszCase;
        EXPECT_EQ(chara.m_bPushU, c.side == UP) << c.pszCase;
        EXPECT_EQ(chara.m_bPushD, c.side == DOWN) << c.pszCase;
        EXPECT_EQ(chara.m_dInertiaX, c.side == LEFT || c.side == RIGHT ? 0.0 : 0.5) << c.pszCase;
        EXPECT_EQ(chara.m_dInertiaY, c.side == UP || c.side == DOWN ? 0.0 : 0.5) << c.pszCase;
        EXPECT_EQ(chara.m_nLastBlockSide, c.side == LEFT ? 0 : c.side == RIGHT ? 1 : -1) << c.pszCase;
        // The box followed the move.
        EXPECT_DOUBLE_EQ(chara.m_dRight, chara.m_dX + 23) << c.pszCase;
        EXPECT_DOUBLE_EQ(chara.m_dBottom, chara.m_dY + 29) << c.pszCase;
        if (c.side == DOWN)
        {
            EXPECT_EQ(chara.m_pFloor, &CellAt(c.nCol - 10, c.nRow - 10));
            EXPECT_EQ(chara.m_pLastFloor, chara.m_pFloor);
        }
    }
}

TEST_F(cBlockCollisionTest, DeadlyBlocksAndFlyingModes)
{
    struct
    {
        const char* pszCase;
        int nControl, nFlight, nType;
        int nWant;    // the result of every edge
        bool bPushed; // the edge was pushed back
    } const cases[] = {
        {"computer, deadly block: solid", 1, 0, 2, 0, true},
        {"player-controlled, deadly block", 0, 0, 2, 2, false},
        {"player-controlled, solid block", 0, 0, 1, 0, true},
        {"flying through blocks", 1, 1, 1, 0, false},
        {"flying through deadly blocks", 0, 1, 2, 0, false},
        {"flying, stopped", 1, 2, 1, 0, true},
        {"flying, killed by blocks", 1, 3, 1, 2, false},
        {"flying, killed, computer on a deadly block", 1, 3, 2, 2, false},
        {"no hit", 0, 3, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            ClearBlocks();
            cStageChara& chara = Chara(24, 30, c.nFlight);
            chara.m_nControl = c.nControl;
            Put(chara, 645.5, 490.0); // columns 20 and 20, rows 15 and 16
            chara.m_dVY = 1.0;
            const int aCol[4] = {20, 20, 20, 20};
            const int aRow[4] = {15, 15, 15, 16};
            // Left and right probe the same column here: put the block under the edge probed.
            Map(aCol[nSide], nSide < 2 ? 16 : aRow[nSide], c.nType);
            int nResult = -1;
            int bPush = 0;
            switch (nSide)
            {
                case 0:
                    nResult = Scene().CheckBlockLeft(chara);
                    bPush = chara.m_bPushL;
                    break;
                case 1:
                    nResult = Scene().CheckBlockRight(chara);
                    bPush = chara.m_bPushR;
                    break;
                case 2:
                    nResult = Scene().CheckBlockUp(chara);
                    bPush = chara.m_bPushU;
                    break;
                case 3:
                    nResult = Scene().CheckBlockDown(chara);
                    bPush = chara.m_bPushD;
                    break;
            }
            EXPECT_EQ(nResult, c.nWant) << c.pszCase << ", side " << nSide;
            EXPECT_EQ(bPush != 0, c.bPushed) << c.pszCase << ", side " << nSide;
        }
    }
}

TEST_F(cBlockCollisionTest, MovingUpDoesNotLandOnABlock)
{
    struct
    {
        const char* pszCase;
        int bOldRide, nFlight;
        double dVY;
        bool bLands;
    } const cases[] = {
        {"rising", 0, 0, -2.0, false},        {"falling", 0, 0, 2.0, true},
        {"standing", 0, 0, 0.0, true},        {"rising, the old rule", 1, 0, -2.0, true},
        {"rising, flying", 0, 2, -2.0, true},
    };
    for (int nType : {1, 2})
    {
        for (const auto& c : cases)
        {
            ClearBlocks();
            g_SystemData.m_nCompat676 = c.bOldRide;
            cStageChara& chara = Chara(24, 30, c.nFlight);
            Put(chara, 645.5, 490.0);
            chara.m_dVY = c.dVY;
            BlockCell& floor = Map(20, 16, nType);
            EXPECT_EQ(Scene().CheckBlockDown(chara), 0) << c.pszCase;
            EXPECT_EQ(chara.m_bPushD != 0, c.bLands) << c.pszCase << ", type " << nType;
            EXPECT_DOUBLE_EQ(chara.m_dY, c.bLands ? 482.0 : 490.0) << c.pszCase;
            // The cell stays the sub-step's floor either way.
            EXPECT_EQ(chara.m_pFloor, &floor) << c.pszCase;
        }
    }
}

TEST_F(cBlockCollisionTest, AlongALedgeForEightFrames)
{
    const int nAirborne = 8 * g_LoadedStage.m_nSubSteps;
    ASSERT_EQ(nAirborne, 16);
    struct
    {
        const char* pszCase;
        int nControl, bRiding;
        bool bFalls, bArms;
    } const cases[] = {
        {"computer", 1, 0, true, false},
        {"computer riding", 1, 1, true, false},
        {"player-controlled", 0, 0, true, true},
        {"player-controlled riding a block character", 0, 1, false, false},
    };
    for (const auto& c : cases)
    {
        cCharaSpec spec;
        spec.m_nColumn = 2;
        spec.m_nRow = 2;
        cPlayerChara& player = AddPlayer(spec);
        player.m_bJumpArmed = 0;
        cStageChara& chara = Chara();
        chara.m_nControl = c.nControl;
        chara.m_bRiding = c.bRiding;
        chara.m_dVY = 0.5;
        Put(chara, 645.5, 490.0);
        for (int i = 1; i < nAirborne; ++i)
        {
            EXPECT_EQ(Scene().CheckBlockY(chara), 0);
            EXPECT_EQ(chara.m_nNoFloor, i);
        }
        EXPECT_EQ(chara.m_bFalling, 0) << c.pszCase;
        EXPECT_EQ(chara.m_pFloor, nullptr);
        Scene().CheckBlockY(chara);
        EXPECT_EQ(chara.m_bFalling != 0, c.bFalls) << c.pszCase;
        EXPECT_EQ(player.m_bJumpArmed != 0, c.bArms) << c.pszCase;
        // A landing starts the count again.
        Map(20, 16, 1);
        Scene().CheckBlockY(chara);
        EXPECT_EQ(chara.m_nNoFloor, 0) << c.pszCase;
        EXPECT_EQ(chara.m_bFalling, 0) << c.pszCase;
        ClearBlocks();
        g_PlayerCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
    }
}

TEST_F(cBlockCollisionTest, CheckOrderBySpeedAndFlight)
{
    // Blocks on both columns of the box: the second check undoes the first, so the side pushed last
    // shows the order. Right first ends with the left push (side 0), left first with the right push.
    struct
    {
        const char* pszCase;
        int nFlight;
        double dVX;
        int nLastSide;
    } const cases[] = {
        {"walking right", 0, 1.0, 0},
        {"walking left", 0, -1.0, 1},
        {"standing", 0, 0.0, 1},
        {"flying, stopped by blocks", 2, -1.0, 0},
        {"flying, killed by blocks, moving right", 3, 1.0, -1},
    };
    for (const auto& c : cases)
    {
        ClearBlocks();
        cStageChara& chara = Chara(24, 30, c.nFlight);
        Put(chara, 660.0, 484.0); // columns 20 and 21, row 15
        chara.m_dVX = c.dVX;
        Map(20, 15, 1);
        Map(21, 15, 1);
        const int nResult = Scene().CheckBlockX(chara);
        EXPECT_EQ(nResult, c.nFlight == 3 ? 2 : 0) << c.pszCase;
        EXPECT_EQ(chara.m_nLastBlockSide, c.nLastSide) << c.pszCase;
    }

    // The first check that kills ends the sequence: a deadly block on the right of a player-
    // controlled character moving right, a solid one on its left, is never pushed from the left.
    ClearBlocks();
    cStageChara& chara = Chara();
    chara.m_nControl = 0;
    Put(chara, 660.0, 484.0);
    chara.m_dVX = 1.0;
    Map(20, 15, 1);
    Map(21, 15, 2);
    EXPECT_EQ(Scene().CheckBlockX(chara), 2);
    EXPECT_EQ(chara.m_bPushL, 0);
    // The recheck runs both sides whatever comes out of the first.
    EXPECT_EQ(Scene().RecheckBlockX(chara), 2);
    EXPECT_EQ(chara.m_bPushL, 1);

    // Vertically: a walking character rising checks its head first; falling, its feet first.
    for (double dVY : {-1.0, 1.0})
    {
        ClearBlocks();
        cStageChara& c = Chara();
        Put(c, 640.0, 500.0); // rows 15 and 16
        c.m_dVY = dVY;
        Map(20, 15, 1);
        Map(20, 16, 1);
        g_SystemData.m_nCompat676 = 1; // a rising character may land too
        EXPECT_EQ(Scene().CheckBlockY(c), 0);
        // Head first: the bump puts the top on 512, then the feet land at 511 (top 482). Feet
        // first: the landing puts the top at 482, then the bump on 512.
        EXPECT_EQ(c.m_bPushU, 1) << dVY;
        EXPECT_EQ(c.m_bPushD, 1) << dVY;
        EXPECT_DOUBLE_EQ(c.m_dY, dVY < 0 ? 482.0 : 512.0) << dVY;
    }
}

TEST_F(cBlockCollisionTest, RecheckKeepsTheFloorAndMayStopBeforeTheHead)
{
    cStageChara& chara = Chara();
    Put(chara, 640.0, 500.0); // rows 15 and 16
    Map(20, 15, 1);
    BlockCell& floor = Map(20, 16, 1);
    BlockCell& elsewhere = CellAt(0, 0);
    // Rising: the feet do not land and the head is not probed.
    chara.m_dVY = -1.0;
    chara.m_pFloor = &elsewhere;
    chara.m_nNoFloor = 5;
    EXPECT_EQ(Scene().RecheckBlockY(chara), 0);
    EXPECT_EQ(chara.m_bPushU + chara.m_bPushD, 0);
    EXPECT_EQ(chara.m_pFloor, &elsewhere);
    EXPECT_DOUBLE_EQ(chara.m_dY, 500.0);
    // The check itself would bump the head.
    EXPECT_EQ(Scene().CheckBlockY(chara), 0);
    EXPECT_EQ(chara.m_bPushU, 1);

    // No floor: the recheck neither clears the floor nor counts the sub-step.
    ClearBlocks();
    cStageChara& air = Chara();
    Put(air, 640.0, 500.0);
    air.m_dVY = 1.0;
    air.m_pFloor = &elsewhere;
    air.m_nNoFloor = 5;
    EXPECT_EQ(Scene().RecheckBlockY(air), 0);
    EXPECT_EQ(air.m_pFloor, &elsewhere);
    EXPECT_EQ(air.m_nNoFloor, 5);
    // Falling onto a floor: landed, floor and last floor set, then the head probed too.
    floor = BlockCell(MakeBlock(1));
    Map(20, 15, 1);
    EXPECT_EQ(Scene().RecheckBlockY(air), 0);
    EXPECT_EQ(air.m_pFloor, &CellAt(10, 6));
    EXPECT_EQ(air.m_pLastFloor, air.m_pFloor);
    EXPECT_EQ(air.m_bPushD, 1);
    EXPECT_EQ(air.m_bPushU, 1);
    // A deadly floor under a player-controlled character: marked as the floor, then death.
    ClearBlocks();
    cStageChara& hero = Chara();
    hero.m_nControl = 0;
    Put(hero, 640.0, 500.0);
    BlockCell& deadly = Map(20, 16, 2);
    EXPECT_EQ(Scene().RecheckBlockY(hero), 2);
    EXPECT_EQ(hero.m_pFloor, &deadly);
    EXPECT_EQ(hero.m_pLastFloor, &deadly);
}

TEST_F(cBlockCollisionTest, ScreenEdges)
{
    struct
    {
        const char* pszCase;
        int nAutoX, nAutoY, nFlight;
        double dX, dY;
        double dWantX, dWantY;
        int nWantY;
    } const cases[] = {
        // The view stands at (320, 320): a walking character without auto-scroll is not held.
        {"walking, left of the view", 0, 0, 0, 310.0, 400.0, 310.0, 400.0, 0},
        {"walking, below the view", 0, 0, 0, 400.0, 900.0, 400.0, 900.0, 0},
        // Flying: held at the view's left (its box at the scroll position) and right.
        {"flying, left", 0, 0, 2, 310.0, 400.0, 320.0, 400.0, 0},
        {"flying, right", 0, 0, 2, 950.0, 400.0, 320.0 + 640 - 24 - 1, 400.0, 0},
        {"flying, top", 0, 0, 2, 400.0, 300.0, 400.0, 320.0, 0},
        {"flying, bottom", 0, 0, 2, 400.0, 790.0, 400.0, 320.0 + 480 - 30 - 1, 0},
        {"flying through blocks, still held", 0, 0, 1, 310.0, 790.0, 320.0, 320.0 + 480 - 30 - 1, 0},
        {"flying, inside", 0, 0, 2, 400.0, 400.0, 400.0, 400.0, 0},
        // Auto-scroll holds walking characters too; pressed against the bottom they die.
        {"walking, auto-scroll, left", 10, 0, 0, 310.0, 400.0, 320.0, 400.0, 0},
        {"walking, auto-scroll only across", 10, 0, 0, 400.0, 790.0, 400.0, 790.0, 0},
        {"walking, auto-scroll, bottom", 0, 10, 0, 400.0, 790.0, 400.0, 320.0 + 480 - 30 - 1, 2},
        {"walking, auto-scroll, top", 0, 10, 0, 400.0, 300.0, 400.0, 320.0, 0},
    };
    for (const auto& c : cases)
    {
        playtest::cStageSpec stage;
        stage.m_nAutoSpeedX = c.nAutoX;
        stage.m_nAutoSpeedY = c.nAutoY;
        MakeStage(stage);
        ClearBlocks();
        cStageChara& chara = Chara(24, 30, c.nFlight);
        Put(chara, c.dX, c.dY);
        Scene().ClampScreenX(chara);
        EXPECT_EQ(Scene().ClampScreenY(chara), c.nWantY) << c.pszCase;
        EXPECT_DOUBLE_EQ(chara.m_dX, c.dWantX) << c.pszCase;
        EXPECT_DOUBLE_EQ(chara.m_dY, c.dWantY) << c.pszCase;
        EXPECT_EQ(chara.m_bPushL, c.dWantX > c.dX) << c.pszCase;
        EXPECT_EQ(chara.m_bPushR, c.dWantX < c.dX) << c.pszCase;
        EXPECT_EQ(chara.m_bPushU, c.dWantY > c.dY) << c.pszCase;
        EXPECT_EQ(chara.m_bPushD, c.dWantY < c.dY) << c.pszCase;
    }
}

TEST_F(cBlockCollisionTest, BlockedPlace)
{
    cStageChara& chara = Chara();
    Put(chara, 660.0, 484.0); // columns 20 and 21, rows 15 and 16
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    Map(21, 16, 1);
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 1);
    PutBlock(11, 6, MakeBlock(2, 1)); // disabled for faction 1
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    // Passing through blocks: never blocked.
    Map(20, 15, 1);
    chara.m_bFlying = 1;
    chara.m_byBlockMode = 0;
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    chara.m_bFlying = 0;
    chara.m_byBlockMode = 1;
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 1);

    // A live block character over the place blocks it; a dead or absent one does not.
    ClearBlocks();
    cStageChara& block = Chara(32, 32);
    block.m_Entry.m_cBlock = 1;
    Put(block, 670.0, 500.0);
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 1);
    block.m_bDead = 1;
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    block.m_bDead = 0;
    block.m_bActive = 0;
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    block.m_bActive = 1;
    Put(block, 684.0, 500.0); // touching the right edge 683 no more
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 0);
    Put(block, 683.0, 500.0); // edges count
    EXPECT_EQ(Scene().IsPlaceBlocked(chara), 1);
    // A block character is not blocked by itself.
    EXPECT_EQ(Scene().IsPlaceBlocked(block), 0);
}

TEST_F(cBlockCollisionTest, OnTheGroundWhileTheFloorStillStops)
{
    cCharaSpec spec;
    spec.m_nColumn = 2;
    AddPlayer(spec); // the conditions of blocks speak of player 1
    cStageChara& chara = Chara();
    cEdBlock entry = MakeBlock(1);
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sLeftVar = 2;
    cond.m_nValue = 1;
    entry.m_vCond.push_back(cond);
    BlockCell& floor = Map(20, 16, 0);
    floor = BlockCell(entry);
    chara.m_pFloor = &floor;
    EXPECT_EQ(chara.OnGround(), 0);
    Scene().m_StageVars.At(2) = 1;
    EXPECT_EQ(chara.OnGround(), 1);
    // A block of the character's disabled faction is no floor; riding still is ground.
    floor = BlockCell(MakeBlock(1, 1));
    EXPECT_EQ(chara.OnGround(), 0);
    chara.m_bRiding = 1;
    EXPECT_EQ(chara.OnGround(), 1);
}

} // namespace
