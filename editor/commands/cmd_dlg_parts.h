// What the dialogs of the flow operation and of the command types 17 to 39 share beyond their base:
// the entry kinds the base keeps no vector of (checks and texts over the integer parameters, sliders),
// attached after the base's own, the variable name lists with their rename buttons, and the display
// time rule of the message and the picture.
#pragma once

#include "editor/commands/cmd_dlg_base.h"
#include "editor/controls/ctrl_tables.h"

#include <string>

// The entries a dialog keeps besides the base's vectors, attached and shown once the base has shown
// its own (AfterDataToCtrls).
class cCmdDlg2 : public cCmdDlgBase
{
public:
    using cCmdDlgBase::cCmdDlgBase;

    // The shown state of a check (0 when the id is no check).
    int Checked(int nId);
    void SetChecked(int nId, bool bOn);
    cCtrlEditVal<int>* IntEdit(int nId);
    cCtrlCombo<int>* IntCombo(int nId);
    cCtrlCombo<short>* ShortCombo(int nId);
    cCtrlButton* Button(int nId);

protected:
    void AfterDataToCtrls() override;
    // Steps after the own entries are shown, before the first OnCtrlChanged.
    virtual void AfterShown() {}

    // A check over parameter nParam.
    void BindCheck(int nId, int nParam);
    void BindCombo(int nId, int nParam, const char* const* ppTexts, int nOffset = 0);
    void BindCombo(int nId, int nParam, cVector<std::string>* pvTexts, int nOffset = 0);
    void BindEdit(int nId, int nParam, int nMin, int nMax, int nSpinId);
    void BindButton(int nId);
    int& Param(int nIndex) { return Cmd().m_vnParam.At(nIndex); }
    // A new command starts with no time, running alongside the flow or holding it (bParallel); true
    // when the command is new, for the dialog's own defaults after these.
    bool StartNew(unsigned char bParallel);

    // The common (scope 0) or stage (scope 1) variable name lines and names.
    cVector<std::string>& VarLines(int nScope) { return nScope == 1 ? m_vStageLines : m_vCommonLines; }
    static cVector<cVarName>& VarNames(int nScope);
    // Both name line lists from the project's and the stage's variable names.
    void MakeVarLines();
    // The "_" button beside a variable combo: renames the variable it shows in the scope's list;
    // every combo showing that list is refilled. With bSaveCommon a new common name is written to the
    // project's variable names file at once.
    template <class T>
    void RenameVariable(cCtrlCombo<T>* pCombo, int nScope, int nButtonId, bool bSaveCommon);
    // The "_" buttons of the two reference combos (common and stage variables, 16-bit selections of
    // the dialog's own); a common name is saved at once. True when the command was one of them.
    bool OnReferenceRename(WPARAM wParam, int nCommonCombo, int nCommonButton, int nStageCombo,
                           int nStageButton);

    cCheckTable m_vIntChecks;
    cTextEditTable m_vTexts;
    cSliderTable m_vSliders;
    cVector<std::string> m_vCommonLines;
    cVector<std::string> m_vStageLines;
};

// How long a message or a picture stays (its display time combo): 0 until a key, 1 until the stage
// ends, 2 for the time of the time edit, or one frame with the flash check. The rule enables the
// screen-fixed check, the time, the flash and the pause check, and sets the pause check for the first
// two.
void ApplyShowTimeRule(cCmdDlg2& dlg, int nMode, int nFixedId, int nTimeId, int nFlashId, int nPauseId);

// Fills the selector's rows of the flow operation and of the types 17 to 39 (item types 2 to 24
// build the same classes). The program calls it beside InstallEditorWindows; tests call it
// themselves.
void InstallCommandDialogs2();
