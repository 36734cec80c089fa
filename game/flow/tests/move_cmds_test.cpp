// The movement commands sub-step by sub-step on the play-scene fixture: the velocity each call hands
// to the character, the axis locks and their old-version switch, the turn and its repeat interval,
// the charge's two angle formulas, the guided move's delayed trail and the circle's phases.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "project/system_data.h"

#include <cmath>

namespace
{

constexpr double kDiag = 0.7071067811865476;

// One command and one running instance serve a whole test. Start() rebuilds both, and Step() calls
// an executor directly, without a flow to step it, so the tests read the velocity handed over and
// not the distance covered.
class cMoveCmdTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        // Both old-version switches live in global system data that outlasts a test, so they are
        // put to 0 here and again in TearDown(); a value left at 1 would change the expected
        // velocities of the next test.
        g_SystemData.m_nCompat722 = 0;
        g_SystemData.m_nCompat772 = 0;
    }
    void TearDown() override
    {
        g_SystemData.m_nCompat722 = 0;
        g_SystemData.m_nCompat772 = 0;
        cContactTest::TearDown();
    }

    // A command of the type with a movement record, and its instance started at 1 dot per sub-step.
    cCmdInst& Start(int nType)
    {
        // Command and instance are replaced as a whole, so nothing set for an earlier case or an
        // earlier command of the same test carries over.
        m_Cmd = cEdCmd();
        m_Cmd.m_cFamily = 0;
        m_Cmd.m_cType = static_cast<unsigned char>(nType);
        // The count is asked for after family and type are in place, and the list must have its
        // size before a test writes a parameter through At().
        m_Cmd.m_vnParam.assign(m_Cmd.GetParamCount(), 0);
        m_Cmd.NewMove();
        m_Inst = cCmdInst();
        // The instance keeps a plain pointer to the member command. A later Start() assigns a new
        // value to the same object, so the pointer stays valid, and parameters written after
        // Start() are seen by the executor.
        m_Inst.m_pCmd = &m_Cmd;
        m_Inst.m_nTime = 100;
        m_Inst.m_dSpeed = 1.0;
        m_Inst.Start();
        return m_Inst;
    }
    // The record is created by NewMove() in Start(), so call this after Start(). Another Start()
    // drops the settings made through it.
    cEdMove& Move() { return *m_Cmd.Move(); }

    // One call of the executor; the velocity it handed to the character.
    void Step(int (*pExec)(cChara*, cCmdInst*), cChara& chara, double* pVX = nullptr, double* pVY = nullptr)
    {
        // Executors add to the velocity the character already has, so it is cleared first. Without
        // this, the second step of a move at 1 dot would read 2.0 instead of 1.0.
        chara.m_dVX = chara.m_dVY = 0.0;
        pExec(&chara, &m_Inst);
        if (pVX)
            *pVX = chara.m_dVX;
        if (pVY)
            *pVY = chara.m_dVY;
    }

    cEdCmd m_Cmd;
    cCmdInst m_Inst;
};

