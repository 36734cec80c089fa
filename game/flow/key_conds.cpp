/*
 * Turns the recorded press histories into a yes or no for a flow's key sequence. One cursor per
 * history marks the same point in time; all are set to the present first, then stepped back and
 * forth together while the conditions are tested from the last one to the first. Each matched
 * condition reports how many frames it covered, and that length carries the cursors to where the
 * condition before it must hold. The character's check on top turns a lasting match into a single
 * start, or into a repeated one, through two flags kept in the flow instance.
 */
#include "game/flow/key_conds.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/shell/input.h"
#include "project/flow.h"
#include "project/key_cond.h"
#include "project/system_data.h"

namespace
{

// The history a key slot names: the ten direction states, then no action key and the eight keys.
const cVector<cInputEvent>& SlotHistory(const cInput& input, int nSlot)
{
    // Slot and history numbers share one order: with ten direction histories, slot 10 is button
    // history 0 and slot 18 is button history 8.
    if (nSlot < INPUT_DIR_EVENTS)
        return input.m_vDirEvents.At(nSlot);
    return input.m_vButtonEvents.At(nSlot - INPUT_DIR_EVENTS);
}

} // namespace

// Counts matched and failed slots by looking at entry 0 of each named history only, so it needs no
// cursors and no character.
bool KeyCondHeldNow(const cInput& input, const cKeyCond& keyCond)
{
    int nMatched = 0;
    int nFailed = 0;
    // A condition read from a damaged file may name fewer slots than there are keys.
    const int nSlots = keyCond.m_vcKey.Count() < KEYCOND_SLOTS ? keyCond.m_vcKey.Count() : KEYCOND_SLOTS;
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        const int nWant = keyCond.m_vcKey.At(nSlot);
        // A slot set to any counts on neither side. A condition that names no key therefore holds
        // under judge 0 and fails under judges 1 and 2.
        if (nWant == KEYSTATE_ANY)
            continue;
        const cVector<cInputEvent>& history = SlotHistory(input, nSlot);
        // An empty history reads as not pressed here, so a wanted release is met. MatchKeyCond
        // differs: there an empty history fails the slot whatever it wants.
        const int bPressed = history.empty() ? 0 : history.At(0).m_nState;
        const bool bMatch =
            (nWant == KEYSTATE_PRESSED && bPressed != 0) || (nWant == KEYSTATE_RELEASED && bPressed == 0);
        if (bMatch)
        {
            ++nMatched;
            // One match settles judge 1. Judge 2 has to go on, since a second match turns its
            // result to false.
            if (keyCond.m_cJudge == 1)
                break;
        }
        else
            ++nFailed;
    }
    switch (keyCond.m_cJudge)
    {
        case 0:
            return nFailed == 0;
        case 1:
            return nMatched >= 1;
        case 2:
            return nMatched == 1;
        default:
            return true;
    }
}

namespace
{

// The history of history number h: 0 to 9 the directions, 10 to 18 no action key and the keys.
const cVector<cInputEvent>& History(const cInput& input, int nHistory)
{
    return SlotHistory(input, nHistory);
}

// With front and back exchanged for a character facing left, the left and right forms of the
// directions trade their histories.
int ExchangedHistory(int nSlot)
{
    // The exchange is its own inverse. Slots without a left or right form, the buttons among them,
    // keep their own history.
    switch (nSlot)
    {
        case KEYCOND_LEFT:
            return KEYCOND_RIGHT;
        case KEYCOND_RIGHT:
            return KEYCOND_LEFT;
        case KEYCOND_LEFT_UP:
            return KEYCOND_RIGHT_UP;
        case KEYCOND_RIGHT_UP:
            return KEYCOND_LEFT_UP;
        case KEYCOND_LEFT_DOWN:
            return KEYCOND_RIGHT_DOWN;
        case KEYCOND_RIGHT_DOWN:
            return KEYCOND_LEFT_DOWN;
        default:
            return nSlot;
    }
}

int RunFrames(const cVector<cInputEvent>& history, int nRun)
{
    // nRun must be an existing run; the cursor functions keep to this by never stepping past the
    // oldest one.
    return history.At(nRun).m_nFrames;
}

bool MatchAt(const cInput& input, const cKeyCond& keyCond, const KeyCursor* pCursors, const cChara& chara,
             int* pLen)
{
    // Facing right, front already is right, so only a character facing left needs the exchange.
    const int bExchange = keyCond.m_bFrontBack && !chara.m_bRight;
    return MatchKeyCond(input, keyCond, pCursors, bExchange, pLen);
}

} // namespace

void KeyCursorsAtPresent(const cInput& input, KeyCursor* pCursors)
{
    for (int h = 0; h < kKeyHistories; ++h)
    {
        const cVector<cInputEvent>& history = History(input, h);
        pCursors[h].m_nRun = 0;
        // At the present the whole newest run lies behind the cursor. An empty history gets length
        // 0, and MatchKeyCond tests for it before it reads a run.
        pCursors[h].m_nLen = history.empty() ? 0 : RunFrames(history, 0);
    }
}

