// Motion against the play area and the speeds, spans and truncation that the commands share.
#include "game/play/tests/support/play_fixture.h"

#include "game/files/globals.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "project/stage_parts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{

using playtest::cCharaSpec;
using playtest::cPlaySceneTest;

TEST(Truncation, TowardZeroAndDefinedOutsideTheRange)
{
    const double dInf = std::numeric_limits<double>::infinity();
    struct
    {
        double dIn;
        int32_t nOut;
    } const aCases[] = {
        {2.7, 2},
        {-2.7, -2},
        {-0.5, 0},
        {2147483647.9, INT32_MAX},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {dInf, INT32_MIN},
        {-dInf, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(TruncToInt(c.dIn), c.nOut) << c.dIn;
    // Cells: the truncated edge shifted, and halves that round down.
    EXPECT_EQ(CellOf(63.9), 1);
    EXPECT_EQ(CellOf(-0.5), 0);
    EXPECT_EQ(CellOf(-1.0), -1);
    EXPECT_EQ(HalfOf(-3), -2);
    EXPECT_EQ(HalfOf(25), 12);
}

TEST(Constants, TheExactDoubles)
{
    EXPECT_EQ(kDiagonal, std::sqrt(0.5));
    EXPECT_LT(1.0 / std::sqrt(2.0), kDiagonal);
    EXPECT_NE(kDegToRad, kPi / 180.0);
    EXPECT_EQ(kRadToDeg, 57.29577951308232);
}

class cMotionTest : public cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        // Scroll limits inside the stage on both axes: x 384..1312 of the stage's 320..1600 (map
        // 0..1920), y 352..736 of 320..960 (map 0..1280).
        Scene().m_ScrollX.SetLimits(2, 30, 1, 1);
        Scene().m_ScrollY.SetLimits(1, 12, 1, 1);
        PlaceOnCell(m_Chara, cCharaSpec{10, 10, 24, 30});
    }

    cChara m_Chara;
};

TEST_F(cMotionTest, TheFixtureAxesAreTheStageSetUps)
{
    const cScroll& sx = Scene().m_ScrollX;
    EXPECT_EQ(sx.m_nDefMin, 320);
    EXPECT_EQ(sx.m_nDefMax, 1600);
    EXPECT_EQ(sx.m_nMapExtent, 1920);
    EXPECT_EQ(sx.m_nPitch, 64);
    EXPECT_EQ(sx.m_nMin, 384);
    EXPECT_EQ(sx.m_nMax, 1312);
    EXPECT_EQ(Scene().m_ScrollY.m_nMapExtent, 1280);
    EXPECT_EQ(g_LoadedStage.m_nSubSteps, 2);
}

TEST_F(cMotionTest, ClampXCodesAtTheLimits)
{
    struct
    {
        int nMode;
        double dX;
        double dExpected;
        int nCode;
    } const aCases[] = {
        // Mode 2: the map end stops, the stage and the view are reported.
        {2, -0.5, 0.0, 3},
        {2, 1897.0, 1896.0, 3},
        {2, 1896.0, 1896.0, 2},
        {2, 319.5, 319.5, 2},
        {2, 1577.0, 1577.0, 2},
        {2, 1576.0, 1576.0, 1},
        {2, 320.0, 320.0, 1},
        {2, 1289.0, 1289.0, 1},
        {2, 384.0, 384.0, 0},
        {2, 1288.0, 1288.0, 0},
        // Mode 1: the stage stops without a code; leaving the view is reported.
        {1, 300.0, 320.0, 0},
        {1, 1577.0, 1576.0, 0},
        {1, 350.0, 350.0, 1},
        {1, 1300.0, 1300.0, 1},
        {1, 500.0, 500.0, 0},
        // Mode 0: the view stops.
        {0, 383.0, 384.0, 0},
        {0, 1289.0, 1288.0, 0},
        {0, 1288.0, 1288.0, 0},
    };
    for (const auto& c : aCases)
    {
        m_Chara.m_dX = c.dX;
        EXPECT_EQ(m_Chara.ClampX(c.nMode), c.nCode) << c.nMode << " " << c.dX;
        EXPECT_EQ(m_Chara.m_dX, c.dExpected) << c.nMode << " " << c.dX;
        EXPECT_EQ(m_Chara.m_dRight, c.dExpected + 23);
        EXPECT_EQ(m_Chara.m_nCellL, static_cast<int>(c.dExpected) >> 5);
        EXPECT_EQ(m_Chara.m_nCellR, static_cast<int>(c.dExpected + 23) >> 5);
    }
}

