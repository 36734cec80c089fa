/*
 * Implements the dialogs that edit the stage clear, game wait, message, warp and target commands.
 * A constructor gives a new command its defaults and ties control IDs to the command's parameters
 * or members; for an existing command the defaults are skipped. OnCtrlChanged then greys the
 * controls that the current choices make meaningless, reading the controls and not the stored
 * command. CtrlsToData carries the values back, and the message dialog calls it itself because it
 * derives one more member from the result.
 */
#include "editor/commands/cmd_event_dlgs.h"

#include "common/file_dialogs.h"
#include "common/path_helpers.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/move_shot_tables.h"

#include <windows.h>

#include <cstring>

namespace
{

} // namespace

// ---- ステージクリア ----------------------------------------------------------------------------

cCmdStageClearDlg::cCmdStageClearDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    if (StartNew(0))
    {
        // Parameter 1 starts at the lowest value its edit 1314 accepts; a zero would lie outside
        // the range 1 to 99.
        Param(1) = 1;
        Param(8) = 1;
    }
    BindCombo(1313, 0, g_ClearDestTable.Data());
    BindEdit(1314, 1, 1, 99, 1315);
    // The limit equals the size of the buffer in Browse, so a chosen path fits the box.
    NewBind(m_vTexts).Set(1247, &cmd.m_strText, MAX_PATH, 1);
    BindButton(1248);
    BindCheck(1438, 5);
    BindEdit(1320, 6, 0, 999, 1321);
    BindEdit(1322, 7, 0, 999, 1323);
    BindCombo(1324, 8, g_ClearFacingTable.Data());
    BindCheck(1437, 2);
    BindEdit(1316, 3, 0, 999, 1317);
    BindEdit(1318, 4, 0, 999, 1319);
}

cCmdStageClearDlg::~cCmdStageClearDlg()
{
    DropInstance(this);
}

// Destination 1 uses the number in 1314, destination 2 the path in 1247 with its browse button
// 1248; with another destination all three are grey. The two check boxes 1438 and 1437 open their
// own groups independently of the destination.
void cCmdStageClearDlg::OnCtrlChanged()
{
    const int nDest = Value(1313);
    EnableId(1314, nDest == 1);
    EnableId(1247, nDest == 2);
    EnableId(1248, nDest == 2);
    const bool bStart = Checked(1438) != 0;
    EnableId(1320, bStart);
    EnableId(1322, bStart);
    EnableId(1324, bStart);
    const bool bMap = Checked(1437) != 0;
    EnableId(1316, bMap);
    EnableId(1318, bMap);
}

bool cCmdStageClearDlg::OnDlgCommand(WPARAM wParam)
{
    // Only the click is taken; other notifications of the button are left unhandled.
    if (LOWORD(wParam) == 1248 && HIWORD(wParam) == BN_CLICKED)
    {
        Browse();
        return true;
    }
    return false;
}

void cCmdStageClearDlg::Browse()
{
    // The filter is a list of pairs ended by an empty string: the written \0 closes the pattern
    // and the literal's own terminator closes the list.
    static const char kFilter[] = "StageFile ( *.vexa_* )\0*.vexa_*\0";
    char szPath[MAX_PATH] = {};
    // A false result, as on cancel, leaves the box as it was.
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof(szPath), "data\\vexa", "ステージファイルの選択", kFilter,
                         "vexa_*", false, nullptr))
        return;
    // A stage on another drive has no path from the project folder: the choice is dropped.
    if (!MakeRelativePath(szPath))
        return;
    // The box takes the path; OK stores it with the other controls, Cancel keeps the old one.
    for (auto& entry : m_vTexts)
        if (entry.m_Bind.wId == 1247)
            entry.m_Ctrl.SetText(szPath);
    OnCtrlChanged();
}

// ---- ゲームウエイト ----------------------------------------------------------------------------

cCmdGameWaitDlg::cCmdGameWaitDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(0))
        Param(0) = 20;
    // 0 is accepted here, unlike in the message's time edit, which starts at 1.
    BindEdit(1113, 0, 0, 999, 1114);
}

cCmdGameWaitDlg::~cCmdGameWaitDlg()
{
    DropInstance(this);
}

// ---- メッセージ --------------------------------------------------------------------------------

