#include "game/play/block_map.h"

#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"

#include <functional>
#include <new>
#include <string>
#include <unordered_map>

namespace
{

// Whether two placed blocks are the same block wherever they stand: every member of the entry but
// its position (which only chose its cell), and neither with conditions, whose evaluation writes
// into the entry. The members are those the entry's swap exchanges; one added to the entry must
// be added here, which the size check below is there to recall.
static_assert(sizeof(cEdBlock) == 176, "a member added to cEdBlock must join SamePlacedBlock and its hash");

bool SamePlacedBlock(const cEdBlock& a, const cEdBlock& b)
{
    return a.m_vCond.empty() && b.m_vCond.empty() && a.m_cInheritSrc == b.m_cInheritSrc &&
           a.m_sInheritIndex == b.m_sInheritIndex && a.m_strName == b.m_strName &&
           a.m_cCondType == b.m_cCondType && a.m_bCondLatch == b.m_bCondLatch &&
           a.m_bbInherit == b.m_bbInherit && a.m_sGraphic == b.m_sGraphic &&
           a.m_cGraphicKind == b.m_cGraphicKind && a.m_sFrame == b.m_sFrame && a.m_bFront == b.m_bFront &&
           a.m_bTransparent == b.m_bTransparent && a.m_cMarkMode == b.m_cMarkMode && a.m_sMark == b.m_sMark &&
           a.m_cBlockType == b.m_cBlockType && a.m_cIneffectFaction == b.m_cIneffectFaction &&
           a.m_cAction == b.m_cAction && a.m_nActionX == b.m_nActionX && a.m_cItemSrc == b.m_cItemSrc &&
           a.m_sItemIndex == b.m_sItemIndex && a.m_bSummonLock == b.m_bSummonLock;
}

struct cPlacedBlockHash
{
    size_t operator()(const cEdBlock* p) const
    {
        const cEdBlock& b = *p;
        size_t h = std::hash<std::string>()(b.m_strName);
        for (const int n :
             {static_cast<int>(b.m_sGraphic), static_cast<int>(b.m_cGraphicKind),
              static_cast<int>(b.m_sFrame), static_cast<int>(b.m_cBlockType), static_cast<int>(b.m_cAction),
              b.m_nActionX, static_cast<int>(b.m_sMark), static_cast<int>(b.m_sItemIndex)})
            h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(n));
        return h;
    }
};

struct cPlacedBlockEqual
{
    bool operator()(const cEdBlock* a, const cEdBlock* b) const { return SamePlacedBlock(*a, *b); }
};

} // namespace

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
    // Equal blocks share one copy of their entry, as the copies of a cell do: a full stage placed
    // from a palette holds a few kinds of block in half a million cells, and a copy for each cell
    // cost most of the map's memory. Each kind's first cell makes the copy that the others share.
    std::unordered_map<const cEdBlock*, BlockCell, cPlacedBlockHash, cPlacedBlockEqual> kinds;
    for (const cEdBlock& placed : stage.m_vBlock)
    {
        const int32_t nIndex =
            BlockCellIndexFor((placed.m_sX + 10) << 5, (placed.m_sY + 10) << 5, nPitchShift);
        if (!placed.m_vCond.empty())
        {
            g_BlockMap.At(nIndex) = BlockCell(placed);
            continue;
        }
        const auto [kind, bNew] = kinds.try_emplace(&placed);
        if (bNew)
            kind->second = BlockCell(placed);
        g_BlockMap.At(nIndex) = kind->second;
    }
    return true;
}
