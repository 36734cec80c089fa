// The pause menu and the retry menu as the player uses them: the cursor over the entries the play
// mode offers, what each entry does, cancel, and the single stage played on its own.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/play/scene_positions.h"
#include "game/play/tests/support/scene_loop_fixture.h"
#include "game/shell/startup.h"
#include "project/system_data.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using playtest::kKeyCancel;
using playtest::kKeyConfirm;

// A value outside the states the handlers lead to here (1 and 7) and the menus' own (3 and 5), so
// finding 4 afterwards shows that the saved state was put back. The saved sub-state 1 differs in
// the same way from the 0 that OpenMenu sets.
constexpr int kSavedState = 4;
constexpr int kSavedSubState = 1;

// Drives a single state handler frame by frame through m_pfnState, on a stage with one player.
// Each test sets the switches for the entries it needs, opens the menu and presses keys through
// Tap and Choose.
class cMenuStateTest : public playtest::cSceneLoopTest
{
protected:
    void SetUp() override
    {
        cSceneLoopTest::SetUp();
        g_SystemData.m_vstrTerm.resize(29);
        const char* texts[] = {"しゅうりょう",   "つづける", "リトライ",
                               "マップへもどる", "リトライ", "マップへ戻る"};
        // Terms 19 to 24 receive the six texts. The retry menu's position check starts from term
        // 23, the second "リトライ".
        for (int i = 0; i < 6; ++i)
            g_SystemData.m_vstrTerm[19 + i] = texts[i];
        // The tests mark this stage as cleared through entry 1 of these results or through
        // m_vnStageFlag[2], depending on the play mode.
        g_Progress.m_vStageResult.assign(5, cStageResult());
        g_Progress.m_nStageNo = 2;
        // With these switches off, story mode offers just quit (row 0) and continue (row 1); a
        // test turns on what it needs before the first frame.
        g_SystemData.m_nStoryRetryInPause = 0;
        g_SystemData.m_nStoryMapInPause = 0;
        g_SystemData.m_nChallengeRetryInPause = 0;
        g_GameMain.m_nGameMode = 0;
        g_GameMain.m_nLastTitleMenuKind = 1;
        g_GameMain.m_nRequestedScene = SCENE_PLAY;
        AddPlayer({});
        OpenMenu(3);
    }

    // The menu as the pause key leaves it: the interrupted state saved, sub-state 0.
    void OpenMenu(int nState)
    {
        Scene().m_nState = nState;
        Scene().m_nSubState = 0;
        Scene().m_nSavedState = kSavedState;
        Scene().m_nSavedSubState = kSavedSubState;
        // Cleared here so that a 1 seen later must have been set by the handler.
        Scene().m_bHoldButtons = 0;
    }

    void Handler(void (cGameScene::*pfnState)()) { m_pfnState = pfnState; }

    // One frame with the key held, then one with it released (a direction counts on the frame it
    // changes, a button once until it is let go).
    void Tap(UINT vk)
    {
        Key(vk, true);
        RunFrame(m_pfnState);
        Key(vk, false);
        // A key that closes the menu changes the state, so the release frame is run only while a
        // menu state (3 or 5) is still current; otherwise the handler would run once more after
        // its menu had ended.
        if (Scene().m_nState == 3 || Scene().m_nState == 5)
            RunFrame(m_pfnState);
    }

    // The first frame of the menu, nDown rows down, then the key.
    void Choose(int nDown, UINT vk = kKeyConfirm)
    {
        RunFrame(m_pfnState);
        for (int i = 0; i < nDown; ++i)
            Tap(VK_DOWN);
        // No frame follows the release, unlike in Tap, so the tests see the state exactly as the
        // key's own frame left it.
        Key(vk, true);
        RunFrame(m_pfnState);
        Key(vk, false);
        PumpMessages();
    }

    int Row() const { return g_Cursor.Current().m_nY; }

    void (cGameScene::*m_pfnState)() = &cGameScene::MenuState;
};

TEST_F(cMenuStateTest, ContinueAndCancelReturnToTheInterruptedState)
{
    struct cCase
    {
        const char* m_pszWhat;
        UINT m_vk;
        WPARAM m_nSound;
    };
    for (const cCase& c : {cCase{"continue", kKeyConfirm, 1}, cCase{"cancel", kKeyCancel, 2}})
    {
        OpenMenu(3);
        // Both cases share one fixture, and the check of the total below must count this case's
        // sounds alone.
        Sounds().clear();
        RunFrame(m_pfnState);
        EXPECT_EQ(Row(), 1) << "the menu opens on continue";
        EXPECT_EQ(Scene().m_nState, 3);
        Choose(0, c.m_vk);
        EXPECT_EQ(Scene().m_nState, kSavedState) << c.m_pszWhat;
        EXPECT_EQ(Scene().m_nSubState, kSavedSubState) << c.m_pszWhat;
        EXPECT_EQ(Scene().m_bHoldButtons, 1) << c.m_pszWhat;
        EXPECT_EQ(CountSounds(c.m_nSound), 1) << c.m_pszWhat;
        // Together with the line above, this shows that opening the menu and idling in it play
        // nothing.
        EXPECT_EQ(Sounds().size(), 1u) << c.m_pszWhat;
    }
}

