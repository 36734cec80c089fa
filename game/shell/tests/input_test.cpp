// Player input on the null host: polling the keyboard and a joystick driven by the test, with and
// without the key configuration, and the forms derived frame by frame (repeat, one-shot buttons,
// the run-length rings and the command histories).
#include "game/shell/input.h"

#include "game/shell/key_config.h"

#include <gtest/gtest.h>
#include <testhost_window.h>
#include <testsound.h>

#include <climits>
#include <cstddef>
#include <vector>

namespace
{

// Sets keys and a joystick on the test host, or writes m_wDirection and m_wButtons by hand, then
// checks what cInput makes of them. PollDefault and PollKeyConfig overwrite the two words from the
// devices, and m_bInUse of the global g_KeyConfig decides which of the two does the work.
// UpdateRepeat and UpdateTrigger replace the words with what they report, so a test sets them
// again before each call, while RecordHistory and UpdateCommandHistory turn them into runs. Keys,
// joysticks and g_KeyConfig outlive a cInput, so the fixture and the case loops put them back.
const DWORD kCentre = 32767;
// Same order as the default configuration: the four directions, then button bits 0 to 7. Release
// lifts just these keys, so a test that holds another one would leave it down for the next test.
const UINT kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults have m_bInUse at 0; with it set, PollDefault would return 0 and leave the
        // words alone.
        SetDefaultKeyConfig(&g_KeyConfig);
        // The tests call this before PollDefault reads a device. The PollKeyConfig cases do
        // without it, because there the button masks stand in the configuration.
        m_Input.InitJoyButtons();
    }
    void TearDown() override
    {
        Release();
        // Eight is the most a configuration may poll. Joystick 1 is plugged in by the
        // PollKeyConfig cases and is unplugged nowhere but here.
        for (UINT j = 0; j < 8; ++j)
            PlatformTest_SetJoystick(j, FALSE, kCentre, kCentre, 0);
        SetDefaultKeyConfig(&g_KeyConfig);
    }

    static void Hold(std::initializer_list<UINT> keys)
    {
        // The keys stay down across polls until Release, so several frames can be polled after one
        // Hold.
        for (UINT vk : keys)
            PlatformTest_Key(vk, TRUE, "");
    }
    static void Release()
    {
        for (UINT vk : kKeys)
            PlatformTest_Key(vk, FALSE, "");
    }

    cInput m_Input;
};

TEST_F(InputTest, ConstructionLeavesEveryHistoryZeroedAndTheReplayWordsFirst)
{
    cInput input;
    // Pins the layout: the two words must stay the first four bytes of the object, direction
    // before buttons.
    EXPECT_EQ(offsetof(cInput, m_wDirection), 0u);
    EXPECT_EQ(offsetof(cInput, m_wButtons), 2u);
    EXPECT_EQ(input.m_wDirection | input.m_wButtons | input.m_wRawDirections, 0);
    // Direction histories 0 to 8 stand for one exact value of the direction bits and 9 for any
    // direction; button history 0 is for no button and 1 to 8 for button bits 0 to 7.
    ASSERT_EQ(input.m_vDirEvents.size(), 10u);
    ASSERT_EQ(input.m_vButtonEvents.size(), 9u);
    for (const auto* lpList : {&input.m_vDirEvents, &input.m_vButtonEvents})
        for (const auto& history : *lpList)
        {
            ASSERT_EQ(history.size(), 32u);
            for (const cInputEvent& e : history)
                EXPECT_EQ(e.m_nState | e.m_nFrames, 0);
        }
    for (const auto& ring : input.m_aRings)
        for (const cInputRun& run : ring)
            EXPECT_EQ(run.m_wValue | run.m_nFrames, 0);
    EXPECT_EQ(input.m_bJoyPresent | input.m_nJoyRetry | input.m_bTriggerPending, 0);
    input.ClearDirection();
    // Neutral is 5, the middle of the keypad, not 0.
    EXPECT_EQ(input.m_nNumDir, 5);
}