cCmdMessageDlg::cCmdMessageDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    // Parameter 8 starts at 1, which OnDlgCommand turns into a command that is not parallel. The
    // 30 in parameter 7 is the starting time of edit 1113.
    if (StartNew(0))
    {
        Param(16) = 1;
        Param(14) = 1;
        Param(5) = 1;
        Param(7) = 30;
        Param(8) = 1;
    }
    // 29 lines of 39 characters (a double-byte one counting one, breaks not counted).
    cTextBind& text = NewBind(m_vTexts);
    text.Set(1002, &cmd.m_strText, cCtrlText::kDefaultReadLimit, 1);
    text.nReadLimit = cCtrlText::kDefaultReadLimit;
    // The two limits together allow 29 * 39 = 1131 characters.
    text.nLineLength = 39;
    text.nLineCount = 29;
    BindCheck(1235, 9);
    BindCheck(1236, 11);
    BindEdit(1115, 16, 1, 9999, 1116);
    BindCheck(1238, 14);
    BindCheck(1237, 15);
    BindCheck(1457, 12);
    BindEdit(1458, 13, 0, 999, 1459);
    BindCombo(1232, 0, g_MsgPosTable.Data());
    BindEdit(1206, 1, 0, 20, 1207);
    BindEdit(1210, 2, 0, 15, 1211);
    BindEdit(1040, 3, -999, 999, 1045);
    BindEdit(1048, 4, -999, 999, 1049);
    BindCheck(1234, 5);
    BindCheck(1456, 10);
    BindCombo(1233, 6, g_MsgTimeTable.Data());
    BindEdit(1113, 7, 1, 9999, 1114);
    BindCheck(1239, 17);
    BindCheck(1231, 8);
    MakeVarLines();
    NewBind(m_vShortCombos).Set(1046, &m_sCommonVar, &m_vCommonLines, 1);
    BindButton(1378);
    NewBind(m_vShortCombos).Set(1050, &m_sStageVar, &m_vStageLines, 1);
    BindButton(1051);
}

cCmdMessageDlg::~cCmdMessageDlg()
{
    DropInstance(this);
}

void cCmdMessageDlg::OnCtrlChanged()
{
    // What is greyed while 1237 is ticked. The other branch must set each ID listed here again, or
    // it would stay grey after the tick is removed: eight are simply enabled, 1236 and 1115 follow
    // the marks, 1206 and 1210 the position, and the last four go to ApplyShowTimeRule.
    static constexpr int kShown[] = {1002, 1235, 1236, 1115, 1238, 1232, 1206, 1210,
                                     1040, 1048, 1234, 1456, 1233, 1113, 1239, 1231};
    if (Checked(1237))
    {
        for (int nId : kShown)
            EnableId(nId, false);
    }
    else
    {
        for (int nId : {1002, 1235, 1238, 1232, 1040, 1048, 1234, 1233})
            EnableId(nId, true);
        const bool bMarks = Checked(1235) != 0;
        EnableId(1236, bMarks);
        // Needs both ticks: 1236 may still be ticked while 1235 is off and has greyed it.
        EnableId(1115, bMarks && Checked(1236));
        const int nPos = Value(1232);
        // Positions 7 and 8 are the ones that take coordinates in 1206 and 1210.
        EnableId(1206, nPos == 7 || nPos == 8);
        EnableId(1210, nPos == 7 || nPos == 8);
        ApplyShowTimeRule(*this, Value(1233), 1456, 1113, 1239, 1231);
    }
    // Outside the branches on purpose of the rule: the ID edit depends on its own check 1457
    // alone, even while 1237 greys the rest.
    EnableId(1458, Checked(1457) != 0);
}

bool cCmdMessageDlg::OnDlgCommand(WPARAM wParam)
{
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // Must come first: the parallel flag is worked out from parameter 8, which holds the
            // old value until the controls are written back. Ticked gives 1 and m_bParallel 0,
            // unticked gives 0 and m_bParallel 1.
            CtrlsToData();
            // A message that pauses the game holds the flow; one that does not runs alongside it.
            Cmd().m_bParallel = Param(8) == 0 ? 1 : 0;
            Close(1);
            return true;
        default:
            // The rest concerns the two reference combos, 1046 and 1050, and the buttons beside
            // them, 1378 and 1051.
            return OnReferenceRename(wParam, 1046, 1378, 1050, 1051);
    }
}

// ---- ワープ ------------------------------------------------------------------------------------

