// The runtime character's construction, copies, links and destruction, and the character part of
// the operation table.
#include "game/play/chara.h"

#include "game/play/numeric.h"
#include "game/play/shot_obj.h"

#include <algorithm>

// Flags, counters and pointers start at zero or null, but m_nLastBlockSide starts at -1 because 0
// already means the left side. Members missing from this list rely on their own default
// construction.
cChara::cChara()
    : m_pOwner(nullptr), m_bReportToOwner(0), m_byReportKey(0), m_nNextFlowId(0), m_bGroupEnded(0),
      m_bFlowDeleted(0), m_dHomeX(0.0), m_dHomeY(0.0), m_bAnimByCmd(0), m_dForceVX(0.0), m_dForceVY(0.0),
      m_bCmdJump(0), m_dPrevForceVY(0.0), m_bMoveByCmd(0), m_nLastBlockSide(-1), m_bFalling(0), m_bJumping(0),
      m_bJumpRising(0), m_bTouchFlag(0), m_bHeadBump(0), m_nNoFloor(0), m_pFloor(nullptr),
      m_pLastFloor(nullptr), m_pPrevFloor(nullptr), m_nSafeSteps(0), m_bPinScreenX(0), m_bPinScreenY(0),
      m_nPinScreenX(0), m_nPinScreenY(0), m_bDead(0), m_nDeathFrames(0), m_bPushL(0), m_bPushR(0),
      m_bPushU(0), m_bPushD(0), m_nWalkWork1(0), m_bRiding(0), m_nWalkWork2(0), m_nHP(0), m_nSP(0),
      m_nHitImmune(0), m_bVanish(0), m_nSightDots(0), m_nActWord(0), m_bActs(0)
{
}

// Delegating to the default constructor gives a defined 0 to the members AssignAll skips, such as
// m_bMoveByCmd, m_nActWord and m_bActs.
cChara::cChara(const cChara& src) : cChara()
{
    // During construction this virtual call runs cChara's own version, so a derived class has to
    // copy its own members itself.
    AssignAll(src);
}

cChara& cChara::operator=(const cChara& src)
{
    // On a finished object the call reaches the most derived override, unlike in the copy
    // constructor.
    AssignAll(src);
    return *this;
}

// Only the links are undone here. m_Filing is left alone, so the node in a faction's list has to
// be taken out separately.
cChara::~cChara()
{
    // A character removed from its list without being unlinked must still leave the others' lists:
    // they would otherwise point at freed storage.
    Unlink();
    // The members go in reverse order of declaration: the overlays, the immunity list, the
    // variables, the group marks, the flow instances, the entry, the shot links, the back links, the
    // targets; the object part follows.
}

