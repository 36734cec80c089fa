/*
 * Edits one world-map event in a modal dialog and hands the result back when OK is pressed. The
 * controls are bound to a work copy and to a detail record that stands for the page selected in
 * the list, and StorePage carries control values into the detail and on into its page. The
 * constructor sets up the bindings, OnInitDialog attaches the controls to them, and from then on
 * OnCommand drives the changes. RunWorldEventDlg owns the whole life of the dialog. Window
 * messages reach the object through one static pointer, so the instance constructed last receives
 * them.
 */
#include "editor/tools/world_event_dlg.h"

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/safe_delete.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/project_load.h"
#include "editor/tools/world_map_wnd.h"
#include "project/project_paths.h"
#include "project/var_names.h"
#include "vocab/flow_tables.h"
#include "vocab/world_map_tables.h"

#include <cstdio>
#include <new>

namespace
{

constexpr int kEventCell = 32;
constexpr char kStageFilter[] = "StageFile ( *.vexa_* )\0*.vexa_*\0";

// Builds a list line from a page: world number 12 gives "ワールド番号 12", and a null page is shown with
// number 0.
void PageLine(std::string& str, int, const cWorldMapEventData* pPage)
{
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "ワールド番号 %d", pPage ? pPage->m_nWorldNo : 0);
    str = szLine;
}

} // namespace

// The bindings keep to members of this object, so the dialog must not be moved or copied once it
// is built. A null pEvent gives a default work copy, and OK then has nothing to write back to.
cWorldEventDlg::cWorldEventDlg(cDlg* pParent, cWindowList* pRegistry, cWorldMapEvent* pEvent)
    : cDlg(IDD_WORLD_EVENT, pParent, 1, pRegistry), m_pEvent(pEvent),
      m_Work(pEvent ? *pEvent : cWorldMapEvent())
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    kListSetupWorldPages.Bind(m_PageList.m_Bind, &m_Work.m_cgPageList, &m_vPages, &m_Detail, &PageLine);
    // The vectors get their full size before anything is bound, because the enum values and the
    // literal indices below address their elements directly.
    m_Values.resize(VAL_COUNT);
    m_Values[VAL_COND_WORLD].m_Bind.Set(IDC_WE_COND_WORLD, &m_Detail.m_nCondWorld, 0, 999, 1243, 1);
    m_Values[VAL_COND_VALUE].m_Bind.Set(IDC_WE_COND_VALUE, &m_Detail.m_nCondValue, -999999, 999999, 1252, 1);
    m_Values[VAL_COND_SCORE].m_Bind.Set(IDC_WE_COND_SCORE, &m_Detail.m_nCondScore, -999999, 999999, 1257, 1);
    m_Values[VAL_WORLD_NO].m_Bind.Set(IDC_WE_WORLD_NO, &m_Detail.m_nWorldNo, 0, 999, 1246, 1);
    m_Values[VAL_VAR_VALUE].m_Bind.Set(IDC_WE_VAR_VALUE, &m_Detail.m_nVarValue, -999999, 999999, 1261, 1);
    m_Texts.resize(3);
    // The name belongs to the event as a whole and is bound to the work copy itself; the other two
    // texts belong to the page and go through the detail record.
    m_Texts[0].m_Bind.Set(IDC_WE_NAME, &m_Work.m_strName, 20, 1);
    m_Texts[1].m_Bind.Set(IDC_WE_WORLD_NAME, &m_Detail.m_strWorldName, 20, 1);
    m_Texts[2].m_Bind.Set(IDC_WE_STAGE, &m_Detail.m_strStage, kPathBytes, 0);
    m_Checks.resize(3);
    m_Checks[0].m_Bind.Set(IDC_WE_VARIATION, &m_Detail.m_bVariation);
    m_Checks[1].m_Bind.Set(IDC_WE_PASS, &m_Detail.m_bPassUncleared);
    m_Checks[2].m_Bind.Set(IDC_WE_REPLAY, &m_Detail.m_bReplay);
    m_Combos.resize(COMBO_COUNT);
    m_Combos[COMBO_GRAPHIC].m_Bind.Set(IDC_WE_GRAPHIC, &m_Detail.m_nGraphic, &m_vGraphics, 0);
    m_Combos[COMBO_TYPE].m_Bind.Set(IDC_WE_TYPE, &m_Detail.m_nType, g_WorldEventTypeTable.Data(), 0);
    m_Combos[COMBO_GAME_CLEAR].m_Bind.Set(IDC_WE_GAME_CLEAR, &m_Detail.m_nGameClear, g_GameClearTable.Data(),
                                          0);
    m_Combos[COMBO_CMP].m_Bind.Set(IDC_WE_COND_CMP, &m_Detail.m_nCondCmp, g_CompareTable.Data(), 0);
    m_Combos[COMBO_COND_VAR].m_Bind.Set(IDC_WE_COND_VAR, &m_Detail.m_nCondVar, &m_vCondVars, 0);
    m_Combos[COMBO_VAR_VAR].m_Bind.Set(IDC_WE_VAR_VAR, &m_Detail.m_nVarVar, &m_vVarVars, 1);
    m_PreviewBind.Set(IDC_WE_PREVIEW, kEventCell, kEventCell);
    // The combos were bound to these string vectors while they were still empty; filling them here
    // puts the lines in place before OnInitDialog attaches the controls.
    FillGraphicList();
    FillVarLists();
}

