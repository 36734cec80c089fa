#include "editor/commands/cmd_dlg_base.h"

#include "editor/commands/cmd_small_dlgs.h"
#include "project/command.h"

namespace
{

// This folder's rows, by type.
struct cOwnRow
{
    int m_nType;
    int m_nTemplate;
    cCmdDlgMaker m_pfnMake;
};
constexpr cOwnRow kOwnRows[] = {
    {CMD_WAIT, 207, &MakeCmdDlg<cCmdWaitDlg>},
    {CMD_STOP_MOVE, 273, &MakeCmdDlg<cCmdMoveOffDlg>},
    {CMD_TURN, 263, &MakeCmdDlg<cCmdTurnDlg>},
    {CMD_JUMP, 243, &MakeCmdDlg<cCmdJumpDlg>},
};

cCmdDlgRow* Rows()
{
    static cCmdDlgRow s_aRows[CMD_CHARA_TYPES] = {};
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
    if (nTemplateId == 0)
        return nullptr;
    const cCmdDlgRow* pRows = Rows();
    for (int nType = 1; nType < CMD_CHARA_TYPES; ++nType)
        if (pRows[nType].m_nTemplate == nTemplateId && pRows[nType].m_pfnMake)
            return &pRows[nType];
    return nullptr;
}
