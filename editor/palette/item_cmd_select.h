// The item command chooser (216, "コマンド"): one button per item command type. A click gives the
// command the item family and that type and runs the type's dialog: "フローの変更" its own (217),
// the others the dialogs of the character commands 17 to 39. An existing command presses its own
// button while the chooser initialises, so only its dialog is seen. The chooser closes with the
// command dialog's result.
//
// The flow-change dialog (217, captioned "フローの変更") edits the operation and the ID it deletes,
// and runs the flow page over the command's own flows ("フローの設定").
#pragma once

#include "common/dlg.h"
#include "editor/commands/cmd_dlg_base.h"
#include "editor/controls/ctrl_tables.h"
#include "editor/controls/list_ctrl.h"

#include <windows.h>

class cCharaFlowPage;
class cCtrl;
class cWindowList;

enum
{
    IDD_ITEM_CMD_SELECT = 216,
    IDD_FLOW_OP = 217,
};

class cItemCmdSelectDlg : public cDlg
{
public:
    static constexpr int kEntries = 46;
    static constexpr int kTypes = 24;

    struct cEntry
    {
        WORD m_wCtrlId = 0;
        int m_nTemplate = 0;
        cCmdDlgBase** m_ppSlot = nullptr;
        int m_bUsed = 0;
    };

    // As the effect list's EditItem makes it: (216, item page 2, 1, the edit target, the window list,
    // the list, 1).
    cItemCmdSelectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cItemCmdSelectDlg() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The dialog of item type nType run over the open item window's effect list: its result; 1
    // without an item data window (nothing opens), 0 out of memory.
    int LaunchItemCmdDlg(int nType);

    static inline cItemCmdSelectDlg* s_pInstance = nullptr;

    cEditTarget m_Target;
    cEntry m_aEntries[kEntries];
    cButtonTable m_vButtons;
    cCmdDlgBase* m_apSlots[kTypes + 1] = {};
};

class cFlowOpDlg : public cCmdDlgBase
{
public:
    cFlowOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
               cCtrl* pAnchor, int bCentre);
    ~cFlowOpDlg() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCtrlChanged() override { UpdateCtrls(); }
    // 追加: no ID to delete; 変更: both; 削除: no flows to set.
    void UpdateCtrls();

    static inline cFlowOpDlg* s_pInstance = nullptr;

    cCharaFlowPage* m_pFlowPage = nullptr;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    void RunFlowPage();
};
