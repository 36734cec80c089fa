/*
 * Turns the settings of a move record into a velocity and a facing request, and applies both to
 * the character. The angle and target offset are put into the command first, the velocity routines
 * read them from there, and MoveStep comes last, adding the result to the character's speed or
 * inertia. Velocities are per sub-step and y grows downwards, so an upward speed is negative. A
 * facing request is 1 for left, 2 for right and 0 for no change. The jump helpers solve for the
 * starting speed and the time to the top from the stage's gravity.
 */
#include "game/flow/move_routines.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/flow_inst.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "game/records/runtime_utils.h"
#include "project/move_shot.h"

#include <cmath>

// 16 dots are half the side of a map cell, which is 32 dots.
int HblToDots(int nHbl)
{
    return nHbl * 16;
}

// nStop is read in hundredths: 50 gives 0.5 divided by the stage's m_dSubSteps2, which must not be
// zero.
double StopToFriction(int nStop)
{
    return nStop * 0.01 / g_LoadedStage.m_dSubSteps2;
}

double JumpSpeed(const cChara& chara, int nHeight)
{
    const double dG = g_LoadedStage.m_dGravityPerSub2;
    const double dHeight = 16.0 * nHeight;
    // Solves for the speed whose steps, each weakened by gravity before it is taken, add up to the
    // height. With gravity 1 and height 31, or 496 dots, the root is 63 and the speed is (-1 - 63)
    // / 2 = -32; the steps 31 + 30 + ... + 1 make 496.
    double dSpeed = (-dG - std::sqrt(dG * (dG + 8.0 * dHeight))) / 2.0;
    // Characters with m_nControl 0 start a little slower, and more so the stronger the gravity.
    if (chara.m_nControl == 0)
        dSpeed *= 0.99 - 0.025 * g_LoadedStage.m_dGravity;
    return dSpeed;
}

int JumpTime(const cChara& chara, int nHeight)
{
    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    // The divisions below need at least one sub-step.
    if (nSubSteps <= 0)
        return 1;
    const double dG = g_LoadedStage.m_dGravityPerSub2;
    // Sub-steps to the apex, truncated, then whole tenths of a second, truncated again.
    const int nApex = TruncToInt(g_LoadedStage.m_dSubSteps - JumpSpeed(chara, nHeight) / dG);
    return nApex / nSubSteps / 6 + 1;
}

// Turns a setting that depends on facing or input into a fixed direction. Settings that already
// are fixed directions pass through unchanged.
int ResolveMoveDir(const cChara& chara, int nSetting, int nInputDir, int bFlying)
{
    const bool bRight = chara.m_bRight != 0;
    switch (nSetting)
    {
        case MOVEDIR_FRONT:
            return bRight ? MOVEDIR_RIGHT : MOVEDIR_LEFT;
        case MOVEDIR_BACK:
            return bRight ? MOVEDIR_LEFT : MOVEDIR_RIGHT;
        case MOVEDIR_FRONT_Y:
            // The vertical pair depends on the facing as well: front is down when facing right and
            // up when facing left.
            return bRight ? MOVEDIR_DOWN : MOVEDIR_UP;
        case MOVEDIR_BACK_Y:
            return bRight ? MOVEDIR_UP : MOVEDIR_DOWN;
        case MOVEDIR_INPUT:
        {
            int nDir = InputToDir(nInputDir, bRight ? 1 : 0);
            // A walker cannot follow a diagonal, so it takes the sideways part at full speed.
            // Plain up and down stay and later give it no speed.
            if (!bFlying)
            {
                if (nDir == MOVEDIR_LEFT_UP || nDir == MOVEDIR_LEFT_DOWN)
                    nDir = MOVEDIR_LEFT;
                else if (nDir == MOVEDIR_RIGHT_UP || nDir == MOVEDIR_RIGHT_DOWN)
                    nDir = MOVEDIR_RIGHT;
            }
            return nDir;
        }
        default:
            return nSetting;
    }
}

void ComputeMoveAngle(cCmdInst& cmd, const cEdMove& move, const cChara& chara)
{
    // Each clone number adds its share: an angle of 20 with 10 per clone gives 50 for clone 3.
    int nAngle = move.m_sAngle + chara.m_sClone * move.m_sAngleClone;
    // Mirrors by the facing of the placed entry, not the current one, so turning in play does not
    // change the angle. An angle of 30 becomes 330.
    if (move.m_bMirrorTurn && chara.m_Entry.m_bRight)
        nAngle = 360 - nAngle;
    // Mirroring 0 gives 360, which has to come back to 0 because callers take 0 to mean that there
    // is no angle.
    while (nAngle >= 360)
        nAngle -= 360;
    cmd.m_nAngle = nAngle;
}

