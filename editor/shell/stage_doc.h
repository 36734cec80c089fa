// The stage editing document: everything the stage editor and its palette and data windows share
// while a stage is edited (the open file, the palette kind, the pen and what it places, the
// selection, the clipboards, the entry the data windows work on) and the undo and redo history of
// the stage's three placement layers; and the cursor of the map views.
//
// The history keeps whole copies of layers, not differences. Each stack has as many entries as the
// stage's undo count allowed when it was last sized (InitUndo); entry 0 is the newest, and an entry
// holds only the layers its flag word names (1 blocks, 2 characters, 4 items). An entry's layer gets
// its cells the first time a push writes it (a layer without cells stands for empty ones, which no
// step reads), so opening a stage costs no copies of its layers; pushing and stepping move entries
// by exchanging their storage, so no step allocates the cells of an entry again once it has them.
#pragma once

#include "common/checked_vector.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/cond.h"
#include "project/db_anime.h"
#include "project/flow.h"
#include "project/item_entry.h"
#include "project/key_cond.h"
#include "project/stage.h"

#include <cstdint>
#include <memory>
#include <string>

class cBlockDataWnd;
class cCharaDataWnd;
class cItemDataWnd;

// Which layers an operation on the placement layers covers.
enum
{
    LAYER_BLOCK = 1,
    LAYER_CHARA = 2,
    LAYER_ITEM = 4,
    LAYER_ALL = 7
};

// Where the entry that the data windows edit lives.
enum
{
    EDIT_PLACED = 0,
    EDIT_STAGE_PALETTE = 1,
    EDIT_COMMON_PALETTE = 2,
    EDIT_DEFAULT_ENTRY = 3
};

class cStageDoc
{
public:
    // The pen's selection, kept per palette kind while another kind is worked on.
    struct cPenMemory
    {
        int m_nSelEntry;
        int m_nPenW;
        int m_nPenH;
    };

    std::string m_strPath; // empty: no stage file
    int m_bOpen;
    int m_bStageChanged;
    int m_bCommonChanged;
    int m_bWorldMapChanged;
    int m_nPaletteMode; // 0 blocks, 1 characters, 2 items
    int m_nPrevPaletteMode;
    int m_nPen;     // 0 stamp, 1 line, 2 rectangle, 3 fill, 4 entry editor
    int m_nPenMode; // 0, 1, 2 for pens 0 to 2, 3 for pens 3 and 4, 5 while a pick is dragged
    int m_nRClickMode;

    // What the pen places, row by row, m_nPenW x m_nPenH of each kind.
    cVector<cEdBlock> m_vPenBlocks;
    cVector<cEdChara> m_vPenCharas;
    cVector<cEdItem> m_vPenItems;

    cEdBlock* m_pEditBlock;
    cEdChara* m_pEditChara;
    cEdItem* m_pEditItem;
    int m_nEditContext; // EDIT_*
    cBlockDataWnd* m_pBlockDataWnd;
    cCharaDataWnd* m_pCharaDataWnd;
    cItemDataWnd* m_pItemDataWnd;

    short* m_pGraphicTarget; // the member that receives the graphic dialog's choice
    int m_nGraphicKind;      // the sheet the graphic dialog shows, 0 to 4
    cFlowList* m_pItemFlowList;
    int m_nItemFlowArg1;
    int m_nItemFlowArg2;

    // The list clipboards of the entry pages.
    cVector<cCond> m_vClipConds;
    cFlowList m_vClipFlows;
    cVector<cCond> m_vClipFlowConds;
    cVector<cKeyCond> m_vClipKeyConds;
    cVector<cEdCmd> m_vClipCmds;
    cVector<cEdCmd> m_vClipItemCmds;
    // The animation the pattern dialog of the database window edits while it runs.
    cEdAnime* m_pEditAnime;

    // The palette windows' clipboard of one entry.
    std::shared_ptr<cEdBlock> m_spClipBlock;
    std::shared_ptr<cEdChara> m_spClipChara;
    std::shared_ptr<cEdItem> m_spClipItem;
    int m_bClipValid;
    int m_nClipEntry;
    int m_nClipPalette;
    int m_bClipCut;

    int m_nSelPalette;
    int m_nSelEntry; // -1: the pen was picked from the map
    int m_nPickX;
    int m_nPickY;
    int m_nPenW;
    int m_nPenH;
    int m_bDragging;
    int m_nLineX; // where a line drag started
    int m_nLineY;
    int m_nRectX; // where a rectangle drag started, and its size
    int m_nRectY;
    int m_nRectW;
    int m_nRectH;
    cPenMemory m_PenMemory[3];

    cVector<cCellLayer<cEdBlock>> m_vUndoBlocks;
    cVector<cCellLayer<cEdChara>> m_vUndoCharas;
    cVector<cCellLayer<cEdItem>> m_vUndoItems;
    cVector<cCellLayer<cEdBlock>> m_vRedoBlocks;
    cVector<cCellLayer<cEdChara>> m_vRedoCharas;
    cVector<cCellLayer<cEdItem>> m_vRedoItems;
    cVector<int> m_vUndoFlags; // LAYER_* of each entry
    cVector<int> m_vRedoFlags;
    int m_nUndoCount;
    int m_nRedoCount;
    // The cells of an entry's layer once a push has written it: the pitch x height of InitUndo.
    size_t m_nHistoryCells;

