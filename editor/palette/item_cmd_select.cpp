/*
 * Lets the user choose what kind of effect an item command is, then runs the dialog that edits it.
 * The chooser's entry table links each button to a type, a template and a slot for the dialog; a
 * click stamps the type on the record, launches the dialog and closes the chooser with its result.
 * The flow change has a dialog class of its own, which lends the command's flow list to the flow
 * page through g_StageDoc for as long as that page runs.
 */
#include "editor/palette/item_cmd_select.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/commands/cmd_select_dlg.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/flow_page.h"
#include "editor/shell/stage_doc.h"
#include "project/command.h"
#include "project/flow.h"
#include "vocab/command_tables.h"

#include <new>

namespace
{

constexpr int IDC_OPERATION = 1178;
constexpr int IDC_DELETE_ID = 1096;
constexpr int IDC_SET_FLOWS = 1179;

// Entry k's button: 1267.. for entries 1..32, 1300.. for 33..45 (the template has no 1299).
WORD ItemButtonId(int nEntry)
{
    if (nEntry <= 0)
        return 0;
    // Entry 32 gives 1298 and entry 33 gives 1300, which steps over the gap.
    return static_cast<WORD>(nEntry <= 32 ? 1266 + nEntry : 1267 + nEntry);
}

// The template of item type t: 217 for the flow change, the character type t + 15's otherwise.
int ItemTemplate(int nType)
{
    if (nType == ITEMCMD_CHANGE_FLOW)
        return IDD_FLOW_OP;
    if (nType > ITEMCMD_CHANGE_FLOW && nType <= cItemCmdSelectDlg::kTypes)
        return CmdDlgTemplate(nType + ITEM_CMD_TYPE_OFFSET);
    return 0;
}

} // namespace

cItemCmdSelectDlg::cItemCmdSelectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
    TakeInstance(this);
    // Entry 0 stays blank so that a command type indexes the table directly. Entries past kTypes
    // get a button ID but stay unused, and OnInitDialog hides their buttons.
    for (int i = 1; i < kEntries; ++i)
    {
        cEntry& entry = m_aEntries[i];
        entry.m_wCtrlId = ItemButtonId(i);
        if (i <= kTypes)
        {
            entry.m_nTemplate = ItemTemplate(i);
            entry.m_ppSlot = &m_apSlots[i];
            entry.m_bUsed = 1;
        }
    }
    // The button table counts from 0 and the entries from 1, so button k belongs to entry k + 1
    // here and in OnInitDialog.
    m_vButtons.resize(kEntries - 1);
    for (int k = 0; k < kEntries - 1; ++k)
        m_vButtons[static_cast<size_t>(k)].m_Bind.SetId(m_aEntries[k + 1].m_wCtrlId);
}

cItemCmdSelectDlg::~cItemCmdSelectDlg()
{
    DropInstance(this);
}

void cItemCmdSelectDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddCtrls(m_vButtons);
    for (int k = 0; k < kEntries - 1; ++k)
    {
        cCtrlButton& button = m_vButtons[static_cast<size_t>(k)].m_Ctrl;
        if (m_aEntries[k + 1].m_bUsed)
            button.SetText(g_ItemCmdNameTable.At(k + 1).m_pszName);
        else
            button.Show(false);
    }
    DataToCtrls();
    if (!m_Target.m_bNew)
    {
        // A type past the table (a damaged file) has no button: the chooser shows as for a new one.
        const int nType = static_cast<signed char>(m_Target.Record<cEdCmd>()->m_cType);
        // The type byte was read as signed, so 200 arrives as -56 and fails the lower test, while
        // 30 fails the upper one. SendMessageA returns only after OnCommand has run the command
        // dialog, so all of that happens inside the initialisation.
        if (nType > 0 && nType <= kTypes)
            SendMessageA(m_hWnd, WM_COMMAND, m_aEntries[nType].m_wCtrlId, 0);
    }
    m_bReady = 1;
}

void cItemCmdSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    for (int i = 1; i <= kTypes; ++i)
    {
        const cEntry& entry = m_aEntries[i];
        if (!entry.m_bUsed || entry.m_wCtrlId != LOWORD(wParam))
            continue;
        // The family and type go into the record before the launch, because the dialog is given
        // the same m_Target to work on.
        cEdCmd& cmd = *m_Target.Record<cEdCmd>();
        cmd.m_cFamily = CMD_FAMILY_ITEM;
        cmd.m_cType = static_cast<unsigned char>(i);
        Close(LaunchItemCmdDlg(i));
        return;
    }
}

