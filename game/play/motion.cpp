// The motion of every object against the play area: the clamps with their codes, one step on each
// axis, gravity and friction, the screen rectangles and the view, stage and removal tests; and the
// speeds towards a point, wave motion and spans.
#include "game/play/motion.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "project/stage_parts.h"

#include <cmath>

namespace
{
const cStage& PlayedStage()
{
    return g_LoadedStage;
}

// Picks how the speeds towards a point treat a moving view. When set, SpeedToward simply adds the
// scroll speed and SolveAgainstScroll is not used.
bool OldScrollChase()
{
    return g_SystemData.m_nCompat212 != 0;
}

// The scroll speed of an axis while it moves, else 0.
double MovingSpeed(const cScroll& scroll)
{
    return scroll.IsMoving() ? scroll.m_dSpeed : 0.0;
}
} // namespace

// Puts the box back inside the bounds that nMode selects, then refreshes what depends on m_dX: the
// right edge, the boxes and the cells. Code that sets m_dX directly must call this afterwards, or
// those values stay at the old place. Any mode other than 0 to 2 refreshes them without a clamp.
// The upper bounds are exclusive and m_dRight is the last pixel inside the box: with a width of 32
// and a maximum of 640, x = 609 gives 640 and is set back to 608, whose right edge is 639.
int cGameObj::ClampX(int nMode)
{
    const cScroll& scroll = GameScene().m_ScrollX;
    const int w = m_nBoxW;
    double x = m_dX;
    int nCode = 0;
    switch (nMode)
    {
        case 0:
            if (x < scroll.m_nMin)
                x = scroll.m_nMin;
            else if (x + w - 1 >= scroll.m_nMax)
                x = scroll.m_nMax - w;
            break;
        // Holds the object in the default range and reports 1 when it is inside that but beyond
        // the present range. A clamp itself reports 0, since only the last branch sets a code.
        case 1:
            if (x < scroll.m_nDefMin)
                x = scroll.m_nDefMin;
            else if (x + w - 1 >= scroll.m_nDefMax)
                x = scroll.m_nDefMax - w;
            else if (x < scroll.m_nMin || x + w - 1 >= scroll.m_nMax)
                nCode = 1;
            break;
        // Only the map edge stops the object here. The tests run from the widest range to the
        // narrowest, so the code names the outermost limit crossed: 3 map edge, 2 default range, 1
        // present range.
        case 2:
            if (x < 0)
            {
                x = 0;
                nCode = 3;
            }
            else if (x + w - 1 >= scroll.m_nMapExtent)
            {
                x = scroll.m_nMapExtent - w;
                nCode = 3;
            }
            else if (x < scroll.m_nDefMin || x + w - 1 >= scroll.m_nDefMax)
                nCode = 2;
            else if (x < scroll.m_nMin || x + w - 1 >= scroll.m_nMax)
                nCode = 1;
            break;
        default:
            break;
    }
    m_dX = x;
    m_dRight = x + w - 1;
    PlaceBoxesX();
    m_nCellL = CellOf(m_dX);
    m_nCellR = CellOf(m_dRight);
    return nCode;
}

