// The picture of the stage view: the three layers of the visible cells, the grid, the screen's
// centre marks, the stage's scroll limits and the cursor frame with the preview of a line or a
// rectangle being dragged.
#include "editor/shell/stage_view_paint.h"

#include "editor/shell/entry_draw.h"
#include "editor/shell/map_pens.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/list_index.h"
#include "project/stage.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kCell = cStageEditWnd::kCellDots;
// In this pen mode the frame takes its own colour and shows only during a drag, spanning from the
// pick start to the cursor.
constexpr int kPaintPickMode = 5;
constexpr COLORREF kBlack = 0;
constexpr COLORREF kGridColour = 0xFFFFFF;
// A COLORREF holds blue, green and red from the high byte down, so 0x2040FF is red 0xFF, green
// 0x40 and blue 0x20.
constexpr COLORREF kCentreColour = 0x2040FF;
constexpr COLORREF kLimitColour = 0x40FF20;
constexpr COLORREF kPickFrameColour = 0x8000FF;
constexpr COLORREF kCursorColour = 0xFF0080;
// The middle cell of the game's 640 x 480 screen, whatever the view's size.
constexpr int kCentreLeft = 304;
constexpr int kCentreRight = 336;
constexpr int kCentreTop = 224;
constexpr int kCentreBottom = 256;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// Equal to SB_SIMPLEID: the text goes to the single part that a status bar shows in simple mode.
constexpr int kStatusPart = 255;

// The pointer leads into the layer's own storage, so it holds only until that list is resized. An
// index outside the list gives null, which callers take as nothing to draw.
template <class L> const typename L::value_type* Entry(const L& layer, int nIndex)
{
    return IsListIndex(nIndex, layer.size()) ? &layer[static_cast<size_t>(nIndex)] : nullptr;
}

// The brush entry of one position, of the layers an edit takes, where the cell lies.
void DrawBrushAt(cBitmap& view, int nX, int nY, int nBrushIndex, bool bShift)
{
    const cStageDoc& doc = g_StageDoc;
    // The result is a set of bits, so one position can get entries of several layers. They are
    // drawn in the same order as the stage's own layers, which keeps the preview's overlaps like
    // the stage's.
    const int nLayers = mappen::EditLayers(doc, bShift);
    if (nLayers & LAYER_BLOCK)
        if (const cEdBlock* p = Entry(doc.m_vPenBlocks, nBrushIndex))
            DrawBlockCell(view, nX, nY, *p, false);
    if (nLayers & LAYER_CHARA)
        if (const cEdChara* p = Entry(doc.m_vPenCharas, nBrushIndex))
            DrawCharaCell(view, nX, nY, *p, false);
    if (nLayers & LAYER_ITEM)
        if (const cEdItem* p = Entry(doc.m_vPenItems, nBrushIndex))
            DrawItemCell(view, nX, nY, *p, true);
}

} // namespace

