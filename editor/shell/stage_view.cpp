// The stage view of the stage editor window: the cursor cell, the mouse editing with the five pens
// and the right-button pick, the drags that leave the view, and the view's picture.
#include "common/logs.h"
#include "common/message_box.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/map_pens.h"
#include "editor/shell/palette_wnd.h"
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

// The value of m_nPenMode while a right-button pick is held. It lies outside the 0 to 3 that
// PenModeOfTool returns, so a pick is never mistaken for a pen.
constexpr int kPickMode = 5;
bool ShiftHeld()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

// Gives the mode to return to when a pick ends: pens 0 to 2 keep their own number, and the fill
// and edit pens, like any number out of range, share mode 3.
int PenModeOfTool(int nPen)
{
    return nPen >= 0 && nPen <= 2 ? nPen : 3;
}

// m_pCur is not tested, so it must point to a cell before any mouse, key or frame handling runs.
cMapCursor::cCell& Cursor()
{
    return *g_MapCursor.m_pCur;
}

// The shown cursor while a slow step runs.
class cWaitCursor
{
public:
    // Tied to the scope, so every way out of a slow step, early returns included, brings the arrow
    // back.
    cWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
    ~cWaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
};

// The index is checked against the layer's own size, so a layer shorter than the map counts as
// empty there.
template <class L> bool Occupied(const L& layer, int nCell)
{
    return IsListIndex(nCell, layer.size()) && !layer[static_cast<size_t>(nCell)].IsEmpty();
}

} // namespace

void cStageEditWnd::UpdateCursorCell(bool bClamp)
{
    int x = m_Mouse.m_nX;
    int y = m_Mouse.m_nY;
    const int nWidth = m_rcView.right;
    const int nHeight = m_rcView.bottom;
    const bool bInside = x >= 0 && y >= 0 && x < nWidth && y < nHeight;
    // The cursor cell keeps its last value, so handlers that run next still see a cell of the
    // stage.
    if (!bClamp && !bInside)
        return;
    if (!bInside)
    {
        // The upper bound is held at 0 or more because std::clamp requires it not to be below the
        // lower one, which an empty view would break.
        x = std::clamp(x, 0, std::max(nWidth - 1, 0));
        y = std::clamp(y, 0, std::max(nHeight - 1, 0));
    }
    // With m_nScrollX at 10, a mouse x of 70 gives 10 + 70 / 32 = column 12, whose left edge in
    // the view is then (12 - 10) x 32 = 64.
    int nX = m_nScrollX + x / kCellDots;
    int nY = m_nScrollY + y / kCellDots;
    if (!bInside)
    {
        // A second clamp is needed because a stage smaller than the view ends before the view's
        // edge does.
        nX = std::clamp(nX, 0, std::max(g_Stage.m_nWidth - 1, 0));
        nY = std::clamp(nY, 0, std::max(g_Stage.m_nHeight - 1, 0));
    }
    else if (!mappen::InStage(g_Stage, nX, nY))
        return;
    cMapCursor::cCell& cell = Cursor();
    cell.m_nX = nX;
    cell.m_nY = nY;
    cell.m_nViewX = (nX - m_nScrollX) * kCellDots;
    cell.m_nViewY = (nY - m_nScrollY) * kCellDots;
}

void cStageEditWnd::OnMouse(UINT uMsg)
{
    if (!g_StageDoc.m_bOpen)
        return;
    // Comes first, because the pens and the pick take their position from the cursor cell and not
    // from the message.
    UpdateCursorCell(false);
    if (uMsg == WM_LBUTTONDOWN)
        g_StageDoc.m_bStageChanged = 1;
    // While a pick is held the pens get no messages, so a left press cannot draw in the middle of
    // it.
    if (g_StageDoc.m_nPenMode != kPickMode && g_StageDoc.m_nPen >= 0 && g_StageDoc.m_nPen < 5)
    {
        const PenHandler pfnPen = m_pfnPens[g_StageDoc.m_nPen];
        (this->*pfnPen)(uMsg);
    }
    // Windows sends the double click in place of the second button-down, so no new pick starts;
    // the release that follows finds no pick mode and is ignored by OnPick.
    if (uMsg == WM_RBUTTONDBLCLK)
        EditEntryAtCursor();
    else
        OnPick(uMsg);
    if (uMsg == WM_LBUTTONDOWN || uMsg == WM_RBUTTONDOWN)
        SetFocus(m_hWnd);
}

