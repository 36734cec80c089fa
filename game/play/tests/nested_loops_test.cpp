// The frame loops that run while the game thread waits: the pause thread's frames, delay and key
// wait on its own copy of the controls, its end when the window closes, the extra-life notices, and
// the result thread's tables.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/play/tests/support/scene_loop_fixture.h"
#include "game/play/thread_handoff.h"
#include "game/shell/game_window.h"
#include "project/system_data.h"

#include <gtest/gtest.h>
#include <testhost.h>

namespace
{

using playtest::kKeyButton4;
using playtest::kKeyConfirm;

class cNestedLoopTest : public playtest::cSceneLoopTest
{
protected:
    void SetUp() override
    {
        cSceneLoopTest::SetUp();
        AddPlayer({});
    }

    // A timer that counts the frames drawn while the scene is frozen.
    cMsgWin& AddFrameCounter()
    {
        Scene().m_MsgWins.push_back(MakeWaitTimer(1000));
        return Scene().m_MsgWins.back();
    }

    void StartPauseThread()
    {
        StartGameThread([this] { m_nHandOff = RunHandOff(thPause, &cGameScene::PauseThreadProc, &Scene()); });
    }
    void StartResultThread()
    {
        StartGameThread(
            [this] { m_nHandOff = RunHandOff(g_ResultThread, &cGameScene::ResultThreadProc, &Scene()); });
    }

    // What the window does when it is closed while the pause thread runs.
    void CloseWindowDuringWait(bool bPostQuit)
    {
        Scene().SetQuit();
        if (bPostQuit)
            PostThreadMessageA(thPause.GetThreadId(), WM_QUIT, 0, 0);
    }

