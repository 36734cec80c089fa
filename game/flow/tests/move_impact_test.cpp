// The move routines (directions, angles, target offsets, velocities, the applied step with and
// without inertia, the jump time) and the impact, gravity, link and placement routines of the
// characters, on the play-scene fixture.
#include "game/files/globals.h"
#include "game/flow/chara_state.h"
#include "game/flow/move_routines.h"
#include "game/play/flow_inst.h"
#include "game/play/motion.h"
#include "game/play/shot_obj.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/move_shot.h"
#include "project/stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using playtest::cCharaSpec;

// A player in column 8 and a stage character in column 12 of the same row. The character is placed
// facing left, is no clone and may turn freely, so a test changes just the setting it is about.
// The scene is built by the base class, which has to run first.
class cMoveTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        cCharaSpec spec;
        spec.m_nColumn = 8;
        spec.m_nRow = 10;
        // The player has to exist before the link test below, which expects InitTargets() to put
        // it into the first target slot.
        m_pPlayer = &AddPlayer(spec);
        spec.m_nColumn = 12;
        m_pChara = &AddStageChara(spec);
        m_pChara->m_Entry.m_bFixedDir = 0;
        m_pChara->m_Entry.m_bRight = 0;
        m_pChara->m_sClone = 0;
    }

    cPlayerChara* m_pPlayer = nullptr;
    cStageChara* m_pChara = nullptr;
};

// The facing settles front and back: a character facing right has its front at the right and, on
// the vertical settings, below. Fixed directions pass through unchanged, as does the value 13.
TEST_F(cMoveTest, DirectionsResolveByFacingInputAndFlight)
{
    struct Case
    {
        int nSetting, bRight, nInput, bFly, nExpected;
    };
    // Diagonal input keeps both parts in flight and is reduced to left or right on foot. Plain up
    // is still resolved as up for a walking character; it is VelocityByDirection() that then gives
    // it no speed.
    const Case cases[] = {
        {MOVEDIR_FRONT, 0, 0, 0, MOVEDIR_LEFT},
        {MOVEDIR_FRONT, 1, 0, 0, MOVEDIR_RIGHT},
        {MOVEDIR_BACK, 1, 0, 0, MOVEDIR_LEFT},
        {MOVEDIR_BACK, 0, 0, 0, MOVEDIR_RIGHT},
        {MOVEDIR_FRONT_Y, 1, 0, 0, MOVEDIR_DOWN},
        {MOVEDIR_FRONT_Y, 0, 0, 0, MOVEDIR_UP},
        {MOVEDIR_BACK_Y, 1, 0, 0, MOVEDIR_UP},
        {MOVEDIR_BACK_Y, 0, 0, 0, MOVEDIR_DOWN},
        {MOVEDIR_LEFT_DOWN, 1, 0, 0, MOVEDIR_LEFT_DOWN},
        {13, 1, 0, 0, 13},
        // Input directions: none (and 9) is the front; left-up flies diagonally, walks left.
        {MOVEDIR_INPUT, 0, 0, 1, MOVEDIR_LEFT},
        {MOVEDIR_INPUT, 1, 9, 1, MOVEDIR_RIGHT},
        {MOVEDIR_INPUT, 1, 1, 0, MOVEDIR_LEFT},
        {MOVEDIR_INPUT, 0, 2, 0, MOVEDIR_RIGHT},
        {MOVEDIR_INPUT, 0, 3, 0, MOVEDIR_UP},
        {MOVEDIR_INPUT, 0, 4, 1, MOVEDIR_DOWN},
        {MOVEDIR_INPUT, 0, 5, 1, MOVEDIR_LEFT_UP},
        {MOVEDIR_INPUT, 0, 5, 0, MOVEDIR_LEFT},
        {MOVEDIR_INPUT, 0, 6, 0, MOVEDIR_LEFT},
        {MOVEDIR_INPUT, 0, 7, 0, MOVEDIR_RIGHT},
        {MOVEDIR_INPUT, 0, 8, 1, MOVEDIR_RIGHT_DOWN},
        {MOVEDIR_INPUT, 0, 8, 0, MOVEDIR_RIGHT},
    };
    for (const Case& c : cases)
    {
        // Only the facing is taken from the character here. Flight is handed over as an argument,
        // so m_bFlying does not have to be set.
        m_pChara->m_bRight = c.bRight;
        EXPECT_EQ(ResolveMoveDir(*m_pChara, c.nSetting, c.nInput, c.bFly), c.nExpected)
            << "setting " << c.nSetting << " right " << c.bRight << " input " << c.nInput << " fly "
            << c.bFly;
    }
}