TEST_F(cMotionTest, ClampYCodesAtTheLimits)
{
    struct
    {
        int nMode;
        double dY;
        double dExpected;
        int nCode;
    } const aCases[] = {
        {2, -1.0, 0.0, 3},    {2, 1251.0, 1250.0, 6}, {2, 1250.0, 1250.0, 5}, {2, 931.0, 931.0, 5},
        {2, 319.0, 319.0, 2}, {2, 930.0, 930.0, 4},   {2, 707.0, 707.0, 4},   {2, 340.0, 340.0, 1},
        {2, 706.0, 706.0, 0}, {2, 352.0, 352.0, 0},   {1, 300.0, 320.0, 0},   {1, 931.0, 930.0, 0},
        {1, 340.0, 340.0, 1}, {1, 707.0, 707.0, 4},   {1, 400.0, 400.0, 0},   {0, 351.0, 352.0, 0},
        {0, 707.0, 706.0, 0},
    };
    for (const auto& c : aCases)
    {
        m_Chara.m_dY = c.dY;
        EXPECT_EQ(m_Chara.ClampY(c.nMode), c.nCode) << c.nMode << " " << c.dY;
        EXPECT_EQ(m_Chara.m_dY, c.dExpected) << c.nMode << " " << c.dY;
        EXPECT_EQ(m_Chara.m_dBottom, c.dExpected + 29);
        EXPECT_EQ(m_Chara.m_nCellB, static_cast<int>(c.dExpected + 29) >> 5);
    }
}

TEST_F(cMotionTest, StepLimitsTheSpeedAndGravityFallsOnlyWalkers)
{
    const double dLimit = g_LoadedStage.m_dSpeedLimitPerSub; // 6 at N = 2
    ASSERT_EQ(dLimit, 6.0);
    m_Chara.m_dX = 500.0;
    m_Chara.m_dVX = 9.0;
    EXPECT_EQ(m_Chara.StepX(2), 0);
    EXPECT_EQ(m_Chara.m_dVX, 6.0);
    EXPECT_EQ(m_Chara.m_dX, 506.0);
    m_Chara.m_dY = 400.0;
    m_Chara.m_dVY = -7.5;
    m_Chara.StepY(2);
    EXPECT_EQ(m_Chara.m_dY, 394.0);

    m_Chara.m_dVY = 0.0;
    m_Chara.m_bFlying = 0;
    m_Chara.ApplyGravity();
    EXPECT_EQ(m_Chara.m_dVY, 0.4 / 4);
    m_Chara.m_bFlying = 1;
    m_Chara.ApplyGravity();
    EXPECT_EQ(m_Chara.m_dVY, 0.4 / 4);
}

TEST_F(cMotionTest, FrictionStopsAtZero)
{
    struct
    {
        double dSpeed;
        double dFriction;
        int bOn;
        double dOut;
    } const aCases[] = {
        {0.3, 0.5, 1, 0.0},     {-0.3, 0.5, 1, 0.0}, {1.0, 0.25, 1, 0.75},
        {-1.0, 0.25, 1, -0.75}, {0.0, 0.5, 1, 0.0},  {0.3, 0.5, 0, 0.3},
    };
    for (const auto& c : aCases)
    {
        double dSpeed = c.dSpeed;
        m_Chara.m_dFriction = c.dFriction;
        m_Chara.ApplyFriction(dSpeed, c.bOn);
        EXPECT_EQ(dSpeed, c.dOut) << c.dSpeed << " " << c.dFriction;
    }
}

