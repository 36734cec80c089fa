/*
 * Turns a shot or summon command into placed objects. FireShots and the summon functions resolve
 * the direction, fill a cShotSpawn and pick a formation from one table; the formation has a
 * placement function set the first position and then calls SpawnShot once per object. The
 * cShotSpawn carries the state between these stages, and aiming may replace its speed on the way.
 * Positions are world dots of an object's top left corner, while character boxes are screen dots,
 * so the scroll is added. Angles run 0 left, 90 up, 180 right, 270 down.
 */
#include "game/play/shot_fire.h"

#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "game/play/shot_obj.h"
#include "game/records/runtime_utils.h"
#include "project/stage.h"

#include <cmath>

namespace
{

// Indexed by the resolved direction 0..11.
constexpr int kBaseAngles[12] = {0, 0, 0, 180, 0, 0, 90, 270, 45, 315, 135, 225};
// Must hold the same angles as kBaseAngles: the line formations read that table and the spread,
// lightning, burst and surround read this one for the same direction.
constexpr double kBaseAnglesD[12] = {0.0, 0.0, 0.0, 180.0, 0.0, 0.0, 90.0, 270.0, 45.0, 315.0, 135.0, 225.0};
} // namespace

// Results 2 and 3 are left and right, 6 and 7 up and down, 8 to 11 left-up, left-down, right-up
// and right-down. Stored 0, 1, 4 and 5 depend on the facing: 4 gives 7, down, for a firer facing
// right and 6, up, otherwise. Other numbers pass through unchanged, which is why the placement
// functions have default branches.
int ResolveShotDir(int nStored, int bRight, int nInputDir)
{
    switch (nStored)
    {
        case 0: // "前"
            return bRight ? 3 : 2;
        case 1: // "後"
            return bRight ? 2 : 3;
        case 4: // "前Y"
            return bRight ? 7 : 6;
        case 5: // "後Y"
            return bRight ? 6 : 7;
        case 12: // "入力方向"
            return InputToDir(nInputDir, bRight);
        default:
            return nStored;
    }
}

// A direction outside the table gets 0, the angle for left.
int ShotBaseAngle(int nDir)
{
    return nDir >= 0 && nDir < 12 ? kBaseAngles[nDir] : 0;
}

double ShotBaseAngleD(int nDir)
{
    return nDir >= 0 && nDir < 12 ? kBaseAnglesD[nDir] : 0.0;
}

// Gives the angle from the world point (nX, nY) to the centre of the aim target. atan2 counts from
// the right, so adding 180 turns a target straight to the right into 180. Without a target the
// shot goes straight ahead. The speed is worked out from rec and the clone number, not from spawn,
// so aiming twice for one clone does not compound the change to spawn.m_dSpeed.
int AimAngle(int nX, int nY, cChara& firer, cEdShot& rec, cShotSpawn& spawn)
{
    cChara* q = firer.m_Targets.empty() ? nullptr : firer.m_Targets.At(rec.m_cAimTarget);
    if (q == nullptr)
        return firer.m_bRight ? 180 : 0;
    cGameScene& scene = GameScene();
    const double dSX = scene.m_ScrollX.m_dPos;
    const double dSY = scene.m_ScrollY.m_dPos;
    const bool bAutoScroll = scene.m_ScrollX.IsMoving() || scene.m_ScrollY.IsMoving();
    if (bAutoScroll && !rec.m_bSyncScroll && q->m_bScrollSync)
    {
        // The speed of the shot that will fly, per sub-step.
        cShotObj probe;
        probe.SetUp(0, firer, kCmdShot, rec, spawn);
        probe.m_bScrollSync = 0;
        const double dN = g_LoadedStage.m_dSubSteps;
        const double f = (rec.m_sSpeed + spawn.m_nClone * rec.m_sSpeedClone) * 0.1 / dN;
        double vx = 0.0, vy = 0.0;
        int nDir = 0;
        SpeedToward(&vx, &vy, &nDir, q, nX - TruncToInt(dSX), nY - TruncToInt(dSY),
                    q->m_rcScreen.left + HalfOf(q->m_nGraphW), q->m_rcScreen.top + HalfOf(q->m_nGraphH), f, 0,
                    1, 0);
        // SpeedToward works per sub-step while spawn.m_dSpeed is per frame, hence the factor dN. A
        // caller that needs the speed has to read it from spawn after aiming, not from a copy
        // taken before.
        spawn.m_dSpeed = std::sqrt(vx * vx + vy * vy) * dN;
        return TruncToInt(std::atan2(vy, vx) * kRadToDeg + 180.0);
    }
    // The target's box is in screen dots and nX, nY are in world dots, so the scroll is added to
    // the box before subtracting.
    const int dx = TruncToInt(dSX) + HalfOf(q->m_nGraphW) + q->m_rcScreen.left - nX;
    const int dy = TruncToInt(dSY) + HalfOf(q->m_nGraphH) + q->m_rcScreen.top - nY;
    // The sum before truncation lies between 0.5 and 360.5, so the 0.5 rounds to the nearest
    // degree and the result stays within 0 to 360.
    return TruncToInt(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kRadToDeg + 180.0 + 0.5);
}

// Both parts are negated because angle 0 points left and y grows downwards: at 90 the sine is 1
// and m_dVY becomes -m_dSpeed, upwards. It reads the speed when called, so any AimAngle call has
// to come first.
void SetVelocityAtAngle(cShotSpawn& spawn, double dAngle)
{
    spawn.m_dVX = -std::cos(dAngle * kDegToRad) * spawn.m_dSpeed;
    spawn.m_dVY = -std::sin(dAngle * kDegToRad) * spawn.m_dSpeed;
}

