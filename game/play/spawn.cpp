// The spawners: the characters and items that the stage set-up places and the blocks, characters
// and items that the summon commands bring into a running stage.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/records/clone_offsets.h"
#include "project/common_palette.h"
#include "project/system_data.h"

#include <algorithm>

namespace
{

constexpr int kSummonPut = 0;
constexpr int kSummonErase = 1;
constexpr int kSpawnToggle = 2;
constexpr int kSafeStepsWhenBuried = 2;

void ShiftBox(cGameObj& obj, double dX, double dY)
{
    obj.m_dX += dX;
    obj.m_dRight += dX;
    obj.m_dY += dY;
    obj.m_dBottom += dY;
}

// The clone's own offsets; unless the old behaviour is kept its home moves with it, so that moves
// relative to the placed position start from where the clone stands.
void ApplyCloneOffsets(cStageChara& chara, const cEdChara& entry, int nClone)
{
    const double dX = ScaledOffsetX(entry, nClone, entry.m_bRight);
    const double dY = ScaledOffsetY(entry, nClone, entry.m_bRight);
    ShiftBox(chara, dX, dY);
    if (!g_SystemData.m_nCompat759Move)
    {
        chara.m_dHomeX += dX;
        chara.m_dHomeY += dY;
    }
}

// Sub-steps of a lifetime given in tenths of a second.
int32_t TenthsToSubSteps(int nTenths)
{
    return static_cast<int32_t>(nTenths * g_LoadedStage.m_nSubSteps6);
}

// The empty block of the common palette, which an erased cell becomes.
BlockCell EmptyPaletteBlock()
{
    return BlockCell(g_CommonPalette.m_vBlock.At(0));
}

} // namespace

void cGameScene::SpawnPlacedChara(cStageCharaList& charas, int nColumn, int nRow, int32_t& nNextNo,
                                  const cEdChara& entry, const cActState* pHeldItem, int nHeldPlaced,
                                  int nHeldNumber)
{
    m_bBlockIndexStale = 1;
    m_bBuryGathered = 0;
    // The entry is read in place (the stage's or a character's, neither changed by the set-up): a
    // copy of it for each placed character, flows and all, cost an allocation for every list in it.
    const double dHomeX = (nColumn + m_ScrollX.m_nMargin) * 32 + 16;
    const double dHomeY = (nRow + m_ScrollY.m_nMargin) * 32 + 16;
    for (int i = 0; i <= entry.m_cClone; ++i)
    {
        // Made where it stays: a full stage sets up a character in every cell, and a copy of each
        // doubled the set-up's allocations.
        charas.emplace_back();
        const auto node = std::prev(charas.end());
        cStageChara& chara = *node;
        chara.SetUpStageChara(nNextNo, entry, pHeldItem, dHomeX, dHomeY, i);
        if (nHeldPlaced >= 0)
            chara.CarryPlacedItem(nHeldPlaced, nHeldNumber);
        chara.PlaceAtCell(nColumn, nRow);
        ApplyCloneOffsets(chara, entry, i);
        if (!chara.IsInStage(1))
        {
            charas.erase(node);
            continue;
        }
        chara.AfterMoveX();
        chara.AfterMoveY();
        chara.UpdateCharaScreenRect();
        ++nNextNo;
    }
}

void cGameScene::SpawnPlacedItem(cList<cActState>& items, int nColumn, int nRow, int32_t& nNextNo,
                                 const cEdItem& entry)
{
    cEdItem copy = entry;
    cActState item;
    item.Assign(nNextNo, copy, 0);
    item.SetBlockPos(nColumn, nRow);
    ShiftBox(item, copy.m_sOffsetX, copy.m_sOffsetY);
    if (!item.IsInStage(1))
        return;
    item.ClampX(2);
    item.ClampY(2);
    items.push_back(item);
    items.back().UpdateScreenRect();
    ++nNextNo;
}

void cGameScene::SummonChara(cStageCharaList& charas, int nX, int nY, int nFaction, int nFacing,
                             const cEdShot& cmd, const cEdChara& entry, int32_t& nNextNo, cChara* pOwner)
{
    // A summoned character joins the end of the list: the block characters' index takes it at its
    // end as well, instead of being made again from the whole list.
    if (&charas != &g_StageCharas)
        m_bBlockIndexStale = 1;
    m_bBuryGathered = 0;
    cEdChara copy = entry;
    copy.m_cFaction = static_cast<signed char>(nFaction);
    copy.m_bRight = static_cast<unsigned char>(nFacing);
    if (cmd.m_bNoScore)
        copy.m_nScore = 0;
    for (int i = 0; i <= copy.m_cClone; ++i)
    {
        cStageChara chara;
        chara.SetUpStageChara(nNextNo, copy, nullptr, nX + 16, nY + 16, i);
        chara.m_dX = nX + chara.m_nGraphOfsX;
        chara.m_dY = nY + chara.m_nGraphOfsY;
        chara.m_dRight = chara.m_dX + chara.m_nBoxW - 1;
        chara.m_dBottom = chara.m_dY + chara.m_nBoxH - 1;
        ApplyCloneOffsets(chara, copy, i);
        if (!chara.IsInStage(1))
            continue;
        chara.AfterMoveX();
        chara.AfterMoveY();
        charas.push_back(chara);
        auto node = std::prev(charas.end());
        cStageChara& stored = *node;
        stored.UpdateCharaScreenRect();
        if (IsPlaceBlocked(stored))
        {
            charas.erase(node);
            continue;
        }
        stored.InitTargets(pOwner);
        if (cmd.m_bUseRange)
            stored.m_nLife = TenthsToSubSteps(cmd.m_sRange);
        stored.m_bReportToOwner = cmd.m_bAttack;
        stored.m_byReportKey = cmd.m_cAttackFlow;
        FileChara(stored, true);
        if (!m_bBlockIndexStale && stored.m_Entry.m_cBlock != 0)
            m_BlockCharaIndex.push_back(&stored);
        ++nNextNo;
    }
}

