/*
 * Lets the user edit the parameters of a status operation, a state change, a vanish or an item
 * gift through dialog controls. The constructors fill the name lists first, then tie each control
 * id to a parameter index, choosing the first lists from the stored parameters. Once a dialog is
 * up, its handlers read the controls' current values and from them switch controls on or off,
 * exchange combo lists and set number ranges. A list has to fit the owner, kind or scope chosen
 * beside it, so a change in one control runs through to those that depend on it.
 */
#include "editor/commands/cmd_status_dlgs.h"

#include "editor/controls/dlg_ids.h"
#include "editor/controls/page_helpers.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/status_tables.h"

#include <windows.h>

namespace
{

// The controls of one side: its kind (the value that makes it a status and the one that makes it a
// variable), owner, status, scope, variable and rename button.
constexpr cCmdStatusOpDlg::cSideIds kLeft = {11175, 0, 1, 1400, 1401, 11176, 1402, 1405};
// The kind values differ by side: on the left 0 is a status and 1 a variable, while for the
// operand 2 is a status and 3 a variable. Operand kinds 0 (a constant) and 1 (a random range)
// match neither, so VarRule switches the operand's variable combo off for them.
constexpr cCmdStatusOpDlg::cSideIds kOperand = {11177, 2, 3, 11178, 1176, 11179, 1051, 1052};

bool IsCharaOwner(int nOwner)
{
    return nOwner >= 0 && nOwner < kSystemOwner;
}

// The states a state change names for an owner: the system's scroll axes, or (for a character, and
// for a damaged owner, which then shows none selected) the character's states.
cChoiceTable StatesOf(int nOwner)
{
    // The explicit cChoiceTable gives both arms of the conditional one type.
    return nOwner == kSystemOwner ? cChoiceTable(g_ScrollAxisTable) : g_CharaStateTable;
}

} // namespace

// ---- ステータスの操作 --------------------------------------------------------------------------

cCmdStatusOpDlg::cCmdStatusOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    // Parameters 2 and 11 are variable numbers, whose combos are bound below with an offset of 1:
    // the first row stands for 1, so a new command must not start at 0. Parameter 16 makes check
    // box 1398 start ticked.
    if (StartNew(1))
    {
        Param(2) = 1;
        Param(11) = 1;
        Param(16) = 1;
    }
    // These lists and the variable lines are filled before the binds below, which hand them to the
    // combos.
    for (const cStatusEntry& row : g_CharaStatusTable)
        m_vCharaStatus.push_back(row.m_pszName);
    for (const cStatusEntry& row : g_SystemStatusTable)
        m_vSystemStatus.push_back(row.m_pszName);
    MakeVarLines();

    BindCombo(11175, 0, g_LeftKindTable.Data());
    BindCombo(1400, 3, g_SelfTargetSysTable.Data());
    BindCombo(1401, 4, StatusNames(Param(3)));
    BindCombo(11176, 1, g_VarScopeTable.Data());
    // Parameter 2 has two meanings. With kind 0 and status 0 it is the number of a character
    // variable, listed by a fixed table; otherwise it is a variable of the scope in parameter 1.
    // VarRule makes the same choice later from the controls.
    if (Param(0) == 0 && Param(4) == 0)
        BindCombo(1402, 2, g_CharaVarNoTable.Data(), 1);
    else
        BindCombo(1402, 2, &VarLines(Param(1)), 1);
    BindButton(1405);
    BindCombo(1174, 5, g_OperatorTable.Data());
    BindCombo(11177, 6, g_OperandKindTable.Data());
    // The three operand edits start with a wide range; LeftStatusRule replaces it with the limits
    // of the status on the left.
    BindEdit(1403, 7, -999999, 999999, 1404);
    BindEdit(1048, 8, -999999, 999999, 1053);
    BindEdit(1054, 9, -999999, 999999, 1055);
    BindCombo(11178, 12, g_SelfTargetSysTable.Data());
    BindCombo(1176, 13, StatusNames(Param(12)));
    BindCombo(11179, 10, g_VarScopeTable.Data());
    // The operand mirrors the left side with its own indexes: kind 6 (value 2 for a status),
    // status 13, scope 10 and number 11.
    if (Param(6) == 2 && Param(13) == 0)
        BindCombo(1051, 11, g_CharaVarNoTable.Data(), 1);
    else
        BindCombo(1051, 11, &VarLines(Param(10)), 1);
    BindButton(1052);
    BindCheck(1175, 14);
    BindCombo(11180, 15, g_CalcModeTable.Data());
    BindCheck(1398, 16);
    BindCheck(1399, 17);
}