namespace
{
// The firer's screen box and the scroll, in the names of the placement tables.
struct cFrame
{
    int L, T, R, B, W, H;
    double SX, SY;
    // Kept beside SX and SY because the order of truncation shows once a sum is negative: with
    // truncation toward zero, L = -20 and SX = 10.7 give -10 when the scroll is cut first, but -9
    // when the sum is cut.
    int fSX, fSY; // the scroll positions truncated first
    int w, h, n, I, I2;
    double v;
};

cFrame FrameOf(const cShotSpawn& spawn, const cEdShot& rec, const cChara& firer)
{
    const cGameScene& scene = GameScene();
    cFrame f;
    f.L = firer.m_rcScreen.left;
    f.T = firer.m_rcScreen.top;
    f.R = firer.m_rcScreen.right;
    f.B = firer.m_rcScreen.bottom;
    f.W = firer.m_nGraphW;
    f.H = firer.m_nGraphH;
    f.SX = scene.m_ScrollX.m_dPos;
    f.SY = scene.m_ScrollY.m_dPos;
    f.fSX = TruncToInt(f.SX);
    f.fSY = TruncToInt(f.SY);
    f.w = spawn.m_nW;
    f.h = spawn.m_nH;
    f.n = rec.m_cCount;
    // The gap between neighbouring shots in dots, from a parameter in 16-dot units. I2 is half of
    // it, used to centre a line.
    f.I = rec.m_asFormParam[0] * 16;
    f.I2 = rec.m_asFormParam[0] * 8;
    f.v = spawn.m_dSpeed;
    return f;
}

// The diagonal anchors: left, right, up and down of the firer's graphic.
double AxMinus(const cFrame& f)
{
    // Goes from the firer's centre outwards by half its width plus half the shot's, shortened by
    // kDiagonal, then back by half the shot to reach its left edge. The other three anchors do the
    // same for their own side.
    return HalfOf(f.W) + f.fSX + f.L + (1 - HalfOf(f.W) - HalfOf(f.w)) * kDiagonal - HalfOf(f.w);
}
double AxPlus(const cFrame& f)
{
    return HalfOf(f.W) + f.fSX + f.L + (f.R + HalfOf(f.w) - HalfOf(f.W) - f.L + 1) * kDiagonal - HalfOf(f.w);
}
double AyMinus(const cFrame& f)
{
    return f.fSY + f.T + HalfOf(f.H) - (HalfOf(f.H) + HalfOf(f.h)) * kDiagonal - HalfOf(f.h);
}
double AyPlus(const cFrame& f)
{
    return f.fSY + f.T + HalfOf(f.H) + (f.B + HalfOf(f.h) - f.T - HalfOf(f.H) + 1) * kDiagonal - HalfOf(f.h);
}

void Velocity(cShotSpawn& spawn, double dVX, double dVY)
{
    spawn.m_dVX = dVX;
    spawn.m_dVY = dVY;
}

// Has to run once, after the base is final. PlaceCentre adds the offsets itself and must not be
// followed by it.
void AddOffsets(cShotSpawn& spawn)
{
    spawn.m_nBaseX += spawn.m_nOfsX;
    spawn.m_nBaseY += spawn.m_nOfsY;
}

// Chooses whom the lightning and surround formations are built around: the aim target, the first
// player or the firer. Null, for a missing character or another value, makes those formations
// place nothing.
cChara* Reference(cChara& firer, const cEdShot& rec)
{
    switch (rec.m_cFormBase)
    {
        case 0:
            return firer.m_Targets.empty() ? nullptr : firer.m_Targets.At(rec.m_cAimTarget);
        case 1:
            return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
        case 2:
            return &firer;
        default:
            return nullptr;
    }
}

// The shots of a line share the velocity already in spawn and differ only in position, so the
// placement must have set base, step and velocity before this runs.
void SpawnAtBase(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    spawn.m_nX = spawn.m_nBaseX;
    spawn.m_nY = spawn.m_nBaseY;
    for (int k = 0; k < rec.m_cCount; ++k)
    {
        SpawnShot(pShots, spawn, firer, pCmd, rec);
        spawn.m_nX += spawn.m_nStepX;
        spawn.m_nY += spawn.m_nStepY;
    }
}

int InputDirOfRunningFlow()
{
    const cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow;
    return pFlow != nullptr ? pFlow->m_nInputDir : 0;
}
} // namespace

