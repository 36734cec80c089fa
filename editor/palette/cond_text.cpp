/*
 * Builds the one-line text of a condition and the list of subject names it draws on. MakeCondText
 * writes the kind's name first, then appends the operands itself or through a helper; each step
 * adds to the same string, so the order of the calls is the order of the words. BuildTargetList
 * picks the names by the data window the stage document holds open, so one stored condition can
 * read differently in a character window and in a block window.
 */
#include "editor/palette/cond_text.h"

#include "common/strings.h"
#include "editor/controls/page_helpers.h"
#include "editor/palette/item_cmd_select.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/shell/stage_doc.h"
#include "project/cond.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "vocab/flow_tables.h"
#include "vocab/status_tables.h"

namespace
{

// A damaged stored number names no variable: an empty name, never a read outside the list.
const char* VarName(const cVector<cVarName>& vNames, int nNumber)
{
    // The bounds are tested before PtrAt is reached: with 100 entries, 0 to 99 pass, while -1 and
    // 100 give null.
    const cVarName* pName = nNumber >= 0 && nNumber < vNames.Count() ? vNames.PtrAt(nNumber) : nullptr;
    // The pointer belongs to the list's own string, so it must be used before that entry changes;
    // the callers here format it at once.
    return pName ? pName->m_strName.c_str() : "";
}

const char* NameAt(const cVector<std::string>& vNames, int nIndex)
{
    return nIndex >= 0 && nIndex < vNames.Count() ? vNames.PtrAt(nIndex)->c_str() : "";
}

// Returned by value: c_str() on the temporary lasts to the end of the full expression, which
// covers the AppendFormat call it is passed to but no later use.
std::string VarNumber(short sNumber)
{
    std::string str;
    NumToStr16(str, sNumber, 3);
    return str;
}

const cVector<cVarName>& VarNames(int nScope)
{
    // Scope 0 is the common list; any other value, not just 1, reads the stage's list.
    return nScope == 0 ? g_vVarName : g_Stage.m_vVarName;
}

// A status operand: the subject's status (its character variable for status 0), or a system status.
void AppendStatus(std::string& str, const cVector<std::string>& vTargets, int nSubject, int nStatus,
                  short sNumber, const char* pszTail)
{
    // A subject below 0 or above STATUS_OWNER_SYSTEM matches neither branch and leaves str as it
    // was.
    if (nSubject >= 0 && nSubject < STATUS_OWNER_SYSTEM)
    {
        // For status 0 the variable number counts from 1, so 1 reads entry 0. The tail is only
        // tested here: a left operand passes one and gets " が", a right operand passes an empty
        // string and gets nothing.
        if (nStatus == 0)
            AppendFormat(str, " %s の 「%s」%s", NameAt(vTargets, nSubject), CharaVarNames.At(sNumber - 1),
                         pszTail[0] ? " が" : "");
        else
            AppendFormat(str, " %s の %s%s", NameAt(vTargets, nSubject),
                         g_CharaStatusTable.At(nStatus).m_pszName, pszTail);
    }
    else if (nSubject == STATUS_OWNER_SYSTEM)
        AppendFormat(str, " %s%s", g_SystemStatusTable.At(nStatus).m_pszName, pszTail);
}

void AppendStatusCond(std::string& str, const cCond& cond, const cVector<std::string>& vTargets)
{
    str += " ：";
    // A left kind other than 0 or 1 writes no operand, but the right side and the comparison still
    // follow.
    if (cond.m_cLeftKind == 0)
        AppendStatus(str, vTargets, cond.m_cLeftObject, cond.m_cLeftStatus, cond.m_sLeftVar, " が");
    else if (cond.m_cLeftKind == 1)
        AppendFormat(str, " 「%s %s」が", VarNumber(cond.m_sLeftVar).c_str(),
                     VarName(VarNames(cond.m_cLeftVarKind), cond.m_sLeftVar));
    // A fixed value 50 gives " 50", a random range 10 to 20 gives " 10～20". The percent sign comes
    // after the switch, so it follows whichever operand was written: " 50%", then the comparison.
    switch (cond.m_cRightKind)
    {
        case 0:
            AppendFormat(str, " %d", cond.m_nValue);
            break;
        case 1:
            AppendFormat(str, " %d～%d", cond.m_nRandMin, cond.m_nRandMax);
            break;
        case 2:
            AppendStatus(str, vTargets, cond.m_cRightObject, cond.m_cRightStatus, cond.m_sRightVar, "");
            break;
        case 3:
            AppendFormat(str, " 「%s %s」", VarNumber(cond.m_sRightVar).c_str(),
                         VarName(VarNames(cond.m_cRightVarKind), cond.m_sRightVar));
            break;
        default:
            break;
    }
    if (cond.m_bPercent)
        str += "%";
    AppendFormat(str, " %s", CompareNames.At(cond.m_cCompare));
}

void AppendStateCond(std::string& str, const cCond& cond, const cVector<std::string>& vTargets)
{
    str += " ：";
    const int nSubject = cond.m_cLeftObject;
    // A negative subject also takes this branch and gets an empty subject name from NameAt,
    // whereas AppendStatus writes nothing for it.
    if (nSubject < STATUS_OWNER_SYSTEM)
    {
        const cChoiceEntry& state = g_CharaStateTable.At(cond.m_cLeftStatus);
        // The size state's values start at 1: its first value name stands for 1.
        const int nChoice = cond.m_cLeftStatus == 5 ? cond.m_sLeftVar - 1 : cond.m_sLeftVar;
        AppendFormat(str, " %s の %s が %s", NameAt(vTargets, nSubject), state.Name(), state.Choice(nChoice));
    }
    else if (nSubject == STATUS_OWNER_SYSTEM)
    {
        // Only statuses 0 and 1 have a scroll axis entry; from 2 up the pointer is null and both
        // names are written empty.
        const cChoiceEntry* pState =
            cond.m_cLeftStatus < 2 ? &g_ScrollAxisTable[cond.m_cLeftStatus] : nullptr;
        AppendFormat(str, " %s が %s", pState ? pState->Name() : "",
                     pState ? pState->Choice(cond.m_sLeftVar) : "");
    }
    AppendFormat(str, " %s", CompareNames.At(cond.m_cCompare));
}

} // namespace