cCmdStatusOpDlg::~cCmdStatusOpDlg()
{
    DropInstance(this);
}

// An owner that is not the system, even a damaged one, gets the character names, so the combo has
// a list in every case.
cVector<std::string>* cCmdStatusOpDlg::StatusNames(int nOwner)
{
    return nOwner == kSystemOwner ? &m_vSystemStatus : &m_vCharaStatus;
}

// Passing false applies the ranges for the stored status without revalidating the operand or
// touching the remembered status, so opening the dialog does not count as a choice.
void cCmdStatusOpDlg::AfterShown()
{
    LeftStatusRule(false);
    OperandStatusRule();
}

// A side's variable combo: a character's "キャラ変数" is chosen by its number (no name to rename),
// a variable by the scope's names; any other side has no variable.
void cCmdStatusOpDlg::VarRule(const cSideIds& side)
{
    cCtrlCombo<int>* pCombo = IntCombo(side.m_nVar);
    if (pCombo == nullptr)
        return;
    const int nKind = Value(side.m_nKind);
    // For the left side, kind 0 with a character owner and status 0 lists the numbers and turns
    // the rename button off; kind 1 lists the names of the chosen scope and turns it on.
    if (nKind == side.m_nStatusKind && Value(side.m_nOwner) != kSystemOwner && Value(side.m_nStatus) == 0)
    {
        EnableId(side.m_nButton, false);
        EnableId(side.m_nVar, true);
        pCombo->SetList(g_CharaVarNoTable.Data());
    }
    else if (nKind == side.m_nVarKind)
    {
        EnableId(side.m_nVar, true);
        EnableId(side.m_nButton, true);
        pCombo->SetList(&VarLines(Value(side.m_nScope)));
    }
    else
    {
        EnableId(side.m_nVar, false);
        EnableId(side.m_nButton, false);
    }
}

void cCmdStatusOpDlg::LeftStatusRule(bool bChanged)
{
    // A variable on the left has no status row to take limits from, so the operand ranges and the
    // percent check stay as they are.
    if (Value(11175) == 1)
    {
        EnableId(1398, false);
        EnableId(11180, false);
        return;
    }
    const int nOwner = Value(1400);
    const int nStatus = Value(1401);
    const cStatusEntry& row = StatusList(nOwner).At(nStatus);
    VarRule(kLeft);
    const int nOperand = Value(11177);
    // Just the edits of the operand kind in use take the status's limits: 1403 for a constant,
    // 1048 and 1054 for the two ends of a random range.
    if (nOperand == 0)
    {
        if (cCtrlEditVal<int>* pEdit = IntEdit(1403))
            pEdit->SetRange(row.m_nOperandLow, row.m_nOperandHigh);
    }
    else if (nOperand == 1)
    {
        for (int nId : {1048, 1054})
            if (cCtrlEditVal<int>* pEdit = IntEdit(nId))
                pEdit->SetRange(row.m_nOperandLow, row.m_nOperandHigh);
    }
    // A character's HP and SP are changed by a calculation of their own, shown as a bar.
    const bool bHpSp = IsCharaOwner(nOwner) && (nStatus == 1 || nStatus == 2);
    // The percent check needs a status whose row allows it, and is off for a character's HP and SP
    // even then.
    EnableId(1175, !bHpSp && row.m_bPercentInOp == 1);
    EnableId(11180, bHpSp);
    EnableId(1398, bHpSp);
    // The new ranges are set above, so Revalidate checks the typed numbers against them. The
    // remembered status is static and outlives the dialog: choosing status 3 here and again in the
    // next dialog revalidates the first time but not the second.
    if (bChanged && nStatus != s_nRememberedStatus)
    {
        for (int nId : {1403, 1048, 1054})
            if (cCtrlEditVal<int>* pEdit = IntEdit(nId))
                pEdit->Revalidate();
        s_nRememberedStatus = nStatus;
    }
}