TEST_F(cMotionTest, CharacterScreenRectangleRules)
{
    cScroll& sx = Scene().m_ScrollX;
    cScroll& sy = Scene().m_ScrollY;
    sx.m_dPos = 400.75;
    sy.m_dPos = 352.5;
    m_Chara.m_nGraphOfsX = 4;
    m_Chara.m_nGraphOfsY = 2;
    struct
    {
        double dX;
        double dY;
        int bFlying;
        int bSync;
        double dSpeed; // both axes
        int bAtEdge;
        int nLeft;
        int nTop;
    } const aCases[] = {
        // Walking: the position less the offset, less the whole-dot scroll.
        {399.5, 351.75, 0, 0, 0.0, 0, -4, -2},
        {399.5, 351.75, 0, 1, 0.5, 0, -4, -2},
        // Flying while the view scrolls: with sync from the exact scroll; vertically one dot lower.
        {399.5, 351.75, 1, 1, 0.5, 0, -5, -1},
        {399.5, 360.75, 1, 1, 0.5, 0, -5, 7},
        {500.5, 360.75, 1, 1, 0.5, 0, 95, 7},
        {399.5, 351.75, 1, 0, 0.5, 0, -4, -1},
        // Flying while the view stands (no speed, or stopped at its end): whole dots.
        {399.5, 351.75, 1, 1, 0.0, 0, -5, -3},
        {500.5, 360.75, 1, 0, 0.5, 1, 96, 6},
        {399.5, 351.75, 1, 1, 0.5, 1, -5, -3},
    };
    for (const auto& c : aCases)
    {
        m_Chara.m_dX = c.dX;
        m_Chara.m_dY = c.dY;
        m_Chara.m_bFlying = c.bFlying;
        m_Chara.m_bScrollSync = c.bSync;
        sx.m_dSpeed = sy.m_dSpeed = c.dSpeed;
        sx.m_bAtEdge = sy.m_bAtEdge = c.bAtEdge;
        m_Chara.UpdateCharaScreenRect();
        EXPECT_EQ(m_Chara.m_rcScreen.left, c.nLeft) << c.dX << " " << c.bFlying << c.bSync << c.dSpeed;
        EXPECT_EQ(m_Chara.m_rcScreen.top, c.nTop) << c.dY << " " << c.bFlying << c.bSync << c.dSpeed;
        EXPECT_EQ(m_Chara.m_rcScreen.right, c.nLeft + 31);
        EXPECT_EQ(m_Chara.m_rcScreen.bottom, c.nTop + 31);
    }

    // Other objects: whole dots under automatic scrolling, the exact difference otherwise.
    cGameObj obj;
    obj.m_dX = 500.5;
    obj.m_dY = 360.75;
    obj.m_nGraphOfsX = 4;
    obj.m_nGraphOfsY = 2;
    obj.m_nGraphW = obj.m_nGraphH = 16;
    sx.m_bAuto = sy.m_bAuto = 0;
    obj.UpdateScreenRect();
    EXPECT_EQ(obj.m_rcScreen.left, 95);
    EXPECT_EQ(obj.m_rcScreen.top, 6);
    EXPECT_EQ(obj.m_rcScreen.right, 110);
    sx.m_bAuto = sy.m_bAuto = 1;
    obj.UpdateScreenRect();
    EXPECT_EQ(obj.m_rcScreen.left, 96);
    EXPECT_EQ(obj.m_rcScreen.top, 6);
}

TEST_F(cMotionTest, ViewAndStageTests)
{
    cScroll& sx = Scene().m_ScrollX;
    cScroll& sy = Scene().m_ScrollY;
    sx.m_dPos = 400.0;
    sy.m_dPos = 360.0;
    m_Chara.m_dX = 376.5; // right 400.5: on screen
    m_Chara.m_dRight = 400.5;
    m_Chara.m_dY = 500.0;
    m_Chara.m_dBottom = 529.0;
    EXPECT_EQ(m_Chara.IsOnScreen(), 1);
    m_Chara.m_dRight = 399.5;
    EXPECT_EQ(m_Chara.IsOnScreen(), 0);
    EXPECT_EQ(m_Chara.IsInView(1, 0), 1);
    m_Chara.m_dY = 840.0; // 360 + 480 is outside
    EXPECT_EQ(m_Chara.IsInView(1, 0), 0);
    EXPECT_EQ(m_Chara.IsInView(1, 1), 1);

    m_Chara.m_dX = 320.0;
    m_Chara.m_dRight = 343.0;
    m_Chara.m_dY = 320.0;
    m_Chara.m_dBottom = 349.0;
    EXPECT_EQ(m_Chara.IsInStage(0), 1);
    m_Chara.m_dX = 319.5;
    EXPECT_EQ(m_Chara.IsInStage(0), 0);
    EXPECT_EQ(m_Chara.IsInStage(1), 1);
    m_Chara.m_dBottom = 1280.0;
    EXPECT_EQ(m_Chara.IsInStage(1), 0);
}