void ComputeTargetOffset(cCmdInst& cmd, const cEdMove& move, const cChara& chara)
{
    // Cells and dots are joined into dots: 2 cells and 5 dots make 69, or -69 when flipped for an
    // entry that faces right.
    int nX = move.m_sTargetDotX + move.m_sTargetX * 32;
    int nY = move.m_sTargetDotY + move.m_sTargetY * 32;
    if (chara.m_Entry.m_bRight)
    {
        if (move.m_bFlipX)
            nX = -nX;
        if (move.m_bFlipY)
            nY = -nY;
    }
    cmd.m_nTargetX = nX;
    cmd.m_nTargetY = nY;
}

namespace
{

// The facing a direction asks for: 1 left, 2 right, 0 neither.
int FaceOf(int nDir)
{
    switch (nDir)
    {
        case MOVEDIR_LEFT:
        case MOVEDIR_LEFT_UP:
        case MOVEDIR_LEFT_DOWN:
            return 1;
        case MOVEDIR_RIGHT:
        case MOVEDIR_RIGHT_UP:
        case MOVEDIR_RIGHT_DOWN:
            return 2;
        default:
            return 0;
    }
}

bool FacingFixed(const cChara& chara)
{
    return chara.m_Entry.m_bFixedDir != 0;
}

// One axis of an inertia move.
void InertiaStep(double& dInertia, int32_t& bFriction, double dV, double dTurnRate, double dMax)
{
    double dGain = PerSubStepOfSecond(dV);
    // A push against the present inertia is scaled by the turn rate and leaves the friction flag
    // alone. In the other cases, a push of zero included, the flag is cleared.
    if ((dV > 0.0 && dInertia < 0.0) || (dV < 0.0 && dInertia > 0.0))
        dGain *= dTurnRate;
    else
        bFriction = 0;
    dInertia += dGain;
    // Holds the inertia within dMax both ways: with a limit of 5, 4.9 + 0.3 becomes 5. Inertia
    // already above the limit is cut down as well.
    if (dInertia > dMax)
        dInertia = dMax;
    else if (dInertia < -dMax)
        dInertia = -dMax;
}

} // namespace

// The outputs are cleared first, so an unknown direction, or up and down for a walker, yields no
// speed. On a diagonal a walker keeps only the sideways part.
void VelocityByDirection(const cChara& chara, double dSpeed, int nDir, double* pVX, double* pVY, int* pFace)
{
    *pVX = *pVY = 0.0;
    *pFace = 0;
    const bool bFly = chara.m_bFlying != 0;
    const double k = kDiagonal;
    switch (nDir)
    {
        case MOVEDIR_LEFT:
            *pVX = -dSpeed;
            break;
        case MOVEDIR_RIGHT:
            *pVX = dSpeed;
            break;
        case MOVEDIR_UP:
            if (bFly)
                *pVY = -dSpeed;
            break;
        case MOVEDIR_DOWN:
            if (bFly)
                *pVY = dSpeed;
            break;
        case MOVEDIR_LEFT_UP:
        case MOVEDIR_LEFT_DOWN:
        case MOVEDIR_RIGHT_UP:
        case MOVEDIR_RIGHT_DOWN:
        {
            const bool bLeft = nDir == MOVEDIR_LEFT_UP || nDir == MOVEDIR_LEFT_DOWN;
            const bool bUp = nDir == MOVEDIR_LEFT_UP || nDir == MOVEDIR_RIGHT_UP;
            *pVX = bLeft ? -dSpeed * k : dSpeed * k;
            if (bFly)
                *pVY = bUp ? -dSpeed * k : dSpeed * k;
            break;
        }
        default:
            return;
    }
    // A character with a fixed facing gets no request, even though it moves.
    if (!FacingFixed(chara))
        *pFace = FaceOf(nDir);
}