cWorldEventDlg::~cWorldEventDlg()
{
    // The window is destroyed while s_pInstance still points here, so messages sent during the
    // destruction can still be dispatched. The pointer is cleared just when it is this object's,
    // as a newer instance may have taken it over.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cWorldEventDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // With no live instance the message is reported as unhandled, which leaves it to the system's
    // dialog handling.
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cWorldEventDlg::FillGraphicList()
{
    m_vGraphics.clear();
    // One line for each full row of pictures: a bitmap 320 dots high gives 320 / 32 = 10 lines,
    // "1" to "10". The division drops an incomplete last row. Line n stands for picture row n - 1,
    // which is what DrawPreview computes from the selection.
    const int nRows = g_Bitmap[PIC_WORLD_EVENT].m_nHeight / kEventCell;
    for (int i = 1; i <= nRows; ++i)
        m_vGraphics.push_back(std::to_string(i));
}

void cWorldEventDlg::FillVarLists()
{
    MakeNameList(m_vVarVars, g_vVarName);
    m_vCondVars.clear();
    // The extra first line puts a name one row lower here than in m_vVarVars, and leaves row 0 for
    // "no condition", the value that UpdateEnables tests for.
    m_vCondVars.push_back("変数条件なし");
    for (const std::string& strLine : m_vVarVars)
        m_vCondVars.push_back(strLine);
}

void cWorldEventDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_TOOL_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddListCtrl(m_PageList);
    kListSetupWorldPages.SetUpIds(m_PageList.m_Ctrl);
    AddCtrls(m_Values);
    AddCtrls(m_Texts);
    AddCtrls(m_Checks);
    AddCtrls(m_Combos);
    AddCtrl(m_Preview, m_PreviewBind);
    // Set after the last control is attached and before the first fill, so notifications raised by
    // the filling below are already processed by OnCommand.
    m_bBound = true;
    // A page must be selected before DataToCtrls runs, since the detail record the controls read
    // stands for the selected page.
    m_PageList.m_Ctrl.SelectOnly(0, 1);
    DataToCtrls();
    UpdateEnables();
    DrawPreview();
}

int cWorldEventDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The base class handles the message first. It may end the window in doing so, which is why
    // m_hWnd is tested before the popup is considered.
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cWorldMapEventData>& list = m_PageList.m_Ctrl;
    // The line under the click becomes current and the list takes the focus, so that the menu's
    // command is the list's.
    if (m_hWnd && WantsPopup() && list.m_hPopupMenu && list.OnContextMenu(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            // Closing from the caption ends with 0 just as Cancel does, and the work copy is
            // dropped with the dialog.
            Close(0);
            return TRUE;
        default:
            return nResult;
    }
}

int cWorldEventDlg::ShownWorldNo() const
{
    // Reads the number as it stands in the edit, which may be ahead of the detail record while the
    // user types. Text that is no number, such as an empty field, falls back to the stored value.
    BOOL bOk = FALSE;
    const int n = static_cast<int>(GetDlgItemInt(m_hWnd, IDC_WE_WORLD_NO, &bOk, TRUE));
    return bOk ? n : m_Detail.m_nWorldNo;
}

