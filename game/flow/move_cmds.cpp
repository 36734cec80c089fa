// The movement commands (types 2 to 10): each call is one sub-step of the command's run, and all
// that must last from one sub-step to the next lives in the command instance.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "game/play/system_sound.h"
#include "project/command.h"
#include "project/system_data.h"

#include <cmath>
#include <cstdint>

namespace
{

bool Flying(const cChara& chara)
{
    return chara.m_bFlying != 0;
}

// Reads the placed entry, not the current facing. MoveStep leaves such a character's facing alone
// unless the turn is forced, while ExecTurn works on no other kind.
bool FacingIsFixed(const cChara& chara)
{
    return chara.m_Entry.m_bFixedDir != 0;
}

// A moving command frees a character that a warp pinned to a screen position.
void ClearPins(cChara& chara)
{
    chara.m_bPinScreenX = 0;
    chara.m_bPinScreenY = 0;
}

// The target in slot 0 to 3; a slot number from a damaged record names no target.
cChara* MoveTargetIn(const cChara& chara, int nSlot)
{
    // Even a valid slot may be empty, so callers have to test the result for null in both cases.
    if (nSlot < 0 || nSlot >= chara.m_Targets.Count())
        return nullptr;
    return chara.m_Targets.At(nSlot);
}

// The flow's remembered input direction, for a move set to "入力方向".
int MoveInputDir()
{
    // Without a flow in the context the direction is 0.
    const cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow;
    return pFlow ? pFlow->m_nInputDir : 0;
}

// The point of the target that the move aims at, as seen on screen.
void AimPoint(const cChara& target, const cCmdInst& cmd, double* pX, double* pY)
{
    *pX = target.ScreenCentreX();
    *pY = target.ScreenCentreY();
    target.TargetPoint(pX, pY, &cmd);
}

double Degrees(double dRadians)
{
    return dRadians * 180.0 / kPi;
}

double Radians(int nDegrees)
{
    return nDegrees * kPi / 180.0;
}

// A walking character steers along x alone, towards the target's centre shifted by the offset.
void SteerX(cChara& chara, cCmdInst& cmd, const cEdMove& move, cChara& target, double dToX)
{
    chara.MoveTowardX(&cmd, &target, dToX, chara.m_bScrollSync, move.m_bNoShake);
}

} // namespace

// The unit is a tenth of a second: with 4 sub-steps to a frame it is 24 sub-steps.
int TenthSubSteps()
{
    return 6 * g_LoadedStage.m_nSubSteps;
}

// Wraps the counter so that it comes back to 0 once in each tenth of a second. With 4 sub-steps it
// runs from 0 to 23, and a command that acts at 0 acts every 24 sub-steps.
void AdvanceRepeat(cCmdInst& cmd)
{
    ++cmd.m_nCounter;
    if (cmd.m_nCounter >= TenthSubSteps())
        cmd.m_nCounter = 0;
}

// The velocity is worked out on the first sub-step and kept in the command; later sub-steps reuse
// it, changed only by a turn, an axis lock or the loss of flight.
int ExecStraightMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    if (!pMove)
        return 0;
    cChara& chara = *pChara;
    cCmdInst& cmd = *pCmd;
    const cEdMove& move = *pMove;
    ClearPins(chara);
    if (!cmd.m_bBegun)
    {
        cmd.m_bBegun = 1;
        // Has to come before the velocity, since the test for angle 0 below picks the routine.
        ComputeMoveAngle(cmd, move, chara);
        // VelocityToPoint reads the offset from the command, so it is stored there first.
        if (move.m_cSetType == 1)
            ComputeTargetOffset(cmd, move, chara);
        if (move.m_cSetType == 0)
        {
            const int nDir = ResolveMoveDir(chara, cmd.m_nDir, MoveInputDir(), Flying(chara));
            // Angle 0 takes the plain table of directions, which gives exact zeros on the axes;
            // another angle goes through sine and cosine.
            if (cmd.m_nAngle == 0)
                VelocityByDirection(chara, cmd.m_dSpeed, nDir, &cmd.m_dVx, &cmd.m_dVy, &cmd.m_nFaceReq);
            else
                VelocityByDirectionAndAngle(chara, cmd.m_dSpeed, nDir, cmd.m_nAngle, &cmd.m_dVx, &cmd.m_dVy,
                                            &cmd.m_nFaceReq);
        }
        else if (move.m_cSetType == 1)
            VelocityToPoint(chara, cmd, move, &cmd.m_dVx, &cmd.m_dVy, &cmd.m_nFaceReq);
        if (!Flying(chara))
            cmd.m_dVy = 0.0;
    }
    else
    {
        // Tested again on each sub-step. A character that stops flying during the run loses the
        // vertical part for the rest of it, because the zero is stored.
        if (!Flying(chara))
            cmd.m_dVy = 0.0;
        // m_nLastFace is the facing after the previous sub-step, so a difference means something
        // else turned the character in between. The stored velocity is reversed once, say from 3
        // to -3, and stays so until the next turn.
        if (move.m_bReverseOnTurn && FacingIsFixed(chara) && chara.m_bRight != cmd.m_nLastFace)
        {
            cmd.m_dVx = -cmd.m_dVx;
            cmd.m_dVy = -cmd.m_dVy;
        }
    }
    double dVx = cmd.m_dVx;
    double dVy = cmd.m_dVy;
    // The old version took no notice of the axis locks here.
    if (!g_SystemData.m_nCompat772)
    {
        if (move.m_bNoMoveX)
            dVx = 0.0;
        if (move.m_bNoMoveY)
            dVy = 0.0;
    }
    cmd.m_dVx = dVx;
    cmd.m_dVy = dVy;
    MoveStep(chara, dVx, dVy, cmd.m_nFaceReq, cmd, move, 0);
    // Taken after MoveStep, which may turn the character itself; taken earlier, that turn would
    // reverse the velocity on the next sub-step.
    cmd.m_nLastFace = chara.m_bRight;
    return 0;
}

