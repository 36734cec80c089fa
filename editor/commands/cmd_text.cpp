/*
 * Turns an edited command into the single line of text that describes it in a list.
 * CharaCmdLineText and ItemCmdLineText clear the string and hand the command to AppendCmdText,
 * which uses its type number as an index into a table of functions. Each function appends in a
 * fixed order: a time piece, the command's name between separators, then details of its own. Names
 * are looked up in the database, the common palette and the open stage at the moment of the call,
 * so a line made earlier does not follow a later rename. The command itself is only read.
 */
#include "editor/commands/cmd_text.h"

#include "common/strings.h"
#include "editor/controls/dlg_ids.h"
#include "editor/controls/page_helpers.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/arrange_table.h"
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/move_shot_tables.h"
#include "vocab/status_tables.h"

namespace
{

// Stored values are read as they are: a parameter the command lacks (a damaged or short list) is 0,
// and every name lookup below gives an empty name for a value outside its list.
template <class T> bool Has(const cVector<T>& v, int nIndex)
{
    return nIndex >= 0 && nIndex < v.Count();
}

int TextParam(const cEdCmd& cmd, int nIndex)
{
    return Has(cmd.m_vnParam, nIndex) ? cmd.m_vnParam[static_cast<size_t>(nIndex)] : 0;
}

// The pointer leads into the record's own string and holds until that record changes, so callers
// print it at once and do not keep it.
template <class R> const char* NameOf(const cVector<R>& vRecords, int nIndex)
{
    return Has(vRecords, nIndex) ? vRecords[static_cast<size_t>(nIndex)].m_strName.c_str() : "";
}

// Type numbers mean different commands in the two families, so the family must choose the table: a
// status operation is type 22 for a character but type 7 for an item.
const char* CmdName(const cEdCmd& cmd)
{
    const cCmdNameTable& table = cmd.m_cFamily == CMD_FAMILY_CHARA ? g_CmdNameTable : g_ItemCmdNameTable;
    return table.At(cmd.m_cType).m_pszName;
}

bool IsParallel(const cEdCmd& cmd)
{
    return cmd.m_bParallel == 1;
}

// A parallel command carries the prefix "P-": a time of 5 prints as "P-5", and as "5" otherwise.
void AppendTime(std::string& str, const cEdCmd& cmd, int nValue)
{
    AppendFormat(str, IsParallel(cmd) ? "P-%d" : "%d", nValue);
}

void AppendEstimate(std::string& str, const cEdCmd& cmd, const char* pszText)
{
    AppendFormat(str, IsParallel(cmd) ? "P-%s" : "%s", pszText);
}

// The value is the command's own time and the bracket holds how long its result lasts: 0 and 40
// give "0(40)". The duration is narrowed to 16 bits before printing, so a figure above 32767 does
// not appear as it was passed.
void AppendTimeAndDuration(std::string& str, const cEdCmd& cmd, int nValue, int nDuration)
{
    AppendFormat(str, IsParallel(cmd) ? "P-%d(%d)" : "%d(%d)", nValue, static_cast<short>(nDuration));
}

// The name piece and the separator that follow every time piece.
void AppendName(std::string& str, const cEdCmd& cmd)
{
    AppendFormat(str, " ◆ %s", CmdName(cmd));
    str += " ◆";
}

// The question mark sets a computed estimate apart from a stored time: 12.5 prints as "12.5?", or
// "P-12.5?" when parallel.
void AppendEstimateOf(std::string& str, const cEdCmd& cmd, double dTenths)
{
    std::string strEstimate;
    AppendFormat(strEstimate, "%0.1lf?", dTenths);
    AppendEstimate(str, cmd, strEstimate.c_str());
}

// A move whose time its speed gives (speed set type nSetType) shows the estimate in tenths of a
// second (none without a speed); any other shows its own time.
template <class F> void AppendSpeedTime(std::string& str, const cEdCmd& cmd, int nSetType, F tenthsOf)
{
    // Without a movement part there is no speed to reckon with, so the command's own time is
    // shown.
    const cEdMove* pMove = cmd.Move();
    if (pMove == nullptr || pMove->m_cSpeedSetType != nSetType)
    {
        AppendTime(str, cmd, cmd.m_sTime);
        return;
    }
    // tenthsOf divides by the speed, so it is not called for a speed of 0; the line then reads
    // "0.0?".
    AppendEstimateOf(str, cmd, pMove->m_sSpeed != 0 ? tenthsOf(*pMove) : 0.0);
}

// Straight, ground-turn, charge, guided and avoiding moves: given by speed and distance, the time is
// an estimate from the 60 frames a second the game moves at.
void AppendMoveTime(std::string& str, const cEdCmd& cmd)
{
    // Set type 2 means speed and distance were given. The speed counts tenths of a dot per frame,
    // and six frames make a tenth of a second. A distance of 10 in units of 16 dots is 160 dots;
    // at speed 40, or 4 dots a frame, that takes 40 frames and prints as "6.7?".
    AppendSpeedTime(str, cmd, 2,
                    [](const cEdMove& move)
                    {
                        const double dDistance =
                            move.m_cDistUnit == 1 ? move.m_sDistance : move.m_sDistance * 16.0;
                        return dDistance / (move.m_sSpeed / 10.0) / 6.0;
                    });
}

// A circle is timed by its speed under set type 1, not 2. It runs from the angle in m_sAngle to
// the one in m_sDistance, with the speed in tenths of a degree per frame: from 0 to 360 at speed
// 60 takes 60 frames and prints as "10.0?". The cast to double keeps the fraction that integer
// division would drop.
void AppendCircleTime(std::string& str, const cEdCmd& cmd)
{
    AppendSpeedTime(
        str, cmd, 1,
        [](const cEdMove& move)
        { return static_cast<double>(move.m_sDistance - move.m_sAngle) / move.m_sSpeed * 10.0 / 6.0; });
}

// Time, speed and distance depend on each other, so a move stores the two that were given and the
// set type says which. The distance carries "dot" for unit 1 and no unit when it counts steps of
// 16 dots.
void AppendMoveAmounts(std::string& str, const cEdCmd& cmd)
{
    const cEdMove* pMove = cmd.Move();
    if (pMove == nullptr)
        return;
    const char* pszUnit = pMove->m_cDistUnit == 1 ? "dot" : "";
    switch (pMove->m_cSpeedSetType)
    {
        case 0:
            AppendFormat(str, " 時%d 速%d", cmd.m_sTime, pMove->m_sSpeed);
            break;
        case 1:
            AppendFormat(str, " 時%d 距%d%s", cmd.m_sTime, pMove->m_sDistance, pszUnit);
            break;
        case 2:
            AppendFormat(str, " 速%d 距%d%s", pMove->m_sSpeed, pMove->m_sDistance, pszUnit);
            break;
        default:
            break;
    }
}

void AppendDirection(std::string& str, int nDir, int nAngle)
{
    AppendFormat(str, " %s", g_DirTable.At(nDir));
    // An angle of 0 adds nothing; any other follows the direction's name without a space.
    if (nAngle != 0)
        AppendFormat(str, "%d", nAngle);
}

// The entry of a palette by palette kind: 0 the common palette, 1 the open stage's.
template <class E>
const char* EntryName(const cVector<E>& vCommon, const cVector<E>& vStage, int nPalette, int nEntry)
{
    // The two palettes are numbered separately, so an entry number means nothing without its
    // palette kind. A kind other than 0 and 1 gives an empty name.
    if (nPalette == 0)
        return NameOf(vCommon, nEntry);
    if (nPalette == 1)
        return NameOf(vStage, nEntry);
    return "";
}

// The number is printed even when the name is empty, so a reference to an entry that no longer
// exists can still be recognised in the list.
void AppendEntry(std::string& str, int nEntry, const char* pszName)
{
    std::string strNumber;
    NumToStr(strNumber, nEntry, 3);
    AppendFormat(str, " 「%s %s」", strNumber.c_str(), pszName);
}

// The palette entry a summon names, from the palette its shot record says.
template <class E>
void AppendSummoned(std::string& str, const cEdShot& shot, const cVector<E>& vCommon,
                    const cVector<E>& vStage)
{
    AppendEntry(str, shot.m_sSummonEntry,
                EntryName(vCommon, vStage, shot.m_cSummonPalette, shot.m_sSummonEntry));
}

// A common (scope 0) or stage (scope 1) variable; any other scope names no list.
void AppendVariable(std::string& str, int nScope, int nNumber)
{
    const char* pszName = "";
    if (nScope == 0)
        pszName = NameOf(g_vVarName, nNumber);
    else if (nScope == 1)
        pszName = NameOf(g_Stage.m_vVarName, nNumber);
    AppendEntry(str, nNumber, pszName);
}

// The sum of an animation's frame times as the 16-bit counter the game keeps, never past 9999.
int AnimeTotal(int nAnime)
{
    if (!Has(g_Database.m_vAnime, nAnime))
        return 0;
    short sTotal = 0;
    for (const cEdAnimeFrame& frame : g_Database.m_vAnime[static_cast<size_t>(nAnime)].m_vFrame)
    {
        // The limit is applied after each frame: times of 6000 and 6000 add up to 12000 and become
        // 9999. As the sum before an addition is at most 9999, passing 32767 and wrapping round
        // takes a single frame longer than 22768.
        sTotal = static_cast<short>(sTotal + frame.m_nTime);
        if (sTotal > 9999)
            sTotal = 9999;
    }
    return sTotal;
}

int EffectTotal(int nEffect)
{
    if (!Has(g_Database.m_vEffect, nEffect))
        return 0;
    // Unlike AnimeTotal, this sum has no upper limit here; AppendTimeAndDuration narrows it when
    // it is printed.
    int nTotal = 0;
    for (const cEdEffectFrame& frame : g_Database.m_vEffect[static_cast<size_t>(nEffect)].m_vFrame)
        nTotal += frame.m_nTime;
    return nTotal;
}

// A character or screen effect lasts its first parameter; "往復実行" (play mode 2) runs it twice.
template <class R> int EffectLength(const cVector<R>& vEffects, int nEffect, int nPlayMode)
{
    if (!Has(vEffects, nEffect))
        return 0;
    // The parameter is cut to 16 bits first and doubled afterwards as an int: a length of 30 gives
    // 60 in play mode 2.
    const int nLength = static_cast<short>(vEffects[static_cast<size_t>(nEffect)].m_nParam[0]);
    return nPlayMode == 2 ? nLength * 2 : nLength;
}

template <class R> void AppendParamEffect(std::string& str, const cEdCmd& cmd, const cVector<R>& vEffects)
{
    AppendTimeAndDuration(str, cmd, 0, EffectLength(vEffects, TextParam(cmd, 0), TextParam(cmd, 1)));
    AppendName(str, cmd);
    // Entry 0 stands for no effect. The time piece and the name are already in place by then; play
    // mode and loop would say nothing about it and are left out.
    if (TextParam(cmd, 0) == 0)
    {
        str += " なし";
        return;
    }
    AppendFormat(str, " %s", NameOf(vEffects, TextParam(cmd, 0)));
    if (TextParam(cmd, 1) != 0)
        AppendFormat(str, " %s", g_PlayModeTable.At(TextParam(cmd, 1)));
    // Looping is stated in words and does not lengthen the duration shown at the head of the line.
    if (TextParam(cmd, 2) != 0)
        str += " ループ実行";
}

// "表示時間" of a message or a picture: 0 until erased ("?"), 1 for ever, 2 for a number of tenths.
void AppendShowTime(std::string& str, const cEdCmd& cmd, int nMode, int nTime)
{
    switch (nMode)
    {
        case 0:
            str += "?";
            break;
        case 1:
            // Fixed text: a display that lasts for ever reads as parallel whatever the command's
            // own flag says, while mode 2 follows the flag.
            str += "P-0(∞)";
            break;
        case 2:
            AppendTimeAndDuration(str, cmd, 0, nTime);
            break;
        default:
            break;
    }
}

// A character's status or character variable, or a system status, as a side of the status
// operation; the left side ends in "を", after a space unless a variable's closing bracket precedes.
void AppendStatusOperand(std::string& str, int nOwner, int nStatus, int nCharaVar, bool bLeft)
{
    // Status 0 is not a status of its own but stands for a character variable, which is why
    // nCharaVar matters in that case alone. An owner below 0 or above the system adds nothing, so
    // the line goes on with the operator.
    if (nOwner >= 0 && nOwner < kSystemOwner)
    {
        if (nStatus != 0)
            AppendFormat(str, " %s の %s%s", g_SelfTargetTable.At(nOwner),
                         g_CharaStatusTable.At(nStatus).m_pszName, bLeft ? " を" : "");
        else
            AppendFormat(str, " %s の 「%s」%s", g_SelfTargetTable.At(nOwner),
                         g_CharaVarNoTable.At(nCharaVar), bLeft ? "を" : "");
    }
    else if (nOwner == kSystemOwner)
        AppendFormat(str, " %s%s", g_SystemStatusTable.At(nStatus).m_pszName, bLeft ? " を" : "");
}

void AppendStatusOp(std::string& str, const cEdCmd& cmd)
{
    // The parameter indexes are those bound to controls in cCmdStatusOpDlg and must change
    // together with them. Parameters 0 to 4 describe the left side, 5 the operator, 6 to 13 the
    // operand and 14 the percent sign. With 0, 1, 2, 6 and 7 set to 1, 0, 5, 0 and 10, the line
    // shows common variable 5, を, the operator and 10.
    switch (TextParam(cmd, 0))
    {
        case 0:
            AppendStatusOperand(str, TextParam(cmd, 3), TextParam(cmd, 4), TextParam(cmd, 2), true);
            break;
        case 1:
            AppendVariable(str, TextParam(cmd, 1), TextParam(cmd, 2));
            str += "を";
            break;
        default:
            break;
    }
    AppendFormat(str, " %s", g_OperatorTable.At(TextParam(cmd, 5)));
    // Parameter 11 is shared in the same way as parameter 2 on the left: a character variable's
    // number for operand kind 2, a variable's number for kind 3.
    switch (TextParam(cmd, 6))
    {
        case 0:
            AppendFormat(str, " %d", TextParam(cmd, 7));
            break;
        case 1:
            AppendFormat(str, " %d～%d", TextParam(cmd, 8), TextParam(cmd, 9));
            break;
        case 2:
            AppendStatusOperand(str, TextParam(cmd, 12), TextParam(cmd, 13), TextParam(cmd, 11), false);
            break;
        case 3:
            AppendVariable(str, TextParam(cmd, 10), TextParam(cmd, 11));
            break;
        default:
            break;
    }
    if (TextParam(cmd, 14) != 0)
        str += "%";
}

void AppendArrange(std::string& str, const cEdCmd& cmd)
{
    // Parameter 0 is the type of the command to be altered, not of this one. A type with no
    // alterable items yields the notice that the setting is invalid, and the rest is skipped.
    const int nType = TextParam(cmd, 0);
    const std::span<const cArrangeItemDef> items = ArrangeItemDefs(nType);
    if (items.empty())
    {
        str += " ※不正です。設定を見直して下さい。";
        return;
    }
    const int nItem = TextParam(cmd, 1);
    // The sign is tested before the cast, since a negative number turned into size_t would become
    // a very large one. An item outside the list prints as an empty name.
    const char* pszItem =
        nItem >= 0 && static_cast<size_t>(nItem) < items.size() ? items[nItem].m_pszName : "";
    AppendFormat(str, " 次の 「%s」 の %s %s", g_CmdNameTable.At(nType).m_pszName, pszItem,
                 g_OperatorTable.At(TextParam(cmd, 2)));
    // The source kinds 0 and 1 equal the variable scopes, common and stage, so the same parameter
    // is passed on as the scope. Kind 2 takes a character variable, whose label comes from a fixed
    // table.
    switch (TextParam(cmd, 3))
    {
        case 0:
        case 1:
            AppendVariable(str, TextParam(cmd, 3), TextParam(cmd, 4));
            break;
        case 2:
            AppendEntry(str, TextParam(cmd, 4), g_CharaVarNoTable.At(TextParam(cmd, 4)));
            break;
        default:
            break;
    }
}

// The time piece of 0, the name and the separator: the head of most commands past the moves.
void AppendHead0(std::string& str, const cEdCmd& cmd)
{
    AppendTime(str, cmd, 0);
    AppendName(str, cmd);
}

void AppendHeadTime(std::string& str, const cEdCmd& cmd)
{
    AppendTime(str, cmd, cmd.m_sTime);
    AppendName(str, cmd);
}

} // namespace

