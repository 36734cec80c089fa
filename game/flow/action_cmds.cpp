// Action commands that work on flows, targets and switches: the flow operation, the target
// setting, the second status operation, the item taking and the stage clear's settings.
#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/conditions.h"
#include "game/flow/flow_runtime.h"
#include "game/flow/flow_setup.h"
#include "game/flow/targets.h"
#include "game/play/chara.h"
#include "game/play/chara_search.h"
#include "game/play/game_scene.h"
#include "game/play/player_chara.h"
#include "project/command.h"
#include "project/common_palette.h"
#include "project/flow.h"
#include "project/stage.h"
#include "project/world_map.h"

#include <algorithm>

namespace
{

cChara* TargetSlot(const cChara& chara, int nSlot)
{
    if (nSlot < 0 || nSlot >= chara.m_Targets.Count())
        return nullptr;
    return chara.m_Targets.At(nSlot);
}

cPlayerChara* PlayerOne()
{
    return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
}

// A stage-start flow restarted by its own flow operation runs its commands again inside the run;
// past this depth the restart is refused, so that project data cannot recurse without end.
constexpr int kMaxRestartDepth = 16;
// Counts the restarts nested inside one another now, not restarts in total: it goes up before
// RestartFlow and down after it, so flows restarted one after the other do not add up.
int s_nRestartDepth = 0;

// The values of parameter 0 as project data stores them, so they must not be renumbered. A missing
// parameter reads as 0, which is start.
enum FlowOperation
{
    FLOWOP_START = 0,
    FLOWOP_END = 1,
    FLOWOP_PAUSE = 2,
    FLOWOP_RESUME = 3,
    FLOWOP_DELETE = 4,
    FLOWOP_DISABLE = 5,
};

// One operation on a flow of owner; bOwnFlows: owner is the character whose command runs.
void OperateFlow(cChara& owner, cFlowInst& flow, int nOperation, bool bOwnFlows)
{
    switch (nOperation)
    {
        case FLOWOP_START:
            // Tested before the count goes up: a restart that finds 15 still runs, as the
            // sixteenth level, and one that finds 16 is logged and skipped.
            if (s_nRestartDepth >= kMaxRestartDepth)
            {
                WriteErrorLogF("フローの操作による開始の入れ子が深すぎます（%d 段）。", kMaxRestartDepth);
                return;
            }
            ++s_nRestartDepth;
            RestartFlow(owner, flow);
            --s_nRestartDepth;
            break;
        case FLOWOP_END:
            // The flow's queued commands are found by its m_nUid, so the owner's queue has to be
            // treated along with the flow. The operations that stop a flow also set its abort
            // flag; start and resume do not set it here.
            flow.End(owner);
            owner.RemoveQueuedByKey(flow.m_nUid);
            flow.m_bAbort = 1;
            break;
        case FLOWOP_PAUSE:
            flow.Pause();
            owner.EndQueuedByKey(flow.m_nUid);
            flow.m_bAbort = 1;
            break;
        case FLOWOP_RESUME:
            flow.Resume();
            owner.ReleaseQueuedByKey(flow.m_nUid);
            break;
        case FLOWOP_DELETE:
            // Own flows are only marked, because the running flow or a loop over the list may
            // still be using them. For another character's flow nothing happens here: ExecFlowOp
            // takes it out with DeleteFlow instead.
            if (bOwnFlows)
            {
                owner.m_bFlowDeleted = 1;
                flow.m_bDeleteMark = 1;
                flow.m_bAbort = 1;
            }
            break;
        case FLOWOP_DISABLE:
            flow.Disable(owner);
            owner.RemoveQueuedByKey(flow.m_nUid);
            flow.m_bAbort = 1;
            break;
        default:
            break;
    }
}

cCharaFilter FilterOf(const cEdCmd& cmd, const cChara& self)
{
    cCharaFilter filter;
    filter.m_bSkipSelf = CmdParam(cmd, 5);
    filter.m_bSkipInvOn = CmdParam(cmd, 6);
    filter.m_bSkipInvPass = CmdParam(cmd, 7);
    filter.m_bSkipBlocks = CmdParam(cmd, 8);
    filter.m_bById = CmdParam(cmd, 9);
    filter.m_nCharaId = CmdParam(cmd, 10);
    filter.m_bByVar = CmdParam(cmd, 11);
    filter.m_nVarIndex = CmdParam(cmd, 12);
    filter.m_nValue = CmdParam(cmd, 13);
    filter.m_nCompare = CmdParam(cmd, 14);
    filter.m_nSelfId = self.m_nId;
    return filter;
}

// Whom the target command names.
cChara* TargetCandidate(cChara& self, const cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    const int nFaction = CmdParam(cmd, 2);
    const bool bAllFactions = CmdParam(cmd, 3) != 0;
    // Worked out once for both searches by faction. A number outside the scene's list finds
    // nobody, unless all factions are asked for, when it is not used.
    const bool bFactionOk = nFaction >= 0 && nFaction < scene.m_FactionCharas.Count();
    const cCharaFilter filter = FilterOf(cmd, self);
    switch (CmdParam(cmd, 1))
    {
        case 0:
            return PlayerOne();
        case 1:
            return &self;
        case 2:
        {
            // The centre of the graphic on the screen, with whole-number halves: left 100 and
            // width 33 give 116.
            const double dX = self.m_rcScreen.left + self.m_nGraphW / 2;
            const double dY = self.m_rcScreen.top + self.m_nGraphH / 2;
            const int nMode = CmdParam(cmd, 4);
            if (!bAllFactions)
                return bFactionOk
                           ? FindNearestChara(dX, dY, scene.m_FactionCharas.At(nFaction), nMode, filter)
                           : nullptr;
            cList<cChara*> winners;
            // Two rounds: each faction sends its nearest match, then the nearest of those is
            // taken, with the same mode and filter both times.
            for (const cList<cChara*>& list : scene.m_FactionCharas)
                if (cChara* pWinner = FindNearestChara(dX, dY, list, nMode, filter))
                    winners.push_back(pWinner);
            return FindNearestChara(dX, dY, winners, nMode, filter);
        }
        case 3:
            if (!bAllFactions)
                return bFactionOk ? FindChara(scene.m_FactionCharas.At(nFaction), filter) : nullptr;
            for (const cList<cChara*>& list : scene.m_FactionCharas)
                if (cChara* pFound = FindChara(list, filter))
                    return pFound;
            return nullptr;
        case 4:
            return self.m_pOwner;
        case 5:
            // Read from the back, so of several owner links the last in the list is taken.
            for (auto it = self.m_BackLinks.rbegin(); it != self.m_BackLinks.rend(); ++it)
                if (it->m_nKind == kLinkOwner)
                    return it->m_pChara;
            return nullptr;
        case 6:
            return FindLinked(self.m_BackLinks, kLinkOwner, filter);
        case 7:
        case 8:
        case 9:
        case 10:
            // Kinds 7 to 10 are target slots 0 to 3: kind 9 reads slot 2.
            return TargetSlot(self, CmdParam(cmd, 1) - 7);
        default:
            return nullptr;
    }
}

// A character killed by a command: a player loses its HP, any other vanishes; the HP check runs when
// the character is not the one whose command runs.
void KillByCmd(cChara& chara, const cChara& self)
{
    if (chara.m_nControl == 0)
        chara.m_nHP = 0;
    else
        chara.m_bVanish = 1;
    if (&chara != &self)
        GameScene().m_bCheckHp = 1;
}

} // namespace

