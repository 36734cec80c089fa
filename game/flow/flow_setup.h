// Building a character's flow instances from flow records: loop expansion, the per-type start
// values of the command instances and the command animations laid out on each flow's time line.
#pragma once

#include "common/checked_vector.h"

class cChara;
class cCmdInst;
class cEdCmd;
class cFlowInst;

// No command list grows past this many commands through loop expansion: nested loops grow
// exponentially, and a damaged count would otherwise exhaust memory.
inline constexpr int kMaxExpandedCmds = 100000;

typedef void (*CmdInit)(cCmdInst& cmd, cChara& chara);
// The initialisers by character command type; null where a type has none.
extern const CmdInit CmdInitTable[40];

// Expands the first loop command (character "ループ" or item "ループ") of the list; false when the
// list has none. A loop whose copies would make the list longer than nLimit is removed without
// copies, and *pbCut is set.
bool ExpandFirstLoop(cVector<cEdCmd>& cmds, int nLimit = kMaxExpandedCmds, bool* pbCut = nullptr);
// Expands every loop, later copies included. When the limit is reached the loop commands left are
// removed without copies and one error-log line names the owner; false then.
bool ExpandLoops(cVector<cEdCmd>& cmds, const char* pszOwner = "", int nLimit = kMaxExpandedCmds);

// The animation's lead-in in frames: 6 x the durations of its frames before the first that carries
// the hold mark; 0 for an index outside the database's list.
int AnimeLeadFrames(int nAnime);
// Lays out the command animations of the flow on its time line (the flow's cues are replaced).
void BuildAnimeCues(cFlowInst& flow);
