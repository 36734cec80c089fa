// The dialogs of ウエイト (207), 移動の無効化 (273), 向き変更 (263) and ジャンプ (243).
#pragma once

#include "editor/commands/cmd_dlg_base.h"

class cCmdWaitDlg : public cCmdDlgBase
{
public:
    cCmdWaitDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdWaitDlg() override;
    static inline cCmdWaitDlg* s_pInstance = nullptr;
};

// Stops the character's movement (and its gravity) for the time; the command keeps a movement part.
class cCmdMoveOffDlg : public cCmdDlgBase
{
public:
    cCmdMoveOffDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdMoveOffDlg() override;
    static inline cCmdMoveOffDlg* s_pInstance = nullptr;
};

class cCmdTurnDlg : public cCmdDlgBase
{
public:
    cCmdTurnDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdTurnDlg() override;
    static inline cCmdTurnDlg* s_pInstance = nullptr;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
};

// The thresholds and the smallest height count only where the height follows the inertial speed.
class cCmdJumpDlg : public cCmdDlgBase
{
public:
    cCmdJumpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdJumpDlg() override;
    static inline cCmdJumpDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;
};
