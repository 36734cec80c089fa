// The game's threaded stage load over stage files that the editor's writer made.
#include "game/files/stage_load.h"

#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "game/files/replay_stage.h"
#include "project/build_settings.h"
#include "project/palette_context.h"
#include "project/project_notice.h"
#include "support/game_project.h"

#include "testsupport/dialog_script.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
using filestest::cGameFilesTest;

const char kStage[] = "data\\vexa\\Stage.vexa";
const char kStage779[] = "data\\vexa\\Stage.vexa_779";
const char kStage154[] = "data\\vexa\\Stage.vexa_154";
const std::string kMark("\x15\xCD\x5B\x07", 4);

std::string Linux(const char* pszPath)
{
    std::string str = pszPath;
    std::replace(str.begin(), str.end(), '\\', '/');
    return str;
}

template <class T> T Occupied(int nGraphic)
{
    T entry;
    entry.m_sGraphic = static_cast<short>(nGraphic);
    return entry;
}

class StageLoadTest : public cGameFilesTest
{
protected:
    void SetUp() override
    {
        cGameFilesTest::SetUp();
        CreateDirectoryA("data", nullptr);
        CreateDirectoryA("data\\vexa", nullptr);
        g_StagePath = "unchanged";
    }

    // A stage with a hero and an enemy, written as the editor writes it, in the given version.
    static void WriteStage(const char* pszPath, int nVersion = 779,
                           const std::function<void(cStage&)>& fill = nullptr)
    {
        const cRecordBuild saved = g_RecordBuild;
        SetEditorRecordBuild();
        const int nSavedVersion = g_nCurrentVersion;
        {
            cStage stage;
            stage.m_strName = "テスト";
            stage.m_nTimeLimit = nVersion;
            stage.m_vBlock[stage.CellIndex(5, 0)] = Occupied<cEdBlock>(3);
            stage.m_vBlock[stage.CellIndex(12, 9)] = Occupied<cEdBlock>(4);
            cEdChara enemy = Occupied<cEdChara>(6);
            enemy.m_cControl = 1;
            stage.m_vChara[stage.CellIndex(1, 1)] = enemy;
            cEdChara hero = Occupied<cEdChara>(5);
            hero.m_cControl = 0;
            stage.m_vChara[stage.CellIndex(2, 3)] = hero;
            stage.m_vItem[stage.CellIndex(7, 7)] = Occupied<cEdItem>(8);
            stage.m_vScrollLayer.resize(2);
            stage.m_vVarName[3].m_strName = "三";
            if (fill)
                fill(stage);
            cEntryContextScope scope(ProjectEntryContext().WithStage(&stage));
            g_nCurrentVersion = nVersion;
            EXPECT_EQ(stage.Save(pszPath), 1);
            g_nCurrentVersion = nSavedVersion;
        }
        g_RecordBuild = saved;
    }

    // A small stage file is read on the calling thread, a large one by the worker; the load behaves the
    // same either way. The large one is made so by its variable names.
    static void WriteSizedStage(bool bLarge)
    {
        WriteStage(kStage779, 779,
                   [bLarge](cStage& stage)
                   {
                       if (bLarge)
                           for (cVarName& name : stage.m_vVarName)
                               name.m_strName.assign(1100, 'v');
                   });
        // Past what the calling thread reads itself.
        ASSERT_EQ(std::filesystem::file_size("data/vexa/Stage.vexa_779") > (1u << 20), bLarge);
    }

    // The load with its error boxes answered.
    static int Load(const char* pszPath, int bFindLatest, std::vector<std::string>& texts)
    {
        cErrorBoxAnswer answer;
        const int nResult = game::LoadStageThreaded(pszPath, bFindLatest, &g_PlayStage);
        texts = answer.m_vTexts;
        return nResult;
    }

    static bool Has(const std::vector<std::string>& texts, const std::string& strText)
    {
        return texts.size() == 1 && texts[0].find(strText) != std::string::npos;
    }
};

