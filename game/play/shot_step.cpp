// A shot's sub-step (the scroll's part of its motion, its guidance, acceleration, lifetime and
// range), its own motion inside the world, the homing correction, and a sword's stroke beside its
// owner.
#include "game/play/shot_step.h"

#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/chara.h"
#include "game/play/chara_graph.h"
#include "game/play/chara_search.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "project/database.h"
#include "project/stage.h"

#include <cmath>
#include <cstdint>

const ShotGuideProc kShotGuideTable[kShotGuideCount] = {
    nullptr,                     // 0 "直進"
    &cShotObj::GuideAimHero,     // 1 "主人公を狙う"
    &cShotObj::GuideAimNearest,  // 2 "近いキャラを狙う"
    &cShotObj::GuideAimTarget,   // 3 "ターゲットを狙う"
    &cShotObj::GuideHomeHero,    // 4 "主人公へ誘導"
    &cShotObj::GuideHomeNearest, // 5: the nearest is chosen anew every sub-step, as for 7
    &cShotObj::GuideHomeTarget,  // 6 "ターゲットへ誘導"
    &cShotObj::GuideHomeNearest, // 7: a target that dies is replaced by the next nearest
    &cShotObj::GuideWave,        // 8 "ウェーブ"
    &cShotObj::GuideFall,        // 9 "落下"
};

namespace
{
double SubStepsD()
{
    return g_LoadedStage.m_dSubSteps;
}

// The scroll speed of an axis while it moves, else 0.
double ShotMovingSpeed(const cScroll& scroll)
{
    return scroll.IsMoving() ? scroll.m_dSpeed : 0.0;
}

int StepShotScale(const cShotObj& shot)
{
    return shot.m_Shot.m_cEnlarge > 1 ? shot.m_Shot.m_cEnlarge : 1;
}

// The sub-steps a shot needs for the half blocks at its speed; 0 for a shot without speed.
int StepsFor(int nHalfBlocks, double dSpeed)
{
    if (dSpeed == 0.0)
        return 0;
    return TruncToInt(nHalfBlocks * 16 / dSpeed);
}

// The guided speed per sub-step: the record's speed with this clone's part.
double GuideSpeed(const cShotObj& shot)
{
    return (shot.m_Shot.m_sSpeed + shot.m_sClone * shot.m_Shot.m_sSpeedClone) * 0.1 / SubStepsD();
}

cChara* ShotPlayerOne()
{
    return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
}

cChara* LivingTarget(const cShotObj& shot)
{
    return shot.m_pTarget != nullptr && !shot.m_pTarget->m_bDead ? shot.m_pTarget : nullptr;
}

cChara* NearestOfFaction(cShotObj& shot, int nFaction)
{
    shot.UpdateCharaScreenRect();
    return NearestToMe(shot, GameScene().m_FactionCharas.At(nFaction));
}

// The velocity from the shot's graphic centre on screen towards the character's at the guided speed.
void SpeedTowardChara(const cShotObj& shot, const cChara& target, double* pVX, double* pVY)
{
    int nDir = 0;
    SpeedToward(pVX, pVY, &nDir, &target, shot.ScreenCentreX(), shot.ScreenCentreY(), target.ScreenCentreX(),
                target.ScreenCentreY(), shot.m_dSpeed, shot.m_bScrollSync, 1, 0);
}

// Turns once: the shot flies straight on towards where the target is now.
void TurnToward(cShotObj& shot, cChara& target)
{
    shot.UpdateCharaScreenRect();
    SpeedTowardChara(shot, target, &shot.m_dShotVX, &shot.m_dShotVY);
    if (shot.m_bAccel)
        shot.SetAccelDir(&shot.m_dInertiaX, &shot.m_dInertiaY, shot.m_dShotVX, shot.m_dShotVY);
}

// The aiming modes: straight for "軌道変更(hbl)", then one turn (exactly at the turn step).
template <typename Pick> void AimOnce(cShotObj& shot, Pick pick)
{
    if (shot.m_bGuideDone)
        return;
    if (shot.m_nStep == 0)
    {
        shot.m_dSpeed = GuideSpeed(shot);
        if (shot.m_Shot.m_asMoveParam[0] != 0)
            shot.m_nTurnStep = StepsFor(shot.m_Shot.m_asMoveParam[0], shot.m_dSpeed);
    }
    if (shot.m_nStep == shot.m_nTurnStep)
    {
        if (cChara* pTarget = pick())
            TurnToward(shot, *pTarget);
        shot.m_bGuideDone = 1;
    }
    ++shot.m_nStep;
}

// The homing modes: from "誘導開始(hbl)" on until "誘導終了(hbl)".
template <typename Pick> void HomeWhileDue(cShotObj& shot, Pick pick)
{
    if (shot.m_bGuideDone)
        return;
    if (shot.m_nStep == 0)
    {
        shot.m_dSpeed = GuideSpeed(shot);
        if (shot.m_Shot.m_asMoveParam[0] != 0)
            shot.m_nTurnStep = StepsFor(shot.m_Shot.m_asMoveParam[0], shot.m_dSpeed);
        if (shot.m_Shot.m_asMoveParam[1] != 0)
            shot.m_nGuideEndStep = StepsFor(shot.m_Shot.m_asMoveParam[1], shot.m_dSpeed);
    }
    if (shot.m_nStep >= shot.m_nGuideEndStep)
        shot.m_bGuideDone = 1;
    else if (shot.m_nStep >= shot.m_nTurnStep)
    {
        if (cChara* pTarget = pick())
            shot.HomeOn(*pTarget);
    }
    ++shot.m_nStep;
}

// Adds to a velocity component; a component that the addition carries across zero stops instead.
void AddWithoutCrossing(double& dValue, double dAdd)
{
    const double dOld = dValue;
    dValue += dAdd;
    if ((dOld < 0.0 && dValue > 0.0) || (dOld > 0.0 && dValue < 0.0))
        dValue = 0.0;
}
} // namespace