TEST_F(InputTest, PollDefaultTakesTheJoystickFirstAndTheKeyboardForWhatItDidNotGive)
{
    // The expected numbers start at 5, with 1 off for left, 1 on for right, 3 off for up and 3 on
    // for down. Up and left give 5 - 3 - 1 = 1, and opposite keys cancel out to 5. Direction and
    // buttons fall back to the keyboard separately: a stick held left hides VK_RIGHT, yet 'X'
    // still counts when the joystick has no button down.
    struct cCase
    {
        const char* pszName;
        bool bPlugged;
        DWORD dwX, dwY, dwButtons;
        std::vector<UINT> keys;
        WORD wDirection;
        int nNumDir;
        WORD wButtons;
    } cases[] = {
        {"Nothing", true, kCentre, kCentre, 0, {}, 0, 5, 0},
        {"XAt10000IsLeft", true, 10000, kCentre, 0, {}, INPUT_LEFT, 4, 0},
        {"XAt10001IsNothing", true, 10001, kCentre, 0, {}, 0, 5, 0},
        {"XAt55535IsRight", true, 55535, kCentre, 0, {}, INPUT_RIGHT, 6, 0},
        {"XAt55534IsNothing", true, 55534, kCentre, 0, {}, 0, 5, 0},
        {"YAt10000IsUp", true, kCentre, 10000, 0, {}, INPUT_UP, 2, 0},
        {"YAt55535IsDown", true, kCentre, 55535, 0, {}, INPUT_DOWN, 8, 0},
        {"StickUpLeft", true, 0, 0, 0, {}, INPUT_LEFT | INPUT_UP, 1, 0},
        {"StickDownRight", true, 65535, 65535, 0, {}, INPUT_RIGHT | INPUT_DOWN, 9, 0},
        {"StickWinsOverKeys", true, 0, kCentre, 0, {VK_RIGHT, VK_DOWN}, INPUT_LEFT, 4, 0},
        {"KeysWhenTheStickIsCentred",
         true,
         kCentre,
         kCentre,
         0,
         {VK_RIGHT, VK_DOWN},
         INPUT_RIGHT | INPUT_DOWN,
         9,
         0},
        {"OppositeKeysBothCount",
         true,
         kCentre,
         kCentre,
         0,
         {VK_LEFT, VK_RIGHT},
         INPUT_LEFT | INPUT_RIGHT,
         5,
         0},
        {"AllFourKeys", false, 0, 0, 0, {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}, 15, 5, 0},
        {"KeysWithoutAJoystick", false, 0, 0, 0, {VK_UP}, INPUT_UP, 2, 0},
        {"JoystickButtonsWinOverKeys", true, kCentre, kCentre, 4 | 128, {'Z'}, 0, 5, 4 | 128},
        {"KeyButtonsWhenTheStickHasNone", true, kCentre, kCentre, 0, {'Z', 'F'}, 0, 5, 1 | 128},
        {"EveryButtonKey", false, 0, 0, 0, {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'}, 0, 5, 255},
        {"StickDirectionAndKeyButtons", true, 0, kCentre, 0, {VK_RIGHT, 'X'}, INPUT_LEFT, 4, 2},
        {"JoystickButtonsBeyondTheMasks", true, kCentre, kCentre, 256, {}, 0, 5, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A new object for each case, because a case without a joystick starts the retry wait. On
        // a shared object the next plugged-in case would still be waiting and would see the
        // keyboard alone.
        cInput input;
        input.InitJoyButtons();
        PlatformTest_SetJoystick(0, c.bPlugged, c.dwX, c.dwY, c.dwButtons);
        for (UINT vk : c.keys)
            PlatformTest_Key(vk, TRUE, "");
        // The return value 1 says that this poll did the work. The 60 is the frame rate, from
        // which the wait after a failed joystick is taken.
        EXPECT_EQ(input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, 60), 1);
        EXPECT_EQ(input.m_wDirection, c.wDirection);
        EXPECT_EQ(input.m_nNumDir, c.nNumDir);
        EXPECT_EQ(input.m_wButtons, c.wButtons);
        EXPECT_EQ(input.m_bJoyPresent, c.bPlugged ? 1 : 0);
        // Lifted inside the loop, or the keys of this case would count in the next.
        Release();
    }

    // Left and right held: the keypad number of polling is 5, that of the direction bits 4.
    Hold({VK_LEFT, VK_RIGHT});
    m_Input.PollDefault(0, POLL_KEYBOARD, 60);
    EXPECT_EQ(m_Input.m_wDirection, 3);
    EXPECT_EQ(m_Input.m_nNumDir, 5);
    EXPECT_EQ(m_Input.GetNumDir(), 4);

    // The joystick alone leaves what the keyboard would have given; in use, the key configuration
    // takes over and nothing changes.
    PlatformTest_SetJoystick(0, TRUE, kCentre, kCentre, 0);
    m_Input.PollDefault(0, POLL_JOYSTICK, 60);
    // Left and right are still down from the Hold above, so 0 shows that the keyboard was not
    // asked.
    EXPECT_EQ(m_Input.m_wDirection, 0);
    g_KeyConfig.m_bInUse = 1;
    PlatformTest_SetJoystick(0, TRUE, 0, 0, 1);
    // The stick stands in the upper left corner with a button down, so a poll that went ahead
    // would give direction 5 and button 1 instead of leaving both words at 0.
    EXPECT_EQ(m_Input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, 60), 0);
    EXPECT_EQ(m_Input.m_wDirection, 0);
    EXPECT_EQ(m_Input.m_wButtons, 0);
}

// The failed poll sets the counter to twice the rate, and that many polls go by before the
// joystick is asked again. At rate 30, poll 0 fails, polls 1 to 60 still give the keyboard's
// direction and poll 61 reads the stick.
TEST_F(InputTest, AFailedJoystickIsTriedAgainAfterTwiceTheFrameRate)
{
    for (int nRate : {60, 30})
    {
        SCOPED_TRACE(nRate);
        cInput input;
        input.InitJoyButtons();
        PlatformTest_SetJoystick(0, FALSE, 0, 0, 0);
        // Down stays held through the whole pass, so each poll shows its source: down means the
        // keyboard, left the stick.
        Hold({VK_DOWN});
        input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, nRate);
        EXPECT_EQ(input.m_bJoyPresent, 0);
        EXPECT_EQ(input.m_nJoyRetry, 2 * nRate);
        EXPECT_EQ(input.m_wDirection, INPUT_DOWN) << "meanwhile the keyboard counts";

        PlatformTest_SetJoystick(0, TRUE, 0, kCentre, 0); // plugged in: left
        for (int i = 0; i < 2 * nRate; ++i)
        {
            input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, nRate);
            ASSERT_EQ(input.m_wDirection, INPUT_DOWN) << "frame " << i;
        }
        input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, nRate);
        EXPECT_EQ(input.m_wDirection, INPUT_LEFT);
        EXPECT_EQ(input.m_bJoyPresent, 1);

        // A joystick pulled out while present is missed at once and waits again.
        PlatformTest_SetJoystick(0, FALSE, 0, 0, 0);
        input.PollDefault(0, POLL_JOYSTICK | POLL_KEYBOARD, nRate);
        EXPECT_EQ(input.m_wDirection, INPUT_DOWN);
        // The loss sets the full wait again, not what was left of an earlier one.
        EXPECT_EQ(input.m_nJoyRetry, 2 * nRate);
        Release();
    }
}

