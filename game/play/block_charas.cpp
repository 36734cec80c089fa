// Block characters: characters whose entry makes them solid, moving blocks. The others are pushed
// out of them, land on and ride them, bump their heads on them and are crushed by them. Boxes here
// are inclusive on every edge, and so are the segments an edge is tested with.
#include "common/logs.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "project/flow.h"

#include <array>
#include <deque>
#include <utility>
#include <vector>

namespace
{

struct cBox
{
    double l, t, r, b;
};

cBox BoxOf(const cGameObj& obj)
{
    return {obj.m_dX, obj.m_dY, obj.m_dRight, obj.m_dBottom};
}

cBox BoxOf(const cRectD& rc)
{
    return {rc.m_dLeft, rc.m_dTop, rc.m_dRight, rc.m_dBottom};
}

cRectD RectOf(const cGameObj& obj)
{
    cRectD rc;
    rc.m_dLeft = obj.m_dX;
    rc.m_dTop = obj.m_dY;
    rc.m_dRight = obj.m_dRight;
    rc.m_dBottom = obj.m_dBottom;
    return rc;
}

bool Overlaps(const cBox& a, const cBox& b)
{
    return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b;
}

bool Contains(const cBox& box, double x, double y)
{
    return box.l <= x && x <= box.r && box.t <= y && y <= box.b;
}

// How far box a reaches into box b on each axis. Which edge lies inside decides the measure: the
// far edge of a when b begins inside a, else the far edge of b. No overlap measures 0 x 0.
struct cOverlap
{
    double w = 0.0;
    double h = 0.0;
};

cOverlap OverlapSize(const cBox& a, const cBox& b)
{
    cOverlap size;
    if (!Overlaps(a, b))
        return size;
    size.w = (a.r >= b.l && b.l > a.l) ? a.r - b.l + 1 : b.r - a.l + 1;
    size.h = (a.b >= b.t && b.t > a.t) ? a.b - b.t + 1 : b.b - a.t + 1;
    return size;
}

// The block characters the others collide with: present in the stage and alive.
bool IsLiveBlockChara(const cStageChara& chara)
{
    return chara.m_Entry.m_cBlock != 0 && !chara.m_bDead && chara.m_bActive;
}

bool Touches(const cStageChara& block, double x1, double y1, double x2, double y2)
{
    return Overlaps(BoxOf(block), {x1, y1, x2, y2});
}

bool PassesBlocks(const cChara& chara)
{
    return chara.m_bFlying && chara.m_byBlockMode == 0;
}

// While the scene keeps the block characters' index, the index (made again when the list changed in
// a way it does not follow): a walk over it meets the same block characters in the same order as one
// over every character. Null while it is not kept.
const cVector<cStageChara*>* KeptBlockIndex(cGameScene& scene)
{
    if (!scene.m_bBlockIndexKept)
        return nullptr;
    if (scene.m_bBlockIndexStale)
    {
        scene.m_BlockCharaIndex.clear();
        for (cStageChara& block : g_StageCharas)
            if (block.m_Entry.m_cBlock != 0)
                scene.m_BlockCharaIndex.push_back(&block);
        scene.m_bBlockIndexStale = 0;
    }
    return &scene.m_BlockCharaIndex;
}

// The live block characters of one character's pass, gathered once when the pass begins: the pass
// walks them a dozen times, and nothing it calls adds, removes, kills or hides a character (the
// triggers it fires only start flows).
struct cGathered
{
    int m_nCharaId = 0;
    std::vector<cStageChara*>* m_pBlocks = nullptr;
};
const cGathered* s_pGathered = nullptr;
// The gathered lists' storage, one for each depth of passes inside passes, kept from pass to pass
// so that a pass allocates nothing (a deque: a list stays where it is as deeper ones are added).
std::deque<std::vector<cStageChara*>> s_GatherLists;
size_t s_nGatherDepth = 0;

class cGatherScope
{
public:
    cGatherScope(cGameScene& scene, const cChara& chara) : m_pOuter(s_pGathered)
    {
        m_Gathered.m_nCharaId = chara.m_nId;
        if (s_GatherLists.size() <= s_nGatherDepth)
            s_GatherLists.emplace_back();
        std::vector<cStageChara*>& blocks = s_GatherLists[s_nGatherDepth++];
        blocks.clear();
        m_Gathered.m_pBlocks = &blocks;
        const auto gather = [&](cStageChara& block)
        {
            if (IsLiveBlockChara(block) && block.m_nId != chara.m_nId)
                blocks.push_back(&block);
        };
        if (const cVector<cStageChara*>* pIndex = KeptBlockIndex(scene))
        {
            for (cStageChara* pBlock : *pIndex)
                gather(*pBlock);
        }
        else
        {
            for (cStageChara& block : g_StageCharas)
                gather(block);
        }
        s_pGathered = &m_Gathered;
    }
    ~cGatherScope()
    {
        --s_nGatherDepth;
        s_pGathered = m_pOuter;
    }
    cGatherScope(const cGatherScope&) = delete;
    cGatherScope& operator=(const cGatherScope&) = delete;

private:
    const cGathered* m_pOuter;
    cGathered m_Gathered;
};

// The live block characters other than the character, in list order.
template <class F> void ForEachBlockChara(const cChara& chara, F&& visit)
{
    if (s_pGathered != nullptr && s_pGathered->m_nCharaId == chara.m_nId)
    {
        for (cStageChara* pBlock : *s_pGathered->m_pBlocks)
            visit(*pBlock);
        return;
    }
    // A character outside a pass (a summoned one placed, a ride looked for) asks the index as well:
    // each summon during the other characters' walk walked every character.
    cPlayScene* pScene = g_pGameScene.load();
    if (const cVector<cStageChara*>* pIndex =
            pScene != nullptr ? KeptBlockIndex(*static_cast<cGameScene*>(pScene)) : nullptr)
    {
        for (cStageChara* pBlock : *pIndex)
            if (IsLiveBlockChara(*pBlock) && pBlock->m_nId != chara.m_nId)
                visit(*pBlock);
        return;
    }
    for (cStageChara& block : g_StageCharas)
        if (IsLiveBlockChara(block) && block.m_nId != chara.m_nId)
            visit(block);
}

cStageChara* FindLiveBlockChara(const cChara& chara, int nId)
{
    // A number held once names at most one character: the one found, when it is a live block
    // character other than the asker, is the walk's first.
    if (!g_StageCharas.IdMayRepeat(nId))
    {
        cStageChara* pChara = g_StageCharas.FindById(nId);
        return pChara != nullptr && IsLiveBlockChara(*pChara) && pChara->m_nId != chara.m_nId ? pChara
                                                                                              : nullptr;
    }
    cStageChara* pFound = nullptr;
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          if (pFound == nullptr && block.m_nId == nId)
                              pFound = &block;
                      });
    return pFound;
}