TEST_F(StageLoadTest, NewestVersionIsLoadedAndOldFilesAreMigrated)
{
    WriteStage(kStage154, 154);
    WriteStage(kStage779, 779);
    std::vector<std::string> texts;
    ASSERT_EQ(Load(kStage, 1, texts), 1);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(g_StagePath, kStage779);
    EXPECT_EQ(g_LoadedStage.m_nTimeLimit, 779);
    EXPECT_EQ(g_StageLoaded.load(), 1);

    // Below 174 there is no end mark to test; the reader migrates the file.
    DeleteFileA(kStage779);
    ASSERT_EQ(Load(kStage, 1, texts), 1);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(g_StagePath, kStage154);
    EXPECT_EQ(g_LoadedStage.m_nTimeLimit, 154);
    EXPECT_EQ(g_LoadedStage.m_nBgmLoop, 1);
    EXPECT_EQ(g_LoadedStage.m_vVarName.size(), 1000u);
    EXPECT_EQ(g_LoadedStage.m_vVarName[3].m_strName, "三");

    // Nothing numbered: no message, nothing changes.
    DeleteFileA(kStage154);
    g_StagePath = "unchanged";
    EXPECT_EQ(Load(kStage, 1, texts), 0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(g_StagePath, "unchanged");
    EXPECT_EQ(m_pLogs->CloseRequests(), 0);
}

TEST_F(StageLoadTest, PlayStageGetsTheSettingsAndTheLoadedStageKeepsItsContents)
{
    WriteStage(kStage779);
    g_PlayStage.m_vBlock.resize(3);
    std::vector<std::string> texts;
    ASSERT_EQ(Load(kStage779, 0, texts), 1);
    EXPECT_EQ(g_StagePath, kStage779);

    // Placed entries in file order, at the places stored in them.
    ASSERT_EQ(g_LoadedStage.m_vBlock.size(), 2u);
    EXPECT_EQ(g_LoadedStage.m_vBlock[0].m_sGraphic, 3);
    EXPECT_EQ(g_LoadedStage.m_vBlock[0].m_sX, 5);
    EXPECT_EQ(g_LoadedStage.m_vBlock[1].m_sGraphic, 4);
    EXPECT_EQ(g_LoadedStage.m_vBlock[1].m_sX, 12);
    EXPECT_EQ(g_LoadedStage.m_vBlock[1].m_sY, 9);
    ASSERT_EQ(g_LoadedStage.m_vChara.size(), 2u);
    EXPECT_EQ(game::FindPlayer(g_LoadedStage), 1);
    EXPECT_EQ(g_LoadedStage.m_vItem.size(), 1u);
    EXPECT_GE(g_LoadedStage.m_vCharaPalette.size(), 2u);

    EXPECT_EQ(g_PlayStage.m_strName, "テスト");
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, 779);
    EXPECT_EQ(g_PlayStage.m_nWidth, 20);
    EXPECT_EQ(g_PlayStage.m_vScrollLayer.size(), 2u);
    ASSERT_EQ(g_PlayStage.m_vVarName.size(), 1000u);
    EXPECT_EQ(g_PlayStage.m_vVarName[3].m_strName, "三");
    for (size_t nCapacity : {g_PlayStage.m_vBlock.capacity(), g_PlayStage.m_vChara.capacity(),
                             g_PlayStage.m_vItem.capacity(), g_PlayStage.m_vBlockPalette.capacity(),
                             g_PlayStage.m_vCharaPalette.capacity(), g_PlayStage.m_vItemPalette.capacity()})
        EXPECT_EQ(nCapacity, 0u);

    // Without a play stage only the player check follows the read.
    g_PlayStage.m_nTimeLimit = 1;
    EXPECT_EQ(game::LoadStageThreaded(kStage779, 0, nullptr), 1);
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, 1);
}