TEST_F(cMenuStateTest, TheCursorRunsOverTheEntriesThePlayModeOffers)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nMode;
        int m_bCleared;
        int m_nDown;
        int m_nWantState;
        int m_nWantScene;
    };
    // The cursor starts on row 1. With three rows, two steps down go 1, 2, 0 and reach quit; with
    // two rows, one step is enough. In the last case retry stays off, so the map comes directly
    // after continue, one step down.
    const cCase cases[] = {
        // Story with every optional entry off: quit and continue only, so one row down wraps to quit.
        {"story, options off", 0, 1, 1, 7, SCENE_TITLE},
        // Challenge and free play: at most three rows; two down from continue wraps to quit.
        {"challenge", 1, 1, 2, 7, SCENE_TITLE},
        {"free", 2, 0, 2, 7, SCENE_TITLE},
        // Story in a cleared world with the way back allowed: the fourth row.
        {"story, cleared, map allowed", 0, 1, 1, 7, SCENE_WORLD_MAP},
    };
    for (const cCase& c : cases)
    {
        g_GameMain.m_nGameMode = c.m_nMode;
        // The case before has left its own request here.
        g_GameMain.m_nRequestedScene = SCENE_PLAY;
        g_Progress.m_vnStageFlag[2] = c.m_bCleared;
        g_Progress.m_vStageResult[1].m_nCleared = c.m_bCleared;
        g_SystemData.m_nChallengeRetryInPause = c.m_nMode == 1;
        g_SystemData.m_nStoryMapInPause = c.m_nWantScene == SCENE_WORLD_MAP;
        OpenMenu(3);
        Choose(c.m_nDown);
        EXPECT_EQ(Scene().m_nState, c.m_nWantState) << c.m_pszWhat;
        EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), c.m_nWantScene) << c.m_pszWhat;
        // An upper bound, not the exact number: story can offer four entries, the other modes
        // three.
        EXPECT_LE(cCmd::CountEnabled(Scene().m_PauseMenu), c.m_nMode == 0 ? 4 : 3) << c.m_pszWhat;
    }
}

TEST_F(cMenuStateTest, QuitGoesToTheTitleOnThePlayedModeOrClosesASingleStage)
{
    // Differs from the 1 given in SetUp, so row 2 below has to come from this value.
    g_GameMain.m_nLastTitleMenuKind = 2;
    Choose(1); // quit and continue: one row down wraps to quit
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(Scene().m_nSubState, 0);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_TITLE);
    EXPECT_EQ(Row(), 2) << "the title menu opens on the mode played";
    EXPECT_EQ(CountSounds(1), 1);
    // Messages are pumped before the closes are counted, so that a close request still in the
    // queue would be noticed.
    PumpFor(10);
    EXPECT_EQ(Closes(), 0);

    g_bTestPlay = 1;
    // Put back after the first half asked for the title; it must then stay unchanged, since a
    // single stage ends by closing the window.
    g_GameMain.m_nRequestedScene = SCENE_PLAY;
    OpenMenu(3);
    Choose(1);
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_PLAY) << "no title to go back to";
    PumpFor(10);
    EXPECT_EQ(Closes(), 1);
}

TEST_F(cMenuStateTest, BackToTheMapKeepsTheMissRestoreAndMarksTheWorldLeft)
{
    g_Progress.m_vnStageFlag[2] = 1;
    g_SystemData.m_nStoryMapInPause = 1;
    g_Progress.m_nScore = 700;
    g_Progress.SnapshotStageStart();
    // Points gained after the snapshot; leaving for the map must drop them and return to 700.
    g_Progress.m_nScore = 1234;
    Choose(1); // quit, continue, map
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(Scene().m_nSubState, 0);
    EXPECT_EQ(Scene().m_bHoldButtons, 1);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_WORLD_MAP);
    EXPECT_EQ(g_Progress.m_nReturned, 1);
    EXPECT_EQ(g_Progress.m_nScore, 700) << "the world score as the stage began";
}

