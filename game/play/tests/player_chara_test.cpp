// The player: its boxes from the hero's hit ranges, the flight change, the box marks, the scroll that
// follows it, its motion and run, the jump control frame by frame and the sight mask's window.
#include "support/play_fixture.h"

#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "project/key_cond.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using playtest::cBox;
using playtest::cCharaSpec;
using playtest::cPlaySceneTest;
using playtest::cStageSpec;
using playtest::ExpectBox;

// The button history of Z, the jump key of these tests.
constexpr int kZHistory = static_cast<int>(KEYCOND_Z) - static_cast<int>(INPUT_DIR_EVENTS);

class cPlayerTest : public cPlaySceneTest
{
protected:
    void TearDown() override
    {
        g_Inputs.At(0).ClearHistory();
        g_DDConfig.m_nBpp = m_nSavedBpp;
        g_SystemData.m_nColorAnime = 0;
        cPlaySceneTest::TearDown();
    }

    static cEdChara Entry(int nFlight, int nBodyChoice, int nScale = 1)
    {
        cEdChara entry;
        entry.m_sGraphic = 1;
        entry.m_cControl = 0;
        entry.m_cFly = static_cast<signed char>(nFlight);
        entry.m_cBodyHitRange = static_cast<signed char>(nBodyChoice);
        entry.m_cGiant = static_cast<signed char>(nScale);
        entry.m_bRight = 1;
        entry.m_nHp = 3;
        return entry;
    }

    int m_nSavedBpp = g_DDConfig.m_nBpp;
};