void cCmdStatusOpDlg::OperandStatusRule()
{
    // A variable operand depends on its scope, not on a status, and is handled in OnCtrlChanged.
    if (Value(11177) == 2)
        VarRule(kOperand);
}

// Works out the enabled controls anew from the two kinds. With left kind 1 and operand kind 1, for
// example, the scope 11176, variable 1402, button 1405 and range edits 1048 and 1054 are on, and
// the status controls of both sides are off.
void cCmdStatusOpDlg::OnCtrlChanged()
{
    const int nKind = Value(11175);
    EnableId(1400, nKind == 0);
    EnableId(1401, nKind == 0);
    EnableId(11176, nKind == 1);
    VarRule(kLeft);
    if (nKind == 0)
        if (cCtrlCombo<int>* pCombo = IntCombo(1401))
            pCombo->SetList(StatusNames(Value(1400)));
    const int nOperand = Value(11177);
    if (nOperand == 2)
        if (cCtrlCombo<int>* pCombo = IntCombo(1176))
            pCombo->SetList(StatusNames(Value(11178)));
    EnableId(1399, nKind == 0 && IsCharaOwner(Value(1400)));
    EnableId(1403, nOperand == 0);
    EnableId(1048, nOperand == 1);
    EnableId(1054, nOperand == 1);
    EnableId(11178, nOperand == 2);
    EnableId(1176, nOperand == 2);
    EnableId(11179, nOperand == 3);
    VarRule(kOperand);
}

void cCmdStatusOpDlg::RenameSide(const cSideIds& side)
{
    // A number of 0 or less means no variable is chosen, so there is nothing to rename and the
    // user hears a beep.
    if (Value(side.m_nVar) <= 0)
    {
        MessageBeep(MB_OK);
        return;
    }
    // The names are kept in memory: they reach the disk with the project's names or the stage.
    if (Value(side.m_nKind) == side.m_nVarKind)
        RenameVariable(IntCombo(side.m_nVar), Value(side.m_nScope), side.m_nButton, false);
}

bool cCmdStatusOpDlg::OnDlgCommand(WPARAM wParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nId == 1405 && nCode == BN_CLICKED)
    {
        RenameSide(kLeft);
        return true;
    }
    if (nId == 1052 && nCode == BN_CLICKED)
    {
        RenameSide(kOperand);
        return true;
    }
    // A new status only refreshes the dependent controls; the result stays false, as for a message
    // not handled here, whereas the rename buttons return true.
    if (ShownSelChange(wParam, 1401))
        LeftStatusRule(true);
    else if (ShownSelChange(wParam, 1176))
        OperandStatusRule();
    return false;
}

// ---- ステータスの操作2 -------------------------------------------------------------------------

cCmdStatusOp2Dlg::cCmdStatusOp2Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    StartNew(1);
    for (const cChoiceEntry& row : g_CharaStateTable)
        m_vStates.push_back(row.Name());
    for (const cChoiceEntry& row : g_ScrollAxisTable)
        m_vAxes.push_back(row.Name());
    // The stored owner and state pick the first lists. Lowest() is the value of the first row: a
    // state whose Lowest() is 1 stores 1, not 0, for its first choice.
    const int nOwner = Param(0);
    const cChoiceEntry& row = StatesOf(nOwner).At(Param(1));
    BindCombo(11174, 0, g_SelfTargetSysTable.Data());
    BindCombo(1173, 1, nOwner == kSystemOwner ? &m_vAxes : &m_vStates);
    BindCombo(1397, 2, row.Choices().Data(), row.Lowest());
}

cCmdStatusOp2Dlg::~cCmdStatusOp2Dlg()
{
    DropInstance(this);
}

void cCmdStatusOp2Dlg::AfterShown()
{
    ChoiceRule();
}

