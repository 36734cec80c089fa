// The ranking name entry: a small modal dialog in which the player types a name of up to three
// characters (a double-byte character counting one) into a string that the option scene or the play
// scene owns.
#pragma once

#include "common/ctrl_text.h"
#include "common/dlg.h"

#include <windows.h>

#include <string>
#include <vector>

class cWindowList;

// Dialog template 102 and its controls.
inline constexpr int IDD_NAME_ENTRY = 102;
inline constexpr int IDC_NAME_OK = 1000;
inline constexpr int IDC_NAME_EDIT = 1003;
inline constexpr int IDC_NAME_LABEL = 1007;

// The last title-menu kind that marks the option scene as the requester.
inline constexpr int kTitleMenuOptions = 5;

class cNameEntryDlg : public cDlg
{
public:
    // lpName is the string the dialog edits (see NameEntryTarget); null: the edit starts empty and OK
    // stores nothing. The dialog's corner is (240, 220) on the screen in full screen, else that far
    // from the parent window's top-left corner; the mouse is moved over OK at once.
    cNameEntryDlg(int nTemplateId, HWND hParent, int nKind, cWindowList* pRegistry, std::string* lpName);
    ~cNameEntryDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // One entry while a string is bound, else none.
    std::vector<cCtrlEntry<cCtrlText>> m_vText;
};

// The dialog under construction or running; its dialog procedure forwards to it.
extern cNameEntryDlg* g_pNameEntryDlg;

// The string a request edits, first that holds: the option record's ranking name when the last
// title-menu kind is that of the options (5); the play scene's entry name when a play scene exists
// (lpPlaySceneName, null without one); else none.
std::string* NameEntryTarget(int nLastTitleMenuKind, std::string* lpPlaySceneName);

// What the main window's name-entry request runs between suspending and resuming the worker threads:
// constructs the dialog over hOwner for lpName, runs it modally and deletes it. IDOK after OK, 0
// when the window was closed (the requester ignores it), -1 when the dialog could not be made.
int RunNameEntryDialog(HWND hOwner, std::string* lpName);
