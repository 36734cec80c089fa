// The flow runtime: the trigger scan that starts flows, the flow step that advances a running flow
// by one sub-step, the flow operations and the flow part of a character's run.
#include "game/flow/flow_runtime.h"

#include "common/message_box.h"
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/conditions.h"
#include "game/flow/key_conds.h"
#include "game/flow/targets.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <utility>

namespace
{

// A message that waits for the advance key and does not erase: the next message continues its
// window.
bool IsKeyWaitMessage(const cEdCmd& cmd)
{
    return cmd.m_cType == CMD_MESSAGE && CmdParam(cmd, 15) == 0 && CmdParam(cmd, 6) == 0;
}

cFlowContext& Context()
{
    return GameScene().m_FlowContext;
}

// The group a flow belongs to, 0 for none. A group byte past the 26 groups, from a damaged file, is
// read through the checked vectors like any other index.
int GroupOf(const cFlowInst& flow)
{
    return flow.m_pFlow ? flow.m_pFlow->m_cGroup : 0;
}

int TriggerOf(const cFlowInst& flow)
{
    return flow.m_pFlow ? static_cast<int>(flow.m_pFlow->m_cTrigger) : static_cast<int>(FLOWTRIGGER_NONE);
}

void MarkGroupEnded(cChara& chara, int nGroup)
{
    if (nGroup == 0)
        return;
    chara.m_GroupEnded.At(nGroup) = 1;
    chara.m_bGroupEnded = 1;
}

// The input whose direction a flow remembers at its start: a player-controlled character's own
// player number, else player 1's.
const cInput& DirectionInput(const cChara& chara)
{
    if (chara.m_nControl == 0 && chara.m_nPlayerNo >= 0 && chara.m_nPlayerNo < g_Inputs.Count())
        return g_Inputs.At(chara.m_nPlayerNo);
    return g_Inputs.At(0);
}

} // namespace

int ExecEmptyCharaCmd(cChara*, cCmdInst*)
{
    return 0;
}

int ExecCharaCmd(cChara* pChara, cCmdInst* pCmd)
{
    if (!pCmd || !pCmd->m_pCmd)
        return 0;
    const int nType = pCmd->m_pCmd->m_cType;
    if (nType >= kCharaCmdTypes)
        return 0;
    return CharaCmdExecTable[nType](pChara, pCmd);
}

void ResetFlowRuntime()
{
    cPlayScene* pScene = g_pGameScene.load();
    if (!pScene)
        return;
    Context() = cFlowContext();
}

// --- Command instances ---

void cCmdInst::Start()
{
    m_nRemain = m_nTime;
    m_bDone = 0;
    m_nCounter = 0;
    m_bBegun = 0;
    m_dPhaseX = 0.0;
    m_dPhaseY = 0.0;
    if (m_pCmd && m_pCmd->m_cType == CMD_ARRANGE)
        return;
    // The arrange command's entries apply to the next command that is not one, and only to it.
    cFlowContext& context = Context();
    if (cFlowInst* pFlow = context.m_pFlow)
    {
        if (m_pCmd && context.m_pChara)
            ApplyArrangeList(*m_pCmd, pFlow, *context.m_pChara);
        pFlow->m_lArrange.clear();
    }
}

int cCmdInst::Step()
{
    cFlowContext& context = Context();
    context.m_pCmd = this;
    ExecCharaCmd(context.m_pChara, this);
    --m_nRemain;
    if (m_nRemain <= 0)
    {
        m_nRemain = 0;
        return 1;
    }
    return 0;
}

// --- Flow instances ---

