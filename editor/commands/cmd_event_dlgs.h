// The dialogs of the stage clear, the game wait, the message, the warp and the target (character
// command types 17 to 21, item types 2 to 6).
#pragma once

#include "editor/commands/cmd_dlg_parts.h"

// Template IDs, which must differ from those of the other rows in the dialog table: FindCmdDlgRow
// returns the first row with a matching ID.
enum
{
    IDD_CMD_STAGE_CLEAR = 245,
    IDD_CMD_GAME_WAIT = 244,
    IDD_CMD_MESSAGE = 239,
    IDD_CMD_WARP = 264,
    IDD_CMD_TARGET = 265,
};

// Edits where a cleared stage leads: the path box is filled by hand or by Browse, which changes
// the control and not the command.
class cCmdStageClearDlg : public cCmdDlg2
{
public:
    cCmdStageClearDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                      cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdStageClearDlg() override;
    static inline cCmdStageClearDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    void Browse();
};

// Has no OnCtrlChanged of its own, as its single edit depends on no other control.
class cCmdGameWaitDlg : public cCmdDlg2
{
public:
    cCmdGameWaitDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                    cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdGameWaitDlg() override;
    static inline cCmdGameWaitDlg* s_pInstance = nullptr;
};

// Handles OK itself, so that the command's parallel flag follows the pause check.
class cCmdMessageDlg : public cCmdDlg2
{
public:
    cCmdMessageDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdMessageDlg() override;
    static inline cCmdMessageDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;

protected:
    bool OnDlgCommand(WPARAM wParam) override;

private:
    // The reference combos' own selections: no command member holds them.
    short m_sCommonVar = 1;
    // The combo is bound to this member's address, so it has to live as long as the dialog.
    short m_sStageVar = 1;
};

// Edits the command's movement part and not its numbered parameters.
class cCmdWarpDlg : public cCmdDlg2
{
public:
    cCmdWarpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target, cWindowList* pRegistry,
                cCtrl* pAnchor, int bCentre);
    ~cCmdWarpDlg() override;
    static inline cCmdWarpDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
};

// The target kind decides which of the search conditions can be edited.
class cCmdTargetDlg : public cCmdDlg2
{
public:
    cCmdTargetDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                  cWindowList* pRegistry, cCtrl* pAnchor, int bCentre);
    ~cCmdTargetDlg() override;
    static inline cCmdTargetDlg* s_pInstance = nullptr;

    void OnCtrlChanged() override;
};