// A push-back candidate: the new left edge or top, with the pushing block character's speed on
// that axis and its id.
struct cCandidate
{
    bool m_bSet = false;
    double m_dValue = 0.0;
    double m_dSpeed = 0.0;
    int m_nId = 0;

    // Taken when it is the first, or greater (bGreater) or smaller than the one kept.
    void Offer(double dValue, bool bGreater, double dSpeed, int nId)
    {
        if (m_bSet && (bGreater ? !(dValue > m_dValue) : !(dValue < m_dValue)))
            return;
        m_bSet = true;
        m_dValue = dValue;
        m_dSpeed = dSpeed;
        m_nId = nId;
    }
};

// Whether a box of the character's faction would stand in a block (its cells) or in a block
// character other than the character and the one ignored.
bool BoxBlockedByCells(const cChara& chara, const cBox& box)
{
    return chara.BlockAtCells(CellOf(box.l), CellOf(box.t), CellOf(box.r), CellOf(box.b)) != 0;
}

bool BoxOverBlockChara(const cChara& chara, const cBox& box, int nIgnoreId)
{
    bool bOver = false;
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          if (block.m_nId != nIgnoreId && Overlaps(BoxOf(block), box))
                              bOver = true;
                      });
    return bOver;
}

bool CellsBlocked(const cChara& chara)
{
    return BoxBlockedByCells(chara, BoxOf(chara));
}