void VelocityByDirectionAndAngle(const cChara& chara, double dSpeed, int nDir, int nAngle, double* pVX,
                                 double* pVY, int* pFace)
{
    *pVX = *pVY = 0.0;
    *pFace = 0;
    // Angles start at left and run clockwise on screen: left 0, up 90, right 180, down 270.
    int nBase = 0;
    switch (nDir)
    {
        case MOVEDIR_LEFT:
            nBase = 0;
            break;
        case MOVEDIR_RIGHT:
            nBase = 180;
            break;
        case MOVEDIR_UP:
            nBase = 90;
            break;
        case MOVEDIR_DOWN:
            nBase = 270;
            break;
        case MOVEDIR_LEFT_UP:
            nBase = 45;
            break;
        case MOVEDIR_LEFT_DOWN:
            nBase = 315;
            break;
        case MOVEDIR_RIGHT_UP:
            nBase = 135;
            break;
        case MOVEDIR_RIGHT_DOWN:
            nBase = 225;
            break;
        default:
            return;
    }
    // Right with an angle of 30 gives 210 degrees, so the speed is 0.87 to the right and 0.5 down
    // for each unit of dSpeed. More angle turns the path clockwise.
    const double dTheta = static_cast<double>(nAngle + nBase) * kDegToRad;
    *pVX = -std::cos(dTheta) * dSpeed;
    if (chara.m_bFlying)
        *pVY = -std::sin(dTheta) * dSpeed;
    // The request follows the base direction, not the turned path: right with an angle of 180
    // moves left but still asks to face right.
    if (!FacingFixed(chara))
        *pFace = FaceOf(nDir);
}

void MoveStep(cChara& chara, double dVX, double dVY, int nFace, const cCmdInst& cmd, const cEdMove& move,
              int bForceFacing)
{
    // bForceFacing overrides a fixed facing, but not the move's own m_bKeepFacing.
    if ((!FacingFixed(chara) || bForceFacing) && !move.m_bKeepFacing)
    {
        if (nFace == 1)
            chara.m_bRight = 0;
        else if (nFace == 2)
            chara.m_bRight = 1;
    }
    // With inertia the velocity acts as a push on a speed the character keeps, limited by the
    // command's m_dMaxSpeed. Without it the velocity is added to the speed of this sub-step, so
    // several moves at once add up.
    if (move.m_bInertia)
    {
        InertiaStep(chara.m_dInertiaX, chara.m_bFrictionX, dVX, move.m_dTurnRate, cmd.m_dMaxSpeed);
        InertiaStep(chara.m_dInertiaY, chara.m_bFrictionY, dVY, move.m_dTurnRate, cmd.m_dMaxSpeed);
    }
    else
    {
        chara.m_dVX += dVX;
        chara.m_dVY += dVY;
    }
    if (!move.m_bNoMoveAnime)
    {
        chara.m_bAnimByCmd = 1;
        chara.m_Anime.Change(chara.m_bFlying ? 3 : 1, false);
    }
}

namespace
{

// Beyond this a speed counts as a direction; below it as none.
constexpr double kEpsilon = 1e-8;

// The target point of a straight move on one axis, in map coordinates: the placement cell's centre,
// the character's own centre, the stage's top-left cell centre or the view's top-left cell centre,
// plus the offset.
double TargetOnAxis(int nType, int nOffset, double dHome, double dCentre, const cScroll& scroll)
{
    // For type 2, a margin of 2 cells and no offset gives 2 * 32 + 16 = 80. The 16 moves from a
    // cell's corner to its centre.
    switch (nType)
    {
        case 0:
            return dHome + nOffset;
        case 1:
            return dCentre + nOffset;
        case 2:
            return nOffset + scroll.m_nMargin * 32 + 16;
        default:
            return nOffset + 16 + scroll.m_dPos;
    }
}

} // namespace