void cFlowInst::Start()
{
    m_bRunning = 1;
    m_nCursor = 0;
    m_nElapsed = 0;
    m_bAfterKeyMsg = 0;
    for (cCmdInst& cmd : m_vCmds)
        cmd.m_bDone = 0;
    m_bStarted = 1;

    cFlowContext& context = Context();
    cChara* pChara = context.m_pChara;
    const int nTrigger = TriggerOf(*this);
    const int nGroup = GroupOf(*this);
    // The flow operation command may start another character's flow: the marks go to the character
    // whose flows are being run.
    if (nTrigger == FLOWTRIGGER_ALWAYS && nGroup != 0 && pChara)
    {
        pChara->m_GroupBusy.At(nGroup) = 1;
        pChara->m_GroupStarted.At(nGroup) = 1;
    }
    if (m_vCmds.empty() || nTrigger != FLOWTRIGGER_BEFORE_STAGE)
        return;

    // A stage-start flow runs at once; started from inside another flow's step it must leave that
    // step's current flow and command as they were.
    const cFlowContext saved = context;
    context.m_pFlow = this;
    m_bAbort = 0;
    for (int i = 0; i < m_vCmds.Count(); ++i)
    {
        cCmdInst& cmd = m_vCmds.At(i);
        if (!cmd.m_pCmd || cmd.m_pCmd->m_cType < CMD_FLOW_OP || !cmd.m_pCmd->m_bParallel)
            continue;
        cmd.Start();
        if (!cmd.Step())
            DebugBox("使用時間0なので、ここにくることはあり得ないはず！");
        if (m_bAbort)
            break;
        cmd.m_bDone = 1;
    }
    if (pChara)
        End(*pChara);
    else
        m_bRunning = 0;
    Context() = saved;
}

int cFlowInst::Step()
{
    Context().m_pFlow = this;
    m_bAbort = 0;
    const int nLast = m_vCmds.Count() - 1;
    for (int i = 0; i <= m_nCursor && i <= nLast; ++i)
    {
        cCmdInst& cmd = m_vCmds.At(i);
        if (cmd.m_bDone)
            continue;
        const cEdCmd& rec = *cmd.m_pCmd;
        const bool bParallel = rec.m_bParallel != 0;
        if (cmd.m_nRemain == 0)
        {
            cmd.Start();
            if (!IsKeyWaitMessage(rec) && !bParallel)
                m_bAfterKeyMsg = 0;
        }
        if (bParallel)
        {
            if (cmd.Step())
            {
                cmd.m_bDone = 1;
                if (i == nLast)
                    return 1;
            }
            // A parallel command never holds the sequence.
            if (i == m_nCursor)
                m_nCursor = i + 1;
            if (m_bAbort)
                return 0;
            continue;
        }
        if (!cmd.Step())
        {
            if (m_bAbort)
                return 0;
            continue;
        }
        cmd.m_bDone = 1;
        if (IsKeyWaitMessage(rec))
            m_bAfterKeyMsg = 1;
        if (i == nLast)
            return 1;
        ++m_nCursor;
        break;
    }
    if (nLast < 0 || m_vCmds.At(nLast).m_bDone)
        return 1;
    ++m_nElapsed;
    return 0;
}

void cFlowInst::End(cChara& chara)
{
    if (!m_bRunning)
        return;
    m_bRunning = 0;
    m_lArrange.clear();
    for (cCmdInst& cmd : m_vCmds)
        cmd.m_nRemain = 0;
    MarkGroupEnded(chara, GroupOf(*this));
}

void cFlowInst::Disable(cChara& chara)
{
    m_bDisabled = 1;
    if (!m_bRunning)
        return;
    for (cCmdInst& cmd : m_vCmds)
        cmd.m_nRemain = 0;
    MarkGroupEnded(chara, GroupOf(*this));
}

void RestartFlow(cChara& chara, cFlowInst& flow)
{
    flow.End(chara);
    chara.RemoveQueuedByKey(flow.m_nUid);
    flow.Start();
    flow.m_bAbort = 1;
}

// --- The scene's condition check ---

bool cGameScene::CheckFlowConds(cFlowInst& flow, cChara& chara)
{
    cEdFlow& rec = *flow.m_pFlow;
    if (rec.m_vCond.empty())
        return true;
    if (rec.m_bLatch && flow.m_bCondsMet)
        return true;
    if (!EvalCondList(rec.m_vCond, rec.m_cJudge, chara))
        return false;
    flow.m_bCondsMet = 1;
    return true;
}

// --- The character's side ---

void cChara::TriggerFlows(int nTrigger)
{
    ScanFlows(nTrigger, nullptr, 0);
}