// The character put right under a block character above it, as a head bump.
void PutUnder(cChara& chara, const cStageChara& block)
{
    chara.m_dInertiaY = 0.0;
    chara.m_bJumping = chara.m_bJumpRising = chara.m_bHeadBump = 1;
    chara.m_dVY = block.m_dVY;
    chara.m_dY = block.m_dBottom + 1;
    chara.AfterMoveY();
}

// The first block character that overlaps the upper box with a width.
cStageChara* FirstOverUpperBox(const cChara& chara, const cBox& upper)
{
    cStageChara* pFound = nullptr;
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          if (pFound == nullptr && OverlapSize(upper, BoxOf(block)).w != 0)
                              pFound = &block;
                      });
    return pFound;
}

// A side push of a walking character: the ridden block character carries it, any other one asks
// the walking moves to turn.
void ApplySidePush(cChara& chara, const cCandidate& cand)
{
    chara.m_dInertiaX = 0.0;
    if (!chara.m_bRiding || cand.m_nId != chara.m_nWalkWork2)
        chara.m_nWalkWork1 = 1;
    chara.m_dX = cand.m_dValue;
    chara.AfterMoveX();
}

} // namespace

int cGameScene::IsOnBlockChara(cChara& chara)
{
    return IsOverBlockChara(chara, chara.m_nId);
}

int cGameScene::IsOverBlockChara(cChara& chara, int nIgnoreId)
{
    if (PassesBlocks(chara))
        return 0;
    return BoxOverBlockChara(chara, BoxOf(chara), nIgnoreId) ? 1 : 0;
}

int cGameScene::IsSqueezed(cChara& chara, const cRectD& start)
{
    if (PassesBlocks(chara))
        return 0;
    const cBox now = BoxOf(chara);
    const cBox then = BoxOf(start);
    const auto Corners = [](const cBox& box)
    {
        return std::array<std::pair<double, double>, 4>{
            {{box.l, box.t}, {box.r, box.t}, {box.l, box.b - 1}, {box.r, box.b - 1}}};
    };
    const auto InBlockChara = [&](const std::pair<double, double>& point)
    {
        bool bInside = false;
        ForEachBlockChara(chara,
                          [&](cStageChara& block)
                          {
                              if (Contains(BoxOf(block), point.first, point.second))
                                  bInside = true;
                          });
        return bInside;
    };
    const auto nowCorners = Corners(now);
    const auto thenCorners = Corners(then);
    for (size_t i = 0; i < 4; ++i)
        if (!InBlockChara(nowCorners[i]) && !InBlockChara(thenCorners[i]))
            return 0;
    return 1;
}

int cGameScene::IsStillOnRide(cChara& chara)
{
    const cStageChara* pRide = FindLiveBlockChara(chara, chara.m_nWalkWork2);
    if (pRide == nullptr)
        return 0;
    return Touches(*pRide, chara.m_dX, chara.m_dBottom, chara.m_dRight, chara.m_dBottom + 5) ? 1 : 0;
}

cChara* cGameScene::FindRideUnder(cChara& chara)
{
    cStageChara* pFound = nullptr;
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          if (pFound == nullptr && Touches(block, chara.m_dX, chara.m_dBottom, chara.m_dRight,
                                                           chara.m_dBottom + 5))
                              pFound = &block;
                      });
    return pFound;
}

