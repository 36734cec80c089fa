/*
 * Edits a single condition record through modal dialogs: a selector with a button for each of
 * seven kinds, and behind each button a dialog for that kind. EditCondAtCaret and
 * InsertCondAtCaret start the selector from a condition list; it stores the chosen kind in the
 * record, opens the kind's dialog on the same record and closes with that dialog's result. The
 * constructors bind the controls to the record's fields and give a new record its first values,
 * and cCondDlgBase then shows the data, refreshes what depends on it and writes the controls back
 * on OK. The kinds share the fields of one cCond, so a field can mean something different in each
 * dialog.
 */
#include "editor/palette/cond_dlgs.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_text.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "project/cond.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/flow_tables.h"
#include "vocab/status_tables.h"

#include <new>

// Null until installed. FindCondAnchor then answers null, and OpenCondDlg returns 1 without
// opening a dialog.
cCtrl* (*g_pfnBlockCondAnchor)() = nullptr;
cCtrl* (*g_pfnEntryCondAnchor)() = nullptr;

namespace
{

constexpr int IDC_SMALL_PICTURE = 1075;

// An id the template does not have is passed over, so one call serves every kind's template.
void HideItem(HWND hDlg, int nId)
{
    if (HWND hItem = GetDlgItem(hDlg, nId))
        ShowWindow(hItem, SW_HIDE);
}

template <class E> auto& CtrlOf(cVector<E>& entries, int nId)
{
    // Every id asked for here is bound in the constructor; the lookup reports a missing one.
    E* pEntry = FindCtrlById(entries, nId);
    // The result is a reference, so there has to be something to refer to: entry 0 stands in for a
    // missing id, and the table must not be empty.
    return pEntry ? pEntry->m_Ctrl : entries.At(0).m_Ctrl;
}

void SetByteCombo(cComboUByteTable& v, size_t i, int nId, unsigned char* pValue, const char* const* ppTexts,
                  int nOffset = 0)
{
    v[i].m_Bind.Set(nId, pValue, ppTexts, nOffset);
}

void SetByteCombo(cComboUByteTable& v, size_t i, int nId, unsigned char* pValue,
                  cVector<std::string>* pvTexts, int nOffset = 0)
{
    v[i].m_Bind.Set(nId, pValue, pvTexts, nOffset);
}

template <class T>
bool RenameVarOf(cDlg* pDlg, cCtrlCombo<T>& combo, cVector<cVarName>& vNames, cVector<std::string>& vLines,
                 cCtrl* pButton)
{
    const int nNumber = combo.GetData();
    // The number comes from the combo, so the variable now shown is renamed, not the one stored in
    // the record. It indexes the names directly and entry 0 cannot be renamed: with 100 names, 1
    // to 99 pass, while 0 and 100 only beep.
    cVarName* pName = nNumber > 0 && nNumber < vNames.Count() ? vNames.PtrAt(nNumber) : nullptr;
    if (!pName)
    {
        MessageBeep(MB_OK);
        return false;
    }
    if (!RunStringDlg(pDlg, pDlg->m_pRegistry, &pName->m_strName, 12, 1, "変数名の入力", pButton, 1))
        return false;
    // The combo's lines are made from the names and do not follow them by themselves, so they are
    // built again and given to the combo once more. A cancelled input never gets here and leaves
    // both as they were.
    MakeNameList(vLines, vNames);
    combo.SetList(&vLines);
    return true;
}

} // namespace

// The overloads for short and int combos give both types the same code, while the template itself
// stays private to this source.
bool RenameVar(cDlg* pDlg, cCtrlCombo<short>& combo, cVector<cVarName>& vNames, cVector<std::string>& vLines,
               cCtrl* pButton)
{
    return RenameVarOf(pDlg, combo, vNames, vLines, pButton);
}

bool RenameVar(cDlg* pDlg, cCtrlCombo<int>& combo, cVector<cVarName>& vNames, cVector<std::string>& vLines,
               cCtrl* pButton)
{
    return RenameVarOf(pDlg, combo, vNames, vLines, pButton);
}

// An open block window takes precedence: the entry pages' anchor is not asked then, even when the
// block side has none to give.
cCtrl* FindCondAnchor()
{
    if (g_StageDoc.m_pBlockDataWnd)
        return g_pfnBlockCondAnchor ? g_pfnBlockCondAnchor() : nullptr;
    return g_pfnEntryCondAnchor ? g_pfnEntryCondAnchor() : nullptr;
}

// ---- cCondDlgBase ----------------------------------------------------------------------------

cCondDlgBase::cCondDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                           cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
}