TEST_F(cMotionTest, OutsideTheRemovalArea)
{
    Scene().m_ScrollX.m_dPos = 400.0;
    Scene().m_ScrollY.m_dPos = 400.0;
    cStageSubRec area;
    area.m_nOn[cStageSubRec::SIDE_LEFT] = 1;
    area.m_nMargin[cStageSubRec::SIDE_LEFT] = 2; // outside at 336 and left
    area.m_nOn[cStageSubRec::SIDE_RIGHT] = 1;
    area.m_nMargin[cStageSubRec::SIDE_RIGHT] = 3; // from 1136
    area.m_nOn[cStageSubRec::SIDE_TOP] = 1;
    area.m_nMargin[cStageSubRec::SIDE_TOP] = 1; // at 368 and above
    area.m_nOn[cStageSubRec::SIDE_BOTTOM] = 1;
    area.m_nMargin[cStageSubRec::SIDE_BOTTOM] = 0; // from 880
    struct
    {
        double dX, dRight, dY, dBottom;
        int bOnScreen;
        int bLeftOn;
        int nOut;
    } const aCases[] = {
        {500, 523, 500, 529, 0, 1, 0},
        {313, 336, 500, 529, 0, 1, 1},
        {313, 336, 500, 529, 0, 0, 0},
        {314, 336.5, 500, 529, 0, 1, 0},
        {1136, 1159, 500, 529, 0, 1, 1},
        {1135.5, 1158.5, 500, 529, 0, 1, 0},
        {500, 523, 339, 368, 0, 1, 1},
        {500, 523, 880, 909, 0, 1, 1},
        {500, 523, 879.5, 908.5, 0, 1, 0},
        // The map's own edges remove whatever the flags say; the screen keeps everything.
        {0, 23, 500, 529, 0, 0, 1},
        {1896, 1919, 500, 529, 0, 0, 1},
        {500, 523, 1250, 1279, 0, 0, 1},
        {0, 23, 500, 529, 1, 1, 0},
    };
    for (const auto& c : aCases)
    {
        area.m_nOn[cStageSubRec::SIDE_LEFT] = c.bLeftOn;
        m_Chara.m_dX = c.dX;
        m_Chara.m_dRight = c.dRight;
        m_Chara.m_dY = c.dY;
        m_Chara.m_dBottom = c.dBottom;
        m_Chara.m_bOnScreen = c.bOnScreen;
        EXPECT_EQ(m_Chara.OutsideArea(area), c.nOut) << c.dX << " " << c.dY;
    }
}

TEST_F(cMotionTest, ImpactSpeedsSplitTheAmountFirst)
{
    double vx = -9.0, vy = -9.0;
    ImpactSpeeds(&vx, &vy, 0, 3.0, -1.0);
    EXPECT_EQ(vx, -9.0);
    EXPECT_EQ(vy, -9.0);
    ImpactSpeeds(&vx, &vy, 4, 3.0, -1.0);
    // N = 2: the amount 4 split 3 : -1, each (sqrt(1 + 128 N |d|) - 1) / 2N.
    EXPECT_DOUBLE_EQ(vx, (std::sqrt(769.0) - 1.0) / 4.0);
    EXPECT_DOUBLE_EQ(vy, -(std::sqrt(257.0) - 1.0) / 4.0);
    ImpactSpeeds(&vx, &vy, 4, 0.0, 0.0);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(vy, 0.0);
    ImpactSpeeds(&vx, &vy, -2, 0.0, 5.0);
    EXPECT_EQ(vx, 0.0);
    EXPECT_DOUBLE_EQ(vy, -(std::sqrt(513.0) - 1.0) / 4.0);
}

class cSpeedTowardTest : public cMotionTest
{
protected:
    void Scroll(double dQ, double dO)
    {
        Scene().m_ScrollX.m_dSpeed = dQ;
        Scene().m_ScrollY.m_dSpeed = dO;
        Scene().m_ScrollX.m_bAtEdge = Scene().m_ScrollY.m_bAtEdge = 0;
    }
    double vx = 0, vy = 0;
    int nDir = 7;
};

