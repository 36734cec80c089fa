// From a stage clear to the next scene: totals and extra lives, ranking positions, the next stage of
// a numbered chain found on disk, the record of a finished world or challenge, the ranking entry.
#include "game/play/game_scene.h"

#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "game/shell/world_map_scene.h"
#include "project/stage.h"
#include "project/system_data.h"
#include "project/world_map_event.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Checks what the play scene does once a stage is cleared, by setting shared game state and
// calling single scene methods, with no game loop running. The fixture saves the system data, the
// progress and several mode flags, moves into an empty temporary folder and puts its own window in
// place of the main one. That window records sound requests and can answer a name request, so the
// tests read results from the state, the files on disk and the sound list. Methods that wait for
// the window run on a second thread while the test thread pumps messages.
std::vector<WPARAM> g_EndSounds;
// What the name-entry request answers; null: the request is left unanswered.
const char* g_lpEntryAnswer = nullptr;

// Windows calls this on the thread that created the window, which is the test thread. Requests
// coming from a game thread are therefore handled only while the test pumps messages, and the
// sound list needs no lock.
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_EndSounds.push_back(wParam);
        return 0;
    }
    if (uMsg == WM_GAME_NAME_ENTRY)
    {
        if (g_lpEntryAnswer)
        {
            // The name is complete before the flag goes up, because the flag is what marks the
            // entry as finished. A longer answer is cut to kEntryNameBytes - 1 characters and
            // still terminated.
            std::snprintf(g_pGameScene.load()->EntryName(), kEntryNameBytes, "%s", g_lpEntryAnswer);
            g_bNameEntryDone = 1;
        }
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Gives each test one player, a fresh progress, an empty current directory and a window of its
// own. What the tests change in the saved globals is put back afterwards, since those globals
// outlive a test.
class cStageEndTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        // The copies must be taken before the assignments below, or TearDown would restore the
        // test's values instead of the earlier ones.
        m_SavedSystem = g_SystemData;
        m_SavedProgress = g_Progress;
        m_nSavedType = g_GameMain.m_nLastTitleMenuKind.load();
        m_nSavedMode = g_GameMain.m_nGameMode.load();
        m_nSavedRanking = g_GameMain.m_nRankingOn.load();
        m_nSavedActive = g_bAppActive.load();
        m_pSavedPage = g_pCurrentWorldPage;
        g_bAppActive = 1;
        g_bTestPlay = 0;
        g_bStartedByEditor = 0;
        g_Progress.Reset();
        g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 0);
        AddPlayer({});

        m_OldCwd = std::filesystem::current_path();
        // The test name in the folder name keeps tests from seeing each other's files. A folder
        // left by an interrupted run under the same name is removed first, because a stray stage
        // file would change which next stage is found.
        m_Folder = std::filesystem::temp_directory_path() /
                   ("mg_stage_end_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        // The tests use relative names such as "chain-2.vexa_779" and "user_data", so the current
        // directory decides where files are looked for and written.
        std::filesystem::current_path(m_Folder);

        WNDCLASSA wc{};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "MgStageEndTest";
        // The result is not checked: from the second test in one process on, the class name is
        // already registered and the call fails, and the existing class with the same procedure
        // serves the new window.
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, "MgStageEndTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_hOldMain = GetMainWindow();
        SetMainWindow(m_hWnd);
        g_EndSounds.clear();
        g_lpEntryAnswer = nullptr;
    }
    void TearDown() override
    {
        // The earlier main window goes back before this one is destroyed, so the global handle
        // does not name a dead window in between.
        SetMainWindow(m_hOldMain);
        // One test destroys the window itself, so the handle may already be invalid here.
        if (m_hWnd && IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        // Windows does not delete a folder that is the current directory of a process, so the old
        // directory is restored before the removal.
        std::filesystem::current_path(m_OldCwd);
        std::filesystem::remove_all(m_Folder);
        g_SystemData = m_SavedSystem;
        g_Progress = m_SavedProgress;
        g_GameMain.m_nLastTitleMenuKind = m_nSavedType;
        g_GameMain.m_nGameMode = m_nSavedMode;
        g_GameMain.m_nRankingOn = m_nSavedRanking;
        g_bAppActive = m_nSavedActive;
        g_pCurrentWorldPage = m_pSavedPage;
        g_bTestPlay = 0;
        g_bStartedByEditor = 0;
        cPlaySceneTest::TearDown();
    }

    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // call returns. The one-byte content does not matter to the name search.
    static void Touch(const std::string& strName) { std::ofstream(strName) << "x"; }

    // A numbered chain "chain-1" whose stem the progress holds.
    void StartChain(int nNext)
    {
        // The stored path keeps the dot after the stem: with "chain." the number 2 leads to files
        // named "chain-2.vexa_" plus digits.
        g_Progress.m_nStageSelect = 1;
        g_Progress.m_strStagePath = "chain.";
        Scene().m_nNextStageNo = nNext;
    }

    // Counts only the requests that the window procedure has already handled. Sounds from another
    // thread need a message pump before they show up here.
    int CountSounds(WPARAM n) const
    {
        int nCount = 0;
        for (WPARAM w : g_EndSounds)
            nCount += w == n ? 1 : 0;
        return nCount;
    }

    HWND m_hWnd = nullptr;
    HWND m_hOldMain = nullptr;
    std::filesystem::path m_OldCwd;
    std::filesystem::path m_Folder;
    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    int m_nSavedType = 0, m_nSavedMode = 0, m_nSavedRanking = 0, m_nSavedActive = 0;
    cWorldMapEventData* m_pSavedPage = nullptr;
};