// Sets the shots side by side across the flight, centred on the firer. With three 16-dot shots and
// a gap of 16, nAcrossY starts 16 + 24 = 40 dots above the centre and the step is 32, so the line
// covers -40 to +40.
void PlaceLineA(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    const cFrame f = FrameOf(spawn, rec, firer);
    const double v = f.v;
    const double d = kDiagonal;
    const int nAcrossY = f.fSY + HalfOf(f.H) + f.T - (f.n - 1) * f.I2 - f.n * HalfOf(f.h);
    const int nAcrossX = f.fSX + HalfOf(f.W) + f.L - (f.n - 1) * f.I2 - f.n * HalfOf(f.w);
    // Half the distance from the first shot to the last along one axis of a diagonal line. Moving
    // the base back by it puts the middle of the line on the anchor.
    const double Ex = d * (f.n - 1) * (f.I2 + HalfOf(f.w));
    const double Ey = d * (f.n - 1) * (f.I2 + HalfOf(f.h));
    const int nDiagStepX = TruncToInt((f.I + f.w) * d);
    const int nDiagStepY = TruncToInt((f.I + f.h) * d);
    const int nDiagStepUpY = TruncToInt(-(f.I + f.h) * d);
    switch (spawn.m_nDir)
    {
        case 2:
            // The shot's last column falls on the box's left column here; in direction 3 its first
            // column starts one dot past the right one.
            spawn.m_nBaseX = TruncToInt(f.L + f.SX + 1 - f.w);
            spawn.m_nBaseY = nAcrossY;
            spawn.m_nStepX = 0;
            spawn.m_nStepY = f.I + f.h;
            Velocity(spawn, -v, 0.0);
            break;
        case 3:
            spawn.m_nBaseX = TruncToInt(f.SX + f.R + 1);
            spawn.m_nBaseY = nAcrossY;
            spawn.m_nStepX = 0;
            spawn.m_nStepY = f.I + f.h;
            Velocity(spawn, v, 0.0);
            break;
        case 6:
            spawn.m_nBaseX = nAcrossX;
            spawn.m_nBaseY = f.fSY + f.T - f.h;
            spawn.m_nStepX = f.I + f.w;
            spawn.m_nStepY = 0;
            Velocity(spawn, 0.0, -v);
            break;
        case 7:
            spawn.m_nBaseX = nAcrossX;
            spawn.m_nBaseY = f.fSY + f.B + 1;
            spawn.m_nStepX = f.I + f.w;
            spawn.m_nStepY = 0;
            Velocity(spawn, 0.0, v);
            break;
        case 8:
            // Lines for 8 and 11 run from lower left to upper right, those for 9 and 10 from upper
            // left to lower right, which keeps them at right angles to the flight.
            spawn.m_nBaseX = TruncToInt(TruncToInt(AxMinus(f)) - Ex);
            spawn.m_nBaseY = TruncToInt(Ey + TruncToInt(AyMinus(f)));
            spawn.m_nStepX = nDiagStepX;
            spawn.m_nStepY = nDiagStepUpY;
            Velocity(spawn, -v * d, -v * d);
            break;
        case 9:
            spawn.m_nBaseX = TruncToInt(TruncToInt(AxMinus(f)) - Ex);
            spawn.m_nBaseY = TruncToInt(TruncToInt(AyPlus(f)) - Ey);
            spawn.m_nStepX = nDiagStepX;
            spawn.m_nStepY = nDiagStepY;
            Velocity(spawn, -v * d, v * d);
            break;
        case 10:
            spawn.m_nBaseX = TruncToInt(TruncToInt(AxPlus(f)) - Ex);
            spawn.m_nBaseY = TruncToInt(TruncToInt(AyMinus(f)) - Ey);
            spawn.m_nStepX = nDiagStepX;
            spawn.m_nStepY = nDiagStepY;
            Velocity(spawn, v * d, -v * d);
            break;
        case 11:
            spawn.m_nBaseX = TruncToInt(TruncToInt(AxPlus(f)) - Ex);
            spawn.m_nBaseY = TruncToInt(Ey + TruncToInt(AyPlus(f)));
            spawn.m_nStepX = nDiagStepX;
            spawn.m_nStepY = nDiagStepUpY;
            Velocity(spawn, v * d, v * d);
            break;
        default:
            break;
    }
    AddOffsets(spawn);
}

// Turns the vector (t, -r) about the firer's centre by dAngle + 225 degrees, so the shot keeps the
// same distance at every angle. For a square firer t equals r: at dAngle 0 the sine and cosine are
// both about -0.707, the vertical terms cancel and the shot stands straight to the left, as angle
// 0 means. The offsets are left to the caller.
void PlaceAroundChara(cShotSpawn& spawn, cChara& firer, double dAngle)
{
    const cGameScene& scene = GameScene();
    const int L = firer.m_rcScreen.left, T = firer.m_rcScreen.top;
    const int R = firer.m_rcScreen.right, B = firer.m_rcScreen.bottom;
    const int W = firer.m_nGraphW, H = firer.m_nGraphH;
    const int w = spawn.m_nW, h = spawn.m_nH;
    const double r = (B + HalfOf(h) - T - HalfOf(H) + 1) * kDiagonal;
    const double t = (HalfOf(w) + R - L - HalfOf(W) + 1) * kDiagonal;
    const double theta = (dAngle + 225.0) * kDegToRad;
    const double s = std::sin(theta), c = std::cos(theta);
    spawn.m_nBaseX = TruncToInt(L + HalfOf(W) + scene.m_ScrollX.m_dPos + (r * s + t * c) - HalfOf(w));
    spawn.m_nBaseY = TruncToInt(T + HalfOf(H) + scene.m_ScrollY.m_dPos + (t * s - r * c) - HalfOf(h));
}

// Without m_bPosByAngle the line stays where PlaceLineA puts it and only the velocity turns. With
// it the whole line swings round the firer and stays at right angles to the flight.
void PlaceLineAByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    const cFrame f = FrameOf(spawn, rec, firer);
    if (!rec.m_bPosByAngle)
    {
        PlaceLineA(spawn, rec, firer);
        // The base already contains the offsets here. The aim is taken from the centre of the
        // first shot, and the whole line flies parallel at that one angle.
        const int a = rec.m_bAimTarget ? AimAngle(spawn.m_nBaseX + HalfOf(f.w), spawn.m_nBaseY + HalfOf(f.h),
                                                  firer, rec, spawn)
                                       : ShotBaseAngle(spawn.m_nDir);
        SetVelocityAtAngle(spawn, a + spawn.m_nAngle);
        return;
    }
    // The position depends on the angle and the aimed angle on the position. So a first angle is
    // taken from the firer's centre plus the offsets, the shot is placed with it, and the aim is
    // then repeated from that place.
    int a = rec.m_bAimTarget ? AimAngle(f.fSX + HalfOf(f.W) + spawn.m_nOfsX + f.L,
                                        f.fSY + HalfOf(f.H) + spawn.m_nOfsY + f.T, firer, rec, spawn) +
                                   spawn.m_nAngle
                             : spawn.m_nAngle + ShotBaseAngle(spawn.m_nDir);
    PlaceAroundChara(spawn, firer, a);
    // The offsets are not in the base yet, so they are added by hand to aim from where the shot
    // will really start.
    if (rec.m_bAimTarget)
        a = AimAngle(spawn.m_nOfsX + HalfOf(f.w) + spawn.m_nBaseX,
                     spawn.m_nOfsY + HalfOf(f.h) + spawn.m_nBaseY, firer, rec, spawn) +
            spawn.m_nAngle;
    const double s = std::sin(a * kDegToRad), k = std::cos(a * kDegToRad);
    const double E = f.I2, F = f.I;
    // The speed may have been replaced by the aiming.
    const double v = spawn.m_dSpeed;
    double g;
    // Both branches lay the same centred line across the flight; the signs only choose which end
    // comes first. At 45 degrees sine and cosine are both positive, and the line starts at the
    // lower left and climbs to the right. At 315 the signs differ, and it starts at the upper left
    // and descends.
    if ((s >= 0.0) == (k >= 0.0))
    {
        spawn.m_nBaseX = TruncToInt(spawn.m_nBaseX - s * (E + HalfOf(f.w)) * (f.n - 1));
        spawn.m_nStepX = TruncToInt(s * (F + f.w));
        spawn.m_nBaseY = TruncToInt(k * (E + HalfOf(f.h)) * (f.n - 1) + spawn.m_nBaseY);
        g = -F - f.h;
    }
    else
    {
        spawn.m_nBaseX = TruncToInt(s * (E + HalfOf(f.w)) * (f.n - 1) + spawn.m_nBaseX);
        spawn.m_nStepX = TruncToInt(s * (-F - f.w));
        spawn.m_nBaseY = TruncToInt(spawn.m_nBaseY - k * (E + HalfOf(f.h)) * (f.n - 1));
        g = F + f.h;
    }
    spawn.m_nStepY = TruncToInt(k * g);
    AddOffsets(spawn);
    Velocity(spawn, -k * v, -s * v);
}

