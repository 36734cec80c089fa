#include "game/files/globals.h"
#include "game/flow/key_conds.h"
#include "game/flow/tests/support/flow_fixture.h"
#include "game/shell/input.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// Frames of input as the shell records them: the direction bits and the button bits of each frame.
void Feed(cInput& input, int nDirection, int nButtons, int nFrames)
{
    for (int i = 0; i < nFrames; ++i)
    {
        input.m_wDirection = static_cast<uint16_t>(nDirection);
        input.m_wButtons = static_cast<uint16_t>(nButtons);
        input.UpdateCommandHistory();
    }
}

cKeyCond Key(std::vector<std::pair<int, int>> slots, int nMin = 1, int nMax = 99, int bInfinite = 0)
{
    cKeyCond key;
    key.m_vcKey.assign(KEYCOND_SLOTS, KEYSTATE_ANY);
    for (const auto& slot : slots)
        key.m_vcKey.At(slot.first) = static_cast<unsigned char>(slot.second);
    key.m_sFrameMin = static_cast<short>(nMin);
    key.m_sFrameMax = static_cast<short>(nMax);
    key.m_bInfinite = static_cast<unsigned char>(bInfinite);
    key.m_bFrontBack = 0;
    key.m_cJudge = 0;
    return key;
}

constexpr int kDown = INPUT_DOWN;
constexpr int kRight = INPUT_RIGHT;
constexpr int kLeft = INPUT_LEFT;
constexpr int kZ = 1;

class KeyMatch : public flowtest::cFlowTest
{
protected:
    void SetUp() override
    {
        cFlowTest::SetUp();
        m_pChara = &AddStageChara(playtest::cCharaSpec());
        GiveFlows(*m_pChara, {{FLOWTRIGGER_ALWAYS, 0, 0, {{"x", 1}}}});
    }
    cInput& Input() { return g_Inputs.At(0); }
    cFlowInst& Flow() { return m_pChara->m_Flows.At(0); }
    cEdFlow& Record() { return m_pChara->m_Entry.m_vFlow.At(0); }
    void SetKeys(const std::vector<cKeyCond>& keys, int nSlack = 3, int bHoldRepeat = 0)
    {
        Record().m_vKeyCond.assign(keys.begin(), keys.end());
        Record().m_cKeyEase = static_cast<unsigned char>(nSlack);
        Record().m_bHoldRepeat = static_cast<unsigned char>(bHoldRepeat);
        m_pChara->RelinkFlows();
    }
    bool Seq() { return MatchKeySeq(Input(), Flow(), *m_pChara, Record().m_cKeyEase); }
    cStageChara* m_pChara = nullptr;
};

} // namespace

// The cursor moves over built runs: back across runs with the exact-zero step to the older run,
// forward back to the newer ones, and the oldest run as the end of the history.
TEST_F(KeyMatch, CursorMoves)
{
    // Direction-0 history (no direction) newest first: pressed 3, released 4, pressed 5, ...
    Feed(Input(), 0, 0, 5);
    Feed(Input(), kLeft, 0, 4);
    Feed(Input(), 0, 0, 3);
    KeyCursor c[kKeyHistories];
    KeyCursorsAtPresent(Input(), c);
    EXPECT_EQ(c[0].m_nRun, 0);
    EXPECT_EQ(c[0].m_nLen, 3);
    KeyCursorsBack(Input(), c, 2);
    EXPECT_EQ(c[0].m_nRun, 0);
    EXPECT_EQ(c[0].m_nLen, 1);
    KeyCursorsBack(Input(), c, 1); // exactly at the start of the run: the older run, whole
    EXPECT_EQ(c[0].m_nRun, 1);
    EXPECT_EQ(c[0].m_nLen, 4);
    KeyCursorsBack(Input(), c, 6);
    EXPECT_EQ(c[0].m_nRun, 2);
    EXPECT_EQ(c[0].m_nLen, 3);
    KeyCursorsForward(Input(), c, 3);
    EXPECT_EQ(c[0].m_nRun, 1);
    EXPECT_EQ(c[0].m_nLen, 1);
    KeyCursorsForward(Input(), c, 100);
    EXPECT_EQ(c[0].m_nRun, 0) << "the newest run stops the cursor";
    // Far back the cursor stops at the oldest of the 32 runs.
    KeyCursorsAtPresent(Input(), c);
    KeyCursorsBack(Input(), c, 10000);
    EXPECT_EQ(c[0].m_nRun, INPUT_EVENT_LENGTH - 1);
    EXPECT_LT(c[0].m_nLen, 1);
}

