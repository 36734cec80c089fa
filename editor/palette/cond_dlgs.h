// The condition editors: the kind selector (170), whose seven buttons open the dialogs of the seven
// kinds, and those dialogs on their common base. Every kind dialog is bound to the condition of the
// edit target and writes it only on OK (dialog 274 raises a state value below its state's first
// value when it opens); Cancel and the close box leave it as it was.
#pragma once

#include "common/dlg.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_ctrl.h"
#include "editor/controls/list_instances.h"

#include <windows.h>

#include <string>

class cCond;
class cCtrl;
class cWindowList;

enum
{
    IDD_COND_KIND = 170,
    IDD_COND_COMMON_VAR = 196,
    IDD_COND_STAGE_VAR = 197,
    IDD_COND_CHARA_VAR = 218,
    IDD_COND_STATUS = 269,
    IDD_COND_STATUS2 = 274,
    IDD_COND_STATUS3 = 275,
    IDD_COND_DISTANCE = 219,
};

// The condition list a kind dialog is centred on. The block page's list while a block data window
// is open (the block page installs its finder); the character and item data windows' lists through
// the finder their pages install. Null when no data window is open.
extern cCtrl* (*g_pfnBlockCondAnchor)();
extern cCtrl* (*g_pfnEntryCondAnchor)();
cCtrl* FindCondAnchor();

// The forwarding of each class's dialog procedure to its running instance.
template <class D> INT_PTR CALLBACK ForwardDlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return D::s_pInstance ? D::s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

// Each dialog class keeps its running instance in D::s_pInstance, which its procedure forwards to.
template <class D> void TakeInstance(D* pDlg)
{
    D::s_pInstance = pDlg;
    pDlg->m_pfnClassProc = &ForwardDlgProc<D>;
}
template <class D> void DropInstance(D* pDlg)
{
    pDlg->DestroyIfOpen();
    if (D::s_pInstance == pDlg)
        D::s_pInstance = nullptr;
}

// The procedure of the condition, key-condition and graphic dialogs: the base's handling; the close
// box closes with 0; a message the base left alone returns 0, every other one repaints (OnPaint)
// and returns 1.
int EditorDlgProc(cDlg* pDlg, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A variable's name edited in the string dialog (the variable the combo shows; no variable beeps);
// the combo then shows the new name, keeping the chosen variable. True when the name was changed.
bool RenameVar(cDlg* pDlg, cCtrlCombo<short>& combo, cVector<cVarName>& vNames, cVector<std::string>& vLines,
               cCtrl* pButton);
bool RenameVar(cDlg* pDlg, cCtrlCombo<int>& combo, cVector<cVarName>& vNames, cVector<std::string>& vLines,
               cCtrl* pButton);
// OK reads every control into its member and closes with 1, Cancel closes with 0; false for any
// other command.
bool OnOkOrCancel(cDlg* pDlg, WPARAM wParam);

class cCondDlgBase : public cDlg
{
public:
    cCondDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                 cCtrl* pAnchor, int bCentre);

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    virtual void Refresh() {}

    cCond& Cond() const { return *m_Target.Record<cCond>(); }

    cEditTarget m_Target;

protected:
    // The kind's entry vectors attached to the window.
    virtual void AddKindCtrls() = 0;
    // The kind's steps between showing the members and the first Refresh.
    virtual void AfterDataToCtrls() {}
    // A command other than OK and Cancel; true when the kind handled it.
    virtual bool OnKindCommand(WPARAM) { return false; }

    cComboUByteTable m_vByteCombos;
    cComboShortTable m_vShortCombos;
    cEditValTable m_vEdits;
    cEditValShortTable m_vShortEdits;
    cCheckUByteTable m_vChecks;
    cButtonTable m_vButtons;
};

// Dialogs 196 and 197: a variable of the common or the stage names, its value and the comparison.
class cVarCondDlgBase : public cCondDlgBase
{
public:
    cVarCondDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre, int nComboId,
                    cVector<cVarName>& vNames, bool bSaveAtOnce);