// The vertical twin of ClampX, with the difference that the codes tell the sides apart: 1, 2 and 3
// are the top side of the present range, the default range and the map, and 4, 5 and 6 are the
// same limits at the bottom.
int cGameObj::ClampY(int nMode)
{
    const cScroll& scroll = GameScene().m_ScrollY;
    const int h = m_nBoxH;
    double y = m_dY;
    int nCode = 0;
    switch (nMode)
    {
        case 0:
            if (y < scroll.m_nMin)
                y = scroll.m_nMin;
            else if (y + h - 1 >= scroll.m_nMax)
                y = scroll.m_nMax - h;
            break;
        case 1:
            if (y < scroll.m_nDefMin)
                y = scroll.m_nDefMin;
            else if (y + h - 1 >= scroll.m_nDefMax)
                y = scroll.m_nDefMax - h;
            else if (y < scroll.m_nMin)
                nCode = 1;
            else if (y + h - 1 >= scroll.m_nMax)
                nCode = 4;
            break;
        // Both default limits are tested before the present ones, so a box that is past the
        // default bottom and also above the present top reports 5, not 1.
        case 2:
            if (y < 0)
            {
                y = 0;
                nCode = 3;
            }
            else if (y + h - 1 >= scroll.m_nMapExtent)
            {
                y = scroll.m_nMapExtent - h;
                nCode = 6;
            }
            else if (y < scroll.m_nDefMin)
                nCode = 2;
            else if (y + h - 1 >= scroll.m_nDefMax)
                nCode = 5;
            else if (y < scroll.m_nMin)
                nCode = 1;
            else if (y + h - 1 >= scroll.m_nMax)
                nCode = 4;
            break;
        default:
            break;
    }
    m_dY = y;
    m_dBottom = y + h - 1;
    PlaceBoxesY();
    m_nCellT = CellOf(m_dY);
    m_nCellB = CellOf(m_dBottom);
    return nCode;
}

// The limit is written back to m_dVX, so speed above it is lost for later steps too and not just
// for this one. The clamp has to follow the move, because it derives the edges and cells from the
// new m_dX.
int cGameObj::StepX(int nMode)
{
    const double dLimit = PlayedStage().m_dSpeedLimitPerSub;
    if (m_dVX > dLimit)
        m_dVX = dLimit;
    else if (m_dVX < -dLimit)
        m_dVX = -dLimit;
    m_dX += m_dVX;
    return ClampX(nMode);
}

int cGameObj::StepY(int nMode)
{
    const double dLimit = PlayedStage().m_dSpeedLimitPerSub;
    if (m_dVY > dLimit)
        m_dVY = dLimit;
    else if (m_dVY < -dLimit)
        m_dVY = -dLimit;
    m_dY += m_dVY;
    return ClampY(nMode);
}

// Only changes the speed. The fall is held to the stage's limit by StepY, so gravity belongs
// before that step if the limit is to cover it.
void cGameObj::ApplyGravity()
{
    if (!m_bFlying)
        m_dVY += PlayedStage().m_dGravityPerSub2;
}

// Works on whichever speed the caller passes in. It brings the speed towards 0 and stops there, so
// friction never reverses a motion: 0.3 with a friction of 0.5 would become -0.2 and is set to 0.
// This relies on m_dFriction not being negative.
void cGameObj::ApplyFriction(double& dSpeed, int bOn)
{
    if (!bOn)
        return;
    if (dSpeed > 0.0)
    {
        dSpeed -= m_dFriction;
        if (dSpeed < 0.0)
            dSpeed = 0.0;
    }
    else if (dSpeed < 0.0)
    {
        dSpeed += m_dFriction;
        if (dSpeed > 0.0)
            dSpeed = 0.0;
    }
}

void cGameObj::UpdateScreenRect()
{
    const cGameScene& scene = GameScene();
    const double dSX = scene.m_ScrollX.m_dPos, dSY = scene.m_ScrollY.m_dPos;
    // With an automatic scroll the object and the view are truncated apart, otherwise their
    // difference is truncated once. The two can differ by a pixel: at 100.2 with the view at 10.7
    // and no graphic offset, the first gives 100 - 10 = 90 and the second 89.5, so 89.
    if (scene.m_ScrollX.m_bAuto)
        m_rcScreen.left = TruncToInt(m_dX) - TruncToInt(dSX) - m_nGraphOfsX;
    else
        m_rcScreen.left = TruncToInt(m_dX - dSX - m_nGraphOfsX);
    m_rcScreen.right = m_rcScreen.left + m_nGraphW - 1;
    if (scene.m_ScrollY.m_bAuto)
        m_rcScreen.top = TruncToInt(m_dY) - TruncToInt(dSY) - m_nGraphOfsY;
    else
        m_rcScreen.top = TruncToInt(m_dY - dSY - m_nGraphOfsY);
    m_rcScreen.bottom = m_rcScreen.top + m_nGraphH - 1;
}

