/*
 * Edits two settings of the open stage through controls bound directly to the fields of g_Stage,
 * so there is no working copy in between. RunStageOptionDlg builds the dialog and runs it modally.
 * OK copies the controls into the stage and then has ApplyUndoCount fit the undo history to the
 * new count, while Cancel closes without copying anything. The window procedure finds its object
 * through s_pInstance, so only one dialog can be served at a time.
 */
#include "editor/shell/stage_option_dlg.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/modal_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/stage.h"

#include <new>

const char* const g_WheelDirTexts[] = {"水平方向", "垂直方向", ""};

namespace
{

} // namespace

bool ApplyUndoCount(int nOldCount, uint64_t nFreeBytes)
{
    // The dialog has already written the new count into the stage; nOldCount is the caller's copy
    // from before that.
    const int nNewCount = g_Stage.m_nUndoSteps;
    // Only the added steps are charged: going from 3 to 5 needs StepBytes x 2 x 2.
    if (nNewCount > nOldCount)
    {
        // In 128 bits: a 512 x 512 stage's step times nine steps times two stacks passes 32 bits,
        // and no product may wrap the comparison.
        const unsigned __int128 nNeeded =
            static_cast<unsigned __int128>(cStageDoc::StepBytes(g_Stage.m_nPitch, g_Stage.m_nHeight)) *
            static_cast<unsigned __int128>(nNewCount - nOldCount) * 2u;
        if (static_cast<unsigned __int128>(nFreeBytes) < nNeeded)
        {
            // The history has not been touched yet, so restoring the count keeps the two in
            // agreement.
            g_Stage.m_nUndoSteps = nOldCount;
            return false;
        }
        g_StageDoc.InitUndo(nNewCount, g_Stage.m_nPitch, g_Stage.m_nHeight, nFreeBytes);
    }
    else if (nNewCount < nOldCount)
        g_StageDoc.InitUndo(nNewCount, g_Stage.m_nPitch, g_Stage.m_nHeight, nFreeBytes);
    // An unchanged count lands here directly and keeps the recorded history.
    return true;
}

cStageOptionDlg::cStageOptionDlg(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_STAGE_OPTION, pParent, 1, pRegistry)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    m_UndoCount.m_Bind.Set(IDC_STAGE_UNDO_COUNT, &g_Stage.m_nUndoSteps, 0, kMaxUndoCount, IDC_STAGE_UNDO_SPIN,
                           1);
    m_WheelDir.m_Bind.Set(IDC_STAGE_WHEEL_DIR, &g_Stage.m_nWheelDir, g_WheelDirTexts, 0);
}

cStageOptionDlg::~cStageOptionDlg()
{
    // Comes before s_pInstance is cleared, because messages sent while the window is destroyed
    // still reach DlgProc through it.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStageOptionDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cStageOptionDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cStageOptionDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddCtrl(m_UndoCount);
    AddCtrl(m_WheelDir);
    DataToCtrls();
}

void cStageOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
        {
            // Must be read before CtrlsToData, which overwrites the field.
            const int nOldCount = g_Stage.m_nUndoSteps;
            CtrlsToData();
            g_StageDoc.m_bStageChanged = 1;
            if (!ApplyUndoCount(nOldCount, GetFreeMemory()))
                ShowMessageOwned(m_hWnd, "メモリ不足により、「元に戻せる回数」が変更できませんでした！",
                                 "エラー", MB_OK | MB_ICONERROR);
            // Closes with 1 even after a refused count, since the wheel direction has been taken
            // over all the same.
            Close(1);
            return;
        }
        case IDC_CANCEL:
            Close(0);
            return;
        default:
            cDlg::OnCommand(wParam, lParam);
            return;
    }
}

int RunStageOptionDlg(cDlg*& pHolder, cDlg* pParent, cWindowList* pRegistry)
{
    SafeDelete(pHolder);
    auto* pDlg = new (std::nothrow) cStageOptionDlg(pParent, pRegistry);
    if (!pDlg)
    {
        OutOfMemory();
        return 0;
    }
    // The holder is filled before the modal loop, so the owner can reach the dialog while it runs.
    pHolder = pDlg;
    const int nResult = pDlg->DoModal(cDlg::kDisableOthers);
    SafeDelete(pHolder);
    return nResult;
}