void cGameScene::SummonItem(cList<cActState>& items, int nX, int nY, const cEdItem& entry, const cEdShot& cmd,
                            int32_t& nNextNo)
{
    cEdItem copy = entry;
    cActState item;
    item.Assign(nNextNo, copy, 1);
    item.m_dX = nX + item.m_nGraphOfsX + copy.m_sOffsetX;
    item.m_dY = nY + item.m_nGraphOfsY + copy.m_sOffsetY;
    item.m_dRight = item.m_dX + item.m_nBoxW - 1;
    item.m_dBottom = item.m_dY + item.m_nBoxH - 1;
    if (!item.IsInStage(1))
        return;
    item.ClampX(2);
    item.ClampY(2);
    if (cmd.m_bUseRange)
        item.m_nLife = TenthsToSubSteps(cmd.m_sRange);
    items.push_back(item);
    ++nNextNo;
}

int cGameScene::SummonBlock(int nX, int nY, const cEdShot& cmd, const cEdBlock& entry)
{
    const int nColumn = static_cast<int>(nX + 16.5) >> 5;
    const int nRow = static_cast<int>(nY + 16.5) >> 5;
    // A column past the row's end would land at the start of the next row.
    if (nColumn < 0 || nColumn >= m_ScrollX.m_nPitch || nRow < 0)
        return 0;
    const int64_t nIndex = (static_cast<int64_t>(nRow) << m_ScrollX.m_nPitchShift) + nColumn;
    if (nIndex >= g_BlockMap.Count())
        return 0;
    const int nCell = static_cast<int>(nIndex);
    BlockCell& cell = g_BlockMap.At(nCell);
    const auto holdsBlock = [this](BlockCell& c) { return !c->IsEmpty() && CheckBlockConds(c) != 0; };
    if (cell->m_bSummonLock && (g_SystemData.m_nCompat616 || holdsBlock(cell)))
        return 0;

    // The entry in the cell; with a protection option it is taken back when it would bury someone.
    const auto put = [&]() -> int
    {
        if (!cmd.m_bFailOnHero && !cmd.m_bFailOnEnemy)
        {
            cell = BlockCell(entry);
            BuryCheck(nCell, nColumn, nRow, cmd);
            return 1;
        }
        const BlockCell saved = cell;
        cell = BlockCell(entry);
        if (BuryCheck(nCell, nColumn, nRow, cmd) == 1)
        {
            cell = saved;
            return 0;
        }
        return 1;
    };

    switch (cmd.m_cSummonMode)
    {
        case kSummonPut:
            return put();
        case kSummonErase:
            cell = EmptyPaletteBlock();
            return 1;
        case kSpawnToggle:
        {
            if (m_ToggledCells.Contains(nCell))
                return 0;
            int bChanged = 1;
            if (holdsBlock(cell))
                cell = EmptyPaletteBlock();
            else
                bChanged = put();
            if (bChanged)
                m_ToggledCells.Add(nCell);
            return bChanged;
        }
        default:
            return 0;
    }
}

int cGameScene::BuryCheck(int nCell, int nColumn, int nRow, const cEdShot& cmd)
{
    BlockCell& cell = g_BlockMap.At(nCell);
    cRectD rect;
    rect.m_dLeft = nColumn * 32.0;
    rect.m_dTop = nRow * 32.0;
    rect.m_dRight = rect.m_dLeft + 32 - 0.1;
    rect.m_dBottom = rect.m_dTop + 32 - 0.1;
    const auto buries = [&](cChara& chara)
    {
        cRectD box;
        box.m_dLeft = chara.m_dX;
        box.m_dTop = chara.m_dY;
        box.m_dRight = chara.m_dRight;
        box.m_dBottom = chara.m_dBottom;
        return BlockHitKind(cell, chara.m_nFaction) != 0 && box.Overlaps(rect);
    };
    for (cPlayerChara& player : g_PlayerCharas)
    {
        if (player.m_bDead || !buries(player))
            continue;
        player.m_nSafeSteps = kSafeStepsWhenBuried;
        if (cmd.m_bFailOnHero)
            return 1;
    }
    const auto candidate = [](const cStageChara& chara) { return !chara.m_bDead && chara.m_bActive; };
    // 1 when the character stops the check.
    const auto check = [&](cStageChara& chara)
    {
        if (!candidate(chara) || !buries(chara))
            return false;
        chara.m_nSafeSteps = kSafeStepsWhenBuried;
        return cmd.m_bFailOnEnemy != 0;
    };
    if (!m_bInBlockVolley)
    {
        for (cStageChara& chara : g_StageCharas)
            if (check(chara))
                return 1;
        return 0;
    }
    if (!m_bBuryGathered)
    {
        m_BuryCandidates.clear();
        for (cStageChara& chara : g_StageCharas)
            if (candidate(chara))
                m_BuryCandidates.push_back(&chara);
        m_bBuryGathered = 1;
    }
    for (cStageChara* pChara : m_BuryCandidates)
        if (check(*pChara))
            return 1;
    return 0;
}

cGameScene::cBlockVolley::cBlockVolley(cGameScene& scene) : m_Scene(scene), m_bOuter(scene.m_bInBlockVolley)
{
    m_Scene.m_bInBlockVolley = 1;
    m_Scene.m_bBuryGathered = 0;
}

cGameScene::cBlockVolley::~cBlockVolley()
{
    m_Scene.m_bInBlockVolley = m_bOuter;
    m_Scene.m_bBuryGathered = 0;
    m_Scene.m_BuryCandidates.clear();
}