int cShotObj::Step()
{
    if (!m_bShot)
        return SwordStep();
    const cGameScene& scene = GameScene();
    if (g_SystemData.m_nCompat212 != 0 || !m_bScrollSync)
    {
        m_dVX = 0.0;
        if (m_bFlying)
            m_dVY = 0.0;
    }
    else
    {
        m_dVX = ShotMovingSpeed(scene.m_ScrollX);
        if (m_bFlying)
            m_dVY = ShotMovingSpeed(scene.m_ScrollY);
    }

    // The editor offers ten modes; a value past them (a damaged record) flies straight.
    const int nMode = m_Shot.m_cMoveType;
    if (nMode < kShotGuideCount && kShotGuideTable[nMode] != nullptr)
        (this->*kShotGuideTable[nMode])();

    if (m_bAccel)
    {
        m_dShotVX += m_dInertiaX;
        if (m_bFlying)
            m_dShotVY += m_dInertiaY;
        else
            m_dVY += m_dInertiaY;
    }
    m_dVX += m_dShotVX;
    if (m_bFlying)
        m_dVY += m_dShotVY;

    if (m_Shot.m_bUseLife)
    {
        if (m_nLifeLeft <= 0)
            return 1;
        --m_nLifeLeft;
    }
    if (m_dVX != 0.0)
        m_bRight = m_dVX > 0.0 ? 1 : 0;

    if (m_Shot.m_bUseRange)
    {
        if (m_nRangeLeft > 0)
        {
            --m_nRangeLeft;
            return 0;
        }
        if (!m_Shot.m_bNoVanishAtEnd)
            return 1;
        // "最後に消滅しない": it stays where its range ended and only goes along with the scroll.
        m_dShotVX = m_dShotVY = 0.0;
        m_Shot.m_cMoveType = 0;
        if (!m_bScrollSync)
            m_dVX = m_dVY = 0.0;
        else
        {
            if (scene.m_ScrollX.IsMoving())
                m_dVX = scene.m_ScrollX.m_dSpeed;
            if (m_bFlying && scene.m_ScrollY.IsMoving())
                m_dVY = scene.m_ScrollY.m_dSpeed;
        }
    }
    return 0;
}

int cShotObj::MoveX()
{
    if (m_dInertiaX != 0.0)
        m_dVX += m_dInertiaX;
    if (m_dVX != 0.0)
    {
        const double dLimit = g_LoadedStage.m_dSpeedLimitPerSub;
        if (m_dVX > dLimit)
            m_dVX = dLimit;
        else if (m_dVX < -dLimit)
            m_dVX = -dLimit;
        m_dX += m_dVX;
        ClampX();
    }
    return 0;
}

int cShotObj::MoveY()
{
    if (m_dInertiaY != 0.0)
        m_dVY += m_dInertiaY;
    if (m_dVY != 0.0)
    {
        StepY(2);
        ClampY(2);
    }
    return 0;
}