template <> void CmdText<CMD_WAIT>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
}

template <> void CmdText<CMD_STRAIGHT_MOVE>(std::string& str, const cEdCmd& cmd)
{
    AppendMoveTime(str, cmd);
    AppendName(str, cmd);
    if (const cEdMove* pMove = cmd.Move())
    {
        // Set type 0 aims by direction and angle, set type 1 at a point.
        if (pMove->m_cSetType == 0)
            AppendDirection(str, pMove->m_cDir, pMove->m_sAngle);
        else if (pMove->m_cSetType == 1)
        {
            // An axis that is not used prints as "-": with X alone in use and set to 120, the
            // target reads (120,-).
            if (pMove->m_bUseTargetX && pMove->m_bUseTargetY)
                AppendFormat(str, " 目標(%d,%d)", pMove->m_sTargetX, pMove->m_sTargetY);
            else if (pMove->m_bUseTargetX)
                AppendFormat(str, " 目標(%d,-)", pMove->m_sTargetX);
            else if (pMove->m_bUseTargetY)
                AppendFormat(str, " 目標(-,%d)", pMove->m_sTargetY);
            else
                str += " 目標(-,-)";
        }
    }
    AppendMoveAmounts(str, cmd);
}

template <> void CmdText<CMD_GROUND_TURN>(std::string& str, const cEdCmd& cmd)
{
    AppendMoveTime(str, cmd);
    AppendName(str, cmd);
    AppendMoveAmounts(str, cmd);
}