int cGameScene::CarryRider(cChara& chara)
{
    if (chara.m_bFlying)
        return 0;
    cStageChara* pRide = g_StageCharas.FindById(chara.m_nWalkWork2);
    if (pRide == nullptr)
        return 0;
    chara.m_dVX += pRide->m_dX - chara.m_RideRef.m_dLeft;
    if (pRide->m_bFlying || pRide->m_bFalling)
        chara.m_dVY = pRide->m_dY - chara.m_RideRef.m_dTop;
    if (chara.m_nControl == 0)
        pRide->ScanFlows(FLOWTRIGGER_RIDDEN_BY_HERO, &chara, 0);
    pRide->ScanFlows(FLOWTRIGGER_RIDDEN_BY_CHARA, &chara, 0);
    return 0;
}

void cGameScene::PushOutOfBlockCharas(cChara& chara, int bVertical)
{
    const cBox box = BoxOf(chara);
    const int w = chara.m_nBoxW;
    const int h = chara.m_nBoxH;
    cCandidate first, second; // upper and lower, or left and right
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          if (OverlapSize(box, BoxOf(block)).w == 0)
                              return;
                          if (bVertical)
                          {
                              if (Touches(block, box.l + 1, box.t, box.r - 1, box.t))
                              {
                                  chara.m_bPushU = 1;
                                  first.Offer(block.m_dBottom + 1, true, block.m_dVY, block.m_nId);
                              }
                              if (Touches(block, box.l, box.b, box.r, box.b))
                              {
                                  chara.m_bPushD = 1;
                                  second.Offer(block.m_dY - h, false, block.m_dVY, block.m_nId);
                              }
                          }
                          else
                          {
                              if (Touches(block, box.l, box.t + 1, box.l, box.b - 1))
                              {
                                  chara.m_bPushL = 1;
                                  first.Offer(block.m_dRight + 1, true, block.m_dVX, block.m_nId);
                              }
                              if (Touches(block, box.r, box.t, box.r, box.b))
                              {
                                  chara.m_bPushR = 1;
                                  second.Offer(block.m_dX - w, false, block.m_dVX, block.m_nId);
                              }
                          }
                      });
    for (const cCandidate* pCand : {&first, &second})
    {
        if (!pCand->m_bSet)
            continue;
        if (bVertical)
        {
            chara.m_dY = pCand->m_dValue;
            chara.AfterMoveY();
        }
        else
        {
            chara.m_dX = pCand->m_dValue;
            chara.AfterMoveX();
            if (!chara.m_bRiding || pCand->m_nId != chara.m_nWalkWork2)
                chara.m_nWalkWork1 = 1;
        }
    }
}