int cItemCmdSelectDlg::LaunchItemCmdDlg(int nType)
{
    if (nType < 1 || nType > kTypes)
        return 0;
    // Without an item window there is no effect list to edit for: nothing opens.
    if (!g_StageDoc.m_pItemDataWnd)
        return 1;
    const cEntry& entry = m_aEntries[nType];
    // A reference to the slot in m_apSlots, so the dialog made below is held by the chooser and
    // not by a local.
    cCmdDlgBase*& pSlot = *entry.m_ppSlot;
    if (nType != ITEMCMD_CHANGE_FLOW)
        return RunCmdDlg(pSlot, entry.m_nTemplate, this, m_Target, m_pRegistry);
    // Frees whatever dialog the slot still holds before the pointer is overwritten.
    SafeDelete(pSlot);
    pSlot =
        new (std::nothrow) cFlowOpDlg(IDD_FLOW_OP, this, 1, m_Target, m_pRegistry, FindCmdListAnchor(), 1);
    return RunHeldCmdDlg(pSlot);
}

int cItemCmdSelectDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

// ---- cFlowOpDlg ------------------------------------------------------------------------------

cFlowOpDlg::cFlowOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    // The item table gives the flow change its two parameters; a damaged command may have fewer.
    if (cmd.m_vnParam.size() < 2)
        cmd.m_vnParam.resize(2);
    // These two binds take addresses inside m_vnParam, so the vector must have its final size by
    // now. A later resize could move the elements and leave the binds pointing at freed memory.
    NewBind(m_vIntCombos).Set(IDC_OPERATION, &cmd.m_vnParam[0], FlowChangeModeNames.Data(), 0);
    NewBind(m_vIntCombos).Set(IDC_DELETE_ID, &cmd.m_vnParam[1], FlowDeleteIdNames.Data(), 0);
    NewBind(m_vButtons).SetId(IDC_SET_FLOWS);
}

cFlowOpDlg::~cFlowOpDlg()
{
    SafeDelete(m_pFlowPage);
    DropInstance(this);
}

void cFlowOpDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cCmdDlgBase::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, g_ItemCmdNameTable.At(ITEMCMD_CHANGE_FLOW).m_pszName);
}

void cFlowOpDlg::UpdateCtrls()
{
    // Reads the operation from the control, so each change reported through OnCtrlChanged switches
    // the other two at once.
    const int nOperation = Value(IDC_OPERATION);
    EnableId(IDC_DELETE_ID, nOperation != 0);
    EnableId(IDC_SET_FLOWS, nOperation != 2);
}

bool cFlowOpDlg::OnDlgCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != IDC_SET_FLOWS || HIWORD(wParam) != BN_CLICKED)
        return false;
    RunFlowPage();
    return true;
}

void cFlowOpDlg::RunFlowPage()
{
    cStageDoc& doc = g_StageDoc;
    cEdCmd& cmd = Cmd();
    // Lends the command's own flow vector to the page through the document. The pointer must be
    // cleared on both ways out, or the document would keep naming a list whose command may be
    // gone.
    doc.m_pItemFlowList = &cmd.m_vFlow;
    // The page is given the operation and ID as they stand in the controls now, including choices
    // made since the dialog opened.
    doc.m_nItemFlowArg1 = Value(IDC_OPERATION);
    doc.m_nItemFlowArg2 = Value(IDC_DELETE_ID);
    // An empty list gets one default flow, so the page has an entry to start on.
    if (cmd.m_vFlow.empty())
        cmd.m_vFlow.push_back(cEdFlow());
    SafeDelete(m_pFlowPage);
    m_pFlowPage = new (std::nothrow) cCharaFlowPage(this, m_pRegistry);
    if (!m_pFlowPage)
    {
        doc.m_pItemFlowList = nullptr;
        OutOfMemory();
        return;
    }
    // The modal page disables this dialog, its owner, while it runs and gives it the activation back.
    // The page writes the flows on its own OK; they stay even when this dialog is cancelled.
    m_pFlowPage->DoModal(0);
    SafeDelete(m_pFlowPage);
    doc.m_pItemFlowList = nullptr;
}
