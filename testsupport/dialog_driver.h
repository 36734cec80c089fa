// Driving the editor's dialogs in tests as a user would, through the messages the controls get:
// the editor's loop (each message offered to the window list first), combo lines chosen with the
// notification the user's choice brings, typing, clicks, double-clicks on list lines, and the
// texts and states read back. Scripted steps inside modal loops name the dialog they expect by its
// template id (boxes by caption), so a step never acts on the wrong window, and a dialog that no
// step answered fails the test by name instead of being read as OK. The template check makes a
// dialog from its template and checks its layout.
#pragma once

#include "testsupport/dialog_script.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class cDlg;
class cWindowList;

namespace dlgtest
{

// Retrieves and dispatches until the queue is empty, offering each message to the list first.
void RunLoop(cWindowList* pRegistry);

// The dialog object of a window (its "DLG_CLASS" property); null for another window.
cDlg* DlgOf(HWND hWnd);
// The template id of the window's dialog object; -1 for another window.
int TemplateOf(HWND hWnd);
std::string CaptionOf(HWND hWnd);

// The controls of a dialog, by id.
// A combo line chosen as the user chooses it: the selection, then the CBN_SELCHANGE that
// CB_SETCURSEL does not send.
void Choose(HWND hDlg, int nId, int nLine);
// A list line chosen likewise (LB_SETCURSEL, then LBN_SELCHANGE).
void Select(HWND hDlg, int nId, int nLine);
// The text set as typed (the edit sends EN_UPDATE and EN_CHANGE itself).
void Type(HWND hDlg, int nId, const std::string& strText);
// A click with the left button at the control's top-left corner, handled before it returns (a
// dialog the click opens runs its loop from here).
void Click(HWND hDlg, int nId);
// A list line selected, then double-clicked (LBN_DBLCLK).
void DoubleClickLine(HWND hDlg, int nId, int nLine);
// A click with the left button in the middle of a tool bar's button, handled before it returns.
void ClickToolButton(HWND hToolBar, int nCommand);

std::string Text(HWND hDlg, int nId);
int ComboSel(HWND hDlg, int nId);
int ComboCount(HWND hDlg, int nId);
std::string ComboLine(HWND hDlg, int nId, int nLine);
int ListSel(HWND hDlg, int nId);
int ListCount(HWND hDlg, int nId);
std::string ListLine(HWND hDlg, int nId, int nLine);
bool Checked(HWND hDlg, int nId);
bool Enabled(HWND hDlg, int nId);
bool Visible(HWND hDlg, int nId);

// What a step does with the window it waited for.
using tAct = std::function<void(HWND)>;

// Steps that name the window they act on, for a script's list: each waits until the active window
// is that template's dialog (DialogStep) or has that caption (BoxStep: a message box, a file
// dialog), or until a popup menu is up (MenuStep; it acts on the menu's window), and fails the test
// naming what it met instead only when it has waited cScript::kStepWaitTicks in vain.
cScript::cStep DialogStep(int nTemplateId, tAct act);
cScript::cStep BoxStep(const std::string& strCaption, tAct act);
cScript::cStep MenuStep(tAct act);

// The steps of a script for the modal loops a call runs. Each step acts on the active window once
// everything queued before it, the input of the step before included, is handled; a step for a
// dialog waits until the active window is that template's dialog (a box: has that caption) and
// fails the test naming both only when it has waited cScript::kStepWaitTicks in vain.
class cDialogSteps
{
public:
    using tAct = dlgtest::tAct;

    cDialogSteps() = default;
    // Steps made beforehand (a fixture's helpers make them), run in their order.
    explicit cDialogSteps(std::vector<cScript::cStep> vSteps) : m_vSteps(std::move(vSteps)) {}

    cDialogSteps& On(int nTemplateId, tAct act);
    cDialogSteps& OnBox(const std::string& strCaption, tAct act);
    cDialogSteps& OnMenu(tAct act);
    // Ends the dialog with the code, as its OK or Cancel would.
    cDialogSteps& End(int nTemplateId, int nCode);
    // Clicks a button of the dialog.
    cDialogSteps& Press(int nTemplateId, int nId);
    // Any step: one that acts at once, or one made beforehand.
    cDialogSteps& Then(std::function<void()> step);
    cDialogSteps& Then(cScript::cStep step);

    // Runs the call with the steps; a dialog left unanswered and steps left unrun fail the test.
    void Run(const std::function<void()>& call, int nIdleTicks = 100);

private:
    std::vector<cScript::cStep> m_vSteps;
};

// The active window is the dialog of the template (or the box with the caption); fails naming what
// is active instead.
bool ExpectActiveDialog(int nTemplateId);
bool ExpectActiveBox(const std::string& strCaption);

// What the template check expects of an item: its id, window class (as GetClassNameA gives it,
// compared without regard to case) and the style bits it must have.
struct cItemSpec
{
    int m_nId;
    const char* m_pszClass;
    DWORD m_dwStyle;
};

// Makes the template's dialog unshown (a child template inside a stand-in parent) and checks that
// every item lies inside the client area, that no two items overlap (group boxes aside) and that
// each listed item is there with its class and style.
void CheckTemplate(int nTemplateId, const std::vector<cItemSpec>& vItems);

} // namespace dlgtest