// The dialog procedure shared by the condition dialogs and the selector. WM_CLOSE counts as
// cancel, with the result 0. Any other message that WndProc did not handle returns 0, which leaves
// it to Windows, except WM_INITDIALOG, which always returns 1 so that Windows sets the first
// focus.
int EditorDlgProc(cDlg* pDlg, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nHandled = pDlg->WndProc(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_CLOSE)
        pDlg->Close(0);
    else if (!nHandled && uMsg != WM_INITDIALOG)
        return 0;
    // Still valid after Close: OpenCondDlg deletes its dialog only when DoModal has returned, so
    // the object outlives the message that closed it.
    pDlg->OnPaint();
    return 1;
}

// True means the command is used up and the caller must stop, since the dialog is closing. Cancel
// skips CtrlsToData, so what was typed is dropped.
bool OnOkOrCancel(cDlg* pDlg, WPARAM wParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // The controls have to be read before Close ends the dialog.
            pDlg->CtrlsToData();
            pDlg->Close(1);
            return true;
        case IDC_CANCEL:
            pDlg->Close(0);
            return true;
        default:
            return false;
    }
}

int cCondDlgBase::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

// The derived constructors have filled the tables by now; a table that a kind leaves empty adds
// nothing. AfterDataToCtrls and Refresh need the controls to hold their values already, so both
// follow DataToCtrls.
void cCondDlgBase::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideItem(m_hWnd, IDC_SMALL_PICTURE);
    AddCtrls(m_vByteCombos);
    AddCtrls(m_vShortCombos);
    AddCtrls(m_vEdits);
    AddCtrls(m_vShortEdits);
    AddCtrls(m_vChecks);
    AddCtrls(m_vButtons);
    AddKindCtrls();
    DataToCtrls();
    AfterDataToCtrls();
    Refresh();
    // Set last, so that OnCommand ignores the notifications sent while the controls were being
    // filled.
    m_bReady = 1;
}

void cCondDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // OK and cancel are answered even before the dialog is ready; everything else waits for
    // m_bReady.
    if (OnOkOrCancel(this, wParam) || !m_bReady)
        return;
    // A command the kind has dealt with does not lead to Refresh as well. The status dialog
    // depends on this, because its Refresh loads the status lists again.
    if (!OnKindCommand(wParam) && ChangedCtrlId(wParam))
        Refresh();
}

// ---- 196, 197 --------------------------------------------------------------------------------

cVarCondDlgBase::cVarCondDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre, int nComboId,
                                 cVector<cVarName>& vNames, bool bSaveAtOnce)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre), m_vNames(vNames),
      m_bSaveAtOnce(bSaveAtOnce)
{
    cCond& cond = Cond();
    // The combo's lines start at variable 1, so a new condition with 0 would have no line to show.
    if (m_Target.m_bNew)
        cond.m_sLeftVar = 1;
    MakeNameList(m_vLines, m_vNames);
    m_vShortCombos.resize(1);
    // The combo keeps the address of m_vLines, so the lines are a member and live as long as the
    // dialog. With the offset 1, the first line is variable 1.
    m_vShortCombos[0].m_Bind.Set(nComboId, &cond.m_sLeftVar, &m_vLines, 1);
    m_vEdits.resize(1);
    m_vEdits[0].m_Bind.Set(1046, &cond.m_nValue, -kValueLimit, kValueLimit, 1047, 1);
    m_vByteCombos.resize(1);
    SetByteCombo(m_vByteCombos, 0, 1048, &cond.m_cCompare, CompareNames.Data());
    m_vButtons.resize(1);
    m_vButtons[0].m_Bind.SetId(1050);
}

void cVarCondDlgBase::AddKindCtrls() {}

bool cVarCondDlgBase::OnKindCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != 1050 || HIWORD(wParam) != BN_CLICKED)
        return false;
    // The save depends on RenameVar's true, so a cancelled rename writes no file. It writes
    // g_vVarName and not m_vNames, which fits only because the flag is set just by the common
    // variable dialog, where the two are the same table.
    if (RenameVar(this, m_vShortCombos[0].m_Ctrl, m_vNames, m_vLines, &m_vButtons[0].m_Ctrl) && m_bSaveAtOnce)
        SaveVarNameList(g_vVarName, g_lpszPath[PATH_VAR_NAMES]);
    return true;
}

cCommonVarCondDlg::cCommonVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cVarCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre, 1045, g_vVarName,
                      true)
{
    TakeInstance(this);
}

cCommonVarCondDlg::~cCommonVarCondDlg()
{
    DropInstance(this);
}

cStageVarCondDlg::cStageVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cVarCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre, 1049,
                      g_Stage.m_vVarName, false)
{
    TakeInstance(this);
}

cStageVarCondDlg::~cStageVarCondDlg()
{
    DropInstance(this);
}

// ---- 218 -------------------------------------------------------------------------------------