// Works for walkers only. The velocity is made anew on each sub-step from the current facing, so a
// turn made by MoveStep shows in the speed one sub-step later.
int ExecGroundTurnMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    cChara& chara = *pChara;
    if (!pMove || Flying(chara))
        return 0;
    cCmdInst& cmd = *pCmd;
    ClearPins(chara);
    // While a force speed acts on the character, wall and ledge are not looked at and no turn is
    // asked for.
    if (chara.m_dForceVX != 0.0 || chara.m_dForceVY != 0.0)
    {
        cmd.m_dVx = chara.GetDirSign() * cmd.m_dSpeed;
        cmd.m_dVy = 0.0;
        cmd.m_nFaceReq = 0;
    }
    else
        GroundTurnSetup(chara, cmd, *pMove);
    // The last argument forces the facing, so even a character with a fixed facing turns at a wall
    // or ledge, unless the move keeps the facing.
    MoveStep(chara, cmd.m_dVx, cmd.m_dVy, cmd.m_nFaceReq, cmd, *pMove, 1);
    return 0;
}

int ExecCircleMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    cCmdInst& cmd = *pCmd;
    // A zero m_nParamA leaves before anything is changed: the pins stay and the command does not
    // count as begun.
    if (!pMove || cmd.m_nParamA == 0)
        return 0;
    cChara& chara = *pChara;
    const cEdMove& move = *pMove;
    ClearPins(chara);
    if (!cmd.m_bBegun)
    {
        cmd.m_bBegun = 1;
        // Both axes start at the same phase. The phases live in the command because WaveVelocity
        // works on them through pointers from one sub-step to the next.
        cmd.m_dPhaseX = cmd.m_nParamB;
        cmd.m_dPhaseY = cmd.m_nParamB;
    }
    // Settings 2 and 3 depend on the facing: 2 becomes 1 when facing right and 0 when facing left,
    // 3 the reverse. This is read on each sub-step, so a turn during the run changes the sense at
    // once.
    int nSense = cmd.m_nDir;
    if (nSense == 2)
        nSense = chara.m_bRight ? 1 : 0;
    else if (nSense == 3)
        nSense = chara.m_bRight ? 0 : 1;
    cmd.m_dVx = 0.0;
    cmd.m_dVy = 0.0;
    const double dStep = g_LoadedStage.m_nSubSteps * cmd.m_dSpeed;
    // A locked axis makes no call, so its phase stands still as well.
    if (!move.m_bNoMoveX)
        cmd.m_dVx = -WaveVelocity(cmd.m_nParamA, 1.0, &cmd.m_dPhaseX, dStep, 0.0) * cmd.m_dSpeed;
    // 90 and 270 degrees lie half a turn apart. The vertical wave thus runs opposite for the two
    // senses while the horizontal one stays the same, and that sets the way round.
    const double dOffsetY = nSense == 1 ? 90.0 : 270.0;
    // A walker swings along x only.
    if (!move.m_bNoMoveY && Flying(chara))
        cmd.m_dVy = -WaveVelocity(cmd.m_nParamA, 1.0, &cmd.m_dPhaseY, dStep, dOffsetY) * cmd.m_dSpeed;
    MoveStep(chara, cmd.m_dVx, cmd.m_dVy, 0, cmd, move, 0);
    return 0;
}