// A record may hold fewer parameters than its command asks for. A missing one reads as 0, so
// option 0 of each choice is also its default.
int CmdParam(const cEdCmd& cmd, int nIndex)
{
    return nIndex >= 0 && nIndex < cmd.m_vnParam.Count() ? cmd.m_vnParam.At(nIndex) : 0;
}

// Parameter 0 is the operation, 1 the scope, 2 the flow id and 3 the owner. The result is 0 on
// every path, also when the conditions fail or no flow was touched.
int ExecFlowOp(cChara* pChara, cCmdInst* pCmd)
{
    cChara& self = *pChara;
    const cEdCmd& cmd = *pCmd->m_pCmd;
    if (cCondList* pConds = cmd.CondList(); pConds && pConds->m_bEnabled)
    {
        if (!EvalCondList(pConds->m_vCond, pConds->m_cJudge, self))
            return 0;
    }
    const int nWhose = CmdParam(cmd, 3);
    // 0 is the executing character and 1 upwards are its target slots, so 2 means slot 1. An empty
    // slot ends the command for all scopes, although scopes 0 and 1 work on the executing
    // character's own flows.
    cChara* pOwner = nWhose == 0 ? &self : TargetSlot(self, nWhose - 1);
    if (!pOwner)
        return 0;
    const int nOperation = CmdParam(cmd, 0);
    cFlowInst* pCurrent = GameScene().m_FlowContext.m_pFlow;
    switch (CmdParam(cmd, 1))
    {
        case 0:
            if (pCurrent)
                OperateFlow(self, *pCurrent, nOperation, true);
            break;
        case 1:
            // Every own flow but the running one. The count is read again on each pass, since a
            // restart can run commands before it returns. A delete only marks the flow, so it does
            // not shift the places being counted.
            for (int i = 0; i < self.m_Flows.Count(); ++i)
                if (&self.m_Flows.At(i) != pCurrent)
                    OperateFlow(self, self.m_Flows.At(i), nOperation, true);
            break;
        case 2:
        {
            const int nId = CmdParam(cmd, 2);
            if (nId < 1)
                break;
            // A target slot may hold the executing character itself: its own flows are only marked.
            const bool bOwn = pOwner == &self;
            for (int i = 0; i < pOwner->m_Flows.Count();)
            {
                cFlowInst& flow = pOwner->m_Flows.At(i);
                if (flow.m_pFlow->m_cId != nId)
                {
                    ++i;
                    continue;
                }
                // DeleteFlow moves the next flow into place i, so i must not go up: with matches
                // at 1 and 2, both are deleted at i = 1.
                if (nOperation == FLOWOP_DELETE && !bOwn)
                {
                    pOwner->DeleteFlow(i);
                    continue;
                }
                OperateFlow(*pOwner, flow, nOperation, bOwn);
                ++i;
            }
            break;
        }
        default:
            break;
    }
    return 0;
}