template <> void CmdText<CMD_CIRCLE_MOVE>(std::string& str, const cEdCmd& cmd)
{
    AppendCircleTime(str, cmd);
    AppendName(str, cmd);
    const cEdMove* pMove = cmd.Move();
    if (pMove == nullptr)
        return;
    // Either the time or the speed was given, and that one is printed; with a speed, the time
    // piece at the head is the estimate from AppendCircleTime.
    if (pMove->m_cSpeedSetType == 0)
        AppendFormat(str, " 時%d", cmd.m_sTime);
    else if (pMove->m_cSpeedSetType == 1)
        AppendFormat(str, " 速%d", pMove->m_sSpeed);
    // For a circle m_sDistance holds the end angle, not a length, just as AppendCircleTime takes
    // it.
    AppendFormat(str, " 角%d～%d", pMove->m_sAngle, pMove->m_sDistance);
}

template <> void CmdText<CMD_CHARGE_MOVE>(std::string& str, const cEdCmd& cmd)
{
    AppendMoveTime(str, cmd);
    AppendName(str, cmd);
    if (const cEdMove* pMove = cmd.Move())
        AppendFormat(str, " %s", g_TargetNoTable.At(pMove->m_cTarget));
    AppendMoveAmounts(str, cmd);
}

template <> void CmdText<CMD_GUIDED_MOVE>(std::string& str, const cEdCmd& cmd)
{
    // Both moves print the same pieces. The name still comes out right, because AppendName looks
    // it up by the command's own type.
    CmdText<CMD_CHARGE_MOVE>(str, cmd);
}