void cStageEditWnd::PaintCell(int nX, int nY, int nBrushIndex)
{
    mappen::PaintCell(g_Stage, g_StageDoc, ShiftHeld(), nX, nY, nBrushIndex);
}

void cStageEditWnd::PenStamp(UINT uMsg)
{
    if (uMsg == WM_LBUTTONUP)
        m_bStroke = 0;
    if (uMsg == WM_LBUTTONDOWN)
    {
        // Recorded once per press, so a whole stroke is undone in one step. All layers are taken
        // because Shift is read anew at each move and may change which layers are stamped during
        // the stroke.
        PushUndo(LAYER_ALL);
        m_bStroke = 1;
    }
    else if (uMsg != WM_MOUSEMOVE || !m_Mouse.m_bLeftDown || !m_bStroke)
    {
        // A move with the button up also ends the stroke, which covers a release that never
        // reached the view.
        if (uMsg == WM_MOUSEMOVE)
            m_bStroke = 0;
        return;
    }
    mappen::Stamp(g_Stage, g_StageDoc, ShiftHeld(), Cursor().m_nX, Cursor().m_nY);
    RedrawPalettes();
}

// The press only notes the starting cell; the map changes at the release. A release without a
// noted press does nothing, because m_bDragging is 0.
void cStageEditWnd::PenLine(UINT uMsg)
{
    cStageDoc& doc = g_StageDoc;
    if (uMsg == WM_LBUTTONDOWN)
    {
        doc.m_nLineX = Cursor().m_nX;
        doc.m_nLineY = Cursor().m_nY;
        doc.m_bDragging = 1;
    }
    else if (uMsg == WM_LBUTTONUP && doc.m_bDragging)
    {
        cWaitCursor wait;
        // Read once, so the layers recorded for undo are the same ones the edit changes.
        const bool bShift = ShiftHeld();
        PushUndo(mappen::EditLayers(doc, bShift));
        mappen::Line(g_Stage, doc, bShift, doc.m_nLineX, doc.m_nLineY, Cursor().m_nX, Cursor().m_nY);
        RedrawPalettes();
        doc.m_bDragging = 0;
    }
}

void cStageEditWnd::PenRect(UINT uMsg)
{
    cStageDoc& doc = g_StageDoc;
    if (uMsg == WM_LBUTTONDOWN)
    {
        doc.m_nRectX = Cursor().m_nX;
        doc.m_nRectY = Cursor().m_nY;
        doc.m_bDragging = 1;
    }
    if ((uMsg == WM_LBUTTONDOWN || (uMsg == WM_MOUSEMOVE && m_Mouse.m_bLeftDown)) && doc.m_bDragging)
    {
        // Both end cells count, and the drag may go in either direction: from column 7 back to
        // column 3 gives 4 + 1 = 5, and a press without a move gives 1.
        doc.m_nRectW = std::abs(Cursor().m_nX - doc.m_nRectX) + 1;
        doc.m_nRectH = std::abs(Cursor().m_nY - doc.m_nRectY) + 1;
    }
    else if (uMsg == WM_LBUTTONUP && doc.m_bDragging)
    {
        cWaitCursor wait;
        const bool bShift = ShiftHeld();
        PushUndo(mappen::EditLayers(doc, bShift));
        // The corners are passed unsorted, the press first and the cursor second; the width and
        // height kept above are not used for the edit.
        mappen::Rect(g_Stage, doc, bShift, doc.m_nRectX, doc.m_nRectY, Cursor().m_nX, Cursor().m_nY);
        RedrawPalettes();
        doc.m_bDragging = 0;
    }
}

void cStageEditWnd::PenFill(UINT uMsg)
{
    if (uMsg != WM_LBUTTONDOWN)
        return;
    cWaitCursor wait;
    // The fill acts on the palette kind's layer alone, Shift or not.
    PushUndo(mappen::EditLayers(g_StageDoc, false));
    // The fill works in members of the window, which it reaches through these pointers.
    const mappen::cFillState state{&m_FillBlock, &m_FillChara, &m_FillItem, &m_vFillVisited};
    // A negative result is reported as lack of memory; the undo step has been recorded by then.
    if (mappen::Fill(g_Stage, g_StageDoc, Cursor().m_nX, Cursor().m_nY, state) < 0)
    {
        OutOfMemory();
        return;
    }
    RedrawPalettes();
}

void cStageEditWnd::PenEdit(UINT uMsg)
{
    if (uMsg == WM_LBUTTONDOWN)
        EditEntryAtCursor();
}