TEST_F(KeyMatch, RunTests)
{
    const cKeyCond window = Key({}, 5, 10);
    const cKeyCond endless = Key({}, 5, 10, 1);
    EXPECT_TRUE(KeyStateMatch(1, 5, window, KEYSTATE_PRESSED));
    EXPECT_TRUE(KeyStateMatch(1, 10, window, KEYSTATE_PRESSED));
    EXPECT_FALSE(KeyStateMatch(1, 11, window, KEYSTATE_PRESSED));
    EXPECT_FALSE(KeyStateMatch(1, 4, window, KEYSTATE_PRESSED));
    EXPECT_FALSE(KeyStateMatch(0, 7, window, KEYSTATE_PRESSED));
    EXPECT_TRUE(KeyStateMatch(1, 11, endless, KEYSTATE_PRESSED));
    EXPECT_TRUE(KeyStateMatch(0, 30, window, KEYSTATE_RELEASED)) << "a release is always 1 or more";
    EXPECT_FALSE(KeyStateMatch(0, 0, window, KEYSTATE_RELEASED));
    EXPECT_FALSE(KeyStateMatch(1, 3, window, 3));
}

// Left and right held together are no exact direction, only "any direction".
TEST_F(KeyMatch, LeftAndRightTogether)
{
    Feed(Input(), kLeft | kRight, 0, 2);
    KeyCursor c[kKeyHistories];
    KeyCursorsAtPresent(Input(), c);
    int nLen = 0;
    EXPECT_FALSE(MatchKeyCond(Input(), Key({{KEYCOND_LEFT, 1}}), c, 0, &nLen));
    EXPECT_FALSE(MatchKeyCond(Input(), Key({{KEYCOND_RIGHT, 1}}), c, 0, &nLen));
    EXPECT_TRUE(MatchKeyCond(Input(), Key({{KEYCOND_ANY_DIR, 1}}), c, 0, &nLen));
    EXPECT_EQ(nLen, 2);
    EXPECT_EQ(CurrentDirIndex(Input()), 9);
}

// The matched length by judge type, and a condition without slots.
TEST_F(KeyMatch, JudgeTypesAndLengths)
{
    Feed(Input(), 0, kZ, 3);
    Feed(Input(), kDown, kZ, 2);
    KeyCursor c[kKeyHistories];
    KeyCursorsAtPresent(Input(), c);
    struct cCase
    {
        int m_nJudge;
        std::vector<std::pair<int, int>> m_Slots;
        bool m_bMatch;
        int m_nLen;
    };
    const cCase cases[] = {
        {0, {{KEYCOND_DOWN, 1}, {KEYCOND_Z, 1}}, true, 2},
        {1, {{KEYCOND_DOWN, 1}, {KEYCOND_Z, 1}}, true, 5},
        {2, {{KEYCOND_DOWN, 1}, {KEYCOND_Z, 1}}, false, 5},
        {2, {{KEYCOND_UP, 1}, {KEYCOND_Z, 1}}, true, 5},
        {0, {{KEYCOND_UP, 1}, {KEYCOND_Z, 1}}, false, 5},
        {0, {}, true, 0},
        {1, {}, false, 0},
        {2, {}, false, 0},
        {5, {{KEYCOND_UP, 1}}, true, 0},
    };
    for (const cCase& k : cases)
    {
        cKeyCond key = Key(k.m_Slots);
        key.m_cJudge = static_cast<unsigned char>(k.m_nJudge);
        int nLen = -1;
        EXPECT_EQ(MatchKeyCond(Input(), key, c, 0, &nLen), k.m_bMatch)
            << k.m_nJudge << " " << k.m_Slots.size();
        EXPECT_EQ(nLen, k.m_nLen) << k.m_nJudge << " " << k.m_Slots.size();
    }
}