template <> void CmdText<CMD_AVOID_MOVE>(std::string& str, const cEdCmd& cmd)
{
    AppendMoveTime(str, cmd);
    AppendName(str, cmd);
    if (const cEdMove* pMove = cmd.Move())
    {
        // In contrast to the straight move, both coordinates of a target are printed here without
        // regard to the flags for using each axis.
        if (pMove->m_cSetType == 0)
            AppendDirection(str, pMove->m_cDir, pMove->m_sAngle);
        else if (pMove->m_cSetType == 1)
            AppendFormat(str, " 目標(%d,%d)", pMove->m_sTargetX, pMove->m_sTargetY);
    }
    AppendMoveAmounts(str, cmd);
}

template <> void CmdText<CMD_STOP_MOVE>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
}

template <> void CmdText<CMD_TURN>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    AppendFormat(str, " %s", g_FacingTable.At(TextParam(cmd, 0)));
}

template <> void CmdText<CMD_JUMP>(std::string& str, const cEdCmd& cmd)
{
    // No length is worked out for a jump, so a bare "?" takes the place of the time.
    AppendEstimate(str, cmd, "?");
    AppendName(str, cmd);
    // Parameter 2 is the height. In mode 2 the height varies, and parameter 4, the smallest one,
    // is printed before it.
    switch (TextParam(cmd, 0))
    {
        case 0:
        case 1:
            AppendFormat(str, " 高さ%d", TextParam(cmd, 2));
            break;
        case 2:
            AppendFormat(str, " 高さ%d～%d", TextParam(cmd, 4), TextParam(cmd, 2));
            break;
        default:
            break;
    }
}

