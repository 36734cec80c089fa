#include "editor/shell/stage_doc.h"

#include "common/cursor.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/stage_edit_wnd.h"

#include <cstdint>
#include <new>
#include <utility>

namespace
{

// The fixed cost of one cell of the three layers in a history step: a block, a character (with its
// flows) and an item as the undo count saved with older stages was computed from.
constexpr uint64_t kBlockCellBytes = 459;
constexpr uint64_t kCharaCellBytes = 1137 + 276;
constexpr uint64_t kItemCellBytes = 453;
constexpr uint64_t kCellBytes = kBlockCellBytes + kCharaCellBytes + kItemCellBytes;

constexpr int kKindCount = 3;

// The cells a walk over the stage's width and height reaches in a layer of that pitch shift: the
// last one is on the last row at the last column.
size_t CellsReached()
{
    if (g_Stage.m_nWidth <= 0 || g_Stage.m_nHeight <= 0)
        return 0;
    return (static_cast<size_t>(g_Stage.m_nHeight - 1) << g_Stage.m_nPitchShift) +
           static_cast<size_t>(g_Stage.m_nWidth);
}

// An entry with no source or source entry 0 takes nothing from a palette: most placed entries,
// which a refresh of a whole layer then passes by cheaply.
template <class T> bool Inherits(const T& entry)
{
    return entry.m_sInheritIndex != 0 && entry.m_cInheritSrc != INHERIT_NONE;
}

// A layer's cell, read without building it: a cell never built is empty, as T() builds it.
template <class T> bool Occupied(const cCellLayer<T>& layer, size_t i)
{
    return layer.IsBuilt(i) && !layer[i].IsEmpty();
}

// Empties the cell's graphic; one never built has none already.
template <class T> void EmptyGraphic(cCellLayer<T>& layer, size_t i)
{
    if (layer.IsBuilt(i))
        layer[i].m_sGraphic = 0;
}

template <class T> void CopyLayer(cCellLayer<T>& dst, const cCellLayer<T>& src)
{
    // A layer that does not cover the stage (a history sized for another stage) is left alone
    // rather than read or written past its end.
    if (dst.size() < CellsReached() || src.size() < CellsReached())
        return;
    const int nShift = g_Stage.m_nPitchShift;
    for (int y = 0; y < g_Stage.m_nHeight; ++y)
    {
        const size_t nRow = static_cast<size_t>(y) << nShift;
        for (int x = 0; x < g_Stage.m_nWidth; ++x)
        {
            const size_t i = nRow + static_cast<size_t>(x);
            if (Occupied(src, i))
                dst[i] = src[i];
            else
                EmptyGraphic(dst, i);
        }
    }
}

template <class T> void RefreshLayer(cCellLayer<T>& layer)
{
    if (layer.size() < CellsReached())
        return;
    const cEntryContext& context = CurrentEntryContext();
    const int nShift = g_Stage.m_nPitchShift;
    for (int y = 0; y < g_Stage.m_nHeight; ++y)
    {
        const size_t nRow = static_cast<size_t>(y) << nShift;
        for (int x = 0; x < g_Stage.m_nWidth; ++x)
        {
            const size_t i = nRow + static_cast<size_t>(x);
            if (Occupied(layer, i) && Inherits(layer[i]))
                layer[i].ApplyInherit(context);
        }
    }
}

// The entry stepped to is free once the step is made, so when both entries cover the stage the
// cells change places instead of being copied twice: the new entry takes the stepped-to entry's
// storage, and each of its occupied cells is exchanged with the live one. An occupied live cell
// that goes out in exchange for an occupied or empty entry cell is all the other stack needs; an
// empty live cell passes on only its graphic number 0, which it has. Only where the entry's cell is
// empty and the live one is not is a cell copied, since the live cell keeps its other members.
template <class T> void ExchangeLayer(cCellLayer<T>& live, cCellLayer<T>& save, cCellLayer<T>& from)
{
    save.swap(from);
    const cEntryContext& context = CurrentEntryContext();
    const int nShift = g_Stage.m_nPitchShift;
    for (int y = 0; y < g_Stage.m_nHeight; ++y)
    {
        const size_t nRow = static_cast<size_t>(y) << nShift;
        for (int x = 0; x < g_Stage.m_nWidth; ++x)
        {
            const size_t i = nRow + static_cast<size_t>(x);
            if (Occupied(save, i))
            {
                T& cell = live[i];
                using std::swap;
                swap(cell, save[i]);
                if (Inherits(cell))
                    cell.ApplyInherit(context);
            }
            else if (Occupied(live, i))
            {
                T& cell = live[i];
                save[i] = cell;
                cell.m_sGraphic = 0;
            }
        }
    }
}

// One step on one layer, cell by cell: the live cell goes to the other stack's new entry (when
// there is one) and the entry stepped to takes its place, taking its palette source's values
// again. The same as saving the whole layer first and restoring it after, in one walk.
template <class T> void SaveAndRestore(cCellLayer<T>& live, cCellLayer<T>* pSave, cCellLayer<T>& from)
{
    if (live.size() < CellsReached())
        return;
    if (pSave && pSave->size() < CellsReached())
        pSave = nullptr;
    const bool bRestore = from.size() >= CellsReached();
    if (pSave && bRestore)
    {
        ExchangeLayer(live, *pSave, from);
        return;
    }
    const cEntryContext& context = CurrentEntryContext();
    const int nShift = g_Stage.m_nPitchShift;
    for (int y = 0; y < g_Stage.m_nHeight; ++y)
    {
        const size_t nRow = static_cast<size_t>(y) << nShift;
        for (int x = 0; x < g_Stage.m_nWidth; ++x)
        {
            const size_t i = nRow + static_cast<size_t>(x);
            if (pSave)
            {
                if (Occupied(live, i))
                    (*pSave)[i] = live[i];
                else
                    EmptyGraphic(*pSave, i);
            }
            if (!bRestore)
                continue;
            if (Occupied(from, i))
            {
                T& cell = live[i];
                cell = from[i];
                if (Inherits(cell))
                    cell.ApplyInherit(context);
            }
            else
                EmptyGraphic(live, i);
        }
    }
}

template <class T> void ReleaseAll(T& v)
{
    T().swap(v);
}

// An entry's layer gets its cells the first time a push writes it: until then it stands for the
// empty cells that a history built ahead would have held, which nothing ever read before a push
// wrote them. A large stage opens without two more copies of its layers, and a history of many
// steps costs only the steps taken.
template <class T> void GiveCells(cCellLayer<T>& layer, size_t nCells)
{
    if (layer.size() == nCells)
        return;
    // Empty cells, each built when a push or a step first writes it.
    layer.clear();
    layer.resize(nCells);
}

// Entry i and entry j of the three stacks change places, with their flag words.
void ExchangeEntries(cVector<cCellLayer<cEdBlock>>& vBlocks, cVector<cCellLayer<cEdChara>>& vCharas,
                     cVector<cCellLayer<cEdItem>>& vItems, cVector<int>& vFlags, int i, int j)
{
    vBlocks.At(i).swap(vBlocks.At(j));
    vCharas.At(i).swap(vCharas.At(j));
    vItems.At(i).swap(vItems.At(j));
    std::swap(vFlags.At(i), vFlags.At(j));
}

} // namespace