void KeyCursorsBack(const cInput& input, KeyCursor* pCursors, int nFrames)
{
    for (int h = 0; h < kKeyHistories; ++h)
    {
        const cVector<cInputEvent>& history = History(input, h);
        // This is -1 for an empty history, which keeps both steps below from reading a run that
        // does not exist.
        const int nOldest = history.Count() - 1;
        KeyCursor& cursor = pCursors[h];
        // With a newest run of 5 frames and an older one of 8, going back 7 gives 5 - 7 = -2, then
        // run 1 with 8 - 2 = 6 frames left.
        cursor.m_nLen -= nFrames;
        while (cursor.m_nLen < 0)
        {
            // Before the start of the record the length stays negative. Releases and open-ended
            // presses then fail, and KeyCursorsForward by the same amount still lands on the old
            // position.
            if (cursor.m_nRun >= nOldest)
                break;
            ++cursor.m_nRun;
            cursor.m_nLen += RunFrames(history, cursor.m_nRun);
        }
        // A point in time at the very start of a run lies in the run before it.
        if (cursor.m_nLen == 0 && cursor.m_nRun < nOldest)
        {
            ++cursor.m_nRun;
            cursor.m_nLen = RunFrames(history, cursor.m_nRun);
        }
    }
}

void KeyCursorsForward(const cInput& input, KeyCursor* pCursors, int nFrames)
{
    for (int h = 0; h < kKeyHistories; ++h)
    {
        const cVector<cInputEvent>& history = History(input, h);
        KeyCursor& cursor = pCursors[h];
        cursor.m_nLen += nFrames;
        // The comparison is strict, so a length equal to the run's frames stays at that run's end,
        // just as KeyCursorsBack leaves it. One frame forward from the end of an 8-frame run 1
        // gives 9, which becomes 1 frame of run 0.
        while (cursor.m_nRun > 0 && cursor.m_nLen > RunFrames(history, cursor.m_nRun))
        {
            cursor.m_nLen -= RunFrames(history, cursor.m_nRun);
            --cursor.m_nRun;
        }
    }
}

bool KeyStateMatch(int bPressed, int nLen, const cKeyCond& keyCond, int nSlotValue)
{
    if (nSlotValue == KEYSTATE_PRESSED)
    {
        if (!bPressed)
            return false;
        if (keyCond.m_bInfinite)
            return nLen >= 1;
        // Both bounds count as inside: a window of 3 to 10 takes lengths 3 and 10 and refuses 11.
        return keyCond.m_sFrameMin <= nLen && nLen <= keyCond.m_sFrameMax;
    }
    if (nSlotValue == KEYSTATE_RELEASED)
        return !bPressed && nLen >= 1; // a release is always "1～∞"
    return false;
}

// pCursors must hold kKeyHistories entries already set by KeyCursorsAtPresent. They are only read,
// so a caller can try several conditions at one point in time.
bool MatchKeyCond(const cInput& input, const cKeyCond& keyCond, const KeyCursor* pCursors, int bExchange,
                  int* pLen)
{
    int nLen = 0;
    int nMatched = 0;
    int nFailed = 0;
    const int nSlots = keyCond.m_vcKey.Count() < KEYCOND_SLOTS ? keyCond.m_vcKey.Count() : KEYCOND_SLOTS;
    for (int nSlot = 0; nSlot < nSlots; ++nSlot)
    {
        const int nWant = keyCond.m_vcKey.At(nSlot);
        if (nWant == KEYSTATE_ANY)
            continue;
        // History and cursor are both picked by the exchanged number; otherwise the state of one
        // key would be judged with the length of another.
        const int nHistory = bExchange ? ExchangedHistory(nSlot) : nSlot;
        const cVector<cInputEvent>& history = History(input, nHistory);
        const KeyCursor& cursor = pCursors[nHistory];
        const bool bMatch = !history.empty() &&
                            KeyStateMatch(history.At(cursor.m_nRun).m_nState, cursor.m_nLen, keyCond, nWant);
        if (!bMatch)
        {
            ++nFailed;
            continue;
        }
        ++nMatched;
        switch (keyCond.m_cJudge)
        {
            case 0:
                // All named keys must hold together, so the shortest length counts: 6 and 4 frames
                // give 4. Zero means that no length has been taken yet.
                if (nLen == 0 || cursor.m_nLen < nLen)
                    nLen = cursor.m_nLen;
                break;
            case 1:
                // One key is enough here, so the longest match counts: 6 and 4 frames give 6.
                if (cursor.m_nLen > nLen)
                    nLen = cursor.m_nLen;
                break;
            case 2:
                // When the judge succeeds there was exactly one match, so the last one stored is
                // that one.
                nLen = cursor.m_nLen;
                break;
            default:
                break;
        }
    }
    if (pLen)
        *pLen = nLen;
    switch (keyCond.m_cJudge)
    {
        case 0:
            return nFailed == 0;
        case 1:
            return nMatched >= 1;
        case 2:
            return nMatched == 1;
        default:
            return true;
    }
}