TEST_F(cPlayerTest, BoxesFromTheHeroSettings)
{
    // The defaults: walking 16 x 24 on the cell's bottom, flying 16 x 16 centred; bodies 16 x 24
    // (bottom) and 16 x 16 (centred); shots 12 x 8; items 16 x 16; hero shots 16 x 16.
    struct
    {
        const char* pszName;
        int nFlight, nBody;
        cBox block, body, shot, item;
    } const aCases[] = {
        {"walking", 0, 0, {8, 8, 16, 24}, {0, 0, 16, 24}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {"flying", 1, 0, {8, 8, 16, 16}, {0, 0, 16, 16}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {"body as the shot box", 0, 1, {8, 8, 16, 24}, {2, 4, 12, 8}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {"body as the hero's shots", 0, 2, {8, 8, 16, 24}, {0, 0, 16, 16}, {2, 4, 12, 8}, {0, 0, 16, 16}},
        {"body of 32 x 32", 0, 3, {8, 8, 16, 24}, {-8, -8, 32, 32}, {2, 4, 12, 8}, {0, 0, 16, 16}},
    };
    for (const auto& c : aCases)
    {
        cPlayerChara player;
        player.SetUpPlayer(1, Entry(c.nFlight, c.nBody), 100.0, 200.0);
        EXPECT_EQ(player.m_nGraphOfsX, c.block.m_nOfsX) << c.pszName;
        EXPECT_EQ(player.m_nGraphOfsY, c.block.m_nOfsY) << c.pszName;
        EXPECT_EQ(player.m_nBoxW, c.block.m_nW) << c.pszName;
        EXPECT_EQ(player.m_nBoxH, c.block.m_nH) << c.pszName;
        ExpectBox(player.m_BodyBox, c.body, c.pszName);
        ExpectBox(player.m_ShotBox, c.shot, c.pszName);
        ExpectBox(player.m_ItemBox, c.item, c.pszName);
        EXPECT_EQ(player.m_bFlying, c.nFlight != 0) << c.pszName;
        EXPECT_EQ(player.m_pInput, &g_Inputs.At(0));
        EXPECT_EQ(player.m_bJumpArmed, 1);
        EXPECT_EQ(player.m_bRight, 1);
        EXPECT_DOUBLE_EQ(player.m_dWalkAccel, 2.0); // 4 / N
        EXPECT_EQ(player.m_nHP, 3);
        EXPECT_EQ(player.m_BoxMarks.size(), 4u);
    }
}

TEST_F(cPlayerTest, ScaledFlightChangeScalesTheBoxesButNotTheirBases)
{
    cPlayerChara player;
    player.SetUpPlayer(1, Entry(0, 0, 2), 0.0, 0.0);
    EXPECT_EQ(player.m_nBoxW, 32);
    EXPECT_EQ(player.m_nBoxH, 48);
    EXPECT_EQ(player.m_nGraphW, 64);
    player.SetFlight(0, 1);
    EXPECT_EQ(player.m_nBoxW, 32);
    EXPECT_EQ(player.m_nBoxH, 48);
    EXPECT_EQ(player.m_nBaseBoxW, 16);
    EXPECT_EQ(player.m_nGraphOfsX, 16);
    EXPECT_EQ(player.m_nBaseGraphOfsX, 8);
    EXPECT_EQ(player.m_nGraphH, 64);
    ExpectBox(player.m_ShotBox, {4, 8, 24, 16}, "shot");
    ExpectBox(player.m_ItemBox, {0, 0, 32, 32}, "item");
    EXPECT_EQ(player.m_ShotBox.m_nBaseW, 12);
    // The marks are measured on the scaled boxes.
    EXPECT_EQ(player.m_BoxMarks.At(0).m_nW * player.m_BoxMarks.At(0).m_nH, 32 * 48);
}

TEST_F(cPlayerTest, FromFlyingToWalking)
{
    cPlayerChara player;
    player.SetUpPlayer(1, Entry(1, 0), 0.0, 0.0);
    player.m_nSafeSteps = 0;
    player.m_dVX = 1.0;
    player.m_dVY = -2.0;
    player.m_dInertiaX = 0.5;
    player.m_dInertiaY = -0.5;
    player.SetFlight(0, 0);
    EXPECT_EQ(player.m_Entry.m_cFly, 0);
    EXPECT_EQ(player.m_bFlying, 0);
    EXPECT_EQ(player.m_byBlockMode, 1);
    EXPECT_EQ(player.m_dVX, 0.0);
    EXPECT_EQ(player.m_dVY, 0.0);
    EXPECT_EQ(player.m_dInertiaX, 0.0);
    EXPECT_EQ(player.m_dInertiaY, 0.0);
    EXPECT_EQ(player.m_nSafeSteps, 2) << "two runs without crush or deadly-block deaths";
    EXPECT_EQ(player.m_nBoxH, 24);
    ExpectBox(player.m_BodyBox, {0, 0, 16, 24}, "walking body");

    // No change of flight, no grace; taking off keeps the speeds.
    player.m_nSafeSteps = 0;
    player.m_dVX = 1.0;
    player.SetFlight(0, 0);
    EXPECT_EQ(player.m_nSafeSteps, 0);
    player.SetFlight(2, 0);
    EXPECT_EQ(player.m_nSafeSteps, 2);
    EXPECT_EQ(player.m_dVX, 1.0);
}

TEST_F(cPlayerTest, BoxMarksLargestFirstWithTiesInAppendOrder)
{
    cStage& stage = g_LoadedStage;
    struct
    {
        const char* pszName;
        int anItem[2];
        int anBody[2];
        int anShot[2];
        std::vector<int> order; // mark types
    } const aCases[] = {
        // Block 16 x 24 and body 16 x 24 tie: the block box was appended first.
        {"defaults", {16, 16}, {16, 24}, {12, 8}, {0, 1, 2, 3}},
        {"a large item box", {20, 20}, {16, 24}, {12, 8}, {2, 0, 1, 3}},
        {"all equal", {16, 24}, {16, 24}, {24, 16}, {0, 2, 1, 3}},
        {"a wide shot box", {16, 16}, {8, 8}, {32, 30}, {3, 0, 2, 1}},
    };
    for (const auto& c : aCases)
    {
        stage.m_nHeroItemBox[0] = c.anItem[0];
        stage.m_nHeroItemBox[1] = c.anItem[1];
        stage.m_nHeroCharaBox[0] = c.anBody[0];
        stage.m_nHeroCharaBox[1] = c.anBody[1];
        stage.m_nHeroShotBox[0] = c.anShot[0];
        stage.m_nHeroShotBox[1] = c.anShot[1];
        cPlayerChara player;
        player.SetUpPlayer(1, Entry(0, 0), 0.0, 0.0);
        std::vector<int> order;
        for (const cBoxMark& mark : player.m_BoxMarks)
            order.push_back(mark.m_nType);
        EXPECT_EQ(order, c.order) << c.pszName;
    }
}

TEST_F(cPlayerTest, BoxMarksTakeTheirDisplayAndColourFromTheirBox)
{
    cStage& stage = g_LoadedStage;
    stage.m_nHeroShowBox[cStage::BOX_BLOCK] = 1;
    stage.m_nHeroBoxColor[cStage::BOX_BLOCK] = 0;
    stage.m_nHeroShowBox[cStage::BOX_CHARA] = 2;
    stage.m_nHeroBoxColor[cStage::BOX_CHARA] = 1;
    stage.m_nHeroShowBox[cStage::BOX_SHOT] = 1;
    stage.m_nHeroBoxColor[cStage::BOX_SHOT] = 7;
    stage.m_nHeroShowBox[cStage::BOX_ITEM] = 0;
    stage.m_nHeroBoxColor[cStage::BOX_ITEM] = 99; // a damaged stage file
    cPlayerChara player;
    player.SetUpPlayer(1, Entry(0, 0), 0.0, 0.0);
    const int anDisplay[4] = {1, 2, 0, 1}; // by type: block, body, item, shot
    const int anColour[4] = {208, 212, 208, 236};
    for (const cBoxMark& mark : player.m_BoxMarks)
    {
        EXPECT_EQ(mark.m_nDisplay, anDisplay[mark.m_nType]) << mark.m_nType;
        EXPECT_EQ(mark.m_nColour, anColour[mark.m_nType]) << mark.m_nType;
        EXPECT_EQ(mark.m_nCounter, 0);
    }
}

TEST_F(cPlayerTest, BoxMarkColourCycles)
{
    cBoxMark mark;
    mark.m_nColour = 216;
    // Four consecutive colours, eight drawn frames each, at 16 bits (and at 8 bits without the
    // palette's own colour animation).
    const struct
    {
        int nBpp, bColorAnime;
        int anColour[5]; // at counters 0, 7, 8, 24, 31
    } aCases[] = {
        {16, 0, {216, 216, 217, 219, 219}}, {16, 1, {216, 216, 217, 219, 219}},
        {32, 1, {216, 216, 217, 219, 219}}, {8, 0, {216, 216, 217, 219, 219}},
        {8, 1, {216, 216, 216, 216, 216}},
    };
    const int anCounters[5] = {0, 7, 8, 24, 31};
    for (const auto& c : aCases)
    {
        g_DDConfig.m_nBpp = c.nBpp;
        g_SystemData.m_nColorAnime = c.bColorAnime;
        for (int i = 0; i < 5; ++i)
        {
            mark.m_nCounter = anCounters[i];
            EXPECT_EQ(BoxMarkDrawColour(mark), c.anColour[i]) << c.nBpp << " " << c.bColorAnime << " " << i;
        }
    }
}

TEST_F(cPlayerTest, TheViewFollowsThePlayerInsideTheScrollRange)
{
    // The scroll range runs from 320 to 1600 across and to 960 down (the stage); the view is
    // 640 x 480.
    cPlayerChara& player = AddPlayer(cCharaSpec{10, 8});
    cScroll& sx = Scene().m_ScrollX;
    cScroll& sy = Scene().m_ScrollY;
    struct
    {
        double dX, dY;
        double dViewX, dViewY;
    } const aCases[] = {
        {800.5, 700.0, 800.5 - (320 - 12), 700.0 - (240 - 15)},
        {400.0, 400.0, 320.0, 320.0},  // near the stage's left and top
        {1590.0, 930.0, 960.0, 480.0}, // near its right and bottom
        {1000.0, 500.0, 1000.0 - 308, 320.0},
    };
    for (const auto& c : aCases)
    {
        player.m_dX = c.dX;
        player.m_dY = c.dY;
        player.AfterMoveX();
        player.AfterMoveY();
        EXPECT_DOUBLE_EQ(sx.m_dPos, c.dViewX) << c.dX;
        EXPECT_DOUBLE_EQ(sy.m_dPos, c.dViewY) << c.dY;
    }

    // An axis that scrolls by itself is left alone.
    sx.m_bAuto = 1;
    sx.m_dPos = 500.0;
    player.m_dX = 1200.0;
    player.AfterMoveX();
    EXPECT_EQ(sx.m_dPos, 500.0);

    // A walking player is kept inside the stage; a flying one inside the scroll range.
    sx.m_bAuto = 0;
    player.m_dX = 100.0;
    EXPECT_EQ(player.AfterMoveX(), 0);
    EXPECT_EQ(player.m_dX, 320.0);
    EXPECT_DOUBLE_EQ(player.m_dRight, 320.0 + 24 - 1);
}

TEST_F(cPlayerTest, MotionCodes)
{
    cPlayerChara& walker = AddPlayer(cCharaSpec{10, 8});
    walker.m_dY = 950.0; // below the stage
    walker.m_dVY = 0.0;
    EXPECT_EQ(walker.MoveY(), 7);
    walker.m_dY = 600.0;
    EXPECT_EQ(walker.MoveY(), 0);

    // MoveX always reports 0; it limits the speed to the stage's per-sub-step limit (6 at N = 2).
    walker.m_dX = 800.0;
    walker.m_dVX = 50.0;
    EXPECT_EQ(walker.MoveX(), 0);
    EXPECT_DOUBLE_EQ(walker.m_dX, 806.0);
    walker.m_dVX = -1.0;
    walker.m_dForceVX = 2.0;
    walker.MoveX();
    EXPECT_DOUBLE_EQ(walker.m_dX, 808.0);
}

TEST_F(cPlayerTest, SpeedChangeBlockPushesTheInertia)
{
    // A speed-change block of factor 1.5: the inertia grows by walk acceleration / N / 60 x 0.5 in
    // the direction it already has, after the friction (a speed that the friction stopped counts as
    // leftwards).
    cPlayerChara& player = AddPlayer(cCharaSpec{10, 8});
    const double dPush = 2.0 / 2.0 / 60.0 * 0.5;
    struct
    {
        double dInertia, dAfter;
    } const aCases[] = {{1.0, 1.0 - 0.25 + dPush}, {-1.0, -1.0 + 0.25 - dPush}, {0.2, 0.0 - dPush}};
    for (const auto& c : aCases)
    {
        player.m_nBlockAct = 3;
        player.m_dBlockActX = 1.5;
        player.m_nBlockActLeft = 2;
        player.m_dFriction = 0.25;
        player.m_bFrictionX = 1;
        player.m_dForceVX = 0.0;
        player.m_dInertiaX = c.dInertia;
        player.m_dVX = 0.0;
        player.MoveX();
        EXPECT_DOUBLE_EQ(player.m_dInertiaX, c.dAfter) << c.dInertia;
    }
    // A slowing block never turns the speed round.
    player.m_dBlockActX = 0.0;
    player.m_dFriction = 0.0;
    player.m_dInertiaX = 0.001;
    player.MoveX();
    EXPECT_EQ(player.m_dInertiaX, 0.0);
}

TEST_F(cPlayerTest, RunSetsBaseSpeedsAndReArmsAJumpThatDidNotRun)
{
    cStageSpec stage;
    stage.m_nAutoSpeedX = 20;
    stage.m_nAutoSpeedY = -10;
    MakeStage(stage);
    cPlayerChara& player = AddPlayer(cCharaSpec{10, 8});
    player.m_bScrollSync = 0;
    player.m_dVX = 5.0;
    player.m_dVY = 2.0;
    player.Run(0);
    EXPECT_EQ(player.m_dVX, 0.0);
    EXPECT_EQ(player.m_dVY, 2.0);
    player.m_bScrollSync = 1;
    player.m_bFlying = 1;
    player.Run(0);
    EXPECT_DOUBLE_EQ(player.m_dVX, 1.0);
    EXPECT_DOUBLE_EQ(player.m_dVY, -0.5);
    // The old scroll behaviour: a flying player moves with both axes, synced or not; a walking one
    // gets no horizontal speed.
    g_SystemData.m_nCompat212 = 1;
    player.m_bScrollSync = 0;
    Scene().m_ScrollY.m_bAtEdge = 1;
    player.Run(0);
    EXPECT_DOUBLE_EQ(player.m_dVX, 1.0);
    EXPECT_EQ(player.m_dVY, 0.0);
    player.m_bFlying = 0;
    player.m_bScrollSync = 1;
    player.Run(0);
    EXPECT_EQ(player.m_dVX, 0.0);
    g_SystemData.m_nCompat212 = 0;

    player.m_nJumpHold = 4;
    player.m_bJumpArmed = 0;
    player.m_bHeadBump = 1;
    player.m_bJumpDone = 1;
    player.m_nHP = 1;
    EXPECT_EQ(player.Run(0), 0);
    EXPECT_EQ(player.m_bJumpDone, 0);
    EXPECT_EQ(player.m_nJumpHold, 0);
    EXPECT_EQ(player.m_bJumpArmed, 1);
    EXPECT_EQ(player.m_bHeadBump, 0);
    player.m_nHP = 0;
    EXPECT_EQ(player.Run(0), 1);
}

// The jump control frame by frame. N = 2, gravity 0.1 per sub-step, a take-off speed of -5 and a
// longest hold of 10 sub-steps; the jump key is Z. Each sub-step: the key's state, the run's reset of
// the done flag, the control itself (inside the jump command's flow), then gravity while airborne.
class cJumpControlTest : public cPlayerTest
{
protected:
    void SetUp() override
    {
        cPlayerTest::SetUp();
        m_pPlayer = &AddPlayer(cCharaSpec{10, 8});
        m_pPlayer->m_bFalling = 0;
        m_pPlayer->m_dVY = 0.0;
        Stand();
        m_Cmd.m_vnParam.assign(5, 0);
        m_Inst.m_pCmd = &m_Cmd;
        m_Inst.m_dSpeed = -5.0;
        m_Inst.m_nTime = 10;
        m_Inst.m_nRemain = 10;
        m_KeyCond.m_vcKey.At(KEYCOND_Z) = KEYSTATE_PRESSED;
    }

    void Stand() { m_pPlayer->m_pFloor = &m_Floor; }
    void LeaveFloor() { m_pPlayer->m_pFloor = nullptr; }
    void UseKeyCondition() { m_Flow.m_vKeyConds.assign(1, &m_KeyCond); }

    // One sub-step; returns the vertical speed the control left.
    double Step(int bHeld)
    {
        g_Inputs.At(0).m_vButtonEvents.At(kZHistory).At(0) = {bHeld, 1};
        cGameScene& scene = Scene();
        scene.m_nSubStep = m_nSubStep % 2 + 1;
        ++m_nSubStep;
        m_pPlayer->m_bJumpDone = 0;
        scene.m_FlowContext.m_pChara = m_pPlayer;
        scene.m_FlowContext.m_pFlow = &m_Flow;
        m_pPlayer->Jump(&m_Inst);
        scene.m_FlowContext = cFlowContext();
        const double dVY = m_pPlayer->m_dVY;
        if (m_pPlayer->m_dVY < 0.0)
            LeaveFloor();
        if (!m_pPlayer->OnGround())
            m_pPlayer->m_dVY += 0.1;
        return dVY;
    }

    cPlayerChara* m_pPlayer = nullptr;
    cEdCmd m_Cmd;
    cCmdInst m_Inst;
    cFlowInst m_Flow;
    cKeyCond m_KeyCond;
    int m_nSubStep = 0;
    BlockCell m_Floor{MakeBlock(1)};
};

TEST_F(cJumpControlTest, AShortHopCutsTheRisingSpeed)
{
    m_Cmd.m_vnParam.At(0) = 1;
    UseKeyCondition();
    struct
    {
        int bHeld;
        double dVY;
        int nHold, bJumping, bArmed;
    } const aSteps[] = {
        {1, -5.0, 1, 0, 1}, // take-off
        {1, -4.9, 2, 0, 1}, // rising under gravity
        {1, -4.8, 3, 0, 1},
        {0, 0.3 * -4.7, 0, 1, 1}, // released after 3 of 10: 30 %
        {0, 0.3 * -4.7 + 0.1, 0, 1, 1},
        {1, 0.3 * -4.7 + 0.2, 1, 1, 1}, // held again in the air: no second take-off
    };
    for (size_t i = 0; i < std::size(aSteps); ++i)
    {
        EXPECT_NEAR(Step(aSteps[i].bHeld), aSteps[i].dVY, 1e-12) << i;
        EXPECT_EQ(m_pPlayer->m_nJumpHold, aSteps[i].nHold) << i;
        EXPECT_EQ(m_pPlayer->m_bJumping, aSteps[i].bJumping) << i;
        EXPECT_EQ(m_pPlayer->m_bJumpArmed, aSteps[i].bArmed) << i;
        EXPECT_EQ(m_pPlayer->m_bJumpRising, 1) << i;
        EXPECT_EQ(m_Inst.m_bBegun, 1) << i;
        EXPECT_EQ(m_pPlayer->m_bJumpDone, 1) << i;
    }
}

TEST_F(cJumpControlTest, TheLongestHoldCommitsTheJump)
{
    m_Cmd.m_vnParam.At(0) = 1;
    UseKeyCondition();
    for (int i = 0; i < 9; ++i)
        Step(1);
    EXPECT_EQ(m_pPlayer->m_bJumping, 0);
    EXPECT_NEAR(Step(1), -4.1, 1e-12);
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 10);
    EXPECT_EQ(m_pPlayer->m_bJumping, 1);
    EXPECT_EQ(m_pPlayer->m_bJumpArmed, 0) << "the jump stops growing";
    // Releasing now has no effect on the speed.
    EXPECT_NEAR(Step(0), -4.0, 1e-12);
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 0);
    EXPECT_EQ(m_pPlayer->m_bJumpArmed, 1);
}

TEST_F(cJumpControlTest, AKeyHeldTooLongBeforeTakeOffDoesNotJump)
{
    // Held while falling for more than N sub-steps, then landing: no take-off until the key is
    // pressed again.
    m_Cmd.m_vnParam.At(0) = 1;
    UseKeyCondition();
    m_pPlayer->m_bFalling = 1;
    LeaveFloor();
    m_pPlayer->m_dVY = 2.0;
    Step(1);
    Step(1);
    Step(1);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
    m_pPlayer->m_bFalling = 0;
    Stand();
    m_pPlayer->m_dVY = 0.0;
    Step(1); // landed while held: the key conditions hold, nothing is reset
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 4);
    EXPECT_EQ(m_pPlayer->m_dVY, 0.0);
    // Released after a hold without take-off: the control takes it for a short hop.
    Step(0);
    EXPECT_EQ(m_pPlayer->m_bJumping, 1);
    EXPECT_EQ(m_Inst.m_nRemain, 0) << "landed with the key released: the command ends";
    m_pPlayer->m_bJumping = 0; // what the block collision's landing clears
    EXPECT_NEAR(Step(1), -5.0, 1e-12);
}

