/*
 * Builds shot and sword objects from a command's record and keeps them in the scene's lists.
 * SpawnShot picks the path by the running command's type: summons go to SpawnSummoned, while a
 * shot is set up in a local object, copied into the list by AddShot and only then linked to its
 * characters by RegisterShotLinks. The links and the faction list hold the stored shot's address,
 * so a shot must be in its list before it is registered. Removal runs the other way: RemoveShot
 * drops the faction entry, then the destructor withdraws the links through Unlink.
 */
#include "game/play/shot_obj.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/shot_fire.h"
#include "game/play/numeric.h"
#include "game/records/runtime_utils.h"
#include "project/command.h"
#include "project/database.h"
#include "project/stage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kShotCellDots = 16;
// The two guidance modes that read m_pTarget; RegisterShotLinks clears the pointer for the others.
constexpr int kGuideAimTarget = 3;
constexpr int kGuideHomeTarget = 6;

// The shots' two scripts: 0 three frames once (swords), 1 two frames looping (shots).
const AnimFrameTriple kShotScript0[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {-4, 0, 0}};
const AnimFrameTriple kShotScript1[] = {{0, 8, 0}, {1, 8, 0}, {AnimFrameEntry::kLoop, 0, 0}};
const AnimFrameTriple* const kShotScripts[] = {kShotScript0, kShotScript1, nullptr};

int ShotSubSteps()
{
    return g_LoadedStage.m_nSubSteps;
}

double StageSubSteps()
{
    return g_LoadedStage.m_dSubSteps;
}

void RemoveLink(cChara* pChara, const cShotLink& link)
{
    if (pChara == nullptr)
        return;
    pChara->m_ShotLinks.Remove(link);
}

void AddLinkOnce(cChara* pChara, const cShotLink& link)
{
    if (pChara != nullptr)
        pChara->m_ShotLinks.AddOnce(link);
}
} // namespace

cShotObj::cShotObj()
    : m_nOwnerId(0), m_bShot(0), m_nRangeLeft(0), m_nLifeLeft(0), m_nTick(0), m_nStep(0), m_dAccel(0.0),
      m_dSpeed(0.0), m_dShotVX(0.0), m_dShotVY(0.0), m_bAccel(0), m_nTurnStep(0), m_nGuideEndStep(0),
      m_bGuideDone(0), m_dWavePhase(0.0), m_dWaveSin(0.0), m_dWaveCos(0.0), m_pTarget(nullptr),
      m_pOwner(nullptr), m_bSpent(0), m_bAttack(0), m_byFlowId(0)
{
}

// The members are all written by the copy of the shot part.
cShotObj::cShotObj(const cShotObj& src) : cGameObj(src)
{
    CopyShotPart(src);
}

cShotObj& cShotObj::operator=(const cShotObj& src)
{
    if (this != &src)
    {
        // m_Filing is in neither step, so an assigned shot keeps its own list nodes.
        cGameObj::operator=(src);
        CopyShotPart(src);
    }
    return *this;
}

cShotObj::~cShotObj()
{
    // A link is keyed by the shot's own address, so destroying a copy that was never registered
    // leaves the original's links in place.
    Unlink();
}

// A new member of cShotObj must be added here, or copies lose it: AddShot stores a copy, and the
// copy constructor initialises nothing else of this class. m_Filing is left out on purpose, since
// list nodes belong to one stored object.
void cShotObj::CopyShotPart(const cShotObj& src)
{
    m_nOwnerId = src.m_nOwnerId;
    m_bShot = src.m_bShot;
    m_nRangeLeft = src.m_nRangeLeft;
    m_nLifeLeft = src.m_nLifeLeft;
    m_nTick = src.m_nTick;
    m_nStep = src.m_nStep;
    m_dAccel = src.m_dAccel;
    m_dSpeed = src.m_dSpeed;
    m_dShotVX = src.m_dShotVX;
    m_dShotVY = src.m_dShotVY;
    m_bAccel = src.m_bAccel;
    m_nTurnStep = src.m_nTurnStep;
    m_nGuideEndStep = src.m_nGuideEndStep;
    m_bGuideDone = src.m_bGuideDone;
    m_dWavePhase = src.m_dWavePhase;
    m_dWaveSin = src.m_dWaveSin;
    m_dWaveCos = src.m_dWaveCos;
    m_DamageBox = src.m_DamageBox;
    m_HitList = src.m_HitList;
    m_Shot = src.m_Shot;
    m_pTarget = src.m_pTarget;
    m_pOwner = src.m_pOwner;
    m_bSpent = src.m_bSpent;
    m_bAttack = src.m_bAttack;
    m_byFlowId = src.m_byFlowId;
}