// A replay carries the loaded stage's palettes and placements with the play stage's settings, and
// its load puts them back in place of whatever stage was loaded meanwhile.
TEST_F(StageLoadTest, ReplayStagePartRestoresTheStagesItWasWrittenFrom)
{
    WriteStage(kStage779);
    std::vector<std::string> texts;
    ASSERT_EQ(Load(kStage779, 0, texts), 1);
    g_PlayStage.m_nTimeLimit = 4321; // the play stage's settings are what the replay keeps
    cReplay replay;
    cSaveRecord snapshot;
    cGameReplayStage part;
    ASSERT_EQ(SaveReplayFile(replay, "r.quib_779", part, snapshot), 1);

    // Another stage is loaded, then the replay.
    WriteStage("data\\vexa\\Other.vexa_779", 779,
               [](cStage& stage) { stage.m_vItem[stage.CellIndex(3, 3)] = Occupied<cEdItem>(9); });
    ASSERT_EQ(Load("data\\vexa\\Other.vexa_779", 0, texts), 1);
    ASSERT_EQ(g_LoadedStage.m_vItem.size(), 2u);
    cSaveRecord progress;
    {
        cErrorBoxAnswer answer;
        ASSERT_EQ(LoadReplayFile(replay, "r.quib_779", part, progress), 1);
        EXPECT_TRUE(answer.m_vTexts.empty());
    }
    ASSERT_EQ(g_LoadedStage.m_vBlock.size(), 2u);
    EXPECT_EQ(g_LoadedStage.m_vBlock[1].m_sX, 12);
    ASSERT_EQ(g_LoadedStage.m_vItem.size(), 1u);
    EXPECT_EQ(g_LoadedStage.m_vItem[0].m_sGraphic, 8);
    EXPECT_EQ(game::FindPlayer(g_LoadedStage), 1);
    EXPECT_EQ(g_LoadedStage.m_nTimeLimit, 4321);
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, 4321);
    EXPECT_EQ(g_PlayStage.m_strName, "テスト");
    EXPECT_TRUE(g_PlayStage.m_vChara.empty());

    // A replay whose stage has no player is refused, and both stages stay as they are.
    g_LoadedStage.m_vChara.ForEachBuilt([](cEdChara& chara) { chara.m_cControl = 1; });
    ASSERT_EQ(SaveReplayFile(replay, "none.quib_779", part, snapshot), 1);
    ASSERT_EQ(Load(kStage779, 0, texts), 1);
    g_PlayStage.m_nTimeLimit = 77;
    {
        cErrorBoxAnswer answer;
        EXPECT_EQ(LoadReplayFile(replay, "none.quib_779", part, progress), 0);
        ASSERT_EQ(answer.m_vTexts.size(), 1u);
        EXPECT_NE(answer.m_vTexts[0].find("主人公が配置されていないのでプレイできません！"),
                  std::string::npos);
    }
    EXPECT_EQ(game::FindPlayer(g_LoadedStage), 1);
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, 77);
}

TEST_F(StageLoadTest, AbsolutePathInsideTheCurrentFolderBecomesRelative)
{
    WriteStage(kStage779);
    char szFolder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, szFolder), 0u);
    const std::string strAbsolute = std::string(szFolder) + "\\" + kStage779;
    std::vector<std::string> texts;
    ASSERT_EQ(Load(strAbsolute.c_str(), 0, texts), 1);
    EXPECT_EQ(g_StagePath, kStage779);
}

// Each damaged or refused file: the message, whether the main window is asked to close, and the
// file left as it was.
struct cRefusal
{
    const char* m_pszName;
    std::function<std::string(const std::string&)> m_Damage;
    const char* m_pszMessage;
    int m_nCloses; // -1: a damaged record inside may ask as well
};

class StageRefusalTest : public StageLoadTest, public ::testing::WithParamInterface<cRefusal>
{
};

TEST_P(StageRefusalTest, IsRefusedWithItsMessageAndTheFileIsUntouched)
{
    const cRefusal& refusal = GetParam();
    WriteStage(kStage779);
    const std::string strDamaged = refusal.m_Damage(ReadBytes(Linux(kStage779)));
    WriteBytes(Linux(kStage779), strDamaged);
    g_PlayStage.m_nTimeLimit = 5;
    std::vector<std::string> texts;
    EXPECT_EQ(Load(kStage779, 0, texts), 0);
    EXPECT_TRUE(Has(texts, std::string("ステージファイル ") + kStage779 + refusal.m_pszMessage))
        << (texts.empty() ? "no message" : texts[0]);
    if (refusal.m_nCloses >= 0)
    {
        EXPECT_EQ(m_pLogs->CloseRequests(), refusal.m_nCloses);
    }
    EXPECT_EQ(ReadBytes(Linux(kStage779)), strDamaged);
    EXPECT_EQ(g_PlayStage.m_nTimeLimit, 5);
}

const char kDamaged[] = " が破損しています！";
const char kNotRead[] = " の読み込みに失敗しました！";