    cStageDoc();
    cStageDoc(const cStageDoc&) = delete;
    cStageDoc& operator=(const cStageDoc&) = delete;

    // The editing state of a freshly opened stage; the members that outlive a stage (the edit
    // context, the list clipboards, the pen memory, the history) are left alone.
    void Reset();

    void SetPaletteMode(int nKind);
    // A switch that the caller means to undo later: the kind before it is kept as the previous one.
    void SwitchPaletteMode(int nKind);
    void NextPaletteMode();
    void SetPen(int nPen);
    void SetRClickMode(int nMode);
    void ClearClipboard();

    // What one history step is taken to cost for a stage of that size: a fixed figure per cell of
    // the three layers, saved with the stage through the undo count it limits.
    static uint64_t StepBytes(int nWidth, int nHeight);

    // Copies the live layers that nFlags names onto the top of a stack (the undo or the redo one),
    // dropping its oldest entry when the stack is full. Nothing while test play runs or when the
    // stage keeps no history. Always 1.
    int PushSnapshot(int nFlags, cVector<cCellLayer<cEdBlock>>& vBlocks,
                     cVector<cCellLayer<cEdChara>>& vCharas, cVector<cCellLayer<cEdItem>>& vItems,
                     cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item,
                     int& nCount, cVector<int>& vFlags);
    // One step back or forward on the live layers (the stage's).
    void Undo(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item);
    void Redo(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item);
    void ClearHistory();
    // Empties the history and sizes it for a stage of pitch x height cells and nCount steps, as far
    // as the free physical memory allows; a lowered count is written back into the stage.
    void InitUndo(int nCount, int nPitch, int nHeight);
    // The same with the free memory given (bytes), for callers that measured it already.
    void InitUndo(int nCount, int nPitch, int nHeight, uint64_t nFreeBytes);

    // Occupied source cells are copied whole; an empty one only empties the destination cell.
    static void CopyLayers(cCellLayer<cEdBlock>& dstBlock, cCellLayer<cEdChara>& dstChara,
                           cCellLayer<cEdItem>& dstItem, const cCellLayer<cEdBlock>& srcBlock,
                           const cCellLayer<cEdChara>& srcChara, const cCellLayer<cEdItem>& srcItem,
                           int nFlags);
    // Restored entries take their palette sources' current values again.
    static void RefreshRestored(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara,
                                cCellLayer<cEdItem>& item, int nFlags);

    // The depth the stacks were sized for; the stage's undo count is never trusted beyond it.
    int HistoryDepth() const { return m_vUndoFlags.Count(); }

private:
    void SwitchTo(int nKind);
    // The system refused the memory of a step: the history is emptied and the stage keeps none.
    void ForgetHistory();
    // Makes entry 0 of a stack free for a push (counted and flagged), the layers that nFlags names
    // with their cells; false when no push is made.
    bool BeginPush(int nFlags, cVector<cCellLayer<cEdBlock>>& vBlocks, cVector<cCellLayer<cEdChara>>& vCharas,
                   cVector<cCellLayer<cEdItem>>& vItems, int& nCount, cVector<int>& vFlags);
    // The limit of a push or a step: the stage's undo count, within the depth the stacks have.
    int Limit() const;
    void Step(cVector<cCellLayer<cEdBlock>>& vFromBlocks, cVector<cCellLayer<cEdChara>>& vFromCharas,
              cVector<cCellLayer<cEdItem>>& vFromItems, cVector<int>& vFromFlags, int& nFromCount,
              cVector<cCellLayer<cEdBlock>>& vToBlocks, cVector<cCellLayer<cEdChara>>& vToCharas,
              cVector<cCellLayer<cEdItem>>& vToItems, cVector<int>& vToFlags, int& nToCount,
              cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item);
};

// The cursor of the stage and world-map views: the cell under the mouse and where it lies in the
// view.
class cMapCursor
{
public:
    struct cCell
    {
        int m_nX; // map column and row
        int m_nY;
        int m_nViewX; // the cell's left and top in the view, in dots
        int m_nViewY;
    };

    cVector<cCell> m_vCells;
    cCell* m_pCur;
    int m_nCount;

    cMapCursor();
    cMapCursor(const cMapCursor&) = delete;
    cMapCursor& operator=(const cMapCursor&) = delete;
    // One cell, all zero, current; the counter 0.
    void Reset();
    // The menu cursor's stack steps (common/cursor.h) over the cells; the top cell is current.
    void Push(int nMode);
    void Pop(int nMode);
};

// Both are defined with the editor's other global records, in the order those are built.
extern cStageDoc g_StageDoc;
extern cMapCursor g_MapCursor;
// Test play started and not yet ended: edits record no history meanwhile.
extern int g_bTestPlayRunning;