// Scales from the base values rather than the current ones, so repeated scale changes do not
// accumulate.
void cShotObj::ScaleBoxes(int nScale)
{
    m_DamageBox.m_nOfsX = nScale * m_DamageBox.m_nBaseOfsX;
    m_DamageBox.m_nOfsY = nScale * m_DamageBox.m_nBaseOfsY;
    m_DamageBox.m_nW = nScale * m_DamageBox.m_nBaseW;
    m_DamageBox.m_nH = nScale * m_DamageBox.m_nBaseH;
}

void cShotObj::Reanchor(int nNew, int nOld)
{
    if (nNew == nOld)
        return;
    // With a base height of 16, going from scale 1 to 2 moves the top up by 8 while the box grows
    // by 16, so the centre stays put.
    m_dY -= static_cast<double>((nNew - nOld) * HalfOf(m_nBaseBoxH));
    ClampY(2);
}

void cShotObj::PlaceBoxesX()
{
    cShotHitRect rect{m_DamageBox.m_dLeft, m_DamageBox.m_dTop, m_DamageBox.m_dRight, m_DamageBox.m_dBottom};
    UpdateShotHitRectX(rect, m_dX, m_DamageBox.m_nOfsX, m_DamageBox.m_nW);
    m_DamageBox.m_dLeft = rect.m_dLeft;
    m_DamageBox.m_dRight = rect.m_dRight;
}

void cShotObj::PlaceBoxesY()
{
    cShotHitRect rect{m_DamageBox.m_dLeft, m_DamageBox.m_dTop, m_DamageBox.m_dRight, m_DamageBox.m_dBottom};
    UpdateShotHitRectY(rect, m_dY, m_DamageBox.m_nOfsY, m_DamageBox.m_nH);
    m_DamageBox.m_dTop = rect.m_dTop;
    m_DamageBox.m_dBottom = rect.m_dBottom;
}

// The right edge is inclusive: on a map 640 dots wide, a box of 16 may stand at 624 (right edge
// 639), and 625 is pulled back to 624. The edge, the damage box and the cells are refreshed even
// when nothing was corrected, so callers use this after every change of m_dX.
int cShotObj::ClampX()
{
    const int nWorld = GameScene().m_ScrollX.m_nMapExtent;
    const int w = m_nBoxW;
    int nCode = 0;
    if (m_dX >= 0.0 && m_dX + w - 1 >= nWorld)
    {
        m_dX = nWorld - w;
        nCode = 3;
    }
    else if (m_dX < 0.0)
    {
        m_dX = 0.0;
        nCode = 3;
    }
    m_dRight = m_dX + w - 1;
    PlaceBoxesX();
    m_nCellL = CellOf(m_dX);
    m_nCellR = CellOf(m_dRight);
    return nCode;
}

// Only the direction of the given velocity counts, not its length: for (3, 4) the length is 5, and
// the axes get 0.6 and 0.8 of m_dAccel. A zero velocity has no direction and gives no
// acceleration, which also avoids dividing by zero.
void cShotObj::SetAccelDir(double* pAX, double* pAY, double dVX, double dVY) const
{
    const double a = m_dAccel;
    if (dVX == 0.0 && dVY == 0.0)
    {
        *pAX = 0.0;
        *pAY = 0.0;
    }
    else if (dVX == 0.0)
    {
        *pAX = 0.0;
        *pAY = dVY > 0.0 ? PerSubStepOfSecond(a) : -PerSubStepOfSecond(a);
    }
    else if (dVY == 0.0)
    {
        *pAY = 0.0;
        *pAX = dVX > 0.0 ? PerSubStepOfSecond(a) : -PerSubStepOfSecond(a);
    }
    else
    {
        const double l = std::sqrt(dVX * dVX + dVY * dVY);
        *pAX = PerSubStepOfSecond(a * dVX / l);
        *pAY = PerSubStepOfSecond(a * dVY / l);
    }
}