template <> void CmdText<CMD_SHOT>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    const cEdShot* pShot = cmd.Shot();
    if (pShot == nullptr)
        return;
    AppendFormat(str, " %s 数%d(%d)", g_FormationTable.At(pShot->m_cFormation), pShot->m_cCount,
                 pShot->m_cClones);
    AppendDirection(str, pShot->m_cDir, pShot->m_sAngle);
    AppendFormat(str, " 速%d 威%d %s", pShot->m_sSpeed, pShot->m_nPower,
                 g_GuidanceTable.At(pShot->m_cMoveType));
}

template <> void CmdText<CMD_SWORD>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    if (const cEdShot* pShot = cmd.Shot())
        AppendFormat(str, " %s 威%d", NameOf(g_Database.m_vSwordType, pShot->m_cMoveType), pShot->m_nPower);
}

template <> void CmdText<CMD_SUMMON_BLOCK>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    const cEdShot* pShot = cmd.Shot();
    if (pShot == nullptr)
        return;
    // Mode 1 erases blocks and therefore names no palette entry; modes 0 and 2 do name one, and
    // any other mode adds nothing.
    if (pShot->m_cSummonMode == 1)
        str += " ブロックを消す";
    else if (pShot->m_cSummonMode == 0 || pShot->m_cSummonMode == 2)
        AppendSummoned(str, *pShot, g_CommonPalette.m_vBlock, g_Stage.m_vBlockPalette);
}

