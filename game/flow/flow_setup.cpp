// Flow set-up: loop expansion, flow instances with their command instances, the per-type start
// values, the command animation cues, and the removal of flows.
#include "game/flow/flow_setup.h"

#include "common/logs.h"
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "game/play/numeric.h"
#include "project/database.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <algorithm>
#include <cstdint>

namespace
{

// Type numbers overlap between the two command families, so the type is compared only together
// with its family: an item's 24 is a loop, a character's 24 is another command.
bool IsLoopCmd(const cEdCmd& cmd)
{
    return (cmd.m_cFamily == CMD_FAMILY_CHARA && cmd.m_cType == CMD_LOOP) ||
           (cmd.m_cFamily == CMD_FAMILY_ITEM && cmd.m_cType == 24);
}

// Saturates instead of wrapping: the callers multiply in 64 bits and narrow here, so an oversized
// time or angle becomes the nearest int32_t limit and keeps its sign.
int32_t ClampToInt(int64_t nValue)
{
    if (nValue > INT32_MAX)
        return INT32_MAX;
    if (nValue < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(nValue);
}

int SubSteps()
{
    return g_LoadedStage.m_nSubSteps;
}

// A time from its record: (time + clone x time per clone) tenths of a second in sub-steps.
int32_t CmdTime(const cEdCmd& cmd, int nClone)
{
    // Widened before the multiplications, since two shorts, the clone number and the sub-steps can
    // exceed 32 bits. Time 10, 5 per clone, clone 2 and 2 sub-steps: 20 tenths x 2 x 6 = 240
    // sub-steps.
    const int64_t nTenths =
        static_cast<int64_t>(cmd.m_sTime) + static_cast<int64_t>(nClone) * cmd.m_sTimeClone;
    return ClampToInt(nTenths * SubSteps() * 6);
}

// A time in sub-steps from a distance and a speed: truncated; negative made positive unless the
// old behaviour is asked for. A speed of 0 never arrives: the longest time.
int32_t TimeForDistance(double dDistance, double dSpeed, bool bKeepNegative)
{
    const double dTime = dDistance / dSpeed;
    int32_t nTime = TruncToInt(dTime);
    // The comparison is written as a negated "less than" so that a NaN from 0 / 0 takes this
    // branch too, not just a quotient too large for an int.
    if (nTime == INT32_MIN && !(dTime < 0.0))
        nTime = INT32_MAX;
    // INT32_MIN has no positive counterpart, so it becomes INT32_MAX instead of being negated.
    // Otherwise distance 160 at speed -0.5 gives -320 and returns 320.
    if (nTime < 0 && !bKeepNegative)
        nTime = nTime == INT32_MIN ? INT32_MAX : -nTime;
    return nTime;
}

// Types 2, 3, 5 and 7 (and the guided move after its delay): the time, speed and distance
// settings resolved into the instance.
void ResolveTimeSpeedDistance(cCmdInst& cmd, cChara& chara)
{
    // Reads the time and speed that BuildFlowInst has already stored in the instance and replaces
    // one of them. Set type 0 leaves both as the record gave them.
    const cEdMove* pMove = cmd.m_pCmd ? cmd.m_pCmd->Move() : nullptr;
    if (!pMove || pMove->m_cSpeedSetType == 0)
        return;
    const int nClone = chara.m_sClone;
    double dDistance = static_cast<double>(pMove->m_sDistance + nClone * pMove->m_sDistanceClone);
    // Unit 0 counts in steps of 16: a distance of 5 becomes 80. Other units are taken as they are.
    if (pMove->m_cDistUnit == 0)
        dDistance *= 16.0;
    if (pMove->m_cSpeedSetType == 1)
    {
        // A time of 0 runs the executor once: the whole distance in that one step.
        cmd.m_dSpeed = cmd.m_nTime != 0 ? dDistance / cmd.m_nTime : dDistance;
    }
    else if (pMove->m_cSpeedSetType == 2)
        cmd.m_nTime = TimeForDistance(dDistance, cmd.m_dSpeed, g_SystemData.m_nCompat694 != 0);
}

// Turns the record's radius and two angles into m_nParamA, m_nParamB and m_nParamC, all multiplied
// by the sub-steps, then derives whichever of speed and time the record leaves open. The record's
// distance fields serve as the second angle here.
void InitCircleMove(cCmdInst& cmd, cChara& chara)
{
    const cEdMove* pMove = cmd.m_pCmd ? cmd.m_pCmd->Move() : nullptr;
    if (!pMove)
        return;
    const int nClone = chara.m_sClone;
    const int nSubSteps = SubSteps();
    int nTurn = 0;
    // Mirroring horizontally moves both angles by half a turn and reverses the direction. With the
    // vertical flip as well, the direction is reversed twice and ends as it began.
    if (chara.m_Entry.m_bRight && pMove->m_bFlipX)
    {
        nTurn = 180;
        cmd.m_nDir = cmd.m_nDir == 0 ? 1 : 0;
    }
    if (pMove->m_bFlipY)
        cmd.m_nDir = cmd.m_nDir == 0 ? 1 : 0;
    const int nRadius = std::clamp(pMove->m_sRadius + nClone * pMove->m_sRadiusClone, 0, 20);
    cmd.m_nParamA = nRadius * 16 * nSubSteps;
    cmd.m_nParamB = ClampToInt(
        (static_cast<int64_t>(pMove->m_sAngle) + nClone * pMove->m_sAngleClone + nTurn) * nSubSteps);
    cmd.m_nParamC = ClampToInt(
        (static_cast<int64_t>(pMove->m_sDistance) + nClone * pMove->m_sDistanceClone + nTurn) * nSubSteps);
    // The larger of the record's two angles decides the order of subtraction. Angles 90 and 450
    // with 2 sub-steps give 180 and 900, a span of 720.
    const int nSpan =
        pMove->m_sDistance > pMove->m_sAngle ? cmd.m_nParamC - cmd.m_nParamB : cmd.m_nParamB - cmd.m_nParamC;
    // The set types are numbered differently from ResolveTimeSpeedDistance: 0 derives the speed
    // here and 1 the time. A span of 720 over 120 sub-steps, with 2 per frame, gives 720 / 120 / 2
    // = 3; the other way, 720 / 3 / 2 gives 120 again.
    if (pMove->m_cSpeedSetType == 0)
    {
        const double dTime = cmd.m_nTime != 0 ? static_cast<double>(cmd.m_nTime) : 1.0;
        cmd.m_dSpeed = nSpan / dTime / nSubSteps;
    }
    else if (pMove->m_cSpeedSetType == 1)
        cmd.m_nTime = TimeForDistance(nSpan / cmd.m_dSpeed, static_cast<double>(nSubSteps), false);
}

void InitGuidedMove(cCmdInst& cmd, cChara& chara)
{
    const cEdMove* pMove = cmd.m_pCmd ? cmd.m_pCmd->Move() : nullptr;
    if (!pMove)
        return;
    cmd.m_nParamA = (pMove->m_sRadius + chara.m_sClone * pMove->m_sRadiusClone) * SubSteps();
    ResolveTimeSpeedDistance(cmd, chara);
}

void InitJump(cCmdInst& cmd, cChara& chara)
{
    if (!cmd.m_pCmd)
        return;
    const int nHeight = CmdParam(*cmd.m_pCmd, 2);
    cmd.m_dSpeed = JumpSpeed(chara, nHeight);
    // The jump's duration is written into the character's own command record: the animation cue
    // reads it as the command's time.
    const int nTenths = std::clamp(JumpTime(chara, nHeight), 0, 32767);
    // The clamp keeps the value within a short. BuildAnimeCues takes its hold time from this
    // field, so the initialiser has to run before the cues are laid out.
    cmd.m_pCmd->m_sTime = static_cast<short>(nTenths);
    cmd.m_nTime = ClampToInt(static_cast<int64_t>(nTenths) * SubSteps() * 6);
}

// One flow instance built for the record.
void BuildFlowInst(cFlowInst& inst, cEdFlow& flow, cChara& chara)
{
    // The instance points into the character's own record list, as do its key conditions and
    // commands. Anything that moves or erases those records leaves the pointers stale until they
    // are relinked.
    inst.m_pFlow = &flow;
    // Animations queued for this flow carry this number as their key, which lets them be removed
    // with the flow even after its index has shifted.
    inst.m_nUid = chara.m_nNextFlowId++;
    inst.m_vKeyConds.clear();
    for (cKeyCond& keyCond : flow.m_vKeyCond)
        inst.m_vKeyConds.push_back(&keyCond);
    inst.m_vCmds.assign(flow.m_vCmd.size(), cCmdInst());
    const int nClone = chara.m_sClone;
    const double dSubSteps = g_LoadedStage.m_dSubSteps;
    for (int c = 0; c < inst.m_vCmds.Count(); ++c)
    {
        cCmdInst& cmd = inst.m_vCmds.At(c);
        cEdCmd& rec = flow.m_vCmd.At(c);
        cmd.m_pCmd = &rec;
        cmd.m_nTime = CmdTime(rec, nClone);
        if (const cEdMove* pMove = rec.Move())
        {
            // Speeds are stored in tenths and spread over the sub-steps: 25 with 2 sub-steps
            // becomes 1.25 per sub-step.
            cmd.m_dSpeed = (pMove->m_sSpeed + nClone * pMove->m_sSpeedClone) * 0.1 / dSubSteps;
            if (pMove->m_bInertia)
                cmd.m_dMaxSpeed = pMove->m_sMaxSpeed * 0.1 / dSubSteps;
            cmd.m_nDir = pMove->m_cDir;
        }
        // The type byte of a damaged record indexes nothing past the table.
        if (rec.m_cType < 40)
        {
            // Runs last for each command because the initialisers read the time, speed and
            // direction set above and may overwrite them.
            if (CmdInit init = CmdInitTable[rec.m_cType])
                init(cmd, chara);
        }
    }
}

} // namespace

// Entries after the jump are not listed and are therefore null, which BuildFlowInst takes as
// nothing to resolve.
const CmdInit CmdInitTable[40] = {
    nullptr,                  // 0
    nullptr,                  // 1 "ウエイト"
    ResolveTimeSpeedDistance, // 2 "直線移動"
    ResolveTimeSpeedDistance, // 3 "地上折り返し移動"
    InitCircleMove,           // 4 "円移動"
    ResolveTimeSpeedDistance, // 5 "突撃移動"
    InitGuidedMove,           // 6 "誘導移動"
    ResolveTimeSpeedDistance, // 7 "画面外回避移動"
    nullptr,                  // 8
    nullptr,                  // 9
    InitJump,                 // 10 "ジャンプ"
};

bool ExpandFirstLoop(cVector<cEdCmd>& cmds, int nLimit, bool* pbCut)
{
    const int nCount = cmds.Count();
    int j = 0;
    while (j < nCount && !IsLoopCmd(cmds.At(j)))
        ++j;
    if (j == nCount)
        return false;
    const cEdCmd& loop = cmds.At(j);
    const int nRepeat = CmdParam(loop, 0);
    int nFollow = CmdParam(loop, 1);
    // A loop that claims more followers than the list holds repeats just what is left after it.
    if (nFollow > nCount - j - 1)
        nFollow = nCount - j - 1;
    if (nRepeat > 1 && nFollow > 0)
    {
        // The loop command itself disappears and its followers are already counted once. In A,
        // loop(3 times, 2 commands), B, C, D this gives 5 - 1 + 2 x 2 = 8: A B C B C B C D.
        const int64_t nGrown = static_cast<int64_t>(nCount) - 1 + static_cast<int64_t>(nRepeat - 1) * nFollow;
        if (nGrown > nLimit)
        {
            if (pbCut)
                *pbCut = true;
            cmds.EraseAt(j);
            return true;
        }
        cVector<cEdCmd> grown;
        grown.reserve(static_cast<size_t>(nGrown));
        for (int i = 0; i < j; ++i)
            grown.push_back(std::move(cmds.At(i)));
        // The followers are copied, not moved, because each round reads them again. Loop commands
        // among them are copied too and are expanded by later calls.
        for (int r = 0; r < nRepeat; ++r)
            for (int i = j + 1; i <= j + nFollow; ++i)
                grown.push_back(cmds.At(i));
        for (int i = j + nFollow + 1; i < nCount; ++i)
            grown.push_back(std::move(cmds.At(i)));
        cmds.swap(grown);
        return true;
    }
    // A repeat count of 1 or less, or no followers, just removes the loop command; the commands
    // after it stay and run once.
    cmds.EraseAt(j);
    return true;
}

bool ExpandLoops(cVector<cEdCmd>& cmds, const char* pszOwner, int nLimit)
{
    bool bCut = false;
    // Each round searches from the front again, so an outer loop is expanded before the loops it
    // contains: loop(2, 2), loop(2, 1), X becomes loop(2, 1), X twice, then four X.
    while (ExpandFirstLoop(cmds, nLimit, &bCut))
    {
        if (!bCut)
            continue;
        // The rest of the loops are dropped without copies.
        cmds.erase(std::remove_if(cmds.begin(), cmds.end(), IsLoopCmd), cmds.end());
        WriteErrorLogF("ループの展開でコマンド数が上限(%d)を超えるため、残りのループを無視しました: %s\n",
                       nLimit, pszOwner ? pszOwner : "");
        return false;
    }
    return true;
}

int AnimeLeadFrames(int nAnime)
{
    const cVector<cEdAnime>& animes = g_Database.m_vAnime;
    if (animes.empty())
        return 0;
    const cEdAnime& anime = animes.At(nAnime);
    int nFrames = 0;
    for (const cEdAnimeFrame& frame : anime.m_vFrame)
    {
        // The marked frame belongs to the command itself, so its time is not counted. Durations 2
        // and 3 before the mark give 30 frames; without a mark the whole animation is lead-in.
        if (frame.m_nRunCmd)
            break;
        nFrames += 6 * frame.m_nTime;
    }
    return nFrames;
}

// Places each cue so that the lead-in ends when its command starts. Commands need their final
// times by now, so this runs after BuildFlowInst.
void BuildAnimeCues(cFlowInst& flow)
{
    flow.m_vAnimeCues.clear();
    const int nSubSteps = SubSteps();
    int64_t nStart = 0; // V: the sequential start of the command
    for (int c = 0; c < flow.m_vCmds.Count(); ++c)
    {
        const cCmdInst& cmd = flow.m_vCmds.At(c);
        const cEdCmd& rec = *cmd.m_pCmd;
        const cEdMove* pMove = rec.Move();
        if (rec.m_sAnime != 0 && (!pMove || pMove->m_bNoMoveAnime) && !g_Database.m_vAnime.empty())
        {
            const int nLead = AnimeLeadFrames(rec.m_sAnime);
            const int64_t nLeadSteps = static_cast<int64_t>(nLead) * nSubSteps;
            int64_t nLeft = nLeadSteps;
            // Only sequential commands take up time on the line, so parallel ones offer no room
            // for the lead-in.
            for (int k = c - 1; k >= 0 && nLeft > 0; --k)
            {
                const cCmdInst& before = flow.m_vCmds.At(k);
                if (!before.m_pCmd->m_bParallel)
                    nLeft -= before.m_nTime;
            }
            AnimeCue cue;
            if (nLeft <= 0)
            {
                // Enough time lies before the command: with 2 sub-steps, a lead of 30 frames is 60
                // sub-steps, and a command at 240 gets its cue at 180.
                cue.m_nStart = ClampToInt(nStart - nLeadSteps);
                cue.m_nSkip = 0;
                cue.m_nLeadFrames = static_cast<int16_t>(nLead);
            }
            else
            {
                // The lead-in does not fit, so the cue starts with the flow and skips the missing
                // part. For a command at 24 with a lead of 60 sub-steps, 36 are missing: 18 frames
                // are skipped and 12 remain. The minimum keeps the remaining lead from going
                // negative.
                const int64_t nSkip = std::min<int64_t>(nLeft / nSubSteps, nLead);
                cue.m_nStart = 0;
                cue.m_nSkip = static_cast<int16_t>(nSkip);
                cue.m_nLeadFrames = static_cast<int16_t>(nLead - nSkip);
            }
            cue.m_nStart2 = cue.m_nStart;
            cue.m_nAnime = rec.m_sAnime;
            cue.m_nHoldTime = static_cast<int16_t>(rec.m_sTime * 6);
            cue.m_bStretch = rec.m_cType == CMD_SWORD || rec.m_cType == CMD_JUMP ? 0 : 1;
            flow.m_vAnimeCues.push_back(cue);
        }
        if (!rec.m_bParallel)
            nStart += cmd.m_nTime;
    }
}

// Keeps m_Entry.m_vFlow and m_Flows parallel, record i belonging to instance i. Mode 0 rebuilds
// everything from the character's own records and ignores the list passed in; other modes insert
// copies at nIndex, or at the end when it is out of range.
void cChara::SetFlows(const cFlowList& flows, int nMode, int nIndex)
{
    cFlowList& own = m_Entry.m_vFlow;
    int nFirst = 0;
    int nAdded = 0;
    if (nMode == 0)
    {
        // The character's own records: expanded where they are (once per list).
        for (cEdFlow& flow : own)
            ExpandLoops(flow.m_vCmd, m_Entry.m_strName.c_str());
        m_Flows.assign(own.size(), cFlowInst());
        nAdded = own.Count();
    }
    else
    {
        // Loop expansion rewrites the command lists, so it works on copies and leaves the caller's
        // records unexpanded.
        cFlowList copies(flows);
        for (cEdFlow& flow : copies)
            ExpandLoops(flow.m_vCmd, m_Entry.m_strName.c_str());
        nAdded = copies.Count();
        nFirst = nIndex >= 0 && nIndex < own.Count() ? nIndex : m_Flows.Count();
        own.insert(own.begin() + std::min(nFirst, own.Count()), copies.begin(), copies.end());
        m_Flows.insert(m_Flows.begin() + nFirst, static_cast<size_t>(nAdded), cFlowInst());
    }
    for (int j = 0; j < nAdded; ++j)
    {
        cFlowInst& inst = m_Flows.At(nFirst + j);
        inst.m_nIndex = nFirst + j;
        BuildFlowInst(inst, own.At(nFirst + j), *this);
        if (nMode != 0 && !inst.m_pFlow->m_bHoldRepeat)
            inst.m_bKeyLatched = 1;
    }
    // The insertion may have moved the records of flows that were already there, so their pointers
    // are renewed before the cues are built.
    if (nMode != 0)
        RelinkFlows();
    for (int j = 0; j < nAdded; ++j)
        BuildAnimeCues(m_Flows.At(nFirst + j));
}

int cChara::DeleteFlow(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_Flows.Count())
        return -1;
    cFlowInst& flow = m_Flows.At(nIndex);
    // Ended while its record still exists, because marking the group as ended reads the group from
    // that record. The key is likewise used before the instance is erased.
    flow.End(*this);
    RemoveQueuedByKey(flow.m_nUid);
    m_Entry.m_vFlow.EraseAt(nIndex);
    m_Flows.EraseAt(nIndex);
    RelinkFlows();
    return nIndex;
}

