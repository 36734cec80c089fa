// The block map of a running stage: one cell per 32-dot square of the map (the stage and its margin
// of 10 blocks on every side), rows of the horizontal axis' pitch. A cell answers what its block
// does to a character of a faction, and latches its appearance conditions once they have held.
#pragma once

#include "common/checked_vector.h"
#include "project/block_entry.h"

#include <cstdint>
#include <memory>

class cStage;

// One cell. Its block entry is shared between the copies of a cell and never changed through it:
// the largest stage has over half a million cells, and a full block record for each would cost
// gigabytes. What a cell owns is its own latch of the conditions. A copy shares the entry and takes
// the latch, so a cell saved and put back is the same cell again; a cell made from an entry holds a
// copy of it, its conditions not yet met.
struct BlockCell
{
    // The empty block: no graphic, hits nothing.
    BlockCell() = default;
    explicit BlockCell(const cEdBlock& entry);
    BlockCell(const BlockCell& src) = default;
    BlockCell& operator=(const BlockCell& src) = default;
    BlockCell(BlockCell&& src) noexcept = default;
    BlockCell& operator=(BlockCell&& src) noexcept = default;

    const cEdBlock& Entry() const { return m_pEntry ? *m_pEntry : EmptyEntry(); }
    const cEdBlock* operator->() const { return &Entry(); }
    // Whether two cells hold the very same entry (not merely equal ones).
    bool SharesEntry(const BlockCell& other) const { return m_pEntry == other.m_pEntry; }

    uint8_t m_bCondMet = 0; // the appearance conditions have held once

    // Made the empty block again, its latch cleared.
    void Clear()
    {
        if (m_pEntry)
            m_pEntry.reset();
        if (m_bCondMet)
            m_bCondMet = 0;
    }

private:
    friend class cGameScene;
    // The evaluation of a status condition leaves the operand it compared against in the
    // condition's scratch value, which is why the list is taken writable; nothing a block does
    // reads that value back, so the cells that share the entry are not told apart by it.
    cVector<cCond>& CondsForEval() const { return m_pEntry ? m_pEntry->m_vCond : EmptyEntry().m_vCond; }
    // The one empty block that every empty cell stands for: its cells hold no entry of their own,
    // so that a map of empty cells is made, kept and dropped without a shared count per cell.
    static cEdBlock& EmptyEntry();

    std::shared_ptr<cEdBlock> m_pEntry;
};

// The cell index of a map position in dots: ((y >> 5) << pitch shift) + (x >> 5), arithmetic shifts
// on 32-bit integers (a position left of or above the map gives an index the checked access
// refuses). BlockCellIndex takes the pitch shift of the play scene's horizontal axis.
int32_t BlockCellIndexFor(int32_t nX, int32_t nY, int nPitchShift);
int32_t BlockCellIndex(int32_t nX, int32_t nY);
// The cell of a map position (doubles truncated toward zero), through the checked access.
int32_t BlockCellIndexAt(double dX, double dY);
// The cell of an index, through the checked access (a bad index is reported and cell 0 used).
BlockCell& BlockCellOf(int32_t nIndex);
// The cell of a map column and row.
int32_t BlockCellIndexOfCell(int32_t nColumn, int32_t nRow);

// What the cell's block does to a character of the faction: 0 nothing (no block, its conditions do
// not hold, or the faction is the block's disabled one), 1 it stops the character, 2 it kills a
// player-controlled character (a computer character treats it as 1). The condition test may latch
// the cell's m_bCondMet, so the order in which the frame asks decides when a block appears.
int BlockHitKind(BlockCell& cell, int nFaction);

// The stage's placed blocks (the game's layout: a plain list, each entry with its column and row)
// in a map of nRows rows of 1 << nPitchShift cells; every other cell empty. False, with the map
// left empty, when the memory for the map runs out.
bool BuildBlockMap(const cStage& stage, int nRows, int nPitchShift);