INSTANTIATE_TEST_SUITE_P(
    Files, StageRefusalTest,
    ::testing::Values(
        cRefusal{"NoEndMark", [](const std::string& s) { return s.substr(0, s.size() - 1); }, kDamaged, 1},
        cRefusal{"WrongEndMark",
                 [](const std::string& s) { return s.substr(0, s.size() - 4) + std::string("\0\0\0\0", 4); },
                 kDamaged, 1},
        cRefusal{"TooShortForTheMark", [](const std::string& s) { return s.substr(0, 5); }, kDamaged, 1},
        cRefusal{"OnlyHalfAVersionWord", [](const std::string& s) { return s.substr(0, 2); }, kDamaged, 1},
        // The end mark put back after a cut: the reader runs out.
        cRefusal{"CutWithItsMarkKept", [](const std::string& s) { return s.substr(0, s.size() / 2) + kMark; },
                 kNotRead, -1},
        // Every list count beyond the base record is as large as a count can be.
        cRefusal{"HostileCounts",
                 [](const std::string& s)
                 {
                     std::string str = s;
                     for (size_t i = str.size() / 3; i + 4 < str.size() - 4; i += 4)
                         str.replace(i, 4, "\xff\xff\xff\x7f");
                     return str;
                 },
                 kNotRead, -1}),
    [](const ::testing::TestParamInfo<cRefusal>& info) { return std::string(info.param.m_pszName); });

TEST_F(StageLoadTest, SizeThatNoEditorWroteIsRefused)
{
    WriteStage(kStage779);
    const std::string strWhole = ReadBytes(Linux(kStage779));
    // The width is the first member, after the version word and the member count.
    ASSERT_EQ(strWhole.substr(8, 4), std::string("\x14\0\0\0", 4));
    for (const char* pszWidth : {"\xa0\x86\x01\x00", "\0\0\0\0", "\0\0\0\x80"})
    {
        std::string strBytes = strWhole;
        strBytes.replace(8, 4, pszWidth, 4);
        WriteBytes(Linux(kStage779), strBytes);
        std::vector<std::string> texts;
        EXPECT_EQ(Load(kStage779, 0, texts), 0);
        EXPECT_TRUE(Has(texts, kNotRead));
    }
}

TEST_F(StageLoadTest, FileOfVersion173WithoutEndMarkIsAccepted)
{
    WriteStage(kStage779, 173);
    std::string strBytes = ReadBytes(Linux(kStage779));
    ASSERT_EQ(strBytes.substr(strBytes.size() - 4), kMark);
    WriteBytes(Linux(kStage779), strBytes.substr(0, strBytes.size() - 4));
    std::vector<std::string> texts;
    EXPECT_EQ(Load(kStage779, 0, texts), 1);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(g_LoadedStage.m_nTimeLimit, 173);
}

TEST_F(StageLoadTest, StageWithoutAPlayerIsRefusedAndClosesTheGame)
{
    WriteStage(kStage779, 779, [](cStage& stage) { stage.m_vChara[stage.CellIndex(2, 3)].m_cControl = 1; });
    std::vector<std::string> texts;
    EXPECT_EQ(Load(kStage779, 0, texts), 0);
    EXPECT_TRUE(Has(texts, "主人公が配置されていないのでプレイできません！"));
    EXPECT_EQ(m_pLogs->CloseRequests(), 1);
    // The loaded stage keeps what was read; the play stage is not touched.
    EXPECT_EQ(g_LoadedStage.m_vChara.size(), 2u);
    EXPECT_EQ(g_PlayStage.m_vVarName.size(), 0u);
}

TEST_F(StageLoadTest, MissingFileAndOverLongPathGiveTheLoadFailure)
{
    std::vector<std::string> texts;
    EXPECT_EQ(Load(kStage779, 0, texts), 0);
    EXPECT_TRUE(Has(texts, std::string("ステージファイル ") + kStage779 + kNotRead));
    EXPECT_EQ(m_pLogs->CloseRequests(), 0);

    // A path that fits no path buffer, with a format directive in it.
    const std::string strLong = "data\\vexa\\%s%n" + std::string(300, 'a') + ".vexa_779";
    g_StagePath = "unchanged";
    for (int bFindLatest : {0, 1})
    {
        EXPECT_EQ(Load(strLong.c_str(), bFindLatest, texts), 0);
        // The box shows as much of the path as fits.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("ステージファイル " + strLong.substr(0, 40)), std::string::npos);
        EXPECT_EQ(g_StagePath, "unchanged");
    }
}

std::vector<std::string> s_vNotices;
void CollectNotice(int, const char* pszCaption, const char* pszText)
{
    s_vNotices.push_back(std::string(pszCaption) + ": " + pszText);
}