TEST_F(cSpeedTowardTest, StraightAndAway)
{
    EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, -30, 40, 5.0, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(vx, -3.0);
    EXPECT_DOUBLE_EQ(vy, 4.0);
    EXPECT_EQ(nDir, 1);
    // Within one step of the point.
    EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, 3, -4, 5.0, 0, 1, 1), 1);
    EXPECT_EQ(nDir, 2);
    EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, 3, -6, 5.0, 0, 1, 1), 0);
    // The same point: no direction, no NaN.
    EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, nullptr, 10, 10, 10, 10, 5.0, 0, 0, 1), 1);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(nDir, 0);
    // A negative speed without the straight flag: diagonally away at 1/sqrt(2) of it per axis.
    EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, -30, 1, -2.0, 0, 0, 1), 0);
    EXPECT_EQ(vx, 2.0 * kDiagonal);
    EXPECT_EQ(vy, -2.0 * kDiagonal);
    EXPECT_EQ(nDir, 2);
    // With the straight flag the negative speed runs along the line, away.
    SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, -30, 40, -5.0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(vx, 3.0);
    EXPECT_DOUBLE_EQ(vy, -4.0);
}

TEST_F(cSpeedTowardTest, ScrollCompensation)
{
    Scroll(0.5, -0.25);
    cChara ref;
    // A reference that does not move with the scroll: the scroll is taken out.
    ref.m_bScrollSync = 0;
    SpeedToward(&vx, &vy, &nDir, &ref, 0, 0, 30, 40, 5.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 2.5);
    EXPECT_DOUBLE_EQ(vy, 4.25);
    SpeedToward(&vx, &vy, &nDir, &ref, 0, 0, 30, 40, 5.0, 1, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 2.5);
    // A synced reference with refFlag 1: nothing changes.
    ref.m_bScrollSync = 1;
    SpeedToward(&vx, &vy, &nDir, &ref, 0, 0, 30, 40, 5.0, 1, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 3.0);
    EXPECT_DOUBLE_EQ(vy, 4.0);
    // No reference: nothing either.
    SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, 30, 40, 5.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 3.0);
    // A scroll stopped at its end does not count.
    Scene().m_ScrollX.m_bAtEdge = 1;
    ref.m_bScrollSync = 0;
    SpeedToward(&vx, &vy, &nDir, &ref, 0, 0, 30, 40, 5.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 3.0);
    EXPECT_DOUBLE_EQ(vy, 4.25);
    // The old behaviour adds the scroll, with or without a reference.
    Scene().m_ScrollX.m_bAtEdge = 0;
    g_SystemData.m_nCompat212 = 1;
    SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, 30, 40, 5.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 3.5);
    EXPECT_DOUBLE_EQ(vy, 3.75);
    SpeedToward(&vx, &vy, &nDir, nullptr, 0, 0, -30, 1, -2.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(vx, 2.0 * kDiagonal + 0.5);
    EXPECT_DOUBLE_EQ(vy, -2.0 * kDiagonal - 0.25);
}

TEST_F(cSpeedTowardTest, SyncedReferenceSolvedAgainstTheMovingView)
{
    cChara ref;
    ref.m_bScrollSync = 1;
    struct
    {
        double dQ, dO, dDX, dDY;
    } const aCases[] = {
        {0.5, 0.0, 30.0, 40.0},   // mostly vertical
        {0.0, 0.75, 40.0, -10.0}, // mostly horizontal
    };
    for (const auto& c : aCases)
    {
        Scroll(c.dQ, c.dO);
        nDir = 7;
        EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, &ref, 100, 200, 100 + c.dDX, 200 + c.dDY, 2.0, 0, 0, 0), 0);
        // The speed keeps its size, and the motion relative to the view heads for the point.
        EXPECT_NEAR(std::sqrt(vx * vx + vy * vy), 2.0, 1e-12) << c.dDX;
        const double rx = vx - c.dQ, ry = vy - c.dO;
        EXPECT_NEAR(rx * c.dDY - ry * c.dDX, 0.0, 1e-9) << c.dDX;
        EXPECT_GT(rx * c.dDX + ry * c.dDY, 0.0) << c.dDX;
        EXPECT_EQ(nDir, vx > 0 ? 2 : 1);
    }
    // Towards a point above, the root is taken for the downward case and turned round, as the
    // motion has always done; the result is a finite speed upwards.
    Scroll(-0.5, 0.25);
    SpeedToward(&vx, &vy, &nDir, &ref, 100, 200, 70, 160, 2.0, 0, 0, 0);
    EXPECT_LT(vy, 0.0);
    EXPECT_TRUE(std::isfinite(vx));
}

