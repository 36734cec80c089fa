// Flows made in code on the play-scene fixture, with a recording executor: every call of a
// recorded command type notes the command's text, so that a test reads back which commands ran in
// which sub-step.
#pragma once

#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/flow.h"

#include <string>
#include <vector>

namespace flowtest
{

// A command of the type with its label as text, lasting nSteps sub-steps once built.
struct cCmdSpec
{
    std::string m_strLabel;
    int m_nSteps = 1;
    bool m_bParallel = false;
    int m_nType = CMD_WAIT;
};

struct cFlowSpec
{
    int m_nTrigger = FLOWTRIGGER_ALWAYS;
    int m_nGroup = 0;
    int m_nId = 0;
    std::vector<cCmdSpec> m_Cmds;
};

class cFlowTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static cEdCmd MakeCmd(const cCmdSpec& spec);
    static cEdFlow MakeFlow(const cFlowSpec& spec);
    // The flows become the character's own (mode 0); each command instance then lasts its spec's
    // sub-steps.
    static void GiveFlows(cChara& chara, const std::vector<cFlowSpec>& flows);

    // What the play frame does for one character: the per-frame reset, then per sub-step the
    // trigger-0 scan and the flow pass.
    void Frame(cChara& chara);
    void SubStep(cChara& chara);
    // The labels recorded since the last call.
    std::vector<std::string> Take();

    static std::vector<std::string> s_Log;
    // Run by the recording executor after noting the label, when set.
    static void (*s_pfnHook)(cChara* pChara, cCmdInst* pCmd);

private:
    static int Record(cChara* pChara, cCmdInst* pCmd);
    CharaCmdExec m_SavedTable[kCharaCmdTypes] = {};
};

} // namespace flowtest