cStageDoc::cStageDoc()
    : m_bOpen(0), m_bStageChanged(0), m_bCommonChanged(0), m_bWorldMapChanged(0), m_nPaletteMode(0),
      m_nPrevPaletteMode(0), m_nPen(0), m_nPenMode(0), m_nRClickMode(0), m_pEditBlock(nullptr),
      m_pEditChara(nullptr), m_pEditItem(nullptr), m_nEditContext(EDIT_PLACED), m_pBlockDataWnd(nullptr),
      m_pCharaDataWnd(nullptr), m_pItemDataWnd(nullptr), m_pGraphicTarget(nullptr), m_nGraphicKind(0),
      m_pItemFlowList(nullptr), m_nItemFlowArg1(0), m_nItemFlowArg2(0), m_pEditAnime(nullptr),
      m_bClipValid(0), m_nClipEntry(0), m_nClipPalette(0), m_bClipCut(0), m_nSelPalette(0), m_nSelEntry(0),
      m_nPickX(-1), m_nPickY(-1), m_nPenW(1), m_nPenH(1), m_bDragging(0), m_nLineX(0), m_nLineY(0),
      m_nRectX(0), m_nRectY(0), m_nRectW(0), m_nRectH(0), m_nUndoCount(0), m_nRedoCount(0), m_nHistoryCells(0)
{
    for (cPenMemory& memory : m_PenMemory)
        memory = cPenMemory{0, 1, 1};
    Reset();
}