TEST_F(cSpeedTowardTest, GivesUpWithTheStraightSpeeds)
{
    cChara ref;
    ref.m_bScrollSync = 1;
    struct
    {
        double dQ, dO, dDX, dDY, dSpeed;
    } const aCases[] = {
        // The view runs faster than the character: no real answer (the root of a negative number).
        {5.0, 0.0, 30.0, 40.0, 1.0},
        {0.0, -6.0, 40.0, 10.0, 1.0},
        // Vertical motion only against a vertical scroll: the travel time has no answer.
        {0.0, 0.5, 0.0, 0.0, 1.0},
    };
    for (const auto& c : aCases)
    {
        Scroll(c.dQ, c.dO);
        nDir = 7;
        EXPECT_EQ(SpeedToward(&vx, &vy, &nDir, &ref, 100, 200, 100 + c.dDX, 200 + c.dDY, c.dSpeed, 0, 0, 1),
                  0);
        const double d = std::sqrt(c.dDX * c.dDX + c.dDY * c.dDY);
        EXPECT_EQ(vx, d == 0 ? 0.0 : c.dSpeed * c.dDX / d);
        EXPECT_EQ(vy, d == 0 ? 0.0 : c.dSpeed * c.dDY / d);
        EXPECT_FALSE(std::isnan(vx) || std::isnan(vy));
        EXPECT_EQ(nDir, 7);
    }
}

TEST_F(cSpeedTowardTest, OneAxis)
{
    EXPECT_EQ(SpeedTowardX(&vx, &vy, &nDir, nullptr, 50, 50, 2.0, 0, 1), 1);
    EXPECT_EQ(vx, -2.0);
    EXPECT_EQ(nDir, 1);
    EXPECT_EQ(SpeedTowardX(&vx, &vy, &nDir, nullptr, 48, 50, 2.0, 0, 1), 0);
    EXPECT_EQ(vx, 2.0);
    EXPECT_EQ(vy, 0.0);
    EXPECT_EQ(nDir, 2);
    EXPECT_EQ(SpeedTowardY(&vx, &vy, &nDir, nullptr, 60, 50, 2.0, 0, 1), 0);
    EXPECT_EQ(vy, -2.0);
    EXPECT_EQ(nDir, 0);
    // Only the old behaviour corrects one-axis moves, for a synced reference.
    Scroll(0.5, 0.5);
    cChara ref;
    ref.m_bScrollSync = 1;
    SpeedTowardX(&vx, &vy, &nDir, &ref, 48, 50, 2.0, 0, 0);
    EXPECT_EQ(vx, 2.0);
    g_SystemData.m_nCompat212 = 1;
    SpeedTowardX(&vx, &vy, &nDir, &ref, 48, 50, 2.0, 0, 0);
    EXPECT_EQ(vx, 2.5);
    SpeedTowardY(&vx, &vy, &nDir, &ref, 48, 50, 2.0, 1, 0);
    EXPECT_EQ(vy, 2.0);
}

TEST_F(cMotionTest, MoveTowardSnapsOntoThePointWhenAskedTo)
{
    cEdCmd cmdRec;
    cmdRec.NewMove();
    cmdRec.Move()->m_bUntilTarget = 1;
    cCmdInst cmd;
    cmd.m_pCmd = &cmdRec;
    cmd.m_dSpeed = 4.0;
    m_Chara.UpdateCharaScreenRect();
    const int cx = m_Chara.ScreenCentreX(), cy = m_Chara.ScreenCentreY();
    EXPECT_EQ(m_Chara.MoveToward(&cmd, nullptr, cx + 30, cy + 40, 0, 1), 0);
    EXPECT_DOUBLE_EQ(cmd.m_dVx, 2.4);
    EXPECT_DOUBLE_EQ(cmd.m_dVy, 3.2);
    EXPECT_EQ(cmd.m_nFaceReq, 2);
    const double dX = m_Chara.m_dX;
    EXPECT_EQ(m_Chara.MoveToward(&cmd, nullptr, cx + 3, cy - 2, 0, 1), 1);
    EXPECT_EQ(m_Chara.m_dX, dX + 3);
    EXPECT_EQ(cmd.m_dVx, 0.0);
    EXPECT_EQ(cmd.m_dVy, 0.0);
    // Not asked to stop: the speeds stay.
    cmdRec.Move()->m_bUntilTarget = 0;
    m_Chara.UpdateCharaScreenRect();
    EXPECT_EQ(m_Chara.MoveTowardX(&cmd, nullptr, m_Chara.ScreenCentreX() - 1, 0, 1), 1);
    EXPECT_EQ(cmd.m_dVx, -4.0);
    EXPECT_EQ(cmd.m_nFaceReq, 1);

    double x = -1, y = -1;
    cmd.m_nTargetX = 10;
    cmd.m_nTargetY = -20;
    m_Chara.TargetPoint(&x, &y, &cmd);
    EXPECT_EQ(x, m_Chara.ScreenCentreX() + 10);
    EXPECT_EQ(y, m_Chara.ScreenCentreY() - 20);
    x = y = -1;
    cmdRec.Move()->m_bNoMoveX = 1;
    m_Chara.TargetPoint(&x, &y, &cmd);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, m_Chara.ScreenCentreY() - 20);
    x = y = -1;
    cmdRec.Move()->m_bNoMoveY = 1;
    m_Chara.TargetPoint(&x, &y, &cmd);
    EXPECT_EQ(x, m_Chara.ScreenCentreX() + 10);
    EXPECT_EQ(y, -1);
}