// Stacks the shots upwards from the firer's feet: the first one's bottom row lies on the bottom of
// the box, and 16-dot shots with a gap of 16 follow 32 dots apart. The column stands on the side
// the shots fly to, or on the facing side when they fly straight up or down.
void PlaceLineB(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    const cFrame f = FrameOf(spawn, rec, firer);
    const double v = f.v;
    const double d = kDiagonal;
    const int nLeftX = TruncToInt(f.L + f.SX + 1 - f.w);
    const int nRightX = TruncToInt(f.SX + f.R + 1);
    spawn.m_nBaseY = f.fSY + f.B - f.h + 1;
    spawn.m_nStepX = 0;
    spawn.m_nStepY = -f.I - f.h;
    switch (spawn.m_nDir)
    {
        case 2:
            spawn.m_nBaseX = nLeftX;
            Velocity(spawn, -v, 0.0);
            break;
        case 3:
            spawn.m_nBaseX = nRightX;
            Velocity(spawn, v, 0.0);
            break;
        case 6:
        case 7:
            spawn.m_nBaseX = firer.m_bRight ? nRightX : nLeftX;
            Velocity(spawn, 0.0, spawn.m_nDir == 6 ? -v : v);
            break;
        case 8:
        case 9:
            spawn.m_nBaseX = nLeftX;
            Velocity(spawn, -v * d, spawn.m_nDir == 8 ? -v * d : v * d);
            break;
        case 10:
        case 11:
            spawn.m_nBaseX = nRightX;
            Velocity(spawn, v * d, spawn.m_nDir == 10 ? -v * d : v * d);
            break;
        // For another direction all the shots land on one spot given by the offsets alone, and the
        // velocity in spawn is left as it was.
        default:
            spawn.m_nBaseX = 0;
            spawn.m_nBaseY = 0;
            spawn.m_nStepY = 0;
            break;
    }
    AddOffsets(spawn);
}

// PlaceLineB has to run first, since the aim starts from the base it sets, the lowest shot of the
// column. Its velocity is then overwritten, and the other shots fly parallel to the first.
void PlaceLineBByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    PlaceLineB(spawn, rec, firer);
    const int a = rec.m_bAimTarget ? AimAngle(spawn.m_nBaseX + HalfOf(spawn.m_nW),
                                              spawn.m_nBaseY + HalfOf(spawn.m_nH), firer, rec, spawn)
                                   : ShotBaseAngle(spawn.m_nDir);
    SetVelocityAtAngle(spawn, a + spawn.m_nAngle);
}

// Finds one position and leaves velocity and steps alone, because FormationSpread fires all its
// shots from the same spot and gives each its own angle.
void PlaceSingle(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    const cFrame f = FrameOf(spawn, rec, firer);
    switch (spawn.m_nDir)
    {
        case 2:
        case 3:
            spawn.m_nBaseX = spawn.m_nDir == 2 ? f.fSX + f.L - f.w + 1 : f.fSX + f.R + 1;
            spawn.m_nBaseY = f.fSY + HalfOf(f.H) + f.T - HalfOf(f.h);
            break;
        case 6:
        case 7:
            spawn.m_nBaseX = f.fSX + HalfOf(f.W) + f.L - HalfOf(f.w);
            spawn.m_nBaseY = spawn.m_nDir == 6 ? f.fSY + f.T - f.h : f.fSY + f.B + 1;
            break;
        case 8:
        case 9:
            spawn.m_nBaseX = TruncToInt(AxMinus(f));
            spawn.m_nBaseY = TruncToInt(spawn.m_nDir == 8 ? AyMinus(f) : AyPlus(f));
            break;
        case 10:
        case 11:
            spawn.m_nBaseX = TruncToInt(AxPlus(f));
            spawn.m_nBaseY = TruncToInt(spawn.m_nDir == 10 ? AyMinus(f) : AyPlus(f));
            break;
        default:
            spawn.m_nBaseX = 0;
            spawn.m_nBaseY = 0;
            break;
    }
    AddOffsets(spawn);
}

// The angle found here decides only the position; FormationSpread aims once more from the finished
// base to get the direction of flight.
void PlaceSingleByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer)
{
    if (!rec.m_bPosByAngle)
    {
        PlaceSingle(spawn, rec, firer);
        return;
    }
    const cFrame f = FrameOf(spawn, rec, firer);
    const int a = (rec.m_bAimTarget ? AimAngle(f.fSX + HalfOf(f.W) + spawn.m_nOfsX + f.L,
                                               f.fSY + HalfOf(f.H) + spawn.m_nOfsY + f.T, firer, rec, spawn)
                                    : ShotBaseAngle(spawn.m_nDir)) +
                  spawn.m_nAngle;
    PlaceAroundChara(spawn, firer, a);
    AddOffsets(spawn);
}

