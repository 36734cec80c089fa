// The dialogs of the run code, the arrange and the loop (character command types 37 to 39, item
// types 22 to 24).
#pragma once

#include "editor/commands/cmd_dlg_parts.h"

enum
{
    IDD_CMD_CODE = 252,
    IDD_CMD_ARRANGE = 279,
    IDD_CMD_LOOP = 280,
};

// One line of run code, taken only once the syntax check passes it.
class cCmdCodeDlg : public cCmdDlg2
{
public:
    cCmdCodeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdCodeDlg() override;
    static inline cCmdCodeDlg* s_pInstance = nullptr;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    bool CanApply() override;

private:
    short m_sCommonVar = 1;
    short m_sStageVar = 1;
};

// The next command (other than an arrange) takes one of its settings from a variable.
class cCmdArrangeDlg : public cCmdDlg2
{
public:
    cCmdArrangeDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdArrangeDlg() override;
    static inline cCmdArrangeDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    // The items of the type, or the one line of a type without them; true when it has items.
    bool BuildItems(int nType);
    cVector<std::string>* VarList(int nScope);

    cVector<std::string> m_vCmdNames;
    cVector<std::string> m_vItems;
    cVector<std::string> m_vCharaVars;
};

class cCmdLoopDlg : public cCmdDlg2
{
public:
    cCmdLoopDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdLoopDlg() override;
    static inline cCmdLoopDlg* s_pInstance = nullptr;
};
