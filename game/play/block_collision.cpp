// Block collision: characters against the cells of the block map and the screen edges. Every
// push-back moves an edge exactly to a cell boundary (a left or top edge onto it, a right or bottom
// edge one dot before it), and the character's flows hear of each contact.
#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/play/player_chara.h"
#include "project/flow.h"
#include "project/system_data.h"

// Probes points on a character's box against the 32-dot cells of the block map, takes the cell
// with the highest hit kind, and then pushes the character out, lands it or hands a 2 up to the
// caller. CheckBlockX and CheckBlockY pick which of two opposite sides goes first from the
// movement and stop at the first 2. Each side reads the position afresh, so the second one works
// from where the first left the character. Floor contacts stay behind as cell pointers in m_pFloor
// and m_pLastFloor, and a counter turns a lasting lack of floor into falling. The screen clamps
// work from the scroll position instead of the map.
int cGameObj::BlockAtCorners() const
{
    return BlockAtCells(m_nCellL, m_nCellT, m_nCellR, m_nCellB);
}

// Only the four corner cells are asked, not those between them, and one nonzero kind is enough.
// BlockHitKind may evaluate a block's conditions and latch the outcome in the cell, so even this
// const query can change the map's state.
int cGameObj::BlockAtCells(int nLeft, int nTop, int nRight, int nBottom) const
{
    const int aCorners[4][2] = {{nLeft, nTop}, {nLeft, nBottom}, {nRight, nTop}, {nRight, nBottom}};
    for (const auto& corner : aCorners)
        if (BlockHitKind(BlockCellOf(BlockCellIndexOfCell(corner[0], corner[1])), m_nFaction) != 0)
            return 1;
    return 0;
}

namespace
{

// Only flying characters heed m_byBlockMode: 0 ignores the cells, 2 answers a solid contact with
// the result 2, and 1 is pushed back as a walking character is.
bool PassesBlockCells(const cChara& chara)
{
    return chara.m_bFlying && chara.m_byBlockMode == 0;
}

bool DiesOnBlocks(const cChara& chara)
{
    return chara.m_bFlying && chara.m_byBlockMode == 2;
}

// A walking character that moves up does not land on a block its feet reach (its head is what
// meets it), unless the older rule of riding is asked for.
bool RisesThrough(const cChara& chara)
{
    return g_SystemData.m_nCompat676 == 0 && !chara.m_bFlying && chara.m_dVY < 0.0;
}

// The enlargement factor, at least 1.
int GiantOf(const cChara& chara)
{
    return chara.m_Entry.m_cGiant > 1 ? chara.m_Entry.m_cGiant : 1;
}

int Distance(int a, int b)
{
    return a > b ? a - b : b - a;
}

} // namespace

// Returns the index of the strongest cell along one edge, which must be exactly vertical or
// horizontal; a slanted pair of points yields index 0. The points lie one base box length less a
// dot apart: factor 2 and base height 32 probe nY1, nY1 + 31 and nY1 + 62. The highest kind wins,
// so kind 2 at one point outranks kind 1 at another. On a vertical edge the upper point keeps a
// tie.
int cGameScene::FindHitCell(cChara& chara, int nX1, int nY1, int nX2, int nY2)
{
    const int nProbes = GiantOf(chara) + 1;
    int nBestKind = -1;
    int nBest = 0;
    if (nX1 == nX2)
    {
        const int nStep = chara.m_nBaseBoxH - 1;
        for (int i = 0; i < nProbes; ++i)
        {
            const int nIndex = BlockCellIndex(nX1, nY1 + i * nStep);
            const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
            if (nKind > nBestKind)
            {
                nBestKind = nKind;
                nBest = nIndex;
            }
        }
    }
    else if (nY1 == nY2)
    {
        const int nStep = chara.m_nBaseBoxW - 1;
        const int nCentre = (nX1 + nX2) >> 1;
        int nBestDistance = 0;
        for (int i = 0; i < nProbes; ++i)
        {
            const int nX = nX1 + i * nStep;
            const int nIndex = BlockCellIndex(nX, nY1);
            const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
            const int nDistance = Distance(nX, nCentre);
            // Among equal kinds the point nearest the centre wins. From 100 to 163 with factor 2
            // and base width 32 the centre is 131 and the points 100, 131 and 162 lie 31, 0 and 31
            // away, so the middle cell is returned.
            if (nKind > nBestKind || (nKind == nBestKind && nDistance < nBestDistance))
            {
                nBestKind = nKind;
                nBest = nIndex;
                nBestDistance = nDistance;
            }
        }
    }
    return nBest;
}