template <> void CmdText<CMD_SUMMON_CHARA>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    if (const cEdShot* pShot = cmd.Shot())
        AppendSummoned(str, *pShot, g_CommonPalette.m_vChara, g_Stage.m_vCharaPalette);
}

template <> void CmdText<CMD_SUMMON_ITEM>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    if (const cEdShot* pShot = cmd.Shot())
        AppendSummoned(str, *pShot, g_CommonPalette.m_vItem, g_Stage.m_vItemPalette);
}

template <> void CmdText<CMD_FLOW_OP>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %s の %s を %s", g_FlowOpCharaTable.At(TextParam(cmd, 3)),
                 g_FlowOpScopeTable.At(TextParam(cmd, 1)), g_FlowOpTable.At(TextParam(cmd, 0)));
    // Parameter 2 is a flow ID and applies just where the scope is 2, which picks flows by ID.
    if (TextParam(cmd, 1) == 2)
        AppendFormat(str, " (ID:%s)", g_FlowIdTable.At(TextParam(cmd, 2)));
    // The mark needs a condition list that is enabled; one that is present but switched off does
    // not show.
    if (const cCondList* pConds = cmd.CondList(); pConds != nullptr && pConds->m_bEnabled)
        str += "  ★条件あり★";
}

template <> void CmdText<CMD_STAGE_CLEAR>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
}

template <> void CmdText<CMD_GAME_WAIT>(std::string& str, const cEdCmd& cmd)
{
    // The length of this wait lies in parameter 0, not in the command's m_sTime that CMD_WAIT
    // prints.
    AppendTime(str, cmd, TextParam(cmd, 0));
    AppendName(str, cmd);
}

template <> void CmdText<CMD_MESSAGE>(std::string& str, const cEdCmd& cmd)
{
    // Erasing overrides the rest: with parameter 15 set, neither the display time in parameters 6
    // and 7 nor the text is shown.
    const bool bErase = TextParam(cmd, 15) != 0;
    if (bErase)
        str += "P-0";
    else
        AppendShowTime(str, cmd, TextParam(cmd, 6), TextParam(cmd, 7));
    AppendName(str, cmd);
    if (bErase)
        str += " メッセージの消去";
    else
        AppendFormat(str, " %s", cmd.m_strText.c_str());
}

template <> void CmdText<CMD_WARP>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    const cEdMove* pMove = cmd.Move();
    if (pMove == nullptr)
        return;
    AppendFormat(str, " %s", g_WarpSpecTable.At(pMove->m_cSetType));
    // Set types up to 4 place the character by direction and distance, and type 5 by coordinates
    // whose kind m_cTargetType gives. For a higher value the line ends after the name of the
    // method.
    if (pMove->m_cSetType <= 4)
        AppendFormat(str, " %s 距%d", g_DirTable.At(pMove->m_cDir), pMove->m_sDistance);
    else if (pMove->m_cSetType == 5)
        AppendFormat(str, " %s (%d,%d)", g_CoordKindTable.At(pMove->m_cTargetType), pMove->m_sTargetX,
                     pMove->m_sTargetY);
}

template <> void CmdText<CMD_SET_TARGET>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %s を %s にする", g_TargetNoTable.At(TextParam(cmd, 0)),
                 g_TargetKindTable.At(TextParam(cmd, 1)));
}

template <> void CmdText<CMD_STATUS_OP>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendStatusOp(str, cmd);
}