namespace
{

int ProcessFlying(cGameScene& scene, cChara& chara)
{
    const cBox box = BoxOf(chara);
    const int w = chara.m_nBoxW;
    const int h = chara.m_nBoxH;
    cCandidate pL, pR, pU, pD;
    bool bTouched = false;
    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          const cOverlap size = OverlapSize(box, BoxOf(block));
                          if (size.w == 0)
                              return;
                          bTouched = true;
                          if (size.w <= size.h)
                          {
                              if (Touches(block, box.l, box.t + 1, box.l, box.b - 1))
                              {
                                  chara.m_bPushL = 1;
                                  pL.Offer(block.m_dRight + 1, true, block.m_dVX, block.m_nId);
                              }
                              if (Touches(block, box.r, box.t + 1, box.r, box.b - 1))
                              {
                                  chara.m_bPushR = 1;
                                  pR.Offer(block.m_dX - w, false, block.m_dVX, block.m_nId);
                              }
                          }
                          else
                          {
                              if (Touches(block, box.l + 1, box.t, box.r - 1, box.t))
                              {
                                  chara.m_bPushU = 1;
                                  pU.Offer(block.m_dBottom + 1, true, block.m_dVY, block.m_nId);
                              }
                              if (Touches(block, box.l + 1, box.b, box.r - 1, box.b))
                              {
                                  chara.m_bPushD = 1;
                                  pD.Offer(block.m_dY - h, false, block.m_dVY, block.m_nId);
                              }
                          }
                      });
    if (bTouched)
        chara.TriggerFlows(FLOWTRIGGER_HIT_BLOCK_CHARA);
    const bool bAny = pL.m_bSet || pR.m_bSet || pU.m_bSet || pD.m_bSet;
    if (chara.m_byBlockMode == 2)
        return bAny ? 2 : 0;
    // A block character that moves away from the character, which does not follow it, does not
    // push it on that axis: the character is only pushed out on the other.
    if (pL.m_bSet)
    {
        chara.m_dInertiaX = 0.0;
        if (pL.m_dSpeed >= 0.0 || chara.m_dVX < 0.0)
        {
            chara.m_dX = pL.m_dValue;
            chara.m_nWalkWork1 = 1;
            chara.AfterMoveX();
        }
        else
        {
            chara.m_bPushL = 0;
            scene.PushOutOfBlockCharas(chara, 1);
        }
    }
    if (pR.m_bSet)
    {
        chara.m_dInertiaX = 0.0;
        if (pR.m_dSpeed <= 0.0 || chara.m_dVX > 0.0)
        {
            chara.m_dX = pR.m_dValue;
            chara.m_nWalkWork1 = 1;
            chara.AfterMoveX();
        }
        else
        {
            chara.m_bPushR = 0;
            scene.PushOutOfBlockCharas(chara, 1);
        }
    }
    if (pU.m_bSet)
    {
        chara.m_dInertiaY = 0.0;
        if (pU.m_dSpeed >= 0.0 || chara.m_dVY < 0.0)
        {
            chara.m_dY = pU.m_dValue;
            chara.AfterMoveY();
        }
        else
        {
            chara.m_bPushU = 0;
            scene.PushOutOfBlockCharas(chara, 0);
        }
    }
    if (pD.m_bSet)
    {
        chara.m_dInertiaY = 0.0;
        if (pD.m_dSpeed <= 0.0 || chara.m_dVY > 0.0)
        {
            chara.m_dY = pD.m_dValue;
            chara.AfterMoveY();
        }
        else
        {
            chara.m_bPushD = 0;
            scene.PushOutOfBlockCharas(chara, 0);
        }
    }
    return 0;
}

// A side contact of a walking character's edge segment: left pushes the left edge to the block
// character's right + 1.5, right the right edge to its left - 0.5.
bool SideContact(cChara& chara, cStageChara& block, bool bLeft, double dTop, double dBottom, cCandidate& pL,
                 cCandidate& pR)
{
    const double x = bLeft ? chara.m_dX : chara.m_dRight;
    if (!Touches(block, x, dTop, x, dBottom))
        return false;
    if (bLeft)
    {
        chara.m_bPushL = 1;
        pL.Offer(block.m_dRight + 1.5, true, block.m_dVX, block.m_nId);
    }
    else
    {
        chara.m_bPushR = 1;
        pR.Offer(block.m_dX - chara.m_nBoxW - 0.5, false, block.m_dVX, block.m_nId);
    }
    return true;
}