cCharaVarCondDlg::cCharaVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cCond& cond = Cond();
    if (m_Target.m_bNew)
        cond.m_sLeftVar = 1;
    m_vShortCombos.resize(1);
    // A character's variables have fixed names, so there is no list to build and no rename button.
    m_vShortCombos[0].m_Bind.Set(1429, &cond.m_sLeftVar, CharaVarNames.Data(), 1);
    m_vEdits.resize(1);
    m_vEdits[0].m_Bind.Set(1046, &cond.m_nValue, -kValueLimit, kValueLimit, 1047, 1);
    m_vByteCombos.resize(1);
    SetByteCombo(m_vByteCombos, 0, 1048, &cond.m_cCompare, CompareNames.Data());
}

cCharaVarCondDlg::~cCharaVarCondDlg()
{
    DropInstance(this);
}

void cCharaVarCondDlg::AddKindCtrls() {}

// ---- 269 -------------------------------------------------------------------------------------

cStatusCondDlg::cStatusCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cCond& c = Cond();
    if (m_Target.m_bNew)
    {
        // Both variable combos start at 1, so both numbers need a valid first value, even if the
        // chosen kinds do not use them.
        c.m_sLeftVar = 1;
        c.m_sRightVar = 1;
    }
    BuildTargetList(m_vTargets, 1);
    for (const cStatusEntry& row : g_CharaStatusTable)
        m_vCharaStatus.push_back(row.m_pszName);
    for (const cStatusEntry& row : g_SystemStatusTable)
        m_vSystemStatus.push_back(row.m_pszName);
    MakeNameList(m_vCommonLines, g_vVarName);
    MakeNameList(m_vStageLines, g_Stage.m_vVarName);

    m_vByteCombos.resize(9);
    SetByteCombo(m_vByteCombos, 0, 11175, &c.m_cLeftKind, g_LeftKindTable.Data());
    SetByteCombo(m_vByteCombos, 1, 1400, &c.m_cLeftObject, &m_vTargets);
    // The controls do not exist yet, so the list follows the object stored in the record; Refresh
    // changes it when another object is chosen.
    SetByteCombo(m_vByteCombos, 2, 1401, &c.m_cLeftStatus, StatusNames(c.m_cLeftObject));
    SetByteCombo(m_vByteCombos, 3, 11176, &c.m_cLeftVarKind, g_VarScopeTable.Data());
    SetByteCombo(m_vByteCombos, 4, 11177, &c.m_cRightKind, g_OperandKindTable.Data());
    SetByteCombo(m_vByteCombos, 5, 11178, &c.m_cRightObject, &m_vTargets);
    SetByteCombo(m_vByteCombos, 6, 1176, &c.m_cRightStatus, StatusNames(c.m_cRightObject));
    SetByteCombo(m_vByteCombos, 7, 11179, &c.m_cRightVarKind, g_VarScopeTable.Data());
    SetByteCombo(m_vByteCombos, 8, 1407, &c.m_cCompare, CompareNames.Data());

    // The variable lists as the members choose them, so that the stored numbers have their lines
    // when they are first shown.
    auto varTexts = [&](cComboBind<short>& bind, int nId, short* pValue, int nKind, int nSubject, int nStatus,
                        int nScope, int nStatusKind, int nVarKind)
    {
        if (nKind == nStatusKind && nSubject != STATUS_OWNER_SYSTEM && nStatus == 0)
            bind.Set(nId, pValue, CharaVarNames.Data(), 1);
        else if (nKind == nVarKind)
            bind.Set(nId, pValue, nScope == 0 ? &m_vCommonLines : &m_vStageLines, 1);
        else
            bind.Set(nId, pValue, CharaVarNames.Data(), 1);
    };
    m_vShortCombos.resize(2);
    // The last two arguments are the kinds that mean status and variable on this side. With left
    // kind 0, a subject other than the system and status 0, the combo gets the character
    // variables; with left kind 1 and scope 0, the common names.
    varTexts(m_vShortCombos[0].m_Bind, 1402, &c.m_sLeftVar, c.m_cLeftKind, c.m_cLeftObject, c.m_cLeftStatus,
             c.m_cLeftVarKind, 0, 1);
    // The same choice with the right side's numbers: kind 3 with scope 1 gives the stage's names,
    // kind 2 with status 0 of a character the character variables.
    varTexts(m_vShortCombos[1].m_Bind, 1051, &c.m_sRightVar, c.m_cRightKind, c.m_cRightObject,
             c.m_cRightStatus, c.m_cRightVarKind, 2, 3);

    m_vEdits.resize(3);
    m_vEdits[0].m_Bind.Set(1403, &c.m_nValue, -kValueLimit, kValueLimit, 1404, 1);
    // 1048 is the lower end of the random range in this dialog, while in the other kinds it is the
    // comparison combo. Here the comparison is 1407.
    m_vEdits[1].m_Bind.Set(1048, &c.m_nRandMin, -kValueLimit, kValueLimit, 1053, 1);
    m_vEdits[2].m_Bind.Set(1054, &c.m_nRandMax, -kValueLimit, kValueLimit, 1055, 1);
    m_vChecks.resize(1);
    m_vChecks[0].m_Bind.Set(1175, &c.m_bPercent);
    m_vButtons.resize(2);
    m_vButtons[0].m_Bind.SetId(1405);
    m_vButtons[1].m_Bind.SetId(1052);
}

