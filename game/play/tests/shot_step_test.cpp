// Shot flight sub-step by sub-step: range and lifetime in sub-steps and the shot that stays at the
// end of its range, the scroll's part of the motion, each guidance mode (the aiming turn at exactly
// its step, the homing window, homing with acceleration, the wave and its start facing, the fall),
// the acceleration added twice, the blocks under a shot and a wide one; and swords beside their owners: the
// place of each position kind with flips and scale, the frame timing, an owner that is gone and a sword type
// without frames.
#include "game/play/shot_step.h"

#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/chara.h"
#include "game/play/numeric.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class ShotStepTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedSwords = g_Database.m_vSwordType;
        g_LoadedStage.m_nEnemyShotCharaBox[0] = 8;
        g_LoadedStage.m_nEnemyShotCharaBox[1] = 8;
    }
    void TearDown() override
    {
        g_Database.m_vSwordType = m_SavedSwords;
        cPlaySceneTest::TearDown();
    }

    // N = 1 unless asked otherwise: a dot per sub-step is a dot per frame.
    void Stage(int nHitLevel, int nAutoX = 0)
    {
        playtest::cStageSpec spec;
        spec.m_nHitLevel = nHitLevel;
        spec.m_nAutoSpeedX = nAutoX;
        MakeStage(spec);
    }

    cStageChara& Chara(int nColumn, int nRow, int nFaction = 1, int bRight = 0)
    {
        playtest::cCharaSpec spec;
        spec.m_nColumn = nColumn;
        spec.m_nRow = nRow;
        spec.m_nFaction = nFaction;
        spec.m_nFlight = 1;
        spec.m_bFacesRight = bRight;
        return AddStageChara(spec);
    }

    // A shot of the record at (x, y) flying at (vx, vy) dots per frame.
    static void Fire(cShotObj& shot, cChara& firer, cEdShot& rec, int nX, int nY, double dVX, double dVY)
    {
        cShotSpawn spawn;
        spawn.m_nX = nX;
        spawn.m_nY = nY;
        spawn.m_dVX = dVX;
        spawn.m_dVY = dVY;
        spawn.m_dSpeed = std::sqrt(dVX * dVX + dVY * dVY);
        spawn.m_nRange = rec.m_sRange;
        spawn.m_nLife = rec.m_sLife;
        shot.SetUp(1, firer, kCmdShot, rec, spawn);
    }

    // One sub-step of the play frame for a shot: 1 when it is removed.
    static int SubStep(cShotObj& shot)
    {
        if (shot.Step())
            return 1;
        shot.ApplyGravity();
        shot.MoveY();
        shot.MoveX();
        return 0;
    }

    // The sub-step (counted from 1) in which the shot is removed; 0 when it lasts all of them.
    static int RemovedIn(cShotObj& shot, int nSubSteps)
    {
        for (int i = 1; i <= nSubSteps; ++i)
            if (SubStep(shot))
                return i;
        return 0;
    }

    // A shot whose graphic centre on screen lies straight above the character's, dy dots higher.
    void PlaceAbove(cShotObj& shot, const cChara& chara, int nDY)
    {
        shot.m_dX =
            chara.m_rcScreen.left + HalfOf(chara.m_nGraphW) - 8 + TruncToInt(Scene().m_ScrollX.m_dPos);
        shot.m_dY =
            chara.m_rcScreen.top + HalfOf(chara.m_nGraphH) - 8 - nDY + TruncToInt(Scene().m_ScrollY.m_dPos);
        shot.ClampX();
        shot.ClampY(2);
    }

    cVector<cEdSwordType> m_SavedSwords;
};

