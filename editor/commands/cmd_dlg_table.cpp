/*
 * Holds the table that leads from a command type to its dialog template and maker. The rows listed
 * here go in on the first access, and SetCmdDlgRow adds or replaces others later. Lookup runs the
 * other way, from a template ID to the row.
 */
#include "editor/commands/cmd_dlg_base.h"

#include "editor/commands/cmd_move_dlgs.h"
#include "editor/commands/cmd_shot_dlgs.h"
#include "editor/commands/cmd_small_dlgs.h"
#include "project/command.h"

namespace
{

// This folder's rows, by type.
struct cOwnRow
{
    // Index into the table, so it has to stay below CMD_CHARA_TYPES; values of 0 or less are
    // skipped by the fill.
    int m_nType;
    int m_nTemplate;
    cCmdDlgMaker m_pfnMake;
};
constexpr cOwnRow kOwnRows[] = {
    {CMD_WAIT, 207, &MakeCmdDlg<cCmdWaitDlg>},
    {CMD_STRAIGHT_MOVE, 208, &MakeCmdDlg<cCmdStraightMoveDlg>},
    {CMD_GROUND_TURN, 259, &MakeCmdDlg<cCmdGroundTurnMoveDlg>},
    {CMD_CIRCLE_MOVE, 260, &MakeCmdDlg<cCmdCircleMoveDlg>},
    {CMD_CHARGE_MOVE, 261, &MakeCmdDlg<cCmdRushMoveDlg>},
    {CMD_GUIDED_MOVE, 214, &MakeCmdDlg<cCmdHomingMoveDlg>},
    {CMD_AVOID_MOVE, 262, &MakeCmdDlg<cCmdAvoidMoveDlg>},
    {CMD_STOP_MOVE, 273, &MakeCmdDlg<cCmdMoveOffDlg>},
    {CMD_TURN, 263, &MakeCmdDlg<cCmdTurnDlg>},
    {CMD_JUMP, 243, &MakeCmdDlg<cCmdJumpDlg>},
    {CMD_SHOT, 209, &MakeCmdDlg<cCmdShotDlg>},
    {CMD_SWORD, 224, &MakeCmdDlg<cCmdSwordDlg>},
    {CMD_SUMMON_BLOCK, 258, &MakeCmdDlg<cCmdSummonBlockDlg>},
    {CMD_SUMMON_CHARA, 256, &MakeCmdDlg<cCmdSummonCharaDlg>},
    {CMD_SUMMON_ITEM, 257, &MakeCmdDlg<cCmdSummonItemDlg>},
};

cCmdDlgRow* Rows()
{
    static cCmdDlgRow s_aRows[CMD_CHARA_TYPES] = {};
    // The lambda runs once, on the first call. SetCmdDlgRow also comes through here, so the own
    // rows are in place before its write and cannot overwrite it afterwards.
    static const bool s_bFilled = []
    {
        for (const cOwnRow& row : kOwnRows)
            if (row.m_nType > 0)
                s_aRows[row.m_nType] = {row.m_nTemplate, row.m_pfnMake};
        return true;
    }();
    (void)s_bFilled;
    return s_aRows;
}

} // namespace

bool SetCmdDlgRow(int nType, int nTemplateId, cCmdDlgMaker pfnMake)
{
    if (nType <= CMD_NONE || nType >= CMD_CHARA_TYPES)
        return false;
    Rows()[nType] = {nTemplateId, pfnMake};
    return true;
}

const cCmdDlgRow* FindCmdDlgRow(int nTemplateId)
{
    // Unset rows hold template 0, so 0 can name no dialog.
    if (nTemplateId == 0)
        return nullptr;
    const cCmdDlgRow* pRows = Rows();
    // Searches upwards, so if two types shared a template the lower type's row would be returned.
    for (int nType = 1; nType < CMD_CHARA_TYPES; ++nType)
        if (pRows[nType].m_nTemplate == nTemplateId && pRows[nType].m_pfnMake)
            return &pRows[nType];
    return nullptr;
}