int ProcessWalking(cGameScene& scene, cChara& chara)
{
    const cBox box = BoxOf(chara);
    const cRectD start = RectOf(chara);
    const cBox prev = BoxOf(chara.m_PrevPos);
    const int h = chara.m_nBoxH;
    const cBox upper = {box.l, box.t, box.r, box.t + h / 2};
    const cBox foot = {box.l + 1, box.b - h / 3, box.r - 1, box.b};
    const double dFast = 2.0 / g_LoadedStage.m_dSubSteps;
    const double dHead = 0.4 / g_LoadedStage.m_dSubSteps;
    cCandidate pL, pR, pU, pD;
    cStageChara* pRideCand = nullptr;
    bool bTouched = false;

    const auto OfferLanding = [&](cStageChara& block)
    {
        if (block.m_dVY < 0.0)
            chara.m_bPushD = 1;
        const double dTop = block.m_dY - h;
        if (pD.m_bSet && !(dTop < pD.m_dValue))
            return;
        pD.Offer(dTop, false, block.m_dVY, block.m_nId);
        pRideCand = &block;
        chara.m_nWalkWork2 = block.m_nId;
        chara.m_RideRef = RectOf(block);
    };

    ForEachBlockChara(chara,
                      [&](cStageChara& block)
                      {
                          const cBox bbox = BoxOf(block);
                          if (!Overlaps(box, bbox))
                              return;
                          bTouched = true;
                          const cBox bprev = BoxOf(block.m_PrevPos);
                          const cOverlap size = OverlapSize(upper, bbox);
                          if (size.w != 0)
                          {
                              if (chara.m_dVY > dFast && Overlaps(prev, bprev) && prev.t < bprev.t)
                              {
                                  // Falling fast enough to be past the block character's top
                                  // within one sub-step: it lands all the same.
                                  WriteErrorLog("D Hit");
                                  OfferLanding(block);
                              }
                              else if ((size.w - size.h > dHead && bbox.b < box.b) ||
                                       (Overlaps(prev, bprev) && prev.t > bprev.t && !Overlaps(prev, bbox)))
                              {
                                  if (block.m_dVY > 0.0)
                                      chara.m_bPushU = 1;
                                  pU.Offer(bbox.b + 1, true, block.m_dVY, block.m_nId);
                                  if (chara.m_bRiding && chara.m_dVY < 0.0)
                                      chara.m_bPushD = 1;
                              }
                              else
                              {
                                  const bool bLeftFirst = chara.m_dVX < 0.0;
                                  const double dBottom = box.t + h / 2;
                                  if (!SideContact(chara, block, bLeftFirst, box.t, dBottom, pL, pR))
                                      SideContact(chara, block, !bLeftFirst, box.t, dBottom, pL, pR);
                              }
                              return;
                          }
                          const cOverlap whole = OverlapSize(box, bbox);
                          if (whole.h > whole.w)
                          {
                              SideContact(chara, block, false, box.t, box.b, pL, pR);
                              SideContact(chara, block, true, box.t, box.b, pL, pR);
                          }
                          else if (Overlaps(bbox, foot))
                              OfferLanding(block);
                      });

    bool bLanded = false;
    bool bSidePushes = true;
    if (pU.m_bSet && !pD.m_bSet)
    {
        // A head push by a block character that rises is only taken when the place under it is
        // free; one that stands or sinks pushes at once.
        bool bAllowed = true;
        if (pU.m_dSpeed < 0.0)
        {
            const cBox moved = {box.l, pU.m_dValue, box.r, pU.m_dValue + (box.b - box.t)};
            bAllowed = !BoxBlockedByCells(chara, moved) && !BoxOverBlockChara(chara, moved, pU.m_nId);
        }
        if (bAllowed)
        {
            chara.m_dVY = pU.m_dSpeed;
            chara.m_dY = pU.m_dValue;
            chara.m_dInertiaY = 0.0;
            chara.m_bJumping = chara.m_bJumpRising = chara.m_bHeadBump = 1;
            chara.AfterMoveY();
            scene.RecheckBlockY(chara);
        }
    }
    else if (pL.m_bSet && pR.m_bSet && !pU.m_bSet && !pD.m_bSet)
    {
        // Squeezed sideways in the air: the character drops under the block character above it.
        if (cStageChara* pAbove = FirstOverUpperBox(chara, upper))
            PutUnder(chara, *pAbove);
        chara.m_bPushL = chara.m_bPushR = 0;
        bSidePushes = false;
    }
    else if (pD.m_bSet && !(pL.m_bSet && pR.m_bSet))
    {
        bool bLands = true;
        if (pD.m_dSpeed > 0.0)
        {
            const cBox moved = {box.l, pD.m_dValue, box.r, pD.m_dValue + (box.b - box.t)};
            if (BoxBlockedByCells(chara, moved))
            {
                chara.m_bRiding = 0;
                bLands = false;
            }
        }
        if (bLands)
        {
            chara.m_dInertiaY = 0.0;
            bLanded = true;
            if (!chara.m_bRiding)
            {
                chara.m_bRiding = 1;
                if (pRideCand != nullptr)
                {
                    if (chara.m_nControl == 0)
                        pRideCand->ScanFlows(FLOWTRIGGER_RIDDEN_BY_HERO, &chara, 0);
                    pRideCand->ScanFlows(FLOWTRIGGER_RIDDEN_BY_CHARA, &chara, 0);
                }
            }
            chara.m_dY = pD.m_dValue;
            chara.AfterMoveY();
            chara.m_dVY = 0.0;
            chara.m_nNoFloor = 0;
            chara.m_bJumpRising = chara.m_bJumping = chara.m_bFalling = chara.m_bCmdJump = 0;
            if (chara.m_nControl != 0)
                chara.m_bHeadBump = 0;
            else if (!g_PlayerCharas.empty())
                g_PlayerCharas.At(0).m_bNoJump = 0;
        }
    }

    if (bSidePushes)
    {
        if (pL.m_bSet)
            ApplySidePush(chara, pL);
        if (pR.m_bSet)
            ApplySidePush(chara, pR);
        if (pL.m_bSet && pR.m_bSet && !pD.m_bSet)
        {
            // Pushed from both sides: the pushes are undone and the character drops under the
            // block character above it.
            chara.m_dX = start.m_dLeft;
            chara.AfterMoveX();
            if (cStageChara* pAbove = FirstOverUpperBox(chara, upper))
            {
                PutUnder(chara, *pAbove);
                if (pAbove->m_dVY > 0.0)
                    chara.m_bPushU = 1;
            }
            chara.m_bPushL = chara.m_bPushR = 0;
        }
    }

    if (bTouched || chara.m_bRiding)
    {
        chara.TriggerFlows(FLOWTRIGGER_HIT_BLOCK_CHARA);
        if (chara.m_bRiding)
            chara.TriggerFlows(FLOWTRIGGER_ON_BLOCK_CHARA);
    }

    if ((chara.m_bPushL && chara.m_bPushR) || (chara.m_bPushU && chara.m_bPushD))
        return 2;
    if (scene.IsSqueezed(chara, start))
        return 2;

    // Un-sticking: a character pushed into a block's cells moves back out by tenths of a dot.
    const int* aWords[4] = {&chara.m_bPushL, &chara.m_bPushR, &chara.m_bPushU, &chara.m_bPushD};
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (!*aWords[nSide])
            continue;
        for (int i = 0; i < 15 && CellsBlocked(chara); ++i)
        {
            switch (nSide)
            {
                case 0:
                    chara.m_dX -= 0.1;
                    chara.AfterMoveX();
                    break;
                case 1:
                    chara.m_dX += 0.1;
                    chara.AfterMoveX();
                    break;
                case 2:
                    chara.m_dY -= 0.1;
                    chara.AfterMoveY();
                    break;
                default:
                    chara.m_dY += 0.1;
                    chara.AfterMoveY();
                    break;
            }
        }
    }

    if (chara.m_bRiding && !bLanded)
    {
        if (chara.m_dForceVY < 0.0)
            chara.StopRiding(1);
        else if (scene.IsStillOnRide(chara))
        {
            if (cStageChara* pRide = FindLiveBlockChara(chara, chara.m_nWalkWork2))
                chara.m_RideRef = RectOf(*pRide);
            chara.m_nNoFloor = 0;
            chara.m_bCmdJump = 0;
        }
        else if (cChara* pUnder = scene.FindRideUnder(chara))
        {
            chara.m_nWalkWork2 = pUnder->m_nId;
            chara.m_RideRef = RectOf(*pUnder);
            chara.m_nNoFloor = 0;
            chara.m_bCmdJump = 0;
        }
        else
            chara.StopRiding(1);
    }
    return 0;
}

} // namespace

int cGameScene::ProcessBlockCharas(cChara& chara)
{
    if (PassesBlocks(chara))
        return 0;
    const cGatherScope gathered(*this, chara);
    if (chara.m_bFlying)
        return ProcessFlying(*this, chara);
    return ProcessWalking(*this, chara);
}