protected:
    void AddKindCtrls() override;
    bool OnKindCommand(WPARAM wParam) override;

    cVector<cVarName>& m_vNames;
    bool m_bSaveAtOnce;
    cVector<std::string> m_vLines;
};

class cCommonVarCondDlg : public cVarCondDlgBase
{
public:
    cCommonVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCommonVarCondDlg() override;
    static inline cCommonVarCondDlg* s_pInstance = nullptr;
};

class cStageVarCondDlg : public cVarCondDlgBase
{
public:
    cStageVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cStageVarCondDlg() override;
    static inline cStageVarCondDlg* s_pInstance = nullptr;
};

class cCharaVarCondDlg : public cCondDlgBase
{
public:
    cCharaVarCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCharaVarCondDlg() override;
    static inline cCharaVarCondDlg* s_pInstance = nullptr;

protected:
    void AddKindCtrls() override;
};

class cStatusCondDlg : public cCondDlgBase
{
public:
    cStatusCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cStatusCondDlg() override;
    static inline cStatusCondDlg* s_pInstance = nullptr;
    // The status last chosen in this dialog during the run; -1: none yet.
    static inline int s_nRememberedStatus = -1;

    void Refresh() override;
    void UpdateLeftVarList();
    void UpdateRightVarList();
    void OnStatusItem(int nId);

protected:
    void AddKindCtrls() override;
    void AfterDataToCtrls() override;
    bool OnKindCommand(WPARAM wParam) override;

private:
    cCtrlCombo<unsigned char>& ByteCombo(int nId);
    cCtrlCombo<short>& ShortCombo(int nId);
    cCtrlEditVal<int>& Edit(int nId);
    int Data(int nId);
    void Enable(int nId, bool bEnable);
    void UpdateVarList(int nComboId, int nButtonId, int nKind, int nSubject, int nStatus, int nScope,
                       int nStatusKind, int nVarKind);
    void Rename(int nComboId, int nScopeId, int nButtonId);
    cVector<std::string>* StatusNames(int nSubject);

    cVector<std::string> m_vTargets;
    cVector<std::string> m_vCharaStatus;
    cVector<std::string> m_vSystemStatus;
    cVector<std::string> m_vCommonLines;
    cVector<std::string> m_vStageLines;
};

class cStatusCond2Dlg : public cCondDlgBase
{
public:
    cStatusCond2Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cStatusCond2Dlg() override;
    static inline cStatusCond2Dlg* s_pInstance = nullptr;

    void Refresh() override;
    void UpdateStateValues();

protected:
    void AddKindCtrls() override;
    void AfterDataToCtrls() override;
    bool OnKindCommand(WPARAM wParam) override;

private:
    cVector<std::string> m_vTargets;
    cVector<std::string> m_vCharaStates;
    cVector<std::string> m_vSystemStates;
};

class cStatusCond3Dlg : public cCondDlgBase
{
public:
    cStatusCond3Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cStatusCond3Dlg() override;
    static inline cStatusCond3Dlg* s_pInstance = nullptr;

protected:
    void AddKindCtrls() override;

private:
    cVector<std::string> m_vTargets;
};

class cDistanceCondDlg : public cCondDlgBase
{
public:
    cDistanceCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cDistanceCondDlg() override;
    static inline cDistanceCondDlg* s_pInstance = nullptr;

    void Refresh() override;

protected:
    void AddKindCtrls() override;
};