void BuildTargetList(cVector<std::string>& vNames, int bWithSystem)
{
    vNames.clear();
    const cStageDoc& doc = g_StageDoc;
    const cTextTable* pTable = nullptr;
    // The first window found decides, in the order block, character, item; a stale block pointer
    // would hide the other two.
    if (doc.m_pBlockDataWnd)
        pTable = bWithSystem ? &g_HeroTargetSysTable : &g_HeroTargetTable;
    else if (doc.m_pCharaDataWnd)
        pTable = bWithSystem ? &g_SelfTargetSysTable : &g_SelfTargetTable;
    else if (doc.m_pItemDataWnd)
    {
        // The effect page's conditions belong to the flows of a flow-change command, which a
        // character runs: that character is "自分".
        const bool bEffect = doc.m_pItemDataWnd->GetCurPage() == 1 && cItemCmdSelectDlg::s_pInstance;
        if (bEffect)
            pTable = bWithSystem ? &g_SelfTargetSysTable : &g_SelfTargetTable;
        else
            pTable = bWithSystem ? &g_HeroTargetSysTable : &g_HeroTargetTable;
    }
    if (!pTable)
        return;
    for (const char* pszName : *pTable)
        vNames.push_back(pszName);
}

void MakeCondText(std::string& str, int, const cCond* pCond)
{
    str.clear();
    if (!pCond)
        return;
    const cCond& cond = *pCond;
    // This assignment starts the text; a kind without a case below keeps only this name.
    str = CondKindNames.At(cond.m_cKind);
    cVector<std::string> vTargets;
    BuildTargetList(vTargets, 1);
    switch (cond.m_cKind)
    {
        case COND_COMMON_VAR:
        case COND_STAGE_VAR:
            // The kind itself chooses the variable list here; the stored m_cLeftVarKind is not
            // read.
            AppendFormat(str, " ： 「%s %s」 が %d %s", VarNumber(cond.m_sLeftVar).c_str(),
                         VarName(VarNames(cond.m_cKind == COND_COMMON_VAR ? 0 : 1), cond.m_sLeftVar),
                         cond.m_nValue, CompareNames.At(cond.m_cCompare));
            break;
        case COND_CHARA_VAR:
            // Character variables count from 1, so a stored 1 reads entry 0.
            AppendFormat(str, " ： キャラ変数 「%s」が %d %s", CharaVarNames.At(cond.m_sLeftVar - 1),
                         cond.m_nValue, CompareNames.At(cond.m_cCompare));
            break;
        case COND_STATUS:
            AppendStatusCond(str, cond, vTargets);
            break;
        case COND_STATUS2:
            AppendStateCond(str, cond, vTargets);
            break;
        case COND_STATUS3:
            AppendFormat(str, " ： %s が %s %s", NameAt(vTargets, cond.m_cLeftObject),
                         g_CharaSituationTable.At(cond.m_cLeftStatus), IfNames.At(cond.m_cCompare));
            break;
        case COND_DISTANCE:
            AppendFormat(str, " ： %s が %s %d %s", DistTargetNames.At(cond.m_cLeftObject),
                         DistKindNames.At(cond.m_cDistType), cond.m_nValue,
                         DistWithinNames.At(cond.m_cCompare));
            break;
        default:
            break;
    }
}