void cStageDoc::Reset()
{
    m_strPath.clear();
    m_bOpen = 0;
    m_bStageChanged = 0;
    m_bCommonChanged = 0;
    m_bWorldMapChanged = 0;
    m_nPaletteMode = 0;
    m_nPrevPaletteMode = 0;
    m_nPen = 0;
    m_nPenMode = 0;
    m_nRClickMode = 0;
    m_vPenBlocks.assign(1, cEdBlock());
    m_vPenCharas.assign(1, cEdChara());
    m_vPenItems.assign(1, cEdItem());
    m_pEditBlock = nullptr;
    m_pEditChara = nullptr;
    m_pEditItem = nullptr;
    m_pBlockDataWnd = nullptr;
    m_pCharaDataWnd = nullptr;
    m_pItemDataWnd = nullptr;
    ClearClipboard();
    m_nSelPalette = 0;
    m_nSelEntry = 0;
    m_nPickX = -1;
    m_nPickY = -1;
    m_nPenW = 1;
    m_nPenH = 1;
    m_bDragging = 0;
}

void cStageDoc::SetPaletteMode(int nKind)
{
    m_nPrevPaletteMode = nKind;
    SwitchTo(nKind);
}

void cStageDoc::SwitchPaletteMode(int nKind)
{
    m_nPrevPaletteMode = m_nPaletteMode;
    SwitchTo(nKind);
}

void cStageDoc::NextPaletteMode()
{
    int nKind = m_nPaletteMode + 1;
    if (nKind >= kKindCount)
        nKind = 0;
    SetPaletteMode(nKind);
}

void cStageDoc::SwitchTo(int nKind)
{
    if (nKind >= 0 && nKind < kKindCount)
    {
        if (m_nPaletteMode != nKind)
        {
            // The kind being left keeps its selection for when it comes back.
            if (m_nPaletteMode >= 0 && m_nPaletteMode < kKindCount)
                m_PenMemory[m_nPaletteMode] = cPenMemory{m_nSelEntry, m_nPenW, m_nPenH};
            const cPenMemory& memory = m_PenMemory[nKind];
            m_nSelEntry = memory.m_nSelEntry;
            m_nPenW = memory.m_nPenW;
            m_nPenH = memory.m_nPenH;
        }
        m_nPaletteMode = nKind;
        if (g_pMainWnd)
            g_pMainWnd->UpdatePaletteMode();
        SetPen(m_nPen);
        // The kind's two windows show the pen chosen in another kind's window: each sets its
        // twin's buttons.
        for (int bStage = 0; bStage < 2; ++bStage)
            if (cPaletteWnd* pPalette = cPaletteWnd::Registered(bStage, nKind))
                pPalette->SyncPenButtons();
    }
    ClearClipboard();
}

void cStageDoc::SetPen(int nPen)
{
    m_nPen = nPen;
    if (nPen >= 0 && nPen <= 2)
        m_nPenMode = nPen;
    else if (nPen == 3 || nPen == 4)
        m_nPenMode = 3;
}

void cStageDoc::SetRClickMode(int nMode)
{
    m_nRClickMode = nMode;
    ClearClipboard();
}

void cStageDoc::ClearClipboard()
{
    m_bClipValid = 0;
    m_bClipCut = 0;
    m_spClipBlock.reset();
    m_spClipChara.reset();
    m_spClipItem.reset();
}

uint64_t cStageDoc::StepBytes(int nWidth, int nHeight)
{
    // The pitch rule of the stage, in 64 bits so that no width can overflow it.
    uint64_t nPitch = 1;
    while (nPitch < static_cast<uint64_t>(nWidth > 0 ? nWidth : 0))
        nPitch <<= 1;
    const uint64_t nRows = nHeight > 0 ? static_cast<uint64_t>(nHeight) : 0;
    const unsigned __int128 nBytes = static_cast<unsigned __int128>(kCellBytes) * nPitch * nRows;
    return nBytes > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(nBytes);
}

int cStageDoc::Limit() const
{
    const int nLimit = g_Stage.m_nUndoSteps;
    return nLimit < HistoryDepth() ? nLimit : HistoryDepth();
}

int cStageDoc::PushSnapshot(int nFlags, cVector<cCellLayer<cEdBlock>>& vBlocks,
                            cVector<cCellLayer<cEdChara>>& vCharas, cVector<cCellLayer<cEdItem>>& vItems,
                            cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara,
                            cCellLayer<cEdItem>& item, int& nCount, cVector<int>& vFlags)
{
    if (BeginPush(nFlags, vBlocks, vCharas, vItems, nCount, vFlags))
        CopyLayers(vBlocks.At(0), vCharas.At(0), vItems.At(0), block, chara, item, nFlags);
    return 1;
}

