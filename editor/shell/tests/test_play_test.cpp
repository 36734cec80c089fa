// Test play on the null host: the search for the game program among the programs of the folder
// (this build's own and small fixtures with their own string tables, read as data, never run), the
// stored path, the checks before a start with their messages, the start through the shell with the
// stage path as the whole command line, and the running guard on the driven clock across the wrap
// of the millisecond clock.
#include "editor/shell/editor_app.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/test_play.h"
#include "editor/shell/tests/stage_wnd_fixture.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace stagetest;

class TestPlay : public cStageWndTest
{
protected:
    void TearDown() override
    {
        PlatformTest_UseRealClock();
        cStageWndTest::TearDown();
    }
    // A shell script that leaves its arguments and its folder in a file when it runs.
    void MakeScript(const std::string& strName, const std::string& strMarker)
    {
        MakeFile(strName,
                 "#!/bin/sh\nprintf '%s|%s' \"$*\" \"$(pwd)\" > '" + m_Root + "/" + strMarker + "'\n", 0755);
    }
    // Polls for the file a started program writes. The bound counts real sleeps rather than
    // GetTickCount, which stands still while the manual clock is on.
    bool WaitForFile(const std::string& strName)
    {
        for (int i = 0; i < kBoundSleeps; ++i)
        {
            if (ExistsLinux(strName) && !ReadAll(strName).empty())
                return true;
            Sleep(1);
        }
        return false;
    }
    // The manual clock drives the window's timers too, the error box answerer's among them: while
    // it stands still, a box stays up. A command that must open no box runs on the stopped clock, so
    // the guard reads exactly the time the test set; only should it not have come back after the
    // bound does a second thread move the clock on, so the answerer ends the box and the test
    // fails instead of hanging.
    void CommandOnStoppedClock(int nId) { CommandWithClockThread(nId, kBoundSleeps); }
    // A command that opens a box runs while a second thread moves the clock on from the start. The
    // guard's answer cannot change meanwhile: a later reading only lies further past the launch.
    void CommandOnRunningClock(int nId) { CommandWithClockThread(nId, 0); }
    void CommandWithClockThread(int nId, int nIdleSleeps)
    {
        std::atomic<bool> bDone{false};
        std::thread driver(
            [&]
            {
                for (int i = 0; !bDone.load(); ++i)
                {
                    if (i >= nIdleSleeps)
                        PlatformTest_AdvanceClock(10);
                    Sleep(1);
                }
            });
        Command(nId);
        bDone = true;
        driver.join();
    }
    static constexpr int kBoundSleeps = 20000;
    // A stage with a hero saved at its current-version path, open and changed, with one undo step.
    void MakeReadyStage()
    {
        MakeOpenStage("data\\vexa\\a.vexa_779");
        g_StageDoc.m_bStageChanged = 1;
        g_StageDoc.m_bCommonChanged = 1;
    }
};

TEST_F(TestPlay, TheSearchReadsTheFolderProgramsAndRunsNone)
{
    // Real programs of this build: the game's string 1 is "GAME", the editor's is not; a script
    // with the execute bit and a cut-off copy of the game are no programs to read.
    fs::create_symlink(MG_GAME_PROGRAM, Folder() / "Game");
    fs::create_symlink(MG_GAME_PROGRAM, Folder() / "Second");
    fs::create_symlink(MG_EDITOR_PROGRAM, Folder() / "Editor");
    MakeScript("Autorun", "ran.txt");
    {
        std::ifstream in(MG_GAME_PROGRAM, std::ios::binary);
        std::string strHead(65536, '\0');
        in.read(strHead.data(), static_cast<std::streamsize>(strHead.size()));
        MakeFile("Broken", strHead, 0755);
    }
    g_PrjOption.m_nAutoGamePath = 1;
    char szFound[MAX_PATH] = "old";
    EXPECT_EQ(FindGameProgram(szFound), 1);
    EXPECT_STREQ(szFound, "Game.exe") << "the first of the two games as the folder lists them";
    Sleep(200);
    EXPECT_FALSE(ExistsLinux("ran.txt")) << "a program is read, never run";

    fs::remove(Folder() / "Game");
    EXPECT_EQ(FindGameProgram(szFound), 1);
    EXPECT_STREQ(szFound, "Second.exe");
    fs::remove(Folder() / "Second");
    std::strcpy(szFound, "old");
    EXPECT_EQ(FindGameProgram(szFound), 0);
    EXPECT_STREQ(szFound, "");

    // The stored path, used while the search is off, must name a file.
    g_PrjOption.m_nAutoGamePath = 0;
    g_PrjOption.m_strGamePath = "Autorun.exe";
    EXPECT_EQ(FindGameProgram(szFound), 1);
    EXPECT_STREQ(szFound, "Autorun.exe");
    g_PrjOption.m_strGamePath = "Gone.exe";
    EXPECT_EQ(FindGameProgram(szFound), 0);
    EXPECT_STREQ(szFound, "");

    // No program: the message, before anything is saved.
    MakeReadyStage();
    Open();
    cErrorBoxAnswer errors;
    Command(ID_TEST_PLAY_F5);
    ASSERT_EQ(errors.m_vTexts.size(), 1u);
    EXPECT_NE(errors.m_vTexts[0].find("ゲームプログラムが見つかりません！"), std::string::npos);
    EXPECT_EQ(g_bTestPlayRunning, 0);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 1);
}