void cStageEditWnd::OnPick(UINT uMsg)
{
    cStageDoc& doc = g_StageDoc;
    // Starts the pick: its first corner is fixed here, the palette selection is dropped, and the
    // pen mode shuts out the pens until the pick ends.
    if (uMsg == WM_RBUTTONDOWN)
    {
        doc.m_nPickX = Cursor().m_nX;
        doc.m_nPickY = Cursor().m_nY;
        doc.m_nPenMode = kPickMode;
        doc.m_nSelEntry = -1;
        doc.m_bDragging = 1;
    }
    // OnMouse passes left-button messages and plain moves here too, so anything outside a held
    // pick stops at this point.
    if (doc.m_nPenMode != kPickMode || !doc.m_bDragging)
        return;
    if (uMsg == WM_RBUTTONDOWN || uMsg == WM_MOUSEMOVE)
    {
        doc.m_nPenW = std::abs(Cursor().m_nX - doc.m_nPickX) + 1;
        doc.m_nPenH = std::abs(Cursor().m_nY - doc.m_nPickY) + 1;
    }
    else if (uMsg == WM_RBUTTONUP)
    {
        {
            // The inner block ends the wait cursor before the palettes are redrawn.
            cWaitCursor wait;
            mappen::CopyToBrush(g_Stage, doc, ShiftHeld(), doc.m_nPickX, doc.m_nPickY, Cursor().m_nX,
                                Cursor().m_nY);
        }
        doc.m_nPenMode = PenModeOfTool(doc.m_nPen);
        RedrawPalettes();
        doc.m_bDragging = 0;
    }
}

// Works on the rectangle between the pick's first corner and the present cursor cell. Q and R
// leave the pick running, so the release still copies the cells to the brush as they are by then.
// A key that is not handled returns before the stage is marked as changed.
bool cStageEditWnd::OnPickKey(WPARAM wKey)
{
    cStageDoc& doc = g_StageDoc;
    if (doc.m_nPenMode != kPickMode || !doc.m_bOpen)
        return false;
    const bool bShift = ShiftHeld();
    const int nX = Cursor().m_nX;
    const int nY = Cursor().m_nY;
    switch (wKey)
    {
        case 'Q':
            PushUndo(mappen::EditLayers(doc, bShift));
            mappen::Erase(g_Stage, doc, bShift, doc.m_nPickX, doc.m_nPickY, nX, nY);
            break;
        case 'R':
            PushUndo(mappen::EditLayers(doc, bShift));
            mappen::Turn(g_Stage, doc, bShift, doc.m_nPickX, doc.m_nPickY, nX, nY);
            break;
        case 'D':
            PushUndo(mappen::EditLayers(doc, bShift));
            // The copy has to come before the erase, which would otherwise leave the brush nothing
            // to take. One undo step covers the whole cut.
            mappen::CopyToBrush(g_Stage, doc, bShift, doc.m_nPickX, doc.m_nPickY, nX, nY);
            mappen::Erase(g_Stage, doc, bShift, doc.m_nPickX, doc.m_nPickY, nX, nY);
            // The pick is over: the release that follows changes nothing.
            doc.m_nPenMode = PenModeOfTool(doc.m_nPen);
            doc.m_bDragging = 0;
            RedrawPalettes();
            break;
        default:
            return false;
    }
    doc.m_bStageChanged = 1;
    return true;
}

