// The key-condition dialog (204): a state for each of the 19 keys, the front/back reading of the
// arrows, the press times and the judge type, bound to the key condition of the edit target and
// written only on OK.
#pragma once

#include "common/dlg.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_ctrl.h"

#include <windows.h>

class cKeyCond;
class cWindowList;

enum
{
    IDD_KEY_COND = 204,
};

// The key combos in key-state order.
extern const WORD g_KeyCondComboIds[19];

class cKeyCondDlg : public cDlg
{
public:
    cKeyCondDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cKeyCondDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    // The longest press follows the shortest; "1～∞" disables both.
    void Refresh();

    static inline cKeyCondDlg* s_pInstance = nullptr;

    cEditTarget m_Target;
    cEditValShortTable m_vEdits;
    cCheckUByteTable m_vChecks;
    cComboUByteTable m_vCombos;

private:
    int m_bRefreshing = 0;
};