TEST_F(TestPlay, TheSearchTakesTheFirstProgramWhoseStringOneIsExactlyGame)
{
    // Fixture programs built with their own string tables (tests/fixtures/), under the names the
    // folder lists them by.
    struct cCase
    {
        const char* pszName;
        std::vector<std::pair<const char*, const char*>> vPrograms; // fixture, name in the folder
        const char* pszFound;
    };
    const cCase cases[] = {
        {"GAME", {{"game_upper", "Play"}}, "Play.exe"},
        {"small letters", {{"game_lower", "Play"}}, ""},
        {"a space after it", {{"game_space", "Play"}}, ""},
        {"GAME as string 2, no string 1", {{"no_string_one", "Play"}}, ""},
        {"no string table", {{"no_strings", "Play"}}, ""},
        {"another language", {{"other_language", "Play"}}, ""},
        {"the game among the others",
         {{"game_lower", "A"},
          {"game_space", "B"},
          {"no_strings", "C"},
          {"game_upper", "D"},
          {"other_language", "E"}},
         "D.exe"},
        {"two games",
         {{"game_upper", "Second"}, {"game_upper", "First"}, {"game_lower", "Early"}},
         "First.exe"},
    };
    g_PrjOption.m_nAutoGamePath = 1;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const fs::path folder = Folder() / c.pszName;
        fs::create_directory(folder);
        for (const auto& [pszFixture, pszAs] : c.vPrograms)
            fs::create_symlink(fs::path(MG_SEARCH_FIXTURE_DIR) / pszFixture, folder / pszAs);
        ASSERT_TRUE(SetCurrentDirectoryA(c.pszName));
        char szFound[MAX_PATH] = "old";
        EXPECT_EQ(FindGameProgram(szFound), *c.pszFound ? 1 : 0);
        EXPECT_STREQ(szFound, c.pszFound);
        ASSERT_TRUE(SetCurrentDirectoryA(".."));
        EXPECT_FALSE(fs::exists(folder / "ran.txt")) << "a program is read, never run";
    }

    // The fixtures do leave their mark when something runs them, so none of the searches above did.
    fs::create_symlink(fs::path(MG_SEARCH_FIXTURE_DIR) / "game_upper", Folder() / "Play");
    ASSERT_GT(
        reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "Play.exe", "marked", nullptr, SW_SHOW)),
        32);
    ASSERT_TRUE(WaitForFile("ran.txt"));
    EXPECT_NE(ReadAll("ran.txt").find("|marked"), std::string::npos) << ReadAll("ran.txt");
}

TEST_F(TestPlay, EveryFailedCheckLeavesTheStageAndTheRunningFlagAsTheyWere)
{
    MakeScript("Start", "started.txt");
    g_PrjOption.m_nAutoGamePath = 0;
    g_PrjOption.m_strGamePath = "Start.exe";
    struct cCase
    {
        const char* pszName;
        std::function<void()> prepare;
        const char* pszText;
    };
    const cCase cases[] = {
        {"no path", [] { g_StageDoc.m_strPath.clear(); },
         "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！"},
        {"no player", [] { g_Stage.m_vChara.assign(g_Stage.m_vChara.size(), cEdChara()); },
         "プレイヤーが配置されていません！"},
        {"a failing save", [] { PlatformTest_FailWrites("data\\vexa", PLATFORMTEST_FAIL_WRITE); },
         "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！"},
        {"a failing common palette", [] { PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_OPEN); },
         "data\\CommonPalette.cjorp の保存に失敗しました！"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        MakeReadyStage();
        Open();
        g_StageDoc.InitUndo(10, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
        PlaceBlock(3, 3, 2);
        m_pWnd->PushUndo(LAYER_BLOCK);
        c.prepare();
        g_bActive = 1;
        cErrorBoxAnswer errors;
        Command(ID_TEST_PLAY_KEY);
        PlatformTest_ClearWriteFaults();
        ASSERT_FALSE(errors.m_vTexts.empty());
        EXPECT_NE(errors.m_vTexts.back().find(c.pszText), std::string::npos) << errors.m_vTexts.back();
        EXPECT_EQ(g_bTestPlayRunning, 0);
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 1);
        EXPECT_EQ(g_bActive, 1) << "nothing was started";
        EXPECT_FALSE(ExistsLinux("started.txt"));
        m_pWnd.reset();
    }
}

