// The base of every command dialog: the command it edits (the element of the flow's command list,
// edited in place), the parameter vector sized to the type before anything binds to it, the place
// over the owning command list, OK and Cancel, and the hook through which a dialog follows its
// changed controls. The derived dialogs add their entries and bindings in their constructors, their
// defaults for a new command, their reactions (OnCtrlChanged) and their checks on OK.
//
// Entries are added only while the dialog is being built (NewBind); WM_INITDIALOG attaches them and
// takes their addresses, after which no vector grows again.
#pragma once

#include "common/dlg.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_ctrl.h"
#include "project/command.h"
#include "vocab/text_table.h"

#include <windows.h>

#include <new>
#include <string>

class cCtrl;
class cWindowList;

typedef cVector<cCtrlEntry<cCtrlEditVal<unsigned char>>> cEditValUByteTable;

// The command list a command dialog is centred over: the flow page's list of the open character data
// window (the nested flow page's while an item's flows are edited), or the item page's; and, when no
// list is found, the screen position of that page. The data windows install these finders; without
// them (or without an open window) a dialog stands where the framework puts it.
extern cCtrl* (*g_pfnCmdListAnchor)();
extern bool (*g_pfnCmdDialogPos)(POINT* pPos);
cCtrl* FindCmdListAnchor();

class cCmdDlgBase : public cDlg
{
public:
    cCmdDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The enabling and the shown values that follow the controls; after initialisation and after
    // every change of a bound control.
    virtual void OnCtrlChanged() {}

    cEdCmd& Cmd() const { return *m_Target.Record<cEdCmd>(); }
    bool IsNew() const { return m_Target.m_bNew != 0; }

    cEditTarget m_Target;

    // The value a bound control shows (a combo's data value, an edit's clamped number, a check's
    // state); a missing id is reported as the framework reports it, and gives 0.
    int Value(int nId);
    // Enables (a value edit with its buddy) the bound control with the id.
    void EnableId(int nId, bool bEnable);
    cCtrl* CtrlById(int nId);
    // Sets the box of a bound check; its member takes the state on OK.
    void SetCheckId(int nId, int nState);
    void ShowId(int nId, bool bShow);

    // In attach order.
    cComboUByteTable m_vUByteCombos;
    cComboSByteTable m_vSByteCombos;
    cComboShortTable m_vShortCombos;
    cComboTable m_vIntCombos;
    cEditValByteTable m_vByteEdits;
    cEditValUByteTable m_vUByteEdits;
    cEditValShortTable m_vShortEdits;
    cEditValTable m_vIntEdits;
    cEditValDoubleTable m_vDoubleEdits;
    cCheckUByteTable m_vChecks;
    cButtonTable m_vButtons;
    cBitmapTable m_vBitmaps;
    cStaticTable m_vStatics;
    cVector<std::string> m_vAnimeLines;
    cVector<std::string> m_vSoundLines;

protected:
    // A command the dialog handles itself, before OK and Cancel (a preview, a list button, the
    // check of OK); true when it was handled and nothing else is to happen.
    virtual bool OnDlgCommand(WPARAM) { return false; }
    // The check OK makes before the controls write back; false keeps the dialog open.
    virtual bool CanApply() { return true; }
    // Steps between showing the bound values and the first OnCtrlChanged, and after it.
    virtual void AfterDataToCtrls() {}
    virtual void AfterFirstChange() {}

    // A new selection in the combo with the id, once the dialog has shown its values (the filling of
    // the controls at opening selects too).
    bool ShownSelChange(WPARAM wParam, int nId) const
    {
        return m_bReady && LOWORD(wParam) == nId && HIWORD(wParam) == CBN_SELCHANGE;
    }
    // A new entry of the vector, whose binding the caller sets.
    template <class V> auto& NewBind(V& entries) { return entries.emplace_back().m_Bind; }
    // The timing controls 1113/1114 (time 1..9999), 1115/1116 (its clone value -500..500, when
    // bClone) and 1117 (parallel).
    void BindTiming(bool bClone);
    // The checks 1146 and 1148 that hold the movement's X and Y, and 1399 that keeps the facing.
    void BindMoveHolds(cEdMove& move);

    // The animation combo 1263 (m_sAnime) and the sound combo 1131 (m_sSound), each listing its
    // database list with record 0 as "なし".
    void BindAnimeList();
    void BindSoundList();
    // CBN_SELCHANGE of the sound combo 1131 plays the chosen sound.
    void PreviewSoundOn(WPARAM wParam);

    // The command's movement and shot parts, made first when the command has none (a command of a
    // damaged file, or one that had no type before).
    cEdMove& EnsureMove();
    cEdShot& EnsureShot();
};

// The labelled items of a formation or a guidance kind applied to three edits: each label shows the
// item's text, each edit is enabled when its item is used and takes the item's range; when the kind
// differs from the one shown before (nShown; 255 none, as at opening) the edits show the defaults.
// An unused item keeps its stored value (and the binding's range) until the kind changes. nShown
// becomes nKind.
void ApplyItemTable(cCmdDlgBase& dlg, const cParamTable& table, int nKind, unsigned char& nShown,
                    const int (&anLabels)[3], const int (&anEdits)[3]);

// The dialog classes by template: the command selector and the item command chooser run a command
// dialog through this table. Rows are kept by character command type. Types 1 to 15 are this
// folder's own rows (cmd_dlg_table.cpp); a file with further dialogs fills its rows with SetCmdDlgRow
// from an installer of its own, which the program calls beside InstallEditorWindows and its tests
// call themselves.
typedef cCmdDlgBase* (*cCmdDlgMaker)(int nTemplateId, cDlg* pParent, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor);
struct cCmdDlgRow
{
    int m_nTemplate = 0;
    cCmdDlgMaker m_pfnMake = nullptr;
};
template <class D>
cCmdDlgBase* MakeCmdDlg(int nTemplateId, cDlg* pParent, const cEditTarget& target, cWindowList* pRegistry,
                        cCtrl* pAnchor)
{
    return new (std::nothrow) D(nTemplateId, pParent, 1, target, pRegistry, pAnchor, 1);
}
// Row nType (1..39) runs the dialog the maker builds for its template; false for another type.
bool SetCmdDlgRow(int nType, int nTemplateId, cCmdDlgMaker pfnMake);
// The row of a template; null when no dialog class has it.
const cCmdDlgRow* FindCmdDlgRow(int nTemplateId);

// Builds the dialog of the template (the parent its chooser, centred over the owning command list),
// keeps it in the slot while it runs modally, deletes it and gives its result: 1 OK, 0 cancel. A
// template without a dialog class gives 0; out of memory shows its box and gives 0.
int RunCmdDlg(cCmdDlgBase*& pSlot, int nTemplateId, cDlg* pParent, const cEditTarget& target,
              cWindowList* pRegistry);
// The dialog just made into the slot, run modally, then deleted; an empty slot (the allocation
// failed) gives the out-of-memory report and 0.
int RunHeldCmdDlg(cCmdDlgBase*& pSlot);