// The clone's share is added first, then the angle is mirrored, then reduced by whole turns with
// the sign kept: 725 becomes 5, 30 + 2 x 100 becomes 230, and -30 stays -30 but is 390 - 360 = 30
// when mirrored. The mirror depends on the facing the character was placed with, not on its
// present one.
TEST_F(cMoveTest, AnglesAndTargetOffsets)
{
    struct Case
    {
        int nAngle, nPerClone, nClone, bMirror, bPlacedRight, nExpected;
    };
    const Case cases[] = {
        {725, 0, 0, 0, 0, 5}, {-30, 0, 0, 0, 0, -30}, {30, 100, 2, 0, 0, 230}, {30, 0, 0, 1, 1, 330},
        {30, 0, 0, 1, 0, 30}, {0, 0, 0, 1, 1, 0},     {-30, 0, 0, 1, 1, 30},   {360, 0, 0, 0, 0, 0},
    };
    cEdMove move;
    cCmdInst cmd;
    for (const Case& c : cases)
    {
        move.m_sAngle = static_cast<short>(c.nAngle);
        move.m_sAngleClone = static_cast<short>(c.nPerClone);
        move.m_bMirrorTurn = static_cast<unsigned char>(c.bMirror);
        m_pChara->m_sClone = static_cast<int16_t>(c.nClone);
        m_pChara->m_Entry.m_bRight = static_cast<unsigned char>(c.bPlacedRight);
        ComputeMoveAngle(cmd, move, *m_pChara);
        EXPECT_EQ(cmd.m_nAngle, c.nExpected) << c.nAngle << " + " << c.nClone << " x " << c.nPerClone;
    }

    // Half the offset is in cells of 32 dots and half in single dots: 2 x 32 + 5 = 69 and -1 x 32
    // + 3 = -29. The flip for a character placed facing right negates the finished sum, so the
    // dots change sign with the cells.
    move.m_sTargetX = 2;
    move.m_sTargetDotX = 5;
    move.m_sTargetY = -1;
    move.m_sTargetDotY = 3;
    move.m_bFlipX = 1;
    move.m_bFlipY = 0;
    m_pChara->m_Entry.m_bRight = 0;
    ComputeTargetOffset(cmd, move, *m_pChara);
    EXPECT_EQ(cmd.m_nTargetX, 69);
    EXPECT_EQ(cmd.m_nTargetY, -29);
    m_pChara->m_Entry.m_bRight = 1;
    ComputeTargetOffset(cmd, move, *m_pChara);
    EXPECT_EQ(cmd.m_nTargetX, -69);
    EXPECT_EQ(cmd.m_nTargetY, -29);
    // The character is still placed facing right at this point, so the vertical flip turns -29
    // into 29.
    move.m_bFlipY = 1;
    ComputeTargetOffset(cmd, move, *m_pChara);
    EXPECT_EQ(cmd.m_nTargetY, 29);
}

TEST_F(cMoveTest, VelocitiesByDirectionAndAngle)
{
    const double s = 3.0;
    const double k = s / std::sqrt(2.0);
    struct Case
    {
        int nDir, bFly, nAngle;
        double dVX, dVY;
        int nFace;
    };
    const Case plain[] = {
        {MOVEDIR_LEFT, 0, 0, -s, 0, 1},      {MOVEDIR_RIGHT, 1, 0, s, 0, 2},
        {MOVEDIR_UP, 1, 0, 0, -s, 0},        {MOVEDIR_UP, 0, 0, 0, 0, 0},
        {MOVEDIR_DOWN, 1, 0, 0, s, 0},       {MOVEDIR_LEFT_UP, 1, 0, -k, -k, 1},
        {MOVEDIR_LEFT_DOWN, 0, 0, -k, 0, 1}, {MOVEDIR_RIGHT_UP, 1, 0, k, -k, 2},
        {MOVEDIR_RIGHT_DOWN, 1, 0, k, k, 2}, {MOVEDIR_FRONT, 1, 0, 0, 0, 0},
    };
    // The results start at 9, a value that no case expects, so a zero in the table has to be
    // written by the routine.
    double vx = 9, vy = 9;
    int nFace = 9;
    for (const Case& c : plain)
    {
        m_pChara->m_bFlying = c.bFly;
        VelocityByDirection(*m_pChara, s, c.nDir, &vx, &vy, &nFace);
        EXPECT_NEAR(vx, c.dVX, 1e-12) << "dir " << c.nDir;
        EXPECT_NEAR(vy, c.dVY, 1e-12) << "dir " << c.nDir;
        EXPECT_EQ(nFace, c.nFace) << "dir " << c.nDir;
    }
    // A fixed facing asks for none.
    m_pChara->m_Entry.m_bFixedDir = 1;
    VelocityByDirection(*m_pChara, s, MOVEDIR_LEFT, &vx, &vy, &nFace);
    EXPECT_EQ(nFace, 0);
    m_pChara->m_Entry.m_bFixedDir = 0;

    // A positive angle turns clockwise on the screen: right at 30 points downwards, and left at 90
    // points straight up. That last case still asks to face left, so the request follows the
    // direction and not the resulting velocity.
    const Case angled[] = {
        {MOVEDIR_RIGHT, 1, 30, 0.8660254037844386 * s, 0.5 * s, 2},
        {MOVEDIR_RIGHT, 0, 30, 0.8660254037844386 * s, 0, 2},
        {MOVEDIR_RIGHT_UP, 1, 0, k, -k, 2},
        {MOVEDIR_RIGHT_UP, 0, 0, k, 0, 2},
        {MOVEDIR_LEFT, 1, 90, 0, -s, 1},
        {MOVEDIR_DOWN, 1, 0, 0, s, 0},
        {MOVEDIR_BACK, 1, 0, 0, 0, 0},
    };
    for (const Case& c : angled)
    {
        m_pChara->m_bFlying = c.bFly;
        VelocityByDirectionAndAngle(*m_pChara, s, c.nDir, c.nAngle, &vx, &vy, &nFace);
        EXPECT_NEAR(vx, c.dVX, 1e-9) << "dir " << c.nDir << " angle " << c.nAngle;
        EXPECT_NEAR(vy, c.dVY, 1e-9) << "dir " << c.nDir << " angle " << c.nAngle;
        EXPECT_EQ(nFace, c.nFace) << "dir " << c.nDir;
    }
}

