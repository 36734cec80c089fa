// The dialog manager's state of each dialog window and what the controls ask of it. Internal to the
// platform layer.
#pragma once

#include "user/dialog_template.h"

#include <windows.h>

#include <vector>

namespace plat
{

// Creates a dialog from a parsed template (the owner or parent as given); null on failure.
HWND CreateDialogFromTemplate(HINSTANCE hInst, const cDlgTemplate& t, HWND hParent, DLGPROC pfnProc,
                              LPARAM lParam);
// The modal loop over a dialog created hidden: disables the owner, shows the dialog, runs until
// EndDialog, enables the owner again and destroys the dialog.
INT_PTR RunModalDialog(HWND hDlg, HWND hOwner);

// Whether the window is a dialog made by the dialog manager.
bool IsDialogWindow(HWND hWnd);
// The dialog's controls in tab order (template order, then children added later).
std::vector<HWND> DialogControls(HWND hDlg);
// Gives the focus to a control as keyboard navigation does: an edit's text is selected, and a push
// button with the focus is shown as the default one while it has it.
void DlgSetFocus(HWND hDlg, HWND hCtl);
// A button calls this when it gets or loses the focus, so that the default button follows it.
void DlgFocusChanged(HWND hDlg, HWND hNewFocus);

void RegisterDialogClass();

} // namespace plat
