// The stage editor window's commands and the undo steps recorded before edits of the map.
#include "common/logs.h"
#include "common/message_box.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/shell/new_stage_dlg.h"
#include "editor/shell/prj_option_wnd.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/stage_option_dlg.h"
#include "editor/shell/window_openers.h"
#include "project/edit_config.h"
#include "project/project_paths.h"
#include "project/stage.h"

#include <windows.h>

namespace
{

constexpr char kClearCaption[] = "データクリアの確認";

bool Shown(int nPlacement)
{
    return g_EditConfig.m_WndPos[nPlacement].m_nShown != 0;
}

// A cell never built is empty already.
template <class TLayer> void EmptyLayer(TLayer& cells)
{
    cells.ForEachBuilt([](auto& cell) { cell.SetDefault(); });
}

// The windows that the shell cannot link: without their row of the opener table, their commands leave a
// line in the report and change nothing, above all they hide and disable no window, since only
// the missing window would show and enable them again.
const char* MissingWindowName(int nId)
{
    switch (nId)
    {
        case ID_SETTINGS:
            return "ステージの設定";
        case ID_DATABASE:
            return "データベース";
        case ID_WORLD_MAP:
            return "ワールドマップ";
        case ID_SYSTEM:
            return "システムの設定";
        case ID_BMP_CONV:
            return "ビットマップ変換ツール";
        default:
            return nullptr;
    }
}

void RefreshAfterProjectOptions()
{
    if (g_pMainWnd)
        g_pMainWnd->AfterProjectOptions();
}

} // namespace

void cStageEditWnd::PushUndo(int nLayers)
{
    g_StageDoc.PushSnapshot(nLayers, g_StageDoc.m_vUndoBlocks, g_StageDoc.m_vUndoCharas,
                            g_StageDoc.m_vUndoItems, g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem,
                            g_StageDoc.m_nUndoCount, g_StageDoc.m_vUndoFlags);
    g_StageDoc.m_nRedoCount = 0;
    UpdateUndoButtons();
    UpdateUndoMenu();
}

void cStageEditWnd::ClearUndo()
{
    g_StageDoc.ClearHistory();
    UpdateUndoButtons();
    UpdateUndoMenu();
}

void cStageEditWnd::ResetForNewStage(int bModified)
{
    g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight);
    UpdateUndoButtons();
    UpdateUndoMenu();
    // The application window rebuilds this window on the stage; the request is posted, so this
    // window's code has returned before it goes.
    if (m_hParent)
        PostMessageA(m_hParent, WM_USER, 1, 0);
    g_StageDoc.m_bStageChanged = bModified;
}

void cStageEditWnd::EnableRegistered()
{
    if (m_pRegistry)
        m_pRegistry->EnableAll(true);
}

void cStageEditWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    const int nId = LOWORD(wParam);
    if (nId < kFirstCommand || nId > kLastCommand)
        return;
    OnFileCommand(nId);
    if (g_StageDoc.m_bOpen)
        OnStageCommand(nId);
    OnToolCommand(nId);
    // A command is handled here, not in the dialog procedure that repaints after the pointer's
    // messages: what it did to the map (an undo, a redo, a clear) must show at once, not at the
    // pointer's next move over the view.
    OnPaint();
}

