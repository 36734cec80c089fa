// The flow runtime's free parts: the command dispatch, the restart of a flow by the flow operation
// command and the reset of the runtime's globals when a stage starts.
#pragma once

class cChara;
class cCmdInst;
class cFlowInst;

inline constexpr int kCharaCmdTypes = 40;

typedef int (*CharaCmdExec)(cChara* pChara, cCmdInst* pCmd);

// The executors by character command type; entries 0 and 1 ("ウエイト") are the shared empty one.
extern CharaCmdExec CharaCmdExecTable[kCharaCmdTypes];

// Does nothing and gives 0.
int ExecEmptyCharaCmd(cChara* pChara, cCmdInst* pCmd);
// The executor of the command's type. A type byte past the table, from a damaged file, runs
// nothing.
int ExecCharaCmd(cChara* pChara, cCmdInst* pCmd);

// Ends the flow, removes the animations it started, starts it again and makes the step that is
// running return: the flow operation command's restart, which passes every test of a scan.
void RestartFlow(cChara& chara, cFlowInst& flow);

// The scene's current character, flow and command cleared. The play scene's set-up calls it before
// anything runs.
void ResetFlowRuntime();