// Positive y is down the screen: right at 30 degrees gives (0.866, 0.5), and right-up gives a
// negative vertical speed. A walking character loses the vertical part, but the horizontal part is
// not stretched to make up for it and stays at 0.7071.
TEST_F(cMoveCmdTest, StraightMoveFirstStepByDirectionAngleAndLocks)
{
    struct cCase
    {
        int m_nFlight;
        int m_nDir;
        int m_nAngle;
        bool m_bLockX, m_bLockY, m_bOldSwitch;
        double m_dVX, m_dVY;
        const char* m_pszWhat;
    };
    const cCase cases[] = {
        {0, 3, 0, false, false, false, 1.0, 0.0, "walking right"},
        {0, 10, 0, false, false, false, kDiag, 0.0, "walking right-up keeps the diagonal's x"},
        {0, 6, 0, false, false, false, 0.0, 0.0, "walking up does not move"},
        {1, 10, 0, false, false, false, kDiag, -kDiag, "flying right-up"},
        {1, 3, 30, false, false, false, std::cos(30 * M_PI / 180), std::sin(30 * M_PI / 180), "right at 30"},
        {1, 10, 0, true, false, false, 0.0, -kDiag, "horizontal lock keeps the vertical motion"},
        {1, 10, 0, false, true, false, kDiag, 0.0, "vertical lock"},
        {1, 10, 0, true, true, true, kDiag, -kDiag, "the old version ignores the locks"},
    };
    for (const cCase& c : cases)
    {
        // Each case adds a character of its own, so no facing, pin or speed from the case before
        // takes part.
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = c.m_nFlight});
        g_SystemData.m_nCompat772 = c.m_bOldSwitch ? 1 : 0;
        cCmdInst& cmd = Start(CMD_STRAIGHT_MOVE);
        // The direction goes into the started instance here, while the angle and the locks belong
        // to the movement record.
        cmd.m_nDir = static_cast<uint8_t>(c.m_nDir);
        Move().m_sAngle = static_cast<short>(c.m_nAngle);
        Move().m_bNoMoveX = c.m_bLockX;
        Move().m_bNoMoveY = c.m_bLockY;
        // The pins are set by hand so that the check after the call shows the move releasing them,
        // even in the cases where it hands over no speed.
        chara.m_bPinScreenX = chara.m_bPinScreenY = 1;
        double dVX = 0, dVY = 0;
        Step(ExecStraightMove, chara, &dVX, &dVY);
        EXPECT_NEAR(dVX, c.m_dVX, 1e-9) << c.m_pszWhat;
        EXPECT_NEAR(dVY, c.m_dVY, 1e-9) << c.m_pszWhat;
        EXPECT_EQ(chara.m_bPinScreenX + chara.m_bPinScreenY, 0) << c.m_pszWhat;
        // The second call must give the same velocity again: the angle is not applied twice, and
        // the locks hold beyond the first sub-step.
        Step(ExecStraightMove, chara, &dVX, &dVY);
        EXPECT_NEAR(dVX, c.m_dVX, 1e-9) << c.m_pszWhat << ", second step";
        EXPECT_NEAR(dVY, c.m_dVY, 1e-9) << c.m_pszWhat << ", second step";
    }
}

// The reversal is triggered by the facing changing between two calls. With a fixed facing the
// speed goes from -1 to 1 at the first call after the turn; with a free facing it stays at -1.
TEST_F(cMoveCmdTest, StraightMoveReversesAfterATurnOnlyWhenTheFacingIsFixed)
{
    for (int bFixed = 0; bFixed <= 1; ++bFixed)
    {
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = 1});
        chara.m_Entry.m_bFixedDir = static_cast<unsigned char>(bFixed);
        cCmdInst& cmd = Start(CMD_STRAIGHT_MOVE);
        cmd.m_nDir = 2; // left
        Move().m_bReverseOnTurn = 1;
        // With the facing kept, the move itself does not turn the character, so the assignment to
        // m_bRight below is the one change of facing that the command can notice.
        Move().m_bKeepFacing = 1;
        double dVX = 0;
        Step(ExecStraightMove, chara, &dVX);
        EXPECT_DOUBLE_EQ(dVX, -1.0);
        chara.m_bRight = 1; // a turn command
        Step(ExecStraightMove, chara, &dVX);
        EXPECT_DOUBLE_EQ(dVX, bFixed ? 1.0 : -1.0) << "fixed " << bFixed;
        // The facing has not changed since the call before, so the speed must stay as it is;
        // comparing with the facing at the start of the run would flip it back and forth.
        Step(ExecStraightMove, chara, &dVX);
        EXPECT_DOUBLE_EQ(dVX, bFixed ? 1.0 : -1.0) << "fixed " << bFixed << ": reversed once";
    }
}

