/*
 * Writes entries of the document's brush into cells of a stage's block, character and item layers,
 * empties or turns cells, and copies cells back into the brush. Line, Rect and Stamp work out
 * pairs of cell and brush index and hand them to PaintCell, which picks the layers through
 * EditLayers and does the bounds checks. Fill works on one layer with a stack of its own, while
 * Erase and Turn first cut their rectangle to the stage with StageRect. The brush is a flat list
 * read as column + row * m_nPenW, the layout that CopyToBrush writes.
 */
#include "editor/shell/map_pens.h"

#include "common/path_helpers.h"
#include "editor/shell/stage_doc.h"
#include "project/list_index.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace mappen
{

namespace
{

// Counts points, not steps: the 200th point lies 199 steps from the start, and a longer line
// simply ends there.
constexpr int kLinePoints = 200;
// A cell reached at depth 5000 is refused, so depths 0 to 4999 are filled. A refused cell is not
// marked visited, so a shorter path may still fill it later.
constexpr int kFillDepth = 5000;
// The character's inherit flag of its facing ("右向き").
constexpr size_t kFacingGroup = 5;

// Calls f(layer of that kind, brush of that kind) for each layer of nLayers.
template <class F> void ForLayers(cStage& stage, const cStageDoc& doc, int nLayers, F f)
{
    // Separate tests instead of a switch, because the value is a mask and LAYER_ALL has to reach
    // all three layers.
    if (nLayers & LAYER_BLOCK)
        f(stage.m_vBlock, doc.m_vPenBlocks);
    if (nLayers & LAYER_CHARA)
        f(stage.m_vChara, doc.m_vPenCharas);
    if (nLayers & LAYER_ITEM)
        f(stage.m_vItem, doc.m_vPenItems);
}

// Overloads let FillLayer compare entries of any kind with one call; blocks go through
// BlocksEqual, the other two through their own operator.
bool SameEntry(const cEdBlock& a, const cEdBlock& b)
{
    return BlocksEqual(a, b);
}
bool SameEntry(const cEdChara& a, const cEdChara& b)
{
    return a == b;
}
bool SameEntry(const cEdItem& a, const cEdItem& b)
{
    return a == b;
}

// The recursion of the fill, one frame per call, run on its own stack: the same cells in the same
// order, without 5000 nested calls on the window's thread.
template <class T>
int FillLayer(cStage& stage, cCellLayer<T>& layer, const cVector<T>& brush, int nBrushW, int nBrushH, int nX,
              int nY, const T& target, std::vector<int>& visited)
{
    // m_nNext is the frame's progress: -1 before the cell has been looked at, 0 to 3 for the
    // neighbour to try next, 4 when all four are done. m_nBx and m_nBy are the brush column and
    // row this cell takes.
    struct cFrame
    {
        int m_nX, m_nY, m_nBx, m_nBy, m_nDepth, m_nNext;
    };
    std::vector<cFrame> stack;
    // The start cell takes brush entry (0, 0) wherever it lies in the stage, so the pattern is
    // anchored to the clicked cell.
    stack.push_back({nX, nY, 0, 0, 0, -1});
    int nFilled = 0;
    while (!stack.empty())
    {
        cFrame& f = stack.back();
        if (f.m_nNext < 0)
        {
            const int nCell = stage.CellIndex(f.m_nX, f.m_nY);
            // The two index tests must come first, since the later ones read visited and layer at
            // that index.
            if (!IsListIndex(nCell, visited.size()) || !IsListIndex(nCell, layer.size()) ||
                visited[static_cast<size_t>(nCell)] != 0 || f.m_nDepth >= kFillDepth ||
                !SameEntry(layer[static_cast<size_t>(nCell)], target))
            {
                stack.pop_back();
                continue;
            }
            const int nBrush = f.m_nBx + f.m_nBy * nBrushW;
            // With no brush entry at this position the cell keeps its content, yet it is still
            // marked and counted, and the fill goes on through it.
            if (IsListIndex(nBrush, brush.size()))
                layer[static_cast<size_t>(nCell)] = brush[static_cast<size_t>(nBrush)];
            // The mark is what stops a second visit: a brush entry equal to the target would
            // otherwise make the written cell match again.
            visited[static_cast<size_t>(nCell)] = 1;
            ++nFilled;
            f.m_nNext = 0;
            continue;
        }
        if (f.m_nNext == 4)
        {
            stack.pop_back();
            continue;
        }
        // The neighbour is built as a copy because push_back may move the vector's storage and
        // leave f dangling; f is not used after the push.
        cFrame next{f.m_nX, f.m_nY, f.m_nBx, f.m_nBy, f.m_nDepth + 1, -1};
        switch (f.m_nNext++)
        {
            case 0:
                --next.m_nX;
                // The brush position moves with the cell and wraps: with a brush 3 wide, a step
                // left from column 0 gives 2, and a step right from column 2 gives 0.
                next.m_nBx = next.m_nBx - 1 < 0 ? nBrushW - 1 : next.m_nBx - 1;
                break;
            case 1:
                ++next.m_nX;
                next.m_nBx = next.m_nBx + 1 >= nBrushW ? 0 : next.m_nBx + 1;
                break;
            case 2:
                --next.m_nY;
                next.m_nBy = next.m_nBy - 1 < 0 ? nBrushH - 1 : next.m_nBy - 1;
                break;
            default:
                ++next.m_nY;
                next.m_nBy = next.m_nBy + 1 >= nBrushH ? 0 : next.m_nBy + 1;
                break;
        }
        if (InStage(stage, next.m_nX, next.m_nY))
            stack.push_back(next);
    }
    return nFilled;
}

// The rectangle of two corners in any order, cut to the stage; false when nothing is left.
bool StageRect(const cStage& stage, int nX0, int nY0, int nX1, int nY1, int& nLeft, int& nTop, int& nRight,
               int& nBottom)
{
    // Example: corners (7, 2) and (-3, 5) on a stage 6 wide and 5 high give left 0, top 2, right
    // 5, bottom 4.
    nLeft = std::max(std::min(nX0, nX1), 0);
    nTop = std::max(std::min(nY0, nY1), 0);
    nRight = std::min(std::max(nX0, nX1), stage.m_nWidth - 1);
    nBottom = std::min(std::max(nY0, nY1), stage.m_nHeight - 1);
    // A rectangle wholly outside ends up reversed: columns -4 to -2 become left 0 and right -2, so
    // the result is false.
    return nLeft <= nRight && nTop <= nBottom;
}

} // namespace

int EditLayers(const cStageDoc& doc, bool bShift)
{
    if (bShift)
        return LAYER_ALL;
    switch (doc.m_nPaletteMode)
    {
        case 1:
            return LAYER_CHARA;
        case 2:
            return LAYER_ITEM;
        default:
            return LAYER_BLOCK;
    }
}

bool InStage(const cStage& stage, int nX, int nY)
{
    // Tests against the width, not the pitch, so addressable cells beyond the visible columns do
    // not count as part of the stage.
    return nX >= 0 && nY >= 0 && nX < stage.m_nWidth && nY < stage.m_nHeight;
}

void PaintCell(cStage& stage, const cStageDoc& doc, bool bShift, int nX, int nY, int nBrushIndex)
{
    // Callers rely on this silent return: Stamp, Line and Rect can pass negative cells and do not
    // check them first.
    if (!InStage(stage, nX, nY))
        return;
    const int nCell = stage.CellIndex(nX, nY);
    ForLayers(stage, doc, EditLayers(doc, bShift),
              [&](auto& layer, const auto& brush)
              {
                  // The index is checked for each layer by itself, because with Shift the three
                  // brushes can differ in length; a layer whose brush is too short is left alone.
                  if (IsListIndex(nBrushIndex, brush.size()) && IsListIndex(nCell, layer.size()))
                      layer[static_cast<size_t>(nCell)] = brush[static_cast<size_t>(nBrushIndex)];
              });
}

void Stamp(cStage& stage, const cStageDoc& doc, bool bShift, int nX, int nY)
{
    for (int i = 0; i < doc.m_nPenH && nY + i < stage.m_nHeight; ++i)
        for (int j = 0; j < doc.m_nPenW && nX + j < stage.m_nWidth; ++j)
            PaintCell(stage, doc, bShift, nX + j, nY + i, j + i * doc.m_nPenW);
}

std::vector<cLinePoint> LinePoints(int nX0, int nY0, int nX1, int nY1, int nBrushWidth)
{
    std::vector<cLinePoint> points;
    // Starting from the cell's centre makes the truncation below give the start cell itself.
    double dX = nX0 + 0.5;
    double dY = nY0 + 0.5;
    int nColumn = 0;
    bool bArrived = false;
    for (int i = 0; i < kLinePoints; ++i)
    {
        points.push_back({static_cast<int>(dX), static_cast<int>(dY), nColumn});
        if (++nColumn >= nBrushWidth)
            nColumn = 0;
        // Tested after the push, so the cell that the arriving step reached is recorded before the
        // loop ends.
        if (bArrived)
            break;
        bArrived = ApproachTarget(dX, dY, nX1, nY1, 1.0);
    }
    return points;
}

void Line(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1)
{
    // The column is passed as the brush index, so a line draws with the first row of the brush
    // only.
    for (const cLinePoint& p : LinePoints(nX0, nY0, nX1, nY1, doc.m_nPenW))
        PaintCell(stage, doc, bShift, p.m_nX, p.m_nY, p.m_nBrushColumn);
}

std::vector<cRectCell> RectCells(const cStage& stage, int nX0, int nY0, int nX1, int nY1, int nBrushWidth,
                                 int nBrushHeight)
{
    std::vector<cRectCell> cells;
    const int nLeft = std::min(nX0, nX1);
    const int nTop = std::min(nY0, nY1);
    // Both corners belong to the rectangle: columns 4 and 2 give a width of 3.
    const int nWidth = std::abs(nX1 - nX0) + 1;
    const int nHeight = std::abs(nY1 - nY0) + 1;
    int nBrushRow = 0;
    // Only the right and bottom sides are cut here. Cells left of or above the stage stay in the
    // list so that the tiling keeps its anchor at the rectangle's corner; PaintCell drops them.
    for (int i = 0; i < nHeight && nTop + i < stage.m_nHeight; ++i)
    {
        int nBrushColumn = 0;
        for (int j = 0; j < nWidth && nLeft + j < stage.m_nWidth; ++j)
        {
            cells.push_back({nLeft + j, nTop + i, nBrushRow * nBrushWidth + nBrushColumn});
            if (++nBrushColumn >= nBrushWidth)
                nBrushColumn = 0;
        }
        if (++nBrushRow >= nBrushHeight)
            nBrushRow = 0;
    }
    return cells;
}

void Rect(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1)
{
    for (const cRectCell& c : RectCells(stage, nX0, nY0, nX1, nY1, doc.m_nPenW, doc.m_nPenH))
        PaintCell(stage, doc, bShift, c.m_nX, c.m_nY, c.m_nBrushIndex);
}

int Fill(cStage& stage, const cStageDoc& doc, int nX, int nY, const cFillState& state)
{
    if (!InStage(stage, nX, nY))
        return 0;
    // Sized by the pitch, because visited is indexed with CellIndex just as the layers are.
    const size_t nCells = static_cast<size_t>(stage.m_nPitch) * static_cast<size_t>(stage.m_nHeight);
    std::vector<int>& visited = *state.m_pVisited;
    try
    {
        visited.assign(nCells, 0);
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    const int nCell = stage.CellIndex(nX, nY);
    // At least 1, or the wrap in FillLayer would produce a brush position of -1 for an empty
    // brush.
    const int nW = std::max(doc.m_nPenW, 1);
    const int nH = std::max(doc.m_nPenH, 1);
    int nFilled = 0;
    switch (EditLayers(doc, false))
    {
        case LAYER_BLOCK:
            if (!IsListIndex(nCell, stage.m_vBlock.size()))
                break;
            *state.m_pBlock = stage.m_vBlock[static_cast<size_t>(nCell)];
            // The target has to be the copy held in state: the start cell is overwritten first,
            // and a reference into the layer would then compare against the new entry.
            nFilled =
                FillLayer(stage, stage.m_vBlock, doc.m_vPenBlocks, nW, nH, nX, nY, *state.m_pBlock, visited);
            break;
        case LAYER_CHARA:
            if (!IsListIndex(nCell, stage.m_vChara.size()))
                break;
            *state.m_pChara = stage.m_vChara[static_cast<size_t>(nCell)];
            nFilled =
                FillLayer(stage, stage.m_vChara, doc.m_vPenCharas, nW, nH, nX, nY, *state.m_pChara, visited);
            // Runs after the fill, which may have written a player into many cells; nFilled still
            // counts them all.
            stage.KeepOnePlayer();
            break;
        default:
            if (!IsListIndex(nCell, stage.m_vItem.size()))
                break;
            *state.m_pItem = stage.m_vItem[static_cast<size_t>(nCell)];
            nFilled =
                FillLayer(stage, stage.m_vItem, doc.m_vPenItems, nW, nH, nX, nY, *state.m_pItem, visited);
            break;
    }
    visited.clear();
    visited.shrink_to_fit();
    return nFilled;
}

void CopyToBrush(const cStage& stage, cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1)
{
    const int nLeft = std::min(nX0, nX1);
    const int nTop = std::min(nY0, nY1);
    // The brush size comes from the document, so the caller sets m_nPenW and m_nPenH to the picked
    // rectangle beforehand. The second corner serves only to find the top left cell.
    const int nW = doc.m_nPenW;
    const int nH = doc.m_nPenH;
    const size_t nCount = static_cast<size_t>(std::max(nW, 0)) * static_cast<size_t>(std::max(nH, 0));
    const int nLayers = EditLayers(doc, bShift);
    auto copy = [&](const auto& layer, auto& brush)
    {
        using T = typename std::decay_t<decltype(brush)>::value_type;
        brush.assign(nCount, T());
        for (int i = 0; i < nH; ++i)
            for (int j = 0; j < nW; ++j)
            {
                if (!InStage(stage, nLeft + j, nTop + i))
                    continue;
                const int nCell = stage.CellIndex(nLeft + j, nTop + i);
                if (IsListIndex(nCell, layer.size()))
                    brush[static_cast<size_t>(j + i * nW)] = layer[static_cast<size_t>(nCell)];
            }
    };
    // ForLayers cannot be used here: it passes a writable layer and a const brush, the reverse of
    // what this copy needs.
    if (nLayers & LAYER_BLOCK)
        copy(stage.m_vBlock, doc.m_vPenBlocks);
    if (nLayers & LAYER_CHARA)
        copy(stage.m_vChara, doc.m_vPenCharas);
    if (nLayers & LAYER_ITEM)
        copy(stage.m_vItem, doc.m_vPenItems);
}

void Erase(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1)
{
    int nLeft, nTop, nRight, nBottom;
    if (!StageRect(stage, nX0, nY0, nX1, nY1, nLeft, nTop, nRight, nBottom))
        return;
    ForLayers(stage, doc, EditLayers(doc, bShift),
              [&](auto& layer, const auto&)
              {
                  using T = typename std::decay_t<decltype(layer)>::value_type;
                  for (int y = nTop; y <= nBottom; ++y)
                      for (int x = nLeft; x <= nRight; ++x)
                      {
                          const int nCell = stage.CellIndex(x, y);
                          if (IsListIndex(nCell, layer.size()))
                              layer[static_cast<size_t>(nCell)] = T();
                      }
              });
}

void Turn(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1)
{
    // Shift allows the turn in any palette mode, but only the character layer is touched either
    // way.
    if (!bShift && doc.m_nPaletteMode != 1)
        return;
    int nLeft, nTop, nRight, nBottom;
    if (!StageRect(stage, nX0, nY0, nX1, nY1, nLeft, nTop, nRight, nBottom))
        return;
    for (int y = nTop; y <= nBottom; ++y)
        for (int x = nLeft; x <= nRight; ++x)
        {
            const int nCell = stage.CellIndex(x, y);
            if (!IsListIndex(nCell, stage.m_vChara.size()))
                continue;
            cEdChara& chara = stage.m_vChara[static_cast<size_t>(nCell)];
            // A flag list too short to hold the facing flag counts as not inheriting, so that
            // character is turned.
            if (chara.m_bbInherit.size() > kFacingGroup && chara.m_bbInherit[kFacingGroup] != 0)
                continue;
            chara.m_bRight = chara.m_bRight ? 0 : 1;
        }
}

} // namespace mappen
