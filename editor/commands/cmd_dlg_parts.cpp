/*
 * Adds to the base dialog the integer checks, texts and sliders, the shared variable name lists
 * and their renaming, and the display time rule. The Bind helpers tie a control to a parameter of
 * the command by address. When the base has shown its values, AfterDataToCtrls attaches and fills
 * the extra entries, then calls AfterShown. Combos refer to the name line vectors by pointer, and
 * that is how a rename finds the combos it has to refill.
 */
#include "editor/commands/cmd_dlg_parts.h"

#include "editor/palette/cond_dlgs.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/var_names.h"

namespace
{

// The cast gives the null pointer the same type as the other return, which the deduced return type
// requires. The At(0) inside decltype is never evaluated, so an empty vector is no problem.
template <class E> auto* FindCmdPart(cVector<E>& entries, int nId)
{
    for (E& entry : entries)
        if (entry.m_Bind.m_wId == static_cast<WORD>(nId))
            return &entry.m_Ctrl;
    return static_cast<decltype(&entries.At(0).m_Ctrl)>(nullptr);
}

// The base has already run DataToCtrls by now, so entries attached here must be filled one by one.
template <class E> void AttachShown(cDlg& dlg, cVector<E>& entries)
{
    dlg.AddCtrls(entries);
    for (E& entry : entries)
        entry.m_Ctrl.DataToCtrl();
}

template <class E> void RefillShowing(cVector<E>& entries, cVector<std::string>* pLines)
{
    // Compares the address of the list, not its text, so two lists with equal names stay apart.
    for (E& entry : entries)
        if (entry.m_Ctrl.m_pvTexts == pLines)
            entry.m_Ctrl.SetList(pLines);
}

} // namespace

void cCmdDlg2::AfterDataToCtrls()
{
    AttachShown(*this, m_vIntChecks);
    AttachShown(*this, m_vTexts);
    AttachShown(*this, m_vSliders);
    AfterShown();
}

// Looks at the integer checks first, then the byte checks. Unlike Value, it does not report an
// unknown id.
int cCmdDlg2::Checked(int nId)
{
    if (auto* pCheck = FindCmdPart(m_vIntChecks, nId))
        return pCheck->GetCheck();
    if (auto* pCheck = FindCmdPart(m_vChecks, nId))
        return pCheck->GetCheck();
    return 0;
}

void cCmdDlg2::SetChecked(int nId, bool bOn)
{
    if (auto* pCheck = FindCmdPart(m_vIntChecks, nId))
        pCheck->SetCheck(bOn ? 1 : 0);
    else if (auto* pByteCheck = FindCmdPart(m_vChecks, nId))
        pByteCheck->SetCheck(bOn ? 1 : 0);
}

cCtrlEditVal<int>* cCmdDlg2::IntEdit(int nId)
{
    return FindCmdPart(m_vIntEdits, nId);
}

cCtrlCombo<int>* cCmdDlg2::IntCombo(int nId)
{
    return FindCmdPart(m_vIntCombos, nId);
}

cCtrlCombo<short>* cCmdDlg2::ShortCombo(int nId)
{
    return FindCmdPart(m_vShortCombos, nId);
}

cCtrlButton* cCmdDlg2::Button(int nId)
{
    return FindCmdPart(m_vButtons, nId);
}

void cCmdDlg2::BindCheck(int nId, int nParam)
{
    // Takes the parameter's address, so the parameter vector must not be resized afterwards. The
    // same holds for BindCombo and BindEdit.
    NewBind(m_vIntChecks).Set(nId, &Param(nParam));
}

void cCmdDlg2::BindCombo(int nId, int nParam, const char* const* ppTexts, int nOffset)
{
    NewBind(m_vIntCombos).Set(nId, &Param(nParam), ppTexts, nOffset);
}

void cCmdDlg2::BindCombo(int nId, int nParam, cVector<std::string>* pvTexts, int nOffset)
{
    NewBind(m_vIntCombos).Set(nId, &Param(nParam), pvTexts, nOffset);
}

void cCmdDlg2::BindEdit(int nId, int nParam, int nMin, int nMax, int nSpinId)
{
    NewBind(m_vIntEdits).Set(nId, &Param(nParam), nMin, nMax, nSpinId, 1);
}