// The whole box must be inside. An object that a clamp has set against the upper bound still
// passes, as its right edge is then one less than the bound.
int cGameObj::IsInStage(int bWholeMap) const
{
    const cGameScene& scene = GameScene();
    const cScroll& sx = scene.m_ScrollX;
    const cScroll& sy = scene.m_ScrollY;
    if (bWholeMap)
        return m_dX >= 0 && m_dRight < sx.m_nMapExtent && m_dY >= 0 && m_dBottom < sy.m_nMapExtent;
    return m_dX >= sx.m_nDefMin && m_dRight < sx.m_nDefMax && m_dY >= sy.m_nDefMin &&
           m_dBottom < sy.m_nDefMax;
}

// Answers 1 when the object has left the view by more than the margin on a side that is switched
// on. Margins count blocks of 32 pixels: with a margin of 2 and the view at 200, the left side is
// passed once m_dRight is 136 or less, and the right side once m_dX is 904 or more. An object with
// m_bOnScreen set is exempt from everything here, the map edge included.
int cGameObj::OutsideArea(const cStageSubRec& area) const
{
    if (m_bOnScreen)
        return 0;
    const cGameScene& scene = GameScene();
    const double dSX = scene.m_ScrollX.m_dPos, dSY = scene.m_ScrollY.m_dPos;
    const int* pOn = area.m_nOn;
    const int* pMargin = area.m_nMargin;
    if (pOn[cStageSubRec::SIDE_LEFT] && TruncToInt(dSX - pMargin[cStageSubRec::SIDE_LEFT] * 32) >= m_dRight)
        return 1;
    if (pOn[cStageSubRec::SIDE_RIGHT] &&
        !(TruncToInt(dSX + pMargin[cStageSubRec::SIDE_RIGHT] * 32 + 640) > m_dX))
        return 1;
    if (pOn[cStageSubRec::SIDE_BOTTOM] &&
        !(TruncToInt(pMargin[cStageSubRec::SIDE_BOTTOM] * 32 + dSY + 480) > m_dY))
        return 1;
    if (pOn[cStageSubRec::SIDE_TOP] && TruncToInt(dSY - pMargin[cStageSubRec::SIDE_TOP] * 32) >= m_dBottom)
        return 1;
    // The map edge counts whatever sides are switched on, and touching it is enough. An object
    // that mode 2 of the clamps has stopped at the edge meets this test, because it then stands at
    // 0 or its last pixel is at m_nMapExtent - 1.
    if (m_dX <= 0 || m_dRight >= scene.m_ScrollX.m_nMapExtent - 1 || m_dY <= 0 ||
        m_dBottom >= scene.m_ScrollY.m_nMapExtent - 1)
        return 1;
    return 0;
}