int cChara::DeleteFlowsById(int nId)
{
    // Id 0 removes every flow and clears all the character's overlays at once, without going
    // through their keys. The 0 returned is then the insertion index for a replacement.
    if (nId == 0)
    {
        for (cFlowInst& flow : m_Flows)
            flow.End(*this);
        m_Entry.m_vFlow.clear();
        m_Flows.clear();
        m_Overlays.clear();
        RelinkFlows();
        return 0;
    }
    int nFirst = -1;
    for (int i = 0; i < m_Flows.Count();)
    {
        if (m_Flows.At(i).m_pFlow->m_cId != nId)
        {
            ++i;
            continue;
        }
        if (nFirst < 0)
            nFirst = i;
        // The index stays put, since the next flow slides into the freed place. The first place
        // freed is returned, or -1 if no id matched.
        DeleteFlow(i);
    }
    return nFirst;
}

int cChara::ApplyFlowChange(const cEdCmd& change)
{
    switch (CmdParam(change, 0))
    {
        case 0:
            SetFlows(change.m_vFlow, 1, -1);
            // The index of the first added flow: loop expansion changes the number of commands,
            // not of flows, so the difference holds.
            return m_Flows.Count() - change.m_vFlow.Count();
        case 1:
        {
            const int nAt = DeleteFlowsById(CmdParam(change, 1));
            // The new flows take the place of the first one removed; -1, when none matched, makes
            // SetFlows append them.
            SetFlows(change.m_vFlow, 1, nAt);
            return nAt;
        }
        case 2:
            return DeleteFlowsById(CmdParam(change, 1));
        default:
            return -1;
    }
}