cStatusCondDlg::~cStatusCondDlg()
{
    DropInstance(this);
}

// Returns the address of a member list, which the combos keep, so the two lists must not move
// while the dialog lives.
cVector<std::string>* cStatusCondDlg::StatusNames(int nSubject)
{
    return nSubject == STATUS_OWNER_SYSTEM ? &m_vSystemStatus : &m_vCharaStatus;
}

cCtrlCombo<unsigned char>& cStatusCondDlg::ByteCombo(int nId)
{
    return CtrlOf(m_vByteCombos, nId);
}

cCtrlCombo<short>& cStatusCondDlg::ShortCombo(int nId)
{
    return CtrlOf(m_vShortCombos, nId);
}

cCtrlEditVal<int>& cStatusCondDlg::Edit(int nId)
{
    return CtrlOf(m_vEdits, nId);
}

int cStatusCondDlg::Data(int nId)
{
    return ByteCombo(nId).GetData();
}

// Lets Refresh switch a control by its id alone: the tables are searched in turn, and an id in
// none of them is taken for a button.
void cStatusCondDlg::Enable(int nId, bool bEnable)
{
    if (FindCtrlEntry(m_vByteCombos, nId))
        ByteCombo(nId).Enable(bEnable);
    else if (FindCtrlEntry(m_vEdits, nId))
        Edit(nId).Enable(bEnable);
    else if (FindCtrlEntry(m_vShortCombos, nId))
        ShortCombo(nId).Enable(bEnable);
    else
        EnableCtrlById(m_vButtons, nId, bEnable);
}

void cStatusCondDlg::AddKindCtrls() {}

// Brings the variable lists, the ranges and the percent check in line with the stored status
// before the first Refresh. m_bReady is still 0, so OnStatusItem stops before it would correct the
// stored values.
void cStatusCondDlg::AfterDataToCtrls()
{
    OnStatusItem(1401);
    OnStatusItem(1176);
}

// Status 0 of any subject but the system stands for a character variable: the combo opens with the
// fixed names and the rename button stays shut. The variable kind opens both with the names of the
// scope, 0 for common and otherwise the stage. In every other case both are shut and the combo
// keeps its last list. On the right side, kind 2 with status 0 of a character is the first case,
// kind 3 the second and kind 0 the last.
void cStatusCondDlg::UpdateVarList(int nComboId, int nButtonId, int nKind, int nSubject, int nStatus,
                                   int nScope, int nStatusKind, int nVarKind)
{
    cCtrlCombo<short>& combo = ShortCombo(nComboId);
    if (nKind == nStatusKind && nSubject != STATUS_OWNER_SYSTEM && nStatus == 0)
    {
        combo.Enable(true);
        combo.SetList(CharaVarNames.Data());
        EnableCtrlById(m_vButtons, nButtonId, false);
    }
    else if (nKind == nVarKind)
    {
        combo.Enable(true);
        EnableCtrlById(m_vButtons, nButtonId, true);
        combo.SetList(nScope == 0 ? &m_vCommonLines : &m_vStageLines);
    }
    else
    {
        combo.Enable(false);
        EnableCtrlById(m_vButtons, nButtonId, false);
    }
}

void cStatusCondDlg::UpdateLeftVarList()
{
    UpdateVarList(1402, 1405, Data(11175), Data(1400), Data(1401), Data(11176), 0, 1);
}

void cStatusCondDlg::UpdateRightVarList()
{
    UpdateVarList(1051, 1052, Data(11177), Data(11178), Data(1176), Data(11179), 2, 3);
}

void cStatusCondDlg::Refresh()
{
    const bool bVariable = Data(11175) == 1;
    Enable(1400, !bVariable);
    Enable(1401, !bVariable);
    Enable(11176, bVariable);
    Enable(1402, bVariable);
    Enable(1405, bVariable);
    // Has to follow the plain switching of 1402 and 1405: with left kind 0 they were just shut,
    // and this opens 1402 again when status 0 asks for a character variable.
    UpdateLeftVarList();
    ByteCombo(1401).SetList(StatusNames(Data(1400)));
    ByteCombo(1176).SetList(StatusNames(Data(11178)));
    // Each right kind opens its own controls: 0 the value, 1 both ends of the random range, 2 the
    // object and its status, 3 the scope. The variable combo 1051 and its button are left to
    // UpdateRightVarList.
    const int nRight = Data(11177);
    Enable(1403, nRight == 0);
    Enable(1048, nRight == 1);
    Enable(1054, nRight == 1);
    Enable(11178, nRight == 2);
    Enable(1176, nRight == 2);
    Enable(11179, nRight == 3);
    UpdateRightVarList();
}