    std::atomic<int> m_nHandOff{-1};
};

TEST_F(cNestedLoopTest, AFrameWaitDrawsItsFramesWhileTheStageStandsStill)
{
    for (int nFrames : {0, 1, 30})
    {
        Scene().m_MsgWins.clear();
        cMsgWin& counter = AddFrameCounter();
        Scene().SetMsgWait(4, 0, nFrames, 0);
        StartPauseThread();
        ASSERT_TRUE(JoinGameThread()) << nFrames;
        EXPECT_EQ(Scene().m_Wait.m_nFrames, -1) << nFrames;
        EXPECT_EQ(1000 - counter.m_nFrames, nFrames) << "frames drawn";
        EXPECT_FALSE(thPause.IsRunning());
    }
}

TEST_F(cNestedLoopTest, AKeyWaitEndsOnAFreshPressAfterItsDelayOnly)
{
    struct cCase
    {
        int m_nKind;
        WPARAM m_nSound;
    };
    // A message's wait ends with the message sound, any other with the confirm sound.
    for (const cCase& c : {cCase{1, 12}, cCase{0, 1}})
    {
        Scene().m_bHoldButtons = 0;
        Sounds().clear();
        // The game's own controls, which the wait must leave as they are.
        g_Inputs.At(0).m_wButtons = 0x40;
        g_Inputs.At(0).m_wDirection = 2;
        // A message's wait starts late: a press held from before it is no fresh press then, however
        // long it is held.
        const bool bDelayed = c.m_nKind == 1;
        Key(kKeyConfirm, bDelayed);
        Scene().SetMsgWait(c.m_nKind, 1, 0, 0);
        EXPECT_EQ(Scene().m_Wait.m_nDelay, bDelayed ? 10 : 0);
        StartPauseThread();
        // The delay runs down a frame at a time; the frame after it is the first to look at the keys.
        ASSERT_TRUE(PumpFrames(bDelayed ? 11 : 1)) << c.m_nKind;
        EXPECT_EQ(Scene().m_Wait.m_nDelay, 0) << c.m_nKind;
        ASSERT_TRUE(PumpFrames(5)) << c.m_nKind;
        EXPECT_FALSE(GameThreadDone());

        // The release is seen by a frame, so that the press after it is a fresh one.
        Key(kKeyConfirm, false);
        ASSERT_TRUE(PumpFrames(2)) << c.m_nKind;
        EXPECT_FALSE(GameThreadDone());
        Key(kKeyConfirm, true);
        ASSERT_TRUE(JoinGameThread()) << c.m_nKind;
        Key(kKeyConfirm, false);

        EXPECT_EQ(CountSounds(c.m_nSound), 1) << c.m_nKind;
        EXPECT_EQ(Scene().m_bHoldButtons, 1);
        EXPECT_EQ(g_Inputs.At(0).m_wButtons, 0x40);
        EXPECT_EQ(g_Inputs.At(0).m_wDirection, 2);
    }
}

TEST_F(cNestedLoopTest, ClosingTheWindowDuringAMessageWaitEndsThePauseThread)
{
    // With the window's WM_QUIT at once: on a clock that stands still the grace time never passes,
    // so the thread's end is the quit's doing. Without it, by itself after its grace time: the clock
    // moves only while the quitting thread sleeps between its looks at the queue (its frames do not
    // sleep), so it has gone on for exactly its grace when it ends.
    for (const bool bPostQuit : {true, false})
    {
        Scene().m_bQuit = 0;
        Scene().SetMsgWait(1, 1, 0, 0);
        StartPauseThread();
        // The message's delay has run out: its frames run.
        ASSERT_TRUE(PumpFrames(11));
        EXPECT_EQ(Scene().m_Wait.m_nDelay, 0);
        FreezeClock(!bPostQuit);
        const DWORD dwStart = GetTickCount();
        CloseWindowDuringWait(bPostQuit);
        ASSERT_TRUE(JoinGameThreadOnFrozenClock()) << bPostQuit;
        if (!bPostQuit)
        {
            EXPECT_EQ(GetTickCount() - dwStart, 2000u);
        }
        EXPECT_FALSE(thPause.IsRunning());
        PlatformTest_UseRealClock();
    }
    // Once the window is closing, no wait starts: the caller goes on at once.
    StartPauseThread();
    ASSERT_TRUE(JoinGameThread());
    EXPECT_EQ(m_nHandOff.load(), 0);
}

TEST_F(cNestedLoopTest, AnInactiveApplicationDrawsNothingYetTheWaitEndsWithTheWindow)
{
    g_bAppActive = 0;
    Scene().SetMsgWait(4, 0, 5, 0);
    StartPauseThread();
    PumpFor(100);
    EXPECT_FALSE(GameThreadDone());
    EXPECT_EQ(Scene().m_Wait.m_nFrames, 5);
    // The quit ends it, not its grace time, which never passes on a clock that stands still.
    FreezeClock(false);
    CloseWindowDuringWait(true);
    ASSERT_TRUE(JoinGameThreadOnFrozenClock());
    EXPECT_EQ(Scene().m_Wait.m_nFrames, 5);
}

TEST_F(cNestedLoopTest, EachExtraLifeStopsTheStageForItsNotice)
{
    g_Progress.m_nScore = 2999;
    g_Progress.m_nStageScore = 3001; // 2999 to 6000: four lives
    g_Progress.m_nLives = 97;
    g_SystemData.m_nClear1Up = 1;
    g_SystemData.m_nScorePer1Up = 1000;
    cMsgWin& counter = AddFrameCounter();
    StartGameThread([this] { Scene().AddStageTotals(); });
    // The bound is the notices' 120 frames, each given far more than a loaded machine under the
    // thread checker needs.
    ASSERT_TRUE(JoinGameThread(4 * 30 * 250));
    EXPECT_EQ(g_Progress.m_nLives, 99);
    EXPECT_EQ(CountSounds(15), 4);
    EXPECT_EQ(1000 - counter.m_nFrames, 4 * 30) << "frames drawn";
    // Every notice is gone again; the windows that were there stay.
    ASSERT_EQ(Scene().m_MsgWins.size(), 1u);
    EXPECT_EQ(&Scene().m_MsgWins.front(), &counter);
    EXPECT_EQ(Closes(), 0);
}

TEST_F(cNestedLoopTest, AnExtraLifeAfterTheWindowClosedDropsTheRestAndClosesAgain)
{
    g_Progress.m_nScore = 0;
    g_Progress.m_nStageScore = 3000;
    g_Progress.m_nLives = 1;
    g_SystemData.m_nClear1Up = 1;
    g_SystemData.m_nScorePer1Up = 1000;
    Scene().m_bQuit = 1;
    StartGameThread([this] { Scene().AddStageTotals(); });
    ASSERT_TRUE(JoinGameThread());
    EXPECT_EQ(g_Progress.m_nLives, 2);
    EXPECT_EQ(CountSounds(15), 1);
    EXPECT_TRUE(Scene().m_MsgWins.empty());
    PumpFor(20);
    EXPECT_EQ(Closes(), 1);
}

TEST_F(cNestedLoopTest, TheResultThreadSwitchesTablesWithButton4AndEndsOnButton1)
{
    const int nMode = 1;
    g_GameMain.m_nGameMode = nMode;
    g_GameMain.m_nRankingOn = 1;
    g_SystemData.m_vRanking.resize(3);
    struct cCase
    {
        std::vector<unsigned char> m_Tables;
        int m_nStart, m_nShown, m_nAfterSwitch;
        int m_nSwitchSounds;
    };
    const cCase cases[] = {
        // From a table the mode does not rank by to the next that it does, then round the end.
        {{0, 0, 1, 0, 1}, 1, 2, 4, 1},
        {{1, 0, 1, 0, 0}, 2, 2, 0, 1},
        // A single table: button 4 switches nothing and plays nothing.
        {{0, 0, 0, 1, 0}, 0, 3, 3, 0},
    };
    for (const cCase& c : cases)
    {
        g_SystemData.m_vRanking[nMode].m_nRankingOn = 1;
        g_SystemData.m_vRanking[nMode].m_bbCriteria.assign(c.m_Tables.begin(), c.m_Tables.end());
        g_Progress.m_nResultIndex = c.m_nStart;
        Scene().m_RankPos.assign({0, -1, 3, -1, -1});
        Sounds().clear();
        StartResultThread();
        // The first table is chosen before the first frame.
        ASSERT_TRUE(PumpFrames(1));
        EXPECT_EQ(g_Progress.m_nResultIndex, c.m_nShown);
        PumpFor(20);
        Key(kKeyButton4, true);
        // The switch sounds, then the next table is chosen before the frame that shows it.
        if (c.m_nSwitchSounds)
        {
            ASSERT_TRUE(PumpUntil([&] { return CountSounds(6) > 0; }, 3 * kSignalBoundMs)) << c.m_nShown;
        }
        ASSERT_TRUE(PumpFrames(2));
        EXPECT_EQ(g_Progress.m_nResultIndex, c.m_nAfterSwitch) << "from " << c.m_nShown;
        // Held on, it switches no more.
        ASSERT_TRUE(PumpFrames(3));
        Key(kKeyButton4, false);
        // A button counts again once every button has been up for a frame.
        ASSERT_TRUE(PumpFrames(2));
        EXPECT_EQ(CountSounds(6), c.m_nSwitchSounds);
        EXPECT_FALSE(GameThreadDone());
        Key(kKeyConfirm, true);
        ASSERT_TRUE(JoinGameThread());
        Key(kKeyConfirm, false);
        EXPECT_EQ(m_nHandOff.load(), 1);
        EXPECT_EQ(CountSounds(1), 1);
        EXPECT_EQ(g_Progress.m_nResultIndex, c.m_nAfterSwitch);
    }
}

TEST_F(cNestedLoopTest, TheResultThreadEndsWithTheWindow)
{
    g_SystemData.m_vRanking.resize(3);
    StartResultThread();
    ASSERT_TRUE(PumpFrames(3));
    EXPECT_FALSE(GameThreadDone());
    // The window's close asks the thread to end, again and again as the thread's own quit does (the
    // first request fails while the thread has no queue yet).
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            PostThreadMessageA(g_ResultThread.GetThreadId(), WM_QUIT, 0, 0);
            return GameThreadDone();
        }));
    ASSERT_TRUE(JoinGameThread());
    Scene().m_bQuit = 1;
    StartResultThread();
    ASSERT_TRUE(JoinGameThread());
}

} // namespace
