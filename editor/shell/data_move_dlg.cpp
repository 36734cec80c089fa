/*
 * Asks for a run of palette entries and an operation, and hands them to ApplyDataMove on OK. The
 * constructor binds the controls to the member values, OnInitDialog fills the controls from them,
 * and OK reads them back before anything is applied. RunDataMoveDlg owns the single dialog object,
 * while s_pInstance leads the static window procedure to it.
 */
#include "editor/shell/data_move_dlg.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/modal_dlg.h"
#include "editor/shell/data_move.h"
#include "project/common_palette.h"
#include "project/stage.h"

#include <new>

// The order must match the DATAMOVE_ values, since the combo's value is used as the operation.
const char* const g_DataMoveOperationTexts[] = {"移動", "コピー＆挿入", "削除", ""};

namespace
{

// Must choose the same list as ApplyDataMove for the same arguments, or the input ranges would
// belong to another list.
int MoveListCount(int bStage, int nKind)
{
    switch (nKind)
    {
        case 0:
            return (bStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock).Count();
        case 1:
            return (bStage ? g_Stage.m_vCharaPalette : g_CommonPalette.m_vChara).Count();
        default:
            return (bStage ? g_Stage.m_vItemPalette : g_CommonPalette.m_vItem).Count();
    }
}

cDataMoveDlg* g_pDataMoveDlg = nullptr;

} // namespace

cDataMoveDlg::cDataMoveDlg(cDlg* pParent, cWindowList* pRegistry, int bStage, int nKind, int x, int y)
    : cDlg(IDD_DATA_MOVE, pParent, 1, pRegistry, x, y), m_bStage(bStage), m_nKind(nKind),
      m_nCount(MoveListCount(bStage, nKind))
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    // Entry 0 is reserved: a run starts at 1. With only entry 0 the range is 1 ... 0.
    m_First.m_Bind.Set(IDC_MOVE_FIRST, &m_nFirst, 1, m_nCount - 1, IDC_MOVE_FIRST_SPIN, 1);
    m_Last.m_Bind.Set(IDC_MOVE_LAST, &m_nLast, 1, m_nCount - 1, IDC_MOVE_LAST_SPIN, 1);
    // The target may lie one past the last entry, which appends: with 10 entries, first and last
    // take 1 to 9 and the target 1 to 10.
    m_Target.m_Bind.Set(IDC_MOVE_TARGET, &m_nTarget, 1, m_nCount, IDC_MOVE_TARGET_SPIN, 1);
    m_Operation.m_Bind.Set(IDC_MOVE_OPERATION, &m_nOperation, g_DataMoveOperationTexts, 0);
}

cDataMoveDlg::~cDataMoveDlg()
{
    // Destroyed while s_pInstance is still set, so messages sent during the destruction still
    // reach DlgProc.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cDataMoveDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cDataMoveDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ModalDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cDataMoveDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    ShowWindow(GetDlgItem(m_hWnd, IDC_MOVE_PICTURE), SW_HIDE);
    AddCtrl(m_First);
    AddCtrl(m_Last);
    AddCtrl(m_Target);
    AddCtrl(m_Operation);
    // The controls must be added before they are filled, and filled before the enabling below
    // reads the combo.
    DataToCtrls();
    UpdateTargetEnabling();
}

void cDataMoveDlg::UpdateTargetEnabling()
{
    // Without a combo window or a selected row there is no operation to judge, so the target stays
    // as it is.
    if (!m_Operation.m_Ctrl.m_hWnd || SendMessageA(m_Operation.m_Ctrl.m_hWnd, CB_GETCURSEL, 0, 0) == CB_ERR)
        return;
    m_Target.m_Ctrl.Enable(m_Operation.m_Ctrl.GetData() != DATAMOVE_DELETE);
}

void cDataMoveDlg::MoveBlocks(cVector<cEdBlock>& list)
{
    MoveRun(list, m_nOperation, m_nFirst, m_nLast, m_nTarget);
}

void cDataMoveDlg::MoveCharas(cVector<cEdChara>& list)
{
    MoveRun(list, m_nOperation, m_nFirst, m_nLast, m_nTarget);
}

void cDataMoveDlg::MoveItems(cVector<cEdItem>& list)
{
    MoveRun(list, m_nOperation, m_nFirst, m_nLast, m_nTarget);
}

void cDataMoveDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            CtrlsToData();
            ApplyDataMove(m_nKind, m_bStage, m_nOperation, m_nFirst, m_nLast, m_nTarget);
            Close(1);
            return;
        case IDC_CANCEL:
            Close(0);
            return;
        default:
            cDlg::OnCommand(wParam, lParam);
            break;
    }
    // Reached by all commands but OK and Cancel, so a new choice in the combo takes effect on the
    // target at once.
    UpdateTargetEnabling();
}

int RunDataMoveDlg(cDlg* pParent, cWindowList* pRegistry, int bStage, int nKind, int x, int y)
{
    SafeDelete(g_pDataMoveDlg);
    g_pDataMoveDlg = new (std::nothrow) cDataMoveDlg(pParent, pRegistry, bStage, nKind, x, y);
    if (!g_pDataMoveDlg)
    {
        OutOfMemory();
        return 0;
    }
    const int nResult = g_pDataMoveDlg->DoModal(0);
    // The dialog is deleted only after its result was taken; 0 stands for both a cancel and a
    // failed allocation.
    SafeDelete(g_pDataMoveDlg);
    return nResult;
}
