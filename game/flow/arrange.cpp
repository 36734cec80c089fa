// The arrange command: an entry queued for the next command that is not an arrange command, and the
// change of one of that command's settings by a variable when it starts.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/status_op.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "game/play/player_chara.h"
#include "project/arrange_access.h"
#include "project/command.h"
#include "vocab/arrange_table.h"
#include "vocab/move_shot_tables.h"

#include <cstdint>

namespace
{

// A value of an entry; an entry from a damaged record may be short, and a missing value reads as
// -1, which names no command type, item or variable.
int EntryValue(const cVector<int32_t>& entry, int nIndex)
{
    return nIndex < entry.Count() ? entry.At(nIndex) : -1;
}

// The operand from a variable; false when the variable does not exist.
bool ReadOperand(int nSource, int nIndex, const cChara& chara, int* pValue)
{
    const auto read = [nIndex, pValue](const auto& list, int nFirst)
    {
        if (nIndex < nFirst || nIndex >= list.Count())
            return false;
        *pValue = list.At(nIndex);
        return true;
    };
    switch (nSource)
    {
        case 0:
            return read(g_Progress.m_vnCommonVar, 1);
        case 1:
            return read(GameScene().m_StageVars, 1);
        case 2:
            return read(chara.m_Vars, 0);
        default:
            return false;
    }
}

// The first formation item of a type with formation values, -1 for the others.
int FirstFormationItem(int nType)
{
    switch (nType)
    {
        case CMD_SHOT:
        case CMD_SUMMON_CHARA:
            return 2;
        case CMD_SUMMON_BLOCK:
            return 0;
        case CMD_SUMMON_ITEM:
            return 1;
        default:
            return -1;
    }
}

constexpr int kFirstGuidanceItem = 15;

} // namespace

int ExecArrange(cChara& chara, cEdCmd& cmd)
{
    (void)chara;
    if (cmd.m_cFamily == 1)
    {
        if (!g_PlayerCharas.empty())
            g_PlayerCharas.At(0).m_ItemArrange.push_back(cmd.m_vnParam);
        return 0;
    }
    if (cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow)
        pFlow->m_lArrange.push_back(cmd.m_vnParam);
    return 0;
}

void ApplyArrange(cEdCmd& cmd, const cVector<int32_t>& entry, cChara& chara)
{
    const int nType = cmd.m_cType + (cmd.m_cFamily == 1 ? 15 : 0);
    if (EntryValue(entry, 0) != nType)
        return;
    const cArrangeTable& table = ArrangeItemTable();
    if (nType < 0 || nType >= table.Count())
        return;
    const cVector<cArrangeItem>& items = table.At(nType);
    const int nItem = EntryValue(entry, 1);
    // An item the type does not have changes nothing; it must not reach the checked look-up.
    if (nItem < 0 || nItem >= items.Count())
        return;
    int nValue = 0;
    if (!ArrangeGet(&nValue, nItem, cmd))
        return;
    int nOperand = 0;
    if (!ReadOperand(EntryValue(entry, 3), EntryValue(entry, 4), chara, &nOperand))
        return;

    int nLow = items.At(nItem).m_nLowest;
    int nHigh = items.At(nItem).m_nHighest;
    const cEdShot* pShot = cmd.Shot();
    const int nFormFirst = FirstFormationItem(nType);
    if (pShot && nFormFirst >= 0 && nItem >= nFormFirst && nItem < nFormFirst + SHOT_ITEMS_PER_KIND)
    {
        const cParamLabel& label = FormationParam(pShot->m_cFormation, nItem - nFormFirst);
        nLow = label.m_nMin;
        nHigh = label.m_nMax;
    }
    if (pShot && nType == CMD_SHOT && nItem >= kFirstGuidanceItem &&
        nItem < kFirstGuidanceItem + SHOT_ITEMS_PER_KIND)
    {
        const cParamLabel& label = GuidanceParam(pShot->m_cMoveType, nItem - kFirstGuidanceItem);
        nLow = label.m_nMin;
        nHigh = label.m_nMax;
    }
    // The status arithmetic: every operator on the whole values, so that a product that would wrap in
    // 32 bits cannot land inside the bounds as a wrong value.
    int32_t nResult = nValue;
    AssignInt(nResult, nOperand, EntryValue(entry, 2), nLow, nHigh);
    ArrangeSet(nResult, nItem, cmd);
}

void ApplyArrangeList(cEdCmd& cmd, cFlowInst* pFlow, cChara& chara)
{
    if (!pFlow)
        return;
    for (const cVector<int32_t>& entry : pFlow->m_lArrange)
        ApplyArrange(cmd, entry, chara);
}

void ApplyItemArrangeList(cEdCmd& cmd, cChara& chara)
{
    cPlayerChara* pPlayer = dynamic_cast<cPlayerChara*>(&chara);
    if (!pPlayer)
        return;
    for (const cVector<int32_t>& entry : pPlayer->m_ItemArrange)
        ApplyArrange(cmd, entry, chara);
    pPlayer->m_ItemArrange.clear();
}