TEST_F(ShotStepTest, RangeAndLifetimeCountSubSteps)
{
    Stage(1);
    cStageChara& firer = Chara(3, 5);
    // 4 half blocks at 4 dots per sub-step, 16 dots wide: 48 dots, 12 sub-steps.
    cEdShot rec;
    rec.m_bUseRange = 1;
    rec.m_sRange = 4;
    {
        cShotObj shot;
        Fire(shot, firer, rec, 500, 400, 4.0, 0.0);
        EXPECT_EQ(RemovedIn(shot, 20), 13);
        EXPECT_EQ(shot.m_dX, 548.0);
    }
    {
        // "最後に消滅しない": it stops where its range ends, flies straight from then on and stays.
        rec.m_bNoVanishAtEnd = 1;
        rec.m_cMoveType = 4;
        cShotObj shot;
        Fire(shot, firer, rec, 500, 400, 4.0, 0.0);
        shot.m_bGuideDone = 1; // no homing here
        EXPECT_EQ(RemovedIn(shot, 30), 0);
        EXPECT_EQ(shot.m_dX, 548.0);
        EXPECT_EQ(shot.m_dY, 400.0);
        EXPECT_EQ(shot.m_dShotVX, 0.0);
        EXPECT_EQ(shot.m_Shot.m_cMoveType, 0);
    }

    // 10 tenths at N = 2: 120 sub-steps; removed in the 121st.
    Stage(2);
    cStageChara& firer2 = Chara(3, 5);
    cEdShot timed;
    timed.m_bUseLife = 1;
    timed.m_sLife = 10;
    cShotObj shot;
    Fire(shot, firer2, timed, 500, 400, 0.5, 0.0);
    EXPECT_EQ(RemovedIn(shot, 200), 121);
}