// StepFlows calls this before it advances any flow, so a cue at 0 is met on the first pass after
// the flow starts.
void cChara::StartFlowAnimes()
{
    for (cFlowInst& flow : m_Flows)
    {
        if (!flow.m_bRunning || flow.m_bPaused)
            continue;
        for (const AnimeCue& cue : flow.m_vAnimeCues)
        {
            if (cue.m_nStart != flow.m_nElapsed || AnimeFrameTables.empty())
                continue;
            cOverlayAnim overlay;
            // A copy of the table's entry, so that stretching the hold frame below changes this
            // one overlay and not the shared animation.
            cVector<AnimFrameList> animations(1, AnimeFrameTables.At(cue.m_nAnime));
            if (cue.m_nHoldTime >= 2 && cue.m_bStretch)
            {
                for (AnimFrameEntry& entry : animations.At(0))
                {
                    if (entry.m_nNoInterrupt)
                    {
                        // The entry keeps its own ticks and gains the rest: with a hold time of
                        // 30, an entry of 1 tick lasts 30.
                        entry.m_nTicks += cue.m_nHoldTime - 1;
                        break;
                    }
                }
            }
            overlay.m_Anime.SetAnimations(animations);
            overlay.m_bPriority = 1;
            overlay.m_nCountdown = cue.m_nLeadFrames;
            overlay.m_nExtra = cue.m_nHoldTime;
            overlay.m_nKey = flow.m_nUid;
            overlay.m_bHold = 0;
            // An animation without a hold frame is all lead-in: when the skip takes the whole of
            // it, the animation has played out before its command starts. Its end code is met here,
            // where the drawing step that removes such entries never sees it, and a step from the
            // end code would read past the table.
            bool bPlayedOut = false;
            for (int s = 0; s < cue.m_nSkip && !bPlayedOut; ++s)
                bPlayedOut = overlay.m_Anime.Step() == kAnimPlayedOnce;
            if (!bPlayedOut)
                m_Overlays.push_front(overlay);
        }
    }
}
