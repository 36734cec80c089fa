// The flow page (201): the flows of a character, and for the flow under the caret its timing, its
// basic conditions, its key conditions and its commands. One class in two uses: the fourth page of
// the character data window (it edits the flows of its copy of the character), and a modal dialog
// "フローデータ" over an item's flow-change command (it edits the command's flow list, written back
// on its own OK).
//
// The controls are bound to the current flow, a copy of the flow under the caret; every change of
// it is written back into the flow list at once, so the flow lines ("×n") follow the commands.
#pragma once

#include "editor/palette/chara_data_wnd.h"

#include <string>

enum
{
    IDD_FLOW_PAGE = 201,
};

class cCharaFlowPage : public cCharaPageBase
{
public:
    cCharaFlowPage(cDlg* pParent, cWindowList* pRegistry);
    ~cCharaFlowPage() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The character (chara use), or null: the flow list of the stage document's m_pItemFlowList
    // (item use). A character without flows gains its default flow first.
    void SetupFlows(cEdChara* pEntry);
    void Setup(cEdChara* pEntry) override { SetupFlows(pEntry); }
    void RunHandlers() override;
    void OnSetActive() override;
    bool ItemUse() const { return m_bItemUse != 0; }

    void OnPrev() { StepAndRefresh(-1); }
    void OnNext() { StepAndRefresh(1); }
    void OnTimingChanged();
    void OnTargetChanged();

    // The flow lines: "×%d %s %s" with the flow's number of commands, its group and its ID.
    static void FlowLineText(std::string& str, int nIndex, const cEdFlow* pFlow);

    static inline cCharaFlowPage* s_pInstance = nullptr;

    int m_bItemUse = 0;
    cEdFlow m_Flow;
    cFlowListEntry m_FlowList;
    cCondListEntry m_CondList;
    cKeyCondListEntry m_cgKeyCondList;
    cCmdListEntry m_CmdList;
    cFlowList m_vFlowWork;
    cVector<cCond> m_vCondWork;
    cVector<cKeyCond> m_vKeyCondWork;
    cVector<cEdCmd> m_vCmdWork;

    cCheckUByteTable m_vChecks;
    cVector<cCtrlEntry<cCtrlEditVal<unsigned char>>> m_vUByteEdits;
    cTextEditTable m_vTexts;
    cComboUByteTable m_vUByteCombos;
    cHandlerEntry<cCharaFlowPage> m_Handlers[4];

private:
    cCtrl* (*m_pfnPrevCondAnchor)() = nullptr;
    cCtrl* (*m_pfnPrevCmdAnchor)() = nullptr;

    void StepAndRefresh(int nDelta);
    // The inheritance box 1024 disables every control of the flows but itself.
    void EnableFlowGroup();
    // The current flow's controls read into it and the flow written back into the flow list.
    void StoreCurrentFlow();
    // The flow under the caret loaded and every other control shown from it.
    void ShowCurrentFlow();
    void EditCommand(bool bNew);
    void ValidatePasted(bool bFlows);
};

// The command list a command dialog is centred over: the flow page's (g_pfnCmdListAnchor).
cCtrl* FlowPageCmdAnchor();
// The basic-condition list of the flow page that runs as a dialog over an item's command.
cCtrl* FlowPageCondAnchor();
// A key condition's line: "1～∞ ： " or "min～max ： ", then the pressed keys' short names joined
// by the mark of the judge type. A vector shorter than the 19 keys counts its missing keys as "--".
void KeyCondLineText(std::string& str, int nIndex, const cKeyCond* pKeyCond);