int cGameScene::FindFloorCell(cChara& chara)
{
    const int m = GiantOf(chara);
    // The count is odd for odd and even factors alike (1 gives 3, 2 gives 3, 3 gives 5), so one
    // point falls near the middle of the feet, which the two points of FindHitCell at factor 1 do
    // not offer.
    const int nCount = (m & 1) ? m + 2 : m + 1;
    const int nStep = chara.m_nBoxW / (nCount - 1);
    const int nLeft = TruncToInt(chara.m_dX);
    const int nRight = TruncToInt(chara.m_dRight);
    const int nY = TruncToInt(chara.m_dBottom);
    const int nCentre = (nLeft + nRight) >> 1;
    int nBestKind = -1;
    int nBest = 0;
    int nBestDistance = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // The division for nStep drops its remainder, so the last point is set to the right edge
        // itself. With edges 100 and 131 and width 32 the points are 100, 116 and 131.
        const int nX = i == nCount - 1 ? nRight : nLeft + i * nStep;
        const int nIndex = BlockCellIndex(nX, nY);
        const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
        const int nDistance = Distance(nX, nCentre);
        if (nKind > nBestKind || (nKind == nBestKind && nDistance < nBestDistance))
        {
            nBestKind = nKind;
            nBest = nIndex;
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

// Takes cell coordinates, not dots. The strict comparison keeps the earlier corner on a tie, so
// the order of the table decides: top before bottom, left before right.
int cGameScene::FindCornerCell(int nLeft, int nTop, int nRight, int nBottom, int nFaction)
{
    const int aCorners[4][2] = {{nLeft, nTop}, {nRight, nTop}, {nLeft, nBottom}, {nRight, nBottom}};
    int nBestKind = -1;
    int nBest = 0;
    for (const auto& corner : aCorners)
    {
        const int nIndex = BlockCellIndexOfCell(corner[0], corner[1]);
        const int nKind = BlockHitKind(BlockCellOf(nIndex), nFaction);
        if (nKind > nBestKind)
        {
            nBestKind = nKind;
            nBest = nIndex;
        }
    }
    return nBest;
}

int cGameScene::CheckBlockLeft(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nLeft = TruncToInt(chara.m_dX);
    const int nIndex = FindHitCell(chara, nLeft, TruncToInt(chara.m_dY), nLeft, TruncToInt(chara.m_dBottom));
    // FindHitCell returns only an index, so the kind is asked again here.
    const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
    // Kind 2 is solid only for m_nControl 1; for others it gives 2 before any push or flow.
    if (nKind == 2 && chara.m_nControl != 1)
        return 2;
    if (nKind != 1 && nKind != 2)
        return 0;
    if (DiesOnBlocks(chara))
        return 2;
    chara.m_bPushL = 1;
    // A left edge at 100 has remainder 4 and moves 28 dots to 128; one at 96 moves a whole cell,
    // also to 128. A fraction survives, so 100.5 becomes 128.5, which still truncates to the
    // boundary.
    chara.m_dX += 32 - (TruncToInt(chara.m_dX) & 31);
    chara.m_dInertiaX = 0.0;
    chara.AfterMoveX();
    chara.m_nLastBlockSide = 0;
    // The position and m_nLastBlockSide are already settled when the flows are told.
    chara.TriggerFlows(FLOWTRIGGER_HIT_BLOCK);
    chara.TriggerFlows(FLOWTRIGGER_BLOCK_SIDE);
    chara.TriggerFlows(FLOWTRIGGER_BLOCK_LEFT);
    return 0;
}

int cGameScene::CheckBlockRight(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nRight = TruncToInt(chara.m_dRight);
    const int nIndex =
        FindHitCell(chara, nRight, TruncToInt(chara.m_dY), nRight, TruncToInt(chara.m_dBottom));
    const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
    if (nKind == 2 && chara.m_nControl != 1)
        return 2;
    if (nKind != 1 && nKind != 2)
        return 0;
    if (DiesOnBlocks(chara))
        return 2;
    chara.m_bPushR = 1;
    // A right edge at 131 has remainder 3 and moves back 4 dots to 127, the last dot of the cell
    // before. The added 1 also clears an edge standing exactly on 128.
    chara.m_dX -= (TruncToInt(chara.m_dRight) & 31) + 1;
    chara.m_dInertiaX = 0.0;
    chara.AfterMoveX();
    chara.m_nLastBlockSide = 1;
    chara.TriggerFlows(FLOWTRIGGER_HIT_BLOCK);
    chara.TriggerFlows(FLOWTRIGGER_BLOCK_SIDE);
    chara.TriggerFlows(FLOWTRIGGER_BLOCK_RIGHT);
    return 0;
}

int cGameScene::CheckBlockX(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    // Without horizontal speed the left side goes first, except for a flying character in mode 1.
    const bool bRightFirst = (chara.m_bFlying && chara.m_byBlockMode == 1) || chara.m_dVX > 0.0;
    if (bRightFirst)
    {
        if (CheckBlockRight(chara) == 2)
            return 2;
        return CheckBlockLeft(chara);
    }
    if (CheckBlockLeft(chara) == 2)
        return 2;
    return CheckBlockRight(chara);
}

// Runs both sides even when the right one gives 2, so the left contact can still push and trigger
// its flows.
int cGameScene::RecheckBlockX(cChara& chara)
{
    const int nRight = CheckBlockRight(chara);
    const int nLeft = CheckBlockLeft(chara);
    return nRight == 2 || nLeft == 2 ? 2 : 0;
}

int cGameScene::CheckBlockUp(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nTop = TruncToInt(chara.m_dY);
    const int nIndex = FindHitCell(chara, TruncToInt(chara.m_dX), nTop, TruncToInt(chara.m_dRight), nTop);
    const int nKind = BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction);
    if (nKind == 2 && chara.m_nControl != 1)
        return 2;
    if (nKind != 1 && nKind != 2)
        return 0;
    if (DiesOnBlocks(chara))
        return 2;
    chara.HitCeiling();
    return 0;
}

int cGameScene::CheckBlockDown(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nBottom = TruncToInt(chara.m_dBottom);
    const int nIndex =
        FindHitCell(chara, TruncToInt(chara.m_dX), nBottom, TruncToInt(chara.m_dRight), nBottom);
    // Set before the kind is known: it stays set when 2 is returned or a rising character passes,
    // and is cleared below only if neither kind 1 nor 2 was met.
    chara.m_pFloor = &BlockCellOf(nIndex);
    const int nKind = BlockHitKind(*chara.m_pFloor, chara.m_nFaction);
    if (nKind == 1)
    {
        if (DiesOnBlocks(chara))
            return 2;
        if (RisesThrough(chara))
            return 0;
        // For m_nControl 0 the recorded floor is the cell nearest the middle of the feet among
        // equals, not whichever end FindHitCell preferred.
        if (chara.m_nControl == 0)
            chara.m_pFloor = &BlockCellOf(FindFloorCell(chara));
        chara.m_pLastFloor = chara.m_pFloor;
        chara.Land();
        return 0;
    }
    if (nKind == 2)
    {
        // Recorded ahead of the tests below, so unlike kind 1 this contact updates m_pLastFloor
        // even when the character does not land.
        chara.m_pLastFloor = chara.m_pFloor;
        if (chara.m_nControl != 1)
            return 2;
        if (DiesOnBlocks(chara))
            return 2;
        if (RisesThrough(chara))
            return 0;
        chara.Land();
        return 0;
    }
    chara.m_pFloor = nullptr;
    chara.m_nNoFloor += 1;
    // The equality makes this fire once as the count passes the limit, not on each later check;
    // with 2 substeps that is a count of 16.
    if (chara.m_nNoFloor == 8 * g_LoadedStage.m_nSubSteps)
    {
        if (chara.m_nControl == 0)
        {
            if (!chara.m_bRiding)
            {
                if (!g_PlayerCharas.empty())
                    g_PlayerCharas.At(0).m_bJumpArmed = 1;
                chara.m_bFalling = 1;
            }
        }
        else
            chara.m_bFalling = 1;
    }
    return 0;
}

int cGameScene::CheckBlockY(cChara& chara)
{
    // Cleared before the early return, so a character that passes through blocks never keeps a
    // floor from an earlier check.
    chara.m_pFloor = nullptr;
    if (PassesBlockCells(chara))
        return 0;
    const bool bDownFirst = (chara.m_bFlying && chara.m_byBlockMode == 1) || chara.m_dVY > 0.0;
    if (bDownFirst)
    {
        if (CheckBlockDown(chara) == 2)
            return 2;
        return CheckBlockUp(chara);
    }
    if (CheckBlockUp(chara) == 2)
        return 2;
    return CheckBlockDown(chara);
}

// Differs from CheckBlockDown in leaving m_pFloor and m_nNoFloor alone when nothing is underfoot.
// A landing goes on to the ceiling check, while rising through a block skips it.
int cGameScene::RecheckBlockY(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nBottom = TruncToInt(chara.m_dBottom);
    const int nIndex =
        FindHitCell(chara, TruncToInt(chara.m_dX), nBottom, TruncToInt(chara.m_dRight), nBottom);
    BlockCell& probed = BlockCellOf(nIndex);
    const int nKind = BlockHitKind(probed, chara.m_nFaction);
    if (nKind == 1)
    {
        if (DiesOnBlocks(chara))
            return 2;
        if (RisesThrough(chara))
            return 0;
        BlockCell* pFloor = chara.m_nControl == 0 ? &BlockCellOf(FindFloorCell(chara)) : &probed;
        chara.m_pFloor = chara.m_pLastFloor = pFloor;
        chara.Land();
    }
    else if (nKind == 2)
    {
        chara.m_pFloor = chara.m_pLastFloor = &probed;
        if (chara.m_nControl != 1)
            return 2;
        if (DiesOnBlocks(chara))
            return 2;
        if (RisesThrough(chara))
            return 0;
        chara.Land();
    }
    return CheckBlockUp(chara);
}

void cGameScene::ClampScreenX(cChara& chara)
{
    if (!m_ScrollX.m_bAuto && !chara.m_bFlying)
        return;
    chara.UpdateScreenRect();
    // The left edge wins if both sides stick out. On the right, with offset 0, a screen edge of
    // 639 already counts as outside.
    if (chara.m_rcScreen.left + chara.m_nGraphOfsX < 0)
    {
        chara.m_bPushL = 1;
        chara.m_dX = m_ScrollX.m_dPos;
        chara.AfterMoveX();
    }
    else if (chara.m_rcScreen.right - chara.m_nGraphOfsX + 1 >= 640)
    {
        chara.m_bPushR = 1;
        chara.m_dX = m_ScrollX.m_dPos + 640 - chara.m_nBoxW - 1;
        chara.AfterMoveX();
    }
}

int cGameScene::ClampScreenY(cChara& chara)
{
    if (!m_ScrollY.m_bAuto && !chara.m_bFlying)
        return 0;
    chara.UpdateScreenRect();
    if (chara.m_rcScreen.top + chara.m_nGraphOfsY < 0)
    {
        chara.m_bPushU = 1;
        chara.m_dY = m_ScrollY.m_dPos;
        chara.AfterMoveY();
        return 0;
    }
    if (chara.m_rcScreen.bottom - chara.m_nGraphOfsY + 1 >= 480)
    {
        chara.m_bPushD = 1;
        chara.m_dY = m_ScrollY.m_dPos + 480 - chara.m_nBoxH - 1;
        chara.AfterMoveY();
        // A walking character reaches this only while m_ScrollY.m_bAuto is set; it gets 2 although
        // it has already been moved back up.
        return chara.m_bFlying ? 0 : 2;
    }
    return 0;
}

// Any nonzero kind blocks the place, not only 1 and 2, and nothing is pushed. Flying characters in
// mode 0 skip the IsOnBlockChara test as well as the cells.
int cGameScene::IsPlaceBlocked(cChara& chara)
{
    if (PassesBlockCells(chara))
        return 0;
    const int nIndex = FindCornerCell(CellOf(chara.m_dX), CellOf(chara.m_dY), CellOf(chara.m_dRight),
                                      CellOf(chara.m_dBottom), chara.m_nFaction);
    if (BlockHitKind(BlockCellOf(nIndex), chara.m_nFaction) != 0)
        return 1;
    return IsOnBlockChara(chara);
}