// Lets the shots enter at the screen edge behind them, on a path through the centre of ref, each
// further shot one step ahead along the flight. Direction 2 starts at the right edge, at 640 - w,
// and steps left. The firer's own box plays no part; its frame only supplies the scroll, shot
// size, gap and speed.
void PlaceLightning(cShotSpawn& spawn, cEdShot& rec, cChara& firer, cChara& ref)
{
    const cFrame f = FrameOf(spawn, rec, firer);
    const double v = f.v;
    const double d = kDiagonal;
    const int Lr = ref.m_rcScreen.left, Tr = ref.m_rcScreen.top;
    const int Wr = ref.m_nGraphW, Hr = ref.m_nGraphH;
    const int cx = Lr + HalfOf(Wr), cy = Tr + HalfOf(Hr);
    const int m = rec.m_asFormParam[1];
    const int c = rec.m_asFormParam[2] * 16;
    const int e = HalfOf(m - 1) * c;
    // The distance from the path to the first row. Three rows with parameter 1 have c = 16 and fr
    // = 16, so they lie at -16, 0 and 16. An even number has no middle row, so half a spacing is
    // added.
    const int fr = (m & 1) ? e : e + rec.m_asFormParam[2] * 8;
    // With m_nCompat554 set the gap in the record is ignored and the shots of a column follow end
    // to end.
    const int Ip = g_SystemData.m_nCompat554 ? 0 : f.I;
    const int w = f.w, h = f.h;
    const bool bRows = m >= 2;
    // These stay 0 for a single row and for a direction without a branch below.
    spawn.m_nRowStepX = 0;
    spawn.m_nRowStepY = 0;
    switch (spawn.m_nDir)
    {
        case 2:
        case 3:
            spawn.m_nBaseX = spawn.m_nDir == 2 ? TruncToInt(f.SX + 640 - w) : f.fSX;
            spawn.m_nBaseY = f.fSY + HalfOf(Hr) + Tr - HalfOf(h);
            spawn.m_nStepX = spawn.m_nDir == 2 ? -w - Ip : Ip + w;
            spawn.m_nStepY = 0;
            Velocity(spawn, spawn.m_nDir == 2 ? -v : v, 0.0);
            if (bRows)
            {
                spawn.m_nRowStepY = c;
                spawn.m_nBaseY -= fr;
            }
            break;
        case 6:
        case 7:
            spawn.m_nBaseX = f.fSX + HalfOf(Wr) + Lr - HalfOf(w);
            spawn.m_nBaseY = spawn.m_nDir == 6 ? TruncToInt(f.SY + 480 - h) : f.fSY;
            spawn.m_nStepX = 0;
            spawn.m_nStepY = spawn.m_nDir == 6 ? -Ip - h : Ip + h;
            Velocity(spawn, 0.0, spawn.m_nDir == 6 ? -v : v);
            if (bRows)
            {
                spawn.m_nRowStepX = c;
                spawn.m_nBaseX -= fr;
            }
            break;
        case 8:
        {
            // Follows the diagonal back from the centre of ref to whichever edge it meets first.
            // With the centre at (500, 200) the right edge is 140 away and the bottom 280, so the
            // path enters at (640, 340) and a 16-dot shot starts at (624, 324) on the screen. The
            // other diagonals do the same with the two edges behind them.
            const int Fx = 640 - cx, Fy = 480 - cy;
            spawn.m_nBaseX = Fx < Fy ? TruncToInt(f.SX + 640 - w) : TruncToInt(f.SX + cx + Fy - w);
            spawn.m_nBaseY = Fx < Fy ? TruncToInt(f.SY + cy + Fx - h) : TruncToInt(f.SY + 480 - h);
            spawn.m_nStepX = TruncToInt(-(w + Ip) * d);
            spawn.m_nStepY = TruncToInt(-(h + Ip) * d);
            Velocity(spawn, -v * d, -v * d);
            break;
        }
        case 9:
        {
            const int Ex = 640 - cx, Ey = cy;
            spawn.m_nBaseX = Ex < Ey ? TruncToInt(f.SX + 640 - w) : TruncToInt(f.SX + cx + Ey - w);
            spawn.m_nBaseY = Ex < Ey ? TruncToInt(f.SY + cy - Ex) : TruncToInt(f.SY);
            spawn.m_nStepX = TruncToInt(-(w + Ip) * d);
            spawn.m_nStepY = TruncToInt((h + Ip) * d);
            Velocity(spawn, -v * d, v * d);
            break;
        }
        case 10:
        {
            const int Dx = cx, Dy = 480 - cy;
            spawn.m_nBaseX = Dx < Dy ? TruncToInt(f.SX) : TruncToInt(f.SX + Dx - Dy);
            spawn.m_nBaseY = Dx < Dy ? TruncToInt(f.SY + cy + Dx - h) : TruncToInt(f.SY + 480 - h);
            spawn.m_nStepX = TruncToInt((w + Ip) * d);
            spawn.m_nStepY = TruncToInt(-(h + Ip) * d);
            Velocity(spawn, v * d, -v * d);
            break;
        }
        case 11:
        {
            const int Dx = cx, Dy = cy;
            spawn.m_nBaseX = Dx < Dy ? TruncToInt(f.SX) : TruncToInt(f.SX + Dx - Dy);
            spawn.m_nBaseY = Dx < Dy ? TruncToInt(f.SY + cy - Dx) : TruncToInt(f.SY);
            spawn.m_nStepX = TruncToInt((w + Ip) * d);
            spawn.m_nStepY = TruncToInt((h + Ip) * d);
            Velocity(spawn, v * d, v * d);
            break;
        }
        default:
            spawn.m_nBaseX = spawn.m_nBaseY = spawn.m_nStepX = spawn.m_nStepY = 0;
            break;
    }
    if (bRows && spawn.m_nDir >= 8 && spawn.m_nDir <= 11)
    {
        const int J = TruncToInt(d * fr);
        const int nRow = TruncToInt(c * d);
        // The rows step at right angles to the flight, towards the upper right for 8 and 11 and
        // towards the lower right for 9 and 10. Moving the base back by J keeps the middle of the
        // rows on the path through ref.
        if (spawn.m_nDir == 8 || spawn.m_nDir == 11)
        {
            spawn.m_nRowStepX = nRow;
            spawn.m_nRowStepY = -nRow;
            spawn.m_nBaseX -= J;
            spawn.m_nBaseY += J;
        }
        else
        {
            spawn.m_nRowStepX = nRow;
            spawn.m_nRowStepY = nRow;
            spawn.m_nBaseX -= J;
            spawn.m_nBaseY -= J;
        }
    }
    AddOffsets(spawn);
}