TEST_F(cStageEndTest, TheNextStageIsTheNewestVersionOfTheNumberedFile)
{
    // Two files carry the number 2, and the one ending in 779 must win over the one ending in 100.
    // No file carries the number 3, which makes stage 2 the end of the files on disk.
    Touch("chain-2.vexa_100");
    Touch("chain-2.vexa_779");
    Touch("named.vexa_500");
    std::string strName;

    StartChain(2);
    EXPECT_EQ(Scene().NextStageFileName(strName, 2), 1);
    EXPECT_EQ(strName, "chain-2.vexa_779");
    EXPECT_EQ(Scene().IsLastStage(2), 0);

    // The string still holds "chain-2.vexa_779" from the search above, so this also shows that a
    // failed search empties it.
    EXPECT_EQ(Scene().NextStageFileName(strName, 3), 0);
    EXPECT_TRUE(strName.empty());
    EXPECT_EQ(Scene().IsLastStage(3), 1);

    // The stage-clear command's own name wins over the number.
    Scene().m_NextStageFile = "named.";
    // Number 3 has just been shown to have no file, so a hit here can come only from the explicit
    // name.
    EXPECT_EQ(Scene().NextStageFileName(strName, 3), 1);
    EXPECT_EQ(strName, "named.vexa_500");
    Scene().m_NextStageFile.clear();

    // No chain, or no next number: no next stage whatever is on disk.
    Scene().m_nNextStageNo = 0;
    // The file for number 2 exists and the argument asks for it, so the 0 comes from
    // m_nNextStageNo alone. The next case restores that number and switches off m_nStageSelect
    // instead.
    EXPECT_EQ(Scene().NextStageFileName(strName, 2), 0);
    g_Progress.m_nStageSelect = 0;
    Scene().m_nNextStageNo = 2;
    EXPECT_EQ(Scene().NextStageFileName(strName, 2), 0);
}