TEST_F(cMenuStateTest, TheIdleFrameCentresTheMenuAndPutsTheCursorOnItsRow)
{
    g_Progress.m_vnStageFlag[2] = 1;
    g_SystemData.m_nStoryRetryInPause = 1;
    g_SystemData.m_nStoryMapInPause = 1;
    RunFrame(m_pfnState);
    // The longest text has seven characters: a window of eight cells centred on 320.
    EXPECT_EQ(g_PauseMenuPos.m_nX, 320 - 8 * 16 / 2);
    // The top stays at 272 and each row is 16 dots high, so the cursor is at 288 on row 1 and at
    // 304 on row 2.
    EXPECT_EQ(g_PauseMenuPos.m_nY, 272);
    EXPECT_EQ(g_Cursor.Current().m_nPixelX, g_PauseMenuPos.m_nX);
    EXPECT_EQ(g_Cursor.Current().m_nPixelY, 272 + 16);
    Tap(VK_DOWN);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(g_Cursor.Current().m_nPixelY, 272 + 32);
    EXPECT_EQ(Scene().m_nState, 3);
}

TEST_F(cMenuStateTest, RetryRestoresTheProgressAndStartsTheStageAgain)
{
    g_GameMain.m_nGameMode = 1;
    g_Progress.m_vStageResult[1].m_nCleared = 1;
    g_SystemData.m_nChallengeRetryInPause = 1;
    g_Progress.m_nLives = 3;
    g_Progress.m_nScore = 500;
    g_Progress.m_vnCommonVar[7] = 70;
    g_Progress.SnapshotStageStart();
    // Every value now differs from the snapshot, so 3, 500 and 70 can come back only through the
    // restore.
    g_Progress.m_nLives = 2;
    g_Progress.m_nScore = 900;
    g_Progress.m_vnCommonVar[7] = 71;
    // Any number but zero would do: the 0 expected at the end shows that the set-up ran within the
    // confirming frame.
    Scene().m_nFrame = 345;
    Choose(1); // quit, continue, retry
    EXPECT_EQ(Scene().m_nState, 1);
    EXPECT_EQ(Scene().m_nSubState, 0);
    EXPECT_EQ(Scene().m_bHoldButtons, 1);
    EXPECT_EQ(g_Progress.m_nLives, 3);
    EXPECT_EQ(g_Progress.m_nScore, 500);
    EXPECT_EQ(g_Progress.m_vnCommonVar[7], 70);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_PLAY);
    EXPECT_EQ(CountSounds(1), 1);
    EXPECT_EQ(Scene().m_nFrame, 0) << "the stage set up again";
}

// The same fixture with the other handler. The base SetUp opens the menu in state 3, so it is
// opened again in state 5 once the handler is changed.
class cRetryMenuTest : public cMenuStateTest
{
protected:
    void SetUp() override
    {
        cMenuStateTest::SetUp();
        Handler(&cGameScene::RetryMenuState);
        OpenMenu(5);
    }
};

TEST_F(cRetryMenuTest, BackToTheMapMarksTheWorldLeft)
{
    RunFrame(m_pfnState);
    EXPECT_EQ(Row(), 0) << "the menu opens on retry";
    EXPECT_EQ(g_RetryMenuPos.m_nX, GetMenuLeft(320, 23, 2, 1));
    EXPECT_EQ(g_Cursor.Current().m_nPixelX, g_RetryMenuPos.m_nX);
    // Row 0 lies at the menu's top, with no row height added.
    EXPECT_EQ(g_Cursor.Current().m_nPixelY, 272);
    Choose(1);
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(Scene().m_nSubState, 0);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_WORLD_MAP);
    EXPECT_EQ(g_Progress.m_nReturned, 1);
    // The step down to the map entry does not play sound 1, so the single count belongs to the
    // confirm.
    EXPECT_EQ(CountSounds(1), 1);
}

TEST_F(cRetryMenuTest, RetryStartsTheStageAgain)
{
    Scene().m_nFrame = 345;
    Choose(0);
    EXPECT_EQ(Scene().m_nState, 1);
    EXPECT_EQ(Scene().m_bHoldButtons, 1) << "the press does not carry into play";
    EXPECT_EQ(CountSounds(1), 1);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_PLAY);
    EXPECT_EQ(Scene().m_nFrame, 0) << "the stage set up again";
}

// Unlike the pause menu, this one has no interrupted state to return to on cancel: it stays open
// in state 5 and makes no sound.
TEST_F(cRetryMenuTest, CancelDoesNothing)
{
    Choose(0, kKeyCancel);
    EXPECT_EQ(Scene().m_nState, 5);
    EXPECT_TRUE(Sounds().empty());
}

} // namespace