cCmdWarpDlg::cCmdWarpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    if (StartNew(1))
    {
        // Creates the movement part before Move() is dereferenced for the defaults below.
        cmd.NewMove();
        cmd.Move()->m_sDistance = 2;
        cmd.Move()->m_bFlipX = 0;
    }
    // An existing warp without its movement part (a command that had another type) gets one, so that
    // every control has a member.
    cEdMove& move = EnsureMove();
    // The binds take addresses inside this movement part, so it must not be replaced while the
    // dialog is open.
    NewBind(m_vUByteCombos).Set(1127, &move.m_cSetType, g_WarpSpecTable.Data(), 0);
    NewBind(m_vUByteCombos).Set(1128, &move.m_cDir, g_DirTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1122, &move.m_sDistance, short(0), short(64), 1123, short(1));
    NewBind(m_vShortEdits).Set(11240, &move.m_sDistanceClone, short(-40), short(40), 11270, short(1));
    NewBind(m_vUByteCombos).Set(1129, &move.m_cTargetType, g_CoordKindTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1135, &move.m_sTargetX, short(-640), short(640), 1136, short(1));
    NewBind(m_vShortEdits).Set(1137, &move.m_sTargetDotX, short(-640), short(640), 1138, short(1));
    NewBind(m_vChecks).Set(1144, &move.m_bFlipX);
    NewBind(m_vShortEdits).Set(1388, &move.m_sTargetY, short(-640), short(640), 1389, short(1));
    NewBind(m_vShortEdits).Set(1390, &move.m_sTargetDotY, short(-640), short(640), 1391, short(1));
    NewBind(m_vChecks).Set(1145, &move.m_bFlipY);
}

cCmdWarpDlg::~cCmdWarpDlg()
{
    DropInstance(this);
}

// Specification 5 places the warp by coordinates, the others by direction and distance, so the two
// groups are never enabled together. The flips need coordinate kind 0 as well: with 1127 at 5 and
// 1129 at 0 they are open, with 1129 at 1 they are greyed and cleared. Outside specification 5
// they are greyed but keep their ticks.
void cCmdWarpDlg::OnCtrlChanged()
{
    const bool bByTarget = Value(1127) == 5;
    for (int nId : {1128, 1122, 11240})
        EnableId(nId, !bByTarget);
    for (int nId : {1135, 1137, 1388, 1390, 1129})
        EnableId(nId, bByTarget);
    const bool bRelative = bByTarget && Value(1129) == 0;
    EnableId(1144, bRelative);
    EnableId(1145, bRelative);
    // Absolute and screen coordinates have no facing to mirror by.
    if (bByTarget && !bRelative)
    {
        SetChecked(1144, false);
        SetChecked(1145, false);
    }
}

// ---- ターゲットの設定 --------------------------------------------------------------------------

cCmdTargetDlg::cCmdTargetDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlg2(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (StartNew(1))
    {
        // Of these, parameters 5 and 7 make checks 1392 and 1396 start ticked, and 12 preselects
        // the variable in 1429.
        Param(12) = 1;
        Param(5) = 1;
        Param(7) = 1;
    }
    BindCombo(1483, 0, g_TargetNoTable.Data());
    BindCombo(1390, 1, g_TargetKindTable.Data());
    BindCombo(1391, 4, g_TargetRangeTable.Data());
    BindEdit(1261, 2, 0, 7, 1262);
    BindCheck(1397, 3);
    BindCheck(1395, 9);
    BindEdit(1263, 10, 0, 99, 1264);
    BindCheck(1398, 11);
    BindCombo(1429, 12, g_CharaVarNoTable.Data(), 1);
    BindEdit(1477, 13, -999999, 999999, 1478);
    BindCombo(1479, 14, g_CompareTable.Data());
    BindCheck(1392, 5);
    BindCheck(1393, 6);
    BindCheck(1396, 7);
    BindCheck(1394, 8);
    BindCombo(1399, 15, g_TargetMissTable.Data());
}

cCmdTargetDlg::~cCmdTargetDlg()
{
    DropInstance(this);
}

void cCmdTargetDlg::OnCtrlChanged()
{
    const int nKind = Value(1390);
    // Only a search picks among characters: the nearest one, one by its ID, a child by conditions.
    const bool bSearch = nKind == 2 || nKind == 3 || nKind == 6;
    // The range belongs to kind 2 alone, although kinds 3 and 6 share the search conditions below.
    EnableId(1391, nKind == 2);
    for (int nId : {1397, 1395, 1398, 1392, 1393, 1396, 1394})
        EnableId(nId, bSearch);
    // Works the other way round from its neighbours: ticking 1397 closes the number edit, while
    // ticking 1395 or 1398 opens what belongs to it. With kind 3 and only 1398 ticked, 1261, 1429,
    // 1477 and 1479 are open and 1391 and 1263 are grey.
    EnableId(1261, bSearch && !Checked(1397));
    EnableId(1263, bSearch && Checked(1395));
    const bool bVar = bSearch && Checked(1398);
    for (int nId : {1429, 1477, 1479})
        EnableId(nId, bVar);
}