// Sets the rectangle with roundings chosen by the kind of motion, so that a character does not
// jitter by a pixel against the view. On the ground only the scroll is truncated before the
// subtraction. In the air the choice depends on whether that axis scrolls. Truncation goes towards
// 0, so the forms differ left of the view: x = 5.5 with an offset of 10 and no scroll gives -4 on
// the ground and -5 in the air.
void cGameObj::UpdateCharaScreenRect()
{
    const cGameScene& scene = GameScene();
    const cScroll& sx = scene.m_ScrollX;
    const cScroll& sy = scene.m_ScrollY;
    if (!m_bFlying)
        m_rcScreen.left = TruncToInt((m_dX - m_nGraphOfsX) - TruncToInt(sx.m_dPos));
    else if (sx.IsMoving())
        m_rcScreen.left = m_bScrollSync ? TruncToInt(m_dX - sx.m_dPos) - m_nGraphOfsX
                                        : TruncToInt((m_dX - m_nGraphOfsX) - TruncToInt(sx.m_dPos));
    else
        m_rcScreen.left = TruncToInt(m_dX) - TruncToInt(sx.m_dPos) - m_nGraphOfsX;
    m_rcScreen.right = m_rcScreen.left + m_nGraphW - 1;
    if (!m_bFlying)
        m_rcScreen.top = TruncToInt((m_dY - m_nGraphOfsY) - TruncToInt(sy.m_dPos));
    else if (sy.IsMoving())
        m_rcScreen.top = TruncToInt(m_dY - sy.m_dPos) - m_nGraphOfsY + 1;
    else
        m_rcScreen.top = TruncToInt(m_dY) - TruncToInt(sy.m_dPos) - m_nGraphOfsY;
    m_rcScreen.bottom = m_rcScreen.top + m_nGraphH - 1;
}

int cGameObj::IsOnScreen() const
{
    return IsInView(0, 0);
}

// One visible pixel is enough on each axis, against a view of 640 by 480. A skipped axis counts as
// met.
int cGameObj::IsInView(int bSkipX, int bSkipY) const
{
    const cGameScene& scene = GameScene();
    const double dSX = scene.m_ScrollX.m_dPos, dSY = scene.m_ScrollY.m_dPos;
    if (!bSkipX && !(m_dRight >= dSX && dSX + 640 > m_dX))
        return 0;
    if (!bSkipY && !(m_dBottom >= dSY && dSY + 480 > m_dY))
        return 0;
    return 1;
}

// Taken from m_rcScreen, so it is only as recent as the last rectangle update. Refresh the
// rectangle first if the object has moved since.
int cGameObj::ScreenCentreX() const
{
    return m_rcScreen.left + HalfOf(m_nGraphW);
}

int cGameObj::ScreenCentreY() const
{
    return m_rcScreen.top + HalfOf(m_nGraphH);
}

void ImpactSpeeds(double* pVX, double* pVY, int nAmount, double dDX, double dDY)
{
    if (nAmount == 0)
        return;
    // The amount is shared out by |dx| + |dy|, not by the length of the vector, so both shares
    // together make nAmount. Along (3, 1) an amount of 3 gives 2.25 and 0.75.
    const double s = std::fabs(dDX) + std::fabs(dDY);
    if (s == 0.0)
    {
        *pVX = 0.0;
        *pVY = 0.0;
        return;
    }
    const double dN = PlayedStage().m_dSubSteps;
    const double aD[2] = {dDX * nAmount / s, dDY * nAmount / s};
    double* apOut[2] = {pVX, pVY};
    for (int i = 0; i < 2; ++i)
    {
        const double d = aD[i];
        // The positive root of N * v * v + v = 32 * |d|, with N the sub-steps. With N = 1 and d =
        // 2.25 the root is (17 - 1) / 2 = 8, and 64 + 8 = 72 = 32 * 2.25. The sign is put back
        // afterwards, so a negative amount pushes the other way.
        const double v = (std::sqrt(1.0 + 128.0 * dN * std::fabs(d)) - 1.0) / (2.0 * dN);
        *apOut[i] = d > 0.0 ? v : d < 0.0 ? -v : 0.0;
    }
}

