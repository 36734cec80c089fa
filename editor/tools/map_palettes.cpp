/*
 * Runs the two tool windows that decide what a click on the world map places. Both write their
 * choice into the shared g_WorldMapDoc (selected index, brush size, and a chip number or a
 * template copy) and then repaint the world map. The static dialog procedures reach their object
 * through s_pInstance, so the constructor sets that pointer and the destructor destroys the window
 * before clearing it. Window positions come from g_EditConfig at construction and go back there on
 * WM_DESTROY. The chip window draws its own cells and scrolls by rows, while the event window
 * binds a list to the template vector and calls UpdateSelection after edits, so that the document
 * keeps step.
 */
#include "editor/tools/map_palettes.h"

#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/project_load.h"
#include "editor/shell/wnd_placement.h"
#include "editor/tools/world_event_dlg.h"
#include "editor/tools/world_map_wnd.h"
#include "project/edit_config.h"
#include "project/project_paths.h"
#include "project/world_map.h"
#include "project/world_map_doc.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kStatusBarId = 1;
// A status bar in simple mode takes its text under part number 255 (SB_SIMPLEID); OnInitDialog
// switches the bar to that mode.
constexpr int kStatusPart = 255;
constexpr int kCell = cChipPaletteWnd::kCellDots;
constexpr DWORD kChipStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
constexpr COLORREF kSelectPen = RGB(127, 0, 255);
// Index into m_Pal of the background that stays visible where no chip is drawn.
constexpr int kPaletteColour = 53;
constexpr int kPaletteGap = 10;

// A stored position wins. Otherwise the corner is the world map's right edge, a little below its
// top: right 800 and top 100 give (800, 110). Without a window the rectangle stays zero and the
// result is (0, 10).
POINT ChipCorner(const cDlg* pWorldMap)
{
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_CHIP_PALETTE];
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    RECT rc{0, 0, 0, 0};
    if (pWorldMap && pWorldMap->m_hWnd)
        GetWindowRect(pWorldMap->m_hWnd, &rc);
    return POINT{rc.right, rc.top + kPaletteGap};
}

// Beside the stage editor window, not the world-map window as the chip palette is.
POINT EventCorner(const cDlg* pWorldMap)
{
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_EVENT_PALETTE];
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    const cDlg* pStage = pWorldMap ? pWorldMap->m_pParentDlg : nullptr;
    RECT rc{0, 0, 0, 0};
    if (pStage && pStage->m_hWnd)
        GetWindowRect(pStage->m_hWnd, &rc);
    return POINT{rc.right, rc.top + kPaletteGap};
}

// Makes the text of one list line. A null event gives an empty line, and snprintf cuts a name to
// the 63 bytes that fit before the terminator.
void TemplateLine(std::string& str, int, const cWorldMapEvent* pEvent)
{
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "%s", pEvent ? pEvent->m_strName.c_str() : "");
    str = szLine;
}

// Paints at once by calling OnPaint directly instead of waiting for a WM_PAINT; does nothing while
// no world-map window exists.
void RepaintWorldMap()
{
    if (cWorldMapWnd* pWnd = cWorldMapWnd::s_pInstance)
        pWnd->OnPaint();
}

} // namespace

// ---- the chip palette ----

cChipPaletteWnd::cChipPaletteWnd(cWorldMapWnd* pParent, cWindowList* pRegistry)
    : cDlg(IDD_CHIP_PALETTE, pParent, 1, pRegistry, ChipCorner(pParent).x, ChipCorner(pParent).y)
{
    SetTemplate(IDD_CHIP_PALETTE, pParent ? pParent->m_hWnd : nullptr, pRegistry);
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    // The three sizes are 160 x 64, 160 x 32 and 160 x 64: the width has a single value (5 cells
    // of 32), and just the height varies, by whole rows.
    SetSizeLimits(kViewWidth, kMaxRows * kCell, kViewWidth, kCell, kViewWidth, kMaxRows * kCell, kChipStyle,
                  0, 0, 1, 0, kVertScroll);
}