TEST_F(cStageEndTest, ANameTooLongForAPathIsNotFound)
{
    StartChain(2);
    // Even the shortest stem is too long once completed. With ".vexa_" and three digits, 250
    // letters make a name of 259 characters, or 261 with "-2", above the 255 that a single file
    // name may have.
    for (size_t nLen : {250u, 255u, 300u, 5000u})
    {
        g_Progress.m_strStagePath = std::string(nLen, 'a') + ".";
        // Starts filled so that a search which gives up early without clearing its output is
        // caught.
        std::string strName = "left over";
        EXPECT_EQ(Scene().NextStageFileName(strName, 2), 0) << nLen;
        EXPECT_TRUE(strName.empty());
        // The explicit name takes precedence over the number, so this sends the same lengths
        // through the other way of building the name. It is cleared again so that the next round
        // starts with the number.
        Scene().m_NextStageFile = std::string(nLen, 'b') + ".";
        EXPECT_EQ(Scene().NextStageFileName(strName, 2), 0) << nLen;
        Scene().m_NextStageFile.clear();
    }
}

// Lives gained are the new total divided by the step minus the old total divided by the step, each
// rounded down. In the first row, dividing the stage score alone, 3001 / 1000, would give 3
// instead of 4.
TEST_F(cStageEndTest, ExtraLivesFollowTheTruncatedQuotients)
{
    struct cCase
    {
        int m_nOld, m_nStage, m_nStep, m_nLives, m_bOn;
        int m_nWantLives, m_nWantSounds;
    };
    // Sound 15 is expected once per life earned, not per life added: from 98 lives, three steps
    // reach the cap of 99 and still sound three times. Unlimited lives stay as they are without a
    // sound, and a step of 0 must not reach the division.
    const cCase cases[] = {
        {2999, 3001, 1000, 3, 1, 7, 4}, // 2999 to 6000: 6 - 2
        {0, 999, 1000, 3, 1, 3, 0},     // below the first step
        {500, 0, 1000, 3, 1, 3, 0},     // a stage score of 0
        {0, 50000, 0, 3, 1, 3, 0},      // step 0
        {0, 5000, 1000, 3, 0, 3, 0},    // the switch off
        {0, 5000, 1000, cSaveRecord::kUnlimitedLives, 1, cSaveRecord::kUnlimitedLives, 0},
        {0, 3000, 1000, 98, 1, 99, 3}, // at the cap, still noticed
        {0, 1000, 1000, 99, 1, 99, 1},
    };
    for (const cCase& c : cases)
    {
        // The sound count belongs to one row, so the list starts empty each time.
        g_EndSounds.clear();
        g_Progress.m_nScore = c.m_nOld;
        g_Progress.m_nStageScore = c.m_nStage;
        g_Progress.m_nLives = c.m_nLives;
        g_SystemData.m_nClear1Up = c.m_bOn;
        g_SystemData.m_nScorePer1Up = c.m_nStep;
        Scene().AddStageTotals();
        // The stage score joins the total in each row, also where extra lives are switched off or
        // the step is 0.
        EXPECT_EQ(g_Progress.m_nScore, c.m_nOld + c.m_nStage);
        EXPECT_EQ(g_Progress.m_nLives, c.m_nWantLives) << c.m_nOld << "+" << c.m_nStage;
        EXPECT_EQ(CountSounds(15), c.m_nWantSounds) << c.m_nOld << "+" << c.m_nStage;
    }
}

TEST_F(cStageEndTest, TheTotalsAddTheTimeLeftOnlyUnderATimeLimit)
{
    g_PlayerCharas.At(0).m_nHP = 30;
    g_PlayerCharas.At(0).m_nSP = 4;
    Scene().m_nTimeLeft = 70;
    Scene().m_nPlayTime = 1234;
    // The first call runs under a time limit and the second without one. Time left is thus added
    // once, 70, while the play time, HP and SP of player 0 are added twice: 2 * 1234 = 2468, 2 *
    // 30 = 60 and 2 * 4 = 8.
    Scene().m_bNoTimeLimit = 0;
    Scene().AddStageTotals();
    Scene().m_bNoTimeLimit = 1;
    Scene().AddStageTotals();
    EXPECT_EQ(g_Progress.m_nResultTotal[0], 70);
    EXPECT_EQ(g_Progress.m_nResultTotal[1], 2468);
    EXPECT_EQ(g_Progress.m_nResultTotal[2], 60);
    EXPECT_EQ(g_Progress.m_nResultTotal[3], 8);
}