// Link lists and pointers are taken over as they stand: no target, owner or shot is told of this
// character here. A new member has to be added by hand, or copies will silently lack it.
void cChara::AssignAll(const cChara& other)
{
    if (this == &other)
        return;
    Assign(other);
    m_Targets.Assign(other.m_Targets);
    m_pOwner = other.m_pOwner;
    m_BackLinks.Assign(other.m_BackLinks);
    m_ShotLinks.Assign(other.m_ShotLinks);
    m_bReportToOwner = other.m_bReportToOwner;
    m_byReportKey = other.m_byReportKey;
    // The entry has to be copied before CopyFlowInsts, which binds the flow instances to the
    // records inside this m_Entry.
    m_Entry = other.m_Entry;
    m_nNextFlowId = other.m_nNextFlowId;
    CopyFlowInsts(other.m_Flows);
    m_GroupBusy.Assign(other.m_GroupBusy);
    m_GroupEnded.Assign(other.m_GroupEnded);
    m_GroupStarted.Assign(other.m_GroupStarted);
    m_bGroupEnded = other.m_bGroupEnded;
    m_bFlowDeleted = other.m_bFlowDeleted;
    m_FlowChanges.Assign(other.m_FlowChanges);
    m_dHomeX = other.m_dHomeX;
    m_dHomeY = other.m_dHomeY;
    m_bAnimByCmd = other.m_bAnimByCmd;
    m_dForceVX = other.m_dForceVX;
    m_dForceVY = other.m_dForceVY;
    m_bCmdJump = other.m_bCmdJump;
    m_dPrevForceVY = other.m_dPrevForceVY;
    // m_bMoveByCmd is the copy's own: every run clears it.
    m_nLastBlockSide = other.m_nLastBlockSide;
    m_bFalling = other.m_bFalling;
    m_bJumping = other.m_bJumping;
    m_bJumpRising = other.m_bJumpRising;
    m_bTouchFlag = other.m_bTouchFlag;
    m_bHeadBump = other.m_bHeadBump;
    m_nNoFloor = other.m_nNoFloor;
    m_pFloor = other.m_pFloor;
    m_pLastFloor = other.m_pLastFloor;
    m_pPrevFloor = other.m_pPrevFloor;
    m_nSafeSteps = other.m_nSafeSteps;
    m_bPinScreenX = other.m_bPinScreenX;
    m_bPinScreenY = other.m_bPinScreenY;
    m_nPinScreenX = other.m_nPinScreenX;
    m_nPinScreenY = other.m_nPinScreenY;
    m_bDead = other.m_bDead;
    m_nDeathFrames = other.m_nDeathFrames;
    m_bPushL = other.m_bPushL;
    m_bPushR = other.m_bPushR;
    m_bPushU = other.m_bPushU;
    m_bPushD = other.m_bPushD;
    m_nWalkWork1 = other.m_nWalkWork1;
    m_bRiding = other.m_bRiding;
    m_nWalkWork2 = other.m_nWalkWork2;
    m_RideRef = other.m_RideRef;
    m_PrevPos = other.m_PrevPos;
    m_nHP = other.m_nHP;
    m_HPShow = other.m_HPShow;
    m_nSP = other.m_nSP;
    m_SPShow = other.m_SPShow;
    m_Vars.Assign(other.m_Vars);
    m_nHitImmune = other.m_nHitImmune;
    m_ImmuneFrom = other.m_ImmuneFrom;
    m_Overlays = other.m_Overlays;
    m_Effect = other.m_Effect;
    m_bVanish = other.m_bVanish;
    m_nSightDots = other.m_nSightDots;
    m_BodyBox = other.m_BodyBox;
    m_ShotBox = other.m_ShotBox;
    // m_nActWord and m_bActs belong to the kind of character: its own copy takes them.
}

// Instance i belongs to record i, so m_Entry.m_vFlow needs at least as many records as there are
// instances. The bindings are raw addresses into the entry's vectors: whatever reallocates or
// replaces those has to be followed by another call.
void cChara::RelinkFlows()
{
    for (int i = 0; i < m_Flows.Count(); ++i)
    {
        cFlowInst& inst = m_Flows.At(i);
        cEdFlow& flow = m_Entry.m_vFlow.At(i);
        inst.m_nIndex = i;
        inst.m_pFlow = &flow;
        // The key condition list takes its length from the record, whereas the command loop below
        // keeps the instance's own count and needs a record at least that long.
        inst.m_vKeyConds.resize(flow.m_vKeyCond.size());
        for (int k = 0; k < inst.m_vKeyConds.Count(); ++k)
            inst.m_vKeyConds.At(k) = &flow.m_vKeyCond.At(k);
        for (int c = 0; c < inst.m_vCmds.Count(); ++c)
            inst.m_vCmds.At(c).m_pCmd = &flow.m_vCmd.At(c);
    }
}

void cChara::CopyFlowInsts(const cFlowInstList& src)
{
    m_Flows.Assign(src);
    // Without this the copied instances would not be tied to this character's records; the index,
    // record, key condition and command pointers are all overwritten.
    RelinkFlows();
}