void cStatusCondDlg::OnStatusItem(int nId)
{
    if (nId == 1176)
    {
        // A right status matters only with right kind 2; with another kind the combo is shut and
        // its list can stay.
        if (Data(11177) == 2)
            UpdateRightVarList();
        return;
    }
    // The ranges and the percent check come from the left status, so a variable on the left has
    // nothing to set here.
    if (Data(11175) != 0)
        return;
    UpdateLeftVarList();
    const int nStatus = Data(1401);
    const cStatusEntry& def = StatusList(Data(1400)).At(nStatus);
    const int nRight = Data(11177);
    // The left status decides which numbers make sense on the right. Kind 0 limits the value and
    // kind 1 both ends of the range; kinds 2 and 3 have no number to limit.
    if (nRight == 0)
        Edit(1403).SetRange(def.m_nOperandLow, def.m_nOperandHigh);
    else if (nRight == 1)
    {
        Edit(1048).SetRange(def.m_nOperandLow, def.m_nOperandHigh);
        Edit(1054).SetRange(def.m_nOperandLow, def.m_nOperandHigh);
    }
    cCtrlCheck<unsigned char>& percent = m_vChecks[0].m_Ctrl;
    percent.Enable(def.m_bPercentInCond != 0);
    // Disabling alone would keep the tick, and OK would store a percent flag for a status that
    // does not take one.
    if (!def.m_bPercentInCond)
        percent.SetCheck(0);
    if (!m_bReady)
        return;
    // OnKindCommand comes here for every notification of the combo, such as opening its list.
    // Comparing with the remembered status makes sure the numbers are only corrected when the
    // status has really changed.
    if (nStatus != s_nRememberedStatus)
    {
        // A new range does not show the text again by itself: the values are brought into it now.
        for (const int nEdit : {1403, 1048, 1054})
            Edit(nEdit).Revalidate();
    }
    s_nRememberedStatus = nStatus;
}

void cStatusCondDlg::Rename(int nComboId, int nScopeId, int nButtonId)
{
    const int nScope = Data(nScopeId);
    // Only the common (0) and stage (1) names can be changed here; any other scope number is
    // ignored.
    if (nScope != 0 && nScope != 1)
        return;
    cVector<cVarName>& vNames = nScope == 0 ? g_vVarName : g_Stage.m_vVarName;
    cVector<std::string>& vLines = nScope == 0 ? m_vCommonLines : m_vStageLines;
    cCtrlButton* pButton = nullptr;
    if (auto* pEntry = FindCtrlById(m_vButtons, nButtonId))
        pButton = &pEntry->m_Ctrl;
    if (RenameVar(this, ShortCombo(nComboId), vNames, vLines, pButton))
    {
        // Both sides may show the same table.
        const int nOther = nComboId == 1402 ? 1051 : 1402;
        cCtrlCombo<short>& other = ShortCombo(nOther);
        // Compares the address of the list, not its text: if both sides show the common names, the
        // other combo gets the new lines too, while one with the stage's names or the fixed
        // character names is left alone.
        if (other.m_pvTexts == &vLines)
            other.SetList(&vLines);
    }
}

bool cStatusCondDlg::OnKindCommand(WPARAM wParam)
{
    // The ids listed here return true whatever the notification code, so Refresh does not follow.
    // For 1401 that keeps its list from being loaded again while the user is choosing from it.
    switch (LOWORD(wParam))
    {
        case 1405:
            if (HIWORD(wParam) == BN_CLICKED)
                Rename(1402, 11176, 1405);
            return true;
        case 1052:
            if (HIWORD(wParam) == BN_CLICKED)
                Rename(1051, 11179, 1052);
            return true;
        case 1401:
        case 1176:
            OnStatusItem(LOWORD(wParam));
            return true;
        default:
            return false;
    }
}

// ---- 274 -------------------------------------------------------------------------------------

namespace
{

// The state a subject's state number names: a character's states, or the two scroll axes of the
// system; null for a number outside them.
const cChoiceEntry* StateOf(int nSubject, int nState)
{
    if (nSubject == STATUS_OWNER_SYSTEM)
        return nState >= 0 && nState < 2 ? &g_ScrollAxisTable[nState] : nullptr;
    return g_CharaStateTable.Find(nState);
}

} // namespace