TEST_F(cStageEndTest, AnExtraLifeWhileTheGameIsInactiveEndsWhenTheWindowCloses)
{
    g_Progress.m_nScore = 0;
    // From 0 to 3000 with a step of 1000, three lives are due, so an uninterrupted run would go
    // from 1 to 4.
    g_Progress.m_nStageScore = 3000;
    g_Progress.m_nLives = 1;
    g_SystemData.m_nClear1Up = 1;
    g_SystemData.m_nScorePer1Up = 1000;
    // Set before the thread starts, so that the first life already meets the inactive game.
    g_bAppActive = 0;
    std::atomic<int> bDone{0};
    std::thread game(
        [&]
        {
            Scene().AddStageTotals();
            bDone = 1;
        });
    // The condition stays false, which turns the bounded wait into a fixed period of pumping. It
    // lets the sound request through and gives the thread time to finish wrongly if it does not
    // wait.
    EventuallyTrue(
        [&]
        {
            PumpMessages();
            return false;
        },
        50);
    EXPECT_EQ(bDone.load(), 0); // waits for the player to come back
    EXPECT_EQ(CountSounds(15), 1);
    // What the window does as it closes while the pause thread runs.
    Scene().m_bQuit = 1;
    // The quit flag is raised before the message, so it is already set when WM_QUIT ends the pause
    // thread's wait and the scene goes on.
    PostThreadMessageA(thPause.GetThreadId(), WM_QUIT, 0, 0);
    const bool bEnded = EventuallyTrue(
        [&]
        {
            PumpMessages();
            return bDone.load() != 0;
        },
        kSignalBoundMs);
    EXPECT_TRUE(bEnded);
    // Destroying a joinable std::thread ends the process, and joining one that still waits would
    // hang the run, so the join depends on the flag.
    if (bEnded)
        game.join();
    else
        game.detach();
    // The life in progress stays; the others are dropped with the close.
    EXPECT_EQ(g_Progress.m_nLives, 2);
}

TEST_F(cStageEndTest, RankingPositionsOnlyAtTheLastStageAndNeverForTheEditor)
{
    g_GameMain.m_nGameMode = 0;
    g_GameMain.m_nRankingOn = 1;
    // A criterion counts only if both the system data and the stage allow it. Here the system
    // allows all five and the stage just 0 and 2.
    g_SystemData.m_vRanking.At(0).m_bbCriteria.assign(5, 1);
    g_LoadedStage.m_vnRanking.assign(5, 0);
    g_LoadedStage.m_vnRanking[0] = 1;
    g_LoadedStage.m_vnRanking[2] = 1;
    g_RankSet = cRankTableList();
    Touch("chain-2.vexa_779");

    StartChain(2); // a next stage exists
    // The file for number 2 exists, so this is not the last stage, and each position keeps -1, the
    // value for no position.
    Scene().BeginStageEnd();
    EXPECT_EQ(Scene().m_bAutoRankable, 0);
    EXPECT_EQ(Scene().m_RankPos, cVector<int32_t>(5, -1));

    StartChain(3); // the last one
    g_Progress.m_nScore = 100;
    g_Progress.m_nStageScore = 50;
    Scene().BeginStageEnd();
    // 100 + 50 = 150: the stage score is added to the total before the ranking values are taken.
    EXPECT_EQ(Scene().m_RankValue[0], 150);
    EXPECT_EQ(Scene().m_bAutoRankable, 1);
    EXPECT_NE(Scene().m_RankPos[0], -1);
    EXPECT_EQ(Scene().m_RankPos[1], -1); // the stage does not rank by it
    EXPECT_NE(Scene().m_RankPos[2], -1);
    // One sound for each position gained, criteria 0 and 2. The earlier call with a next stage on
    // disk added none.
    EXPECT_EQ(CountSounds(14), 2);

    // Only the editor flag changes, so the positions gained just above must be reset to -1 by this
    // call.
    g_bStartedByEditor = 1;
    Scene().BeginStageEnd();
    EXPECT_EQ(Scene().m_bAutoRankable, 0);
    EXPECT_EQ(Scene().m_RankPos, cVector<int32_t>(5, -1));
}

