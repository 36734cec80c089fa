// The move routines (directions, angles, target offsets, velocities, the applied step with and
// without inertia, the jump time) and the impact, gravity, link and placement routines of the
// characters, on the play-scene fixture.
#include "game/files/globals.h"
#include "game/flow/chara_state.h"
#include "game/flow/move_routines.h"
#include "game/play/flow_inst.h"
#include "game/play/motion.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/move_shot.h"
#include "project/stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using playtest::cCharaSpec;

class cMoveTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        cCharaSpec spec;
        spec.m_nColumn = 8;
        spec.m_nRow = 10;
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

TEST_F(cMoveTest, DirectionsResolveByFacingInputAndFlight)
{
    struct Case
    {
        int nSetting, bRight, nInput, bFly, nExpected;
    };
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
        m_pChara->m_bRight = c.bRight;
        EXPECT_EQ(ResolveMoveDir(*m_pChara, c.nSetting, c.nInput, c.bFly), c.nExpected)
            << "setting " << c.nSetting << " right " << c.bRight << " input " << c.nInput << " fly "
            << c.bFly;
    }
}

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
    c.m_bFrictionX = 1;
    MoveStep(c, -6.0, 0.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaX, 0.2 + 6.0 / dN / 60 - 3.0 * 6.0 / dN / 60);
    EXPECT_EQ(c.m_bFrictionX, 1);
    MoveStep(c, 0.0, 600.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaY, 1.0);
    MoveStep(c, 0.0, -6000.0, 0, cmd, move, 0);
    EXPECT_DOUBLE_EQ(c.m_dInertiaY, -1.0);
}

TEST_F(cMoveTest, JumpTimeInTenths)
{
    // N = 2, gravity 0.4: g = 0.1 per sub-step squared.
    ASSERT_DOUBLE_EQ(g_LoadedStage.m_dGravityPerSub2, 0.1);
    const int cases[][2] = {{0, 1}, {2, 3}, {10, 5}, {20, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(JumpTime(*m_pChara, c[0]), c[1]) << c[0] << " half blocks";
}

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
        c.m_dForceVX = 0.25;
        c.m_dForceVY = -0.25;
        c.m_bCmdJump = 0;
        c.ApplyImpact(static_cast<int8_t>(k.nAmount), 1.0, 0.0);
        double dVX = 0.25, dVY = -0.25;
        ImpactSpeeds(&dVX, &dVY, k.nEffective, 1.0, 0.0);
        EXPECT_DOUBLE_EQ(c.m_dForceVX, dVX) << k.nAmount << " against " << k.nResist;
        EXPECT_DOUBLE_EQ(c.m_dForceVY, dVY) << k.nAmount << " against " << k.nResist;
        EXPECT_EQ(c.m_bCmdJump, k.nAmount != 0 ? 1 : 0);
    }

    // Inertia and a vertical speed that oppose the impact are dropped; those along it stay.
    c.m_Entry.m_cImpactResist = 0;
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

TEST_F(cMoveTest, GravityPositionsAndLinks)
{
    cChara& c = *m_pChara;
    const double g = g_LoadedStage.m_dGravityPerSub2;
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
    c.m_nBaseBoxW = 25;
    c.m_nBaseGraphH = 32;
    c.SetBlockX(3);
    EXPECT_DOUBLE_EQ(c.m_dX, 13 * 32 + 4 + 0.5 - 2 * 12);
    c.SetBlockY(5);
    EXPECT_DOUBLE_EQ(c.m_dY, 15 * 32 + 2 - 2 * (32 - 2));
}

} // namespace
