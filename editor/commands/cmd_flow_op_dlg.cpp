/*
 * Edits a flow operation together with the list of conditions that guards it. The constructor
 * makes sure that a condition list exists and copies its conditions; the list control, the
 * condition dialog and the insert and delete commands then work on that copy. AfterShown attaches
 * the list control once the window exists, so the message and command handlers check for its
 * window before using it. The condition clipboard is loaded from the stage document on opening and
 * handed back on destruction.
 */
#include "editor/commands/cmd_flow_op_dlg.h"

#include "editor/controls/dlg_ids.h"
#include "editor/controls/list_instances.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "editor/shell/stage_doc.h"
#include "vocab/flow_tables.h"

namespace
{

constexpr int IDM_NEW_INSERT = 40042;
// The third word of the condition editor's block: the conditions of a flow operation.
constexpr int kFlowOpConds = 2;
// The scope at which the flow is named by the ID in combo 1096.
constexpr int kByIdScope = 2;

} // namespace

cCmdFlowOpDlg::cCmdFlowOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    if (StartNew(1))
        cmd.NewCondList();
    // A command that had another type before has no condition list yet; the controls need one.
    if (cmd.CondList() == nullptr)
        cmd.NewCondList();
    cCondList& conds = *cmd.CondList();
    // The copy is what gets edited. The bind receives both lists, the command's and the copy, so
    // neither may move while the dialog lives.
    m_vCondWork = conds.m_vCond;
    kListSetupCond.Bind(m_CondList.m_Bind, &conds.m_vCond, &m_vCondWork, nullptr, &MakeCondText);
    BindCombo(11174, 3, g_FlowOpCharaTable.Data());
    BindCombo(11175, 1, g_FlowOpScopeTable.Data());
    BindCombo(1178, 0, g_FlowOpTable.Data());
    BindCombo(1096, 2, g_FlowIdTable.Data());
    NewBind(m_vUByteCombos).Set(1255, &conds.m_cJudge, g_CondJudgeTable.Data(), 0);
    NewBind(m_vChecks).Set(1482, &conds.m_bEnabled);
    BindButton(1041);
    BindButton(1042);
    BindButton(1043);
}

cCmdFlowOpDlg::~cCmdFlowOpDlg()
{
    // The clipboard outlives the dialog, as the entry pages' condition lists share it.
    g_StageDoc.m_vClipConds = m_CondList.m_Ctrl.m_vClip;
    DropInstance(this);
}

// The clipboard records are assigned before the list is shown, so conditions copied in another
// dialog can be pasted here at once.
void cCmdFlowOpDlg::AfterShown()
{
    AddListCtrl(m_CondList);
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    kListSetupCond.SetUpIds(list);
    list.AssignRecords(g_StageDoc.m_vClipConds);
    list.DataToCtrl();
    list.SelectOnly(0, 0);
}

int cCmdFlowOpDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The base class sees the message first and its result is returned unchanged; the popup is an
    // addition. It opens only when the dialog is ready and the point lies on the list, as messages
    // also arrive before the list has a window.
    const int nResult = cCmdDlg2::DlgProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    if (m_bReady && list.m_hWnd && WantsPopup() && list.m_hPopupMenu && list.HitTest(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    return nResult;
}

// The condition controls follow check 1482 alone. For owner 0 the scope is free, and only scope 2
// opens the flow ID: scope 1 greys 1096, scope 2 enables it. Owners 1 to 4 force scope 2 and lock
// it.
void cCmdFlowOpDlg::OnCtrlChanged()
{
    const bool bConds = Checked(1482) != 0;
    for (int nId : {IDC_CONDS, 1255, 1041, 1042, 1043})
        EnableId(nId, bConds);
    const int nWhose = Value(11174);
    if (nWhose == 0)
    {
        EnableId(11175, true);
        const int nScope = Value(11175);
        if (nScope >= 0 && nScope <= kByIdScope)
            EnableId(1096, nScope == kByIdScope);
    }
    else if (nWhose >= 1 && nWhose <= 4)
    {
        // A target's flows are always named by their ID.
        if (cCtrlCombo<int>* pScope = IntCombo(11175))
            pScope->SetData(kByIdScope);
        EnableId(11175, false);
        EnableId(1096, true);
    }
}

int cCmdFlowOpDlg::RunCondDlg(int nIndex, int bNew)
{
    cEditTarget target;
    // Points into the working copy, so the record must not be moved by an insertion or deletion
    // while the condition dialog is using it.
    target.m_pRecord = m_vCondWork.PtrAt(nIndex);
    target.m_bNew = bNew;
    // Carries the kind of condition block, 2, and not a plain yes or no.
    target.m_bAllowDistance = kFlowOpConds;
    return m_CondList.m_Ctrl.EditItem(m_pCondDlg, IDD_COND_KIND, target, m_pRegistry, 0, 1, nullptr);
}

void cCmdFlowOpDlg::EditCond()
{
    // A negative index means that there is no current line to edit.
    const int nIndex = m_CondList.m_Ctrl.GetCurIndex();
    if (nIndex >= 0)
        RunCondDlg(nIndex, 0);
}

// The blank condition is put into the list first, because the condition dialog needs a record to
// edit. If that dialog is not accepted, the blank one is taken out again.
void cCmdFlowOpDlg::InsertCond()
{
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    if (!list.InsertItem())
        return;
    const int nIndex = list.GetCurIndex();
    if (nIndex < 0)
        return;
    if (RunCondDlg(nIndex, 1))
    {
        list.SelectNext(1);
        return;
    }
    // The inserted condition is the caret's line: selected, so that the caret-only delete takes it.
    const int nCaret = list.m_nCaret;
    list.SelectOnly(nCaret, 0);
    list.DeleteItems(nCaret, 1);
}

bool cCmdFlowOpDlg::OnDlgCommand(WPARAM wParam)
{
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    bool bHandled = false;
    switch (wId)
    {
        case IDC_CONDS:
            if (wCode == LBN_SELCHANGE)
                list.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditCond();
            // Reported as handled for any notification of the list, not only the two acted upon.
            bHandled = true;
            break;
        case 1042:
            if (wCode == BN_CLICKED)
                EditCond();
            bHandled = true;
            break;
        case 1041:
        case IDM_NEW_INSERT:
            // The click code is checked only for the button. The same command from a menu carries
            // 0 in the high word and from an accelerator 1, so testing it for both would lose the
            // accelerator.
            if (wId != 1041 || wCode == BN_CLICKED)
                InsertCond();
            bHandled = true;
            break;
        case 1043:
            if (wCode == BN_CLICKED)
                list.DeleteItems(-1, 0);
            bHandled = true;
            break;
        default:
            break;
    }
    // Tried after the switch for every command; the menu is asked only if the accelerators
    // declined. A command that either one takes may have changed the conditions, hence the refill.
    if (list.m_hWnd && (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam)))
    {
        list.Refill();
        bHandled = true;
    }
    if (list.m_hWnd)
        RestoreListSel();
    return bHandled;
}