TEST_F(ShotStepTest, TheScrollsPartOfTheMotion)
{
    // 20 tenths per frame at N = 2: one dot per sub-step.
    Stage(2, 20);
    ASSERT_EQ(Scene().m_ScrollX.m_dSpeed, 1.0);
    cStageChara& firer = Chara(3, 5);
    struct Case
    {
        const char* m_pszName;
        int m_bSync;
        int m_bAtEdge;
        int m_nOldChase;
        int m_bStayAtEnd;
        double m_dStep; // dots per sub-step
    };
    const Case cases[] = {
        {"with the scroll", 1, 0, 0, 0, 1.5},
        {"scroll at its end", 1, 1, 0, 0, 0.5},
        {"without sync", 0, 0, 0, 0, 0.5},
        {"2.12 behaviour", 1, 0, 1, 0, 0.5},
        {"stopped, with the scroll", 1, 0, 0, 1, 1.0},
        {"stopped, scroll at its end", 1, 1, 0, 1, 0.0},
        {"stopped, without sync", 0, 0, 0, 1, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        Scene().m_ScrollX.m_bAtEdge = c.m_bAtEdge;
        g_SystemData.m_nCompat212 = c.m_nOldChase;
        cEdShot rec;
        rec.m_bSyncScroll = static_cast<unsigned char>(c.m_bSync);
        rec.m_bUseRange = static_cast<unsigned char>(c.m_bStayAtEnd);
        rec.m_bNoVanishAtEnd = 1;
        cShotObj shot;
        Fire(shot, firer, rec, 500, 400, 1.0, 0.0);
        shot.m_nRangeLeft = 0;
        // The first stopped sub-step still moves by what it had; the second shows the stop.
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(SubStep(shot), 0);
        const double x = shot.m_dX;
        ASSERT_EQ(SubStep(shot), 0);
        EXPECT_DOUBLE_EQ(shot.m_dX - x, c.m_dStep);
        EXPECT_EQ(shot.m_dY, 400.0);
    }
}

TEST_F(ShotStepTest, AimingTurnsOnceAtExactlyItsStep)
{
    Stage(1);
    cPlayerChara& hero = AddPlayer(playtest::cCharaSpec{12, 10, 24, 30, 1, 0, 0, 0});
    hero.UpdateCharaScreenRect();
    cStageChara& firer = Chara(3, 5);
    for (int nTurn : {0, 2})
    {
        SCOPED_TRACE(nTurn);
        cEdShot rec;
        rec.m_cMoveType = 1; // "主人公を狙う"
        rec.m_asMoveParam[0] = static_cast<short>(nTurn);
        rec.m_sSpeed = 40; // 4 dots per sub-step
        cShotObj shot;
        Fire(shot, firer, rec, 500, 300, -3.0, 0.0);
        // Flying straight for the turn distance: 2 half blocks at 4 dots are 8 sub-steps.
        const int nTurnStep = nTurn * 16 / 4;
        for (int i = 0; i < nTurnStep; ++i)
        {
            PlaceAbove(shot, hero, 100);
            ASSERT_EQ(shot.Step(), 0);
            EXPECT_EQ(shot.m_dShotVX, -3.0) << i;
            EXPECT_EQ(shot.m_bGuideDone, 0);
        }
        PlaceAbove(shot, hero, 100);
        ASSERT_EQ(shot.Step(), 0);
        EXPECT_EQ(shot.m_nTurnStep, nTurnStep);
        EXPECT_EQ(shot.m_dShotVX, 0.0);
        EXPECT_DOUBLE_EQ(shot.m_dShotVY, 4.0);
        EXPECT_EQ(shot.m_bGuideDone, 1);
        // Never again, wherever the player goes.
        PlaceAbove(shot, hero, -100);
        ASSERT_EQ(shot.Step(), 0);
        EXPECT_DOUBLE_EQ(shot.m_dShotVY, 4.0);
    }

    // Without a living target at the turn step, the chance is gone: it flies straight on.
    cStageChara& target = Chara(12, 12, 2);
    firer.m_Targets.At(0) = &target;
    target.m_bDead = 1;
    cEdShot rec;
    rec.m_cMoveType = 3; // "ターゲットを狙う"
    rec.m_sSpeed = 40;
    cShotObj shot;
    Fire(shot, firer, rec, 500, 300, -3.0, 0.0);
    PlaceAbove(shot, target, 100);
    ASSERT_EQ(shot.Step(), 0);
    target.m_bDead = 0;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(shot.Step(), 0);
    EXPECT_EQ(shot.m_dShotVX, -3.0);
    EXPECT_EQ(shot.m_dShotVY, 0.0);

    // The nearest character of the faction the record names.
    cStageChara& near = Chara(14, 8, 5);
    Chara(30, 8, 5);
    cEdShot nearest;
    nearest.m_cMoveType = 2;
    nearest.m_asMoveParam[1] = 5;
    nearest.m_sSpeed = 40;
    cShotObj aimed;
    Fire(aimed, firer, nearest, 500, 300, -3.0, 0.0);
    PlaceAbove(aimed, near, 60);
    ASSERT_EQ(aimed.Step(), 0);
    EXPECT_EQ(aimed.m_dShotVX, 0.0);
    EXPECT_DOUBLE_EQ(aimed.m_dShotVY, 4.0);
}

TEST_F(ShotStepTest, HomingFollowsItsTargetBetweenStartAndEnd)
{
    Stage(1);
    cPlayerChara& hero = AddPlayer(playtest::cCharaSpec{12, 10, 24, 30, 1, 0, 0, 0});
    hero.UpdateCharaScreenRect();
    cStageChara& firer = Chara(3, 5);
    cEdShot rec;
    rec.m_cMoveType = 4;      // "主人公へ誘導"
    rec.m_asMoveParam[0] = 1; // from 4 sub-steps at 4 dots
    rec.m_asMoveParam[1] = 2; // to 8
    rec.m_sSpeed = 40;
    cShotObj shot;
    Fire(shot, firer, rec, 500, 300, -3.0, 0.0);
    std::vector<double> vy;
    for (int i = 0; i < 12; ++i)
    {
        // The player is below the shot on even sub-steps and above it on odd ones.
        PlaceAbove(shot, hero, i % 2 ? -100 : 100);
        ASSERT_EQ(shot.Step(), 0);
        vy.push_back(shot.m_dShotVY);
    }
    EXPECT_EQ(shot.m_nTurnStep, 4);
    EXPECT_EQ(shot.m_nGuideEndStep, 8);
    EXPECT_EQ(vy, (std::vector<double>{0, 0, 0, 0, 4, -4, 4, -4, -4, -4, -4, -4}));
    EXPECT_EQ(shot.m_dShotVX, 0.0);

    // An end of 0 never homes.
    rec.m_asMoveParam[1] = 0;
    cShotObj never;
    Fire(never, firer, rec, 500, 300, -3.0, 0.0);
    for (int i = 0; i < 10; ++i)
    {
        PlaceAbove(never, hero, 100);
        ASSERT_EQ(never.Step(), 0);
    }
    EXPECT_EQ(never.m_dShotVX, -3.0);
    EXPECT_EQ(never.m_dShotVY, 0.0);

    // A homing target that dies: straight on.
    cStageChara& target = Chara(12, 12, 2);
    firer.m_Targets.At(0) = &target;
    cEdShot home;
    home.m_cMoveType = 6;
    home.m_asMoveParam[1] = 999;
    home.m_sSpeed = 40;
    cShotObj homing;
    Fire(homing, firer, home, 500, 300, -3.0, 0.0);
    PlaceAbove(homing, target, 100);
    ASSERT_EQ(homing.Step(), 0);
    EXPECT_DOUBLE_EQ(homing.m_dShotVY, 4.0);
    target.m_bDead = 1;
    PlaceAbove(homing, target, -100);
    ASSERT_EQ(homing.Step(), 0);
    EXPECT_DOUBLE_EQ(homing.m_dShotVY, 4.0);

    // Modes 5 and 7 take the nearest of the faction anew every sub-step.
    for (int nMode : {5, 7})
    {
        SCOPED_TRACE(nMode);
        cStageChara& a = Chara(14, 8, 6);
        cStageChara& b = Chara(14, 12, 6);
        cEdShot nearest;
        nearest.m_cMoveType = static_cast<unsigned char>(nMode);
        nearest.m_asMoveParam[1] = 999;
        nearest.m_asMoveParam[2] = 6;
        nearest.m_sSpeed = 40;
        cShotObj s;
        Fire(s, firer, nearest, 500, 300, -3.0, 0.0);
        PlaceAbove(s, a, 40); // a 40 dots below, b farther below
        ASSERT_EQ(s.Step(), 0);
        EXPECT_DOUBLE_EQ(s.m_dShotVY, 4.0);
        PlaceAbove(s, a, -40); // a 40 dots above, b 88 below
        ASSERT_EQ(s.Step(), 0);
        EXPECT_DOUBLE_EQ(s.m_dShotVY, -4.0);
        Scene().m_FactionCharas.At(6).remove(&a);
        ASSERT_EQ(s.Step(), 0);
        EXPECT_DOUBLE_EQ(s.m_dShotVY, 4.0);
        Scene().m_FactionCharas.At(6).clear();
        (void)b;
    }
}

TEST_F(ShotStepTest, AnAcceleratingShotTurnsThroughItsAcceleration)
{
    Stage(1);
    cPlayerChara& hero = AddPlayer(playtest::cCharaSpec{12, 10, 24, 30, 1, 0, 0, 0});
    hero.UpdateCharaScreenRect();
    cStageChara& firer = Chara(3, 5);
    for (int nStart : {0, 1})
    {
        SCOPED_TRACE(nStart);
        cEdShot rec;
        rec.m_cMoveType = 4;
        rec.m_asMoveParam[0] = static_cast<short>(nStart);
        rec.m_asMoveParam[1] = 999;
        rec.m_sSpeed = 40;
        rec.m_bUseAccel = 1;
        rec.m_sAccel = 60; // 6 dots per frame per second: 0.1 per sub-step at N = 1
        cShotObj shot;
        Fire(shot, firer, rec, 500, 300, -3.0, 0.0);
        ASSERT_DOUBLE_EQ(shot.m_dInertiaX, -0.1);
        for (int i = 0; i <= nStart * 4; ++i)
        {
            PlaceAbove(shot, hero, 100);
            ASSERT_EQ(shot.Step(), 0);
        }
        // The acceleration points at the player either way; only a shot homing from its first
        // sub-step took the new course at once.
        EXPECT_EQ(shot.m_dInertiaX, 0.0);
        EXPECT_DOUBLE_EQ(shot.m_dInertiaY, 0.1);
        if (nStart == 0)
        {
            EXPECT_EQ(shot.m_dShotVX, 0.0);
            EXPECT_DOUBLE_EQ(shot.m_dShotVY, 4.1);
        }
        else
        {
            EXPECT_DOUBLE_EQ(shot.m_dShotVX, -3.0 - 0.1 * 4);
            EXPECT_DOUBLE_EQ(shot.m_dShotVY, 0.1);
        }
    }

    // Straight on, the acceleration is added to the velocity and once more to the motion.
    cEdShot rec;
    rec.m_bUseAccel = 1;
    rec.m_sAccel = 60;
    cShotObj shot;
    Fire(shot, firer, rec, 500, 300, 3.0, 0.0);
    ASSERT_EQ(SubStep(shot), 0);
    EXPECT_DOUBLE_EQ(shot.m_dShotVX, 3.1);
    EXPECT_DOUBLE_EQ(shot.m_dX, 500.0 + 3.2);
    ASSERT_EQ(SubStep(shot), 0);
    EXPECT_DOUBLE_EQ(shot.m_dX, 503.2 + 3.3);
}

TEST_F(ShotStepTest, TheWaveSwingsSidewaysFromItsStartAngle)
{
    Stage(1);
    cStageChara& firer = Chara(3, 5);
    const double k = 4 * kPi / 180.0;
    struct Case
    {
        double m_dVX;
        int m_nStart;
        double m_dPhase; // after the first run, advanced by one
        double m_dVY;
    };
    const Case cases[] = {
        {2.0, 0, 1.0, k * 64},                              // right, from 0: down at once
        {-2.0, 0, 46.0, k * 64},                            // left, from 180: the course is mirrored too
        {2.0, 90, 23.5, k * 64 * std::cos(90 * kDegToRad)}, // at its lowest point: no sideways speed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_dVX * 1000 + c.m_nStart);
        cEdShot rec;
        rec.m_cMoveType = 8;
        rec.m_asMoveParam[0] = 4; // 64 dots
        rec.m_asMoveParam[1] = 4; // degrees per frame
        rec.m_asMoveParam[2] = static_cast<short>(c.m_nStart);
        cShotObj shot;
        Fire(shot, firer, rec, 500, 600, c.m_dVX, 0.0);
        ASSERT_EQ(shot.Step(), 0);
        EXPECT_EQ(shot.m_Shot.m_asMoveParam[0], 64);
        EXPECT_EQ(shot.m_nTick, 1);
        EXPECT_DOUBLE_EQ(shot.m_dWavePhase, c.m_dPhase);
        EXPECT_NEAR(shot.m_dShotVY, c.m_dVY, 1e-12);
        EXPECT_NEAR(shot.m_dShotVX, c.m_dVX, 1e-12);
    }

    // Over a period (90 frames) the shot swings its 64 dots down first, then back up past its
    // course. A velocity component that the wave would carry across zero stops for that sub-step
    // instead, which costs the upward swing a little of its reach.
    cEdShot rec;
    rec.m_cMoveType = 8;
    rec.m_asMoveParam[0] = 4;
    rec.m_asMoveParam[1] = 4;
    cShotObj shot;
    Fire(shot, firer, rec, 500, 600, 2.0, 0.0);
    double dMin = 600.0, dMax = 600.0, dLastVY = 0.0;
    int nStops = 0, nLowest = 0;
    for (int i = 0; i < 90; ++i)
    {
        ASSERT_EQ(SubStep(shot), 0);
        EXPECT_FALSE((dLastVY > 0.0 && shot.m_dShotVY < 0.0) || (dLastVY < 0.0 && shot.m_dShotVY > 0.0)) << i;
        nStops += i > 0 && shot.m_dShotVY == 0.0;
        dLastVY = shot.m_dShotVY;
        if (shot.m_dY > dMax)
        {
            dMax = shot.m_dY;
            nLowest = i + 1;
        }
        dMin = std::min(dMin, shot.m_dY);
    }
    EXPECT_EQ(nStops, 2);
    EXPECT_NEAR(dMax - 600.0, 64.0, 2.0);
    EXPECT_NEAR(nLowest, 23, 1);
    EXPECT_LT(dMin, 600.0 - 40.0);
    EXPECT_NEAR(shot.m_dX, 500.0 + 180.0, 1e-9);

    // Without a wave speed there is no phase: no sideways motion, nothing undefined in the position.
    rec.m_asMoveParam[1] = 0;
    cShotObj flat;
    Fire(flat, firer, rec, 500, 600, 2.0, 0.0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(SubStep(flat), 0);
    EXPECT_EQ(flat.m_dX, 540.0);
    EXPECT_EQ(flat.m_dY, 600.0);
    EXPECT_EQ(flat.m_dShotVY, 0.0);
}

TEST_F(ShotStepTest, AFallingShotKeepsItsHorizontalSpeed)
{
    Stage(1);
    cStageChara& firer = Chara(3, 5);
    cEdShot rec;
    rec.m_cMoveType = 9;      // "落下"
    rec.m_asMoveParam[0] = 1; // 16 dots at 4: turns in the fifth sub-step
    rec.m_sSpeed = 40;
    cShotObj shot;
    Fire(shot, firer, rec, 500, 400, 4.0, -1.0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(SubStep(shot), 0);
    EXPECT_EQ(shot.m_bFlying, 1);
    EXPECT_EQ(shot.m_dY, 396.0);
    ASSERT_EQ(SubStep(shot), 0);
    EXPECT_EQ(shot.m_bFlying, 0);
    const double g = g_LoadedStage.m_dGravityPerSub2;
    ASSERT_GT(g, 0.0);
    // From the turn on, gravity pulls the upward speed round; x goes on at 4 dots.
    EXPECT_DOUBLE_EQ(shot.m_dVY, -1.0 + g);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(SubStep(shot), 0);
    EXPECT_NEAR(shot.m_dVY, -1.0 + 11 * g, 1e-12);
    EXPECT_EQ(shot.m_dX, 500.0 + 15 * 4.0);
}

TEST_F(ShotStepTest, ShotsAreHeldAtTheEdgeOfTheWorld)
{
    Stage(1);
    cStageChara& firer = Chara(3, 5);
    cEdShot rec;
    cShotObj shot;
    const int nWorld = Scene().m_ScrollX.m_nMapExtent;
    Fire(shot, firer, rec, nWorld - 20, 400, 3.0, 0.0);
    ASSERT_EQ(SubStep(shot), 0);
    EXPECT_EQ(shot.m_dX, nWorld - 17.0);
    ASSERT_EQ(SubStep(shot), 0);
    EXPECT_EQ(shot.m_dX, nWorld - 16.0);
    EXPECT_EQ(shot.m_dRight, nWorld - 1.0);
    EXPECT_EQ(shot.m_nCellR, (nWorld - 1) / 32);
    // The speed per sub-step is held to the stage's limit.
    cShotObj fast;
    Fire(fast, firer, rec, 500, 400, -1000.0, 0.0);
    ASSERT_EQ(SubStep(fast), 0);
    EXPECT_EQ(fast.m_dX, 500.0 - g_LoadedStage.m_dSpeedLimitPerSub);
}

TEST_F(ShotStepTest, BlocksUnderTheShotStopIt)
{
    cStageChara& firer = Chara(3, 5);
    struct Case
    {
        const char* m_pszName;
        int m_nScale;
        int m_nDX, m_nDY; // dots into stage cell (20, 4)
        int m_nColumn, m_nRow;
        int m_nType, m_nIneffectFaction, m_bPierce;
        int m_nHits;
    };
    const Case cases[] = {
        {"inside one cell", 1, 16, 16, 20, 4, 1, -1, 0, 1},
        {"the next column is clear", 1, 16, 16, 21, 4, 1, -1, 0, 0},
        {"the next row is clear", 1, 16, 16, 20, 5, 1, -1, 0, 0},
        {"over four cells: right bottom", 1, 20, 20, 21, 5, 1, -1, 0, 1},
        {"over four cells: right top", 1, 20, 20, 21, 4, 1, -1, 0, 1},
        {"over four cells: left bottom", 1, 20, 20, 20, 5, 1, -1, 0, 1},
        {"a killing block stops it too", 1, 20, 20, 20, 4, 2, -1, 0, 1},
        {"a passable block", 1, 16, 16, 20, 4, 0, -1, 0, 0},
        {"its faction is exempt", 1, 16, 16, 20, 4, 1, 1, 0, 0},
        {"another faction is exempt", 1, 16, 16, 20, 4, 1, 2, 0, 1},
        {"it pierces blocks", 1, 16, 16, 20, 4, 1, -1, 1, 0},
        // 48 dots wide: probes at 0, 32 and 47 across and down, so dots 16..63 of the cell's
        // square: the cells 20 and 21, rows 4 and 5, nothing of the third.
        {"wide: first cell", 3, 16, 16, 20, 4, 1, -1, 0, 1},
        {"wide: middle probe", 3, 16, 16, 21, 4, 1, -1, 0, 1},
        {"wide: far corner", 3, 16, 16, 21, 5, 1, -1, 0, 1},
        {"wide: left column, second row", 3, 16, 16, 20, 5, 1, -1, 0, 1},
        {"wide: not past its right edge", 3, 16, 16, 22, 4, 1, -1, 0, 0},
        {"wide: not below its bottom", 3, 16, 16, 20, 6, 1, -1, 0, 0},
        {"wide: not left of it", 3, 16, 16, 19, 5, 1, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        ClearBlocks();
        PutBlock(c.m_nColumn, c.m_nRow, MakeBlock(c.m_nType, c.m_nIneffectFaction));
        cEdShot rec;
        rec.m_cEnlarge = static_cast<signed char>(c.m_nScale);
        rec.m_bPierceBlock = static_cast<unsigned char>(c.m_bPierce);
        cShotObj shot;
        Fire(shot, firer, rec, 500, 300, 1.0, 0.0);
        ASSERT_EQ(shot.m_nBoxW, 16 * c.m_nScale);
        ASSERT_EQ(shot.m_nFaction, 1);
        shot.m_dX = MapX(20) + c.m_nDX + 0.75;
        shot.m_dY = MapY(4) + c.m_nDY + 0.75;
        shot.ClampX();
        shot.ClampY(2);
        EXPECT_EQ(shot.HitsBlock(), c.m_nHits);
    }
}

// Swords: owner in stage column 10, row 5 (screen box 320..351 x 160..191 with the view at 320,
// 320), a frame of 40 x 20 dots offset by (5, 3).
class SwordStepTest : public ShotStepTest
{
protected:
    void SetUp() override
    {
        ShotStepTest::SetUp();
        g_Database.m_vSwordType.clear();
        cEdSwordType empty;
        empty.m_vPos.clear();
        g_Database.m_vSwordType.push_back(empty);
    }

    // A sword type of the frames; its index.
    static int AddType(const std::vector<cEdSwordPos>& frames)
    {
        cEdSwordType type;
        type.m_vPos.clear();
        for (const cEdSwordPos& p : frames)
            type.m_vPos.push_back(p);
        g_Database.m_vSwordType.push_back(type);
        return g_Database.m_vSwordType.Count() - 1;
    }

    static cEdSwordPos Frame(int nDir, int bMirrorX, int bMirrorY, int nTime = 1)
    {
        cEdSwordPos p;
        p.m_nDirection = nDir;
        p.m_nOffsetX = 5;
        p.m_nOffsetY = 3;
        p.m_nMirrorX = bMirrorX;
        p.m_nMirrorY = bMirrorY;
        p.m_nWidth = 40;
        p.m_nHeight = 20;
        p.m_nTime = nTime;
        return p;
    }

    static void Swing(cShotObj& sword, cChara& owner, int nType, int nScale)
    {
        cEdShot rec;
        rec.m_cMoveType = static_cast<unsigned char>(nType);
        rec.m_cEnlarge = static_cast<signed char>(nScale);
        cShotSpawn spawn;
        spawn.m_nX = 100;
        spawn.m_nY = 100;
        sword.SetUp(1, owner, kCmdSword, rec, spawn);
    }
};

TEST_F(SwordStepTest, EachPositionKindPlacesTheSwordBesideItsOwner)
{
    struct Case
    {
        const char* m_pszName;
        int m_nDir, m_bMirrorX, m_bMirrorY, m_bOwnerRight, m_nScale;
        // expected
        double m_dX, m_dY;
        int m_bRight, m_nW, m_nH;
    };
    const Case cases[] = {
        {"front, right", SWORDDIR_FRONT, 0, 0, 1, 1, 677, 489, 1, 40, 20},
        {"front, right, flipped", SWORDDIR_FRONT, 1, 1, 1, 1, 667, 483, 1, 40, 20},
        {"front, left: no flips", SWORDDIR_FRONT, 1, 1, 0, 1, 605, 489, 0, 40, 20},
        {"behind, right", SWORDDIR_BACK, 0, 0, 1, 1, 605, 489, 0, 40, 20},
        {"behind, left", SWORDDIR_BACK, 0, 0, 0, 1, 677, 489, 1, 40, 20},
        {"above", SWORDDIR_UP, 0, 0, 1, 1, 641, 463, 1, 40, 20},
        {"below, left", SWORDDIR_DOWN, 0, 0, 0, 1, 641, 515, 0, 40, 20},
        {"front, right, scale 2, flipped", SWORDDIR_FRONT, 0, 1, 1, 2, 682, 470, 1, 80, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        MakeStage(playtest::cStageSpec());
        ASSERT_EQ(Scene().m_ScrollX.m_dPos, 320.0);
        ASSERT_EQ(Scene().m_ScrollY.m_dPos, 320.0);
        cStageChara& owner = Chara(10, 5, 1, c.m_bOwnerRight);
        ASSERT_EQ(owner.m_rcScreen.left, 320);
        ASSERT_EQ(owner.m_rcScreen.top, 160);
        const int nType = AddType({Frame(c.m_nDir, c.m_bMirrorX, c.m_bMirrorY)});
        cShotObj sword;
        Swing(sword, owner, nType, c.m_nScale);
        ASSERT_EQ(sword.Step(), 0);
        EXPECT_EQ(sword.m_dX, c.m_dX);
        EXPECT_EQ(sword.m_dY, c.m_dY);
        EXPECT_EQ(sword.m_bRight, c.m_bRight);
        EXPECT_EQ(sword.m_nBoxW, c.m_nW);
        EXPECT_EQ(sword.m_nBoxH, c.m_nH);
        EXPECT_EQ(sword.m_nGraphW, c.m_nW);
        EXPECT_EQ(sword.m_DamageBox.m_nW, c.m_nW);
        EXPECT_EQ(sword.m_DamageBox.m_dLeft, c.m_dX);
        EXPECT_EQ(sword.m_dBottom, c.m_dY + c.m_nH - 1);
        g_Database.m_vSwordType.resize(1);
    }
}

TEST_F(SwordStepTest, FramesLastTheirTimeAndTheSwordEndsWithItsLastFrameOrItsOwner)
{
    ASSERT_EQ(g_LoadedStage.m_nSubSteps, 2);
    cStageChara& owner = Chara(10, 5, 1, 1);
    cEdSwordPos second = Frame(SWORDDIR_UP, 0, 0, 0);
    second.m_nWidth = 10;
    const int nType = AddType({Frame(SWORDDIR_FRONT, 0, 0, 1), second});
    cShotObj sword;
    Swing(sword, owner, nType, 1);
    // A tenth at N = 2 is 12 sub-steps: the frame shows 13, the next one (time 0) one.
    for (int i = 0; i < 13; ++i)
    {
        ASSERT_EQ(sword.Step(), 0) << i;
        EXPECT_EQ(sword.m_nBoxW, 40);
    }
    EXPECT_EQ(sword.m_nStep, 1);
    EXPECT_EQ(sword.Step(), 1);
    EXPECT_EQ(sword.m_nBoxW, 10);

    // The owner follows; gone, the sword ends in its next sub-step.
    cShotObj follow;
    Swing(follow, owner, nType, 1);
    ASSERT_EQ(follow.Step(), 0);
    owner.m_dX += 64;
    owner.ClampX(2);
    ASSERT_EQ(follow.Step(), 0);
    EXPECT_EQ(follow.m_dX, 677.0 + 64);
    // Neither sword was registered with the owner: they forget it before it goes.
    sword.Unlink();
    follow.Unlink();
    g_StageCharas.clear();
    Scene().m_FactionCharas.At(1).clear();
    EXPECT_EQ(follow.Step(), 1);

    // A sword type without frames (a damaged database) ends at once and reads nothing.
    cStageChara& other = Chara(10, 5);
    cShotObj none;
    Swing(none, other, 0, 1);
    EXPECT_EQ(none.m_nBoxW, 0);
    EXPECT_EQ(none.Step(), 1);
}

} // namespace