// A search that found nobody still reaches SetTargetSlot, with a null candidate. Parameter 15
// picks the last argument: 0, also when missing, passes 1, and 1 passes 0. Other values leave the
// slot alone.
int ExecSetTarget(cChara& chara, cEdCmd& cmd)
{
    const int nSlot = CmdParam(cmd, 0);
    if (nSlot < 0 || nSlot >= kTargetSlots)
        return 0;
    cChara* pCandidate = TargetCandidate(chara, cmd);
    switch (CmdParam(cmd, 15))
    {
        case 0:
            SetTargetSlot(chara, nSlot, pCandidate, 1);
            break;
        case 1:
            SetTargetSlot(chara, nSlot, pCandidate, 0);
            break;
        default:
            break;
    }
    return 0;
}

// Parameter 0 names whom: 0 the executing character, 1 to 4 its target slots 0 to 3, 5 the stage's
// scrolling. Parameter 1 picks the status and 2 is the new value.
int ExecStatusOp2(cChara& chara, cEdCmd& cmd)
{
    const int nWhose = CmdParam(cmd, 0);
    const int nWhich = CmdParam(cmd, 1);
    const int nValue = CmdParam(cmd, 2);
    if (nWhose == 5)
    {
        cGameScene& scene = GameScene();
        cStage& stage = g_LoadedStage;
        if (nWhich == 0)
        {
            stage.m_nScrollModeX = nValue;
            scene.m_ScrollX.SetSpeed(stage.m_nScrollModeX, stage.m_nAutoScrollSpeedX);
        }
        else if (nWhich == 1)
        {
            stage.m_nScrollModeY = nValue;
            scene.m_ScrollY.SetSpeed(stage.m_nScrollModeY, stage.m_nAutoScrollSpeedY);
        }
        return 0;
    }
    cChara* pTarget = nWhose == 0                  ? &chara
                      : nWhose >= 1 && nWhose <= 4 ? TargetSlot(chara, nWhose - 1)
                                                   : nullptr;
    if (!pTarget)
        return 0;
    cChara& c = *pTarget;
    cEdChara& entry = c.m_Entry;
    switch (nWhich)
    {
        case 0:
            KillByCmd(c, chara);
            break;
        case 1:
            entry.m_bTransparent = static_cast<unsigned char>(nValue);
            break;
        case 2:
            entry.m_bFixedDir = static_cast<unsigned char>(nValue);
            break;
        case 3:
            // "※「飛行」の変更は主人公のみ有効"
            if (c.m_nControl == 0)
                if (cPlayerChara* pPlayer = PlayerOne())
                    pPlayer->SetFlight(nValue, 1);
            break;
        case 4:
            entry.m_cInvincible = static_cast<signed char>(nValue);
            break;
        case 5:
        {
            // A size from a damaged record is held to the sizes an entry can have.
            const int nNew = std::clamp(nValue, 1, 10);
            // The old size must be read before the entry is overwritten, since SetScale needs
            // both. A stored 0 counts as 1, so a value of 25 on such an entry calls SetScale(10,
            // 1).
            const int nOld = entry.m_cGiant <= 0 ? 1 : entry.m_cGiant;
            c.SetScale(nNew, nOld);
            entry.m_cGiant = static_cast<signed char>(nNew);
            break;
        }
        case 6:
            entry.m_bAutoScrollSync = static_cast<unsigned char>(nValue);
            c.m_bScrollSync = nValue;
            break;
        default:
            break;
    }
    return 0;
}

