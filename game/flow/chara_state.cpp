// The character's state routines: the run-time reset at set-up, the animation set, the body box in
// its cell, the feet correction after a size change, the floor and riding tests and the impact
// (knock-back) speed with its decay.
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/flow/chara_state.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/player_chara.h"
#include "game/play/shot_obj.h"
#include "game/play/numeric.h"
#include "project/database.h"
#include "project/flow.h"
#include "project/system_data.h"

void cChara::ResetState(const cEdChara* pEntry, double dHomeX, double dHomeY, int nClone)
{
    m_sClone = static_cast<int16_t>(nClone);
    m_BackLinks.clear();
    m_ShotLinks.clear();
    m_Targets.Fill(nullptr);
    m_pOwner = nullptr;
    m_nNextFlowId = 0;
    m_GroupBusy.Fill(0);
    m_GroupEnded.Fill(0);
    m_GroupStarted.Fill(0);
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
    m_Vars.Fill(0);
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

namespace
{

// A frame of an animation set as a character plays it: its ticks are the set's tenths of a second at
// 60 frames a second, and no frame may be cut short by an animation change without force.
AnimFrameEntry PlayedFrame(const cEdAnimeFrame& frame)
{
    AnimFrameEntry entry;
    entry.m_nPattern = frame.m_nFrame;
    entry.m_nTicks = frame.m_nTime * 6;
    entry.m_nNoInterrupt = 1;
    return entry;
}

// The set's animations, each its frames and then a loop back to its first.
cVector<AnimFrameList> PlayedTable(const cEdAnimeSet& set)
{
    cVector<AnimFrameList> animations;
    for (const cEdAnime& anime : set.m_vAnime)
    {
        AnimFrameList frames;
        for (const cEdAnimeFrame& frame : anime.m_vFrame)
            frames.push_back(PlayedFrame(frame));
        AnimFrameEntry loop;
        loop.m_nPattern = AnimFrameEntry::kLoop;
        loop.m_nTicks = 0;
        loop.m_nNoInterrupt = 1;
        frames.push_back(loop);
        animations.push_back(frames);
    }
    return animations;
}

// Whether the table is the one PlayedTable makes of the set now.
bool IsPlayedTable(const cVector<AnimFrameList>& table, const cEdAnimeSet& set)
{
    if (table.size() != set.m_vAnime.size())
        return false;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const cVector<cEdAnimeFrame>& frames = set.m_vAnime[i].m_vFrame;
        const AnimFrameList& played = table[i];
        if (played.size() != frames.size() + 1)
            return false;
        for (size_t j = 0; j < frames.size(); ++j)
        {
            const AnimFrameEntry entry = PlayedFrame(frames[j]);
            if (played[j].m_nPattern != entry.m_nPattern || played[j].m_nTicks != entry.m_nTicks)
                return false;
        }
    }
    return true;
}

// The played table of the set with this number, one for every character of the set: a stage with a
// character in every cell held a copy for each. A table kept from before is checked against its set
// first (a walk without allocation), so that a database changed since is never played stale.
std::shared_ptr<const cVector<AnimFrameList>> SharedPlayedTable(size_t nSet, const cEdAnimeSet& set)
{
    thread_local cVector<std::shared_ptr<const cVector<AnimFrameList>>> t_Tables;
    if (t_Tables.size() <= nSet)
        t_Tables.resize(nSet + 1);
    std::shared_ptr<const cVector<AnimFrameList>>& pTable = t_Tables[nSet];
    if (pTable == nullptr || !IsPlayedTable(*pTable, set))
        pTable = std::make_shared<const cVector<AnimFrameList>>(PlayedTable(set));
    return pTable;
}

} // namespace

void cChara::SetAnimeSet(int nSet, int bForce)
{
    if (!bForce && nSet == m_Entry.m_sAnimeSet)
        return;
    m_Entry.m_sAnimeSet = static_cast<short>(nSet);
    const cVector<cEdAnimeSet>& sets = g_Database.m_vAnimeSet;
    // A damaged database without sets has no record 0 to fall back on: the character keeps no
    // animations rather than reading outside the list.
    std::shared_ptr<const cVector<AnimFrameList>> pAnimations;
    if (sets.empty())
        pAnimations = std::make_shared<const cVector<AnimFrameList>>();
    else if (nSet >= 0 && static_cast<size_t>(nSet) < sets.size())
        pAnimations = SharedPlayedTable(static_cast<size_t>(nSet), sets[static_cast<size_t>(nSet)]);
    else
        pAnimations = std::make_shared<const cVector<AnimFrameList>>(PlayedTable(sets.At(nSet)));
    // The new table starts its frames anew, but the character stays in the animation it was in.
    const int nAnimation = m_Anime.GetAnimation();
    m_Anime.ShareAnimations(std::move(pAnimations));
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
    // The floor found in this sub-step counts only while its block still stops the character (its
    // conditions may have stopped holding, or the cell may hold a block of another faction now);
    // riding a block character counts as standing.
    if (m_pFloor != nullptr && BlockHitKind(*m_pFloor, m_nFaction) != 0)
        return 1;
    return m_bRiding ? 1 : 0;
}

bool EqualPair(const cCharaLink& a, const cCharaLink& b)
{
    return a.m_pChara == b.m_pChara && a.m_nKind == b.m_nKind;
}