TEST_F(cMotionTest, WaveMotionAndPerSecond)
{
    double dPhase = 710.0; // N = 2: wraps at 720
    const double dV = WaveVelocity(3.0, 2.0, &dPhase, 15.0, 0.5);
    const double k = 2.0 * kPi / 180.0;
    EXPECT_DOUBLE_EQ(dV, k * std::cos(k * (710.0 / 2 + 0.5)) * 3.0 / 2);
    EXPECT_EQ(dPhase, 5.0);
    const double dA = WaveAccel(3.0, 2.0, &dPhase, 15.0, 0.5);
    EXPECT_DOUBLE_EQ(dA, -(k * std::sin(k * (5.0 / 2 + 0.5)) * (k / 2) * 3.0) / 2);
    EXPECT_EQ(dPhase, 20.0);
    EXPECT_EQ(PerSubStepOfSecond(240.0), 2.0);
}

TEST_F(cMotionTest, SpansOfTheDistanceConditions)
{
    struct
    {
        int nPos, nSize, nBack, nFront, bWhole;
        int nLow, nHigh;
    } const aCases[] = {
        {100, 32, 0, 0, 1, 100, 132}, {100, 32, 0, 10, 1, 116, 142}, {100, 32, 0, 0, 0, 116, 116},
        {100, 32, 20, 0, 0, 80, 116}, {100, 32, 20, 0, 1, 80, 116},  {100, 32, 0, 20, 0, 116, 152},
        {100, 32, 5, 7, 0, 95, 139},  {100, -3, 0, 0, 0, 98, 98},
    };
    for (const auto& c : aCases)
    {
        int nLow = 0, nHigh = 0;
        SpanOf(&nLow, &nHigh, c.nPos, c.nSize, c.nBack, c.nFront, c.bWhole);
        EXPECT_EQ(nLow, c.nLow) << c.nPos << " " << c.nSize << " " << c.nBack << " " << c.nFront << c.bWhole;
        EXPECT_EQ(nHigh, c.nHigh) << c.nPos << " " << c.nSize << " " << c.nBack << " " << c.nFront
                                  << c.bWhole;
    }

    // The band [116, 116] against [100, 117] narrowed by 2: the low side misses by the margin, unless
    // a vertical test of a character as tall as its graphic drops it (newer versions).
    const cSpanArgs span{100, 32, 0, 0, 0};
    cChara other;
    other.m_dY = 100.0;
    other.m_dBottom = 129.0; // 29 + 2 + 1 = graphic height 32
    other.m_nGraphH = 32;
    EXPECT_EQ(SpanMeets(span, 100, 117, 2, 0, other), 0);
    EXPECT_EQ(SpanMeets(span, 100, 117, 2, 1, other), 1);
    other.m_nGraphH = 33;
    EXPECT_EQ(SpanMeets(span, 100, 117, 2, 1, other), 0);
    other.m_nGraphH = 32;
    g_SystemData.m_nCompat732 = 1;
    EXPECT_EQ(SpanMeets(span, 100, 117, 2, 1, other), 0);
    EXPECT_EQ(SpanMeets(span, 100, 118, 2, 1, other), 1);
    // The high side keeps its margin in every case.
    g_SystemData.m_nCompat732 = 0;
    EXPECT_EQ(SpanMeets(span, 115, 200, 2, 1, other), 0);
    EXPECT_EQ(SpanMeets(span, 114, 200, 2, 1, other), 1);
}

} // namespace