void cCmdStatusOp2Dlg::ChoiceRule()
{
    cCtrlCombo<int>* pChoice = IntCombo(1397);
    if (pChoice == nullptr)
        return;
    const cChoiceEntry& row = StatesOf(Value(11174)).At(Value(1173));
    // Offset and list belong to the same state and must change together, or a row would be read as
    // a neighbouring value.
    pChoice->m_nOffset = row.Lowest();
    pChoice->SetList(row.Choices().Data());
}

bool cCmdStatusOp2Dlg::OnDlgCommand(WPARAM wParam)
{
    if (ShownSelChange(wParam, 1173))
    {
        ChoiceRule();
        return true;
    }
    return false;
}

void cCmdStatusOp2Dlg::OnCtrlChanged()
{
    // The owner decides the state list, and ChoiceRule then reads the state combo, so the list has
    // to be exchanged first.
    if (cCtrlCombo<int>* pStates = IntCombo(1173))
        pStates->SetList(Value(11174) == kSystemOwner ? &m_vAxes : &m_vStates);
    ChoiceRule();
}

// ---- 消滅 --------------------------------------------------------------------------------------

cCmdVanishDlg::cCmdVanishDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    StartNew(1);
    BindCombo(11175, 0, g_VanishKindTable.Data());
    // Parameter 1 is the side that vanishes, from 0 to 7; the command list prints it after 対象勢力.
    BindEdit(1261, 1, 0, 7, 1262);
    BindCombo(1391, 2, g_VanishRangeTable.Data());
}

cCmdVanishDlg::~cCmdVanishDlg()
{
    DropInstance(this);
}

void cCmdVanishDlg::OnCtrlChanged()
{
    // Only characters and shots themselves have a side and a place; a parent's children do not.
    const int nKind = Value(11175);
    EnableId(1391, nKind == 0 || nKind == 1);
    EnableId(1261, nKind == 0 || nKind == 1);
}

// ---- アイテムの取得 ----------------------------------------------------------------------------

cCmdGetItemDlg::cCmdGetItemDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    // Items are numbered from 1, in step with the offset of the item combo below.
    if (StartNew(1))
        Param(1) = 1;
    BuildItems(Param(0));
    // An entry of the common palette can only give what every stage has.
    const bool bCommonOnly = g_StageDoc.m_nEditContext == EDIT_COMMON_PALETTE;
    BindCombo(1408, 0, bCommonOnly ? g_ItemCommonPaletteTable.Data() : g_ItemPaletteTable.Data());
    BindCombo(1409, 1, &m_vItems, 1);
}

cCmdGetItemDlg::~cCmdGetItemDlg()
{
    DropInstance(this);
}

void cCmdGetItemDlg::BuildItems(int nPalette)
{
    // Any palette other than 0 (common) and 1 (stage) leaves the list empty.
    if (nPalette == 0)
        MakeNameList(m_vItems, g_CommonPalette.m_vItem);
    else if (nPalette == 1)
        MakeNameList(m_vItems, g_Stage.m_vItemPalette);
    else
        m_vItems.clear();
}

void cCmdGetItemDlg::AfterShown()
{
    // A flow that gives an item whose own command adds flows cannot operate those flows at once; the
    // warning matters where flows are edited, not in an item's own command list.
    const bool bFlows = g_StageDoc.m_pCharaDataWnd != nullptr ||
                        (g_StageDoc.m_pItemDataWnd != nullptr && g_StageDoc.m_pItemFlowList);
    // The note is skipped if the template has no control 1450.
    if (HWND hNote = GetDlgItem(m_hWnd, 1450))
        ShowWindow(hNote, bFlows ? SW_SHOW : SW_HIDE);
}

void cCmdGetItemDlg::OnCtrlChanged()
{
    const int nPalette = Value(1408);
    // Without a valid palette the item list stays as it was; BuildItems would clear it.
    if (nPalette != 0 && nPalette != 1)
        return;
    BuildItems(nPalette);
    // The pointer is the same as before but the names behind it are new, so the combo must be
    // given the list again.
    if (cCtrlCombo<int>* pItems = IntCombo(1409))
        pItems->SetList(&m_vItems);
}