TEST_F(cStageEndTest, FinishStageByGameType)
{
    // The cases run on the same progress and build on each other, so their order matters: each one
    // sets again just what the case before has changed. The page is a local object, and TearDown
    // restores the earlier pointer.
    cWorldMapEventData page;
    g_pCurrentWorldPage = &page;
    g_Progress.m_strStagePath = "w.";
    g_Progress.m_strStageName = "w.";
    g_Progress.m_nStageNo = 7;
    g_Progress.m_nPartNo = 2;
    g_Progress.m_nScore = 300;

    // A story world without a next stage: cleared and recorded; back to the map.
    g_GameMain.m_nLastTitleMenuKind = 1;
    StartChain(3);
    // StartChain has just replaced the path with "chain.", so the world's own path is put back
    // before the finish.
    g_Progress.m_strStagePath = "w.";
    EXPECT_EQ(Scene().FinishStage(), SCENE_WORLD_MAP);
    EXPECT_EQ(g_Progress.m_vnStageFlag[7], 1);
    EXPECT_EQ(g_Progress.FindWorldScore("w."), 300);
    // Back on the map the part number reads 2 as before the call, unlike on the way to the title
    // below, where it stays at 3.
    EXPECT_EQ(g_Progress.m_nPartNo, 2);

    // "タイトルへ戻る": the title, the stage number left as the next-stage step set it.
    page.m_nGameClear = 2;
    EXPECT_EQ(Scene().FinishStage(), SCENE_TITLE);
    EXPECT_EQ(g_Cursor.Current().m_nY, 1);
    EXPECT_EQ(g_Progress.m_nPartNo, 3);

    // "2周目へ突入": a new round.
    page.m_nGameClear = 1;
    // The title case left 3 here. Stage flag 7, set by the first finish, must be cleared again by
    // the new round.
    g_Progress.m_nPartNo = 2;
    EXPECT_EQ(Scene().FinishStage(), SCENE_WORLD_MAP);
    EXPECT_EQ(g_Progress.m_vnStageFlag[7], 0);
    EXPECT_EQ(g_Progress.m_nSpare2, 1);

    // A free stage without a chain starts again and forgets a forced start.
    g_GameMain.m_nLastTitleMenuKind = 3;
    // Switches off the chain that StartChain turned on at the top of the test.
    g_Progress.m_nStageSelect = 0;
    g_Progress.m_nRestart = 1;
    EXPECT_EQ(Scene().FinishStage(), SCENE_PLAY);
    EXPECT_EQ(g_Progress.m_nRestart, 0);
    // A chain whose next file is missing: the title.
    StartChain(3);
    EXPECT_EQ(Scene().FinishStage(), SCENE_TITLE);

    // Replay playback: the progress as the replay started.
    g_GameMain.m_nLastTitleMenuKind = 4;
    g_Progress.m_nScore = 40;
    g_Progress.m_nLives = 3;
    // The snapshot holds a score of 40 and 3 lives. Both are changed afterwards, so the checks
    // pass only if the finish really restores them.
    g_Progress.SnapshotStageStart();
    g_Progress.m_nScore = 90;
    g_Progress.m_nLives = 1;
    EXPECT_EQ(Scene().FinishStage(), SCENE_PLAY);
    EXPECT_EQ(g_Progress.m_nScore, 40);
    EXPECT_EQ(g_Progress.m_nLives, 3);

    g_GameMain.m_nLastTitleMenuKind = 5;
    EXPECT_EQ(Scene().FinishStage(), SCENE_STAGE_SELECT);
}