// The kind selector. An existing condition opens its kind's dialog at once and the selector closes
// with that dialog's result before it is ever shown.
class cCondKindDlg : public cDlg
{
public:
    cCondKindDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                 cCtrl* pAnchor, int bCentre);
    ~cCondKindDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { RedrawParent(); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The parent page's lists show their selection again while the selector is up.
    void RedrawParent();

    static inline cCondKindDlg* s_pInstance = nullptr;

    // The kind dialog of a template, run over the condition list of the editing context: its end
    // code; 1 without a context, 0 out of memory.
    template <class D> int OpenCondDlg(D*& pSlot, int nTemplateId, cWindowList* pRegistry);

    cEditTarget m_Target;
    cButtonTable m_vKindButtons;
    cCommonVarCondDlg* m_pCommonVarDlg = nullptr;
    cStageVarCondDlg* m_pStageVarDlg = nullptr;
    cCharaVarCondDlg* m_pCharaVarDlg = nullptr;
    cStatusCondDlg* m_pStatusDlg = nullptr;
    cStatusCond2Dlg* m_pStatus2Dlg = nullptr;
    cStatusCond3Dlg* m_pStatus3Dlg = nullptr;
    cDistanceCondDlg* m_pDistanceDlg = nullptr;

private:
    int RunKind(int nKind);
};

// A record of a list edited in the list's dialog D (D's template and placement from the list's
// setup row): the record at the caret, or a new one inserted at the caret, taken out again when the
// dialog is cancelled and followed by the next line when kept. The dialog edits the list's work
// copy; the result of the dialog is returned (0 also when nothing was there to edit).
template <class D, class T>
int EditRecordAtCaret(cListCtrl<T>& list, cVector<T>& vWork, const cListSetup& setup, cWindowList* pRegistry,
                      const cEditTarget& base = cEditTarget())
{
    const int nIndex = list.GetCurIndex();
    if (nIndex < 0)
        return 0;
    cEditTarget target = base;
    target.m_pRecord = vWork.PtrAt(nIndex);
    target.m_bNew = 0;
    D* pHolder = nullptr;
    return list.EditItem(pHolder, setup.m_nDialogId, target, pRegistry, 0, setup.m_bCentreEdit, nullptr);
}
template <class D, class T>
int InsertRecordAtCaret(cListCtrl<T>& list, cVector<T>& vWork, const cListSetup& setup,
                        cWindowList* pRegistry, const cEditTarget& base = cEditTarget())
{
    if (!list.InsertItem())
        return 0;
    const int nIndex = list.GetCurIndex();
    if (nIndex < 0)
        return 0;
    cEditTarget target = base;
    target.m_pRecord = vWork.PtrAt(nIndex);
    target.m_bNew = 1;
    D* pHolder = nullptr;
    cCtrl* pAnchor = setup.m_bAnchorNew ? &list : nullptr;
    if (list.EditItem(pHolder, setup.m_nDialogId, target, pRegistry, 0, setup.m_bCentreNew, pAnchor))
    {
        list.SelectNext(1);
        return 1;
    }
    // The inserted record is the caret's line: selected, so that the caret-only delete takes it.
    const int nCaret = list.m_nCaret;
    list.SelectOnly(nCaret, 0);
    list.DeleteItems(nCaret, 1);
    return 0;
}

// The appearance-condition list of an entry page (block, character, item page 1) and the flow
// page's: the condition at the caret, or a new one at the caret, edited in the kind selector.
void EditCondAtCaret(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                     int bAllowDistance = 0);
void InsertCondAtCaret(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                       int bAllowDistance = 0);

// The commands of an entry page's appearance-condition list (1044 with its buttons 1041 to 1043 and
// the popup's and Ctrl+I's insert): true when the command was one of them.
bool OnAppearanceCondCommand(cListCtrl<cCond>& list, cVector<cCond>& vWork, cWindowList* pRegistry,
                             WPARAM wParam);
// A paste (40007, 40040) of a clipboard that holds a distance condition is refused with the
// system's box: true when refused, and then nothing is pasted.
bool RefuseDistancePaste(const cListCtrl<cCond>& list, WPARAM wParam);

// A kind's button, template and the selector's slot for its dialog; index = kind byte.
struct cCondKindEntry
{
    WORD m_wButtonId;
    WORD m_wTemplateId;
    int (*m_pfnOpen)(cCondKindDlg& dlg, cWindowList* pRegistry);
    int m_nReserved;
};
extern const cCondKindEntry g_CondKindEntries[8];