namespace
{
int DirOf(double dVX)
{
    return dVX > 0.0 ? 2 : dVX < 0.0 ? 1 : 0;
}

// The speeds that reach the point relative to a view that scrolls by (Q, O) per sub-step while the
// reference moves with it. false when the equations have no answer (the straight speeds stay).
bool SolveAgainstScroll(double& vx, double& vy, double dx, double dy, double dFromX, double dFromY,
                        double dToX, double dToY, double Q, double O)
{
    // The relative speed (vx - Q, vy - O) must point along (dx, dy) while (vx, vy) keeps its
    // length V. Putting the first condition into the second leaves a quadratic in one component,
    // with W, -X and R / D - V * V (or R / P - V * V) as its coefficients.
    const double P = dx * dx;
    const double D = dy * dy;
    const double R = P * O * O + D * Q * Q - 2.0 * dx * dy * O * Q;
    const double V = std::sqrt(vx * vx + vy * vy);
    // Solves for the component along the longer distance, so that the division is by the larger
    // square. D can then be 0 only when both distances are 0, and there is no direction to solve
    // for.
    if (std::fabs(dy) >= std::fabs(dx))
    {
        if (D == 0.0)
            return false;
        const double W = P / D + 1.0;
        if (W == 0.0)
            return false;
        const double X = (2.0 * O * P - 2.0 * dx * dy * Q) / D;
        const double dDisc = X * X - 4.0 * W * (R / D - V * V);
        // A negative discriminant has no real answer; its root would carry NaN into positions.
        if (!(dDisc >= 0.0))
            return false;
        double dVY = (X + std::sqrt(dDisc)) / (2.0 * W);
        if (dy < 0.0)
            dVY = -dVY;
        if (O - dVY == 0.0)
            return false;
        // The sub-steps until the point is reached. Example: dx = 0, dy = 40, Q = 3, O = 0 and V =
        // 5 give W = 1, X = 0, a discriminant of 64 and dVY = 4. Then tau = -40 / -4 = 10 and vx =
        // 30 / 10 = 3, and the length is still 5.
        const double tau = (dFromY - dToY) / (O - dVY);
        if (tau == 0.0)
            return false;
        // The speeds are written only once every test has passed, so a false leaves the caller's
        // values as they were.
        vy = dVY;
        vx = (dx + tau * Q) / tau;
        return true;
    }
    const double W = D / P + 1.0;
    if (W == 0.0)
        return false;
    const double X = (2.0 * D * Q - 2.0 * dx * dy * O) / P;
    const double dDisc = X * X - 4.0 * W * (R / P - V * V);
    if (!(dDisc >= 0.0))
        return false;
    double dVX = (X + std::sqrt(dDisc)) / (2.0 * W);
    if (dx < 0.0)
        dVX = -dVX;
    if (Q - dVX == 0.0)
        return false;
    const double tau = (dFromX - dToX) / (Q - dVX);
    if (tau == 0.0)
        return false;
    vx = dVX;
    vy = (dy + O * tau) / tau;
    return true;
}
} // namespace