// Later drawing covers earlier, so the order of the steps decides what stays visible: cells, grid,
// centre marks, limits, then the cursor. Scroll values and cursor positions count cells;
// everything handed to the bitmap counts dots.
void DrawStageView(cBitmap& view, int nScrollX, int nScrollY, bool bLeftDown)
{
    view.Fill(kBlack);
    if (!g_StageDoc.m_bOpen)
        return;
    const cStage& stage = g_Stage;
    const int nColumns = view.m_nWidth / kCell;
    const int nRows = view.m_nHeight / kCell;
    auto layer = [&](const auto& cells, auto draw)
    {
        // The bounds are inclusive to fill a cell cut off at the right or bottom edge. With 32-dot
        // cells a 650-dot view has 20 whole columns, and c = 20 covers the remaining 10 dots.
        for (int r = 0; r <= nRows; ++r)
            for (int c = 0; c <= nColumns; ++c)
            {
                const int x = nScrollX + c;
                const int y = nScrollY + r;
                // This must come before the index is used: Entry checks only the list's size and
                // cannot tell a position beyond the stage's edge whose index still falls within
                // the list.
                if (!mappen::InStage(stage, x, y))
                    continue;
                const auto* p = Entry(cells, stage.CellIndex(x, y));
                if (p && !p->IsEmpty())
                    draw(c * kCell, r * kCell, *p);
            }
    };
    // Each layer crosses the whole view before the next begins, so a neighbouring block can never
    // cover a character or an item.
    layer(stage.m_vBlock, [&](int x, int y, const cEdBlock& e) { DrawBlockCell(view, x, y, e, false); });
    layer(stage.m_vChara, [&](int x, int y, const cEdChara& e) { DrawCharaCell(view, x, y, e, false); });
    layer(stage.m_vItem, [&](int x, int y, const cEdItem& e) { DrawItemCell(view, x, y, e, true); });

    view.Grid(0, 0, view.m_nWidth, view.m_nHeight, kCell, kCell, kGridColour);

    view.SetPen(PS_SOLID, 1, kCentreColour);
    view.Line(kCentreLeft, 0, kCentreLeft, kScreenHeight);
    view.Line(kCentreRight, 0, kCentreRight, kScreenHeight);
    view.Line(0, kCentreTop, kScreenWidth, kCentreTop);
    view.Line(0, kCentreBottom, kScreenWidth, kCentreBottom);

    view.SetPen(PS_SOLID, 1, kLimitColour);
    if (stage.m_nScrollLimitOn[cStage::LIMIT_LEFT])
    {
        // The line runs one dot before the limit cell. With 32-dot cells, limit 3 and scroll 1
        // give (3 - 1) * 32 - 1 = 63.
        const int x = (stage.m_nScrollLimit[cStage::LIMIT_LEFT] - nScrollX) * kCell - 1;
        view.Line(x, 0, x, kScreenHeight);
    }
    if (stage.m_nScrollLimitOn[cStage::LIMIT_RIGHT])
    {
        // The limit cell itself lies inside the limits, hence the + 1 cell. With 32-dot cells,
        // limit 10 and scroll 1 give (10 - 1 + 1) * 32 + 1 = 321.
        const int x = (stage.m_nScrollLimit[cStage::LIMIT_RIGHT] - nScrollX + 1) * kCell + 1;
        view.Line(x, 0, x, kScreenHeight);
    }
    if (stage.m_nScrollLimitOn[cStage::LIMIT_TOP])
    {
        const int y = (stage.m_nScrollLimit[cStage::LIMIT_TOP] - nScrollY) * kCell - 1;
        view.Line(0, y, kScreenWidth, y);
    }
    if (stage.m_nScrollLimitOn[cStage::LIMIT_BOTTOM])
    {
        const int y = (stage.m_nScrollLimit[cStage::LIMIT_BOTTOM] - nScrollY + 1) * kCell + 1;
        view.Line(0, y, kScreenWidth, y);
    }

    // The cursor frame and the previews.
    const cStageDoc& doc = g_StageDoc;
    // The pointer is followed untested, so it must point at a cell whenever a stage is open.
    const cMapCursor::cCell& cursor = *g_MapCursor.m_pCur;
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    view.SetPen(PS_SOLID, 2, doc.m_nPenMode == kPaintPickMode ? kPickFrameColour : kCursorColour);
    // Turns a stage cell into view dots. The result is negative for a cell left of or above the
    // scroll origin.
    auto at = [&](int nX, int nY, int& x, int& y)
    {
        x = (nX - nScrollX) * kCell;
        y = (nY - nScrollY) * kCell;
    };
    int x = 0, y = 0;
    at(cursor.m_nX, cursor.m_nY, x, y);
    switch (doc.m_nPenMode)
    {
        case 0:
            view.FrameRect(x, y, doc.m_nPenW * kCell, doc.m_nPenH * kCell);
            break;
        case 1:
            // Both conditions are needed: a drag flag still set after the button is up gives the
            // plain cursor frame. The else below belongs to this test, not to the one inside the
            // loop.
            if (doc.m_bDragging && bLeftDown)
                for (const mappen::cLinePoint& p :
                     mappen::LinePoints(doc.m_nLineX, doc.m_nLineY, cursor.m_nX, cursor.m_nY, doc.m_nPenW))
                {
                    if (!mappen::InStage(stage, p.m_nX, p.m_nY))
                        continue;
                    at(p.m_nX, p.m_nY, x, y);
                    // LinePoints gets only the pen's width, and the brush column serves directly
                    // as the index into the pen lists.
                    DrawBrushAt(view, x, y, p.m_nBrushColumn, bShift);
                    view.FrameRect(x, y, kCell, kCell);
                }
            else
                view.FrameRect(x, y, kCell, kCell);
            break;
        case 2:
            if (doc.m_bDragging && bLeftDown)
            {
                for (const mappen::cRectCell& c :
                     mappen::RectCells(stage, doc.m_nRectX, doc.m_nRectY, cursor.m_nX, cursor.m_nY,
                                       doc.m_nPenW, doc.m_nPenH))
                {
                    at(c.m_nX, c.m_nY, x, y);
                    DrawBrushAt(view, x, y, c.m_nBrushIndex, bShift);
                }
                // The smaller coordinates give the upper left corner whichever way the drag went,
                // and both end cells count. A drag from column 7 to column 4 starts at 4 and is |4
                // - 7| + 1 = 4 cells wide.
                at(std::min(doc.m_nRectX, cursor.m_nX), std::min(doc.m_nRectY, cursor.m_nY), x, y);
                view.FrameRect(x, y, (std::abs(cursor.m_nX - doc.m_nRectX) + 1) * kCell,
                               (std::abs(cursor.m_nY - doc.m_nRectY) + 1) * kCell);
            }
            else
                view.FrameRect(x, y, kCell, kCell);
            break;
        case kPaintPickMode:
            // Unlike the line and rectangle pens, this looks at the drag flag alone, not at the
            // left button.
            if (doc.m_bDragging)
            {
                at(std::min(doc.m_nPickX, cursor.m_nX), std::min(doc.m_nPickY, cursor.m_nY), x, y);
                view.FrameRect(x, y, (std::abs(cursor.m_nX - doc.m_nPickX) + 1) * kCell,
                               (std::abs(cursor.m_nY - doc.m_nPickY) + 1) * kCell);
            }
            break;
        default:
            view.FrameRect(x, y, kCell, kCell);
            break;
    }
    view.DeletePen();
}

// The picture is built in the control's off-screen surface and reaches the window in one copy, so
// half-drawn layers never show. The status text is renewed with each paint while a stage is open.
void cStageEditWnd::OnPaint()
{
    if (!m_bSetUp)
        return;
    cBitmap& view = m_CtrlPicture.m_Surface;
    if (view.m_hDC == nullptr)
        return;
    DrawStageView(view, m_nScrollX, m_nScrollY, m_Mouse.m_bLeftDown != 0);
    if (m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, view.m_nWidth, view.m_nHeight, view.m_hDC, 0, 0,
               SRCCOPY);
    if (!g_StageDoc.m_bOpen)
        return;
    const cMapCursor::cCell& cursor = *g_MapCursor.m_pCur;
    if (m_hStatusBar)
    {
        char szText[64];
        std::snprintf(szText, sizeof szText, "座標 (%d,%d)", cursor.m_nX, cursor.m_nY);
        // SendMessageA returns only after the bar has handled the text, so a local buffer is
        // enough.
        SendMessageA(m_hStatusBar, SB_SETTEXTA, kStatusPart, reinterpret_cast<LPARAM>(szText));
    }
}
