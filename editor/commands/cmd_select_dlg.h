// The command selector (205, "コマンド"): one button per character command type. A new command shows
// the buttons; a click gives the command family 0 and that type and runs the type's dialog. An
// existing command presses its own type's button while the selector initialises, so only the
// command dialog is ever seen. Either way the selector closes with the command dialog's result.
#pragma once

#include "common/dlg.h"
#include "editor/commands/cmd_dlg_base.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_ctrl.h"

#include <windows.h>

class cCtrl;
class cWindowList;

enum
{
    IDD_CMD_SELECT = 205,
};

// One entry of the selector's button table: entry 0 is empty, 1..39 the command types, 40..45 hold
// only the ids of the template's spare buttons.
struct cCmdButton
{
    WORD m_nCtrlId = 0;
    int m_nTemplate = 0;
    cCmdDlgBase** m_lpSlot = nullptr;
    int m_bUsed = 0;
};

class cCmdSelectDlg : public cDlg
{
public:
    static constexpr int kEntries = 46;
    static constexpr int kTypes = 39;

    // As the command list's EditItem makes it: (205, the flow page, 1, the edit target, the window
    // list, the list, 0 for a new command and 1 for an edit).
    cCmdSelectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdSelectDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override { RedrawParent(); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The flow page's lists show their selection again while the selector is up.
    void RedrawParent();

    static inline cCmdSelectDlg* s_pInstance = nullptr;

    cEditTarget m_Target;
    cCmdButton m_aButtons[kEntries];
    cButtonTable m_vButtons;
    cCmdDlgBase* m_apSlots[kTypes + 1] = {};
};

// The template of each character command type's dialog; 0 for type 0 and outside 1..39.
int CmdDlgTemplate(int nType);