int SpeedToward(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFromX, double dFromY,
                double dToX, double dToY, double dSpeed, int bRefFlag, int bStraight, int bStopCheck)
{
    const cGameScene& scene = GameScene();
    const double Q = MovingSpeed(scene.m_ScrollX);
    const double O = MovingSpeed(scene.m_ScrollY);
    double vx = 0.0, vy = 0.0;
    *pVX = 0.0;
    *pVY = 0.0;
    // The flight uses the same speed on both axes, whatever the angle to the point. A point level
    // with the object counts as left or above, so the object then goes right or down. No arrival
    // is reported on this path, even with bStopCheck.
    if (!bStraight && dSpeed < 0.0)
    {
        const double t = dSpeed * kDiagonal;
        vx = dToX <= dFromX ? -t : t;
        vy = dToY <= dFromY ? -t : t;
        if (OldScrollChase())
        {
            vx += Q;
            // The older rule adds the scroll without looking at pRef. The other one needs a
            // reference and takes the scroll off when exactly one of bRefFlag and m_bScrollSync is
            // set or both are clear as tested below.
            vy += O;
        }
        else if (pRef && ((bRefFlag == 0 && pRef->m_bScrollSync) || (bRefFlag != 0 && !pRef->m_bScrollSync)))
        {
            vx -= Q;
            vy -= O;
        }
        *pVX = vx;
        *pVY = vy;
        *pDir = DirOf(vx);
        return 0;
    }
    const double dx = dToX - dFromX;
    const double dy = dToY - dFromY;
    double d = std::sqrt(dx * dx + dy * dy);
    // On the point itself dx and dy are 0, so a divisor of 1 gives speeds of 0 instead of NaN.
    if (d == 0.0)
        d = 1.0;
    vx = dSpeed * dx / d;
    vy = dSpeed * dy / d;
    if (OldScrollChase())
    {
        vx += Q;
        vy += O;
    }
    else if (pRef)
    {
        if (bRefFlag == 0 && pRef->m_bScrollSync)
        {
            // With a still view the straight speeds are already right and need no solving.
            if (Q != 0.0 || O != 0.0)
            {
                // Without an answer the straight speeds go out and *pDir is left alone, so the
                // caller must have set it beforehand. The stop check is passed over as well.
                if (!SolveAgainstScroll(vx, vy, dx, dy, dFromX, dFromY, dToX, dToY, Q, O))
                {
                    *pVX = dSpeed * dx / d;
                    *pVY = dSpeed * dy / d;
                    return 0;
                }
            }
        }
        else if (!pRef->m_bScrollSync)
        {
            // Reached for either value of bRefFlag. A reference that moves with the scroll while
            // bRefFlag is set gets no correction at all.
            vx -= Q;
            vy -= O;
        }
    }
    *pVX = vx;
    *pVY = vy;
    *pDir = DirOf(vx);
    // Each axis is compared on its own with the uncorrected speed, so the reach is a square: at
    // speed 4, a point 4 right and 4 up counts as reached although it is about 5.7 away.
    if (bStopCheck)
        return std::fabs(dx) <= std::fabs(dSpeed) && std::fabs(dy) <= std::fabs(dSpeed) ? 1 : 0;
    return 0;
}

// Moves along one axis at full speed. Equal positions count as leftward. With a negative speed
// *pDir still names the side of the point while the motion goes the other way.
int SpeedTowardX(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFrom, double dTo,
                 double dSpeed, int bRefFlag, int bStopCheck)
{
    if (dFrom >= dTo)
    {
        *pDir = 1;
        *pVX = -dSpeed;
    }
    else
    {
        *pDir = 2;
        *pVX = dSpeed;
    }
    if (bRefFlag == 0 && pRef && pRef->m_bScrollSync && OldScrollChase())
        *pVX += MovingSpeed(GameScene().m_ScrollX);
    *pVY = 0.0;
    // The distance must be strictly less than the speed, unlike in SpeedToward: 4 away at speed 4
    // is not yet an arrival here.
    return bStopCheck && std::fabs(dSpeed) > std::fabs(dFrom - dTo) ? 1 : 0;
}

// Works like SpeedTowardX, but vertical motion has no left or right, so *pDir becomes 0 and
// replaces what the caller had.
int SpeedTowardY(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFrom, double dTo,
                 double dSpeed, int bRefFlag, int bStopCheck)
{
    *pDir = 0;
    *pVY = dFrom >= dTo ? -dSpeed : dSpeed;
    if (bRefFlag == 0 && pRef && pRef->m_bScrollSync && OldScrollChase())
        *pVY += MovingSpeed(GameScene().m_ScrollY);
    *pVX = 0.0;
    return bStopCheck && std::fabs(dSpeed) > std::fabs(dFrom - dTo) ? 1 : 0;
}

namespace
{
// The move record of a running command asks to stop on the point it reaches.
bool StopsOnPoint(const cCmdInst* pCmd)
{
    // A missing command, or one without a move record, counts as not stopping.
    const cEdMove* pMove = pCmd && pCmd->m_pCmd ? pCmd->m_pCmd->Move() : nullptr;
    return pMove && pMove->m_bUntilTarget;
}

void RefreshRects(cChara& self, cChara* pRef)
{
    self.UpdateCharaScreenRect();
    if (pRef)
        pRef->UpdateCharaScreenRect();
}
} // namespace

