// The dialog of the flow operation (character command type 16): whose flows, which of them and what
// is done to them, guarded by the command's own conditions, which are edited in a working copy and
// change only on OK.
#pragma once

#include "editor/commands/cmd_dlg_parts.h"
#include "editor/controls/list_ctrl.h"
#include "project/cond.h"

class cCondKindDlg;

enum
{
    IDD_CMD_FLOW_OP = 225,
};

class cCmdFlowOpDlg : public cCmdDlg2
{
public:
    cCmdFlowOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdFlowOpDlg() override;
    static inline cCmdFlowOpDlg* s_pInstance = nullptr;

    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnCtrlChanged() override;

    cCtrlEntry<cListCtrl<cCond>> m_CondList;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterShown() override;

private:
    void InsertCond();
    void EditCond();
    int RunCondDlg(int nIndex, int bNew);

    cVector<cCond> m_vCondWork;
    cCondKindDlg* m_pCondDlg = nullptr;
};