cChipPaletteWnd::~cChipPaletteWnd()
{
    // The window must go while s_pInstance still points here: its WM_DESTROY then reaches this
    // class's DlgProc, which stores the placement.
    DestroyIfOpen();
    // The test keeps the pointer of a newer palette that was constructed before this one was
    // deleted.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cChipPaletteWnd::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // FALSE leaves a message to the default dialog handling while no palette object exists.
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cChipPaletteWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    // The stored size, kept within the limits: one or two rows.
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_CHIP_PALETTE];
    // The WM_SIZE this raises arrives before m_bSetUp is 1, so its OnPaint returns without
    // drawing.
    if (pos.m_nSaved && pos.m_nWidth > 0 && pos.m_nHeight > 0)
        SetWindowPos(m_hWnd, nullptr, 0, 0, pos.m_nWidth, pos.m_nHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", m_hWnd, kStatusBarId);
    if (m_hStatusBar)
        SendMessageA(m_hStatusBar, SB_SIMPLE, TRUE, 0);
    RefreshLayout();
    // The picture is bound at the full two rows, 160 x 64, whatever height was restored, because
    // OnPaint goes through kMaxRows rows each time.
    m_PictureBind.Set(IDC_WORLD_VIEW, kViewWidth, kMaxRows * kCell);
    AddCtrl(m_CtrlPicture, m_PictureBind);
    OnSize();
    // Set after the picture and the status bar are made, since OnPaint takes this as leave to draw
    // on them.
    m_bSetUp = 1;
    m_bReady = 1;
}

int cChipPaletteWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Done ahead of WndProc, while the window handle can still be asked for its placement.
    // Clearing m_bSetUp keeps any later OnPaint from drawing.
    if (uMsg == WM_DESTROY)
    {
        StorePlacement();
        g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
        m_bSetUp = 0;
    }
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            // Only the world-map window ends its palette.
            return TRUE;
        case WM_SIZE:
            OnSize();
            OnPaint();
            return TRUE;
        // The position is read back from the bar after WndProc has had the message; a negative
        // answer counts as row 0.
        case WM_VSCROLL:
            if (m_ScrollV.m_hWnd)
                m_nTopRow = std::max(m_ScrollV.GetPos(), 0);
            OnPaint();
            return TRUE;
        default:
            return nResult;
    }
}

void cChipPaletteWnd::StorePlacement()
{
    // Fills the same slot that ChipCorner and OnInitDialog read when the palette is next opened.
    StoreWindowPlacement(m_hWnd, g_EditConfig.m_WndPos[WNDPOS_CHIP_PALETTE]);
}

void cChipPaletteWnd::OnSize()
{
    // The right and bottom of m_rcView are passed as width and height, not as edges.
    if (m_CtrlPicture.m_hWnd)
        SetWindowPos(m_CtrlPicture.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right,
                     m_rcView.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_ScrollV.m_hWnd)
        return;
    // The bar runs over the rows of chips; its page is the rows shown, so the top row goes no further
    // than the chip rows minus the rows shown, and never below 0.
    const int nChips = g_WorldMap.m_cgChipList.Count();
    // Rounds up to whole rows: 5 chips give 1 row, 11 give (11 - 1) / 5 + 1 = 3. An empty list
    // still counts as one row, so the range never ends below 0. With 3 rows and a 64-dot view the
    // page is 2 and the top row stops at 1.
    const int nRows = nChips > 0 ? (nChips - 1) / kColumns + 1 : 1;
    m_ScrollV.SetRange(0, nRows - 1);
    m_ScrollV.SetPage(std::max(m_rcView.bottom, 0) / kCell);
    // Read again because the new range and page may have moved the bar, for instance after the
    // chip list became shorter.
    m_nTopRow = std::max(m_ScrollV.GetPos(), 0);
}