// Without inertia the given speed is added to the character's velocity: 1 + 2 = 3 and 0.5 - 1 =
// -0.5. With inertia it feeds m_dInertiaX and m_dInertiaY instead, and the velocity stays
// untouched.
TEST_F(cMoveTest, MoveStepWithAndWithoutInertia)
{
    cChara& c = *m_pChara;
    cEdMove move;
    move.m_bInertia = 0;
    move.m_bKeepFacing = 0;
    move.m_bNoMoveAnime = 1;
    cCmdInst cmd;
    c.m_dVX = 1.0;
    c.m_dVY = 0.5;
    c.m_bRight = 0;
    MoveStep(c, 2.0, -1.0, 2, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dVX, 3.0);
    EXPECT_DOUBLE_EQ(c.m_dVY, -0.5);
    EXPECT_EQ(c.m_bRight, 1);
    EXPECT_EQ(c.m_bAnimByCmd, 0);
    // Keeping the facing, or a fixed facing without the force flag, ignores the request.
    move.m_bKeepFacing = 1;
    // The force flag is 1 here and the request is still ignored: keeping the facing outranks it.
    // The flag overrides just the character's own fixed facing, as the last of these calls shows.
    MoveStep(c, 0, 0, 1, cmd, move, 1);
    EXPECT_EQ(c.m_bRight, 1);
    move.m_bKeepFacing = 0;
    c.m_Entry.m_bFixedDir = 1;
    MoveStep(c, 0, 0, 1, cmd, move, 0);
    EXPECT_EQ(c.m_bRight, 1);
    MoveStep(c, 0, 0, 1, cmd, move, 1);
    EXPECT_EQ(c.m_bRight, 0);

    // Inertia: vx / N / 60 per sub-step, the turn factor against the present inertia, the maximum.
    const double dN = g_LoadedStage.m_dSubSteps;
    // With 2 sub-steps a frame, a speed of 6 adds 6 / 2 / 60 = 0.05, taking 0.2 to 0.25. Turning
    // against that inertia is three times as strong, 0.15, which leaves 0.1.
    move.m_bInertia = 1;
    move.m_dTurnRate = 3.0;
    cmd.m_dMaxSpeed = 1.0;
    c.m_dVX = c.m_dVY = 0.0;
    c.m_dInertiaX = 0.2;
    c.m_dInertiaY = 0.0;
    c.m_bFrictionX = c.m_bFrictionY = 1;
    MoveStep(c, 6.0, 0.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0.2 + 6.0 / dN / 60);
    EXPECT_EQ(c.m_bFrictionX, 0);
    EXPECT_DOUBLE_EQ(c.m_dVX, 0.0);
    // Pushing along the present inertia cleared the friction mark above. It is set again here to
    // show that pushing against the inertia leaves it on.
    c.m_bFrictionX = 1;
    MoveStep(c, -6.0, 0.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0.2 + 6.0 / dN / 60 - 3.0 * 6.0 / dN / 60);
    EXPECT_EQ(c.m_bFrictionX, 1);
    // 600 / 2 / 60 would be 5, so the maximum of 1 takes hold. The next call shows the same limit
    // for the negative side.
    MoveStep(c, 0.0, 600.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaY, 1.0);
    MoveStep(c, 0.0, -6000.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaY, -1.0);
}