// The item's commands run on the first player, whichever character executes this one. A palette
// other than 0 or 1, an index outside the palette or a missing player leaves everything as it was.
int ExecGetItem(cChara& chara, cEdCmd& cmd)
{
    (void)chara;
    const int nPalette = CmdParam(cmd, 0);
    const int nIndex = CmdParam(cmd, 1);
    const cVector<cEdItem>* pItems = nPalette == 0   ? &g_CommonPalette.m_vItem
                                     : nPalette == 1 ? &g_LoadedStage.m_vItemPalette
                                                     : nullptr;
    cChara* pPlayer = PlayerOne();
    if (!pItems || !pPlayer || nIndex < 0 || nIndex >= pItems->Count())
        return 0;
    // The palette entry keeps its list as stored: its loops are expanded on a copy, as for an item
    // placed in the stage.
    cVector<cEdCmd> cmds = pItems->At(nIndex).m_vCmd;
    ExpandLoops(cmds, "アイテム");
    const int nResult = pPlayer->RunCmdList(cmds);
    // Only an end of the stage is passed on: a 0 would erase a clear or a death set earlier in the
    // same sub-step.
    if (nResult != 0)
        GameScene().m_nResult = nResult;
    return nResult;
}

// Settles the next stage, the place on the world map and the restart point. It always returns 1, a
// non-zero result like those ExecGetItem passes on as an end of the stage.
int ExecStageClear(cChara& chara, cEdCmd& cmd)
{
    (void)chara;
    cGameScene& scene = GameScene();
    // The stage of the chain being played, not the world it belongs to.
    const int nStage = g_Progress.m_nPartNo;
    // Emptied for every mode, so that a name from an earlier clear cannot stay; only mode 2 fills
    // it again.
    scene.m_NextStageFile.clear();
    switch (CmdParam(cmd, 0))
    {
        case 0:
            scene.m_nNextStageNo = nStage + 1;
            break;
        case 1:
            scene.m_nNextStageNo = CmdParam(cmd, 1);
            break;
        case 2:
        {
            // Set before the path is checked: when the file is refused, the number is the current
            // stage, the name stays empty and the clear still goes through.
            scene.m_nNextStageNo = nStage;
            std::string strPath = cmd.m_strText;
            // The extension gives way to a bare dot: "c01.vexa_779" becomes "c01.". The dot counts
            // in the length check below, which keeps a byte for the closing zero: with MAX_PATH at
            // 260, 259 characters still fit.
            StripExtensionStr(strPath);
            strPath += ".";
            // The stage path is kept in a field of MAX_PATH bytes: a path that does not fit is refused
            // like an empty one.
            if (cmd.m_strText.empty() || strPath.size() >= MAX_PATH)
                ErrorBox("ステージファイル %s が不正です。\nステージファイルとして認識できません。",
                         cmd.m_strText.c_str());
            else
                scene.m_NextStageFile = strPath;
            break;
        }
        case 3:
            scene.m_nNextStageNo = 0;
            break;
        default:
            break;
    }
    if (CmdParam(cmd, 2))
    {
        const int nX = CmdParam(cmd, 3);
        const int nY = CmdParam(cmd, 4);
        // A cell past the right or bottom edge becomes the last column or row: x 25 on a map 20
        // wide is stored as 19.
        g_Progress.m_nWorldX = nX >= g_WorldMap.m_nWidth ? g_WorldMap.m_nWidth - 1 : nX;
        g_Progress.m_nWorldY = nY >= g_WorldMap.m_nHeight ? g_WorldMap.m_nHeight - 1 : nY;
        g_Progress.m_nEntryEvent = 0;
    }
    if (CmdParam(cmd, 5))
    {
        g_Progress.m_nRestart = 1;
        g_Progress.m_nRestartX = CmdParam(cmd, 6);
        g_Progress.m_nRestartY = CmdParam(cmd, 7);
        const int nFacing = CmdParam(cmd, 8);
        cPlayerChara* pPlayer = PlayerOne();
        // Facing 2 keeps the way the player faces now, or gives 0 without a player; other values
        // are stored as they are.
        g_Progress.m_nRestartValue = nFacing == 2 ? (pPlayer ? pPlayer->m_bRight : 0) : nFacing;
    }
    else
        g_Progress.m_nRestart = 0;
    return 1;
}