// The turn repeats after a tenth of a second, 6 frames of sub-steps. With 2 sub-steps a frame that
// is 12 calls, so it acts at calls 0, 12, 24, 36 and 48.
TEST_F(cMoveCmdTest, TurnActsEveryTenthOnlyWhenTheFacingIsFixed)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    const int nTenth = 6 * g_LoadedStage.m_nSubSteps;
    // The loop length and the expected list are both built from nTenth, so the test stops here if
    // the runtime's own interval differs.
    ASSERT_EQ(TenthSubSteps(), nTenth);

    chara.m_Entry.m_bFixedDir = 0;
    cCmdInst& cmd = Start(CMD_TURN);
    m_Cmd.m_vnParam.At(0) = 1; // "右を向く"
    ExecTurn(&chara, &cmd);
    EXPECT_EQ(chara.m_bRight, 0) << "the facing is not fixed";
    EXPECT_EQ(cmd.m_nCounter, 0) << "not even the counter moves";

    chara.m_Entry.m_bFixedDir = 1;
    std::vector<int> acts;
    for (int s = 0; s < 5 * nTenth; ++s)
    {
        // The facing is put back to left before each call, so finding it right afterwards means
        // that this very call turned. Without the reset, the calls between two turns would be
        // counted as well.
        chara.m_bRight = 0;
        ExecTurn(&chara, &cmd);
        if (chara.m_bRight)
            acts.push_back(s);
    }
    EXPECT_EQ(acts, (std::vector<int>{0, nTenth, 2 * nTenth, 3 * nTenth, 4 * nTenth}));
}

// Target 2 sits at index 1 of the target list. An empty slot leaves the counter at 0, so the turn
// happens on the first call after the slot is filled and does not have to wait for the next tenth.
TEST_F(cMoveCmdTest, TurnTowardsATargetWaitsForTheSlotToBeFilled)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    chara.m_Entry.m_bFixedDir = 1;
    cStageChara& other = AddStageChara({.m_nColumn = 14, .m_nRow = 10});
    cCmdInst& cmd = Start(CMD_TURN);
    m_Cmd.m_vnParam.At(0) = 4; // "ターゲット2がいる方を向く"
    for (int s = 0; s < 3; ++s)
        ExecTurn(&chara, &cmd);
    EXPECT_EQ(cmd.m_nCounter, 0) << "an empty slot keeps trying";
    EXPECT_EQ(chara.m_bRight, 0);
    chara.m_Targets.At(1) = &other;
    ExecTurn(&chara, &cmd);
    EXPECT_EQ(chara.m_bRight, 1);
    EXPECT_EQ(cmd.m_nCounter, 1);

    // A restart brings the counter back to 0. Continuing the old run at counter 1 would fall
    // inside the repeat interval, and the call below would not act.
    Start(CMD_TURN);
    m_Cmd.m_vnParam.At(0) = 5; // the opposite side
    ExecTurn(&chara, &m_Inst);
    EXPECT_EQ(chara.m_bRight, 0);
    chara.m_Targets.At(1) = nullptr;
}