bool cStageDoc::BeginPush(int nFlags, cVector<cCellLayer<cEdBlock>>& vBlocks,
                          cVector<cCellLayer<cEdChara>>& vCharas, cVector<cCellLayer<cEdItem>>& vItems,
                          int& nCount, cVector<int>& vFlags)
{
    const int nLimit = Limit();
    if (nLimit <= 0 || g_bTestPlayRunning)
        return false;
    if (nCount > nLimit)
        nCount = nLimit;
    if (nCount < 0)
        nCount = 0;
    const int nFree = nCount < nLimit ? nCount : nLimit - 1;
    // The free entry's layers that this push writes get their cells now, before anything moves: a
    // system that refuses the memory leaves the stacks as they were, and then no history at all.
    try
    {
        if (nFlags & LAYER_BLOCK)
            GiveCells(vBlocks.At(nFree), m_nHistoryCells);
        if (nFlags & LAYER_CHARA)
            GiveCells(vCharas.At(nFree), m_nHistoryCells);
        if (nFlags & LAYER_ITEM)
            GiveCells(vItems.At(nFree), m_nHistoryCells);
    }
    catch (const std::bad_alloc&)
    {
        ForgetHistory();
        return false;
    }
    // The entry that becomes free (the spare one, or the oldest when the stack is full) rotates to
    // the top, to be written over there; no cells are copied for the shift.
    for (int i = nFree; i > 0; --i)
        ExchangeEntries(vBlocks, vCharas, vItems, vFlags, i, i - 1);
    vFlags.At(0) = nFlags;
    if (nCount < nLimit)
        ++nCount;
    return true;
}

void cStageDoc::Step(cVector<cCellLayer<cEdBlock>>& vFromBlocks, cVector<cCellLayer<cEdChara>>& vFromCharas,
                     cVector<cCellLayer<cEdItem>>& vFromItems, cVector<int>& vFromFlags, int& nFromCount,
                     cVector<cCellLayer<cEdBlock>>& vToBlocks, cVector<cCellLayer<cEdChara>>& vToCharas,
                     cVector<cCellLayer<cEdItem>>& vToItems, cVector<int>& vToFlags, int& nToCount,
                     cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item)
{
    const int nLimit = Limit();
    if (nLimit <= 0 || nFromCount <= 0)
        return;
    if (nFromCount > nLimit)
        nFromCount = nLimit;
    const int nFlags = vFromFlags.At(0);
    // What the step is about to change goes onto the other stack, while the step is made.
    const bool bSave = BeginPush(nFlags, vToBlocks, vToCharas, vToItems, nToCount, vToFlags);
    // The memory for that was refused, and the history with it: there is no step to make.
    if (HistoryDepth() == 0)
        return;
    if (nFlags & LAYER_BLOCK)
        SaveAndRestore(block, bSave ? &vToBlocks.At(0) : nullptr, vFromBlocks.At(0));
    if (nFlags & LAYER_CHARA)
        SaveAndRestore(chara, bSave ? &vToCharas.At(0) : nullptr, vFromCharas.At(0));
    if (nFlags & LAYER_ITEM)
        SaveAndRestore(item, bSave ? &vToItems.At(0) : nullptr, vFromItems.At(0));
    for (int i = 1; i < nFromCount; ++i)
        ExchangeEntries(vFromBlocks, vFromCharas, vFromItems, vFromFlags, i - 1, i);
    --nFromCount;
}

void cStageDoc::Undo(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item)
{
    Step(m_vUndoBlocks, m_vUndoCharas, m_vUndoItems, m_vUndoFlags, m_nUndoCount, m_vRedoBlocks, m_vRedoCharas,
         m_vRedoItems, m_vRedoFlags, m_nRedoCount, block, chara, item);
}

void cStageDoc::Redo(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara, cCellLayer<cEdItem>& item)
{
    Step(m_vRedoBlocks, m_vRedoCharas, m_vRedoItems, m_vRedoFlags, m_nRedoCount, m_vUndoBlocks, m_vUndoCharas,
         m_vUndoItems, m_vUndoFlags, m_nUndoCount, block, chara, item);
}

