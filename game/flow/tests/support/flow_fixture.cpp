/*
 * Drives a character's flows with the commands replaced by a recorder, so that a test sees which
 * commands ran, and in what order, without their effects. SetUp saves the command table and points
 * its entries at Record; TearDown puts them back. GiveFlows turns specs into running flows, Frame
 * or SubStep advances them, and Take hands over the labels logged so far.
 */
#include "game/flow/tests/support/flow_fixture.h"

#include "game/files/globals.h"
#include "project/system_data.h"

namespace flowtest
{

// Static, because the table holds plain function pointers and Record has no fixture object to
// write to.
std::vector<std::string> cFlowTest::s_Log;
void (*cFlowTest::s_pfnHook)(cChara* pChara, cCmdInst* pCmd) = nullptr;

void cFlowTest::SetUp()
{
    cPlaySceneTest::SetUp();
    for (int i = 0; i < kCharaCmdTypes; ++i)
    {
        m_SavedTable[i] = CharaCmdExecTable[i];
        CharaCmdExecTable[i] = &Record;
    }
    s_Log.clear();
    s_pfnHook = nullptr;
    g_SystemData.m_nCompat523 = 0;
    g_SystemData.m_nCompat734 = 0;
    g_SystemData.m_nCompat668 = 0;
    g_SystemData.m_nCompat694 = 0;
    g_Inputs.At(0).ResetCommandHistory();
}

void cFlowTest::TearDown()
{
    for (int i = 0; i < kCharaCmdTypes; ++i)
        CharaCmdExecTable[i] = m_SavedTable[i];
    s_pfnHook = nullptr;
    // Cleared here as well as in SetUp, so a switch turned on by a test does not reach other
    // fixtures.
    g_SystemData.m_nCompat523 = 0;
    g_SystemData.m_nCompat734 = 0;
    g_SystemData.m_nCompat668 = 0;
    g_SystemData.m_nCompat694 = 0;
    g_Inputs.At(0).ResetCommandHistory();
    cPlaySceneTest::TearDown();
}

int cFlowTest::Record(cChara* pChara, cCmdInst* pCmd)
{
    s_Log.push_back(pCmd->m_pCmd->m_strText);
    if (s_pfnHook)
        s_pfnHook(pChara, pCmd);
    return 0;
}

cEdCmd cFlowTest::MakeCmd(const cCmdSpec& spec)
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = static_cast<unsigned char>(spec.m_nType);
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    cmd.m_strText = spec.m_strLabel;
    cmd.m_bParallel = spec.m_bParallel ? 1 : 0;
    cmd.m_sTime = 1;
    cmd.m_sTimeClone = 0;
    cmd.m_sAnime = 0;
    return cmd;
}

cEdFlow cFlowTest::MakeFlow(const cFlowSpec& spec)
{
    cEdFlow flow;
    flow.m_cTrigger = static_cast<unsigned char>(spec.m_nTrigger);
    flow.m_cGroup = static_cast<unsigned char>(spec.m_nGroup);
    flow.m_cId = static_cast<unsigned char>(spec.m_nId);
    flow.m_vCond.clear();
    flow.m_vKeyCond.clear();
    flow.m_bHoldRepeat = 0;
    flow.m_bTimingTarget = 0;
    for (const cCmdSpec& cmd : spec.m_Cmds)
        flow.m_vCmd.push_back(MakeCmd(cmd));
    return flow;
}

void cFlowTest::GiveFlows(cChara& chara, const std::vector<cFlowSpec>& flows)
{
    chara.m_Entry.m_vFlow.clear();
    for (const cFlowSpec& spec : flows)
        chara.m_Entry.m_vFlow.push_back(MakeFlow(spec));
    chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
    // MakeCmd gives every command the same time, so the spec's own count is written into the
    // running commands, and only after SetFlows has made them.
    for (size_t f = 0; f < flows.size(); ++f)
        for (size_t c = 0; c < flows[f].m_Cmds.size(); ++c)
            chara.m_Flows.At(static_cast<int>(f)).m_vCmds.At(static_cast<int>(c)).m_nTime =
                flows[f].m_Cmds[c].m_nSteps;
}

void cFlowTest::Frame(cChara& chara)
{
    chara.ResetFlowFrameFlags();
    for (int s = 0; s < g_LoadedStage.m_nSubSteps; ++s)
        SubStep(chara);
}

void cFlowTest::SubStep(cChara& chara)
{
    // Triggers come before the step, so that StepFlows sees the flows they started.
    chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
    chara.StepFlows(0);
}

std::vector<std::string> cFlowTest::Take()
{
    std::vector<std::string> taken;
    // The swap also empties the log, so the next call returns only what ran since.
    taken.swap(s_Log);
    return taken;
}

} // namespace flowtest