void cWorldEventDlg::UpdateEnables()
{
    // Value 0 is the "no condition" line, for which the comparison and its value have no meaning.
    const bool bVar = m_Detail.m_nCondVar != 0;
    EnableCtrlById(m_Values, IDC_WE_COND_VALUE, bVar);
    EnableCtrlById(m_Combos, IDC_WE_COND_CMP, bVar);
    const bool bWorld = m_Detail.m_nType == 0;
    if (!bWorld && m_Detail.m_nWorldNo != 0)
    {
        // A road or a wall has no world number: 0 is shown and stored with the page.
        m_Detail.m_nWorldNo = 0;
        // The zero has to reach three places: the edit, the stored page and the page's line in the
        // list, which shows the world number.
        m_Values[VAL_WORLD_NO].m_Ctrl.DataToCtrl();
        m_PageList.m_Ctrl.StoreDetail();
        m_PageList.m_Ctrl.Refill();
    }
    EnableCtrlById(m_Values, IDC_WE_WORLD_NO, bWorld);
    EnableCtrlById(m_Texts, IDC_WE_WORLD_NAME, bWorld);
    EnableCtrlById(m_Texts, IDC_WE_STAGE, bWorld);
    EnableWindow(GetDlgItem(m_hWnd, IDC_WE_BROWSE), bWorld ? TRUE : FALSE);
    EnableCtrlById(m_Checks, IDC_WE_VARIATION, bWorld);
    // The variation fields need both a world and the check box. A page changed to a road keeps its
    // variation flag, but the fields that depend on it are greyed.
    const bool bVariation = bWorld && m_Detail.m_bVariation != 0;
    EnableCtrlById(m_Combos, IDC_WE_VAR_VAR, bVariation);
    EnableWindow(GetDlgItem(m_hWnd, IDC_WE_VAR_VAR_NAME), bVariation ? TRUE : FALSE);
    EnableCtrlById(m_Values, IDC_WE_VAR_VALUE, bVariation);
    EnableCtrlById(m_Checks, IDC_WE_PASS, bWorld);
    EnableCtrlById(m_Checks, IDC_WE_REPLAY, bWorld);
    EnableCtrlById(m_Combos, IDC_WE_GAME_CLEAR, bWorld);
}

void cWorldEventDlg::DrawPreview()
{
    cBitmap& surface = m_Preview.m_Surface;
    if (!m_hWnd || !surface.m_hDC)
        return;
    surface.Fill(RGB(0, 0, 0));
    // The selection is taken from the combo itself, so the picture does not depend on the detail
    // being stored yet. Without a selection the call gives -1 and the preview stays black.
    const int nRow = static_cast<int>(SendDlgItemMessageA(m_hWnd, IDC_WE_GRAPHIC, CB_GETCURSEL, 0, 0));
    // The sheet has two columns: the left one for a page with a world number, the right one for
    // number 0. Row 2 with number 5 is cut from (0, 64), and with number 0 from (32, 64).
    if (nRow >= 0)
        DrawClipped(surface, 0, 0, kEventCell, kEventCell, g_Bitmap[PIC_WORLD_EVENT],
                    ShownWorldNo() == 0 ? kEventCell : 0, nRow * kEventCell, kEventCell, kEventCell);
    if (m_Preview.m_WindowDc.m_hDC)
        BitBlt(m_Preview.m_WindowDc.m_hDC, 0, 0, kEventCell, kEventCell, surface.m_hDC, 0, 0, SRCCOPY);
}

void cWorldEventDlg::StorePage()
{
    // The controls must be read before StoreDetail, which moves the detail into the page; in the
    // other order the page would receive the previous values.
    for (auto& entry : m_Values)
        entry.m_Ctrl.CtrlToData();
    for (auto& entry : m_Texts)
        entry.m_Ctrl.CtrlToData();
    for (auto& entry : m_Checks)
        entry.m_Ctrl.CtrlToData();
    for (auto& entry : m_Combos)
        entry.m_Ctrl.CtrlToData();
    cListCtrl<cWorldMapEventData>& list = m_PageList.m_Ctrl;
    // The list lines are rebuilt just when StoreDetail reports success.
    if (list.StoreDetail())
        list.Refill();
}

void cWorldEventDlg::BrowseStage()
{
    // A cancelled choice returns here with the stage field untouched.
    char szPath[kPathBytes] = "";
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, "data\\vexa", "ステージファイルの選択", kStageFilter,
                         nullptr, false, nullptr))
        return;
    // A stage that cannot be named relative to the project folder is none the game can open.
    if (!MakeRelativePath(szPath))
        return;
    // The path is put into the control alone; the detail takes it when StorePage next reads the
    // controls.
    m_Texts[2].m_Ctrl.SetText(szPath);
}