// Walks from the newest condition to the oldest. An empty sequence fails here, though
// CheckKeyConds lets a flow without conditions pass before it gets this far.
bool MatchKeySeq(const cInput& input, cFlowInst& flow, const cChara& chara, int nSlack)
{
    const int nCount = flow.m_vKeyConds.Count();
    if (nCount == 0)
        return false;
    KeyCursor cursors[kKeyHistories];
    KeyCursorsAtPresent(input, cursors);
    const bool bHoldRepeat = flow.m_pFlow && flow.m_pFlow->m_bHoldRepeat;
    for (int j = nCount - 1; j >= 0; --j)
    {
        const cKeyCond& keyCond = *flow.m_vKeyConds.At(j);
        int nLen = 0;
        if (j == nCount - 1)
        {
            // The last condition holds now, without slack.
            if (!MatchAt(input, keyCond, cursors, chara, &nLen))
                return false;
            // After a full match on the previous check, holding the last condition is enough; the
            // earlier ones need not be found again.
            if (bHoldRepeat && flow.m_bHoldMatched)
                return true;
        }
        else if (!MatchAt(input, keyCond, cursors, chara, &nLen))
        {
            if (nSlack <= 0)
                return false;
            bool bMatched = false;
            int nTries = 0;
            while (nTries < nSlack && !bMatched)
            {
                // Allows a gap of up to nSlack frames between two conditions. On success the
                // cursors stay at the frame found, and older conditions are measured from there.
                KeyCursorsBack(input, cursors, 1);
                ++nTries;
                bMatched = MatchAt(input, keyCond, cursors, chara, &nLen);
            }
            if (!bMatched)
            {
                // Back to where the slack began, then one frame later.
                KeyCursorsForward(input, cursors, nTries);
                // The last try lets the two conditions overlap by one frame: this one may end one
                // frame inside the span of the one after it.
                KeyCursorsForward(input, cursors, 1);
                if (!MatchAt(input, keyCond, cursors, chara, &nLen))
                    return false;
                if (g_SystemData.m_nCompat668 == 0)
                {
                    int nScratch = 0;
                    // At the overlapping frame the later condition has to hold too. Its length
                    // goes to nScratch, because nLen must keep this condition's length for the
                    // step back below.
                    if (!MatchAt(input, *flow.m_vKeyConds.At(j + 1), cursors, chara, &nScratch))
                        return false;
                }
            }
        }
        if (j == 0)
            return true;
        // If the last condition matched for 4 frames, the cursors go back 4, to just before it
        // began. A condition that names no key under judge 0 gives length 0 and takes up no time.
        KeyCursorsBack(input, cursors, nLen);
    }
    return false;
}

int CurrentDirIndex(const cInput& input)
{
    // Lower history numbers win when several are pressed, and the second bound lets an input
    // without direction histories end with 0.
    for (int h = 0; h < INPUT_DIR_EVENTS && h < input.m_vDirEvents.Count(); ++h)
    {
        const cVector<cInputEvent>& history = input.m_vDirEvents.At(h);
        if (!history.empty() && history.At(0).m_nState)
            return h;
    }
    return 0;
}

// With hold repeat the answer is true on each check that matches. Otherwise it is true only on the
// first check of an unbroken match. Without conditions it is true and neither flag is touched.
bool cChara::CheckKeyConds(cFlowInst& flow)
{
    if (flow.m_vKeyConds.empty())
        return true;
    const cEdFlow& rec = *flow.m_pFlow;
    // Every character's key conditions read player 1's input.
    const cInput& input = g_Inputs.At(0);
    if (rec.m_bHoldRepeat)
    {
        // MatchKeySeq reads m_bHoldMatched as the previous check left it, so the new result may be
        // stored only afterwards.
        const bool bMatched = MatchKeySeq(input, flow, *this, rec.m_cKeyEase);
        flow.m_bHoldMatched = bMatched ? 1 : 0;
        return bMatched;
    }
    flow.m_bHoldMatched = 0;
    if (!MatchKeySeq(input, flow, *this, rec.m_cKeyEase))
    {
        // A failed match arms the flow again. With matches on checks 1 to 3, none on 4 and one on
        // 5, the answer is true on 1 and 5.
        flow.m_bKeyLatched = 0;
        return false;
    }
    if (!flow.m_bKeyLatched)
    {
        flow.m_bKeyLatched = 1;
        return true;
    }
    // Still held: no other flow of the group starts in this scan either.
    if (rec.m_cTrigger == FLOWTRIGGER_ALWAYS && rec.m_cGroup != 0)
    {
        m_GroupBusy.At(rec.m_cGroup) = 1;
        m_GroupEnded.At(rec.m_cGroup) = 1;
        m_bGroupEnded = 1;
    }
    return false;
}