TEST_F(TestPlay, AStartSavesTheStageAndGuardsAgainstASecondOne)
{
    MakeScript("Start", "started.txt");
    g_PrjOption.m_nAutoGamePath = 0;
    g_PrjOption.m_strGamePath = "Start.exe";
    MakeReadyStage();
    PlaceBlock(8, 8, 6);
    Open();
    m_pWnd->PushUndo(LAYER_BLOCK);
    // Close to the wrap of the millisecond clock.
    PlatformTest_UseManualClock(0xFFFFFFFFu - 1000u);
    g_bActive = 1;
    {
        cErrorBoxAnswer errors;
        CommandOnStoppedClock(ID_TEST_PLAY_F5);
        EXPECT_TRUE(errors.m_vTexts.empty()) << errors.m_vTexts[0];
    }
    EXPECT_EQ(g_bTestPlayRunning, 1);
    EXPECT_EQ(g_bActive, 0);
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 0) << "the history is emptied until the game ends";
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
    EXPECT_EQ(g_StageDoc.m_bCommonChanged, 0);
    EXPECT_TRUE(Exists("data/CommonPalette.cjorp"));
    ASSERT_TRUE(WaitForFile("started.txt"));
    EXPECT_EQ(ReadAll("started.txt"), "data\\vexa\\a.vexa_779|" + m_Root);
    cStage saved;
    ASSERT_TRUE(saved.Load("data\\vexa\\a.vexa_779"));
    EXPECT_EQ(saved.m_vBlock[static_cast<size_t>(saved.CellIndex(8, 8))].m_sGraphic, 6);

    // Within 3000 ms (across the wrap) a second request is the same one: nothing, no message. A
    // start would clear g_bActive again, whether the shell started the program or not.
    PlatformTest_AdvanceClock(2500);
    g_bActive = 1;
    {
        cErrorBoxAnswer errors;
        CommandOnStoppedClock(ID_TEST_PLAY_F5);
        EXPECT_TRUE(errors.m_vTexts.empty()) << errors.m_vTexts[0];
    }
    EXPECT_EQ(g_bActive, 1) << "nothing was started";
    EXPECT_EQ(g_bTestPlayRunning, 1);
    // Later, while the game still runs: refused with the message.
    PlatformTest_AdvanceClock(1000);
    {
        cErrorBoxAnswer errors;
        CommandOnRunningClock(ID_TEST_GAME);
        ASSERT_EQ(errors.m_vTexts.size(), 1u);
        EXPECT_NE(errors.m_vTexts[0].find("二重起動はできません！"), std::string::npos);
    }
    EXPECT_EQ(g_bActive, 1) << "nothing was started";
    EXPECT_EQ(g_bTestPlayRunning, 1);

    // The game's end notice; then the whole game starts without a stage argument.
    COPYDATASTRUCT cds{NOTICE_GAME_ENDED, 0, nullptr};
    g_AppWnd.OnCopyData(&cds);
    EXPECT_EQ(g_bTestPlayRunning, 0);
    fs::remove(Folder() / "started.txt");
    {
        cErrorBoxAnswer errors;
        CommandOnStoppedClock(ID_TB_TEST_GAME);
        EXPECT_TRUE(errors.m_vTexts.empty()) << errors.m_vTexts[0];
    }
    EXPECT_EQ(g_bTestPlayRunning, 1);
    EXPECT_EQ(g_bActive, 0);
    ASSERT_TRUE(WaitForFile("started.txt"));
    EXPECT_EQ(ReadAll("started.txt"), "|" + m_Root);
}

TEST_F(TestPlay, AProgramThatCannotBeStartedIsReported)
{
    MakeFile("Plain", "not a program", 0644);
    g_PrjOption.m_nAutoGamePath = 0;
    g_PrjOption.m_strGamePath = "Plain";
    Open();
    g_bActive = 1;
    cErrorBoxAnswer errors;
    Command(ID_TEST_GAME_ITEM);
    ASSERT_EQ(errors.m_vTexts.size(), 1u);
    EXPECT_NE(errors.m_vTexts[0].find("ゲームプログラムが呼び出せません！"), std::string::npos);
    EXPECT_EQ(g_bTestPlayRunning, 0);
    EXPECT_EQ(g_bActive, 0);
}

} // namespace