// The angles count 180 as right and 270 as down, so the velocity is (-cos, -sin): 180 + 45 = 225
// gives (0.7071, 0.7071). At 0 both formulas agree, so only a turned charge tells them apart.
TEST_F(cMoveCmdTest, ChargeTurnsItsVelocityByEitherAngleFormula)
{
    struct cCase
    {
        int m_nAngle;
        bool m_bOld;
        double m_dVX, m_dVY;
    };
    const cCase cases[] = {
        {0, false, 1.0, 0.0},      {0, true, 1.0, 0.0},
        {90, false, 0.0, 1.0},                                // right (180) turned to down (270)
        {45, false, kDiag, kDiag}, {45, true, -kDiag, kDiag}, // the old formula mirrors the horizontal part
    };
    for (const cCase& c : cases)
    {
        g_SystemData.m_nCompat722 = c.m_bOld ? 1 : 0;
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = 1});
        // The target stands in the same row, six columns to the right, so the line to it is
        // horizontal and the case's angle alone bends the charge.
        cStageChara& target = AddStageChara({.m_nColumn = 16, .m_nRow = 10, .m_nFlight = 1});
        chara.m_Targets.At(0) = &target;
        Start(CMD_CHARGE_MOVE);
        Move().m_sAngle = static_cast<short>(c.m_nAngle);
        double dVX = 0, dVY = 0;
        Step(ExecChargeMove, chara, &dVX, &dVY);
        EXPECT_NEAR(dVX, c.m_dVX, 1e-9) << c.m_nAngle << " old " << c.m_bOld;
        EXPECT_NEAR(dVY, c.m_dVY, 1e-9) << c.m_nAngle << " old " << c.m_bOld;
        // The direction is chosen once.
        target.m_dX -= 400;
        // Changing m_dX leaves the screen rectangle behind, so it is refreshed by hand. The target
        // was 192 dots to the right and is now 208 to the left; a charge that aimed again would
        // reverse.
        target.UpdateCharaScreenRect();
        Step(ExecChargeMove, chara, &dVX, &dVY);
        EXPECT_NEAR(dVX, c.m_dVX, 1e-9);
        chara.m_Targets.At(0) = nullptr;
    }
}

// The first call settles the run's direction even when there is no target, and the result then is
// no motion. Filling the slot later does not help until Start() begins another run.
TEST_F(cMoveCmdTest, ChargeWithAnEmptySlotNeverMovesInThatRun)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = 1});
    cStageChara& target = AddStageChara({.m_nColumn = 16, .m_nRow = 10, .m_nFlight = 1});
    Start(CMD_CHARGE_MOVE);
    double dVX = 0, dVY = 0;
    Step(ExecChargeMove, chara, &dVX, &dVY);
    chara.m_Targets.At(0) = &target;
    for (int s = 0; s < 4; ++s)
    {
        Step(ExecChargeMove, chara, &dVX, &dVY);
        EXPECT_EQ(dVX, 0.0);
        EXPECT_EQ(dVY, 0.0);
    }
    m_Inst.Start();
    Step(ExecChargeMove, chara, &dVX, &dVY);
    EXPECT_GT(dVX, 0.0) << "the next run finds the target";
    chara.m_Targets.At(0) = nullptr;
}

// With a delay of 2 the move steers at sub-steps 0, 2 and 4, towards the point noted at the steer
// before. Sub-step 2 still uses the place noted at 0, on the right; sub-step 4 uses the one noted
// at 2, on the left.
TEST_F(cMoveCmdTest, GuidedMoveWithADelayAimsWhereTheTargetWas)
{
    for (int nDelay : {0, 2})
    {
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = 1});
        cStageChara& target = AddStageChara({.m_nColumn = 16, .m_nRow = 10, .m_nFlight = 1});
        chara.m_Targets.At(0) = &target;
        cCmdInst& cmd = Start(CMD_GUIDED_MOVE);
        cmd.m_nParamA = nDelay;
        std::vector<int> signs;
        for (int k = 0; k < 6; ++k)
        {
            double dVX = 0;
            Step(ExecGuidedMove, chara, &dVX);
            // The sign is enough to tell which side the move aims at, and it keeps the test
            // independent of the exact angle.
            signs.push_back(dVX > 0 ? 1 : dVX < 0 ? -1 : 0);
            if (k == 0)
            {
                // The target jumps to the far left after the first sub-step.
                target.m_dX = MapX(2);
                // The jump comes after the first call, so that call has already noted the old
                // place. The position and the screen rectangle are brought up to date together
                // before the next call.
                target.ClampX(2);
                target.UpdateCharaScreenRect();
            }
        }
        if (nDelay == 0)
            EXPECT_EQ(signs, (std::vector<int>{1, -1, -1, -1, -1, -1}));
        else
            EXPECT_EQ(signs, (std::vector<int>{1, 1, 1, 1, -1, -1}))
                << "steers at sub-steps 0, 2 and 4, each time to the point of the steer before";
        chara.m_Targets.At(0) = nullptr;
    }
}