void cChipPaletteWnd::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnLButtonDown(wParam, lParam);
    // Without a cursor position the click is dropped and the old selection stays.
    if (!GetCursorPos(false, 0))
        return;
    // Cell under the mouse, counted from the first chip: with top row 1, a click at (70, 40) gives
    // (1 + 1) * 5 + 2 = 12.
    const int nIndex = (m_nTopRow + m_Mouse.m_nY / kCell) * kColumns + m_Mouse.m_nX / kCell;
    cWorldMapDoc& doc = g_WorldMapDoc;
    // A slot past the last chip stays selected; painting with it changes nothing.
    doc.m_nSelect = nIndex;
    // The brush shrinks to a single cell, whose chip number is element 0 of m_vnBrush.
    doc.m_nBrushSize[0] = 1;
    doc.m_nBrushSize[1] = 1;
    doc.m_vnBrush.At(0) = nIndex;
    OnPaint();
    RepaintWorldMap();
}

// Draws everything into the memory surface and copies it to the window in one step, then updates
// the status text.
void cChipPaletteWnd::OnPaint()
{
    if (!m_bSetUp)
        return;
    cBitmap& view = m_CtrlPicture.m_Surface;
    if (!view.m_hDC)
        return;
    // An RGBQUAD begins with its blue byte, so this address is the start of the whole palette
    // entry.
    view.FillRGB(&m_Pal[kPaletteColour].rgbBlue);
    const cVector<cWorldMapChip>& chips = g_WorldMap.m_cgChipList;
    const cBitmap& sheet = g_Bitmap[PIC_WORLD_CHIP];
    for (int i = 0; i < kMaxRows; ++i)
        for (int j = 0; j < kColumns; ++j)
        {
            const int c = (m_nTopRow + i) * kColumns + j;
            // Leaves the column loop only; the next row starts at a still higher slot and so ends
            // at once as well.
            if (c >= chips.Count())
                break;
            // The sheet has five cells to a row too: graphic 7 is column 2, row 1, taken from (64,
            // 32). A negative graphic leaves the cell as background.
            const int g = chips.At(c).m_nGraphic;
            if (g >= 0)
                DrawClipped(view, j * kCell, i * kCell, kCell, kCell, sheet, g % 5 * kCell, g / 5 * kCell,
                            kCell, kCell);
        }
    const int nSel = g_WorldMapDoc.m_nSelect;
    if (nSel >= 0)
    {
        view.SetPen(PS_SOLID, 2, kSelectPen);
        // The row is relative to the scroll position. Selection 3 with top row 1 gives y = -32,
        // above the view.
        view.FrameRect(nSel % kColumns * kCell, (nSel / kColumns - m_nTopRow) * kCell, kCell, kCell);
        view.DeletePen();
    }
    if (m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, view.m_nWidth, view.m_nHeight, view.m_hDC, 0, 0,
               SRCCOPY);
    if (!m_hStatusBar)
        return;
    // Stays empty when the selection is no existing chip, which clears the text of the one before.
    char szText[300] = "";
    if (nSel >= 0 && nSel < chips.Count())
        std::snprintf(szText, sizeof szText, "%d : %s", nSel, chips.At(nSel).m_strName.c_str());
    SendMessageA(m_hStatusBar, SB_SETTEXTA, kStatusPart, reinterpret_cast<LPARAM>(szText));
}

// ---- the event palette ----