TEST_F(cStageEndTest, AChallengeClearUnlocksTheNextAndIsWrittenToTheChallengeFile)
{
    // The folder is created up front, in the temporary directory, so that the record can be
    // written and read back in each row.
    std::filesystem::create_directories("user_data/challenge");
    g_GameMain.m_nLastTitleMenuKind = 2;
    g_SystemData.m_nChallengeWorlds = 5;
    struct cCase
    {
        int m_nWorld, m_nUnlocked, m_nBest, m_nScore;
        int m_nWantUnlocked, m_nWantBest, m_nWantTotalGain;
    };
    // Clearing the highest unlocked challenge unlocks one more: world 3 with 3 unlocked gives 4,
    // but with 5 unlocked nothing changes. The overall total grows only by the improvement, so 260
    // against a best of 200 adds 60 to the 1000 set below.
    const cCase cases[] = {
        {5, 5, 0, 100, 5, 100, 100}, // the last challenge: never beyond the count
        {3, 3, 0, 100, 4, 100, 100}, {3, 5, 0, 100, 5, 100, 100},
        {2, 5, 200, 200, 5, 200, 0}, // equal to the best: only the cleared flag
        {2, 5, 200, 150, 5, 200, 0}, {2, 5, 200, 260, 5, 260, 60},
    };
    for (const cCase& c : cases)
    {
        g_Progress.Reset();
        g_Progress.m_vStageResult.assign(5, cStageResult());
        g_Progress.m_nStageNo = c.m_nWorld;
        g_Progress.m_nOpenStage = c.m_nUnlocked;
        // Worlds count from 1 and results from 0, so world 3 uses entry 2.
        g_Progress.m_vStageResult[c.m_nWorld - 1].m_nBestScore = c.m_nBest;
        g_Progress.m_nScore = c.m_nScore;
        g_Progress.m_nBestTotal = 1000;
        EXPECT_EQ(Scene().FinishStage(), SCENE_STAGE_SELECT);
        EXPECT_EQ(g_Progress.m_vStageResult[c.m_nWorld - 1].m_nCleared, 1);
        EXPECT_EQ(g_Progress.m_vStageResult[c.m_nWorld - 1].m_nBestScore, c.m_nWantBest);
        EXPECT_EQ(g_Progress.m_nOpenStage, c.m_nWantUnlocked) << "world " << c.m_nWorld;
        EXPECT_EQ(g_Progress.m_nBestTotal, 1000 + c.m_nWantTotalGain);
        // Reading into a fresh record shows that the file was written after the unlock and the
        // best score were updated, not before.
        cSaveRecord written;
        ASSERT_EQ(written.Load("user_data\\challenge\\Challenge.dat"), 1);
        EXPECT_EQ(written.m_nOpenStage, c.m_nWantUnlocked);
        EXPECT_EQ(written.m_vStageResult[c.m_nWorld - 1].m_nBestScore, c.m_nWantBest);
    }
}

TEST_F(cStageEndTest, AChallengeFileThatCannotBeWrittenIsReportedAndPlayGoesOn)
{
    // A file where the folder should be: nothing can be written below it.
    Touch("user_data");
    g_GameMain.m_nLastTitleMenuKind = 2;
    g_SystemData.m_nChallengeWorlds = 3;
    g_Progress.m_vStageResult.assign(3, cStageResult());
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nScore = 10;
    // Must exist before the finish, since it takes the error box that the failed write brings up
    // and keeps its text.
    cErrorBoxAnswer answer;
    EXPECT_EQ(Scene().FinishStage(), SCENE_STAGE_SELECT);
    ASSERT_EQ(answer.m_vTexts.size(), 1u);
    EXPECT_NE(answer.m_vTexts[0].find("Challenge.dat"), std::string::npos);
    // The clear still counts in memory although the file could not be written.
    EXPECT_EQ(g_Progress.m_vStageResult[0].m_nCleared, 1);
}