// Sets the command's speeds from the character's centre on the screen, so the target must be in
// screen coordinates too. The character itself is moved here only on arrival, and then only if the
// command asks to stop there.
int cChara::MoveToward(cCmdInst* pCmd, cChara* pRef, double dToX, double dToY, int bRefFlag, int bStopCheck)
{
    // Starts from the present request, because SpeedToward may return without setting a direction
    // and the old one must then survive.
    int nDir = pCmd->m_nFaceReq;
    const int bArrived = SpeedToward(&pCmd->m_dVx, &pCmd->m_dVy, &nDir, pRef, ScreenCentreX(),
                                     ScreenCentreY(), dToX, dToY, pCmd->m_dSpeed, bRefFlag, 0, bStopCheck);
    pCmd->m_nFaceReq = nDir;
    if (bArrived && StopsOnPoint(pCmd))
    {
        // Both rectangles are brought up to date before SetCentreEnd, since the centres read above
        // came from the rectangles as last set.
        RefreshRects(*this, pRef);
        SetCentreEnd(TruncToInt(dToX), TruncToInt(dToY), pCmd);
    }
    return bArrived;
}

// Leaves the vertical speed of the command at 0, as SpeedTowardX sets both speeds.
int cChara::MoveTowardX(cCmdInst* pCmd, cChara* pRef, double dToX, int bRefFlag, int bStopCheck)
{
    int nDir = pCmd->m_nFaceReq;
    const int bArrived = SpeedTowardX(&pCmd->m_dVx, &pCmd->m_dVy, &nDir, pRef, ScreenCentreX(), dToX,
                                      pCmd->m_dSpeed, bRefFlag, bStopCheck);
    pCmd->m_nFaceReq = nDir;
    if (bArrived && StopsOnPoint(pCmd))
    {
        RefreshRects(*this, pRef);
        SetCentreXEnd(TruncToInt(dToX), pCmd);
    }
    return bArrived;
}

// Also sets m_nFaceReq to 0, the value SpeedTowardY gives for a motion without a side.
int cChara::MoveTowardY(cCmdInst* pCmd, cChara* pRef, double dToY, int bRefFlag, int bStopCheck)
{
    int nDir = pCmd->m_nFaceReq;
    const int bArrived = SpeedTowardY(&pCmd->m_dVx, &pCmd->m_dVy, &nDir, pRef, ScreenCentreY(), dToY,
                                      pCmd->m_dSpeed, bRefFlag, bStopCheck);
    pCmd->m_nFaceReq = nDir;
    if (bArrived && StopsOnPoint(pCmd))
    {
        RefreshRects(*this, pRef);
        SetCentreYEnd(TruncToInt(dToY), pCmd);
    }
    return bArrived;
}

// Adds the command's offset to the present screen centre. With one axis switched off only the
// other output is written, so the caller must fill both beforehand. If both are switched off, *pX
// alone is written.
void cChara::TargetPoint(double* pX, double* pY, const cCmdInst* pCmd) const
{
    const cEdMove* pMove = pCmd->m_pCmd ? pCmd->m_pCmd->Move() : nullptr;
    const bool bOnlyX = pMove && pMove->m_bNoMoveY; // vertical motion off: horizontal only
    const bool bOnlyY = pMove && pMove->m_bNoMoveX;
    const double dX = ScreenCentreX() + pCmd->m_nTargetX;
    const double dY = ScreenCentreY() + pCmd->m_nTargetY;
    if (bOnlyX)
        *pX = dX;
    else if (bOnlyY)
        *pY = dY;
    else
    {
        *pX = dX;
        *pY = dY;
    }
}

