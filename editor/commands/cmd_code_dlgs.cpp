/*
 * Runs three command dialogs: a line of run code, a choice of command type, item, operator and
 * variable, and a loop. The constructors put defaults into a new command first and then bind
 * controls to its fields and parameters. In the arrange dialog that order matters, because the
 * first item list and variable list are built from the parameters themselves. After opening,
 * OnCtrlChanged rebuilds those two lists from what the combos show. The code dialog holds OK back
 * until CheckCode returns 1.
 */
#include "editor/commands/cmd_code_dlgs.h"

#include "common/strings.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/tools/code_check.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/arrange_table.h"
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/status_tables.h"

#include <windows.h>

namespace
{

constexpr int IDC_CODE = 1377;
constexpr int kCodeBytes = 100;
constexpr int kCharaVarScope = 2;

} // namespace

// ---- コードの実行 ------------------------------------------------------------------------------

cCmdCodeDlg::cCmdCodeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    StartNew(1);
    NewBind(m_vTexts).Set(IDC_CODE, &cmd.m_strText, kCodeBytes, 0);
    MakeVarLines();
    // This combo and 1049 are bound to members of the dialog, not to the command, so choosing a
    // variable in them changes nothing in the command. They serve as a name reference and as the
    // target of the rename buttons.
    NewBind(m_vShortCombos).Set(1045, &m_sCommonVar, &m_vCommonLines, 1);
    BindButton(1378);
    NewBind(m_vShortCombos).Set(1049, &m_sStageVar, &m_vStageLines, 1);
    BindButton(1051);
}

cCmdCodeDlg::~cCmdCodeDlg()
{
    DropInstance(this);
}

// Runs before the controls write back, when the command still holds the old text, so the typed
// text has to be read from the edit control itself.
bool cCmdCodeDlg::CanApply()
{
    // The checker shows what it refuses; the dialog stays open with the text as typed.
    std::string strCode;
    GetDlgItemString(m_hWnd, IDC_CODE, strCode, kCodeBytes + 1);
    return CheckCode(strCode.c_str(), nullptr) == 1;
}

bool cCmdCodeDlg::OnDlgCommand(WPARAM wParam)
{
    return OnReferenceRename(wParam, 1045, 1378, 1049, 1051);
}

// ---- アレンジ ----------------------------------------------------------------------------------

cCmdArrangeDlg::cCmdArrangeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    // These defaults must come before BuildItems(Param(0)) and VarList(Param(3)) below, which pick
    // the first lists from the parameters.
    if (StartNew(1))
    {
        Param(0) = CMD_STRAIGHT_MOVE;
        Param(4) = 1;
    }
    // Row 0 of the name table is the empty type: the list starts at type 1.
    for (int nType = 1; nType < CMD_CHARA_TYPES; ++nType)
        m_vCmdNames.push_back(g_CmdNameTable.At(nType).m_pszName);
    for (const char* pszVar : g_CharaVarNoTable)
        m_vCharaVars.push_back(pszVar);
    MakeVarLines();
    BuildItems(Param(0));
    // The offset 1 matches the list that starts at type 1: its first line stands for type 1, not
    // 0.
    BindCombo(1473, 0, &m_vCmdNames, 1);
    BindCombo(1470, 1, &m_vItems);
    BindCombo(1174, 2, g_OperatorTable.Data());
    BindCombo(1471, 3, g_VarScope3Table.Data());
    BindCombo(1472, 4, VarList(Param(3)), 1);
    BindButton(1050);
}

cCmdArrangeDlg::~cCmdArrangeDlg()
{
    DropInstance(this);
}

// Returns the address of a member vector, which the combo keeps showing. Scope 2 gives the
// character variables, 1 the stage names and any other number the common names.
cVector<std::string>* cCmdArrangeDlg::VarList(int nScope)
{
    // A damaged scope shows the common names with none chosen in the scope combo.
    return nScope == kCharaVarScope ? &m_vCharaVars : &VarLines(nScope);
}

// Refills m_vItems in place, so the combo showing it needs SetList afterwards. A type outside the
// table, such as -1 or Count(), ends like a type with no items: one placeholder line and false.
bool cCmdArrangeDlg::BuildItems(int nType)
{
    m_vItems.clear();
    const cArrangeTable& table = ArrangeItemTable();
    if (nType >= 0 && nType < table.Count())
        for (const cArrangeItem& item : table[static_cast<size_t>(nType)])
            m_vItems.push_back(item.m_strName);
    if (!m_vItems.empty())
        return true;
    m_vItems.push_back("×　非対応");
    return false;
}

void cCmdArrangeDlg::OnCtrlChanged()
{
    const bool bItems = BuildItems(Value(1473));
    if (cCtrlCombo<int>* pItems = IntCombo(1470))
        pItems->SetList(&m_vItems);
    for (int nId : {1471, 1472, 1174})
        EnableId(nId, bItems);
    // Without items the rename button goes off too, and the variable list stays as it is because
    // the scope cannot be changed meanwhile.
    if (!bItems)
    {
        EnableId(1050, false);
        return;
    }
    const int nScope = Value(1471);
    // Character variable names come from a fixed table, so there is nothing to rename in scope 2.
    EnableId(1050, nScope != kCharaVarScope);
    if (cCtrlCombo<int>* pVars = IntCombo(1472))
        pVars->SetList(VarList(nScope));
}

bool cCmdArrangeDlg::OnDlgCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != 1050 || HIWORD(wParam) != BN_CLICKED)
        return false;
    // The combo counts from 1, so 0 or less means no variable is chosen. The beep still counts as
    // handling the click.
    if (Value(1472) <= 0)
    {
        MessageBeep(MB_OK);
        return true;
    }
    // The names stay in memory: they reach the disk with the project's names or the stage.
    const int nScope = Value(1471);
    if (nScope == 0 || nScope == 1)
        RenameVariable(IntCombo(1472), nScope, 1050, false);
    return true;
}

// ---- ループ ------------------------------------------------------------------------------------

cCmdLoopDlg::cCmdLoopDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
    {
        Param(0) = 2;
        Param(1) = 1;
    }
    // The edits cross the parameter order: 1183 edits parameter 1 (1 to 999) and 1261 edits
    // parameter 0 (1 to 99). A new loop therefore opens with 1 in the first and 2 in the second.
    BindEdit(1183, 1, 1, 999, 1184);
    BindEdit(1261, 0, 1, 99, 1262);
}

cCmdLoopDlg::~cCmdLoopDlg()
{
    DropInstance(this);
}