// One entry of a configuration.
cKeyConfigEntry Entry(int nDevice, WORD wCode)
{
    // Devices 0 to 7 are joysticks, with a button mask or an axis code; the default layout has
    // device 8, the keyboard, with a virtual key code. The last field is the unused word.
    return cKeyConfigEntry{nDevice, wCode, 0};
}

// Entries 0 to 3 are left, right, up and down, and entry 4 + n sets button bit n. m_nCount limits
// the buttons but not the directions: a count of 6 leaves entries 4 and 5, so 'Z', 'X' and 'C'
// together give 3. Unlike PollDefault, opposite directions do not cancel out here: left beats
// right and up beats down.
TEST_F(InputTest, PollKeyConfigReadsTheControlsTheConfigurationMaps)
{
    EXPECT_EQ(m_Input.PollKeyConfig(1, 60), 0) << "not in use";

    // On a joystick, codes 256, 512, 1024 and 2048 in the direction entries mean X low, X high, Y
    // low and Y high, with the limits 10000 and 55535 of PollDefault. One bit of a mask is enough:
    // buttons 8 meet the mask 12 of entry 5, which sets button bit 1, value 2.
    struct cCase
    {
        const char* pszName;
        std::vector<std::pair<int, cKeyConfigEntry>> changes; // entry, replacement
        int nCount;
        int nJoysticks;
        bool bPlugged;
        DWORD dwX, dwY, dwButtons;
        std::vector<UINT> keys;
        WORD wDirection;
        int nNumDir;
        WORD wButtons;
    } cases[] = {
        {"Nothing", {}, 12, 1, true, kCentre, kCentre, 0, {}, 0, 5, 0},
        {"LeftWinsOverRight", {}, 12, 1, false, 0, 0, 0, {VK_LEFT, VK_RIGHT}, INPUT_LEFT, 4, 0},
        {"UpWinsOverDown",
         {},
         12,
         1,
         false,
         0,
         0,
         0,
         {VK_UP, VK_DOWN, VK_RIGHT},
         INPUT_UP | INPUT_RIGHT,
         3,
         0},
        {"Buttons", {}, 12, 1, false, 0, 0, 0, {'Z', 'V', 'F'}, 0, 5, 1 | 8 | 128},
        {"EntryCountOf4HasNoButtons", {}, 4, 1, false, 0, 0, 0, {'Z', 'X', VK_DOWN}, INPUT_DOWN, 8, 0},
        {"EntryCountOf6HasTwoButtons", {}, 6, 1, false, 0, 0, 0, {'Z', 'X', 'C'}, 0, 5, 3},
        {"EntryCountOf0StillHasDirections", {}, 0, 1, false, 0, 0, 0, {'Z', VK_LEFT}, INPUT_LEFT, 4, 0},
        {"StickAxes",
         {{0, Entry(0, 256)}, {1, Entry(0, 512)}, {2, Entry(0, 1024)}, {3, Entry(0, 2048)}},
         12,
         1,
         true,
         65535,
         10000,
         0,
         {},
         INPUT_RIGHT | INPUT_UP,
         3,
         0},
        {"StickAxisThresholds",
         {{0, Entry(0, 256)}, {1, Entry(0, 512)}, {2, Entry(0, 1024)}, {3, Entry(0, 2048)}},
         12,
         1,
         true,
         10001,
         55534,
         0,
         {},
         0,
         5,
         0},
        {"StickAxisNotMetIsAButtonMask",
         {{0, Entry(0, 256)}},
         12,
         1,
         true,
         kCentre,
         kCentre,
         256,
         {},
         INPUT_LEFT,
         4,
         0},
        {"StickButtonMasks",
         {{4, Entry(0, 2)}, {5, Entry(0, 12)}},
         12,
         1,
         true,
         kCentre,
         kCentre,
         8,
         {},
         0,
         5,
         2},
        {"StickAndKeyboardTogether",
         {{0, Entry(0, 256)}},
         12,
         1,
         true,
         0,
         kCentre,
         0,
         {VK_RIGHT},
         INPUT_LEFT,
         4,
         0},
        {"JoystickEntryWithoutAJoystick", {{4, Entry(0, 1)}}, 12, 1, false, 0, 0, 1, {'Z', 'X'}, 0, 5, 2},
        {"JoystickEntryThatIsNotPolled", {{4, Entry(1, 1)}}, 12, 1, true, 0, 0, 1, {'Z'}, 0, 5, 0},
        {"NoJoystickPolled", {{0, Entry(0, 256)}}, 12, 0, true, 0, 0, 0, {VK_RIGHT}, INPUT_RIGHT, 6, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The changes of the last case would otherwise pile up, as each case replaces only a few
        // entries.
        SetDefaultKeyConfig(&g_KeyConfig);
        for (const auto& change : c.changes)
            g_KeyConfig.m_aEntries[change.first] = change.second;
        g_KeyConfig.m_nCount = c.nCount;
        g_KeyConfig.m_nJoysticks = c.nJoysticks;
        g_KeyConfig.m_bInUse = 1;
        PlatformTest_SetJoystick(0, c.bPlugged, c.dwX, c.dwY, c.dwButtons);
        // Joystick 1 has its stick in the corner and 16 buttons down, so reading it when
        // m_nJoysticks is 1 or 0 would show in the results.
        PlatformTest_SetJoystick(1, TRUE, 0, 0, 0xFFFF);
        for (UINT vk : c.keys)
            PlatformTest_Key(vk, TRUE, "");
        cInput input;
        // Stale bits in both words show that the poll replaces them rather than adding to them.
        input.m_wDirection = 0xFF;
        input.m_wButtons = 0xFF;
        EXPECT_EQ(input.PollKeyConfig(1, 60), 1);
        EXPECT_EQ(input.m_wDirection, c.wDirection);
        EXPECT_EQ(input.m_nNumDir, c.nNumDir);
        EXPECT_EQ(input.m_wButtons, c.wButtons);
        // With the configuration in use PollDefault steps aside, so calling both polls in a frame
        // reads the devices once.
        EXPECT_EQ(input.PollDefault(0, POLL_KEYBOARD, 60), 0);
        Release();
    }
}

// Right is held from frame 0 to 30, released on 31 and pressed again on 32; up joins on frame 5
// and is held to the end.
TEST_F(InputTest, UpdateRepeatReportsAPressAtOnceThenAfterTheDelayAtEveryInterval)
{
    // Delay 18, interval 6, counted for each direction by itself. Right, pressed on 0, comes again
    // on 18, 24 and 30; pressed again on 32 it would be due on 50, after the loop. Up, pressed on
    // 5, comes on 23, 29 and 35, undisturbed by the release of right.
    m_Input.SetRepeat(18, 6);
    std::vector<int> right, up;
    for (int nFrame = 0; nFrame < 40; ++nFrame)
    {
        // Written anew each frame, since UpdateRepeat leaves the reported bits here and not the
        // held ones.
        m_Input.m_wDirection =
            static_cast<WORD>((nFrame == 31 ? 0 : INPUT_RIGHT) | (nFrame >= 5 ? INPUT_UP : 0));
        m_Input.UpdateRepeat();
        if (m_Input.m_wDirection & INPUT_RIGHT)
            right.push_back(nFrame);
        if (m_Input.m_wDirection & INPUT_UP)
            up.push_back(nFrame);
    }
    EXPECT_EQ(right, (std::vector<int>{0, 18, 24, 30, 32}));
    EXPECT_EQ(up, (std::vector<int>{5, 23, 29, 35}));
    // Four bits for each frame, taken before the repeat filter: right and up are 2 | 4 = 6, so the
    // word is 0x6666 although the last frames reported nothing.
    EXPECT_EQ(m_Input.m_wRawDirections, INPUT_RIGHT * 0x1111 | INPUT_UP * 0x1111)
        << "the raw bits of 4 frames";

    // A turn from right to left is a change; an interval of 0 never repeats.
    cInput input;
    // Left is new on frame 2, so with a delay of 2 its repeat would be due on frame 4; the
    // interval of 0 suppresses it.
    input.SetRepeat(2, 0);
    std::vector<WORD> reported;
    for (WORD w : {INPUT_RIGHT, INPUT_RIGHT, INPUT_LEFT, INPUT_LEFT, INPUT_LEFT, INPUT_LEFT, INPUT_LEFT})
    {
        input.m_wDirection = w;
        input.UpdateRepeat();
        reported.push_back(input.m_wDirection);
    }
    EXPECT_EQ(reported, (std::vector<WORD>{INPUT_RIGHT, 0, INPUT_LEFT, 0, 0, 0, 0}));
}

// After a report, masked buttons are withheld until a frame has none of them down. With mask 3,
// holding 1, then 3, then 2 reports only the first 1: button 2 was down before button 1 went up,
// so it has to be released and pressed again.
TEST_F(InputTest, UpdateTriggerReportsOnePressUntilEveryMaskedButtonIsUp)
{
    struct cFrame
    {
        WORD wHeld;
        WORD wReported;
    };
    struct cCase
    {
        const char* pszName;
        WORD wMask;
        std::vector<cFrame> frames;
    } cases[] = {
        {"HeldForTenFrames",
         3,
         {{1, 1}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}},
        {"SecondButtonWhileTheFirstIsHeld", 3, {{1, 1}, {3, 0}, {2, 0}, {0, 0}, {2, 2}, {2, 0}}},
        {"BothOnOneFrameAreReportedTogether", 3, {{3, 3}, {3, 0}, {0, 0}, {1, 1}}},
        {"ButtonsOutsideTheMaskPassAsRead", 3, {{1 | 16, 1 | 16}, {1 | 16, 16}, {16, 16}, {1, 1}}},
        {"MaskZeroMeansAllEight", 0, {{128, 128}, {128, 0}, {128 | 4, 0}, {0, 0}, {4, 4}}},
        {"ReleasedForOneFrameIsEnough", 1, {{1, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1}}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The withheld state lasts between calls. The first case ends with its button still down,
        // and on a shared object the first press of the next case would be swallowed.
        cInput input;
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            input.m_wButtons = c.frames[i].wHeld;
            input.UpdateTrigger(c.wMask);
            EXPECT_EQ(input.m_wButtons, c.frames[i].wReported) << "frame " << i;
        }
    }
}

// Ring 0 holds directions and ring 1 buttons. An unchanged value lengthens the current run and a
// new one moves to the next place. Going 2 frames back passes the run of value 2 (1 frame) and
// ends in the run of value 1 (2 frames), so the answer is 1. A negative distance gives the newest
// value.
TEST_F(InputTest, RecordHistoryKeepsRunsThatGetPastInputWalksBack)
{
    // Direction: 0 for 3 frames, 1 for 2, 2 for 1; buttons 4 throughout.
    for (WORD w : {0, 0, 0, 1, 1, 2})
    {
        m_Input.m_wDirection = w;
        m_Input.m_wButtons = 4;
        m_Input.RecordHistory();
    }
    const std::pair<int, WORD> past[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {5, 0}, {6, 0}, {100, 0}, {-1, 2}};
    for (const auto& p : past)
        EXPECT_EQ(m_Input.GetPastInput(0, p.first), p.second) << p.first << " frames back";
    EXPECT_EQ(m_Input.m_anRingPos[0], 2);
    EXPECT_EQ(m_Input.m_aRings[0][0].m_nFrames, 3) << "the zeroed ring's first run is continued";
    EXPECT_EQ(m_Input.GetPastInput(1, 0), 4);
    EXPECT_EQ(m_Input.GetPastInput(1, 5), 4);
    EXPECT_EQ(m_Input.GetPastInput(1, 6), 0) << "before the buttons' first run";
    // The buttons began with 4, which differs from the zeroed run at place 0, so their first run
    // went to place 1 and the empty one stayed behind it.
    EXPECT_EQ(m_Input.m_anRingPos[1], 1);

    // Forty runs of one frame each: the ring keeps the last 32, and looking further back than they
    // reach gives the oldest of them.
    cInput input;
    for (WORD w = 1; w <= 40; ++w)
    {
        input.m_wDirection = w;
        input.RecordHistory();
    }
    EXPECT_EQ(input.GetPastInput(0, 0), 40);
    // Value 40 is 0 frames back, so 31 back is 40 - 31 = 9, the oldest run left.
    EXPECT_EQ(input.GetPastInput(0, 31), 9);
    EXPECT_EQ(input.GetPastInput(0, 32), 9);
    EXPECT_EQ(input.GetPastInput(0, INT_MAX), 9);
    EXPECT_EQ(input.m_anRingPos[0], 40 % 32);

    // Run counts stop at the largest int.
    input.m_aRings[0][input.m_anRingPos[0]].m_nFrames = INT_MAX - 1;
    input.RecordHistory();
    input.RecordHistory();
    EXPECT_EQ(input.m_aRings[0][input.m_anRingPos[0]].m_nFrames, INT_MAX);
    EXPECT_EQ(input.GetPastInput(0, INT_MAX - 1), 40);

    input.ClearHistory();
    // The positions go back to 0 with the runs, so a following value 0 lengthens the first run as
    // on a new object.
    EXPECT_EQ(input.m_anRingPos[0] | input.m_anRingPos[1], 0);
    for (const auto& ring : input.m_aRings)
        for (const cInputRun& run : ring)
            EXPECT_EQ(run.m_wValue | run.m_nFrames, 0);
}

// Each history holds state 1 while its condition is true and 0 otherwise, newest run first.
// Directions are compared whole, so 5 counts for history 5 and not for left; buttons are tested
// bit by bit, so 3 counts for both button 0 and button 1. Bit 0 over the seven frames reads 0 1 1
// 0 0 0 0, which gives 4 frames off, 2 on, 1 off.
TEST_F(InputTest, UpdateCommandHistoryKeepsARunHistoryPerControlState)
{
    using cRuns = std::vector<std::pair<int, int>>; // the newest runs, (state, frames)
    // Reads from the front without a bounds check of its own; n may be at most the 32 runs a
    // history holds.
    auto newest = [](const cVector<cInputEvent>& history, size_t n)
    {
        cRuns runs;
        for (size_t i = 0; i < n; ++i)
            runs.emplace_back(history[i].m_nState, history[i].m_nFrames);
        return runs;
    };
    const WORD kDirections[] = {0, 0, 1, 1, 1, 5, 0};
    const WORD kButtons[] = {0, 1, 3, 2, 0, 0, 128};
    for (size_t i = 0; i < std::size(kDirections); ++i)
    {
        m_Input.m_wDirection = kDirections[i];
        m_Input.m_wButtons = kButtons[i];
        m_Input.UpdateCommandHistory();
    }
    const auto& dir = m_Input.m_vDirEvents;
    EXPECT_EQ(newest(dir[0], 4), (cRuns{{1, 1}, {0, 4}, {1, 2}, {0, 0}})) << "no direction";
    EXPECT_EQ(newest(dir[1], 4), (cRuns{{0, 2}, {1, 3}, {0, 2}, {0, 0}})) << "exactly left";
    EXPECT_EQ(newest(dir[5], 4), (cRuns{{0, 1}, {1, 1}, {0, 5}, {0, 0}})) << "exactly left and up";
    EXPECT_EQ(newest(dir[3], 2), (cRuns{{0, 7}, {0, 0}})) << "up alone never";
    EXPECT_EQ(newest(dir[9], 4), (cRuns{{0, 1}, {1, 4}, {0, 2}, {0, 0}})) << "any direction";
    const auto& btn = m_Input.m_vButtonEvents;
    EXPECT_EQ(newest(btn[0], 5), (cRuns{{0, 1}, {1, 2}, {0, 3}, {1, 1}, {0, 0}})) << "no button";
    EXPECT_EQ(newest(btn[1], 4), (cRuns{{0, 4}, {1, 2}, {0, 1}, {0, 0}})) << "button 0";
    EXPECT_EQ(newest(btn[2], 4), (cRuns{{0, 3}, {1, 2}, {0, 2}, {0, 0}})) << "button 1";
    EXPECT_EQ(newest(btn[8], 3), (cRuns{{1, 1}, {0, 6}, {0, 0}})) << "button 7";

    // Forty changes keep 32 runs, the oldest dropped; counts stop at the largest int.
    for (int i = 0; i < 40; ++i)
    {
        // Odd passes give 2, so the last pass, 39, leaves history 2 with a new run of state 1.
        m_Input.m_wDirection = static_cast<WORD>(i % 2 ? 2 : 0);
        m_Input.UpdateCommandHistory();
    }
    EXPECT_EQ(dir[2].size(), 32u);
    EXPECT_EQ(newest(dir[2], 1), (cRuns{{1, 1}}));
    // History 2 was off for the 7 frames above and the first pass made that run 8 long. A count of
    // 1 in the last place shows that it was pushed out.
    EXPECT_EQ(dir[2][31].m_nFrames, 1) << "no run of the start is left";
    // Direction 2 is still set, so the two updates lengthen this run, the second one at the limit.
    m_Input.m_vDirEvents[2][0].m_nFrames = INT_MAX - 1;
    m_Input.UpdateCommandHistory();
    m_Input.UpdateCommandHistory();
    EXPECT_EQ(dir[2][0].m_nFrames, INT_MAX);

    // The reset empties the runs but keeps the shape of a new object, 10 and 9 histories of 32
    // runs.
    m_Input.ResetCommandHistory();
    ASSERT_EQ(m_Input.m_vDirEvents.size(), 10u);
    ASSERT_EQ(m_Input.m_vButtonEvents.size(), 9u);
    for (const auto* lpList : {&m_Input.m_vDirEvents, &m_Input.m_vButtonEvents})
        for (const auto& history : *lpList)
        {
            ASSERT_EQ(history.size(), 32u);
            for (const cInputEvent& e : history)
                EXPECT_EQ(e.m_nState | e.m_nFrames, 0);
        }
}

TEST_F(InputTest, GetNumDirLaysTheDirectionsOutLikeAKeypad)
{
    // Up is the row 1 2 3 and down the row 7 8 9. With opposite bits set, left and up win: 3 gives
    // 4, 12 gives 2 and 15 gives 1, where polling the four keys gives 5.
    const std::pair<WORD, int> cases[] = {{0, 5},  {1, 4}, {2, 6}, {3, 4}, {4, 2},  {8, 8},
                                          {12, 2}, {5, 1}, {9, 7}, {6, 3}, {10, 9}, {15, 1}};
    for (const auto& c : cases)
    {
        m_Input.m_wDirection = c.first;
        EXPECT_EQ(m_Input.GetNumDir(), c.second) << "bits " << c.first;
    }
}

} // namespace