TEST_F(cJumpControlTest, FromABlockCharacterOnlyInTheLastSubStepAndFaster)
{
    m_Cmd.m_vnParam.At(0) = 1;
    UseKeyCondition();
    LeaveFloor();
    m_pPlayer->m_bRiding = 1;
    EXPECT_EQ(Step(1), 0.0); // sub-step 1 of 2
    EXPECT_EQ(m_pPlayer->m_bJumpRising, 1);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
    EXPECT_EQ(m_pPlayer->m_bRiding, 1);
    EXPECT_EQ(Step(1), -5.0 * 1.0199999809265137); // sub-step 2 of 2
    EXPECT_EQ(m_pPlayer->m_bRiding, 0);
    EXPECT_EQ(m_Inst.m_bBegun, 1);
}

TEST_F(cJumpControlTest, ModeZeroCountsTheKeyAsHeldAndReJumpsOnLanding)
{
    // Without key conditions the landing clears the started flag: the next sub-step takes off again.
    m_Cmd.m_vnParam.At(0) = 0;
    EXPECT_EQ(Step(0), -5.0);
    Step(0);
    m_pPlayer->m_dVY = 0.0;
    m_pPlayer->m_bCmdJump = 1;
    Stand();
    Step(0);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 0);
    EXPECT_EQ(m_pPlayer->m_bCmdJump, 0);
    EXPECT_EQ(m_Inst.m_nRemain, 10);
    EXPECT_EQ(Step(0), -5.0);
}

