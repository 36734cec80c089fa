// The dialogs of the status operation, the state change, the vanish and the item given (character
// command types 22 to 25, item types 7 to 10).
#pragma once

#include "editor/commands/cmd_dlg_parts.h"

enum
{
    IDD_CMD_STATUS_OP = 215,
    IDD_CMD_STATUS_OP2 = 266,
    IDD_CMD_VANISH = 281,
    IDD_CMD_GET_ITEM = 268,
};

// One assignment: the left side (a status of a character or of the game, or a variable), the
// operation and the operand (a constant, a random range, a status or a variable).
class cCmdStatusOpDlg : public cCmdDlg2
{
public:
    cCmdStatusOpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdStatusOpDlg() override;
    static inline cCmdStatusOpDlg* s_pInstance = nullptr;
    // The left status last chosen in any status operation during the editor's run; -1: none yet.
    static inline int s_nRememberedStatus = -1;

    void OnCtrlChanged() override;

    struct cSideIds
    {
        int m_nKind;
        int m_nStatusKind;
        int m_nVarKind;
        int m_nOwner;
        int m_nStatus;
        int m_nScope;
        int m_nVar;
        int m_nButton;
    };

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterShown() override;

private:
    cVector<std::string>* StatusNames(int nOwner);
    void VarRule(const cSideIds& side);
    void LeftStatusRule(bool bChanged);
    void OperandStatusRule();
    void RenameSide(const cSideIds& side);

    cVector<std::string> m_vCharaStatus;
    cVector<std::string> m_vSystemStatus;
};

class cCmdStatusOp2Dlg : public cCmdDlg2
{
public:
    cCmdStatusOp2Dlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdStatusOp2Dlg() override;
    static inline cCmdStatusOp2Dlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
    void AfterShown() override;

private:
    void ChoiceRule();

    cVector<std::string> m_vStates;
    cVector<std::string> m_vAxes;
};

class cCmdVanishDlg : public cCmdDlg2
{
public:
    cCmdVanishDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdVanishDlg() override;
    static inline cCmdVanishDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
};

class cCmdGetItemDlg : public cCmdDlg2
{
public:
    cCmdGetItemDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdGetItemDlg() override;
    static inline cCmdGetItemDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    void AfterShown() override;

private:
    void BuildItems(int nPalette);

    cVector<std::string> m_vItems;
};