// Needs the offset from ComputeTargetOffset in the command. Besides the velocity it may set
// m_nRemain, the length of the run.
void VelocityToPoint(const cChara& chara, cCmdInst& cmd, const cEdMove& move, double* pVX, double* pVY,
                     int* pFace)
{
    const cGameScene& scene = GameScene();
    const double dSpeed = cmd.m_dSpeed;
    // Adding the scroll position takes the centre from screen to map coordinates, in which the
    // target is given.
    const double dCentreX = chara.ScreenCentreX() + scene.m_ScrollX.m_dPos;
    const double dCentreY = chara.ScreenCentreY() + scene.m_ScrollY.m_dPos;
    const int nType = move.m_cTargetType;
    // An axis that the move does not use gets distance 0, so the path runs straight along the
    // other one.
    const double dX =
        move.m_bUseTargetX
            ? TargetOnAxis(nType, cmd.m_nTargetX, chara.m_dHomeX, dCentreX, scene.m_ScrollX) - dCentreX
            : 0.0;
    const double dY =
        move.m_bUseTargetY
            ? TargetOnAxis(nType, cmd.m_nTargetY, chara.m_dHomeY, dCentreY, scene.m_ScrollY) - dCentreY
            : 0.0;
    const double d = std::sqrt(dX * dX + dY * dY);
    *pVX = *pVY = 0.0;
    // On the target itself there is no direction, and dividing by the distance would fail; the
    // speed stays 0.
    if (d != 0.0)
    {
        // For a distance of 30 and 40 the length is 50, so a speed of 5 splits into 3 and 4. A
        // locked axis loses its part and the other is not made larger.
        if (!move.m_bNoMoveX)
            *pVX = dX / d * dSpeed;
        if (!move.m_bNoMoveY)
            *pVY = dY / d * dSpeed;
    }
    *pFace = 0;
    if (!FacingFixed(chara))
    {
        if (*pVX < -kEpsilon)
            *pFace = 1;
        else if (*pVX > kEpsilon)
            *pFace = 2;
    }
    if (move.m_bUntilTarget && dSpeed != 0.0)
    {
        // A distance of 52 at speed 5 gives 10 sub-steps. The rest is dropped, so the run ends up
        // to one step short and not beyond the point.
        const int nSteps = TruncToInt(std::fabs(d) / std::fabs(dSpeed));
        cmd.m_nRemain = nSteps;
        // Less than one step is left, so a full step would carry the character past the point; the
        // aimed axes stand still instead.
        if (move.m_bNoShake && nSteps <= 0)
        {
            if (move.m_bUseTargetX && !move.m_bNoMoveX)
            {
                *pVX = 0.0;
                *pFace = 0;
            }
            if (move.m_bUseTargetY && !move.m_bNoMoveY)
                *pVY = 0.0;
        }
    }
}

int VelocityTowardsChara(cChara& chara, cCmdInst& cmd, const cEdMove& move, cChara* pTarget, double dToX,
                         double dToY)
{
    const int bSync = chara.m_bScrollSync;
    const int bStop = move.m_bNoShake;
    // With both axes free the aim is two-dimensional; a locked axis leaves the speed to the
    // routine for the other one.
    if (!move.m_bNoMoveX && !move.m_bNoMoveY)
        return chara.MoveToward(&cmd, pTarget, dToX, dToY, bSync, bStop);
    if (move.m_bNoMoveX && !move.m_bNoMoveY)
        return chara.MoveTowardY(&cmd, pTarget, dToY, bSync, bStop);
    return chara.MoveTowardX(&cmd, pTarget, dToX, bSync, bStop);
}

void GroundTurnSetup(cChara& chara, cCmdInst& cmd, const cEdMove& move)
{
    (void)move;
    const double dSpeed = cmd.m_dSpeed;
    cmd.m_dVy = 0.0;
    cmd.m_nFaceReq = 0;
    cmd.m_dVx = chara.m_bRight ? dSpeed : -dSpeed;
    // A nonzero m_nWalkWork1 tells that the character ran into a wall. It then goes the other way
    // at once and asks to face there, and the ledge test is left out for this sub-step.
    if (chara.m_nWalkWork1)
    {
        cmd.m_nFaceReq = chara.m_bRight ? 1 : 2;
        cmd.m_dVx = -cmd.m_dVx;
        if (chara.m_bRiding)
        {
            const cChara* pRide = FindCharaById(chara.m_nWalkWork2);
            if (pRide != nullptr)
            {
                // A ride that carried the character the new way would otherwise push it back into
                // the wall it turned at.
                const double dMoved = pRide->m_dX - chara.m_RideRef.m_dLeft;
                const bool bSameWay = (dMoved > 0.0 && cmd.m_dVx > 0.0) || (dMoved < 0.0 && cmd.m_dVx < 0.0);
                // With a new speed of 2, a ride that moved 3 the same way gives 2 + 6 = 8, and one
                // that moved 3 the other way gives 2 - 3 = -1.
                cmd.m_dVx += bSameWay ? 2.0 * dMoved : dMoved;
            }
        }
        // Used up here; otherwise the character would turn round again on each sub-step.
        chara.m_nWalkWork1 = 0;
        return;
    }
    // A ledge ahead: the cells just under the two bottom corners, one solid and one not, turn the
    // character towards the solid one.
    const cScroll& sy = GameScene().m_ScrollY;
    // The 1.1 reaches just past the bottom edge: a bottom of 319 gives 320, and shifting by 5
    // divides by 32, which is row 10.
    int nRow = TruncToInt(chara.m_dBottom + 1.1) >> 5;
    // Below the map the last row stands in, so no row past the end is looked up.
    if (nRow > sy.m_nMapCells - 1)
        nRow = sy.m_nMapCells - 1;
    const int nLeftCol = CellOf(chara.m_dX);
    const int nRightCol = CellOf(chara.m_dRight);
    // The faction takes part in the test, so a block can be solid for one character and not for
    // another.
    const bool bLeftSolid =
        BlockHitKind(BlockCellOf(BlockCellIndexOfCell(nLeftCol, nRow)), chara.m_nFaction) != 0;
    const bool bRightSolid =
        BlockHitKind(BlockCellOf(BlockCellIndexOfCell(nRightCol, nRow)), chara.m_nFaction) != 0;
    // Only the facing is asked for; m_dVx still points the old way and changes on the next
    // sub-step. With both corners solid, or neither, as in the air, there is no turn.
    if (bLeftSolid && !bRightSolid)
        cmd.m_nFaceReq = 1;
    else if (bRightSolid && !bLeftSolid)
        cmd.m_nFaceReq = 2;
}