cStatusCond2Dlg::cStatusCond2Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cCond& c = Cond();
    // State 0 is not offered in the list, so a new condition starts at 1, the first line for a
    // character.
    if (m_Target.m_bNew)
        c.m_cLeftStatus = 1;
    BuildTargetList(m_vTargets, 1);
    // "消滅" is not offered: the character states start at 1.
    for (int i = 1; i < g_CharaStateTable.Size(); ++i)
        m_vCharaStates.push_back(g_CharaStateTable.At(i).Name());
    for (const cChoiceEntry& row : g_ScrollAxisTable)
        m_vSystemStates.push_back(row.Name());
    const bool bSystem = c.m_cLeftObject == STATUS_OWNER_SYSTEM;
    m_vByteCombos.resize(3);
    SetByteCombo(m_vByteCombos, 0, 11174, &c.m_cLeftObject, &m_vTargets);
    // The offset goes with the list: a character's first line is state 1, while the system's first
    // line is axis 0.
    SetByteCombo(m_vByteCombos, 1, 1173, &c.m_cLeftStatus, bSystem ? &m_vSystemStates : &m_vCharaStates,
                 bSystem ? 0 : 1);
    SetByteCombo(m_vByteCombos, 2, 1048, &c.m_cCompare, CompareNames.Data());
    // The stored value keeps its line: the list is the stored state's from the start.
    const cChoiceEntry* pState = StateOf(c.m_cLeftObject, c.m_cLeftStatus);
    m_vShortCombos.resize(1);
    // The stored number is read against the choices of its own state, with Lowest() as the value
    // of the first line. If there is no such state, CompareNames only fills the argument, and the
    // texts are taken away again just after.
    m_vShortCombos[0].m_Bind.Set(1397, &c.m_sLeftVar, pState ? pState->Choices().Data() : CompareNames.Data(),
                                 pState ? pState->Lowest() : 0);
    if (!pState)
        m_vShortCombos[0].m_Bind.m_ppTexts = nullptr;
}

cStatusCond2Dlg::~cStatusCond2Dlg()
{
    DropInstance(this);
}

void cStatusCond2Dlg::AddKindCtrls() {}

void cStatusCond2Dlg::AfterDataToCtrls()
{
    UpdateStateValues();
}

// Goes by the two combos as they now stand, not by the record, so it follows each choice at once.
// Without a matching state the box is emptied directly, as there are no choices to give it.
void cStatusCond2Dlg::UpdateStateValues()
{
    cCtrlCombo<short>& values = m_vShortCombos[0].m_Ctrl;
    const cChoiceEntry* pState =
        StateOf(m_vByteCombos[0].m_Ctrl.GetData(), m_vByteCombos[1].m_Ctrl.GetData());
    if (!pState)
    {
        SendMessageA(values.m_hWnd, CB_RESETCONTENT, 0, 0);
        return;
    }
    // Set before the list, so that the new lines are matched with the right numbers: if the lowest
    // value is 1, the first line means 1 and not 0.
    values.SetMin(pState->Lowest());
    values.SetList(pState->Choices().Data());
}

void cStatusCond2Dlg::Refresh()
{
    cCtrlCombo<unsigned char>& states = m_vByteCombos[1].m_Ctrl;
    const bool bSystem = m_vByteCombos[0].m_Ctrl.GetData() == STATUS_OWNER_SYSTEM;
    const int nOffset = bSystem ? 0 : 1;
    // The state list is loaded again only when the subject changes between a character and the
    // system; reloading it on each command would disturb the choice made in it. The offset must be
    // in place before SetList matches value and line.
    if (states.m_nOffset != nOffset || states.m_pvTexts != (bSystem ? &m_vSystemStates : &m_vCharaStates))
    {
        states.m_nOffset = nOffset;
        states.SetList(bSystem ? &m_vSystemStates : &m_vCharaStates);
    }
    UpdateStateValues();
}

// Another state changes only the values offered for it, so the full Refresh is skipped.
bool cStatusCond2Dlg::OnKindCommand(WPARAM wParam)
{
    if (LOWORD(wParam) != 1173)
        return false;
    UpdateStateValues();
    return true;
}

// ---- 275 -------------------------------------------------------------------------------------

cStatusCond3Dlg::cStatusCond3Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cCond& c = Cond();
    BuildTargetList(m_vTargets, 0);
    m_vByteCombos.resize(3);
    SetByteCombo(m_vByteCombos, 0, 11174, &c.m_cLeftObject, &m_vTargets);
    SetByteCombo(m_vByteCombos, 1, 1173, &c.m_cLeftStatus, g_CharaSituationTable.Data());
    // m_cCompare picks from IfNames here and not from CompareNames, so its number does not mean
    // the same as in the other status dialogs.
    SetByteCombo(m_vByteCombos, 2, 1048, &c.m_cCompare, IfNames.Data());
}

cStatusCond3Dlg::~cStatusCond3Dlg()
{
    DropInstance(this);
}

void cStatusCond3Dlg::AddKindCtrls() {}