void cChara::ScanFlows(int nTrigger, cChara* pInvolved, int nId)
{
    cGameScene& scene = GameScene();
    // A scan may run inside another character's flow step (a command that fires a trigger): that
    // step's current pointers come back afterwards.
    const cFlowContext saved = scene.m_FlowContext;
    scene.m_FlowContext.m_pChara = this;
    const bool bOldCondCheck = g_SystemData.m_nCompat523 != 0;
    const bool bOldRepeat = g_SystemData.m_nCompat734 != 0;
    const bool bCheckFirst = bOldRepeat && !bOldCondCheck;
    const bool bCheckLate = !bOldRepeat && !bOldCondCheck;

    // Indices, not iterators: a stage-start flow runs its commands inside the scan.
    for (int i = 0; i < m_Flows.Count(); ++i)
    {
        cFlowInst& flow = m_Flows.At(i);
        const cEdFlow& rec = *flow.m_pFlow;
        if (rec.m_cTrigger != nTrigger)
            continue;
        if (bCheckFirst)
        {
            if (flow.m_bChecked)
                continue;
            flow.m_bChecked = 1;
        }
        if (flow.m_bRunning || flow.m_bPaused || flow.m_bDisabled || flow.m_bStarted)
            continue;
        if (nTrigger == FLOWTRIGGER_ALWAYS && rec.m_cGroup != 0 &&
            (m_GroupBusy.At(rec.m_cGroup) || m_GroupStarted.At(rec.m_cGroup)))
            continue;
        if (nId >= 1 && rec.m_cId != nId)
            continue;
        if (bCheckLate)
        {
            if (flow.m_bChecked)
                continue;
            flow.m_bChecked = 1;
        }
        if (rec.m_bTimingTarget && pInvolved)
        {
            const int nSlot = rec.m_cTimingTarget;
            cChara* pPrevious = m_Targets.At(nSlot);
            SetTargetSlot(*this, nSlot, pInvolved, 1);
            if (!scene.CheckFlowConds(flow, *this) || !CheckKeyConds(flow))
            {
                SetTargetSlot(*this, nSlot, pPrevious, 1);
                continue;
            }
        }
        else if (!scene.CheckFlowConds(flow, *this) || !CheckKeyConds(flow))
            continue;
        flow.m_nInputDir = CurrentDirIndex(DirectionInput(*this));
        flow.Start();
    }
    scene.m_FlowContext = saved;
}

void cChara::ResetFlowFrameFlags()
{
    for (cFlowInst& flow : m_Flows)
    {
        flow.m_bChecked = 0;
        flow.m_bStarted = 0;
    }
    for (uint8_t& started : m_GroupStarted)
        started = 0;
}

int cChara::StepFlows(int bDeadMode, bool bStopOnVanish)
{
    cGameScene& scene = GameScene();
    const cFlowContext saved = scene.m_FlowContext;
    scene.m_FlowContext.m_pChara = this;
    StartFlowAnimes();
    for (int i = 0; i < m_Flows.Count(); ++i)
    {
        cFlowInst& flow = m_Flows.At(i);
        if (!flow.m_bRunning)
            continue;
        if (flow.m_vCmds.empty())
        {
            flow.End(*this);
            continue;
        }
        if (flow.m_bPaused || flow.m_bDisabled)
            continue;
        const int nTrigger = TriggerOf(flow);
        if (bDeadMode && nTrigger != FLOWTRIGGER_DIED)
            continue;
        if (flow.Step())
            flow.End(*this);
        if ((bStopOnVanish && m_bVanish) || (!bDeadMode && nTrigger != FLOWTRIGGER_DIED && m_nHP <= 0))
        {
            scene.m_FlowContext = saved;
            return 1;
        }
    }
    scene.m_FlowContext = saved;

    // Flow changes requested during the pass, in request order; a change may request no further
    // change of its own, but the list is taken whole first all the same.
    if (!m_FlowChanges.empty())
    {
        cVector<cEdCmd> changes;
        changes.swap(m_FlowChanges);
        for (const cEdCmd& change : changes)
            ApplyFlowChange(change);
    }
    if (m_bFlowDeleted)
    {
        for (int i = 0; i < m_Flows.Count();)
        {
            if (m_Flows.At(i).m_bDeleteMark)
                DeleteFlow(i);
            else
                ++i;
        }
        m_bFlowDeleted = 0;
    }
    if (m_bGroupEnded)
    {
        for (int g = 0; g < m_GroupEnded.Count(); ++g)
        {
            if (!m_GroupEnded.At(g))
                continue;
            m_GroupBusy.At(g) = 0;
            m_GroupEnded.At(g) = 0;
        }
        m_bGroupEnded = 0;
    }
    return 0;
}