// Brings in a character that lies almost wholly outside the 640 by 480 view, on the side its
// direction leads away from. It writes the velocity only and leaves m_nFaceReq alone.
void AvoidScreenEdge(const cChara& chara, cCmdInst& cmd, const cEdMove& move)
{
    const cGameScene& scene = GameScene();
    // "入力方向" takes no direction here.
    const int nDir = move.m_cDir == MOVEDIR_INPUT ? MOVEDIR_INPUT : ResolveMoveDir(chara, move.m_cDir, 0, 1);
    const bool bLeft = nDir == MOVEDIR_LEFT || nDir == MOVEDIR_LEFT_UP || nDir == MOVEDIR_LEFT_DOWN;
    const bool bRight = nDir == MOVEDIR_RIGHT || nDir == MOVEDIR_RIGHT_UP || nDir == MOVEDIR_RIGHT_DOWN;
    const bool bUp = nDir == MOVEDIR_UP || nDir == MOVEDIR_LEFT_UP || nDir == MOVEDIR_RIGHT_UP;
    const bool bDown = nDir == MOVEDIR_DOWN || nDir == MOVEDIR_LEFT_DOWN || nDir == MOVEDIR_RIGHT_DOWN;
    const double s = cmd.m_dSpeed;
    const RECT& rc = chara.m_rcScreen;
    const cScroll& sx = scene.m_ScrollX;
    const cScroll& sy = scene.m_ScrollY;
    double vx = 0.0, vy = 0.0;
    if (sx.m_dSpeed == 0.0 || sx.m_bAtEdge)
    {
        // 608 is 640 - 32: with its left edge at 620 just 20 dots show, so it moves left until 32
        // do. The other three sides follow the same rule.
        if (bLeft && rc.left > 608)
            vx = -s;
        if (bRight && rc.right < 32)
            vx = s;
        if (bUp && rc.top > 448)
            vy = -s;
        if (bDown && rc.bottom < 32)
            vy = s;
    }
    else
    {
        // Scroll positions counted from the stage's start, as the view's range is.
        const double c = sx.m_dSpeed;
        const double P = sx.m_dPos - sx.m_nDefMin;
        // The furthest scroll position is the stage's range less the width of the view: a range of
        // 1280 gives 640.
        const double dSpanX = (sx.m_nDefMax - sx.m_nDefMin) - 640;
        // The scroll speed is added to the character's own, so it keeps pace with the view, and
        // the margin widens with it: at c = 3 the limit is 604. The push needs the view to have
        // room: at P = 638 with a span of 640, P + c is 641 and nothing happens.
        if (bLeft && rc.left > 608 - std::fabs(c + 1.0) && P > 0.0 && P + c <= dSpanX)
            vx = c - s;
        if (bRight && rc.right < 32 + std::fabs(c + 1.0) && P + c > 0.0 && P < dSpanX)
            vx = c + s;
        const double cy = sy.m_dSpeed;
        const double Q = sy.m_dPos - sy.m_nDefMin;
        const double dSpanY = (sy.m_nDefMax - sy.m_nDefMin) - 480;
        if (bUp && rc.top > 448 - std::fabs(cy + 1.0) && Q > 0.0 && Q + cy <= dSpanY)
            vy = cy - s;
        if (bDown && rc.bottom < 32 + std::fabs(cy + 1.0) && Q + cy > 0.0 && Q < dSpanY)
            vy = cy + s;
    }
    // Written even when both are 0, so the command does not go on with the speed of an earlier
    // sub-step.
    cmd.m_dVx = vx;
    cmd.m_dVy = vy;
}