// The expected values agree with the rise time sqrt(2h/g) in tenths of 12 sub-steps, cut to a
// whole number, plus one. For 20 half blocks h is 320 dots: sqrt(6400) = 80 sub-steps, 80 / 12 =
// 6.67, hence 7. A height of 0 still takes 1.
TEST_F(cMoveTest, JumpTimeInTenths)
{
    // N = 2, gravity 0.4: g = 0.1 per sub-step squared.
    ASSERT_DOUBLE_EQ(g_LoadedStage.m_dGravityPerSub2, 0.1);
    const int cases[][2] = {{0, 1}, {2, 3}, {10, 5}, {20, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(JumpTime(*m_pChara, c[0]), c[1]) << c[0] << " half blocks";
}

// The resistance is taken off the size of the impact and the sign is kept: -9 against 3 is -6. The
// result stops at 0 when the resistance is larger and at 20 when the impact is too strong.
TEST_F(cMoveTest, ImpactsAgainstResistance)
{
    cChara& c = *m_pChara;
    struct Case
    {
        int nAmount, nResist, nEffective;
    };
    const Case cases[] = {{5, 7, 0}, {-5, 7, 0},  {30, 0, 20}, {-30, 0, -20},
                          {9, 3, 6}, {-9, 3, -6}, {0, 0, 0}};
    for (const Case& k : cases)
    {
        c.m_Entry.m_cImpactResist = static_cast<signed char>(k.nResist);
        // The force starts away from 0 so that an impact of effective strength 0 can be seen to
        // leave the present force as ImpactSpeeds() would.
        c.m_dForceVX = 0.25;
        c.m_dForceVY = -0.25;
        c.m_bCmdJump = 0;
        c.ApplyImpact(static_cast<int8_t>(k.nAmount), 1.0, 0.0);
        double dVX = 0.25, dVY = -0.25;
        // The expected force comes from ImpactSpeeds() itself, so this loop checks the strength
        // that ApplyImpact() hands on, not the formula behind the speeds.
        ImpactSpeeds(&dVX, &dVY, k.nEffective, 1.0, 0.0);
        EXPECT_DOUBLE_EQ(c.m_dForceVX, dVX) << k.nAmount << " against " << k.nResist;
        EXPECT_DOUBLE_EQ(c.m_dForceVY, dVY) << k.nAmount << " against " << k.nResist;
        // The mark depends on the amount before resistance: 5 against 7 has no strength left and
        // still sets it, while an amount of 0 does not.
        EXPECT_EQ(c.m_bCmdJump, k.nAmount != 0 ? 1 : 0);
    }

    // Inertia and a vertical speed that oppose the impact are dropped; those along it stay.
    c.m_Entry.m_cImpactResist = 0;
    // The impact points right and up. The inertia to the left, the inertia downwards and the fall
    // of 2.0 all oppose it, so each is cleared on its own axis; the second half repeats the call
    // with the signs reversed.
    c.m_dInertiaX = -1.0;
    c.m_dInertiaY = 0.5;
    c.m_dVY = 2.0;
    c.ApplyImpact(4, 1.0, -1.0);
    EXPECT_GT(c.m_dForceVX, 0.0);
    EXPECT_LT(c.m_dForceVY, 0.0);
    EXPECT_EQ(c.m_dInertiaX, 0.0);
    EXPECT_EQ(c.m_dInertiaY, 0.0);
    EXPECT_EQ(c.m_dVY, 0.0);
    c.m_dInertiaX = 1.0;
    c.m_dInertiaY = -0.5;
    c.m_dVY = -2.0;
    c.ApplyImpact(4, 1.0, -1.0);
    EXPECT_EQ(c.m_dInertiaX, 1.0);
    EXPECT_EQ(c.m_dInertiaY, -0.5);
    EXPECT_EQ(c.m_dVY, -2.0);

    // A body attack: a walking attacker's own small vertical speed is no part of the direction.
    cChara& attacker = *m_pPlayer;
    // The direction of a body attack is the attacker's own velocity. On foot, a vertical speed
    // below 8 x 2 x 0.1 = 1.6 is left out, so 1.0 gives a purely horizontal push; a flying
    // attacker's 1.0 counts.
    attacker.m_Entry.m_cBodyImpact = 6;
    attacker.m_Entry.m_cFly = 0;
    attacker.m_dVX = -2.0;
    attacker.m_dVY = 1.0; // below 8 x N x g = 1.6
    c.m_dForceVX = c.m_dForceVY = 0.0;
    c.ImpactFromAttacker(attacker);
    EXPECT_LT(c.m_dForceVX, 0.0);
    EXPECT_EQ(c.m_dForceVY, 0.0);
    attacker.m_Entry.m_cFly = 1;
    c.m_dForceVX = c.m_dForceVY = 0.0;
    c.ImpactFromAttacker(attacker);
    EXPECT_GT(c.m_dForceVY, 0.0);
}

// A shot pushes along its velocity. A sword ignores its velocity, although the cases give it one,
// and uses a unit vector along its facing, so a negative strength draws the character towards it.
TEST_F(cMoveTest, ShotsPushAlongTheirFlightAndSwordsAlongTheirFacing)
{
    cChara& c = *m_pChara;
    c.m_Entry.m_cImpactResist = 2;
    struct Case
    {
        int bShot, bRight, nImpact;
        double dVX, dVY;
        int nEffective;
        double dDX, dDY;
    };
    const Case cases[] = {
        {1, 0, 6, 3.0, -1.0, 4, 3.0, -1.0},  // a shot: its own flight, less the resistance
        {1, 1, 2, 3.0, -1.0, 0, 3.0, -1.0},  // eaten by the resistance
        {0, 0, 6, 3.0, -1.0, 4, -1.0, 0.0},  // a sword facing left pushes left, never vertically
        {0, 1, -6, 3.0, -1.0, -4, 1.0, 0.0}, // a negative impact pulls towards the swordsman
    };
    for (const Case& k : cases)
    {
        cShotObj shot;
        shot.m_bShot = k.bShot;
        shot.m_bRight = k.bRight;
        shot.m_Shot.m_cImpact = static_cast<signed char>(k.nImpact);
        shot.m_dVX = k.dVX;
        shot.m_dVY = k.dVY;
        // A force already present is part of the input to ImpactSpeeds(), so the same 0.5 goes
        // into the character and into the expected values.
        c.m_dForceVX = 0.5;
        c.m_dForceVY = 0.5;
        c.m_bCmdJump = 0;
        c.ImpactFromShot(shot);
        double dVX = 0.5, dVY = 0.5;
        ImpactSpeeds(&dVX, &dVY, k.nEffective, k.dDX, k.dDY);
        EXPECT_DOUBLE_EQ(c.m_dForceVX, dVX) << "shot " << k.bShot << " impact " << k.nImpact;
        EXPECT_DOUBLE_EQ(c.m_dForceVY, dVY) << "shot " << k.bShot << " impact " << k.nImpact;
        // Holds for the second case too, where the resistance of 2 uses up the whole impact.
        EXPECT_EQ(c.m_bCmdJump, 1);
    }
}

// Works out target points in map coordinates: the screen centre plus the view's position, 100 + 16
// + 320 = 436 and 200 + 16 + 320 = 536. The base SetUp() must run first, since it creates the
// character that is placed here.
class cTargetMoveTest : public cMoveTest
{
protected:
    void SetUp() override
    {
        cMoveTest::SetUp();
        // The view at the stage's top-left cell, standing; the character's graphic 32 x 32 at (100, 200)
        // on screen, so its centre is (436, 536) in map coordinates.
        Scene().m_ScrollX.m_dPos = 320.0;
        Scene().m_ScrollY.m_dPos = 320.0;
        Scene().m_ScrollX.m_dSpeed = Scene().m_ScrollY.m_dSpeed = 0.0;
        Place(*m_pChara, 100, 200);
        m_Move.m_bUseTargetX = m_Move.m_bUseTargetY = 1;
        m_Move.m_bUntilTarget = 0;
        m_Move.m_bNoShake = 0;
    }
    // Sets the screen rectangle and the graphic's size but not the map position. The rectangle
    // includes its last dot, so 32 dots run from x to x + 31.
    static void Place(cChara& chara, int x, int y)
    {
        chara.m_nGraphW = chara.m_nGraphH = 32;
        chara.m_rcScreen = {x, y, x + 31, y + 31};
    }

    cEdMove m_Move;
    cCmdInst m_Cmd;
};

// The speed is split along the line to the point: an offset of (30, 40) is 50 dots long, and 5
// dots a step become (3, 4). A cell target aims at the middle of the cell, so stage cell 90 is 90
// + 320 + 16 = 426 on the map.
TEST_F(cTargetMoveTest, VelocityToThePointByTargetType)
{
    struct Case
    {
        const char* pszWhat;
        int nType, nTX, nTY;
        double dSpeed;
        int bUseX, bUseY, bNoMoveX, bNoMoveY, bFixed;
        double dVX, dVY;
        int nFace;
    };
    // Leaving out the X target makes the horizontal distance 0 before the split, so the whole 5
    // goes down. Forbidding horizontal motion removes that part after the split, and the vertical
    // speed stays at 4.
    const Case cases[] = {
        {"offset from here", 1, 30, 40, 5.0, 1, 1, 0, 0, 0, 3.0, 4.0, 2},
        {"here", 1, 0, 0, 5.0, 1, 1, 0, 0, 0, 0.0, 0.0, 0},
        {"stage cell", 2, 90, 200, 5.0, 1, 1, 0, 0, 0, -5.0, 0.0, 1}, // (426, 536)
        {"view cell", 3, 100, 160, 2.0, 1, 1, 0, 0, 0, 0.0, -2.0, 0}, // (436, 496)
        {"home", 0, -42, 48, 1.0, 1, 1, 0, 0, 0, -0.6, 0.8, 1},       // home (448, 528)
        {"no X target", 1, 30, 40, 5.0, 0, 1, 0, 0, 0, 0.0, 5.0, 0},
        {"no horizontal motion", 1, 30, 40, 5.0, 1, 1, 1, 0, 0, 0.0, 4.0, 0},
        {"no vertical motion", 1, -30, 40, 5.0, 1, 1, 0, 1, 0, -3.0, 0.0, 1},
        {"facing fixed", 1, -30, 40, 5.0, 1, 1, 0, 0, 1, -3.0, 4.0, 0},
        {"backwards speed", 1, 30, 40, -5.0, 1, 1, 0, 0, 0, -3.0, -4.0, 1},
    };
    m_pChara->m_dHomeX = 448.0;
    m_pChara->m_dHomeY = 528.0;
    for (const Case& k : cases)
    {
        m_Move.m_cTargetType = static_cast<unsigned char>(k.nType);
        m_Move.m_bUseTargetX = static_cast<unsigned char>(k.bUseX);
        m_Move.m_bUseTargetY = static_cast<unsigned char>(k.bUseY);
        m_Move.m_bNoMoveX = static_cast<unsigned char>(k.bNoMoveX);
        m_Move.m_bNoMoveY = static_cast<unsigned char>(k.bNoMoveY);
        m_pChara->m_Entry.m_bFixedDir = static_cast<unsigned char>(k.bFixed);
        m_Cmd.m_dSpeed = k.dSpeed;
        m_Cmd.m_nTargetX = k.nTX;
        m_Cmd.m_nTargetY = k.nTY;
        // An arbitrary time that a routine changing it would give away. m_bUntilTarget is 0 in
        // this test, so it has to survive.
        m_Cmd.m_nRemain = 77;
        double dVX = 9.0, dVY = 9.0;
        int nFace = 9;
        VelocityToPoint(*m_pChara, m_Cmd, m_Move, &dVX, &dVY, &nFace);
        EXPECT_NEAR(dVX, k.dVX, 1e-12) << k.pszWhat;
        EXPECT_NEAR(dVY, k.dVY, 1e-12) << k.pszWhat;
        EXPECT_EQ(nFace, k.nFace) << k.pszWhat;
        EXPECT_EQ(m_Cmd.m_nRemain, 77) << k.pszWhat << ": only a move until the target shortens its time";
    }

    // With the view moved on, a stage cell stays where it is and a view cell moves with the view.
    m_pChara->m_Entry.m_bFixedDir = 0;
    m_Move.m_bUseTargetX = m_Move.m_bUseTargetY = 1;
    m_Move.m_bNoMoveX = m_Move.m_bNoMoveY = 0;
    // The view moves on by 100 dots while the rectangle stays, so the character's centre does too.
    // Stage cell 90 remains at 426, now 110 dots to the left; view cell 100 moves to 100 + 16 +
    // 420 = 536, right above the character.
    Scene().m_ScrollX.m_dPos = 420.0; // centre at (536, 536)
    m_Cmd.m_dSpeed = 5.0;
    double dVX, dVY;
    int nFace;
    m_Move.m_cTargetType = 2;
    m_Cmd.m_nTargetX = 90;
    m_Cmd.m_nTargetY = 200;
    VelocityToPoint(*m_pChara, m_Cmd, m_Move, &dVX, &dVY, &nFace);
    EXPECT_DOUBLE_EQ(dVX, -5.0);
    EXPECT_EQ(nFace, 1);
    m_Move.m_cTargetType = 3;
    m_Cmd.m_nTargetX = 100;
    m_Cmd.m_nTargetY = 160;
    VelocityToPoint(*m_pChara, m_Cmd, m_Move, &dVX, &dVY, &nFace);
    EXPECT_DOUBLE_EQ(dVX, 0.0);
    EXPECT_DOUBLE_EQ(dVY, -5.0);
}

// The remaining time becomes the distance divided by the size of the speed, cut to whole
// sub-steps: 50 / 5 = 10 and 50 / 7 = 7.14, so 7. A point nearer than one step gives 0, and the
// last speed then overshoots it unless m_bNoShake stops the character.
TEST_F(cTargetMoveTest, MovesUntilTheTargetStopAtIt)
{
    m_Move.m_cTargetType = 1;
    m_Move.m_bUntilTarget = 1;
    struct Case
    {
        int nTX, nTY;
        double dSpeed;
        int bNoShake;
        int nRemain;
        double dVX, dVY;
        int nFace;
    };
    const Case cases[] = {
        {30, 40, 5.0, 0, 10, 3.0, 4.0, 2},   // 50 dots at 5 a step
        {30, 40, -7.0, 0, 7, -4.2, -5.6, 1}, // the length of either speed, truncated
        {3, 4, 7.0, 0, 0, 4.2, 5.6, 2},      // within a step: keeps moving...
        {3, 4, 7.0, 1, 0, 0.0, 0.0, 0},      // ...unless it must not shake round the point
        {0, 0, 7.0, 1, 0, 0.0, 0.0, 0},
    };
    for (const Case& k : cases)
    {
        m_Move.m_bNoShake = static_cast<unsigned char>(k.bNoShake);
        m_Cmd.m_dSpeed = k.dSpeed;
        m_Cmd.m_nTargetX = k.nTX;
        m_Cmd.m_nTargetY = k.nTY;
        m_Cmd.m_nRemain = 77;
        double dVX = 9.0, dVY = 9.0;
        int nFace = 9;
        VelocityToPoint(*m_pChara, m_Cmd, m_Move, &dVX, &dVY, &nFace);
        EXPECT_EQ(m_Cmd.m_nRemain, k.nRemain) << k.nTX << "," << k.nTY << " at " << k.dSpeed;
        EXPECT_NEAR(dVX, k.dVX, 1e-12) << k.nTX << "," << k.nTY << " at " << k.dSpeed;
        EXPECT_NEAR(dVY, k.dVY, 1e-12) << k.nTX << "," << k.nTY << " at " << k.dSpeed;
        EXPECT_EQ(nFace, k.nFace) << k.nTX << "," << k.nTY << " at " << k.dSpeed;
    }
    // A speed of 0 never arrives and leaves the time alone.
    m_Cmd.m_dSpeed = 0.0;
    // The time is a distance divided by the speed, so a speed of 0 needs its own way out; the 77
    // must still be there afterwards.
    m_Cmd.m_nRemain = 77;
    double dVX, dVY;
    int nFace;
    VelocityToPoint(*m_pChara, m_Cmd, m_Move, &dVX, &dVY, &nFace);
    EXPECT_EQ(m_Cmd.m_nRemain, 77);
}

// The axis locks act before the split here, unlike in VelocityToPoint(): with one axis locked, the
// other gets the full 5 and not its share of 3 or 4. With both locked the motion is horizontal.
TEST_F(cTargetMoveTest, TowardsACharaOnTheEnabledAxes)
{
    // The point 30 right and 40 below the character's centre on screen (116, 216).
    struct Case
    {
        int bNoMoveX, bNoMoveY;
        double dVX, dVY;
        int nFace;
    };
    const Case cases[] = {
        {0, 0, 3.0, 4.0, 2},
        {1, 0, 0.0, 5.0, 0},
        {0, 1, 5.0, 0.0, 2},
        {1, 1, 5.0, 0.0, 2},
    };
    m_Cmd.m_dSpeed = 5.0;
    for (const Case& k : cases)
    {
        m_Move.m_bNoMoveX = static_cast<unsigned char>(k.bNoMoveX);
        m_Move.m_bNoMoveY = static_cast<unsigned char>(k.bNoMoveY);
        // The results go into the command instead of out parameters. They are spoiled first so
        // that an axis expected to be 0 has to be written.
        m_Cmd.m_dVx = m_Cmd.m_dVy = 9.0;
        EXPECT_EQ(VelocityTowardsChara(*m_pChara, m_Cmd, m_Move, m_pPlayer, 146.0, 256.0), 0);
        EXPECT_NEAR(m_Cmd.m_dVx, k.dVX, 1e-12) << k.bNoMoveX << k.bNoMoveY;
        EXPECT_NEAR(m_Cmd.m_dVy, k.dVY, 1e-12) << k.bNoMoveX << k.bNoMoveY;
        EXPECT_EQ(m_Cmd.m_nFaceReq, k.nFace) << k.bNoMoveX << k.bNoMoveY;
    }
    // The anti-jitter flag asks whether the point lies within one step.
    m_Move.m_bNoMoveX = m_Move.m_bNoMoveY = 0;
    m_Move.m_bNoShake = 1;
    // The point is 3 right and 4 below the centre, exactly 5 dots away. At a speed of 5 that
    // counts as within one step, so the limit itself is included.
    EXPECT_EQ(VelocityTowardsChara(*m_pChara, m_Cmd, m_Move, m_pPlayer, 119.0, 220.0), 1);
    m_Move.m_bNoShake = 0;
    EXPECT_EQ(VelocityTowardsChara(*m_pChara, m_Cmd, m_Move, m_pPlayer, 119.0, 220.0), 0);
}

// A request turns the character and is answered with the new direction's speed. On a ride, the
// ride's own movement is added, twice if it goes the new way and once if it goes the old one: 2 +
// 2 x 1.5 = 5 and -2 + 1.5 = -0.5.
TEST_F(cTargetMoveTest, GroundTurnAtRequestsAndOnRides)
{
    cChara& c = *m_pChara;
    cChara& ride = *m_pPlayer;
    m_Cmd.m_dSpeed = 2.0;
    struct Case
    {
        const char* pszWhat;
        int bRight, bRequest, bRiding, bRideThere;
        double dRideMoved;
        double dVX;
        int nFace;
    };
    const Case cases[] = {
        {"ahead, right", 1, 0, 0, 0, 0.0, 2.0, 0},
        {"ahead, left", 0, 0, 0, 0, 0.0, -2.0, 0},
        {"turn from right", 1, 1, 0, 0, 0.0, -2.0, 1},
        {"turn from left", 0, 1, 0, 0, 0.0, 2.0, 2},
        {"ride carries the new way", 0, 1, 1, 1, 1.5, 5.0, 2},
        {"ride carries the old way", 1, 1, 1, 1, 1.5, -0.5, 1},
        {"ride gone", 1, 1, 1, 0, 1.5, -2.0, 1},
        {"riding without a request", 1, 0, 1, 1, 1.5, 2.0, 0},
    };
    for (const Case& k : cases)
    {
        c.m_bRight = k.bRight;
        c.m_nWalkWork1 = k.bRequest;
        c.m_bRiding = k.bRiding;
        // The ride is looked up by its id, and the number used otherwise belongs to no character
        // in the scene. The turn then happens as on plain ground.
        c.m_nWalkWork2 = k.bRideThere ? ride.m_nId : 987654;
        // The ride's movement is its present left side less the one noted in m_RideRef, so the
        // noted one is set back by the wanted distance.
        c.m_RideRef.m_dLeft = ride.m_dX - k.dRideMoved;
        m_Cmd.m_dVy = 9.0;
        GroundTurnSetup(c, m_Cmd, m_Move);
        EXPECT_DOUBLE_EQ(m_Cmd.m_dVx, k.dVX) << k.pszWhat;
        EXPECT_EQ(m_Cmd.m_dVy, 0.0) << k.pszWhat;
        EXPECT_EQ(m_Cmd.m_nFaceReq, k.nFace) << k.pszWhat;
        EXPECT_EQ(c.m_nWalkWork1, 0) << k.pszWhat << ": the request is used up";
    }
}

// Looks at the cells 1.1 dots below the bottom, under both corners. A bottom at 511 gives 512.1,
// which lies in map row 16; the stage begins at map cell (10, 10), so that is PutBlock() row 6,
// and the corners are over columns 10 and 11.
TEST_F(cTargetMoveTest, GroundTurnAtALedge)
{
    cChara& c = *m_pChara; // faction 1, a box 24 x 30
    m_Cmd.m_dSpeed = 2.0;
    c.m_nWalkWork1 = 0;
    c.m_bRight = 1;
    // The box over columns 20 and 21 of the map, standing with its bottom at 511: the cells looked
    // at are those of row 16, just under the feet.
    c.m_dX = 660.0;
    c.m_dY = 482.0;
    c.ClampX(2);
    c.ClampY(2);
    ASSERT_EQ(c.m_dBottom, 511.0);
    struct Case
    {
        const char* pszWhat;
        // The number is passed on less one: 0 disables the block for no faction, 2 for faction 1,
        // the character's own, and 3 for faction 2. So a 2 counts as a gap and a 3 as floor.
        int nLeft, nRight; // the blocks under the corners: -1 none, else the disabled faction + 1
        int nFace;
    };
    const Case cases[] = {
        {"flat ground", 0, 0, 0},
        {"in the air", -1, -1, 0},
        {"ledge on the right", 0, -1, 1},
        {"ledge on the left", -1, 0, 2},
        {"the right block is not there for the faction", 0, 2, 1},
        {"the left block is there for another faction", 3, -1, 1},
    };
    for (const Case& k : cases)
    {
        ClearBlocks();
        if (k.nLeft >= 0)
            PutBlock(10, 6, MakeBlock(1, k.nLeft - 1));
        if (k.nRight >= 0)
            PutBlock(11, 6, MakeBlock(1, k.nRight - 1));
        GroundTurnSetup(c, m_Cmd, m_Move);
        EXPECT_EQ(m_Cmd.m_nFaceReq, k.nFace) << k.pszWhat;
        // Just the request changes at a ledge. The facing is not touched by this routine, so the
        // speed still points right.
        EXPECT_DOUBLE_EQ(m_Cmd.m_dVx, 2.0) << k.pszWhat << ": the speed is the facing's";
    }
    // 1.1 dots below the bottom: a bottom at 509.5 still looks at row 15.
    ClearBlocks();
    // The block is in row 16 while 509.5 + 1.1 = 510.6 lies in row 15. Both corners therefore see
    // nothing, and no turn is asked for; looking one row lower would report a ledge on the right.
    PutBlock(10, 6, MakeBlock(1));
    c.m_dY = 480.5;
    c.ClampY(2);
    GroundTurnSetup(c, m_Cmd, m_Move);
    EXPECT_EQ(m_Cmd.m_nFaceReq, 0);
    // At the foot of the map the row is the map's last.
    ClearBlocks();
    PutBlock(10, 29, MakeBlock(1));
    // The bottom is at 1279, and 1.1 dots more would be row 40 of a map whose rows end at 39. The
    // row is held at 39, where the block lies under the left corner alone, so the request is to
    // the left.
    c.m_dY = 40 * 32 - 30;
    c.ClampY(2);
    GroundTurnSetup(c, m_Cmd, m_Move);
    EXPECT_EQ(m_Cmd.m_nFaceReq, 1);
}

// A standing view counts a graphic as past the right side from a right edge of 640 on. A scroll
// speed of 1 moves that limit in by 2, from left 609 to left 607, and the scroll speed is added to
// the character's: 1 - 2 = -1.
TEST_F(cTargetMoveTest, AvoidingTheScreenEdges)
{
    const double s = 2.0;
    m_Cmd.m_dSpeed = s;
    struct Case
    {
        const char* pszWhat;
        int nDir, bRight, nLeft, nTop;
        double dScrollSpeed, dScrollPos;
        double dVX, dVY;
    };
    // The graphic is 32 wide: left 609 means right edge 640; right edge 31 means left 0.
    const Case cases[] = {
        {"past the right side, moving left", MOVEDIR_LEFT, 0, 609, 200, 0.0, 320.0, -s, 0.0},
        {"on the right side", MOVEDIR_LEFT, 0, 608, 200, 0.0, 320.0, 0.0, 0.0},
        {"past the right side, moving right", MOVEDIR_RIGHT, 0, 609, 200, 0.0, 320.0, 0.0, 0.0},
        {"past the left side, front of a right-facer", MOVEDIR_FRONT, 1, 0, 200, 0.0, 320.0, s, 0.0},
        {"past the left side, back of a left-facer", MOVEDIR_BACK, 0, 0, 200, 0.0, 320.0, s, 0.0},
        {"below, moving up", MOVEDIR_UP, 0, 100, 449, 0.0, 320.0, 0.0, -s},
        {"above, front Y of a right-facer", MOVEDIR_FRONT_Y, 1, 100, 0, 0.0, 320.0, 0.0, s},
        {"corner, left-up", MOVEDIR_LEFT_UP, 0, 609, 449, 0.0, 320.0, -s, -s},
        {"input direction is none", MOVEDIR_INPUT, 0, 609, 449, 0.0, 320.0, 0.0, 0.0},
        // Scrolling 1 a sub-step: the side moves in by |c + 1| and the view's speed is added.
        {"scrolling, near the right side", MOVEDIR_LEFT, 0, 607, 200, 1.0, 420.0, 1.0 - s, 0.0},
        {"scrolling, off the window", MOVEDIR_LEFT, 0, 606, 200, 1.0, 420.0, 0.0, 0.0},
        {"scrolling, view at the start", MOVEDIR_LEFT, 0, 607, 200, 1.0, 320.0, 0.0, 0.0},
        {"scrolling, near the left side", MOVEDIR_RIGHT, 0, 1, 200, 1.0, 420.0, 1.0 + s, 0.0},
        {"scrolling, view at the end", MOVEDIR_RIGHT, 0, 1, 200, 1.0, 960.0, 0.0, 0.0},
    };
    for (const Case& k : cases)
    {
        m_Move.m_cDir = static_cast<unsigned char>(k.nDir);
        m_pChara->m_bRight = k.bRight;
        Place(*m_pChara, k.nLeft, k.nTop);
        Scene().m_ScrollX.m_dSpeed = k.dScrollSpeed;
        Scene().m_ScrollX.m_bAtEdge = 0;
        Scene().m_ScrollX.m_dPos = k.dScrollPos;
        AvoidScreenEdge(*m_pChara, m_Cmd, m_Move);
        EXPECT_DOUBLE_EQ(m_Cmd.m_dVx, k.dVX) << k.pszWhat;
        EXPECT_DOUBLE_EQ(m_Cmd.m_dVy, k.dVY) << k.pszWhat;
    }
    // A scroll stopped at its edge counts as standing.
    Scene().m_ScrollX.m_dSpeed = 1.0;
    // The speed is still 1, but the mark makes it count as 0: the limit is back at 609, and the
    // result is -2 without the scroll added.
    Scene().m_ScrollX.m_bAtEdge = 1;
    m_Move.m_cDir = MOVEDIR_LEFT;
    Place(*m_pChara, 609, 200);
    AvoidScreenEdge(*m_pChara, m_Cmd, m_Move);
    EXPECT_DOUBLE_EQ(m_Cmd.m_dVx, -s);
}

TEST_F(cMoveTest, GravityPositionsAndLinks)
{
    cChara& c = *m_pChara;
    const double g = g_LoadedStage.m_dGravityPerSub2;
    // Gravity needs all four of these conditions at once: not flying, not riding, not moved by a
    // command, and no vertical force. The calls below break one condition at a time, and the final
    // check shows that none of them added to the speed.
    c.m_bFlying = c.m_bRiding = c.m_bMoveByCmd = 0;
    c.m_dForceVY = 0.0;
    c.m_dVY = 1.0;
    c.ApplyCharaGravity();
    EXPECT_DOUBLE_EQ(c.m_dVY, 1.0 + g);
    c.m_dForceVY = -0.1;
    c.ApplyCharaGravity();
    c.m_dForceVY = 0.0;
    c.m_bRiding = 1;
    c.ApplyCharaGravity();
    c.m_bRiding = 0;
    c.m_bMoveByCmd = 1;
    c.ApplyCharaGravity();
    c.m_bMoveByCmd = 0;
    c.m_bFlying = 1;
    c.ApplyCharaGravity();
    EXPECT_DOUBLE_EQ(c.m_dVY, 1.0 + g);

    c.SavePosition();
    const double dX = c.m_dX, dY = c.m_dY, dR = c.m_dRight, dB = c.m_dBottom;
    c.m_dX += 5;
    c.m_dY -= 7;
    // The right and bottom sides are spoiled by different amounts than the position, so the
    // restore has to bring back four saved values and cannot derive them from a common shift.
    c.m_dRight = c.m_dBottom = 0;
    c.RestorePosition();
    EXPECT_EQ(c.m_dX, dX);
    EXPECT_EQ(c.m_dY, dY);
    EXPECT_EQ(c.m_dRight, dR);
    EXPECT_EQ(c.m_dBottom, dB);
    c.m_bPushL = c.m_bPushR = c.m_bPushU = c.m_bPushD = 1;
    c.ClearPushWords();
    EXPECT_EQ(c.m_bPushL + c.m_bPushR + c.m_bPushU + c.m_bPushD, 0);

    // Target 1 and the owner, each told once.
    cStageChara& owner = AddStageChara(cCharaSpec());
    // Called twice on purpose: a back link entered a second time would leave an entry behind when
    // it is removed once. The number in the link is the target slot, or kLinkOwner for the owner,
    // so the two kinds stay distinct.
    c.InitTargets(&owner);
    c.InitTargets(&owner);
    EXPECT_EQ(c.m_Targets.At(0), m_pPlayer);
    EXPECT_EQ(c.m_pOwner, &owner);
    ASSERT_EQ(m_pPlayer->m_BackLinks.size(), 1u);
    EXPECT_TRUE(EqualPair(m_pPlayer->m_BackLinks[0], {&c, 0}));
    ASSERT_EQ(owner.m_BackLinks.size(), 1u);
    EXPECT_TRUE(EqualPair(owner.m_BackLinks[0], {&c, kLinkOwner}));
    EXPECT_FALSE(EqualPair(owner.m_BackLinks[0], {&c, 0}));
    // Unlinked, the others forget it.
    c.Unlink();
    EXPECT_TRUE(owner.m_BackLinks.empty());
    EXPECT_TRUE(m_pPlayer->m_BackLinks.empty());
}

// Stage cells start 10 cells into the map, and the graphic's offset is added: 13 x 32 + 4 + 0.5 =
// 420.5 and 15 x 32 + 2 = 482.
TEST_F(cMoveTest, BlockPlacementAndGrowth)
{
    cChara& c = *m_pChara;
    c.m_Entry.m_cGiant = 1;
    c.m_nBaseGraphOfsX = 4;
    c.m_nBaseGraphOfsY = 2;
    c.SetBlockPos(3, 5);
    EXPECT_DOUBLE_EQ(c.m_dX, 13 * 32 + 4 + 0.5);
    EXPECT_DOUBLE_EQ(c.m_dY, 15 * 32 + 2);
    // Three times the size: half the box width per added scale to the left, the feet kept.
    c.m_Entry.m_cGiant = 3;
    // The odd width shows the rounding: half of 25 is cut to 12, and two added scales move the box
    // 24 to the left, to 396.5. Vertically each added scale lifts it by the graphic's height less
    // its offset, 30, so y is 482 - 60 = 422.
    c.m_nBaseBoxW = 25;
    c.m_nBaseGraphH = 32;
    c.SetBlockX(3);
    EXPECT_DOUBLE_EQ(c.m_dX, 13 * 32 + 4 + 0.5 - 2 * 12);
    c.SetBlockY(5);
    EXPECT_DOUBLE_EQ(c.m_dY, 15 * 32 + 2 - 2 * (32 - 2));
}

} // namespace