cEventPaletteWnd::cEventPaletteWnd(cWorldMapWnd* pParent, cWindowList* pRegistry)
    : cDlg(IDD_EVENT_PALETTE, pParent, 1, pRegistry, EventCorner(pParent).x, EventCorner(pParent).y)
{
    SetTemplate(IDD_EVENT_PALETTE, pParent ? pParent->m_hWnd : nullptr, pRegistry);
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    // The list works on the map's own template vector, so what it inserts or deletes is changed
    // there directly; InsertTemplate relies on this.
    kListSetupWorldTemplates.Bind(m_List.m_Bind, nullptr, &g_WorldMap.m_cgTemplateList, nullptr,
                                  &TemplateLine);
    EditConfig& config = g_EditConfig;
    // The options are bound to the editor settings, not to the map, and are saved with them when
    // the window is destroyed.
    m_Checks[0].m_Bind.Set(IDC_EVENT_EDIT_PLACED, &config.m_nEditIfPlaced);
    m_Checks[1].m_Bind.Set(IDC_EVENT_EDIT_BEFORE, &config.m_nEditBeforePlace);
    m_Checks[2].m_Bind.Set(IDC_EVENT_AUTO_NUMBER, &config.m_nAutoWorldNo);
}

cEventPaletteWnd::~cEventPaletteWnd()
{
    // The event dialog was opened with this window as its parent, so it is deleted before the
    // window goes.
    SafeDelete(m_pEventDlg);
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cEventPaletteWnd::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cEventPaletteWnd::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, 1006))
        ShowWindow(hPicture, SW_HIDE);
    AddListCtrl(m_List);
    kListSetupWorldTemplates.SetUpIds(m_List.m_Ctrl);
    for (auto& check : m_Checks)
        AddCtrl(check);
    // The list has to be filled before a line in it can be made current.
    DataToCtrls();
    const int nPos = g_WorldMapDoc.m_nPalettePos;
    m_List.m_Ctrl.SelectOnly(nPos >= 0 ? nPos : -1, 0);
    // Puts the template back into the document even if the line is unchanged: the chip palette
    // writes to the same m_nSelect and brush size.
    UpdateSelection();
    m_bReady = 1;
}

int cEventPaletteWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY)
    {
        StoreWindowPlacement(m_hWnd, g_EditConfig.m_WndPos[WNDPOS_EVENT_PALETTE], false);
        g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
    }
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cWorldMapEvent>& list = m_List.m_Ctrl;
    // The line under the click becomes current and the list takes the focus, so that the menu's
    // command is the list's.
    if (m_hWnd && WantsPopup() && list.m_hPopupMenu && list.OnContextMenu(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            return TRUE;
        default:
            return nResult;
    }
}

void cEventPaletteWnd::OnPaint()
{
    cBitmap& picture = m_CtrlPicture.m_Surface;
    if (picture.m_hDC && m_CtrlPicture.m_WindowDc.m_hDC)
        BitBlt(m_CtrlPicture.m_WindowDc.m_hDC, 0, 0, picture.m_nWidth, picture.m_nHeight, picture.m_hDC, 0, 0,
               SRCCOPY);
}

void cEventPaletteWnd::UpdateSelection()
{
    cWorldMapDoc& doc = g_WorldMapDoc;
    cListCtrl<cWorldMapEvent>& list = m_List.m_Ctrl;
    // The position is the line in the list and the index below is the template it stands for; the
    // position is kept even when no template belongs to it.
    doc.m_nPalettePos = list.GetCurSel();
    const int nIndex = list.GetCurIndex();
    const cVector<cWorldMapEvent>& templates = g_WorldMap.m_cgTemplateList;
    if (nIndex < 0 || nIndex >= templates.Count())
    {
        doc.m_nSelect = -1;
        doc.m_nBrushSize[0] = 0;
        doc.m_nBrushSize[1] = 0;
    }
    else
    {
        doc.m_nSelect = nIndex;
        // A copy, so a later edit of the template reaches the document through another call of
        // this method.
        doc.m_PlaceEvent = templates.At(nIndex);
        doc.m_nBrushSize[0] = 1;
        doc.m_nBrushSize[1] = 1;
    }
    WorldMapChanged() = 1;
    RepaintWorldMap();
}

void cEventPaletteWnd::RefreshList()
{
    // RestoreSel is the counterpart of the SaveSel made on LBN_SELCHANGE; the document's selection
    // is not touched here.
    m_List.m_Ctrl.Refill();
    m_List.m_Ctrl.RestoreSel();
}