// Down, then right, then Z with slack 3: each earlier input must end just before the next began,
// up to the slack earlier, or one frame later.
TEST_F(KeyMatch, AThreeStepCommandWithSlack)
{
    SetKeys({Key({{KEYCOND_DOWN, 1}}, 1, 10), Key({{KEYCOND_RIGHT, 1}}, 1, 10), Key({{KEYCOND_Z, 1}}, 1, 1)});
    struct cCase
    {
        const char* m_pszName;
        int m_nGapDownRight; // neutral frames between down and right
        int m_nGapRightZ;    // frames between right's release and the Z press
        int m_nRightFrames;
        bool m_bMatch;
    };
    const cCase cases[] = {
        {"tight", 0, 0, 3, true},
        {"a gap of 3 before Z", 0, 3, 3, true},
        {"a gap of 4 before Z", 0, 4, 3, false},
        {"a gap of 2 between down and right", 2, 0, 3, true},
        // Slack moves the cursor into a long press as well: 11 frames pass, 14 no longer.
        {"right held a little long", 0, 0, 11, true},
        {"right held too long", 0, 0, 14, false},
    };
    for (const cCase& k : cases)
    {
        Input().ResetCommandHistory();
        Feed(Input(), 0, 0, 20);
        Feed(Input(), kDown, 0, 4);
        Feed(Input(), 0, 0, k.m_nGapDownRight);
        Feed(Input(), kRight, 0, k.m_nRightFrames);
        Feed(Input(), 0, 0, k.m_nGapRightZ);
        Feed(Input(), 0, kZ, 1);
        EXPECT_EQ(Seq(), k.m_bMatch) << k.m_pszName;
    }
    // Down pressed together with Z: found only by the one-frame forward retry, which also wants Z
    // to hold there (it does not: it asks for 2 frames) unless the old key behaviour is on.
    SetKeys({Key({{KEYCOND_DOWN, 1}}, 1, 10), Key({{KEYCOND_Z, 1}}, 2, 5)});
    Input().ResetCommandHistory();
    Feed(Input(), 0, 0, 20);
    Feed(Input(), kDown, kZ, 1);
    Feed(Input(), 0, kZ, 2);
    EXPECT_FALSE(Seq());
    g_SystemData.m_nCompat668 = 1;
    EXPECT_TRUE(Seq());
    // Without slack an earlier condition must match exactly where the next one began.
    g_SystemData.m_nCompat668 = 0;
    SetKeys({Key({{KEYCOND_DOWN, 1}}, 1, 10), Key({{KEYCOND_Z, 1}}, 1, 1)}, 0);
    Input().ResetCommandHistory();
    Feed(Input(), kDown, 0, 3);
    Feed(Input(), 0, 0, 1);
    Feed(Input(), 0, kZ, 1);
    EXPECT_FALSE(Seq());
    Input().ResetCommandHistory();
    Feed(Input(), kDown, 0, 3);
    Feed(Input(), 0, kZ, 1);
    EXPECT_TRUE(Seq());
}

// The latch: one start per press, again only after the input stopped satisfying; with hold-repeat
// every scan while held.
TEST_F(KeyMatch, LatchAndHoldRepeat)
{
    for (int bHoldRepeat = 0; bHoldRepeat < 2; ++bHoldRepeat)
    {
        SetKeys({Key({{KEYCOND_Z, 1}}, 1, 1, 1)}, 3, bHoldRepeat);
        Flow().m_bKeyLatched = 0;
        Flow().m_bHoldMatched = 0;
        Input().ResetCommandHistory();
        std::vector<int> passed;
        const int buttons[] = {0, kZ, kZ, kZ, 0, kZ, kZ};
        for (int nButtons : buttons)
        {
            Feed(Input(), 0, nButtons, 1);
            passed.push_back(m_pChara->CheckKeyConds(Flow()) ? 1 : 0);
        }
        if (bHoldRepeat)
            EXPECT_EQ(passed, (std::vector<int>{0, 1, 1, 1, 0, 1, 1}));
        else
            EXPECT_EQ(passed, (std::vector<int>{0, 1, 0, 0, 0, 1, 0}));
    }
}

// While a latched input is held, the flow's group counts as busy for the scan.
TEST_F(KeyMatch, AHeldLatchKeepsTheGroupBusy)
{
    Record().m_cGroup = 7;
    SetKeys({Key({{KEYCOND_Z, 1}}, 1, 1, 1)});
    Flow().m_bKeyLatched = 1;
    Feed(Input(), 0, kZ, 1);
    EXPECT_FALSE(m_pChara->CheckKeyConds(Flow()));
    EXPECT_EQ(m_pChara->m_GroupBusy.At(7), 1);
    EXPECT_EQ(m_pChara->m_GroupEnded.At(7), 1);
    EXPECT_EQ(m_pChara->m_bGroupEnded, 1);
}

// With the front/back flag a character facing left reads "→" as the left direction; the held-now
// test never exchanges.
TEST_F(KeyMatch, FrontAndBack)
{
    cKeyCond forward = Key({{KEYCOND_RIGHT, 1}}, 1, 1, 1);
    forward.m_bFrontBack = 1;
    SetKeys({forward});
    Feed(Input(), kLeft, 0, 2);
    m_pChara->m_bRight = 0;
    EXPECT_TRUE(Seq());
    m_pChara->m_bRight = 1;
    EXPECT_FALSE(Seq());
    EXPECT_FALSE(KeyCondHeldNow(Input(), forward));
    EXPECT_EQ(CurrentDirIndex(Input()), 1);
}

// The scan remembers the input direction in the flow it starts.
TEST_F(KeyMatch, TheScanRecordsTheInputDirection)
{
    Feed(Input(), kRight | kDown, 0, 1);
    m_pChara->TriggerFlows(FLOWTRIGGER_ALWAYS);
    ASSERT_TRUE(Flow().m_bRunning);
    EXPECT_EQ(Flow().m_nInputDir, 8);
}
