// The character's state routines: the run-time reset at set-up, the animation set, the body box in
// its cell, the feet correction after a size change, the floor and riding tests and the impact
// (knock-back) speed with its decay.
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "game/play/numeric.h"
#include "project/database.h"
#include "project/system_data.h"

void cChara::ResetState(const cEdChara* pEntry, double dHomeX, double dHomeY, int nClone)
{
    m_sClone = static_cast<int16_t>(nClone);
    m_BackLinks.clear();
    m_ShotLinks.clear();
    m_Targets.assign(kTargetSlots, nullptr);
    m_pOwner = nullptr;
    m_nNextFlowId = 0;
    m_GroupBusy.assign(kFlowGroups, 0);
    m_GroupEnded.assign(kFlowGroups, 0);
    m_GroupStarted.assign(kFlowGroups, 0);
    m_bGroupEnded = 0;
    m_bFlowDeleted = 0;
    m_dHomeX = dHomeX;
    m_dHomeY = dHomeY;
    m_dForceVX = 0.0;
    m_dForceVY = 0.0;
    m_bCmdJump = 0;
    m_dPrevForceVY = 0.0;
    m_bMoveByCmd = 0;
    m_nLastBlockSide = -1;
    m_bFalling = 1;
    m_bJumping = 0;
    m_bJumpRising = 0;
    m_bTouchFlag = 0;
    m_bHeadBump = 0;
    m_nNoFloor = 0;
    m_pFloor = nullptr;
    m_pLastFloor = nullptr;
    m_pPrevFloor = nullptr;
    m_nSafeSteps = 0;
    m_bPinScreenX = 0;
    m_bPinScreenY = 0;
    m_nPinScreenX = 0;
    m_nPinScreenY = 0;
    m_bDead = 0;
    m_nDeathFrames = 0;
    m_bPushL = 0;
    m_bPushR = 0;
    m_bPushU = 0;
    m_bPushD = 0;
    m_nWalkWork1 = 0;
    m_bRiding = 0;
    m_nWalkWork2 = 0;
    m_nHP = 0;
    m_nSP = 0;
    m_HPShow = cGaugeShow();
    m_SPShow = cGaugeShow();
    m_Vars.assign(kCharaVars, 0);
    if (pEntry != nullptr)
    {
        m_Entry = *pEntry;
        m_nHP = m_Entry.m_nHp;
        m_nSP = m_Entry.m_nSp;
    }
    m_bScrollSync = m_Entry.m_bAutoScrollSync;
    m_bVanish = 0;
    m_nSightDots = HblToDots(m_Entry.m_cSightRange);
    m_dFriction = StopToFriction(m_Entry.m_sInertiaStop);
    m_Effect = cCharaEffectRun();
    if (m_Entry.m_sStartEffect != 0)
        m_Effect.Start(m_Entry.m_sStartEffect, m_Entry.m_cStartEffectRun, m_Entry.m_bStartEffectLoop);
    m_nHitImmune = 0;
    m_ImmuneFrom.clear();
    m_Overlays.clear();
    SetAnimeSet(m_Entry.m_sAnimeSet, 1);
    m_bReportToOwner = 0;
    m_byReportKey = 0;
}

void cChara::SetAnimeSet(int nSet, int bForce)
{
    if (!bForce && nSet == m_Entry.m_sAnimeSet)
        return;
    m_Entry.m_sAnimeSet = static_cast<short>(nSet);
    const cVector<cEdAnimeSet>& sets = g_Database.m_vAnimeSet;
    // A damaged database without sets has no record 0 to fall back on: the character keeps no
    // animations rather than reading outside the list.
    cVector<AnimFrameList> animations;
    if (!sets.empty())
    {
        const cEdAnimeSet& set = sets.At(nSet);
        for (const cEdAnime& anime : set.m_vAnime)
        {
            AnimFrameList frames;
            for (const cEdAnimeFrame& frame : anime.m_vFrame)
            {
                AnimFrameEntry entry;
                entry.m_nPattern = frame.m_nFrame;
                entry.m_nTicks = frame.m_nTime * 6;
                entry.m_nNoInterrupt = 1;
                frames.push_back(entry);
            }
            AnimFrameEntry loop;
            loop.m_nPattern = AnimFrameEntry::kLoop;
            loop.m_nTicks = 0;
            loop.m_nNoInterrupt = 1;
            frames.push_back(loop);
            animations.push_back(frames);
        }
    }
    // The new table starts its frames anew, but the character stays in the animation it was in.
    const int nAnimation = m_Anime.GetAnimation();
    m_Anime.SetAnimations(animations);
    m_Anime.Set(nAnimation, true);
}

void cChara::SetCellBoxes(int bBottomAligned, int nW, int nH)
{
    m_BodyBox.m_nOfsX = 16 - m_nGraphOfsX - HalfOf(nW);
    m_BodyBox.m_nOfsY = bBottomAligned ? 32 - m_nGraphOfsY - nH : 16 - m_nGraphOfsY - HalfOf(nH);
    m_BodyBox.m_nW = nW;
    m_BodyBox.m_nH = nH;
    m_BodyBox.m_nBaseOfsX = m_BodyBox.m_nOfsX;
    m_BodyBox.m_nBaseOfsY = m_BodyBox.m_nOfsY;
    m_BodyBox.m_nBaseW = nW;
    m_BodyBox.m_nBaseH = nH;
}

void cChara::Reanchor(int nNew, int nOld)
{
    if (nNew == nOld)
        return;
    if (g_SystemData.m_nCompat260)
        m_dY -= static_cast<double>(nNew - nOld) * m_nBaseBoxH;
    else
        m_dY -= static_cast<double>(nNew - nOld) * (m_nBaseGraphH - m_nBaseGraphOfsY);
    AfterMoveY();
}

void cChara::StepVerticalImpact()
{
    if (m_dForceVY != 0.0)
    {
        if (m_bFlying)
            m_dVY += m_dForceVY;
        else if (m_dForceVY > 0.0 && OnGround())
            m_dForceVY = 0.0;
        else
            m_dVY = m_dVY - m_dPrevForceVY + m_dForceVY;
    }
    m_dPrevForceVY = m_dForceVY;
}

void cChara::StopRiding(int bTurn)
{
    m_bRiding = 0;
    if (m_dForceVY == 0.0)
        m_dVY = 0.0;
    if (bTurn)
        m_nWalkWork1 = 1;
}

namespace
{

// One sub-step of an impact speed's decay towards 0, never past it.
void DecayImpact(double& dForce)
{
    const double dStep = 1.0 / g_LoadedStage.m_dSubSteps;
    if (dForce > 0.0)
    {
        dForce -= dStep;
        if (dForce < 0.0)
            dForce = 0.0;
    }
    else if (dForce < 0.0)
    {
        dForce += dStep;
        if (dForce > 0.0)
            dForce = 0.0;
    }
}

} // namespace

void cChara::DecayImpactX()
{
    DecayImpact(m_dForceVX);
}

void cChara::DecayImpactY()
{
    DecayImpact(m_dForceVY);
}

int cChara::OnGround() const
{
    // The vertical block check keeps the floor pointer only for a cell whose block stopped the
    // character in that check; riding a block character counts as standing.
    return m_pFloor != nullptr || m_bRiding ? 1 : 0;
}