// Aims once, on the first sub-step, and then keeps that velocity however the target moves.
// ExecGuidedMove is the one that aims again.
int ExecChargeMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    if (!pMove)
        return 0;
    cChara& chara = *pChara;
    cCmdInst& cmd = *pCmd;
    const cEdMove& move = *pMove;
    if (!cmd.m_bBegun)
    {
        cmd.m_bBegun = 1;
        ComputeMoveAngle(cmd, move, chara);
        ComputeTargetOffset(cmd, move, chara);
        cChara* pTarget = MoveTargetIn(chara, move.m_cTarget);
        if (!pTarget)
        {
            // Begun all the same: the charge stays still for the rest of this run.
            cmd.m_dVx = 0.0;
            cmd.m_dVy = 0.0;
            return 0;
        }
        // m_bBegun is set by now, so a target dead at this moment is not aimed at on a later
        // sub-step either.
        if (pTarget->m_bDead)
            return 0;
        if (Flying(chara))
        {
            double dX = 0.0, dY = 0.0;
            AimPoint(*pTarget, cmd, &dX, &dY);
            VelocityTowardsChara(chara, cmd, move, pTarget, dX, dY);
        }
        else if (move.m_bNoMoveX)
            cmd.m_dVx = 0.0;
        else
            SteerX(chara, cmd, move, *pTarget, pTarget->ScreenCentreX() + cmd.m_nTargetX);
        // Turns the aimed direction by the move's angle and sets the speed back to the full
        // m_dSpeed.
        if (cmd.m_nAngle != 0)
        {
            const double s = cmd.m_dSpeed;
            // Both angles are cut to 16 bits before they are added, as the stored angles are.
            const int16_t sTurn = static_cast<int16_t>(cmd.m_nAngle);
            if (!g_SystemData.m_nCompat722)
            {
                // The half turn matches the minus signs below. An aim straight right gives 0 + 180
                // = 180; with a turn of 30 the angle is 210, so the velocity is 0.87 s to the
                // right and 0.5 s down. A walker takes just the x part and so moves slower.
                const int16_t sBase =
                    static_cast<int16_t>(std::trunc(Degrees(std::atan2(cmd.m_dVy, cmd.m_dVx)) + 180.0));
                const double a = Radians(sBase + sTurn);
                cmd.m_dVx = -s * std::cos(a);
                if (Flying(chara))
                    cmd.m_dVy = -s * std::sin(a);
            }
            else
            {
                const int16_t sBase =
                    static_cast<int16_t>(std::trunc(Degrees(std::atan2(cmd.m_dVx, cmd.m_dVy)) + 90.0));
                const double a = Radians(sTurn + sBase);
                cmd.m_dVx = s * std::cos(a);
                if (Flying(chara))
                    cmd.m_dVy = -s * std::sin(a);
            }
        }
    }
    ClearPins(chara);
    if (!Flying(chara))
        cmd.m_dVy = 0.0;
    MoveStep(chara, cmd.m_dVx, cmd.m_dVy, cmd.m_nFaceReq, cmd, move, 0);
    return 0;
}

int ExecGuidedMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    if (!pMove)
        return 0;
    cChara& chara = *pChara;
    cCmdInst& cmd = *pCmd;
    const cEdMove& move = *pMove;
    cChara* pTarget = MoveTargetIn(chara, move.m_cTarget);
    // Without a living target neither the move nor the counter goes on, so the steering rhythm
    // resumes where it stopped once a target is back.
    if (!pTarget || pTarget->m_bDead)
        return 0;
    if (!cmd.m_bBegun)
    {
        cmd.m_bBegun = 1;
        ComputeTargetOffset(cmd, move, chara);
    }
    ClearPins(chara);
    const int nDelay = cmd.m_nParamA;
    const int k = cmd.m_nCounter;
    // With a delay the move aims at where the target was: the trail holds the points of the last
    // steering calls, the oldest first.
    const bool bSteerNow = nDelay <= 0 || k == 0 || k % nDelay == 0;
    if (Flying(chara))
    {
        if (bSteerNow)
        {
            cTrailPoint now;
            AimPoint(*pTarget, cmd, &now.m_dX, &now.m_dY);
            cTrailPoint aim = now;
            if (nDelay > 0)
            {
                // With a delay of 5, count 0 aims at the present point P0 and stores it. Count 5
                // aims at P0, stores P5 and drops P0; count 10 aims at P5. The aim thus lags one
                // interval, and the trail holds one point between calls.
                if (k == 0)
                    cmd.m_lTrail.clear();
                else if (!cmd.m_lTrail.empty())
                    aim = cmd.m_lTrail.front();
                cmd.m_lTrail.push_back(now);
                if (k != 0)
                    cmd.m_lTrail.pop_front();
            }
            VelocityTowardsChara(chara, cmd, move, pTarget, aim.m_dX, aim.m_dY);
        }
    }
    else
    {
        cmd.m_dVy = 0.0;
        if (!move.m_bNoMoveX && bSteerNow)
        {
            cTrailPoint now;
            // A walker aims by x alone, so the y of the stored point stays unused.
            now.m_dX = pTarget->ScreenCentreX() + cmd.m_nTargetX;
            double dAimX = now.m_dX;
            if (nDelay > 0)
            {
                if (k == 0)
                    cmd.m_lTrail.clear();
                else if (!cmd.m_lTrail.empty())
                    dAimX = cmd.m_lTrail.front().m_dX;
                cmd.m_lTrail.push_back(now);
                if (k != 0)
                    cmd.m_lTrail.pop_front();
            }
            SteerX(chara, cmd, move, *pTarget, dAimX);
        }
        // Cleared again after the steering, which was handed the command: whatever it leaves
        // there, a walker gets no vertical speed.
        cmd.m_dVy = 0.0;
    }
    MoveStep(chara, cmd.m_dVx, cmd.m_dVy, cmd.m_nFaceReq, cmd, move, 0);
    // Counts only sub-steps that really moved; the delay is measured in these.
    ++cmd.m_nCounter;
    return 0;
}