void cStageEditWnd::EditEntryAtCursor()
{
    cStageDoc& doc = g_StageDoc;
    const int nX = Cursor().m_nX;
    const int nY = Cursor().m_nY;
    if (!doc.m_bOpen || !mappen::InStage(g_Stage, nX, nY))
        return;
    const int nCell = g_Stage.CellIndex(nX, nY);
    const bool abOccupied[3] = {Occupied(g_Stage.m_vBlock, nCell), Occupied(g_Stage.m_vChara, nCell),
                                Occupied(g_Stage.m_vItem, nCell)};
    // One row per palette kind, listing the layers in the order they are tried (0 block, 1
    // character, 2 item). In character mode, a cell holding a block and an item opens the item,
    // since row 1 is 1, 2, 0.
    static const int s_anOrder[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
    // Keeps the row index inside the table whatever the mode holds.
    const int nMode = std::clamp(doc.m_nPaletteMode, 0, 2);
    int nKind = -1;
    for (int nTry : s_anOrder[nMode])
        if (abOccupied[nTry])
        {
            nKind = nTry;
            break;
        }
    if (nKind < 0)
        return;
    // When the kind is already the current one, the previous mode is set equal to it, so the
    // refresh after the edit finds no difference and switches nothing back.
    if (nKind != doc.m_nPaletteMode)
        doc.SwitchPaletteMode(nKind);
    else
        doc.m_nPrevPaletteMode = doc.m_nPaletteMode;
    // AfterEntryEdit reads this later to return the focus to the stage window and not to a
    // palette. Of the three entry pointers, only the one of the opened kind is set again below.
    doc.m_nEditContext = EDIT_PLACED;
    doc.m_pEditBlock = nullptr;
    doc.m_pEditChara = nullptr;
    doc.m_pEditItem = nullptr;
    // A placed entry's window is held by the stage palette window of its kind.
    static constexpr int kStageSlots[3] = {PAL_STAGE_BLOCK, PAL_STAGE_CHARA, PAL_STAGE_ITEM};
    // Null when that palette window is not open; the calls below then pass the empty local slot,
    // so no member is read through a null owner.
    auto* pOwner = static_cast<cPaletteWnd*>(m_pPaletteWnd[kStageSlots[nKind]]);
    cPropSheet* pNoSlot = nullptr;
    switch (nKind)
    {
        case 0:
            // Points into the stage's own layer and not to a copy, so it holds only as long as
            // that layer is neither resized nor replaced.
            doc.m_pEditBlock = &g_Stage.m_vBlock[static_cast<size_t>(nCell)];
            OpenBlockDataWnd(pOwner, pOwner ? pOwner->m_pBlockDataWnd : pNoSlot);
            break;
        case 1:
            doc.m_pEditChara = &g_Stage.m_vChara[static_cast<size_t>(nCell)];
            OpenCharaDataWnd(pOwner, pOwner ? pOwner->m_pCharaDataWnd : pNoSlot);
            break;
        default:
            doc.m_pEditItem = &g_Stage.m_vItem[static_cast<size_t>(nCell)];
            OpenItemDataWnd(pOwner, pOwner ? pOwner->m_pItemDataWnd : pNoSlot);
            break;
    }
}

// Carries on a drag once the mouse has left the view, where the view's own mouse messages no
// longer drive it. It turns the button states into the messages the handlers expect, so a release
// outside still completes the edit at the nearest cell.
void cStageEditWnd::OnFrame()
{
    cStageDoc& doc = g_StageDoc;
    GetCursorPos(true, 7);
    const bool bInside = m_Mouse.m_nX >= 0 && m_Mouse.m_nY >= 0 && m_Mouse.m_nX < m_rcView.right &&
                         m_Mouse.m_nY < m_rcView.bottom;
    // Inside the view OnMouse does the work; going on here as well would handle the same drag
    // twice.
    if (bInside || !doc.m_bDragging || !doc.m_bOpen)
        return;
    UpdateCursorCell(true);
    const cMouseState& mouse = m_Mouse;
    // A new press of the button outside the view drops the drag without an edit.
    auto follow = [&](int bPressed, int bHeld, int bReleased, UINT uUp, auto handler)
    {
        if (bPressed)
        {
            doc.m_bDragging = 0;
            return false;
        }
        if (bHeld)
            (this->*handler)(WM_MOUSEMOVE);
        else if (bReleased)
            (this->*handler)(uUp);
        return true;
    };
    bool bGoOn = true;
    // Tested before the pens, because m_nPen keeps its tool during a pick. Of the pens only line
    // and rectangle are followed outside; the others do not set m_bDragging.
    if (doc.m_nPenMode == kPickMode)
        bGoOn = follow(mouse.m_bRightPressed, mouse.m_bRightDown, mouse.m_bRightReleased, WM_RBUTTONUP,
                       &cStageEditWnd::OnPick);
    else if (doc.m_nPen == 1)
        bGoOn = follow(mouse.m_bLeftPressed, mouse.m_bLeftDown, mouse.m_bLeftReleased, WM_LBUTTONUP,
                       &cStageEditWnd::PenLine);
    else if (doc.m_nPen == 2)
        bGoOn = follow(mouse.m_bLeftPressed, mouse.m_bLeftDown, mouse.m_bLeftReleased, WM_LBUTTONUP,
                       &cStageEditWnd::PenRect);
    if (!bGoOn)
        return;
    if (mouse.m_bLeftDown || mouse.m_bRightDown)
    {
        AutoScroll(nullptr, nullptr);
        // The scroll bars may have moved, and the next cursor cell is computed from this origin.
        ReadScrollOrigin();
    }
    // Drawn at once, so the picture follows the clamped cursor cell and any scrolling in the same
    // frame.
    OnPaint();
}