TEST_F(cJumpControlTest, KeyModesWithoutKeyConditionsNeverHoldTheKey)
{
    m_Cmd.m_vnParam.At(0) = 1;
    EXPECT_EQ(Step(1), 0.0);
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 0);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
}

TEST_F(cJumpControlTest, NothingWhileFlyingOrOnceInARun)
{
    m_Cmd.m_vnParam.At(0) = 0;
    m_pPlayer->m_bFlying = 1;
    EXPECT_EQ(Step(1), 0.0);
    EXPECT_EQ(m_pPlayer->m_bJumpDone, 0);
    m_pPlayer->m_bFlying = 0;
    m_pPlayer->m_bJumpDone = 1;
    m_pPlayer->Jump(&m_Inst);
    EXPECT_EQ(m_pPlayer->m_nJumpHold, 0);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
    // A no-jump block: the key counts as released.
    m_pPlayer->m_bNoJump = 1;
    EXPECT_EQ(Step(1), 0.0);
    EXPECT_EQ(m_Inst.m_bBegun, 0);
}

TEST_F(cJumpControlTest, ModeTwoHeightFollowsTheInertiaSpeed)
{
    // m = N x 10 = 20: full height 8 hbl from 40 / 20 = 2 dots a sub-step, the lowest 2 hbl up to
    // 20 / 20 = 1, linear and truncated between.
    m_Cmd.m_vnParam = {2, 40, 8, 20, 2};
    struct
    {
        double dInertia;
        int nHeight;
    } const aCases[] = {{0.0, 2}, {1.0, 2}, {1.5, 6}, {-1.5, 6}, {1.9, 7}, {2.0, 8}, {5.0, 8}, {1.01, 5}};
    for (const auto& c : aCases)
    {
        m_pPlayer->m_dInertiaX = c.dInertia;
        m_pPlayer->m_bJumpDone = 0;
        m_pPlayer->Jump(&m_Inst);
        EXPECT_DOUBLE_EQ(m_Inst.m_dSpeed, JumpSpeed(*m_pPlayer, c.nHeight)) << c.dInertia;
    }
}