int cShotObj::HitsBlock()
{
    if (m_Shot.m_bPierceBlock)
        return 0;
    auto hits = [this](int32_t nIndex) { return BlockHitKind(BlockCellOf(nIndex), m_nFaction) != 0; };
    if (m_nBoxW <= 32)
        return hits(BlockCellIndexOfCell(m_nCellL, m_nCellT)) ||
                       hits(BlockCellIndexOfCell(m_nCellL, m_nCellB)) ||
                       hits(BlockCellIndexOfCell(m_nCellR, m_nCellT)) ||
                       hits(BlockCellIndexOfCell(m_nCellR, m_nCellB))
                   ? 1
                   : 0;
    // Wider than a block: a probe every block across and down, the last one on the far edge.
    const int32_t x = TruncToInt(m_dX), y = TruncToInt(m_dY);
    for (int oy = 0;; oy += 32)
    {
        const bool bLastRow = oy >= m_nBoxH - 1;
        const int nOfsY = bLastRow ? m_nBoxH - 1 : oy;
        for (int ox = 0;; ox += 32)
        {
            const bool bLastColumn = ox >= m_nBoxW - 1;
            if (hits(BlockCellIndex(x + (bLastColumn ? m_nBoxW - 1 : ox), y + nOfsY)))
                return 1;
            if (bLastColumn)
                break;
        }
        if (bLastRow)
            break;
    }
    return 0;
}

void cShotObj::HomeOn(cChara& target)
{
    double vx = 0.0, vy = 0.0;
    SpeedTowardChara(*this, target, &vx, &vy);
    if (!m_bAccel)
    {
        m_dShotVX = vx;
        m_dShotVY = vy;
        return;
    }
    // Accelerating, it turns through its acceleration; only a shot homing from its first sub-step
    // takes the new course at once.
    if (m_nTick == m_nTurnStep)
    {
        m_dShotVX = vx;
        m_dShotVY = vy;
    }
    SetAccelDir(&m_dInertiaX, &m_dInertiaY, vx, vy);
}

void cShotObj::GuideAimHero()
{
    AimOnce(*this, [] { return ShotPlayerOne(); });
}

void cShotObj::GuideAimNearest()
{
    AimOnce(*this, [this] { return NearestOfFaction(*this, m_Shot.m_asMoveParam[1]); });
}

void cShotObj::GuideAimTarget()
{
    AimOnce(*this, [this] { return LivingTarget(*this); });
}

void cShotObj::GuideHomeHero()
{
    HomeWhileDue(*this,
                 [this]
                 {
                     UpdateCharaScreenRect();
                     return ShotPlayerOne();
                 });
}

void cShotObj::GuideHomeNearest()
{
    HomeWhileDue(*this, [this] { return NearestOfFaction(*this, m_Shot.m_asMoveParam[2]); });
}

void cShotObj::GuideHomeTarget()
{
    HomeWhileDue(*this,
                 [this]
                 {
                     cChara* pTarget = LivingTarget(*this);
                     if (pTarget != nullptr)
                         UpdateCharaScreenRect();
                     return pTarget;
                 });
}

void cShotObj::GuideWave()
{
    const double F = m_Shot.m_asMoveParam[1];
    if (m_nTick == 0)
    {
        // The amplitude is given in half blocks; the record's copy holds it in dots from now on.
        m_Shot.m_asMoveParam[0] = static_cast<short>(m_Shot.m_asMoveParam[0] * 16);
        m_nTick = 1;
        // Without a wave speed the wave has no phase: the shot flies on without the sideways motion.
        if (F != 0.0)
        {
            const double A = m_Shot.m_asMoveParam[0];
            const double a0 = m_bRight ? m_Shot.m_asMoveParam[2] : m_Shot.m_asMoveParam[2] + 180.0;
            m_dWavePhase = SubStepsD() * (a0 / F);
            const double h = WaveVelocity(A, F, &m_dWavePhase, 1.0, 0.0);
            double dCourse = std::atan2(m_dShotVY, m_dShotVX) * kRadToDeg + 180.0;
            if (dCourse >= 360.0)
                dCourse -= 360.0;
            const double dSide = (dCourse - 90.0) * kDegToRad;
            m_dWaveCos = std::cos(dSide);
            m_dWaveSin = std::sin(dSide);
            m_dShotVX += h * m_dWaveCos;
            m_dShotVY += h * m_dWaveSin;
        }
    }
    else if (F != 0.0)
    {
        const double g = WaveAccel(m_Shot.m_asMoveParam[0], F, &m_dWavePhase, 1.0, 0.0);
        AddWithoutCrossing(m_dShotVX, g * m_dWaveCos);
        AddWithoutCrossing(m_dShotVY, g * m_dWaveSin);
    }
    if (m_bAccel)
        SetAccelDir(&m_dInertiaX, &m_dInertiaY, m_dShotVX, m_dShotVY);
}