// Only the velocity turns; the shots still start from the places laid out for the unturned
// direction.
void PlaceLightningByAngle(cShotSpawn& spawn, cEdShot& rec, cChara& firer, cChara& ref)
{
    PlaceLightning(spawn, rec, firer, ref);
    SetVelocityAtAngle(spawn, spawn.m_nAngle + ShotBaseAngleD(spawn.m_nDir));
}

// Centres the shot on the firer with the offsets included. It sets no velocity or steps, so a
// caller has to set the velocity for each shot.
void PlaceCentre(cShotSpawn& spawn, cEdShot&, cChara& firer)
{
    const cGameScene& scene = GameScene();
    spawn.m_nBaseX = TruncToInt(firer.m_rcScreen.left + HalfOf(firer.m_nGraphW) + scene.m_ScrollX.m_dPos -
                                HalfOf(spawn.m_nW)) +
                     spawn.m_nOfsX;
    spawn.m_nBaseY = TruncToInt(firer.m_rcScreen.top + HalfOf(firer.m_nGraphH) + scene.m_ScrollY.m_dPos -
                                HalfOf(spawn.m_nH)) +
                     spawn.m_nOfsY;
}

void FormationStraightA(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    // m_bPosByAngle therefore counts only when there is an angle or aiming. The plain path also
    // keeps the unused axis at exactly 0, where the sine of a converted 180 degrees would leave a
    // tiny remainder.
    if (spawn.m_nAngle != 0 || rec.m_bAimTarget)
        PlaceLineAByAngle(spawn, rec, firer);
    else
        PlaceLineA(spawn, rec, firer);
    SpawnAtBase(pShots, firer, pCmd, rec, spawn);
}

void FormationStraightB(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    if (spawn.m_nAngle != 0 || rec.m_bAimTarget)
        PlaceLineBByAngle(spawn, rec, firer);
    else
        PlaceLineB(spawn, rec, firer);
    SpawnAtBase(pShots, firer, pCmd, rec, spawn);
}

// Fires a fan from a single point, the shots P degrees apart. The aim is taken after placement, so
// the middle of the fan points from the shot's real start to the target, and a speed replaced by
// the aiming applies to the whole fan.
void FormationSpread(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    if (spawn.m_nAngle != 0 || rec.m_bAimTarget)
        PlaceSingleByAngle(spawn, rec, firer);
    else
        PlaceSingle(spawn, rec, firer);
    const double c = rec.m_bAimTarget ? AimAngle(spawn.m_nBaseX + HalfOf(spawn.m_nW),
                                                 spawn.m_nBaseY + HalfOf(spawn.m_nH), firer, rec, spawn)
                                      : ShotBaseAngleD(spawn.m_nDir);
    const int n = rec.m_cCount;
    const double P = rec.m_asFormParam[0];
    // Half the fan's width is taken off to centre it. Four shots with P = 10 start 10 * (2 - 0.5)
    // = 15 degrees before the middle and lie at -15, -5, 5 and 15. An odd number puts its middle
    // shot on the centre line.
    const double dFirst = c + spawn.m_nAngle - P * ((n & 1) ? HalfOf(n) : HalfOf(n) - 0.5);
    spawn.m_nX = spawn.m_nBaseX;
    spawn.m_nY = spawn.m_nBaseY;
    for (int k = 0; k < n; ++k)
    {
        SetVelocityAtAngle(spawn, dFirst + k * P);
        SpawnShot(pShots, spawn, firer, pCmd, rec);
    }
}

// Fires a grid: m_cCount steps along the flight, each with m_asFormParam[1] shots across it, so 5
// and 3 give 15 shots and 0 rows give none.
void FormationLightning(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    cChara* pRef = Reference(firer, rec);
    if (pRef == nullptr)
        return;
    if (spawn.m_nAngle != 0)
        PlaceLightningByAngle(spawn, rec, firer, *pRef);
    else
        PlaceLightning(spawn, rec, firer, *pRef);
    spawn.m_nX = spawn.m_nBaseX;
    spawn.m_nY = spawn.m_nBaseY;
    for (int k = 0; k < rec.m_cCount; ++k)
    {
        // The copy walks across the rows, so spawn itself moves only along the flight and the next
        // step starts again at the first row.
        cShotSpawn row = spawn;
        for (int j = 0; j < rec.m_asFormParam[1]; ++j)
        {
            SpawnShot(pShots, row, firer, pCmd, rec);
            row.m_nX += row.m_nRowStepX;
            row.m_nY += row.m_nRowStepY;
        }
        spawn.m_nX += spawn.m_nStepX;
        spawn.m_nY += spawn.m_nStepY;
    }
}

void FormationBurst(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    PlaceCentre(spawn, rec, firer);
    const int n = rec.m_cCount;
    const double u = ShotBaseAngleD(spawn.m_nDir) + spawn.m_nAngle;
    spawn.m_nX = spawn.m_nBaseX;
    spawn.m_nY = spawn.m_nBaseY;
    for (int k = 0; k < n; ++k)
    {
        // Divides the full circle evenly: 8 shots lie 45 degrees apart. With a count of 0 the loop
        // does not run, and neither does the division.
        SetVelocityAtAngle(spawn, u + k * (360.0 / n));
        SpawnShot(pShots, spawn, firer, pCmd, rec);
    }
}

