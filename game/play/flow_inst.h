// The running form of a character's flows: one flow instance per flow of the character's own copy
// of its flow records, one command instance per command. The character holds them by value; the
// flow runtime gives them their operations.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "game/play/node_pool.h"

#include <cstdint>

class cChara;
class cEdCmd;
class cEdFlow;
class cKeyCond;

// A command animation laid out on its flow's time line.
struct AnimeCue
{
    int32_t m_nStart = 0;  // the flow's elapsed sub-steps at which it starts
    int32_t m_nStart2 = 0; // the same; not read
    int16_t m_nAnime = 0;  // index in the database's animations
    int16_t m_nSkip = 0;   // lead-in frames skipped for lack of time before the command
    int16_t m_nLeadFrames = 0;
    int16_t m_nHoldTime = 0; // the command's time in frames
    int32_t m_bStretch = 0;  // the hold frame is stretched over the command's time
};

struct cTrailPoint
{
    double m_dX = 0.0;
    double m_dY = 0.0;
};

class cCmdInst
{
public:
    // Starts the command's run anew: its full time left, its executor state cleared, and the pending
    // arrange entries of the scene's current flow consumed (the arrange command leaves them).
    void Start();
    // One executor call with the scene's current character; 1 when the command has used up its time.
    int Step();

    cEdCmd* m_pCmd = nullptr;
    int32_t m_bDone = 0;
    int32_t m_nTime = 0;   // sub-steps
    int32_t m_nRemain = 0; // 0: not started
    uint8_t m_nDir = 0;
    int32_t m_nTargetX = 0;
    int32_t m_nTargetY = 0;
    double m_dSpeed = 0.0;
    int32_t m_nAngle = 0;
    int32_t m_nParamA = 0;
    int32_t m_nParamB = 0;
    int32_t m_nParamC = 0;
    cList<cTrailPoint> m_lTrail;
    double m_dVx = 0.0;
    double m_dVy = 0.0;
    int32_t m_nFaceReq = 0; // 0 none, 1 left, 2 right
    int32_t m_nCounter = 0;
    int32_t m_bBegun = 0;
    double m_dPhaseX = 0.0;
    double m_dPhaseY = 0.0;
    double m_dMaxSpeed = 0.0;
    int32_t m_nLastFace = 0;
};

class cFlowInst
{
public:
    // The flow runs from its first command; a stage-start flow runs its stage-start commands at once
    // and ends. Groups are marked on the scene's current character.
    void Start();
    // One sub-step of the flow; 1 when its last command has finished.
    int Step();
    void End(cChara& chara);
    void Pause() { m_bPaused = 1; }
    void Resume() { m_bPaused = 0; }
    void Disable(cChara& chara);

    int32_t m_nIndex = 0;
    int32_t m_nUid = 0;
    cEdFlow* m_pFlow = nullptr;
    uint8_t m_bCondsMet = 0;
    cVector<cKeyCond*> m_vKeyConds;
    int32_t m_bHoldMatched = 0;
    int32_t m_bKeyLatched = 0;
    cVector<cCmdInst> m_vCmds;
    cVector<AnimeCue> m_vAnimeCues;
    int32_t m_bRunning = 0;
    int32_t m_bPaused = 0;
    int32_t m_bDisabled = 0;
    int32_t m_bDeleteMark = 0;
    int32_t m_nCursor = 0;
    int32_t m_nElapsed = 0;
    int32_t m_nInputDir = 0;
    int32_t m_bChecked = 0;
    int32_t m_bStarted = 0;
    int32_t m_bAfterKeyMsg = 0;
    int32_t m_bAbort = 0;
    cList<cVector<int32_t>> m_lArrange;
};

// A character's flow instances. Most characters have one flow, whose instance comes from the node
// pool: a full stage made a heap allocation for each of a quarter of a million characters.
using cFlowInstList = cVector<cFlowInst, cNodePoolAllocator<cFlowInst>>;
