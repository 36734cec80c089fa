// Key conditions of flows, matched against the player's per-key press histories.
#pragma once

#include <cstdint>

class cInput;
class cKeyCond;

// Whether the key condition holds on the newest run of each history it names, press lengths left
// aside and without the front/back exchange: the hero's variable jump asks whether its key is still
// held. Judge type 0 needs every named key, 1 one or more, 2 exactly one; any other type holds.
bool KeyCondHeldNow(const cInput& input, const cKeyCond& keyCond);

class cChara;
class cFlowInst;

// A history position while a sequence is matched: a run (0 the newest, 31 the oldest) and the
// frames of that run that lie at or before the cursor's point in time.
struct KeyCursor
{
    int32_t m_nRun = 0;
    int32_t m_nLen = 0;
};

// The 19 cursors move together: 10 direction histories, then 9 button histories.
inline constexpr int kKeyHistories = 19;

// The cursors at the present of the input.
void KeyCursorsAtPresent(const cInput& input, KeyCursor* pCursors);
// Back by nFrames: an exact-zero length moves on to the next older run.
void KeyCursorsBack(const cInput& input, KeyCursor* pCursors, int nFrames);
// Forward by nFrames; the newest run stops them.
void KeyCursorsForward(const cInput& input, KeyCursor* pCursors, int nFrames);

// Whether a run of the state and length meets the slot value (1 press within the window, 2 release).
bool KeyStateMatch(int bPressed, int nLen, const cKeyCond& keyCond, int nSlotValue);
// One key condition at the cursors; the matched length by the judge type goes to *pLen.
// bExchange swaps the left and right histories (the scanned character faces left and the condition
// reads right and left as front and back).
bool MatchKeyCond(const cInput& input, const cKeyCond& keyCond, const KeyCursor* pCursors, int bExchange,
                  int* pLen);
// The whole sequence of the flow against the input, with the slack in frames.
bool MatchKeySeq(const cInput& input, cFlowInst& flow, const cChara& chara, int nSlack);
// 0 to 9: the first direction history whose newest run is pressed; 0 when none.
int CurrentDirIndex(const cInput& input);