// The rows that need no open stage: files, the whole-game test and the clear commands.
void cStageEditWnd::OnFileCommand(int nId)
{
    switch (nId)
    {
        case ID_NEW_KEY:
        case ID_NEW:
            if (RunNewStageDlg(m_pNewStageDlg, this, m_pRegistry))
                ResetForNewStage(0);
            break;
        case ID_OPEN_KEY:
        case ID_OPEN:
            if (OpenStage())
                ResetForNewStage(0);
            break;
        case ID_CLOSE:
            // Nothing is asked or saved: the stage is dropped as it is.
            BeginWaitCursor();
            g_StageDoc.m_bOpen = 0;
            g_StageDoc.m_strPath.clear();
            g_Stage.Reset();
            ResetForNewStage(0);
            EndWaitCursor();
            break;
        case ID_SAVE_AS:
            SaveCommonPalette();
            if (SaveStage(0))
                g_StageDoc.m_bStageChanged = 0;
            UpdateTitle();
            break;
        case ID_SAVE_COMMON:
            SaveCommonPalette();
            break;
        case ID_TEST_GAME:
        case ID_TEST_GAME_ITEM:
        case ID_TB_TEST_GAME:
            TestPlay(1);
            break;
        case ID_CLEAR_ALL:
            ClearLayers(LAYER_ALL, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？");
            break;
        case ID_CLEAR_BLOCKS:
            ClearLayers(LAYER_BLOCK, "全てのブロックをクリアしますか？");
            break;
        case ID_CLEAR_CHARAS:
            ClearLayers(LAYER_CHARA, "全てのキャラをクリアしますか？");
            break;
        case ID_CLEAR_ITEMS:
            ClearLayers(LAYER_ITEM, "全てのアイテムをクリアしますか？");
            break;
        case ID_LOAD_PALETTE:
            if (LoadStagePalette())
                ResetForNewStage(1);
            break;
        case ID_SAVE_PALETTE:
            SaveStagePalette();
            break;
        default:
            break;
    }
}

void cStageEditWnd::OnStageCommand(int nId)
{
    switch (nId)
    {
        case ID_SAVE_KEY:
        case ID_SAVE_ITEM:
            SaveCommonPalette();
            if (SaveStage(1))
                g_StageDoc.m_bStageChanged = 0;
            UpdateTitle();
            if (m_hWnd)
                SetActiveWindow(m_hWnd);
            break;
        case ID_TEST_PLAY_KEY:
        case ID_TEST_PLAY_F5:
        case ID_TEST_PLAY_ITEM:
        case ID_TB_TEST_PLAY:
            TestPlay(0);
            break;
        case ID_UNDO_KEY:
        case ID_UNDO_ITEM:
            WriteErrorLogF("Undo !!! LOWORD(wParam) = %d", nId);
            g_StageDoc.Undo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem);
            UpdateUndoButtons();
            UpdateUndoMenu();
            RedrawPalettes();
            g_StageDoc.m_bStageChanged = 1;
            break;
        case ID_REDO_KEY:
        case ID_REDO_ITEM:
            g_StageDoc.Redo(g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem);
            UpdateUndoButtons();
            UpdateUndoMenu();
            RedrawPalettes();
            g_StageDoc.m_bStageChanged = 1;
            break;
        case ID_MODE_BLOCK:
        case ID_TB_BLOCK:
        case ID_MODE_CHARA:
        case ID_TB_CHARA:
        case ID_MODE_ITEM:
        case ID_TB_ITEM:
        {
            const int nKind = nId >= ID_MODE_BLOCK ? nId - ID_MODE_BLOCK : nId - ID_TB_BLOCK;
            g_StageDoc.SetPaletteMode(nKind);
            if (m_hWnd)
                SetFocus(m_hWnd);
            break;
        }
        case ID_VIEW_COMMON:
            ToggleView(WNDPOS_COMMON_BLOCK, nId);
            break;
        case ID_VIEW_STAGE:
            ToggleView(WNDPOS_STAGE_BLOCK, nId);
            break;
        case ID_VIEW_GROUP:
        {
            cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO];
            pos.m_nShown = pos.m_nShown ? 0 : 1;
            g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
            UpdateViewChecks();
            if (g_StageDoc.m_nPaletteMode == 1 && m_pGroupBar && m_pGroupBar->m_hWnd)
                ShowWindow(m_pGroupBar->m_hWnd, pos.m_nShown ? SW_SHOW : SW_HIDE);
            break;
        }
        default:
            break;
    }
}

void cStageEditWnd::OnToolCommand(int nId)
{
    switch (nId)
    {
        case ID_STAGE_OPTION:
            RunStageOptionDlg(m_pStageOptionDlg, this, m_pRegistry);
            SafeDelete(m_pStageOptionDlg);
            return;
        case ID_PRJ_OPTION:
            g_pfnAfterProjectOptions = &RefreshAfterProjectOptions;
            OpenPrjOptionWnd(m_pPrjOptionWnd, this, m_pRegistry);
            return;
        default:
            break;
    }
    const char* pszWindow = MissingWindowName(nId);
    if (!pszWindow)
        return;
    cPropSheet* pNoSlot = nullptr;
    cPropSheet*& rpSlot = nId == ID_SETTINGS   ? m_pStageSheet
                          : nId == ID_DATABASE ? m_pDatabaseWnd
                          : nId == ID_SYSTEM   ? m_pSystemSheet
                                               : pNoSlot;
    if (!RunWindowOpener(nId, OPENER_COMMAND, this, rpSlot))
        WriteReport("%s はこのプログラムにありません。", pszWindow);
}

void cStageEditWnd::ClearLayers(int nLayers, const char* pszQuestion)
{
    if (ShowMessageOwned(m_hWnd, pszQuestion, kClearCaption, MB_YESNO) != IDYES)
        return;
    PushUndo(nLayers);
    if (nLayers & LAYER_BLOCK)
        EmptyLayer(g_Stage.m_vBlock);
    if (nLayers & LAYER_CHARA)
        EmptyLayer(g_Stage.m_vChara);
    if (nLayers & LAYER_ITEM)
        EmptyLayer(g_Stage.m_vItem);
    g_StageDoc.m_bStageChanged = 1;
}

// The three placements of a palette row (common or stage) lie two apart, block, character, item.
void cStageEditWnd::ToggleView(int nFirstPlacement, int nCommand)
{
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        cWndPos& pos = g_EditConfig.m_WndPos[nFirstPlacement + 2 * nKind];
        pos.m_nShown = pos.m_nShown ? 0 : 1;
    }
    g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
    if (HMENU hMenu = m_hWnd ? GetMenu(m_hWnd) : nullptr)
        CheckMenuItem(hMenu, static_cast<UINT>(nCommand),
                      MF_BYCOMMAND | (Shown(nFirstPlacement) ? MF_CHECKED : MF_UNCHECKED));
    const int nKind = g_StageDoc.m_nPaletteMode;
    if (nKind < 0 || nKind > 2)
        return;
    const int nSlot = (nFirstPlacement == WNDPOS_COMMON_BLOCK ? PAL_COMMON_BLOCK : PAL_STAGE_BLOCK) + nKind;
    cDlg* pPalette = m_pPaletteWnd[nSlot];
    if (pPalette && pPalette->m_hWnd)
        ShowWindow(pPalette->m_hWnd, Shown(nFirstPlacement + 2 * nKind) ? SW_SHOW : SW_HIDE);
}