void cCmdDlg2::BindButton(int nId)
{
    NewBind(m_vButtons).SetId(nId);
}

// Leaves an existing command untouched and returns false, so callers can put their own defaults
// under the result.
bool cCmdDlg2::StartNew(unsigned char bParallel)
{
    if (!IsNew())
        return false;
    Cmd().m_sTime = 0;
    Cmd().m_bParallel = bParallel;
    return true;
}

void cCmdDlg2::MakeVarLines()
{
    MakeNameList(m_vCommonLines, g_vVarName);
    MakeNameList(m_vStageLines, g_Stage.m_vVarName);
}

cVector<cVarName>& cCmdDlg2::VarNames(int nScope)
{
    return nScope == 1 ? g_Stage.m_vVarName : g_vVarName;
}

template <class T>
void cCmdDlg2::RenameVariable(cCtrlCombo<T>* pCombo, int nScope, int nButtonId, bool bSaveCommon)
{
    // Accepts a null combo, as the finders return for an unknown id. The scope test matters
    // because VarNames and VarLines would treat any scope other than 1 as common.
    if (pCombo == nullptr || (nScope != 0 && nScope != 1))
        return;
    cVector<std::string>& vLines = VarLines(nScope);
    // When RenameVar returns false, nothing is refilled or saved.
    if (!RenameVar(this, *pCombo, VarNames(nScope), vLines, Button(nButtonId)))
        return;
    // The same list may be shown by integer and by 16-bit combos, so both vectors are searched.
    RefillShowing(m_vIntCombos, &vLines);
    RefillShowing(m_vShortCombos, &vLines);
    // The stage's names travel with the stage; the common ones have a file of their own.
    if (bSaveCommon && nScope == 0)
        SaveVarNameList(g_vVarName, g_lpszPath[PATH_VAR_NAMES]);
}

// Returns true for a click on either button even if no name was changed. Other commands give false
// and go on to the normal handling.
bool cCmdDlg2::OnReferenceRename(WPARAM wParam, int nCommonCombo, int nCommonButton, int nStageCombo,
                                 int nStageButton)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return false;
    if (LOWORD(wParam) == nCommonButton)
        RenameVariable(ShortCombo(nCommonCombo), 0, nCommonButton, true);
    else if (LOWORD(wParam) == nStageButton)
        RenameVariable(ShortCombo(nStageCombo), 1, nStageButton, true);
    else
        return false;
    return true;
}

// The template body is in this source file, while other files call it, so the two combo types are
// instantiated here. A further type needs its own line.
template void cCmdDlg2::RenameVariable(cCtrlCombo<short>*, int, int, bool);
template void cCmdDlg2::RenameVariable(cCtrlCombo<int>*, int, int, bool);

// Works on what the controls show, so call it again after a change of the mode or the flash check.
// Mode 0 ticks and locks the pause check, mode 1 clears and locks it, and mode 2 unlocks it with
// the state it had. Any other mode changes nothing.
void ApplyShowTimeRule(cCmdDlg2& dlg, int nMode, int nFixedId, int nTimeId, int nFlashId, int nPauseId)
{
    switch (nMode)
    {
        case 0:
        case 1:
            dlg.EnableId(nFixedId, nMode == 1);
            dlg.EnableId(nTimeId, false);
            dlg.EnableId(nFlashId, false);
            dlg.EnableId(nPauseId, false);
            // Shown until a key: the game waits for it; until the stage ends: it runs alongside.
            dlg.SetChecked(nPauseId, nMode == 0);
            break;
        case 2:
            dlg.EnableId(nFixedId, true);
            dlg.EnableId(nFlashId, true);
            dlg.EnableId(nPauseId, true);
            // Flash means one frame: the time edit is set to 1 and locked. Clearing the flash
            // check unlocks the edit but leaves the 1 in it.
            if (dlg.Checked(nFlashId))
            {
                if (cCtrlEditVal<int>* pTime = dlg.IntEdit(nTimeId))
                    pTime->SetValue(1);
                dlg.EnableId(nTimeId, false);
            }
            else
                dlg.EnableId(nTimeId, true);
            break;
        default:
            break;
    }
}