TEST_F(cStageEndTest, TheRankingEntryTakesTheNameAnsweredOnTheWindowsThread)
{
    g_GameMain.m_nGameMode = 2;
    g_GameMain.m_nRankingOn = 1;
    g_Option.m_nRankMode = 0;
    g_Progress.m_strRankName = "old";
    g_Progress.m_strStagePath = "free.";
    std::filesystem::create_directories("user_data/free");
    g_RankSet = cRankTableList();
    Scene().m_bAutoRankable = 1;
    Scene().m_bRanked = 0;
    // Only criterion 0 has a position, the first place, so the name must appear in entry 0 of
    // table 0.
    Scene().m_RankPos.assign({0, -1, -1, -1, -1});
    Scene().m_RankValue.assign({500, 0, 0, 0, 0});
    g_lpEntryAnswer = "ZED";
    // The result tables that follow the entry end on button 1.
    PlatformTest_Key('Z', TRUE, "");

    std::atomic<int> bDone{0};
    // The name request is answered by the window procedure on this thread, so the registration
    // needs a thread of its own while this one pumps.
    std::thread game(
        [&]
        {
            Scene().RegisterRanking();
            bDone = 1;
        });
    const bool bEnded = EventuallyTrue(
        [&]
        {
            PumpMessages();
            return bDone.load() != 0;
        },
        kSignalBoundMs);
    // Released before the assertion, which leaves the test on failure and would otherwise keep the
    // key down for later tests.
    PlatformTest_Key('Z', FALSE, "");
    ASSERT_TRUE(bEnded);
    game.join();
    // Sounds are sent without waiting: the last may still be queued for this window.
    PumpMessages();
    EXPECT_EQ(Scene().m_bRanked, 1);
    EXPECT_EQ(g_Progress.m_strRankName, "ZED");
    EXPECT_EQ(g_RankSet.m_vTable[0].m_vEntry[0].m_strName, "ZED");
    EXPECT_EQ(CountSounds(16), 1);
    EXPECT_EQ(CountSounds(1), 1) << "the result tables were shown and closed";
    // Once per clear.
    Scene().RegisterRanking();
    EXPECT_EQ(CountSounds(16), 1);
}

TEST_F(cStageEndTest, AnUnansweredNameEntryEndsWhenTheWindowGoesAway)
{
    g_GameMain.m_nGameMode = 2;
    g_GameMain.m_nRankingOn = 1;
    g_Option.m_nRankMode = 2;
    g_Progress.m_strStagePath = "free.";
    std::filesystem::create_directories("user_data/free");
    Scene().m_bAutoRankable = 1;
    Scene().m_RankPos.assign({0, -1, -1, -1, -1});
    Scene().m_RankValue.assign({5, 0, 0, 0, 0});
    g_lpEntryAnswer = nullptr;

    std::atomic<int> bDone{0};
    std::thread game(
        [&]
        {
            Scene().RegisterRanking();
            bDone = 1;
        });
    // The window takes the request but leaves g_bNameEntryDone alone, so the thread should still
    // be waiting after this period of pumping.
    EventuallyTrue(
        [&]
        {
            PumpMessages();
            return false;
        },
        50);
    EXPECT_EQ(bDone.load(), 0);
    // Windows lets only the creating thread destroy a window, so this is done here and not on the
    // game thread. With the window gone no answer can come, and the wait has to end by itself.
    DestroyWindow(m_hWnd);
    const bool bEnded = EventuallyTrue(
        [&]
        {
            PumpMessages();
            return bDone.load() != 0;
        },
        kSignalBoundMs);
    EXPECT_TRUE(bEnded);
    if (bEnded)
        game.join();
    else
        game.detach();
}

TEST_F(cStageEndTest, NothingIsRankedWithoutAPositionOrWithRankingOff)
{
    g_Option.m_nRankMode = 1;
    g_Option.m_strFixedName = "FIX";
    g_RankSet = cRankTableList();
    g_GameMain.m_nRankingOn = 1;
    // Each of the two calls lacks just one condition, first the position and then the ranking
    // switch, so each condition is shown to stop the registration alone.
    Scene().m_bAutoRankable = 0;
    Scene().RegisterRanking();
    g_GameMain.m_nRankingOn = 0;
    Scene().m_bAutoRankable = 1;
    Scene().RegisterRanking();
    EXPECT_EQ(Scene().m_bRanked, 0);
    EXPECT_TRUE(g_EndSounds.empty());
}

} // namespace