template <> void CmdText<CMD_STATUS_OP2>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    const int nOwner = TextParam(cmd, 0);
    const int nState = TextParam(cmd, 1);
    const int nChoice = TextParam(cmd, 2);
    // The owner decides which table the state number belongs to, as StatesOf does for the dialog;
    // an owner outside both cases leaves the line at its head.
    if (nOwner >= 0 && nOwner < kSystemOwner)
    {
        const cChoiceEntry& row = g_CharaStateTable.At(nState);
        AppendFormat(str, " %s の %s を", g_SelfTargetSysTable.At(nOwner), row.Name());
        // The values of "巨大化" (5) start at 1, its first choice.
        AppendFormat(str, " %s にする", row.Choice(nState == 5 ? nChoice - 1 : nChoice));
    }
    else if (nOwner == kSystemOwner)
    {
        const cChoiceTable axes(g_ScrollAxisTable);
        const cChoiceEntry& row = axes.At(nState);
        AppendFormat(str, " %s を %s にする", row.Name(), row.Choice(nChoice));
    }
}

template <> void CmdText<CMD_VANISH>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    const int nKind = TextParam(cmd, 0);
    // The side and the range are printed for the two kinds for which cCmdVanishDlg enables those
    // controls, so values left over from another kind stay out of the line.
    if (nKind == 0 || nKind == 1)
        AppendFormat(str, " %s %s 対象勢力%d", g_VanishKindTable.At(nKind),
                     g_VanishRangeTable.At(TextParam(cmd, 2)), TextParam(cmd, 1));
    else
        AppendFormat(str, " %s", g_VanishKindTable.At(nKind));
}

template <> void CmdText<CMD_GET_ITEM>(std::string& str, const cEdCmd& cmd)
{
    AppendHeadTime(str, cmd);
    AppendEntry(
        str, TextParam(cmd, 1),
        EntryName(g_CommonPalette.m_vItem, g_Stage.m_vItemPalette, TextParam(cmd, 0), TextParam(cmd, 1)));
}

template <> void CmdText<CMD_GRAPHIC>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
}

template <> void CmdText<CMD_ANIMESET>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %s", NameOf(g_Database.m_vAnimeSet, TextParam(cmd, 0)));
}

template <> void CmdText<CMD_ANIME>(std::string& str, const cEdCmd& cmd)
{
    // The command itself takes no time, hence the 0; the bracket shows how long the animation
    // runs.
    AppendTimeAndDuration(str, cmd, 0, AnimeTotal(TextParam(cmd, 0)));
    AppendName(str, cmd);
    AppendFormat(str, " %s", NameOf(g_Database.m_vAnime, TextParam(cmd, 0)));
}

template <> void CmdText<CMD_EFFECT>(std::string& str, const cEdCmd& cmd)
{
    const int nEffect = TextParam(cmd, 0);
    // Effect 0 erases the current effect. It has no length to look up, so the time piece is a
    // fixed "P-0".
    if (nEffect != 0)
        AppendTimeAndDuration(str, cmd, 0, EffectTotal(nEffect));
    else
        str += "P-0";
    AppendName(str, cmd);
    if (nEffect != 0)
        AppendFormat(str, " %s", NameOf(g_Database.m_vEffect, nEffect));
    else
        str += " エフェクトの消去";
}

template <> void CmdText<CMD_CHARA_EFFECT>(std::string& str, const cEdCmd& cmd)
{
    AppendParamEffect(str, cmd, g_Database.m_vCharaEffect);
}

template <> void CmdText<CMD_SCREEN_EFFECT>(std::string& str, const cEdCmd& cmd)
{
    AppendParamEffect(str, cmd, g_Database.m_vScrEffect);
}

template <> void CmdText<CMD_PICTURE>(std::string& str, const cEdCmd& cmd)
{
    const int nPicture = TextParam(cmd, 0);
    // Picture 0 erases, and the display mode and time in parameters 8 and 9 are then not looked
    // at.
    if (nPicture == 0)
        str += "P-0";
    else
        AppendShowTime(str, cmd, TextParam(cmd, 8), TextParam(cmd, 9));
    AppendName(str, cmd);
    if (nPicture != 0)
        AppendFormat(str, " %s", NameOf(g_Database.m_vPicture, nPicture));
    else
        str += " ピクチャーの消去";
}

template <> void CmdText<CMD_SCREEN_COLOR>(std::string& str, const cEdCmd& cmd)
{
    // A flash repeats, so its duration is the length of one times the count: parameter 5 at 3 and
    // parameter 7 at 4 give "0(12)". Without the flag, parameter 5 is the whole duration.
    const bool bFlash = TextParam(cmd, 6) != 0;
    AppendTimeAndDuration(str, cmd, 0, bFlash ? TextParam(cmd, 5) * TextParam(cmd, 7) : TextParam(cmd, 5));
    AppendName(str, cmd);
    // Going back to the normal colour still takes its time, which is printed above, but the colour
    // values and the flash count no longer apply.
    if (TextParam(cmd, 4) != 0)
    {
        str += " 元に戻す";
        return;
    }
    AppendFormat(str, " R%d G%d B%d %d%%", TextParam(cmd, 0), TextParam(cmd, 1), TextParam(cmd, 2),
                 TextParam(cmd, 3));
    if (bFlash)
        AppendFormat(str, " 瞬間表示 × %d", TextParam(cmd, 7));
}