// Sets the shots on a ring round the reference character; its radius is the first parameter in
// 16-dot units.
void FormationSurround(cShotList* pShots, cChara& firer, cCmdInst* pCmd, cEdShot& rec, cShotSpawn& spawn)
{
    cChara* pRef = Reference(firer, rec);
    if (pRef == nullptr)
        return;
    PlaceCentre(spawn, rec, firer);
    const cGameScene& scene = GameScene();
    const cChara& r = *pRef;
    spawn.m_nBaseX = TruncToInt(r.m_rcScreen.left + HalfOf(r.m_nGraphW) + scene.m_ScrollX.m_dPos -
                                HalfOf(spawn.m_nW) + spawn.m_nOfsX);
    spawn.m_nBaseY = TruncToInt(r.m_rcScreen.top + HalfOf(r.m_nGraphH) + scene.m_ScrollY.m_dPos -
                                HalfOf(spawn.m_nH) + spawn.m_nOfsY);
    const double rho = rec.m_asFormParam[0] * 16.0;
    const int n = rec.m_cCount;
    for (int k = 0; k < n; ++k)
    {
        const double u = ShotBaseAngleD(spawn.m_nDir) + spawn.m_nAngle + k * (360.0 / n);
        // The place is the centre plus the cosine and sine, while SetVelocityAtAngle negates both,
        // so the shots fly inwards. Parameter 2 makes a radius of 32: at u = 0 the shot stands 32
        // dots to the right of the centre and flies left.
        spawn.m_nX = spawn.m_nBaseX + TruncToInt(rho * std::cos(u * kDegToRad) + 0.5);
        spawn.m_nY = spawn.m_nBaseY + TruncToInt(rho * std::sin(u * kDegToRad) + 0.5);
        SetVelocityAtAngle(spawn, u);
        SpawnShot(pShots, spawn, firer, pCmd, rec);
    }
}

// Indexed by rec.m_cFormation, so the order has to match the stored numbers, and callers check for
// 0 to 5 first. Shots and summons share the table: a changed formation moves summoned objects too.
const FormationProc kFormationTable[6] = {FormationStraightA, FormationStraightB, FormationSpread,
                                          FormationLightning, FormationBurst,     FormationSurround};

// Fires m_cClones + 1 volleys, each a full formation whose offsets, angle, speed, range and life
// grow by the per-clone amounts.
void FireShots(cChara& firer, cCmdInst* pCmd, cEdShot& rec)
{
    cShotList* pShots = &GameScene().m_Shots;
    const int nScale = rec.m_cEnlarge > 0 ? rec.m_cEnlarge : 1;
    cShotSpawn spawn;
    spawn.m_nW = spawn.m_nH = nScale * 16;
    spawn.m_nDir = ResolveShotDir(rec.m_cDir, firer.m_bRight, InputDirOfRunningFlow());

    // The screen boxes have to be updated before any placement or aiming reads them. A guide that
    // is also the aim target is not updated a second time.
    if (firer.m_nControl == 1)
        firer.UpdateCharaScreenRect();
    cChara* pAim = firer.m_Targets.empty() ? nullptr : firer.m_Targets.At(rec.m_cAimTarget);
    cChara* pGuide = firer.m_Targets.empty() ? nullptr : firer.m_Targets.At(rec.m_cMoveTarget);
    if (pAim != nullptr && pAim->m_nControl == 1)
        pAim->UpdateCharaScreenRect();
    if (pGuide != nullptr && pGuide != pAim && pGuide->m_nControl == 1)
        pGuide->UpdateCharaScreenRect();

    // The angle of clone i: the offset with its per-clone increment, mirrored for a firer facing
    // right, and a random spread drawn for every clone (the last included, so that every later
    // random number of the stage is where replays expect it).
    auto angleOf = [&](int i)
    {
        int a = rec.m_sAngle + rec.m_sAngleClone * i;
        // An offset of 30 becomes 330 for a firer facing right; with the base angle 180 that makes
        // 510, the same as 150, which rises to the right as steeply as 30 does to the left. An
        // offset of 0 becomes 360, which is not 0, so the formations then take their by-angle
        // path. The random spread is added after mirroring.
        if (rec.m_bMirrorTurn && firer.m_bRight)
            a = 360 - a;
        if (rec.m_sSpread != 0)
            a += Random(-rec.m_sSpread, rec.m_sSpread);
        return a;
    };
    // One angle is drawn here and another at the end of each pass, so with a spread and two clones
    // the three volleys use four random numbers. Moving the draw to the top of the loop would
    // change that count.
    int nAngle = angleOf(0);
    double dSpeed = rec.m_sSpeed * 0.1;
    int nRange = rec.m_sRange;
    int nLife = rec.m_sLife;
    for (int i = 0; i <= rec.m_cClones; ++i)
    {
        spawn.m_nClone = i;
        int nOfsX = rec.m_sOffsetX + i * rec.m_sOffsetXClone;
        int nOfsY = rec.m_sOffsetY + i * rec.m_sOffsetYClone;
        if (firer.m_bRight && rec.m_bFlipX)
            nOfsX = -nOfsX;
        if (firer.m_bRight && rec.m_bFlipY)
            nOfsY = -nOfsY;
        spawn.m_nOfsX = nOfsX;
        spawn.m_nOfsY = nOfsY;
        spawn.m_nAngle = nAngle;
        // Written again from the local value for each clone, because aiming in the previous volley
        // may have replaced the speed in spawn.
        spawn.m_dSpeed = dSpeed;
        spawn.m_nRange = nRange;
        spawn.m_nLife = nLife;
        // An unknown formation fires nothing, yet the loop goes on and still draws its random
        // numbers.
        if (rec.m_cFormation >= 0 && rec.m_cFormation < 6)
            kFormationTable[rec.m_cFormation](pShots, firer, pCmd, rec, spawn);
        dSpeed += rec.m_sSpeedClone * 0.1;
        nAngle = angleOf(i + 1);
        nRange += rec.m_sRangeClone;
        nLife += rec.m_sLifeClone;
    }
}

