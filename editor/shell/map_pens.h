// What the stage view's pens and the right-button pick do to the stage's three placement layers and
// to the document's brush, apart from the window: each works on cells of the stage only, takes
// the layers that Shift or the palette kind name, and leaves the undo step and the repaint to its
// caller.
#pragma once

#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"
#include "project/stage.h"

#include <vector>

class cStageDoc;

namespace mappen
{

// LAYER_ALL with Shift, else the layer of the palette kind.
int EditLayers(const cStageDoc& doc, bool bShift);
bool InStage(const cStage& stage, int nX, int nY);

// Copies one brush position into the cell, in each named layer whose brush holds that position.
void PaintCell(cStage& stage, const cStageDoc& doc, bool bShift, int nX, int nY, int nBrushIndex);
// The whole brush from the cell on, cut at the stage's last column and row.
void Stamp(cStage& stage, const cStageDoc& doc, bool bShift, int nX, int nY);

// The cells of a line and the brush column each takes: at most 200 points from the start cell's
// centre, with the common line stepper at speed 1; the cell a step reached is the last one.
struct cLinePoint
{
    int m_nX;
    int m_nY;
    int m_nBrushColumn;
};
std::vector<cLinePoint> LinePoints(int nX0, int nY0, int nX1, int nY1, int nBrushWidth);
void Line(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1);

// The brush index of each cell of a rectangle given by two corners in any order: the brush is
// tiled from its top-left entry.
struct cRectCell
{
    int m_nX;
    int m_nY;
    int m_nBrushIndex;
};
std::vector<cRectCell> RectCells(const cStage& stage, int nX0, int nY0, int nX1, int nY1, int nBrushWidth,
                                 int nBrushHeight);
void Rect(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1);

// The flood fill's state: the entry it replaces, the cells it visited (one per addressable cell)
// and the depth the recursion it mirrors has reached.
struct cFillState
{
    cEdBlock* m_pBlock;
    cEdChara* m_pChara;
    cEdItem* m_pItem;
    std::vector<int>* m_pVisited;
};
// Fills from the cell in the palette kind's layer: neighbours left, right, up, down, the brush
// position wrapping, nothing deeper than 5000 calls. Character mode keeps only the last player.
// The number of cells filled; -1 when the visited buffer could not be had.
int Fill(cStage& stage, const cStageDoc& doc, int nX, int nY, const cFillState& state);

// The rectangle between the pick start and the cell copied into the brush (refilled with empty
// entries first); cells outside the stage stay empty.
void CopyToBrush(const cStage& stage, cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1);
// Every cell of the rectangle emptied.
void Erase(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1);
// Characters of the rectangle turned round, except those that inherit their facing.
void Turn(cStage& stage, const cStageDoc& doc, bool bShift, int nX0, int nY0, int nX1, int nY1);

} // namespace mappen