TEST_F(StageLoadTest, AMissingOrDamagedStageIsPlayedFromItsWholeBackup)
{
    CreateDirectoryA("data\\work", nullptr);
    WriteStage(kStage779);
    const std::string strWhole = ReadBytes(Linux(kStage779));
    SetProjectNoticeProc(&CollectNotice);
    // Gone, as a stopped save of an older build left it, and cut short; named by its file (a chosen
    // file, the command line) and by its name without the number (the world map, the challenge, the
    // following stage), whose newest number only the backup holds when the file is gone.
    for (const bool bFindLatest : {false, true})
        for (const std::string& strLeft : {std::string(), strWhole.substr(0, strWhole.size() / 2)})
        {
            SCOPED_TRACE(std::to_string(bFindLatest) + " " + std::to_string(strLeft.size()));
            DeleteFileA(kStage779);
            if (!strLeft.empty())
                WriteBytes(Linux(kStage779), strLeft);
            WriteBytes("data/work/Stage.vexa_779", strWhole);
            s_vNotices.clear();
            std::vector<std::string> texts;
            EXPECT_EQ(Load(bFindLatest ? kStage : kStage779, bFindLatest, texts), 1);
            EXPECT_TRUE(texts.empty()) << texts.front();
            ASSERT_EQ(s_vNotices.size(), 1u);
            EXPECT_EQ(s_vNotices[0],
                      std::string("ファイルの復旧: 破損ファイル ") + kStage779 +
                          " を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…");
            EXPECT_EQ(ReadBytes(Linux(kStage779)), strWhole);
            EXPECT_FALSE(Exists("data/work/Stage.vexa_779"));
            EXPECT_EQ(g_LoadedStage.m_strName, "テスト");
        }
    SetProjectNoticeProc(nullptr);
}

int s_nDispatched = 0;
LRESULT CALLBACK CountingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_USER + 7)
        ++s_nDispatched;
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST_F(StageLoadTest, MessagesOfTheCallingThreadAreDispatchedDuringTheLoad)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "MgStageLoadTest";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, "MgStageLoadTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hWnd, nullptr);
    for (const bool bLarge : {false, true})
    {
        SCOPED_TRACE(bLarge ? "large" : "small");
        WriteSizedStage(bLarge);
        // Only this message waits: the load's loop ends with the load, so one left by an earlier case
        // could take its turn.
        MSG stale;
        while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&stale);
        s_nDispatched = 0;
        ASSERT_TRUE(PostMessageA(hWnd, WM_USER + 7, 0, 0));
        std::vector<std::string> texts;
        EXPECT_EQ(Load(kStage779, 0, texts), 1);
        EXPECT_EQ(s_nDispatched, 1);
        EXPECT_EQ(g_LoadedStage.m_vVarName[999].m_strName, bLarge ? std::string(1100, 'v') : "");
    }
    DestroyWindow(hWnd);
}

TEST_F(StageLoadTest, QuitDuringTheLoadEndsItAndStaysForTheCallersLoop)
{
    for (const bool bLarge : {false, true})
    {
        SCOPED_TRACE(bLarge ? "large" : "small");
        WriteSizedStage(bLarge);
        PostQuitMessage(3);
        std::vector<std::string> texts;
        EXPECT_EQ(Load(kStage779, 0, texts), 0);
        EXPECT_TRUE(texts.empty());
        EXPECT_FALSE(g_StageLoadThread.IsRunning());
        const std::vector<std::string> lines = cLogCapture::ErrorLogLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "msg.message == WM_QUIT"), bLarge ? 2 : 1);
        MSG msg;
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 3u);
    }
}

HANDLE s_hRelease = nullptr;
unsigned BlockingProc(void*)
{
    WaitForSingleObject(s_hRelease, INFINITE);
    return 0;
}

TEST_F(StageLoadTest, WorkerThatCannotStartGivesTheLoadFailure)
{
    for (const bool bLarge : {false, true})
    {
        SCOPED_TRACE(bLarge ? "large" : "small");
        WriteSizedStage(bLarge);
        // A thread still running on the loader's object is never replaced, nor waited for: a small
        // file that the calling thread could read itself is refused as well.
        s_hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_EQ(g_StageLoadThread.Start(BlockingProc, nullptr), 1);
        std::vector<std::string> texts;
        EXPECT_EQ(Load(kStage779, 0, texts), 0);
        EXPECT_TRUE(Has(texts, kNotRead));
        EXPECT_EQ(g_StageLoaded.load(), 0);
        SetEvent(s_hRelease);
        g_StageLoadThread.WaitEnd();
        CloseHandle(s_hRelease);
        EXPECT_EQ(Load(kStage779, 0, texts), 1);
    }
}

} // namespace