namespace
{

// The summon's palette: 0 the common palette, else the stage's.
template <class T>
const cVector<T>& SummonPalette(const cVector<T>& common, const cVector<T>& stage, const cEdShot& rec)
{
    return rec.m_cSummonPalette == 0 ? common : stage;
}

int ScaleOf(int nGiant)
{
    return nGiant > 0 ? nGiant : 1;
}

// The summon's formation with the object size, from one place (no clones), without a shot list.
void RunSummonFormation(cChara& firer, cCmdInst* pCmd, cEdShot& rec, int nSize)
{
    cShotSpawn spawn;
    spawn.m_nW = spawn.m_nH = nSize;
    spawn.m_nDir = ResolveShotDir(rec.m_cDir, firer.m_bRight, InputDirOfRunningFlow());
    // Speed and angle serve only the placement code, since SpawnSummoned takes nothing but the
    // position from spawn. With angle 0 the plain placement is used unless the record aims.
    spawn.m_dSpeed = 1.0;
    spawn.m_nAngle = 0;
    spawn.m_nClone = 0;
    spawn.m_nOfsX = firer.m_bRight && rec.m_bFlipX ? -rec.m_sOffsetX : rec.m_sOffsetX;
    spawn.m_nOfsY = firer.m_bRight && rec.m_bFlipY ? -rec.m_sOffsetY : rec.m_sOffsetY;
    spawn.m_nRange = rec.m_sRange;
    spawn.m_nLife = rec.m_sLife;
    // The formations read the firer's screen box, so it is refreshed first, here whatever the
    // firer's m_nControl.
    firer.UpdateCharaScreenRect();
    if (rec.m_cFormation >= 0 && rec.m_cFormation < 6)
        kFormationTable[rec.m_cFormation](nullptr, firer, pCmd, rec, spawn);
}

// The summon functions check the entry number against the palette chosen here, and SpawnSummoned
// later indexes it without a check, so both must go through the same function. The same holds for
// characters and items.
const cVector<cEdBlock>& BlockPalette(const cEdShot& rec)
{
    return SummonPalette(g_CommonPalette.m_vBlock, g_LoadedStage.m_vBlockPalette, rec);
}
const cVector<cEdChara>& CharaPalette(const cEdShot& rec)
{
    return SummonPalette(g_CommonPalette.m_vChara, g_LoadedStage.m_vCharaPalette, rec);
}
const cVector<cEdItem>& ItemPalette(const cEdShot& rec)
{
    return SummonPalette(g_CommonPalette.m_vItem, g_LoadedStage.m_vItemPalette, rec);
}

constexpr int kSummonToggle = 2;
constexpr int kFactionOfEntry = 0;
constexpr int kFactionOfFirer = 1;

} // namespace

void SummonBlocks(cChara& firer, cCmdInst* pCmd, cEdShot& rec)
{
    const cVector<cEdBlock>& palette = BlockPalette(rec);
    if (rec.m_sSummonEntry >= palette.Count())
        return;
    cGameScene& scene = GameScene();
    // Cleared once for the whole formation, not for each block, and only after the entry number
    // has passed its check.
    if (rec.m_cSummonMode == kSummonToggle)
        scene.m_ToggledCells.clear();
    // The named object lives until the function ends and so spans the whole formation; an unnamed
    // temporary would be gone before the first block.
    const cGameScene::cBlockVolley volley(scene);
    RunSummonFormation(firer, pCmd, rec, 32);
}

void SummonCharas(cChara& firer, cCmdInst* pCmd, cEdShot& rec)
{
    const cVector<cEdChara>& palette = CharaPalette(rec);
    if (rec.m_sSummonEntry >= palette.Count())
        return;
    const cEdChara& entry = palette.At(rec.m_sSummonEntry);
    // Only palette characters whose m_cControl is 1 can be summoned; for others the command does
    // nothing.
    if (entry.m_cControl != 1)
        return;
    // The formation needs the object's full size to space and centre it: m_cGiant 2 gives 64 dots,
    // and 0 counts as 1 and gives 32.
    RunSummonFormation(firer, pCmd, rec, ScaleOf(entry.m_cGiant) * 32);
}

void SummonItems(cChara& firer, cCmdInst* pCmd, cEdShot& rec)
{
    const cVector<cEdItem>& palette = ItemPalette(rec);
    if (rec.m_sSummonEntry >= palette.Count())
        return;
    const cEdItem& entry = palette.At(rec.m_sSummonEntry);
    RunSummonFormation(firer, pCmd, rec, ScaleOf(entry.m_cGiant) * 32);
}

// Creates one object at the position the formation has reached. The summon functions have already
// turned away entry numbers past the end of the palette.
void SpawnSummoned(int nType, const cShotSpawn& spawn, cChara& firer, cEdShot& rec)
{
    cGameScene& scene = GameScene();
    switch (nType)
    {
        case kCmdSummonBlock:
            scene.SummonBlock(spawn.m_nX, spawn.m_nY, rec, BlockPalette(rec).At(rec.m_sSummonEntry));
            break;
        case kCmdSummonChara:
        {
            int nFacing = firer.m_bRight;
            if (rec.m_bReverseFacing)
                nFacing = nFacing ? 0 : 1;
            const cEdChara& entry = CharaPalette(rec).At(rec.m_sSummonEntry);
            // The record's own faction stands unless the mode is 0, which takes the palette
            // entry's, or 1, which takes the firer's.
            int nFaction = rec.m_cFaction;
            if (rec.m_cFactionMode == kFactionOfEntry)
                nFaction = entry.m_cFaction;
            else if (rec.m_cFactionMode == kFactionOfFirer)
                nFaction = firer.m_nFaction;
            scene.SummonChara(g_StageCharas, spawn.m_nX, spawn.m_nY, nFaction, nFacing, rec, entry,
                              scene.m_nNextCharaNo, &firer);
            break;
        }
        case kCmdSummonItem:
            scene.SummonItem(g_StageItems, spawn.m_nX, spawn.m_nY, ItemPalette(rec).At(rec.m_sSummonEntry),
                             rec, scene.m_nNextItemNo);
            break;
        default:
            break;
    }
}