void cShotObj::SetUp(int nId, cChara& firer, int nCmdType, cEdShot& rec, const cShotSpawn& spawn)
{
    if (rec.m_cEnlarge <= 0)
        rec.m_cEnlarge = 1;
    // Copied after the scale correction, so the shot carries the corrected value; later changes to
    // m_Shot do not reach the command's record.
    m_Shot = rec;
    // A vertical or standing shot has no horizontal direction of its own and faces as its firer
    // does.
    const int bRight = spawn.m_dVX > 0.0 ? 1 : spawn.m_dVX < 0.0 ? 0 : firer.m_bRight;

    int nBoxW = kShotCellDots;
    int nBoxH = kShotCellDots;
    cHitBox& box = m_DamageBox;
    box = cHitBox();
    if (nCmdType == kCmdSword)
    {
        // A damaged database may hold a sword type without positions: the sword then has no size,
        // and the sword command makes none.
        m_bShot = 0;
        nBoxW = nBoxH = 0;
        if (!g_Database.m_vSwordType.empty())
        {
            // For a sword, m_cMoveType is an index into the sword types, not a guidance mode.
            const cEdSwordType& type = g_Database.m_vSwordType.At(rec.m_cMoveType);
            if (!type.m_vPos.empty())
            {
                nBoxW = type.m_vPos.At(0).m_nWidth;
                nBoxH = type.m_vPos.At(0).m_nHeight;
            }
        }
        box.m_nBaseW = nBoxW;
        box.m_nBaseH = nBoxH;
    }
    else
    {
        m_bShot = 1;
        const int* pRange =
            firer.m_nControl == 0 ? g_LoadedStage.m_nHeroShotCharaBox : g_LoadedStage.m_nEnemyShotCharaBox;
        box.m_nBaseW = pRange[0];
        box.m_nBaseH = pRange[1];
        // Centres the damage box on the 16-dot cell: a width of 8 gives an offset of 8 - 4 = 4,
        // and a width above 16 gives a negative one.
        box.m_nBaseOfsX = kShotCellDots / 2 - HalfOf(pRange[0]);
        box.m_nBaseOfsY = kShotCellDots / 2 - HalfOf(pRange[1]);
    }
    box.m_nOfsX = box.m_nBaseOfsX;
    box.m_nOfsY = box.m_nBaseOfsY;
    box.m_nW = box.m_nBaseW;
    box.m_nH = box.m_nBaseH;

    const int nFaction = rec.m_bUserFaction ? firer.m_nFaction : rec.m_cFaction;
    // The copy keeps the resolved faction, which may be the firer's instead of the record's.
    m_Shot.m_cFaction = static_cast<signed char>(nFaction);
    InitObject(nId, firer.m_nControl, firer.m_nPlayerNo, nFaction, rec.m_sGraphic, kShotScripts,
               m_bShot ? 1 : 0, 0, 0, nBoxW, nBoxH, kShotCellDots, kShotCellDots, bRight, 1, spawn.m_nClone);

    m_nOwnerId = firer.m_nId;
    // The scale comes before the place and the range, because ClampX and the range calculation
    // read m_nBoxW.
    SetScale(rec.m_cEnlarge, 1);
    m_dX = spawn.m_nX;
    ClampX();
    m_dY = spawn.m_nY;
    ClampY(2);

    // The context's velocities are per frame and the shot's per sub-step: 8 dots per frame at 4
    // sub-steps become 2.
    const double dN = StageSubSteps();
    const int nN = ShotSubSteps();
    m_dShotVX = spawn.m_dVX / dN;
    m_dShotVY = spawn.m_dVY / dN;
    if (rec.m_bUseAccel)
    {
        m_bAccel = 1;
        // The record holds tenths, and each further clone adds its share: 10 with a clone part of
        // 5 gives clone 2 the value 2.0 before the division. SetAccelDir reads m_dAccel, so it
        // must be set first.
        m_dAccel = (rec.m_sAccel + spawn.m_nClone * rec.m_sAccelClone) * 0.1 / dN;
        SetAccelDir(&m_dInertiaX, &m_dInertiaY, spawn.m_dVX, spawn.m_dVY);
    }
    else
    {
        m_bAccel = 0;
        m_dInertiaX = m_dInertiaY = 0.0;
    }
    m_dVX = m_dVY = 0.0;
    m_bScrollSync = rec.m_bSyncScroll;
    if (rec.m_bUseLife)
        m_nLifeLeft = spawn.m_nLife * nN * 6;
    if (rec.m_bUseRange)
    {
        // The box's own width counts as part of the range. A range of 10 half blocks with a 16-dot
        // box leaves 144 dots, which at 2 dots per sub-step last 72 sub-steps. A range no longer
        // than the box leaves 0 and falls to the branches below.
        const int D = std::max(0, spawn.m_nRange * 16 - m_nBoxW);
        const double s = std::fabs(spawn.m_dSpeed / dN);
        if (D > 0 && s > 0.0)
            m_nRangeLeft = static_cast<int>(D / s);
        else if (static_cast<int>(nN * s) > m_nBoxW)
            m_nRangeLeft = static_cast<int>(m_nBoxW / s);
        else
            m_nRangeLeft = nN;
        if (m_nRangeLeft < nN)
        {
            // Too fast for its range: the velocity covers the range in exactly one frame. A context
            // without a velocity keeps standing instead of dividing by zero.
            const double dSum = std::fabs(spawn.m_dVX) + std::fabs(spawn.m_dVY);
            if (dSum > 0.0)
            {
                // With 48 dots left, 4 sub-steps and 60 dots per frame sideways, 48 / 15 gives
                // only 3 sub-steps; the velocity becomes 12, and 4 sub-steps cover the 48. On a
                // slant the two axes share the distance in proportion to their components.
                m_dShotVX = (D / dN) * spawn.m_dVX / dSum;
                m_dShotVY = (D / dN) * spawn.m_dVY / dSum;
            }
            m_nRangeLeft = nN;
        }
    }
    m_nTick = m_nStep = m_nTurnStep = m_nGuideEndStep = m_bGuideDone = 0;
    m_pTarget = firer.m_Targets.empty() ? nullptr : firer.m_Targets.At(rec.m_cMoveTarget);
    m_pOwner = &firer;
    m_bSpent = 0;
    m_bAttack = rec.m_bAttack;
    m_byFlowId = rec.m_cAttackFlow;
}