void cEventPaletteWnd::TakeClipboard(const cWorldMapEvent& event)
{
    // AssignRecords takes a vector, so the event is wrapped as a list of one.
    cVector<cWorldMapEvent> clip;
    clip.push_back(event);
    m_List.m_Ctrl.AssignRecords(clip);
}

int cEventPaletteWnd::EditTemplate(int nIndex)
{
    cVector<cWorldMapEvent>& templates = g_WorldMap.m_cgTemplateList;
    // An index without a template gives 0, which callers treat like Cancel because it is not IDOK.
    if (nIndex < 0 || nIndex >= templates.Count())
        return 0;
    return RunWorldEventDlg(this, m_pRegistry, templates.At(nIndex), m_pEventDlg, kDisableOthers);
}

void cEventPaletteWnd::InsertTemplate()
{
    cListCtrl<cWorldMapEvent>& list = m_List.m_Ctrl;
    // The template is inserted first and edited in place, so the dialog works on a real element of
    // the vector.
    if (!list.InsertItem())
        return;
    const int nIndex = list.GetCurIndex();
    if (EditTemplate(nIndex) == IDOK)
    {
        list.Refill();
        UpdateSelection();
        return;
    }
    // Cancelled: the new template goes again.
    list.DeleteItems(list.GetCurSel(), 1);
    UpdateSelection();
}

void cEventPaletteWnd::ChangeCount()
{
    // The dialog edits a local copy, so cancelling leaves the list as it was. UpdateSelection
    // follows a new count because the current template may have been cut off.
    int nValue = g_WorldMap.m_cgTemplateList.Count();
    if (!RunValueDlg(this, m_pRegistry, &nValue, 1, 99, "データ数", nullptr, 0))
        return;
    m_List.m_Ctrl.SetCount(nValue);
    UpdateSelection();
}

void cEventPaletteWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    cListCtrl<cWorldMapEvent>& list = m_List.m_Ctrl;
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    // There is no OK button to collect the boxes, so a click stores its setting immediately.
    for (auto& check : m_Checks)
        if (check.m_Ctrl.m_wId == nId && nCode == BN_CLICKED)
            check.m_Ctrl.CtrlToData();
    switch (nId)
    {
        case IDC_EVENT_TEMPLATES:
            if (nCode == LBN_SELCHANGE)
            {
                list.SaveSel();
                UpdateSelection();
            }
            else if (nCode == LBN_DBLCLK)
            {
                if (EditTemplate(list.GetCurIndex()) == IDOK)
                    list.Refill();
                UpdateSelection();
            }
            break;
        case IDC_EVENT_EDIT:
            if (EditTemplate(list.GetCurIndex()) == IDOK)
                list.Refill();
            UpdateSelection();
            break;
        // These ids are caught ahead of the default branch, so that inserting goes through the
        // edit dialog and can be cancelled.
        case IDC_EVENT_INSERT:
        case 40042:
        case 40033:
            InsertTemplate();
            break;
        case IDC_EVENT_DELETE:
            list.DeleteItems(-1, 0);
            UpdateSelection();
            break;
        case IDC_EVENT_COUNT:
            ChangeCount();
            break;
        default:
            // The menu handler is asked only when the accelerator handler did not take the
            // command.
            if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
            {
                const bool bCopied = nId == 40009 || nId == 40038 || nId == 40001 || nId == 40039;
                // The world-map window's menu pastes what the list copied last.
                if (bCopied && !list.m_vClip.empty())
                {
                    // One event fits here, so of several copied lines the first is taken.
                    g_WorldMapDoc.m_ClipEvent = list.m_vClip.front();
                    g_WorldMapDoc.m_nClipFilled = 1;
                }
                list.Refill();
                UpdateSelection();
            }
            break;
    }
    RestoreListSel();
}
