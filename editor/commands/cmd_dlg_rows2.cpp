/*
 * Fills the second share of the command dialog table: for a command type, the dialog template to
 * load and the function that makes its dialog object. Each call goes through SetCmdDlgRow into the
 * one table that FindCmdDlgRow searches by template ID. The rows must therefore be installed
 * before a dialog with one of these templates is looked up.
 */
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_code_dlgs.h"
#include "editor/commands/cmd_event_dlgs.h"
#include "editor/commands/cmd_flow_op_dlg.h"
#include "editor/commands/cmd_media_dlgs.h"
#include "editor/commands/cmd_status_dlgs.h"
#include "project/command.h"

// The calls may stand in any order, as each writes the slot of its own type, and a second run only
// writes the same values again. SetCmdDlgRow's result is dropped here, so a type outside the table
// leaves no row and gives no message.
void InstallCommandDialogs2()
{
    SetCmdDlgRow(CMD_FLOW_OP, IDD_CMD_FLOW_OP, &MakeCmdDlg<cCmdFlowOpDlg>);
    SetCmdDlgRow(CMD_STAGE_CLEAR, IDD_CMD_STAGE_CLEAR, &MakeCmdDlg<cCmdStageClearDlg>);
    SetCmdDlgRow(CMD_GAME_WAIT, IDD_CMD_GAME_WAIT, &MakeCmdDlg<cCmdGameWaitDlg>);
    SetCmdDlgRow(CMD_MESSAGE, IDD_CMD_MESSAGE, &MakeCmdDlg<cCmdMessageDlg>);
    SetCmdDlgRow(CMD_WARP, IDD_CMD_WARP, &MakeCmdDlg<cCmdWarpDlg>);
    SetCmdDlgRow(CMD_SET_TARGET, IDD_CMD_TARGET, &MakeCmdDlg<cCmdTargetDlg>);
    SetCmdDlgRow(CMD_STATUS_OP, IDD_CMD_STATUS_OP, &MakeCmdDlg<cCmdStatusOpDlg>);
    SetCmdDlgRow(CMD_STATUS_OP2, IDD_CMD_STATUS_OP2, &MakeCmdDlg<cCmdStatusOp2Dlg>);
    SetCmdDlgRow(CMD_VANISH, IDD_CMD_VANISH, &MakeCmdDlg<cCmdVanishDlg>);
    SetCmdDlgRow(CMD_GET_ITEM, IDD_CMD_GET_ITEM, &MakeCmdDlg<cCmdGetItemDlg>);
    SetCmdDlgRow(CMD_GRAPHIC, IDD_CMD_GRAPHIC, &MakeCmdDlg<cCmdGraphicDlg>);
    SetCmdDlgRow(CMD_ANIMESET, IDD_CMD_ANIME_SET, &MakeCmdDlg<cCmdAnimeSetDlg>);
    SetCmdDlgRow(CMD_ANIME, IDD_CMD_ANIME, &MakeCmdDlg<cCmdAnimeDlg>);
    SetCmdDlgRow(CMD_EFFECT, IDD_CMD_EFFECT, &MakeCmdDlg<cCmdEffectDlg>);
    SetCmdDlgRow(CMD_CHARA_EFFECT, IDD_CMD_CHARA_EFFECT, &MakeCmdDlg<cCmdCharaEffectDlg>);
    SetCmdDlgRow(CMD_SCREEN_EFFECT, IDD_CMD_SCREEN_EFFECT, &MakeCmdDlg<cCmdScreenEffectDlg>);
    SetCmdDlgRow(CMD_PICTURE, IDD_CMD_PICTURE, &MakeCmdDlg<cCmdPictureDlg>);
    SetCmdDlgRow(CMD_SCREEN_COLOR, IDD_CMD_SCREEN_COLOR, &MakeCmdDlg<cCmdScreenColorDlg>);
    SetCmdDlgRow(CMD_BACKGROUND, IDD_CMD_BACK, &MakeCmdDlg<cCmdBackDlg>);
    SetCmdDlgRow(CMD_SOUND, IDD_CMD_SOUND, &MakeCmdDlg<cCmdSoundDlg>);
    SetCmdDlgRow(CMD_BGM, IDD_CMD_BGM, &MakeCmdDlg<cCmdBgmDlg>);
    SetCmdDlgRow(CMD_RUN_CODE, IDD_CMD_CODE, &MakeCmdDlg<cCmdCodeDlg>);
    SetCmdDlgRow(CMD_ARRANGE, IDD_CMD_ARRANGE, &MakeCmdDlg<cCmdArrangeDlg>);
    SetCmdDlgRow(CMD_LOOP, IDD_CMD_LOOP, &MakeCmdDlg<cCmdLoopDlg>);
}
