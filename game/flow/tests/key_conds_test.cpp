/*
 * Checks KeyCondHeldNow(), which judges a key condition against the present state of the keys. The
 * tests write runs of {state, length} straight into the histories of a cInput, with index 0 as the
 * newest run, and compare the answer with the expected one. A slot below INPUT_DIR_EVENTS selects
 * a direction history; one at or above it selects a button history once that offset is taken off.
 * Run lengths, the frame window and the front/back flag are set only to show that they do not
 * change the result.
 */
#include "game/flow/key_conds.h"
#include "game/shell/input.h"
#include "project/key_cond.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The button history of Z (the first action key).
constexpr int kZHistory = static_cast<int>(KEYCOND_Z) - static_cast<int>(INPUT_DIR_EVENTS);

// One row of the table: the slots in m_Pressed get a pressed run, m_Slots lists the wanted state
// per slot, and m_nJudge picks the rule: 0 all, 1 one or more, 2 exactly one.
struct cHeldCase
{
    const char* m_pszName;
    std::vector<int> m_Pressed;
    int m_nJudge;
    std::vector<std::pair<int, int>> m_Slots;
    bool m_bHeld;
};

} // namespace

TEST(KeyCondHeldNow, JudgesTheNewestRunOfEachNamedKey)
{
    const cHeldCase cases[] = {
        {"Z held", {KEYCOND_Z}, 0, {{KEYCOND_Z, KEYSTATE_PRESSED}}, true},
        {"Z up", {}, 0, {{KEYCOND_Z, KEYSTATE_PRESSED}}, false},
        {"release wanted and up", {}, 0, {{KEYCOND_X, KEYSTATE_RELEASED}}, true},
        {"release wanted but held", {KEYCOND_X}, 0, {{KEYCOND_X, KEYSTATE_RELEASED}}, false},
        {"all: one of two",
         {KEYCOND_Z},
         0,
         {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}},
         false},
        {"all: both",
         {KEYCOND_Z, KEYCOND_UP},
         0,
         {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}},
         true},
        {"one or more: one",
         {KEYCOND_UP},
         1,
         {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}},
         true},
        {"one or more: none", {}, 1, {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}}, false},
        {"exactly one: one",
         {KEYCOND_Z},
         2,
         {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}},
         true},
        {"exactly one: two",
         {KEYCOND_Z, KEYCOND_UP},
         2,
         {{KEYCOND_Z, KEYSTATE_PRESSED}, {KEYCOND_UP, KEYSTATE_PRESSED}},
         false},
        // No key named: nothing failed, nothing matched.
        {"all: empty", {}, 0, {}, true},
        {"one or more: empty", {}, 1, {}, false},
        {"exactly one: empty", {}, 2, {}, false},
        {"unknown judge", {}, 7, {{KEYCOND_Z, KEYSTATE_PRESSED}}, true},
        // The exact direction slots: left and right together is no single direction.
        {"right alone", {KEYCOND_RIGHT, KEYCOND_ANY_DIR}, 0, {{KEYCOND_RIGHT, KEYSTATE_PRESSED}}, true},
        {"any direction", {KEYCOND_ANY_DIR}, 0, {{KEYCOND_ANY_DIR, KEYSTATE_PRESSED}}, true},
        {"neutral",
         {KEYCOND_DIR_NEUTRAL, KEYCOND_ACTION_NEUTRAL},
         0,
         {{KEYCOND_DIR_NEUTRAL, KEYSTATE_PRESSED}, {KEYCOND_ACTION_NEUTRAL, KEYSTATE_PRESSED}},
         true},
        {"last action key", {KEYCOND_F}, 0, {{KEYCOND_F, KEYSTATE_PRESSED}}, true},
    };
    for (const cHeldCase& c : cases)
    {
        // A new input per case starts with its keys up, so only the slots in m_Pressed read as
        // held.
        cInput input;
        for (int nSlot : c.m_Pressed)
        {
            cVector<cInputEvent>& history = nSlot < INPUT_DIR_EVENTS
                                                ? input.m_vDirEvents.At(nSlot)
                                                : input.m_vButtonEvents.At(nSlot - INPUT_DIR_EVENTS);
            history.At(0) = {1, 5};
        }
        cKeyCond keyCond;
        keyCond.m_cJudge = static_cast<unsigned char>(c.m_nJudge);
        for (const auto& [nSlot, nState] : c.m_Slots)
            keyCond.m_vcKey.At(nSlot) = static_cast<unsigned char>(nState);
        EXPECT_EQ(KeyCondHeldNow(input, keyCond), c.m_bHeld) << c.m_pszName;
    }
}

TEST(KeyCondHeldNow, LooksOnlyAtTheNewestRunAndNeverAtLengths)
{
    cInput input;
    // Z was held for a long time and has just been released.
    input.m_vButtonEvents.At(kZHistory).At(0) = {0, 1};
    // The 200-frame press sits at index 1, behind the release, so it must not count as held.
    input.m_vButtonEvents.At(kZHistory).At(1) = {1, 200};
    cKeyCond keyCond;
    keyCond.m_vcKey.At(KEYCOND_Z) = KEYSTATE_PRESSED;
    // A press window that the present run does not meet does not matter.
    keyCond.m_sFrameMin = 30;
    keyCond.m_sFrameMax = 40;
    EXPECT_FALSE(KeyCondHeldNow(input, keyCond));
    // A press of 1 frame is enough, although the window asks for at least 30.
    input.m_vButtonEvents.At(kZHistory).At(0) = {1, 1};
    EXPECT_TRUE(KeyCondHeldNow(input, keyCond));
}

TEST(KeyCondHeldNow, NeverExchangesFrontAndBack)
{
    cInput input;
    // Reading right as left would find this press and return true. KeyCondHeldNow() takes no
    // character, so it has no facing to exchange by.
    input.m_vDirEvents.At(KEYCOND_LEFT).At(0) = {1, 3};
    cKeyCond keyCond;
    keyCond.m_bFrontBack = 1;
    keyCond.m_vcKey.At(KEYCOND_RIGHT) = KEYSTATE_PRESSED;
    EXPECT_FALSE(KeyCondHeldNow(input, keyCond));
}

TEST(KeyCondHeldNow, AShortConditionIsReadAsFarAsItGoes)
{
    cInput input;
    input.m_vButtonEvents.At(kZHistory).At(0) = {1, 3};
    cKeyCond keyCond;
    // Three slots do not reach as far as Z, so its press plays no part, and with no key named
    // nothing fails. The emptied list at the end passes for the same reason.
    keyCond.m_vcKey.assign(3, 0);
    EXPECT_TRUE(KeyCondHeldNow(input, keyCond));
    keyCond.m_vcKey.At(1) = KEYSTATE_PRESSED; // left, not held
    EXPECT_FALSE(KeyCondHeldNow(input, keyCond));
    keyCond.m_vcKey.clear();
    EXPECT_TRUE(KeyCondHeldNow(input, keyCond));
}