// ---- 219 -------------------------------------------------------------------------------------

cDistanceCondDlg::cDistanceCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCondDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cCond& c = Cond();
    if (m_Target.m_bNew)
    {
        // A new condition starts with the distance 10, within the edit's 0 to 40, and with both
        // checks ticked.
        c.m_nValue = 10;
        c.m_sRightVar = 0;
        c.m_cRightKind = 1;
        c.m_cRightObject = 1;
    }
    m_vByteCombos.resize(5);
    SetByteCombo(m_vByteCombos, 0, 1464, &c.m_cLeftObject, DistTargetNames.Data());
    SetByteCombo(m_vByteCombos, 1, 1049, &c.m_cDistType, DistKindNames.Data());
    SetByteCombo(m_vByteCombos, 2, 1048, &c.m_cCompare, DistWithinNames.Data());
    // This kind uses the shared fields in its own way: m_cLeftKind says whether the range is
    // shown, m_cLeftStatus its colour, m_cRightKind and m_cRightObject hold the two checks, and
    // m_sRightVar a number from -15 to 15 instead of a variable.
    SetByteCombo(m_vByteCombos, 3, 1475, &c.m_cLeftKind, RangeShowNames.Data());
    SetByteCombo(m_vByteCombos, 4, 1476, &c.m_cLeftStatus, RangeColorNames.Data());
    m_vEdits.resize(1);
    m_vEdits[0].m_Bind.Set(1183, &c.m_nValue, 0, 40, 1184, 1);
    m_vShortEdits.resize(1);
    m_vShortEdits[0].m_Bind.Set(1185, &c.m_sRightVar, static_cast<short>(-15), static_cast<short>(15), 1186,
                                static_cast<short>(1));
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(1474, &c.m_cRightKind);
    m_vChecks[1].m_Bind.Set(1477, &c.m_cRightObject);
}

cDistanceCondDlg::~cDistanceCondDlg()
{
    DropInstance(this);
}

void cDistanceCondDlg::AddKindCtrls() {}

// The colour and both checks concern the range on display, so they are shut while it is not shown.
// Their values stay and are still stored on OK.
void cDistanceCondDlg::Refresh()
{
    const bool bShown = m_vByteCombos[3].m_Ctrl.GetData() != 0;
    m_vByteCombos[4].m_Ctrl.Enable(bShown);
    m_vChecks[0].m_Ctrl.Enable(bShown);
    m_vChecks[1].m_Ctrl.Enable(bShown);
}

// ---- cCondKindDlg ----------------------------------------------------------------------------

template <class D> int cCondKindDlg::OpenCondDlg(D*& pSlot, int nTemplateId, cWindowList* pRegistry)
{
    cCtrl* pAnchor = FindCondAnchor();
    if (!pAnchor)
        return 1;
    pSlot = new (std::nothrow) D(nTemplateId, this, 1, m_Target, pRegistry, pAnchor, 1);
    if (!pSlot)
    {
        OutOfMemory();
        return 0;
    }
    // The result is taken out first, because the dialog is deleted before it is returned.
    const int nResult = pSlot->DoModal(0);
    SafeDelete(pSlot);
    return nResult;
}

// The row number is the kind stored in m_cKind, so the order must not change; row 0 has no button
// and no opener. The loops in this source count to 7 or 8 by hand and have to grow with the table.
const cCondKindEntry g_CondKindEntries[8] = {
    {0, 0, nullptr, 0},
    {1267, IDD_COND_COMMON_VAR,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pCommonVarDlg, IDD_COND_COMMON_VAR, p); },
     0},
    {1268, IDD_COND_STAGE_VAR,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pStageVarDlg, IDD_COND_STAGE_VAR, p); },
     0},
    {1269, IDD_COND_CHARA_VAR,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pCharaVarDlg, IDD_COND_CHARA_VAR, p); },
     0},
    {1270, IDD_COND_STATUS,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pStatusDlg, IDD_COND_STATUS, p); }, 0},
    {1271, IDD_COND_STATUS2,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pStatus2Dlg, IDD_COND_STATUS2, p); }, 0},
    {1272, IDD_COND_STATUS3,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pStatus3Dlg, IDD_COND_STATUS3, p); }, 0},
    {1273, IDD_COND_DISTANCE,
     [](cCondKindDlg& d, cWindowList* p) { return d.OpenCondDlg(d.m_pDistanceDlg, IDD_COND_DISTANCE, p); },
     0},
};

cCondKindDlg::cCondKindDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                           cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
    TakeInstance(this);
    // Button i belongs to kind i + 1: slot 0 gets 1267 for kind 1, and slot 6 gets 1273 for kind
    // 7.
    m_vKindButtons.resize(7);
    for (size_t i = 0; i < 7; ++i)
        m_vKindButtons[i].m_Bind.SetId(g_CondKindEntries[i + 1].m_wButtonId);
}