// Works in both directions: first those that hold this character, then those it holds, then the
// shots. Each list is emptied and each pointer nulled on the way, so a repeated call finds nothing
// to do.
void cChara::Unlink()
{
    for (const cCharaLink& link : m_BackLinks)
    {
        if (!link.m_pChara)
            continue;
        // The kind is the slot in the holder, not in this character: kind 2 clears the holder's
        // m_Targets[2], its target 3.
        if (link.m_nKind >= 0 && link.m_nKind < kTargetSlots)
        {
            if (link.m_nKind < link.m_pChara->m_Targets.Count())
                link.m_pChara->m_Targets.At(link.m_nKind) = nullptr;
        }
        else if (link.m_nKind == kLinkOwner)
            link.m_pChara->m_pOwner = nullptr;
    }
    // A character that targets itself had its own slot nulled by the loop above, so the target
    // loop below skips it.
    m_BackLinks.clear();
    for (int k = 0; k < m_Targets.Count() && k < kTargetSlots; ++k)
    {
        cChara* pTarget = m_Targets.At(k);
        if (!pTarget)
            continue;
        // The link is identified by holder and slot together: a target held in slots 0 and 2 is
        // released by {this, 0} and then {this, 2}.
        pTarget->m_BackLinks.Remove(cCharaLink{this, k});
        m_Targets.At(k) = nullptr;
    }
    if (m_pOwner)
    {
        m_pOwner->m_BackLinks.Remove(cCharaLink{this, kLinkOwner});
        m_pOwner = nullptr;
    }
    // The shots keep the owner's number for their reports; only the pointers go.
    for (const cShotLink& link : m_ShotLinks)
    {
        if (!link.m_pShot)
            continue;
        if (link.m_nKind == 0)
            link.m_pShot->m_pTarget = nullptr;
        else if (link.m_nKind == kLinkOwner)
            link.m_pShot->m_pOwner = nullptr;
    }
    m_ShotLinks.clear();
}

void cChara::SetCentre(int nX, int nY)
{
    // AfterMoveX runs before the vertical move, so an override sees the new x with the old y.
    SetCentreX(nX);
    SetCentreY(nY);
}

namespace
{
// The residual speeds of a move command, which a snap onto its point makes void.
void ClearCmdSpeeds(cCmdInst* pCmd)
{
    // A null command is accepted: the snap then has no speeds to clear.
    if (!pCmd)
        return;
    pCmd->m_dVx = 0.0;
    pCmd->m_dVy = 0.0;
}
} // namespace

void cChara::SetCentreEnd(int nX, int nY, cCmdInst* pCmd)
{
    SetCentre(nX, nY);
    // Cleared after the move, so the AfterMove hooks still see the command's old speeds.
    ClearCmdSpeeds(pCmd);
}

// The centre is measured on m_rcScreen but the shift is applied to m_dX, which keeps its fraction:
// with the centre at 116 and nX 120, an m_dX of 100.25 becomes 104.25. The rectangle must match
// m_dX on entry, or the shift is off by the difference.
void cChara::SetCentreX(int nX)
{
    const int c = m_rcScreen.left + HalfOf(m_nGraphW);
    if (c < nX)
        m_dX += nX - c;
    else
        m_dX -= c - nX;
    // Called even when the centre was already at nX and the shift was 0.
    AfterMoveX();
}

void cChara::SetCentreXEnd(int nX, cCmdInst* pCmd)
{
    SetCentreX(nX);
    ClearCmdSpeeds(pCmd);
}

// Same method as SetCentreX, measured from the top edge and half of m_nGraphH.
void cChara::SetCentreY(int nY)
{
    const int c = m_rcScreen.top + HalfOf(m_nGraphH);
    if (c < nY)
        m_dY += nY - c;
    else
        m_dY -= c - nY;
    AfterMoveY();
}

void cChara::SetCentreYEnd(int nY, cCmdInst* pCmd)
{
    SetCentreY(nY);
    ClearCmdSpeeds(pCmd);
}

// The base character holds nothing, so a caller has to expect null unless the class overrides
// this.
cActState* cChara::GetHeldItem()
{
    return nullptr;
}

// An empty hook for derived classes; SetCentreX ignores its result.
int cChara::AfterMoveX()
{
    return 0;
}

int cChara::AfterMoveY()
{
    return 0;
}

int cChara::MoveX()
{
    return 0;
}

int cChara::MoveY()
{
    return 0;
}

// The base neither steps flows nor moves; a derived class has to override this for the character
// to act.
int cChara::Run(int)
{
    return 0;
}

void cChara::Jump(cCmdInst*) {}