TEST_F(cMoveCmdTest, CircleMovesAWalkingCharacterOnlyAlongX)
{
    for (int nFlight : {0, 1})
    {
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = nFlight});
        cCmdInst& cmd = Start(CMD_CIRCLE_MOVE);
        // The radius parameter carries the sub-step count as a factor, which the expected first
        // step no longer contains: 32 dots x pi/180 = 0.5585 dots. The phase, in turn, advances by
        // speed x sub-steps, which is 2 when a frame has 2.
        cmd.m_nParamA = 2 * 16 * g_LoadedStage.m_nSubSteps; // radius 2 half blocks
        cmd.m_nParamB = 0;
        cmd.m_nDir = 0;
        double dSumVY = 0;
        double dVX = 0, dVY = 0;
        Step(ExecCircleMove, chara, &dVX, &dVY);
        EXPECT_NEAR(dVX, -(M_PI / 180) * 32.0, 1e-9) << "the cosine at the start angle";
        EXPECT_DOUBLE_EQ(cmd.m_dPhaseX, 1.0 * g_LoadedStage.m_nSubSteps);
        // Vertical speeds are summed by their absolute values, since the up and down parts of a
        // circle would cancel in a plain sum and hide the motion.
        for (int s = 0; s < 40; ++s)
        {
            Step(ExecCircleMove, chara, &dVX, &dVY);
            dSumVY += std::fabs(dVY);
        }
        if (nFlight)
            EXPECT_GT(dSumVY, 0.1);
        else
            EXPECT_EQ(dSumVY, 0.0);
    }
    // Start() leaves the radius parameter at 0. The executor then returns before it releases the
    // pins, unlike the straight move, which releases them even when its speed is 0.
    Start(CMD_CIRCLE_MOVE);
    cStageChara& still = AddStageChara({.m_nColumn = 3, .m_nRow = 3, .m_nFlight = 1});
    still.m_bPinScreenX = 1;
    double dVX = 0;
    Step(ExecCircleMove, still, &dVX);
    EXPECT_EQ(dVX, 0.0);
    EXPECT_EQ(still.m_bPinScreenX, 1) << "a radius of 0 does nothing at all";
}

TEST_F(cMoveCmdTest, GroundTurnTurnsAtAWallEvenWithAFixedFacing)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 18});
    chara.m_Entry.m_bFixedDir = 1;
    Start(CMD_GROUND_TURN);
    double dVX = 0;
    Step(ExecGroundTurnMove, chara, &dVX);
    EXPECT_DOUBLE_EQ(dVX, -1.0);
    // Set by hand in place of the collision. A wall request takes effect in the same step: facing
    // and velocity are both to the right after the call, whereas the ledge turn tested further
    // down shows in the velocity one step later.
    chara.m_nWalkWork1 = 1; // the wall's turn request
    Step(ExecGroundTurnMove, chara, &dVX);
    EXPECT_DOUBLE_EQ(dVX, 1.0);
    EXPECT_EQ(chara.m_bRight, 1);

    // A horizontal force from an impact holds the turn back, so the request set here neither
    // changes the facing nor reverses the speed.
    chara.m_dForceVX = 0.5; // knocked back: ahead at the speed, no turn
    chara.m_nWalkWork1 = 1;
    Step(ExecGroundTurnMove, chara, &dVX);
    EXPECT_DOUBLE_EQ(dVX, 1.0);
    EXPECT_EQ(chara.m_bRight, 1);

    cStageChara& flyer = AddStageChara({.m_nColumn = 12, .m_nRow = 10, .m_nFlight = 1});
    Step(ExecGroundTurnMove, flyer, &dVX);
    EXPECT_EQ(dVX, 0.0) << "nothing while flying";
}