TEST_F(cPlayerTest, TouchedObjects)
{
    cPlayerChara player;
    EXPECT_EQ(player.NotTouched(5), 1);
    player.m_Touched.insert(5);
    player.m_Touched.insert(7);
    player.m_Touched.insert(5);
    EXPECT_EQ(player.NotTouched(5), 0);
    EXPECT_EQ(player.NotTouched(6), 1);
    player.ForgetTouched(5);
    EXPECT_EQ(player.NotTouched(5), 1);
    EXPECT_EQ(player.NotTouched(7), 0);

    player.m_pLastFloor = reinterpret_cast<BlockCell*>(&player);
    player.RememberFloor();
    EXPECT_EQ(player.m_pPrevFloor, player.m_pLastFloor);
}

TEST_F(cPlayerTest, SightMaskWindowStopsAtTheMaskEdges)
{
    // A 1280 x 960 mask: its hole at (640, 480) lies over the character's centre.
    struct
    {
        const char* pszName;
        int nSight, bRight, nLeft, nTop;
        int nX, nY;
    } const aCases[] = {
        {"centred", 1, 1, 304, 224, 640 - 16 - 304, 480 - 16 - 224},
        {"at the stage's left edge", 1, 1, 700, 224, 0, 480 - 16 - 224},
        {"at the right edge", 3, 1, -100, 224, 640, 480 - 16 - 224},
        {"at the top", 1, 0, 304, 600, 640 - 16 - 304, 0},
        {"at the bottom", 1, 0, 304, -300, 640 - 16 - 304, 480},
        // In front: the hole moves by the sight range less half the graphic.
        {"in front, facing right", 2, 1, 304, 224, 640 - 16 - 304 + 16 - 80, 480 - 16 - 224},
        {"in front, facing left", 4, 0, 304, 224, 640 - 16 - 304 - 16 + 80, 480 - 16 - 224},
    };
    for (const auto& c : aCases)
    {
        cPlayerChara player;
        player.m_Entry.m_cSight = static_cast<signed char>(c.nSight);
        player.m_nSightDots = 80;
        player.m_nGraphW = 32;
        player.m_nGraphH = 32;
        player.m_bRight = c.bRight;
        player.m_rcScreen = {c.nLeft, c.nTop, c.nLeft + 31, c.nTop + 31};
        int nX = -1;
        int nY = -1;
        player.SightMaskOrigin(1280, 960, &nX, &nY);
        EXPECT_EQ(nX, c.nX) << c.pszName;
        EXPECT_EQ(nY, c.nY) << c.pszName;
    }
}

} // namespace