void cWorldEventDlg::RenameVar(int nComboIndex)
{
    // The variable is taken from the detail, not from the combo. Index 0 and indices past the name
    // list have no name to edit and are answered with a beep.
    const int nVar = nComboIndex == COMBO_COND_VAR ? m_Detail.m_nCondVar : m_Detail.m_nVarVar;
    if (nVar <= 0 || nVar >= g_vVarName.Count())
    {
        MessageBeep(MB_OK);
        return;
    }
    if (!RunStringDlg(this, m_pRegistry, &g_vVarName.At(nVar).m_strName, 12, 0, "変数名の入力", nullptr, 0))
        return;
    // Both combos show the same names, so both are rebuilt whichever button was pressed, and their
    // selections are then set again from the detail.
    FillVarLists();
    m_Combos[COMBO_COND_VAR].m_Ctrl.Refresh();
    m_Combos[COMBO_VAR_VAR].m_Ctrl.Refresh();
    m_Combos[COMBO_COND_VAR].m_Ctrl.DataToCtrl();
    m_Combos[COMBO_VAR_VAR].m_Ctrl.DataToCtrl();
    // The names are the project's, not this event's: they are kept whatever the dialog ends with.
    if (!SaveVarNameList(g_vVarName, g_lpszPath[PATH_VAR_NAMES]))
        ErrorBoxOwned(m_hWnd, "「%s」を保存できませんでした。", g_lpszPath[PATH_VAR_NAMES]);
}

void cWorldEventDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The notifications of the attaching itself: the controls are filled from the record right
    // after, so there is nothing to take from them yet.
    if (!m_bBound)
        return;
    const WORD wChanged = ChangedCtrlId(wParam);
    cDlg::OnCommand(wParam, lParam);
    cListCtrl<cWorldMapEventData>& list = m_PageList.m_Ctrl;
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    switch (nId)
    {
        case IDC_OK:
            // The order matters: controls into the page, then pages into the work copy. The undo
            // snapshot is taken while the map still holds the old event, and the write-back
            // follows it. Taken later, the snapshot would already contain the edit.
            StorePage();
            list.CtrlToData();
            if (cWorldMapWnd* pWorldMap = cWorldMapWnd::s_pInstance)
                pWorldMap->PushUndo();
            if (m_pEvent)
                *m_pEvent = m_Work;
            WorldMapChanged() = 1;
            Close(IDOK);
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        case IDC_WE_PAGES:
            if (nCode == LBN_SELCHANGE)
            {
                // The list is left out of the refill because it is the source of the change and
                // already shows the new selection.
                DataToCtrlsExcept(&list);
                UpdateEnables();
                DrawPreview();
            }
            return;
        case IDC_WE_INSERT:
            // The values on screen are stored first, as the refill after the insertion overwrites
            // the controls.
            StorePage();
            list.InsertItem();
            DataToCtrlsExcept(&list);
            break;
        case IDC_WE_DELETE:
            list.DeleteItems(-1, 0);
            DataToCtrlsExcept(&list);
            break;
        case IDC_WE_WORLD_NO:
            if (wChanged)
                StorePage();
            // The preview's column depends on this number being 0 or not, so it is redrawn for
            // each notification of the edit, and the shared ending below is skipped.
            DrawPreview();
            return;
        case IDC_WE_GRAPHIC:
            if (wChanged)
                StorePage();
            DrawPreview();
            break;
        case IDC_WE_BROWSE:
            if (nCode == BN_CLICKED)
                BrowseStage();
            break;
        case IDC_WE_COND_VAR_NAME:
            if (nCode == BN_CLICKED)
                RenameVar(COMBO_COND_VAR);
            break;
        case IDC_WE_VAR_VAR_NAME:
            if (nCode == BN_CLICKED)
                RenameVar(COMBO_VAR_VAR);
            break;
        default:
            // The list gets the first chance at a command, covering its own shortcuts and menu.
            // What it does not take is treated as a control's notification and stored if the
            // control's value changed.
            if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
            {
                DataToCtrlsExcept(&list);
                break;
            }
            if (wChanged)
                StorePage();
            break;
    }
    UpdateEnables();
    RestoreListSel();
}

int RunWorldEventDlg(cDlg* pParent, cWindowList* pRegistry, cWorldMapEvent& event, cDlg*& rpHolder,
                     int nFlags)
{
    // Whatever the holder still has from an earlier run is deleted first. The dialog keeps the
    // address of the event, so the event has to stay where it is until DoModal returns.
    SafeDelete(rpHolder);
    auto* pDlg = new (std::nothrow) cWorldEventDlg(pParent, pRegistry, &event);
    if (!pDlg)
    {
        OutOfMemory();
        return 0;
    }
    rpHolder = pDlg;
    const int nResult = pDlg->DoModal(nFlags);
    SafeDelete(rpHolder);
    // The result is reduced to two values, so callers can compare with IDOK without knowing other
    // ways the dialog may end.
    return nResult == IDOK ? IDOK : 0;
}