namespace
{

// One axis of an impact against an inertia or plain speed: the speed is dropped when it points the
// other way.
bool Opposes(double dSpeed, double dForce)
{
    const double dEps = 1e-8;
    return (dSpeed > dEps && dForce < -dEps) || (dSpeed < -dEps && dForce > dEps);
}

} // namespace

void cChara::InitTargets(cChara* pOwner)
{
    cChara* pPlayer = g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas[0];
    m_Targets[0] = pPlayer;
    if (pPlayer != nullptr)
        pPlayer->m_BackLinks.AddOnce({this, 0});
    m_pOwner = pOwner;
    if (pOwner != nullptr)
        pOwner->m_BackLinks.AddOnce({this, kLinkOwner});
}

void cChara::SetBlockPos(int nColumn, int nRow)
{
    SetBlockX(nColumn);
    SetBlockY(nRow);
}

void cChara::SetBlockX(int nColumn)
{
    m_dX = (nColumn + GameScene().m_ScrollX.m_nMargin) * 32.0 + m_nBaseGraphOfsX + 0.5;
    const int nScale = m_Entry.m_cGiant;
    if (nScale != 1)
    {
        m_dX -= static_cast<double>(nScale - 1) * HalfOf(m_nBaseBoxW);
        ClampX(2);
    }
    AfterMoveX();
}

void cChara::SetBlockY(int nRow)
{
    m_dY = (nRow + GameScene().m_ScrollY.m_nMargin) * 32.0 + m_nBaseGraphOfsY;
    Reanchor(m_Entry.m_cGiant, 1);
    AfterMoveY();
}

void cChara::ClearPushWords()
{
    m_bPushL = m_bPushR = m_bPushU = m_bPushD = 0;
}

void cChara::SavePosition()
{
    m_PrevPos.m_dLeft = m_dX;
    m_PrevPos.m_dTop = m_dY;
    m_PrevPos.m_dRight = m_dRight;
    m_PrevPos.m_dBottom = m_dBottom;
}

void cChara::RestorePosition()
{
    m_dX = m_PrevPos.m_dLeft;
    m_dY = m_PrevPos.m_dTop;
    m_dRight = m_PrevPos.m_dRight;
    m_dBottom = m_PrevPos.m_dBottom;
}

void cChara::ApplyCharaGravity()
{
    if (m_bFlying || m_bRiding || m_bMoveByCmd || m_dForceVY < 0.0)
        return;
    m_dVY += g_LoadedStage.m_dGravityPerSub2;
}

void cChara::ApplyImpact(int8_t cAmount, double dDX, double dDY)
{
    if (cAmount == 0)
        return;
    const int nResist = m_Entry.m_cImpactResist;
    int e = 0;
    if (cAmount < 0)
    {
        e = cAmount + nResist;
        if (e > 0)
            e = 0;
        else if (e < -20)
            e = -20;
    }
    else
    {
        e = cAmount - nResist;
        if (e < 0)
            e = 0;
        else if (e > 20)
            e = 20;
    }
    ImpactSpeeds(&m_dForceVX, &m_dForceVY, e, dDX, dDY);
    if (Opposes(m_dInertiaX, m_dForceVX))
        m_dInertiaX = 0.0;
    if (Opposes(m_dInertiaY, m_dForceVY))
        m_dInertiaY = 0.0;
    if (Opposes(m_dVY, m_dForceVY))
        m_dVY = 0.0;
    m_bCmdJump = 1;
}

void cChara::ImpactFromAttacker(const cChara& attacker)
{
    double dDY = attacker.m_dVY;
    if (attacker.m_Entry.m_cFly == 0 &&
        attacker.m_dVY < 8.0 * g_LoadedStage.m_dSubSteps * g_LoadedStage.m_dGravityPerSub2)
        dDY = 0.0;
    ApplyImpact(attacker.m_Entry.m_cBodyImpact, attacker.m_dVX, dDY);
}

void cChara::ImpactFromShot(const cShotObj& shot)
{
    if (shot.m_bShot)
        ApplyImpact(shot.m_Shot.m_cImpact, shot.m_dVX, shot.m_dVY);
    else
        ApplyImpact(shot.m_Shot.m_cImpact, shot.m_bRight ? 1.0 : -1.0, 0.0);
}

void cChara::Land()
{
    m_dVY = 0.0;
    m_dInertiaY = 0.0;
    m_bPushD = 1;
    m_nNoFloor = 0;
    m_bFalling = m_bJumping = m_bJumpRising = m_bCmdJump = 0;
    if (m_nControl != 0)
        m_bHeadBump = 0;
    // The bottom comes to rest on the boundary of the cell it reached into.
    m_dY -= (TruncToInt(m_dBottom) % 32) + 1;
    AfterMoveY();
    TriggerFlows(FLOWTRIGGER_HIT_BLOCK);
    TriggerFlows(FLOWTRIGGER_BLOCK_VERTICAL);
    TriggerFlows(FLOWTRIGGER_BLOCK_BELOW);
}

void cChara::HitCeiling()
{
    m_bJumping = m_bJumpRising = m_bPushU = m_bHeadBump = 1;
    m_dVY = 0.0;
    m_dInertiaY = 0.0;
    // The top moves down onto the next cell boundary.
    m_dY += 32 - (TruncToInt(m_dY) % 32);
    AfterMoveY();
    TriggerFlows(FLOWTRIGGER_HIT_BLOCK);
    TriggerFlows(FLOWTRIGGER_BLOCK_VERTICAL);
    TriggerFlows(FLOWTRIGGER_BLOCK_ABOVE);
}