TEST_F(cMoveCmdTest, StopClearsEverySpeedAndThePins)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    chara.m_dVX = chara.m_dVY = chara.m_dInertiaX = chara.m_dInertiaY = 2.0;
    chara.m_dForceVX = chara.m_dForceVY = 3.0;
    chara.m_bPinScreenX = chara.m_bPinScreenY = 1;
    Start(CMD_STOP_MOVE);
    // The executor is called directly because Step() clears the velocity beforehand and would hide
    // whether the stop does so. The speeds start at positive values, so the sums of 0 below come
    // from clearing.
    ExecStopMove(&chara, &m_Inst);
    EXPECT_EQ(chara.m_dVX + chara.m_dVY + chara.m_dInertiaX + chara.m_dInertiaY, 0.0);
    EXPECT_EQ(chara.m_dForceVX + chara.m_dForceVY, 0.0);
    EXPECT_EQ(chara.m_bPinScreenX + chara.m_bPinScreenY, 0);
    // The stop counts as a movement by command although nothing moves. ApplyCharaGravity() leaves
    // the vertical speed alone while this mark is set.
    EXPECT_EQ(chara.m_bMoveByCmd, 1);
}

// The table is indexed by command type. The list below must follow the order of the type constants
// from CMD_STRAIGHT_MOVE to CMD_JUMP, with one entry per type; a type added between them needs its
// entry at the same place.
TEST_F(cMoveCmdTest, TheTableReachesEveryMovementExecutor)
{
    const CharaCmdExec want[] = {ExecStraightMove, ExecGroundTurnMove, ExecCircleMove,
                                 ExecChargeMove,   ExecGuidedMove,     ExecAvoidMove,
                                 ExecStopMove,     ExecTurn,           ExecJump};
    for (int t = CMD_STRAIGHT_MOVE; t <= CMD_JUMP; ++t)
        EXPECT_EQ(CharaCmdExecTable[t], want[t - CMD_STRAIGHT_MOVE]) << "type " << t;
    // Waiting and looping have no movement of their own, but their entries still hold a callable
    // function instead of null.
    EXPECT_EQ(CharaCmdExecTable[CMD_WAIT], ExecEmptyCharaCmd);
    EXPECT_EQ(CharaCmdExecTable[CMD_LOOP], ExecEmptyCharaCmd);
}

// The box stands across two cells and the step looks under both lower corners. The character turns
// when just one of them has floor, towards that one; with floor under both or neither it goes on.
TEST_F(cMoveCmdTest, GroundTurnTurnsAtALedgeTowardsTheSolidSide)
{
    struct cCase
    {
        int m_bFacesRight;
        int m_nShift;       // dots the box sits right of its cell
        bool m_bSolidLeft;  // the cell under the left corner
        bool m_bSolidRight; // the cell under the right corner
        int m_bRightAfter;  // facing after the step
        const char* m_pszWhat;
    };
    const cCase cases[] = {
        {1, 16, true, false, 0, "walking right off a ledge turns left"},
        {0, -16, false, true, 1, "walking left off a ledge turns right"},
        {1, 16, true, true, 1, "floor under both corners: on"},
        {1, 16, false, false, 1, "no floor at all: on"},
    };
    for (const cCase& c : cases)
    {
        // Each case lays its own floor, so blocks from the case before have to go first.
        ClearBlocks();
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 17, .m_bFacesRight = c.m_bFacesRight});
        chara.m_Entry.m_bFixedDir = 1; // the ground turn turns a fixed facing too
        chara.m_dX += c.m_nShift;
        // Both sides move by the same amount: the corners are taken from m_dX and m_dRight, and
        // shifting one alone would change the width of the box.
        chara.m_dRight += c.m_nShift;
        // Map cells are 32 dots wide and the stage begins at map column 10. A left side at 660
        // lies in map column 20, which is stage column 10 for PutBlock().
        const int nLeftCol = static_cast<int>(chara.m_dX) / 32 - 10;
        const int nRightCol = static_cast<int>(chara.m_dRight) / 32 - 10;
        ASSERT_NE(nLeftCol, nRightCol) << c.m_pszWhat << ": the corners stand over two cells";
        if (c.m_bSolidLeft)
            PutBlock(nLeftCol, 18, 1);
        if (c.m_bSolidRight)
            PutBlock(nRightCol, 18, 1);
        Start(CMD_GROUND_TURN);
        double dVX = 0;
        Step(ExecGroundTurnMove, chara, &dVX);
        EXPECT_DOUBLE_EQ(dVX, c.m_bFacesRight ? 1.0 : -1.0) << c.m_pszWhat << ": this step goes on ahead";
        EXPECT_EQ(chara.m_bRight, c.m_bRightAfter) << c.m_pszWhat;
        Step(ExecGroundTurnMove, chara, &dVX);
        EXPECT_DOUBLE_EQ(dVX, c.m_bRightAfter ? 1.0 : -1.0)
            << c.m_pszWhat << ": the next step follows the facing";
    }
}

