// Walking the editor's dialogs as a user changes them: every visible, enabled control of a dialog (or
// of each page of a property sheet) gets what a user's change brings it: a click on a button, check
// or radio button, a typed character in an edit, the next line of a combo or list box, a step of an
// up-down control or a track bar. The modal dialogs those changes open (a push button's editor, a
// question) are walked in turn while they run, once per template, and then cancelled; boxes are
// answered with Cancel and their texts kept. Used to hold every dialog to the rule that no user
// change reaches a control the dialog's tables lack, and to give records stored values away from
// their defaults through the dialogs themselves.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dlgtest
{

class cDialogWalk
{
public:
    cDialogWalk();
    ~cDialogWalk();
    cDialogWalk(const cDialogWalk&) = delete;
    cDialogWalk& operator=(const cDialogWalk&) = delete;

    // Changes every control of the dialog once, in child order; stops when the dialog goes (a
    // change that closes its own dialog is kept in m_vClosedBy). bOnlyNew skips the controls that
    // a walk of the same template changed before: how the dialogs that changes open are walked, so
    // that a dialog a change closes (a chooser) is walked further each time it opens.
    void ChangeControls(HWND hDlg, bool bOnlyNew = false);
    // Each page of the sheet in turn, made current first.
    void ChangeSheet(HWND hSheet, bool bOnlyNew = false);
    // Runs the call (an opener) with the walk answering what it opens above the window active now,
    // as it answers what a change opens: each dialog walked, then cancelled, boxes answered.
    void Answering(const std::function<void()>& call);
    // A property sheet: a dialog window with a tab control of its own.
    static bool IsSheet(HWND hWnd);

    // Push buttons are clicked too (OK, Cancel and their kin never are); off, only the controls that
    // hold values change.
    bool m_bClickButtons = true;
    // Boxes are answered Yes (or OK) instead of Cancel: for a walk that confirms what it changed.
    bool m_bConfirmBoxes = false;
    // Control ids never touched, for every dialog.
    std::set<int> m_SkipIds;
    // Template ids whose controls were changed (a dialog object's template), and the texts of the
    // boxes answered: "(template:control) " of the change that brought it, its caption and the
    // texts of its children, each followed by "|".
    std::set<int> m_Walked;
    std::vector<std::string> m_vBoxTexts;
    // "template:control" of each change that closed its own dialog.
    std::vector<std::string> m_vClosedBy;

private:
    void ChangeControl(HWND hDlg, HWND hItem);
    void Answer(HWND hActive);
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline cDialogWalk* s_pCurrent = nullptr;
    UINT_PTR m_Timer = 0;
    std::vector<HWND> m_vWalking;
    std::map<int, std::set<int>> m_Changed;
    // The control being changed last.
    int m_nChanging = 0;
    bool m_bInTick = false;
};

// The answered boxes whose text names a missing control id.
int MissingIdBoxes(const cDialogWalk& walk);

} // namespace dlgtest