template <> void CmdText<CMD_BACKGROUND>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %d番 を %s", TextParam(cmd, 0), g_ShowHideTable.At(TextParam(cmd, 1)));
}

template <> void CmdText<CMD_SOUND>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %s", NameOf(g_Database.m_vSound, TextParam(cmd, 0)));
}

template <> void CmdText<CMD_BGM>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendFormat(str, " %s", NameOf(g_Database.m_vBgm, TextParam(cmd, 0)));
}

template <> void CmdText<CMD_RUN_CODE>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    // The text goes in as an argument and not as the format, so a percent sign in the code is
    // printed as it stands.
    AppendFormat(str, " %s", cmd.m_strText.c_str());
}

template <> void CmdText<CMD_ARRANGE>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    AppendArrange(str, cmd);
}

template <> void CmdText<CMD_LOOP>(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
    // The parameters appear in the reverse of their stored order: first how many of the following
    // commands are repeated, from parameter 1, then how many times, from parameter 0.
    AppendFormat(str, " 後続 %d 個のコマンドを %d 回繰り返す", TextParam(cmd, 1), TextParam(cmd, 0));
}

// The text of item type 1, which fills its slot by name because the run of shared commands in
// ItemSlots starts at type 2.
void CmdTextFlowChange(std::string& str, const cEdCmd& cmd)
{
    AppendHead0(str, cmd);
}

namespace
{

// The sequence counts from 0, and adding 1 makes each slot's index equal to its command type. Slot
// 0 stays null, as no command has that type.
template <int... nTypes>
constexpr std::array<CmdTextFunc, CMD_CHARA_TYPES> CharaSlots(std::integer_sequence<int, nTypes...>)
{
    return {nullptr, &CmdText<nTypes + 1>...};
}

// From type 2 on, the item commands follow the character commands in the same order, starting at
// CMD_STAGE_CLEAR, and share their functions. Slot 7 comes from sequence number 5 and is the
// status operation, character type 22. A command inserted into one numbering but not the other
// would shift every later item line to the wrong text.
template <int... nTypes>
constexpr std::array<CmdTextFunc, ITEMCMD_TYPES> ItemSlots(std::integer_sequence<int, nTypes...>)
{
    return {nullptr, &CmdTextFlowChange, &CmdText<nTypes + CMD_STAGE_CLEAR>...};
}

} // namespace

// One less than the number of types, for the null in slot 0; the item table below takes two less,
// for its null and the flow change.
const std::array<CmdTextFunc, CMD_CHARA_TYPES> g_CharaCmdTextSlots =
    CharaSlots(std::make_integer_sequence<int, CMD_CHARA_TYPES - 1>());
const std::array<CmdTextFunc, ITEMCMD_TYPES> g_ItemCmdTextSlots =
    ItemSlots(std::make_integer_sequence<int, ITEMCMD_TYPES - 2>());

void AppendCmdText(std::string& str, const cEdCmd& cmd, std::span<const CmdTextFunc> slots)
{
    // Type 0 and types beyond the table, as a damaged command may have, append nothing instead of
    // calling through a bad pointer.
    const size_t nType = cmd.m_cType;
    if (nType < slots.size() && slots[nType] != nullptr)
        slots[nType](str, cmd);
}

// The string is cleared before the null test, so a buffer used for row after row shows an empty
// line for a missing command and not the text of the row before.
void CharaCmdLineText(std::string& str, int /*nIndex*/, const cEdCmd* pCmd)
{
    str.clear();
    if (pCmd != nullptr)
        AppendCmdText(str, *pCmd, g_CharaCmdTextSlots);
}

// The caller's choice of this function selects the table, whereas CmdName goes by the command's
// own family, so the command passed in must belong to the item family for name and details to
// agree.
void ItemCmdLineText(std::string& str, int /*nIndex*/, const cEdCmd* pCmd)
{
    str.clear();
    if (pCmd != nullptr)
        AppendCmdText(str, *pCmd, g_ItemCmdTextSlots);
}