// Each axis is decided by itself: a character past an edge moves back if its direction points
// inwards there. In the top-left corner both apply, and the speed is 1 on either axis, not the
// diagonal's 0.7071.
TEST_F(cMoveCmdTest, AvoidanceBringsACharacterBackFromBeyondTheScreenEdges)
{
    struct cCase
    {
        int m_nFlight;
        int m_nDir;
        RECT m_rc;
        double m_dVX, m_dVY;
        const char* m_pszWhat;
    };
    const cCase cases[] = {
        {0, 2, {620, 200, 644, 230}, -1.0, 0.0, "left, past the right edge"},
        {0, 2, {600, 200, 624, 230}, 0.0, 0.0, "left, still on screen"},
        {0, 3, {-10, 200, 20, 230}, 1.0, 0.0, "right, past the left edge"},
        {0, 2, {-10, 200, 20, 230}, 0.0, 0.0, "left, past the left edge: not its way"},
        {1, 6, {300, 460, 324, 490}, 0.0, -1.0, "flying up from below"},
        {0, 6, {300, 460, 324, 490}, 0.0, 0.0, "walking never moves up"},
        {1, 11, {-10, -20, 20, 10}, 1.0, 1.0, "flying right-down from the top-left corner"},
    };
    for (const cCase& c : cases)
    {
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFlight = c.m_nFlight});
        Start(CMD_AVOID_MOVE);
        Move().m_cDir = static_cast<uint8_t>(c.m_nDir);
        // The rectangle is written directly and must not be refreshed from the map position before
        // the call, or the character would be back in the middle of the screen.
        chara.m_rcScreen = c.m_rc;
        chara.m_bPinScreenX = chara.m_bPinScreenY = 1;
        double dVX = 0, dVY = 0;
        Step(ExecAvoidMove, chara, &dVX, &dVY);
        EXPECT_DOUBLE_EQ(dVX, c.m_dVX) << c.m_pszWhat;
        EXPECT_DOUBLE_EQ(dVY, c.m_dVY) << c.m_pszWhat;
        EXPECT_EQ(chara.m_bPinScreenX + chara.m_bPinScreenY, 0) << c.m_pszWhat;
        // The counter advances in the cases without motion too, so it counts calls and not moves.
        EXPECT_EQ(m_Inst.m_nCounter, 1) << c.m_pszWhat;
    }
}

TEST_F(cMoveCmdTest, AvoidanceOnAScrollingScreenRidesTheScrollSpeed)
{
    // The view is placed away from the start of its range and the scroll is not marked as stopped,
    // so its speed of 1 takes part. The limit is 32 + |1 + 1| = 34: a right edge of 33 is inside
    // it, 34 is not.
    SetUpScrollAxes(MapX(5), MapY(0));
    cScroll& sx = Scene().m_ScrollX;
    sx.m_dSpeed = 1.0;
    sx.m_bAtEdge = 0;
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    Start(CMD_AVOID_MOVE);
    Move().m_cDir = 3; // right
    double dVX = 0;
    chara.m_rcScreen = RECT{-20, 200, 33, 230}; // within 32 + |speed + 1| of the left edge
    Step(ExecAvoidMove, chara, &dVX);
    EXPECT_DOUBLE_EQ(dVX, 2.0) << "the scroll's speed plus its own";
    chara.m_rcScreen = RECT{0, 200, 34, 230};
    Step(ExecAvoidMove, chara, &dVX);
    EXPECT_DOUBLE_EQ(dVX, 0.0) << "far enough in";
}

