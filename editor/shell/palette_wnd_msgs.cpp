// The palette window's messages and commands: the mouse buttons with the right-button menu, the
// wheel, the keys, the size, the commands of the menu bar, the tool bar and the menu, and the
// refresh that follows every edit of the palette's entries.
#include "editor/shell/palette_wnd.h"

#include "common/window_list.h"
#include "editor/shell/data_move_dlg.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/wnd_placement.h"
#include "project/common_palette.h"
#include "project/default_inherit.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/project_paths.h"
#include "project/stage.h"

namespace
{

// OnEntryCommand carries these ids out and EnablePopupItems greys them, so a new id needs a case
// in the one and a condition in the other.
enum
{
    ID_ENTRY_EDIT = 40141,
    ID_ENTRY_CUT = 40142,
    ID_ENTRY_COPY = 40143,
    ID_ENTRY_PASTE = 40144,
    ID_ENTRY_DELETE = 40145,
    ID_ENTRY_INSERT_NEW = 40146,
    ID_ENTRY_INSERT_COPIED = 40147,
    ID_ENTRY_APPEND_COPIED = 40151,
    ID_ENTRY_APPEND_NEW = 40152,
};

// An index of 999 stands for the end of the list in the inserts.
constexpr int kAtEnd = 999;

// Paints at once instead of waiting for a paint message, and does nothing while there is no stage
// editor window.
void RepaintStageView()
{
    if (g_pMainWnd)
        g_pMainWnd->OnPaint();
}

// Cuts the tail or appends copies of def, so entries below both the old and the new count keep
// their index. With 10 entries and nCount 4, entries 4 to 9 go; with nCount 12, entries 10 and 11
// are copies of def.
template <class T> void Resize(cVector<T>& list, int nCount, const T& def)
{
    if (nCount < static_cast<int>(list.size()))
        list.erase(list.begin() + nCount, list.end());
    while (static_cast<int>(list.size()) < nCount)
        list.push_back(def);
}

void EnableItem(HMENU hMenu, int nId, bool bEnable)
{
    EnableMenuItem(hMenu, static_cast<UINT>(nId), MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

} // namespace

// Runs after the list has its final contents, since Relayout works from the number of entries.
// bUpdatePen is true where the entry at the selected index may have changed, as after an insert in
// front of it or a delete.
void cPaletteWnd::RefreshAfterEdit(bool bUpdatePen)
{
    g_Stage.RefreshAllInherit(1);
    g_CommonPalette.RefreshAllInherit(1);
    Relayout();
    RepaintStageView();
    if (bUpdatePen)
        UpdatePen();
}

// Accepts index 0 as well; keeping the reserved entry out is left to the callers, which pass only
// indexes above 0.
void cPaletteWnd::EditEntry(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    cStageDoc& doc = g_StageDoc;
    doc.m_nSelPalette = m_bStage;
    doc.m_nSelEntry = nIndex;
    doc.m_nPenW = 1;
    doc.m_nPenH = 1;
    doc.m_nEditContext = m_bStage ? EDIT_STAGE_PALETTE : EDIT_COMMON_PALETTE;
    // All three are cleared first, so that only the pointer of this window's kind is set
    // afterwards and no pointer from an earlier edit of another kind remains.
    doc.m_pEditBlock = nullptr;
    doc.m_pEditChara = nullptr;
    doc.m_pEditItem = nullptr;
    const size_t n = static_cast<size_t>(nIndex);
    if (m_pvBlocks)
    {
        // The pen list may still be empty, and slot 0 has to exist before it is written.
        if (doc.m_vPenBlocks.empty())
            doc.m_vPenBlocks.resize(1);
        doc.m_vPenBlocks[0] = (*m_pvBlocks)[n];
        // The pen got a copy, but this points at the element inside the palette list. It holds
        // only as long as the list does not move or drop that element.
        doc.m_pEditBlock = &(*m_pvBlocks)[n];
        OpenBlockDataWnd(this, m_pBlockDataWnd);
    }
    else if (m_pvCharas)
    {
        if (doc.m_vPenCharas.empty())
            doc.m_vPenCharas.resize(1);
        doc.m_vPenCharas[0] = (*m_pvCharas)[n];
        doc.m_pEditChara = &(*m_pvCharas)[n];
        OpenCharaDataWnd(this, m_pCharaDataWnd);
    }
    else if (m_pvItems)
    {
        if (doc.m_vPenItems.empty())
            doc.m_vPenItems.resize(1);
        doc.m_vPenItems[0] = (*m_pvItems)[n];
        doc.m_pEditItem = &(*m_pvItems)[n];
        OpenItemDataWnd(this, m_pItemDataWnd);
    }
}

// The dialog shows the highest entry number, not the list size, because entry 0 is reserved. A
// list of 201 entries shows 200, and the answer 999 makes 1000 entries. The lowest answer, 1,
// leaves entries 0 and 1, so the list never becomes empty here.
void cPaletteWnd::ChangeCount()
{
    const int nOld = GetCount();
    if (nOld <= 0)
        return;
    int nValue = nOld - 1;
    RECT rc{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(m_hWnd, &rc);
    // The registered windows are disabled while the dialog runs. They must be enabled again before
    // the cancel check below, or a cancelled dialog would leave them dead.
    if (m_pRegistry)
        m_pRegistry->EnableAll(false);
    const int bOk = RunValueDlgAt(this, m_pRegistry, &nValue, 1, 999, "データ数", rc.left, rc.top);
    if (m_pRegistry)
        m_pRegistry->EnableAll(true);
    if (!bOk)
        return;
    const int nNew = nValue + 1;
    const cEntryContext& context = CurrentEntryContext();
    const int nSource = g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][m_nKind];
    const cVector<unsigned char>& flags = g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][m_nKind];
    if (m_pvBlocks)
    {
        Resize(*m_pvBlocks, nNew, g_PrjOption.m_DefBlock);
        // Only the added entries of a stage palette get the default inheritance, each with its own
        // index as the number. Growing from 10 to 13 entries touches 10, 11 and 12; shrinking
        // never enters the loop. Added entries of the common palette stay plain copies of the
        // default.
        if (m_bStage)
            for (int i = nOld; i < nNew; ++i)
                SetDefaultInheritBlock((*m_pvBlocks)[static_cast<size_t>(i)], PALETTE_BLOCK, nSource,
                                       static_cast<short>(i), flags);
        m_bStage ? g_Stage.RefreshBlockListInherit(context) : g_Stage.RefreshBlockInherit(context);
    }
    else if (m_pvCharas)
    {
        Resize(*m_pvCharas, nNew, g_PrjOption.m_DefChara);
        if (m_bStage)
            for (int i = nOld; i < nNew; ++i)
                SetDefaultInheritChara((*m_pvCharas)[static_cast<size_t>(i)], PALETTE_CHARA, nSource,
                                       static_cast<short>(i), flags);
        m_bStage ? g_Stage.RefreshCharaListInherit(context) : g_Stage.RefreshCharaInherit(context);
    }
    else if (m_pvItems)
    {
        Resize(*m_pvItems, nNew, g_PrjOption.m_DefItem);
        if (m_bStage)
            for (int i = nOld; i < nNew; ++i)
                SetDefaultInheritItem((*m_pvItems)[static_cast<size_t>(i)], PALETTE_ITEM, nSource,
                                      static_cast<short>(i), flags);
        m_bStage ? g_Stage.RefreshItemListInherit(context) : g_Stage.RefreshItemInherit(context);
    }
    (m_bStage ? g_StageDoc.m_bStageChanged : g_StageDoc.m_bCommonChanged) = 1;
    // The clipboard remembers its source by index and palette, and a shrink can leave that index
    // past the end of the list.
    g_StageDoc.ClearClipboard();
    RefreshAfterEdit(true);
}

// The dialog's result is not looked at, so the refresh runs however the dialog was closed.
void cPaletteWnd::RunDataMove()
{
    RECT rc{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(m_hWnd, &rc);
    if (m_pRegistry)
        m_pRegistry->EnableAll(false);
    RunDataMoveDlg(this, m_pRegistry, m_bStage, m_nKind, rc.left, rc.top);
    if (m_pRegistry)
        m_pRegistry->EnableAll(true);
    RefreshAfterEdit(true);
}

// DlgProc calls this just before it opens the menu. The conditions match the checks in
// OnEntryCommand, which are still needed there because commands also arrive by ways other than
// this menu. On entry 0 only the two append items can be enabled.
void cPaletteWnd::EnablePopupItems(int nIndex)
{
    HMENU hMenu = m_hPopupMenu;
    if (!hMenu)
        return;
    const bool bEntry = nIndex >= 1;
    const bool bHeld = g_StageDoc.m_bClipValid != 0;
    EnableItem(hMenu, ID_ENTRY_EDIT, bEntry);
    EnableItem(hMenu, ID_ENTRY_CUT, bEntry);
    EnableItem(hMenu, ID_ENTRY_COPY, bEntry);
    // Pasting over an entry needs a copy, while inserting also takes a cut one: after a cut, paste
    // is grey and insert copied is enabled.
    EnableItem(hMenu, ID_ENTRY_PASTE, bEntry && bHeld && !g_StageDoc.m_bClipCut);
    EnableItem(hMenu, ID_ENTRY_INSERT_COPIED, bEntry && bHeld);
    EnableItem(hMenu, ID_ENTRY_INSERT_NEW, bEntry);
    EnableItem(hMenu, ID_ENTRY_DELETE, bEntry);
    EnableItem(hMenu, ID_ENTRY_APPEND_COPIED, bHeld);
    EnableItem(hMenu, ID_ENTRY_APPEND_NEW, true);
}

// Returns true for every id it knows, even when the command is refused for lack of a selection or
// clipboard, and false only for a foreign id.
bool cPaletteWnd::OnEntryCommand(int nId)
{
    cStageDoc& doc = g_StageDoc;
    const int nSel = doc.m_nSelEntry;
    // The commands on the selected entry act on this palette's selection only, and never on the
    // reserved entry 0.
    const bool bSelHere = doc.m_nSelPalette == m_bStage && nSel >= 1 && nSel < GetCount();
    switch (nId)
    {
        case ID_ENTRY_EDIT:
            if (!bSelHere)
                return true;
            EditEntry(nSel);
            g_Stage.RefreshAllInherit(1);
            g_CommonPalette.RefreshAllInherit(1);
            doc.ClearClipboard();
            RepaintStageView();
            return true;
        case ID_ENTRY_CUT:
        case ID_ENTRY_COPY:
            if (!bSelHere)
                return true;
            // Cutting removes nothing at this point. Both commands take the same copy and differ
            // only in m_bClipCut; the source entry and palette are noted beside it.
            CopyToClipboard(nSel);
            doc.m_bClipValid = 1;
            doc.m_bClipCut = nId == ID_ENTRY_CUT ? 1 : 0;
            doc.m_nClipEntry = doc.m_nSelEntry;
            doc.m_nClipPalette = doc.m_nSelPalette;
            // The list itself is unchanged, so a repaint is enough and RefreshAfterEdit is not
            // needed.
            OnPaint();
            return true;
        case ID_ENTRY_PASTE:
            if (!bSelHere || !doc.m_bClipValid || doc.m_bClipCut)
                return true;
            PasteEntry(nSel);
            RefreshAfterEdit(true);
            return true;
        case ID_ENTRY_DELETE:
            if (!bSelHere)
                return true;
            DeleteEntry(nSel);
            RefreshAfterEdit(true);
            return true;
        case ID_ENTRY_INSERT_NEW:
            if (!bSelHere)
                return true;
            InsertNew(nSel);
            RefreshAfterEdit(true);
            return true;
        case ID_ENTRY_INSERT_COPIED:
            if (!bSelHere || !doc.m_bClipValid)
                return true;
            InsertCopied(nSel);
            RefreshAfterEdit(true);
            return true;
        // The append commands do not check bSelHere, so they work with no selection or with one in
        // the other palette.
        case ID_ENTRY_APPEND_COPIED:
            if (!doc.m_bClipValid)
                return true;
            InsertCopied(kAtEnd);
            RefreshAfterEdit(false);
            return true;
        case ID_ENTRY_APPEND_NEW:
            // The new entry goes behind the last one, so the selected index still names the same
            // entry and the pen is left alone.
            InsertNew(kAtEnd);
            RefreshAfterEdit(false);
            return true;
        default:
            return false;
    }
}

void cPaletteWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    const int nId = LOWORD(wParam);
    // The position in the table is the pen number, so 40046 sets pen 2. The table is searched
    // because the ids are not consecutive: pen 4 is 40087.
    for (int i = 0; i < 5; ++i)
        if (nId == kPenCommands[i])
        {
            g_StageDoc.SetPen(i);
            SyncPenButtons();
            return;
        }
    for (int i = 0; i < 2; ++i)
        if (nId == kRClickCommands[i])
        {
            // Mode 0 makes a right click open the entry's data directly, in OnRButtonDown; mode 1
            // makes it open the menu, in DlgProc.
            g_StageDoc.SetRClickMode(i);
            SyncRightClickButtons();
            return;
        }
    switch (nId)
    {
        // These commands belong to the stage editor window and are handed on unchanged.
        // SendMessageA returns only after that window has handled them.
        case 40003:
        case 40004:
        case 40005:
        case 40006:
        case 40010:
        case 40011:
        case 40133:
            if (g_pMainWnd && g_pMainWnd->m_hWnd)
                SendMessageA(g_pMainWnd->m_hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0);
            return;
        case ID_PALETTE_COUNT:
            ChangeCount();
            return;
        case ID_PALETTE_MOVE:
            RunDataMove();
            return;
        default:
            OnEntryCommand(nId);
            return;
    }
}

// Only mode 0 opens an entry here. A cell past the last entry needs no check, because EditEntry
// refuses it.
void cPaletteWnd::OnRButtonDown(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnRButtonDown(wParam, lParam);
    if (!GetCursorPos(false, 0))
        return;
    if (g_StageDoc.m_nRClickMode == 0)
    {
        const int nIndex = HitCell();
        if (nIndex > 0)
            EditEntry(nIndex);
        g_StageDoc.m_bStageChanged = 1;
    }
    else
        (m_bStage ? g_StageDoc.m_bStageChanged : g_StageDoc.m_bCommonChanged) = 1;
    OnPaint();
}

// Needs a window handle that still works, so it has to run while the window is being destroyed and
// not later. The settings file is written only when the placement could be read.
void cPaletteWnd::StorePlacement()
{
    if (!StoreWindowPlacement(m_hWnd, *m_pPlacement))
        return;
    g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
}

void cPaletteWnd::OnSize()
{
    if (m_CtrlPicture.m_hWnd)
        SetWindowPos(m_CtrlPicture.m_hWnd, nullptr, m_rcView.left, m_rcView.top, m_rcView.right,
                     m_rcView.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The rows from the top row on never reach past what the window can show at its largest.
    const int nHeight = m_rcView.bottom;
    // With a limit of 960 dots and a view of 320, top row 25 would reach 1120, so it falls back to
    // (960 - 320) / 32 = 20. A view taller than the limit gives a negative row, which becomes 0.
    if (m_nTopRow * kCellDots + nHeight >= m_nMaxViewHeight)
    {
        m_nTopRow = (m_nMaxViewHeight - nHeight) / kCellDots;
        if (m_nTopRow < 0)
            m_nTopRow = 0;
        // The bar has to follow, because the scroll handlers later take the top row back from it.
        if (m_ScrollV.m_hWnd)
            m_ScrollV.SetPos(m_nTopRow, TRUE);
    }
    // The page is the rows the canvas shows, as Relayout sets it: the client area's bars are no
    // rows, and counting them would keep the bar from the last rows.
    if (m_ScrollV.m_hWnd)
        m_ScrollV.SetPage(nHeight / kCellDots);
}

// The wheel distance is read as unsigned. Two notches up, 240, give 2 and scroll two rows up; one
// notch down, -120, reads as 65416 and gives 545, which the range check turns into -1. Any turn
// downward therefore moves one row, whatever its size.
void cPaletteWnd::OnMouseWheel(WPARAM wParam)
{
    int n = static_cast<int>(static_cast<unsigned short>(HIWORD(wParam)) / 120);
    if (n < 0 || n > 9)
        n = -1;
    if (!m_ScrollV.m_hWnd)
        return;
    m_ScrollV.ScrollBy(-n);
    m_nTopRow = m_ScrollV.GetPos();
}

// Passes the stage editor's keys on, so that they also work while a palette has the focus. A known
// key counts as handled even when there is no stage editor window.
bool cPaletteWnd::OnKeyDown(WPARAM wKey)
{
    HWND hMain = g_pMainWnd ? g_pMainWnd->m_hWnd : nullptr;
    switch (wKey)
    {
        case VK_SPACE:
            if (hMain)
                SendMessageA(hMain, WM_KEYDOWN, VK_SPACE, 0);
            return true;
        case VK_F5:
            if (hMain)
                SendMessageA(hMain, WM_COMMAND, 40006, 0);
            return true;
        case VK_F7:
            if (hMain)
                SendMessageA(hMain, WM_COMMAND, 40133, 0);
            return true;
        default:
            return false;
    }
}

// The base procedure runs first, then the right-click menu, then this window's own messages. A
// nonzero result at the end means the message was handled and the canvas is painted again.
int cPaletteWnd::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    if (WantsPopup() && g_StageDoc.m_nRClickMode == 1)
    {
        // The selection must move before the menu opens, because the menu's commands act on the
        // selected entry and not on the cell under the mouse.
        SelectAtMouse();
        OnPaint();
        const int nIndex = HitCell();
        if (nIndex >= 0 && nIndex < GetCount() && m_hPopupMenu)
        {
            EnablePopupItems(nIndex);
            TrackPopupMenu(m_hPopupMenu);
        }
        nResult = 1;
    }
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_DESTROY:
            // The base forgot the window already; the placement is read from the message's one.
            m_hWnd = hWnd;
            StorePlacement();
            m_hWnd = nullptr;
            return TRUE;
        case WM_SIZE:
            OnSize();
            nResult = 1;
            break;
        case WM_CLOSE:
            // The stage editor shows and hides its palettes; the close box does nothing.
            return TRUE;
        case WM_KEYDOWN:
            if (OnKeyDown(wParam))
                nResult = 1;
            break;
        case WM_MOUSEWHEEL:
            OnMouseWheel(wParam);
            nResult = 1;
            break;
        // The base procedure has already had the message, so only the bar's position is taken over
        // here.
        case WM_VSCROLL:
            if (m_ScrollV.m_hWnd)
                m_nTopRow = m_ScrollV.GetPos();
            nResult = 1;
            break;
        default:
            break;
    }
    if (!nResult)
        return FALSE;
    // Painting again after WM_PAINT would repeat the work, and at WM_NCDESTROY the window is going
    // away.
    if (uMsg != WM_PAINT && uMsg != WM_NCDESTROY)
        OnPaint();
    return TRUE;
}