int ExecAvoidMove(cChara* pChara, cCmdInst* pCmd)
{
    const cEdMove* pMove = pCmd->m_pCmd->Move();
    if (!pMove)
        return 0;
    cChara& chara = *pChara;
    cCmdInst& cmd = *pCmd;
    ClearPins(chara);
    AvoidScreenEdge(chara, cmd, *pMove);
    // AvoidScreenEdge works out both axes without asking whether the character flies, so a
    // walker's vertical part is dropped here.
    if (!Flying(chara))
        cmd.m_dVy = 0.0;
    MoveStep(chara, cmd.m_dVx, cmd.m_dVy, cmd.m_nFaceReq, cmd, *pMove, 0);
    ++cmd.m_nCounter;
    return 0;
}

// Clears the speeds gathered so far. A MoveStep that runs after it in the same sub-step adds to
// them again.
int ExecStopMove(cChara* pChara, cCmdInst*)
{
    cChara& chara = *pChara;
    chara.m_dVX = chara.m_dVY = 0.0;
    chara.m_dInertiaX = chara.m_dInertiaY = 0.0;
    chara.m_dForceVX = chara.m_dForceVY = 0.0;
    ClearPins(chara);
    chara.m_bMoveByCmd = 1;
    return 0;
}

int ExecTurn(cChara* pChara, cCmdInst* pCmd)
{
    cChara& chara = *pChara;
    cCmdInst& cmd = *pCmd;
    if (!FacingIsFixed(chara))
        return 0;
    // Acts when the counter is 0, so a turn command that keeps running plays its sound and turns
    // again once in each tenth of a second.
    if (cmd.m_nCounter == 0)
    {
        const cEdCmd& rec = *cmd.m_pCmd;
        PlayDbSound(rec.m_sSound);
        // A record without parameters counts as kind 0, which faces left.
        const int nKind = rec.m_vnParam.empty() ? 0 : rec.m_vnParam.At(0);
        if (nKind == 0 || nKind == 1)
            chara.m_bRight = nKind;
        else if (nKind >= 2 && nKind <= 9)
        {
            // Kinds come in pairs for each slot: 2 and 3 use slot 0, 8 and 9 use slot 3. The even
            // one turns towards the target, the odd one away.
            const cChara* pTarget = MoveTargetIn(chara, (nKind - 2) / 2);
            // An empty slot: the sound again on the next sub-step, until the slot is filled.
            if (!pTarget)
                return 0;
            // Compares the centres of the two boxes. Equal centres count as the target being on
            // the left.
            const bool bTargetRight = pTarget->m_dX + pTarget->m_nBoxW / 2 > chara.m_dX + chara.m_nBoxW / 2;
            const bool bTowards = nKind % 2 == 0;
            // Right results when both are true or both false: towards a target on the right, or
            // away from one on the left.
            chara.m_bRight = bTargetRight == bTowards ? 1 : 0;
        }
        else if (nKind == 10 || nKind == 11)
        {
            // Other values than 0 and 1 name no side and leave the facing as it is.
            if (chara.m_nLastBlockSide == 0 || chara.m_nLastBlockSide == 1)
                chara.m_bRight = nKind == 10 ? chara.m_nLastBlockSide : 1 - chara.m_nLastBlockSide;
        }
    }
    AdvanceRepeat(cmd);
    return 0;
}

int ExecJump(cChara* pChara, cCmdInst* pCmd)
{
    ClearPins(*pChara);
    pChara->Jump(pCmd);
    // Raised after the call, so Jump sees the count as it stood before this sub-step.
    ++pCmd->m_nCounter;
    return 0;
}