TEST_F(cMoveCmdTest, JumpTakesOffOnceFromTheGroundAndGivesUpInTheAir)
{
    cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
    chara.m_bOnScreen = 1;
    Start(CMD_JUMP);
    m_Cmd.m_sSound = 3;
    // Negative is upwards. The speed is written after Start() and becomes the vertical speed at
    // take-off as it stands.
    m_Inst.m_dSpeed = -5.0;
    chara.m_bPinScreenX = chara.m_bPinScreenY = 1;
    ExecJump(&chara, &m_Inst);
    EXPECT_DOUBLE_EQ(chara.m_dVY, -5.0);
    EXPECT_EQ(chara.m_bJumping, 1);
    EXPECT_EQ(chara.m_bPinScreenX + chara.m_bPinScreenY, 0);
    EXPECT_EQ(m_Inst.m_nCounter, 1);
    // The expected number is the command's sound plus 16. Taking the sounds also empties the list,
    // so the check after the second call sees new ones alone.
    EXPECT_EQ(TakeSounds(), std::vector<int>({3 + 16}));
    chara.m_dVY = -4.0;
    ExecJump(&chara, &m_Inst);
    EXPECT_DOUBLE_EQ(chara.m_dVY, -4.0) << "one take-off per start";
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(m_Inst.m_nCounter, 2) << "the counter never wraps";

    // Started in the air: it waits 4 frames' sub-steps for a floor, then ends without a jump.
    cStageChara& faller = AddStageChara({.m_nColumn = 14, .m_nRow = 5});
    faller.m_bFalling = 1;
    Start(CMD_JUMP);
    m_Inst.m_dSpeed = -5.0;
    const int nWait = 4 * g_LoadedStage.m_nSubSteps;
    // One call more than the wait: with 2 sub-steps a frame, nWait is 8 and the ninth call gives
    // up. The speed is set to 1 before each call so that a late take-off would show.
    for (int i = 0; i <= nWait; ++i)
    {
        faller.m_dVY = 1.0;
        ExecJump(&faller, &m_Inst);
        EXPECT_DOUBLE_EQ(faller.m_dVY, 1.0) << "sub-step " << i;
    }
    EXPECT_EQ(m_Inst.m_nRemain, 0) << "given up";
    EXPECT_EQ(m_Inst.m_bBegun, 1);
}

TEST_F(cMoveCmdTest, TheOffScreenMuteSilencesTheJumpButNotTheTurn)
{
    for (int bOnScreen = 0; bOnScreen <= 1; ++bOnScreen)
    {
        cStageChara& chara = AddStageChara({.m_nColumn = 10, .m_nRow = 10});
        chara.m_bOnScreen = bOnScreen;
        // Needed for the second half: the turn does nothing at all, and so plays nothing, unless
        // the facing is fixed.
        chara.m_Entry.m_bFixedDir = 1;
        Start(CMD_JUMP);
        m_Cmd.m_sSound = 4;
        m_Cmd.m_bMuteOffScreen = 1;
        ExecJump(&chara, &m_Inst);
        EXPECT_EQ(TakeSounds(), bOnScreen ? std::vector<int>({4 + 16}) : std::vector<int>())
            << "jump, on screen " << bOnScreen;

        // The turn plays its sound without looking at the screen.
        Start(CMD_TURN);
        m_Cmd.m_sSound = 5;
        m_Cmd.m_bMuteOffScreen = 1;
        m_Cmd.m_vnParam.At(0) = 1;
        ExecTurn(&chara, &m_Inst);
        EXPECT_EQ(TakeSounds(), std::vector<int>({5 + 16})) << "turn, on screen " << bOnScreen;
    }
}

} // namespace