namespace
{
// Hands back the phase before the step. The phase counts Nths of a degree: with N = 4 the wrap is
// at 1440, and 1438 plus 4 becomes 2 while 1438 is returned. One wrap is taken off per call and
// only at the upper end, so the step must stay below a full turn and not be negative.
double AdvancePhase(double* pPhase, double dStep)
{
    const double dOld = *pPhase;
    const double dWrap = 360.0 * PlayedStage().m_dSubSteps;
    *pPhase += dStep;
    if (*pPhase >= dWrap)
        *pPhase -= dWrap;
    return dOld;
}
} // namespace

// The slope of dAmplitude * sin(k * angle), divided by N to give a speed per sub-step. k turns
// degrees into radians and includes the frequency. With amplitude 32, frequency 1, N = 4 and phase
// and offset 0 it is about 0.01745 * 32 / 4 = 0.14.
double WaveVelocity(double dAmplitude, double dFrequency, double* pPhase, double dStep, double dOffset)
{
    const double dN = PlayedStage().m_dSubSteps;
    const double dOld = AdvancePhase(pPhase, dStep);
    const double k = dFrequency * kPi / 180.0;
    return k * std::cos(k * (dOld / dN + dOffset)) * dAmplitude / dN;
}

// The slope of WaveVelocity, hence the second k / N and the minus sign. It advances the phase as
// well, so calling both on one phase in the same sub-step would run the wave at double pace.
double WaveAccel(double dAmplitude, double dFrequency, double* pPhase, double dStep, double dOffset)
{
    const double dN = PlayedStage().m_dSubSteps;
    const double dOld = AdvancePhase(pPhase, dStep);
    const double k = dFrequency * kPi / 180.0;
    return -(k * std::sin(k * (dOld / dN + dOffset)) * (k / dN) * dAmplitude) / dN;
}

// Counts 60 frames to the second: 120 per second with 4 sub-steps is 0.5.
double PerSubStepOfSecond(double dValue)
{
    return dValue / PlayedStage().m_dSubSteps / 60.0;
}

// A side with a reach starts from the edge of the object, a side without one ends at the centre.
// For position 100 and size 32 the centre is 116: a front reach of 50 gives 116 to 182, and a back
// reach of 50 gives 50 to 116. bWhole matters only when both reaches are 0, where the band is 100
// to 132 instead of the single point 116.
void SpanOf(int* pLow, int* pHigh, int nPos, int nSize, int nBack, int nFront, int bWhole)
{
    const int nHalf = HalfOf(nSize);
    const int c = nPos + nHalf;
    *pLow = *pHigh = c;
    if (bWhole && nBack == 0)
    {
        if (nFront != 0)
        {
            *pLow = c;
            *pHigh = c + nHalf + nFront;
        }
        else
        {
            *pLow = nPos;
            *pHigh = c + nHalf;
        }
        return;
    }
    *pLow = (nBack != 0 ? nPos : c) - nBack;
    *pHigh = (nFront != 0 ? c + nHalf : c) + nFront;
}

int SpanMeets(const cSpanArgs& span, int nOtherLow, int nOtherHigh, int nMargin, int bVertical,
              const cChara& chara)
{
    int nLow = 0, nHigh = 0;
    SpanOf(&nLow, &nHigh, span.m_nPos, span.m_nSize, span.m_nBack, span.m_nFront, span.m_bWhole);
    bool bFirst = nLow <= nOtherHigh - nMargin;
    // Drops the margin at the high end when box height plus margin reaches the height of the
    // graphic. For a box of 28 and a graphic of 32, a margin of 2 gives 30 and stays, while 4
    // gives 32 and is dropped. The low end keeps its margin.
    if (g_SystemData.m_nCompat732 == 0 && bVertical &&
        !(TruncToInt(chara.m_dBottom - chara.m_dY) + nMargin + 1 < chara.m_nGraphH))
        bFirst = nLow <= nOtherHigh;
    return bFirst && nOtherLow + nMargin <= nHigh ? 1 : 0;
}