void cStageDoc::ClearHistory()
{
    ReleaseAll(m_vUndoBlocks);
    ReleaseAll(m_vUndoCharas);
    ReleaseAll(m_vUndoItems);
    ReleaseAll(m_vRedoBlocks);
    ReleaseAll(m_vRedoCharas);
    ReleaseAll(m_vRedoItems);
    ReleaseAll(m_vUndoFlags);
    ReleaseAll(m_vRedoFlags);
    m_nUndoCount = 0;
    m_nRedoCount = 0;
    m_nHistoryCells = 0;
}

void cStageDoc::ForgetHistory()
{
    // No history rather than none of the editor; the lowered count is saved with the stage, as
    // when the history could not be sized at all.
    ClearHistory();
    g_Stage.m_nUndoSteps = 0;
    WriteErrorLog("InitUndo: 履歴のメモリを確保できません");
}

void cStageDoc::InitUndo(int nCount, int nPitch, int nHeight)
{
    InitUndo(nCount, nPitch, nHeight, GetFreeMemory());
}

void cStageDoc::InitUndo(int nCount, int nPitch, int nHeight, uint64_t nFreeBytes)
{
    ClearHistory();
    if (nCount <= 0)
        return;
    // Room for the live stage and both stacks; in 128 bits, so that no size wraps the comparison.
    const unsigned __int128 nStep = StepBytes(nPitch, nHeight);
    const unsigned __int128 nFree = nFreeBytes;
    if (nFree < nStep * (1 + 2 * static_cast<unsigned __int128>(nCount)))
    {
        // Below the original count, so it fits an int.
        const unsigned __int128 nFit = nFree < nStep ? 0 : (nFree - nStep) / (2 * nStep);
        nCount = static_cast<int>(nFit);
        g_Stage.m_nUndoSteps = nCount;
        DebugBox("元に戻せる回数を %d回 に強制変更！", nCount);
        if (nCount <= 0)
            return;
    }
    const size_t nCells =
        static_cast<size_t>(nPitch > 0 ? nPitch : 0) * static_cast<size_t>(nHeight > 0 ? nHeight : 0);
    try
    {
        // The entries' cells come with the pushes that write them (GiveCells).
        const size_t nEntries = static_cast<size_t>(nCount);
        m_vUndoBlocks.resize(nEntries);
        m_vUndoCharas.resize(nEntries);
        m_vUndoItems.resize(nEntries);
        m_vRedoBlocks.resize(nEntries);
        m_vRedoCharas.resize(nEntries);
        m_vRedoItems.resize(nEntries);
        m_vUndoFlags.assign(nEntries, 0);
        m_vRedoFlags.assign(nEntries, 0);
        m_nHistoryCells = nCells;
    }
    catch (const std::bad_alloc&)
    {
        // The memory figure promised more than the system would give.
        ForgetHistory();
    }
}

void cStageDoc::CopyLayers(cCellLayer<cEdBlock>& dstBlock, cCellLayer<cEdChara>& dstChara,
                           cCellLayer<cEdItem>& dstItem, const cCellLayer<cEdBlock>& srcBlock,
                           const cCellLayer<cEdChara>& srcChara, const cCellLayer<cEdItem>& srcItem,
                           int nFlags)
{
    if (nFlags & LAYER_BLOCK)
        CopyLayer(dstBlock, srcBlock);
    if (nFlags & LAYER_CHARA)
        CopyLayer(dstChara, srcChara);
    if (nFlags & LAYER_ITEM)
        CopyLayer(dstItem, srcItem);
}

void cStageDoc::RefreshRestored(cCellLayer<cEdBlock>& block, cCellLayer<cEdChara>& chara,
                                cCellLayer<cEdItem>& item, int nFlags)
{
    if (nFlags & LAYER_BLOCK)
        RefreshLayer(block);
    if (nFlags & LAYER_CHARA)
        RefreshLayer(chara);
    if (nFlags & LAYER_ITEM)
        RefreshLayer(item);
}

cMapCursor::cMapCursor() : m_pCur(nullptr), m_nCount(0)
{
    Reset();
}

void cMapCursor::Reset()
{
    m_vCells.assign(1, cCell{0, 0, 0, 0});
    m_pCur = &m_vCells[0];
    m_nCount = 0;
}

void cMapCursor::Push(int nMode)
{
    PushCursorState(m_vCells, nMode);
    m_pCur = &m_vCells.At(m_vCells.Count() - 1);
}

void cMapCursor::Pop(int nMode)
{
    PopCursorState(m_vCells, nMode);
    m_pCur = &m_vCells.At(m_vCells.Count() - 1);
}