void cShotObj::GuideFall()
{
    if (m_bGuideDone)
        return;
    if (m_nStep == 0)
    {
        m_dSpeed = GuideSpeed(*this);
        if (m_Shot.m_asMoveParam[0] != 0)
            m_nTurnStep = StepsFor(m_Shot.m_asMoveParam[0], m_dSpeed);
    }
    if (m_nStep >= m_nTurnStep)
    {
        // From now on gravity and the acceleration pull it down; its horizontal speed stays.
        m_dVY = m_dShotVY;
        m_bFlying = 0;
        m_bGuideDone = 1;
    }
    ++m_nStep;
}

int cShotObj::SwordStep()
{
    cChara* pOwner = FindCharaById(m_nOwnerId);
    if (pOwner == nullptr)
        return 1;
    // A sword type without positions (a damaged database) has no frame to show.
    const cVector<cEdSwordType>& types = g_Database.m_vSwordType;
    if (types.empty())
        return 1;
    const cVector<cEdSwordPos>& frames = types.At(m_Shot.m_cMoveType).m_vPos;
    if (m_nStep < 0 || m_nStep >= frames.Count())
        return 1;

    pOwner->UpdateCharaScreenRect();
    const int bOwnerRight = pOwner->m_bRight ? 1 : 0;
    m_bRight = bOwnerRight;
    const cEdSwordPos& q = frames.At(m_nStep);
    const int k = StepShotScale(*this);
    if (m_nTick == 0)
    {
        m_nBaseGraphW = m_nBaseBoxW = q.m_nWidth;
        m_nBaseGraphH = m_nBaseBoxH = q.m_nHeight;
        m_nGraphW = m_nBoxW = m_DamageBox.m_nW = k * q.m_nWidth;
        m_nGraphH = m_nBoxH = m_DamageBox.m_nH = k * q.m_nHeight;
    }

    const RECT& rc = pOwner->m_rcScreen;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int W = pOwner->m_nGraphW, H = pOwner->m_nGraphH;
    const cGameScene& scene = GameScene();
    const double SX = scene.m_ScrollX.m_dPos, SY = scene.m_ScrollY.m_dPos;
    const int w = m_nBoxW, h = m_nBoxH;
    double x = m_dX, y = m_dY;
    switch (q.m_nDirection)
    {
        case SWORDDIR_FRONT:
            x = bOwnerRight ? SX + R + 1 : SX + L - w;
            y = T + HalfOf(H) + SY - HalfOf(h);
            break;
        case SWORDDIR_BACK:
            m_bRight = bOwnerRight ? 0 : 1;
            x = bOwnerRight ? L + SX - w : SX + R + 1;
            y = T + HalfOf(H) + SY - HalfOf(h);
            break;
        case SWORDDIR_UP:
            x = L + HalfOf(W) + SX - HalfOf(w);
            y = SY + T - h;
            break;
        case SWORDDIR_DOWN:
            x = L + HalfOf(W) + SX - HalfOf(w);
            y = SY + B + 1;
            break;
        default:
            // A direction the editor does not offer keeps the sword where it is.
            break;
    }
    const double dOfsX = static_cast<double>(k) * q.m_nOffsetX;
    const double dOfsY = static_cast<double>(k) * q.m_nOffsetY;
    if (bOwnerRight)
    {
        x += q.m_nMirrorX ? -dOfsX : dOfsX;
        y += q.m_nMirrorY ? -dOfsY : dOfsY;
    }
    else
    {
        x += dOfsX;
        y += dOfsY;
    }
    m_dX = x;
    ClampX();
    m_dY = y;
    ClampY(2);

    ++m_nTick;
    if (static_cast<int64_t>(q.m_nTime) * g_LoadedStage.m_nSubSteps * 6 >= m_nTick)
        return 0;
    m_nTick = 0;
    ++m_nStep;
    return m_nStep >= frames.Count() ? 1 : 0;
}
