#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_event_dlgs.h"
#include "project/command.h"

void InstallCommandDialogs2()
{
    SetCmdDlgRow(CMD_STAGE_CLEAR, IDD_CMD_STAGE_CLEAR, &MakeCmdDlg<cCmdStageClearDlg>);
    SetCmdDlgRow(CMD_GAME_WAIT, IDD_CMD_GAME_WAIT, &MakeCmdDlg<cCmdGameWaitDlg>);
    SetCmdDlgRow(CMD_MESSAGE, IDD_CMD_MESSAGE, &MakeCmdDlg<cCmdMessageDlg>);
    SetCmdDlgRow(CMD_WARP, IDD_CMD_WARP, &MakeCmdDlg<cCmdWarpDlg>);
    SetCmdDlgRow(CMD_SET_TARGET, IDD_CMD_TARGET, &MakeCmdDlg<cCmdTargetDlg>);
}
