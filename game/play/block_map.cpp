#include "game/play/block_map.h"

#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"

#include <new>

cEdBlock& BlockCell::EmptyEntry()
{
    // Made on first use, after the records' settings exist.
    static cEdBlock* const s_pEmpty = []
    {
        static cEdBlock s_Block;
        s_Block.m_sGraphic = 0;
        s_Block.m_cBlockType = 0;
        s_Block.m_bSummonLock = 0;
        return &s_Block;
    }();
    return *s_pEmpty;
}

BlockCell::BlockCell(const cEdBlock& entry) : m_pEntry(std::make_shared<cEdBlock>(entry)) {}

int32_t BlockCellIndexFor(int32_t nX, int32_t nY, int nPitchShift)
{
    // Unsigned arithmetic: a row far outside the map wraps as the processor's does instead of
    // overflowing, and the checked access refuses the index.
    const uint32_t nRowStart = static_cast<uint32_t>(nY >> 5) << (nPitchShift & 31);
    return static_cast<int32_t>(nRowStart + static_cast<uint32_t>(nX >> 5));
}

int32_t BlockCellIndex(int32_t nX, int32_t nY)
{
    return BlockCellIndexFor(nX, nY, GameScene().m_ScrollX.m_nPitchShift);
}

int32_t BlockCellIndexAt(double dX, double dY)
{
    return BlockCellIndex(TruncToInt(dX), TruncToInt(dY));
}

int32_t BlockCellIndexOfCell(int32_t nColumn, int32_t nRow)
{
    const uint32_t nRowStart = static_cast<uint32_t>(nRow) << (GameScene().m_ScrollX.m_nPitchShift & 31);
    return static_cast<int32_t>(nRowStart + static_cast<uint32_t>(nColumn));
}

BlockCell& BlockCellOf(int32_t nIndex)
{
    return g_BlockMap.At(nIndex);
}

int cGameScene::CheckBlockConds(BlockCell& cell)
{
    const cEdBlock& block = cell.Entry();
    if (block.m_vCond.empty())
        return 1;
    if (block.m_bCondLatch && cell.m_bCondMet)
        return 1;
    // Blocks speak of player 1; without a player there is nobody the conditions could hold for.
    if (g_PlayerCharas.empty())
        return 0;
    if (!EvalCondList(cell.CondsForEval(), block.m_cCondType, g_PlayerCharas.At(0)))
        return 0;
    cell.m_bCondMet = 1;
    return 1;
}

int BlockHitKind(BlockCell& cell, int nFaction)
{
    const cEdBlock& block = cell.Entry();
    if (!block.m_vCond.empty() && !GameScene().CheckBlockConds(cell))
        return 0;
    if (nFaction == block.m_cIneffectFaction)
        return 0;
    return block.m_cBlockType;
}

bool BuildBlockMap(const cStage& stage, int nRows, int nPitchShift)
{
    const size_t nCells = static_cast<size_t>(nRows > 0 ? nRows : 0) << (nPitchShift & 31);
    if (g_BlockMap.size() == nCells)
    {
        // A restart of the stage: the map's memory serves again, every cell emptied.
        for (BlockCell& cell : g_BlockMap)
            cell.Clear();
    }
    else
    {
        g_BlockMap.clear();
        try
        {
            cVector<BlockCell> map(nCells);
            g_BlockMap.swap(map);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
    for (const cEdBlock& placed : stage.m_vBlock)
    {
        const int32_t nIndex =
            BlockCellIndexFor((placed.m_sX + 10) << 5, (placed.m_sY + 10) << 5, nPitchShift);
        g_BlockMap.At(nIndex) = BlockCell(placed);
    }
    return true;
}