// Clearing both pointers makes a second call, such as the destructor's, do nothing.
void cShotObj::Unlink()
{
    RemoveLink(m_pTarget, cShotLink{this, 0});
    RemoveLink(m_pOwner, cShotLink{this, kLinkOwner});
    m_pTarget = nullptr;
    m_pOwner = nullptr;
}

// List nodes do not move, so the stored address and both iterators stay valid until the shot is
// erased. The filing remembers the faction list itself, so removal does not depend on m_nFaction.
cShotObj& AddShot(cShotList& shots, const cShotObj& shot)
{
    shots.push_back(shot);
    cShotObj& stored = shots.back();
    cList<cShotObj*>& faction = GameScene().m_FactionShots.At(stored.m_nFaction);
    faction.push_back(&stored);
    stored.m_Filing.m_bFiled = true;
    stored.m_Filing.m_Node = std::prev(shots.end());
    stored.m_Filing.m_pFaction = &faction;
    stored.m_Filing.m_FactionNode = std::prev(faction.end());
    return stored;
}

cShotList::iterator RemoveShot(cShotList& shots, cShotList::iterator node)
{
    // Only AddShot files a shot in a faction list.
    const cShotFiling& filing = node->m_Filing;
    // This must precede the erase below, which destroys the shot and the filing with it.
    if (filing.m_bFiled)
        filing.m_pFaction->erase(filing.m_FactionNode);
    return shots.erase(node);
}

void RemoveShot(cShotList& shots, cShotObj* pShot)
{
    if (pShot->m_Filing.m_bFiled)
        RemoveShot(shots, pShot->m_Filing.m_Node);
}

bool HasShotLink(const cLinkList<cShotLink>& links, const cShotLink& link)
{
    return links.Contains(link);
}

// Takes the stored shot, not the local one it was copied from, because the links keep its address.
void RegisterShotLinks(cShotObj& shot)
{
    const int nMode = shot.m_Shot.m_cMoveType;
    if ((nMode == kGuideAimTarget || nMode == kGuideHomeTarget) && shot.m_pTarget != nullptr)
        AddLinkOnce(shot.m_pTarget, cShotLink{&shot, 0});
    else
        shot.m_pTarget = nullptr;
    AddLinkOnce(shot.m_pOwner, cShotLink{&shot, kLinkOwner});
}

void SpawnShot(cShotList* pShots, cShotSpawn& spawn, cChara& firer, cCmdInst* pCmd, cEdShot& rec)
{
    // Without a running command the type is 0, and nothing is spawned.
    const int nType = pCmd != nullptr && pCmd->m_pCmd != nullptr ? pCmd->m_pCmd->m_cType : 0;
    if (nType == kCmdSummonBlock || nType == kCmdSummonChara || nType == kCmdSummonItem)
    {
        SpawnSummoned(nType, spawn, firer, rec);
        return;
    }
    if (nType != kCmdShot || pShots == nullptr)
        return;
    cGameScene& scene = GameScene();
    // This local object is never registered; its destructor at the end of the function leaves the
    // stored copy's links alone.
    cShotObj shot;
    shot.SetUp(scene.m_nNextShotNo, firer, kCmdShot, rec, spawn);
    cShotObj& stored = AddShot(*pShots, shot);
    ++scene.m_nNextShotNo;
    RegisterShotLinks(stored);
}
