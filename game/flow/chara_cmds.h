// The character commands' executors and the bodies that the item commands share with them. An
// executor works on the running command instance; a body needs only the command record and is
// reached from both tables.
#pragma once

#include "common/checked_vector.h"
#include "common/thread.h"

#include <cstdint>

class cChara;
class cCmdInst;
class cEdCmd;
class cFlowInst;

// A parameter of a command record; a record from a damaged file may carry fewer than its type
// names, and a missing one reads as 0 without touching memory outside the list.
int CmdParam(const cEdCmd& cmd, int nIndex);
// Sub-steps per tenth of a second (6 x N): the repeat interval of the commands that fire.
int TenthSubSteps();
// The counter of a command that acts every tenth of a second: 1 when it acts now. The counter
// advances and wraps after the call (AdvanceRepeat).
void AdvanceRepeat(cCmdInst& cmd);

// Movement (types 2 to 10).
int ExecStraightMove(cChara* pChara, cCmdInst* pCmd);
int ExecGroundTurnMove(cChara* pChara, cCmdInst* pCmd);
int ExecCircleMove(cChara* pChara, cCmdInst* pCmd);
int ExecChargeMove(cChara* pChara, cCmdInst* pCmd);
int ExecGuidedMove(cChara* pChara, cCmdInst* pCmd);
int ExecAvoidMove(cChara* pChara, cCmdInst* pCmd);
int ExecStopMove(cChara* pChara, cCmdInst* pCmd);
int ExecTurn(cChara* pChara, cCmdInst* pCmd);
int ExecJump(cChara* pChara, cCmdInst* pCmd);

// Firing (types 11 and 12): the shot volley every tenth of a second from counter 0; the sword once
// per start.
int ExecShot(cChara* pChara, cCmdInst* pCmd);
int ExecSword(cChara* pChara, cCmdInst* pCmd);

// Summons (types 13 to 15): blocks, characters or items placed by the command's formation, every
// tenth of a second from counter 0.
int ExecSummonBlock(cChara* pChara, cCmdInst* pCmd);
int ExecSummonChara(cChara* pChara, cCmdInst* pCmd);
int ExecSummonItem(cChara* pChara, cCmdInst* pCmd);

// The flow operation (type 16): six operations on the current flow, the others or those of an ID.
int ExecFlowOp(cChara* pChara, cCmdInst* pCmd);

// Bodies on the record (character and item commands alike).
typedef int (*CmdBody)(cChara& chara, cEdCmd& cmd);
int BodyStatusOperation(cChara& chara, cEdCmd& cmd);
int ExecSetTarget(cChara& chara, cEdCmd& cmd);
int ExecStatusOp2(cChara& chara, cEdCmd& cmd);
// Runs the palette item's list on player 1; a non-zero result ends the sub-step's play through the
// scene's result word.
int ExecGetItem(cChara& chara, cEdCmd& cmd);
// Records the next stage, the world-map position and the forced start of the next stage; 1.
int ExecStageClear(cChara& chara, cEdCmd& cmd);
// Queues the arrange entry for the next command: player 1's item list for an item command, else
// the scene's current flow.
int ExecArrange(cChara& chara, cEdCmd& cmd);

// The game wait (type 18): the game stands still for parameter 0 tenths of a second while the
// stage is drawn.
int ExecGameWait(cChara& chara, cEdCmd& cmd);
// The message (type 19): a window opened, reused in place or replacing one of the same ID, or erased
// by ID; with "一時停止" the game waits for it. bAfterKey: the message continues the window of a
// key-wait message just before it (no opening animation, no notice sound).
int ExecMessage(cChara& chara, cEdCmd& cmd, int bAfterKey);
// The blocking commands' wait: the pause thread runs its frame loop over the scene's m_Wait while
// the game thread waits for its end. bHandOff: the thread is also woken with WM_APP (the message
// command's start).
void RunPauseWait(int bHandOff);
// The procedure the pause thread runs: the scene's pause loop. A test may put a loop of its own here.
extern cThread::Proc g_PauseLoopProc;

// Moves the character at once to the place its movement names, or leaves it where it was when that
// place is outside the stage or taken by a block.
int ExecWarp(cChara& chara, cEdCmd& cmd);
// Kills characters or removes shots: of a faction, or the executing character's descendants.
int ExecVanish(cChara& chara, cEdCmd& cmd);
// The characters chara summoned and theirs in turn are killed (their shots too while the vanish
// command asks for them); the depth bounds a loop of summon links.
void VanishDescendants(cChara& chara, int nDepth);
// The shots chara fired or placed: marked spent during the contact step, removed otherwise.
void VanishChildShots(cChara& chara);

// The arrange step. ApplyArrange changes nothing when the entry names another command type, an item
// the type does not have, or a variable that does not exist.
void ApplyArrange(cEdCmd& cmd, const cVector<int32_t>& entry, cChara& chara);
void ApplyArrangeList(cEdCmd& cmd, cFlowInst* pFlow, cChara& chara);
// The character's pending item-list entries, applied in order and then emptied; only a player keeps
// such a list, any other character's is empty.
void ApplyItemArrangeList(cEdCmd& cmd, cChara& chara);

// Presentation bodies: the graphic and animations, effects, pictures, the screen colour, the
// background layers, sounds and run code.
int ExecChangeGraphic(cChara& chara, cEdCmd& cmd);
int ExecChangeAnimeSet(cChara& chara, cEdCmd& cmd);
int ExecAnime(cChara& chara, cEdCmd& cmd);
int ExecEffect(cChara& chara, cEdCmd& cmd);
int ExecCharaEffect(cChara& chara, cEdCmd& cmd);
int ExecScreenEffect(cChara& chara, cEdCmd& cmd);
int ExecPicture(cChara& chara, cEdCmd& cmd);
int ExecScreenColor(cChara& chara, cEdCmd& cmd);
int ExecBackground(cChara& chara, cEdCmd& cmd);
int ExecSound(cEdCmd& cmd, cChara& chara);
int ExecRunCode(cChara& chara, cEdCmd& cmd);
// Background music parameter 0 (0 stops it) with parameter 1, its loop setting.
int ExecBgm(cEdCmd& cmd);
// The top-left in stage dots of an object nW x nH dots shown by display kind nKind (0 screen centre,
// 1 the character's centre, 2 player 1's centre, 3 screen blocks, 4 stage blocks); other kinds place
// as 0.
void PlaceByDisplayKind(double* pX, double* pY, int nW, int nH, const cChara& chara, int nKind, int nX,
                        int nY, int nDX, int nDY);

// The item command table, 25 entries by item type.
inline constexpr int kItemCmdTypes = 25;
typedef int (*ItemCmdExec)(cChara& chara, cEdCmd& cmd);
extern ItemCmdExec ItemCmdExecTable[kItemCmdTypes];

// "フローの変更": applied now when bImmediate is set or the character's flows are not being stepped;
// otherwise queued for the end of the character's flow pass. The index result of the change, -1
// when queued.
int ChangeFlow(cChara& chara, const cEdCmd& cmd, int bImmediate);