cCondKindDlg::~cCondKindDlg()
{
    DropInstance(this);
}

void cCondKindDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideItem(m_hWnd, IDC_PICTURE);
    AddCtrls(m_vKindButtons);
    for (size_t i = 0; i < m_vKindButtons.size(); ++i)
        m_vKindButtons[i].m_Ctrl.SetText(CondKindNames.At(static_cast<int>(i) + 1));
    // The distance kind can be chosen only if the caller allows it or the palette mode is 1;
    // otherwise its button is shown but shut.
    if (!m_Target.m_bAllowDistance && g_StageDoc.m_nPaletteMode != 1)
        EnableCtrlById(m_vKindButtons, 1273, false);
    DataToCtrls();
    // An existing condition goes straight to the dialog of its kind by sending that button's
    // command, 1270 for kind 4. SendMessage returns only when that dialog has ended, so Close has
    // already been called for the selector before its own initialisation goes on.
    if (!m_Target.m_bNew)
    {
        // A kind outside the table has no button: the selector shows as for a new condition.
        const int nKind = m_Target.Record<cCond>()->m_cKind;
        if (nKind >= 1 && nKind <= 7)
            SendMessageA(m_hWnd, WM_COMMAND, g_CondKindEntries[nKind].m_wButtonId, 0);
    }
    m_bReady = 1;
}

int cCondKindDlg::RunKind(int nKind)
{
    // Stored before the dialog opens, as both work on the same record. nKind is used as an index
    // without a check, so it must be from 0 to 7; row 0 has no opener and gives 1.
    m_Target.Record<cCond>()->m_cKind = static_cast<unsigned char>(nKind);
    const cCondKindEntry& entry = g_CondKindEntries[nKind];
    return entry.m_pfnOpen ? entry.m_pfnOpen(*this, m_pRegistry) : 1;
}

void cCondKindDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    for (int nKind = 1; nKind < 8; ++nKind)
        if (g_CondKindEntries[nKind].m_wButtonId == LOWORD(wParam))
        {
            // Only the id is compared, which also lets the command sent by OnInitDialog through.
            // OK in the kind's dialog closes the selector with 1 too, and cancel there cancels
            // both.
            Close(RunKind(nKind));
            return;
        }
}

int cCondKindDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cCondKindDlg::RedrawParent()
{
    if (m_pParentDlg)
        m_pParentDlg->RestoreListSel();
    else
        DebugBox("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}

// The target carries the permission for the distance kind to the selector, which shuts the button
// 1273 if it is 0 and the palette mode is not 1.
void EditCondAtCaret(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                     int bAllowDistance)
{
    cEditTarget target;
    target.m_bAllowDistance = bAllowDistance;
    EditRecordAtCaret<cCondKindDlg>(list, vWork, kListSetupCond, pRegistry, target);
}

void InsertCondAtCaret(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                       int bAllowDistance)
{
    cEditTarget target;
    target.m_bAllowDistance = bAllowDistance;
    InsertRecordAtCaret<cCondKindDlg>(list, vWork, kListSetupCond, pRegistry, target);
}

// True means the id belongs to the condition list, even when its notification code calls for no
// action, so the caller need not look further.
bool OnAppearanceCondCommand(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                             WPARAM wParam)
{
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    switch (wId)
    {
        case 1044:
            if (wCode == LBN_SELCHANGE)
                list.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditCondAtCaret(list, vWork, pRegistry);
            return true;
        case 1042:
            if (wCode == BN_CLICKED)
                EditCondAtCaret(list, vWork, pRegistry);
            return true;
        case 1041:
        case 40042:
        case 40033:
            // Only the button 1041 has a code to check. The two other commands pass with any high
            // word; one from an accelerator has 1 there and would fail a test for BN_CLICKED,
            // which is 0.
            if (wId != 1041 || wCode == BN_CLICKED)
                InsertCondAtCaret(list, vWork, pRegistry);
            return true;
        case 1043:
            if (wCode == BN_CLICKED)
                list.DeleteItems(-1, 0);
            return true;
        default:
            return false;
    }
}

// Meant to be asked before a paste: true says that the paste must not go on. A single distance
// condition refuses the whole clipboard, so with three conditions of which the second is one, the
// message appears once and the third is not looked at. Other commands, and a clipboard without
// that kind, give false.
bool RefuseDistancePaste(const cListCtrl<cCond>& list, WPARAM wParam)
{
    if (LOWORD(wParam) != 40007 && LOWORD(wParam) != 40040)
        return false;
    for (const cCond& cond : list.m_vClip)
        if (cond.m_cKind == COND_DISTANCE)
        {
            ErrorBox("「距離条件」の貼り付けはできません！");
            return true;
        }
    return false;
}
