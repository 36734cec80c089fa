// Test play from the editor, end to end: the real Editor and Game headless on a fresh copy of the
// default project, driven by the play-throughs of data/play_through/ (the editor's script, the
// game's keys and the answers). The editor places a block and starts the game; the game's frame
// shows the block where a run on the stage as it was shows none; the game ends by its own path
// without an error box; and the editor, told of the end, records new edits again over an emptied
// undo history, as the stage saved at the end shows.
#include "project/block_entry.h"
#include "project/flow.h"
#include "project/system_data.h"
#include "project/stage.h"
#include "project/world_map.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{

namespace fs = std::filesystem;

// A play-through file: "name=value" lines; the "step" lines, joined by ";", are the editor's script.
struct cPlayThrough
{
    std::map<std::string, std::string> m_Values;
    std::string m_strScript;

    const std::string& operator[](const std::string& name) const
    {
        static const std::string empty;
        const auto it = m_Values.find(name);
        return it == m_Values.end() ? empty : it->second;
    }
    // A "column,row" value.
    std::pair<int, int> Cell(const std::string& name) const
    {
        int x = -1, y = -1;
        std::sscanf((*this)[name].c_str(), "%d,%d", &x, &y);
        return {x, y};
    }
};

cPlayThrough ReadPlayThrough(const std::string& strName)
{
    cPlayThrough play;
    std::ifstream in(fs::path(MG_PLAY_THROUGH_DIR) / strName);
    EXPECT_TRUE(in) << strName;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "step")
            play.m_strScript += (play.m_strScript.empty() ? "" : ";") + value;
        else
            play.m_Values[name] = value;
    }
    return play;
}

// The view's first cell: centred on the first player in row order, 20 x 15 cells within the stage.
int ViewOrigin(int nPlayer, int nHalf, int nStageCells, int nSpan)
{
    return std::max(0, std::min(nPlayer - nHalf, nStageCells - nSpan));
}

// How many dots of the 32 x 32 square at (x, y) differ between two frames of 24 bits, as the
// headless run writes them; -1 when either is no whole frame.
int DifferingDots(const std::string& a, const std::string& b, int x, int y)
{
    constexpr size_t kHeader = 54;
    constexpr int kWidth = 640, kHeight = 480;
    if (a.size() != kHeader + kWidth * kHeight * 3 || b.size() != a.size() || x < 0 || y < 0 ||
        x + 32 > kWidth || y + 32 > kHeight)
        return -1;
    int n = 0;
    for (int row = y; row < y + 32; ++row)
        for (int col = x; col < x + 32; ++col)
        {
            // The file's rows go from the bottom up.
            const size_t at = kHeader + (static_cast<size_t>(kHeight - 1 - row) * kWidth + col) * 3;
            n += a.compare(at, 3, b, at, 3) != 0;
        }
    return n;
}

class PlayThroughTest : public cTempFolderTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_Runtime = Folder() / "run";
        fs::create_directory(m_Runtime);
        fs::permissions(m_Runtime, fs::perms::owner_all, fs::perm_options::replace);
        m_Project = Folder() / "project";
        fs::copy(MG_DEFAULT_PROJECT_DIR, m_Project, fs::copy_options::recursive);
        // The project folder holds both programs, as the editor's search for the game expects.
        fs::create_symlink(MG_GAME_PROGRAM, m_Project / "Game");
        fs::copy_file(fs::path(MG_GAME_PROGRAM).parent_path() / "Vox.so", m_Project / "Vox.so");
        // DirectDraw without the start dialog's question, and no frame-rate text that would
        // differ between two runs.
        std::string ini = ReadAll("project/System.ini");
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"Direct3D=2", "Direct3D=0"}, {"ShowFps=1", "ShowFps=0"}})
        {
            const size_t at = ini.find(from);
            ASSERT_NE(std::string::npos, at) << from;
            ini.replace(at, from.size(), to);
        }
        std::ofstream(m_Project / "System.ini", std::ios::binary) << ini;
    }

    // Runs the program in the project folder with the environment settings, on the fast clock (the
    // editor's script holds the editor's to real time; the game runs its frames as fast as they are
    // made); its exit status, and its standard error (with that of the game it started) in strErr.
    int Run(const std::string& strProgram, const std::string& strEnv, std::string& strErr,
            const std::string& strArg = "")
    {
        const fs::path err = m_Project / "run_err.txt", rc = m_Project / "run_rc.txt";
        const std::string cmd =
            "cd '" + m_Project.string() + "' && env XDG_RUNTIME_DIR='" + m_Runtime.string() +
            "' MOSSGROVE_HOST=null MOSSGROVE_FAST_CLOCK=1 MOSSGROVE_WATCHDOG=120 " + strEnv + " '" +
            strProgram + "' " + (strArg.empty() ? "" : "'" + strArg + "'") + " >/dev/null 2>'" +
            err.string() + "'; echo $? >'" + rc.string() + "'";
        EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
        strErr = ReadAll("project/run_err.txt");
        return std::atoi(ReadAll("project/run_rc.txt").c_str());
    }

    fs::path m_Runtime;
    fs::path m_Project;
};

TEST_P(PlayThroughTest, TheGamePlaysTheEditedStageAndItsEndLeavesTheEditorRecordingAgain)
{
    const cPlayThrough play = ReadPlayThrough(GetParam());
    ASSERT_FALSE(play.m_strScript.empty());
    const int nFrame = std::atoi(play["frame"].c_str());
    ASSERT_GT(nFrame, 0);
    const std::string strKeys =
        "MOSSGROVE_KEYS='" + play["keys"] + "' MOSSGROVE_ANSWERS='" + play["answers"] + "'";

    // The game as the editor starts it (its show command tells it so), on the stage as it was.
    std::string strErr;
    EXPECT_EQ(0, Run(MG_GAME_PROGRAM,
                     strKeys + " MOSSGROVE_SHOW_COMMAND=5 MOSSGROVE_FRAMES=" + std::to_string(nFrame) +
                         " MOSSGROVE_SHOT=reference.bmp",
                     strErr, play["reference"]))
        << strErr;
    const std::string reference = ReadAll("project/reference.bmp");

    cStage original;
    const fs::path stagePath = m_Project / "data" / "vexa" / "Default.vexa_779";
    ASSERT_TRUE(original.Load(stagePath.c_str()));
    ASSERT_GE(original.m_vBlockPalette.size(), 2u);
    int nPlayerX = -1, nPlayerY = -1;
    original.FindFirstChara(nPlayerX, nPlayerY);
    ASSERT_GE(nPlayerX, 0) << "the default stage has a player";
    const int nOriginX = ViewOrigin(nPlayerX, 10, original.m_nWidth, 20);
    const int nOriginY = ViewOrigin(nPlayerY, 7, original.m_nHeight, 15);
    auto cellOf = [&](const std::string& name)
    {
        const auto [x, y] = play.Cell(name);
        return static_cast<size_t>(original.CellIndex(nOriginX + x, nOriginY + y));
    };
    const size_t nPlaced = cellOf("placed"), nUndone = cellOf("undone");
    ASSERT_TRUE(original.m_vBlock[nPlaced].IsEmpty());
    ASSERT_TRUE(original.m_vBlock[nUndone].IsEmpty());

    // The editor's run; the game it starts takes the keys, and shows its frames until its own end.
    EXPECT_EQ(0, Run(MG_EDITOR_PROGRAM,
                     strKeys + " MOSSGROVE_FRAMES=100000 MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=" +
                         std::to_string(nFrame) + " MOSSGROVE_SCRIPT='" + play.m_strScript + "'",
                     strErr))
        << strErr;
    // Every box shown, an error box of the game above all, would have been reported unanswered.
    EXPECT_EQ(std::string::npos, strErr.find("unanswered")) << strErr;
    const std::string report = ReadAll("project/Report_Game.txt");
    for (const char* pszFailure : {"失敗", "エラー", "err V["})
        EXPECT_EQ(std::string::npos, report.find(pszFailure)) << report;

    // Where the reference shows the sky, the frame shows the block placed in the editor. (Only that
    // square is compared: the characters' steps may fall on other frames in another run.)
    char szShot[32];
    std::snprintf(szShot, sizeof szShot, "f_%06d.bmp", nFrame);
    const auto [nShownX, nShownY] = play.Cell("shown");
    const int nDiffering =
        DifferingDots(reference, ReadAll(std::string("project/") + szShot), nShownX, nShownY);
    EXPECT_GE(nDiffering, 32 * 32 / 2) << "the game does not show the placed block";

    // What the editor saved at the end: the block placed before the test play, which the history
    // emptied by it could no longer undo, and not the one placed and undone after the game's end.
    cStage saved;
    ASSERT_TRUE(saved.Load(stagePath.c_str()));
    ASSERT_EQ(saved.m_vBlock.size(), original.m_vBlock.size());
    const cEdBlock& entry = original.m_vBlockPalette[1];
    EXPECT_EQ(saved.m_vBlock[nPlaced].m_sGraphic, entry.m_sGraphic);
    EXPECT_FALSE(saved.m_vBlock[nPlaced].IsEmpty());
    EXPECT_TRUE(saved.m_vBlock[nUndone].IsEmpty()) << "the edit after the game's end was not recorded";
    int nChanged = 0;
    for (size_t i = 0; i < saved.m_vBlock.size(); ++i)
        nChanged += !BlocksEqual(saved.m_vBlock[i], original.m_vBlock[i]);
    EXPECT_EQ(nChanged, 1);
}

using MadeGameTest = PlayThroughTest;

// The enemy's flow as the frames show it once X was pressed near it: its message window in the
// middle of the screen and its shot on the ground between the enemy and the left edge.
void ExpectTheEnemysMessageAndShot(const std::string& before, const std::string& message, const char* pszRun)
{
    int nWindow = 0;
    for (int x = 272; x < 368; x += 32)
        nWindow += DifferingDots(before, message, x, 224);
    EXPECT_GE(nWindow, 3 * 32 * 32 / 4) << "the message window, " << pszRun;
    int nShot = 0;
    for (int x = 0; x < 192; x += 32)
        nShot += std::max(0, DifferingDots(before, message, x, 384));
    EXPECT_GT(nShot, 0) << "the shot, " << pszRun;
}

// A game made through the editor's windows and played by F7 and F5, then from its title through the
// world map (data/play_through/made_game.txt says what is made): what was made is in the saved files,
// the games play to their own ends, the enemy's flow runs (its shot and its message), the coin's
// effect adds to the score, the title shows its menu as the system settings now say, and the event
// placed on the world map leads the story into the new stage.
TEST_F(MadeGameTest, AGameMadeThroughTheWindowsPlays)
{
    const cPlayThrough play = ReadPlayThrough("made_game.txt");
    ASSERT_FALSE(play.m_strScript.empty());
    const int nBefore = std::atoi(play["before"].c_str()), nMessage = std::atoi(play["message"].c_str());
    ASSERT_GT(nBefore, 0);
    ASSERT_EQ(nBefore % 50, 0);
    ASSERT_EQ(nMessage % 50, 0);
    const int nStoryFrames = std::atoi(play["story_frames"].c_str());
    const int anStoryShots[] = {
        std::atoi(play["story_title"].c_str()), std::atoi(play["story_start"].c_str()),
        std::atoi(play["story_before"].c_str()), std::atoi(play["story_message"].c_str())};
    for (const int nShot : anStoryShots)
    {
        ASSERT_GT(nShot, 0);
        ASSERT_EQ(nShot % 10, 0);
        ASSERT_LE(nShot, nStoryFrames);
    }
    cWorldMap original;
    ASSERT_EQ(original.LoadFile((m_Project / "default" / "WorldMap.dat").c_str()), 1);
    // The title as the default project shows it, in a run of the game as the editor's F7 starts it.
    std::string strErr;
    const std::string strTitleRun =
        "MOSSGROVE_ANSWERS='デフォルトデータ作成の確認=YES' MOSSGROVE_SHOW_COMMAND=5 "
        "MOSSGROVE_FRAMES=30 MOSSGROVE_SHOT=";
    ASSERT_EQ(0, Run(MG_GAME_PROGRAM, strTitleRun + "title_before.bmp", strErr)) << strErr;

    EXPECT_EQ(0, Run(MG_EDITOR_PROGRAM,
                     "MOSSGROVE_KEYS='" + play["keys"] + "' MOSSGROVE_ANSWERS='" + play["answers"] +
                         "' MOSSGROVE_FRAMES=100000 MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=50 "
                         "MOSSGROVE_SCRIPT='" +
                         play.m_strScript + "'",
                     strErr))
        << strErr;
    EXPECT_EQ(std::string::npos, strErr.find("unanswered")) << strErr;
    const std::string report = ReadAll("project/Report_Game.txt");
    EXPECT_FALSE(report.empty()) << "the game ran";
    for (const char* pszFailure : {"失敗", "エラー", "err V["})
        EXPECT_EQ(std::string::npos, report.find(pszFailure)) << report;

    // What the windows made, in the saved files.
    cStage saved;
    ASSERT_TRUE(saved.Load((m_Project / "data" / "vexa" / "MyStage.vexa_779").c_str()));
    EXPECT_EQ(saved.m_nWidth, 30);
    ASSERT_GE(saved.m_vBlockPalette.size(), 3u);
    EXPECT_EQ(saved.m_vBlockPalette[2].m_cAction, 1) << "the brick's action: a jump";
    EXPECT_EQ(saved.m_vBlockPalette[2].m_nActionX, 12);
    // The new sound names the file of the default project's entry 18 once more.
    const std::string sounds = ReadAll("project/data/database/Sound.dat");
    const size_t nFirst = sounds.find("wave\\Jump.wav");
    EXPECT_NE(std::string::npos, nFirst);
    EXPECT_NE(std::string::npos, sounds.find("wave\\Jump.wav", nFirst + 1)) << "the new sound";
    ASSERT_GE(saved.m_vCharaPalette.size(), 3u);
    const cFlowList& flows = saved.m_vCharaPalette[2].m_vFlow;
    ASSERT_EQ(flows.size(), 2u) << "the new flow before the enemy's walk";
    const cEdFlow& flow = flows[0];
    EXPECT_EQ(flow.m_cTrigger, FLOWTRIGGER_ALWAYS);
    ASSERT_EQ(flow.m_vCond.size(), 1u);
    ASSERT_EQ(flow.m_vKeyCond.size(), 1u);
    EXPECT_EQ(flow.m_vKeyCond[0].m_bInfinite, 1);
    std::vector<int> types;
    for (const cEdCmd& cmd : flow.m_vCmd)
        types.push_back(cmd.m_cType);
    ASSERT_EQ(types, (std::vector<int>{CMD_SHOT, CMD_MESSAGE, CMD_RUN_CODE, CMD_SOUND, CMD_STATUS_OP,
                                       CMD_STRAIGHT_MOVE}));
    EXPECT_EQ(flow.m_vCmd[1].m_strText, "HELLO HERO");
    EXPECT_EQ(flow.m_vCmd[2].m_strText, "hp = hp + 10");
    ASSERT_GE(saved.m_vItemPalette.size(), 3u);
    ASSERT_EQ(saved.m_vItemPalette[2].m_vCmd.size(), 1u) << "the coin's effect";
    cSystemData system;
    ASSERT_EQ(system.Load((m_Project / "data" / "System.dat").c_str()), 1);
    ASSERT_GE(system.m_vTitleMenu.size(), 4u);
    EXPECT_EQ(system.m_vTitleMenu[3].m_strText, "PLAY");
    EXPECT_EQ(system.m_nTitlePicture, 0);
    // The world map: the road chip painted on one cell, and one event more, on the cell beside the
    // start, a world that enters the new stage.
    cWorldMap map;
    ASSERT_EQ(map.LoadFile((m_Project / "data" / "WorldMap.dat").c_str()), 1);
    ASSERT_EQ(map.m_nWidth, original.m_nWidth);
    ASSERT_EQ(map.m_nHeight, original.m_nHeight);
    std::vector<std::pair<int, int>> changed;
    for (int y = 0; y < map.m_nHeight; ++y)
        for (int x = 0; x < map.m_nWidth; ++x)
            if (map.GetCell(x, y) != original.GetCell(x, y))
                changed.emplace_back(x, y);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{5, 8}}));
    EXPECT_EQ(map.GetCell(5, 8), 6);
    EXPECT_EQ(map.m_cgEventList.size(), original.m_cgEventList.size() + 1);
    EXPECT_EQ(original.FindEventAt(5, 7), nullptr);
    const cWorldMapEvent* pEvent = map.FindEventAt(5, 7);
    ASSERT_NE(pEvent, nullptr);
    ASSERT_EQ(pEvent->m_cgPageList.size(), 1u);
    const cWorldMapEventData& page = pEvent->m_cgPageList[0];
    EXPECT_EQ(page.m_nType, 0) << "a world";
    // The path as the file dialog's choice made it relative to the project folder.
    std::string strStage = page.m_strStage;
    std::replace(strStage.begin(), strStage.end(), '\\', '/');
    EXPECT_TRUE(strStage.ends_with("data/vexa/MyStage.vexa_779")) << page.m_strStage;
    EXPECT_TRUE(fs::is_regular_file(m_Project / strStage)) << page.m_strStage;
    EXPECT_GT(page.m_nWorldNo, 0);

    // The test play's frames: the enemy's message and shot once X was pressed; the score the coin
    // added.
    char szBefore[32], szMessage[32];
    std::snprintf(szBefore, sizeof szBefore, "project/f_%06d.bmp", nBefore);
    std::snprintf(szMessage, sizeof szMessage, "project/f_%06d.bmp", nMessage);
    const std::string before = ReadAll(szBefore), message = ReadAll(szMessage);
    ExpectTheEnemysMessageAndShot(before, message, "test play");
    const std::string start = ReadAll("project/f_000050.bmp");
    EXPECT_GT(DifferingDots(start, before, 192, 0), 0) << "the score after the coin";

    // The game from its start, as F7 starts it: its title now shows its menu as text, and the story
    // enters the new stage from the event on the world map, where the enemy does what its flow says.
    ASSERT_EQ(
        0,
        Run(MG_GAME_PROGRAM,
            "MOSSGROVE_ANSWERS='デフォルトデータ作成の確認=YES' MOSSGROVE_SHOW_COMMAND=5 MOSSGROVE_KEYS='" +
                play["story_keys"] + "' MOSSGROVE_FRAMES=" + std::to_string(nStoryFrames) +
                " MOSSGROVE_SHOT=story.bmp MOSSGROVE_SHOT_EVERY=10",
            strErr))
        << strErr;
    EXPECT_EQ(std::string::npos, strErr.find("unanswered")) << strErr;
    const std::string storyReport = ReadAll("project/Report_Game.txt");
    for (const char* pszFailure : {"失敗", "エラー", "err V["})
        EXPECT_EQ(std::string::npos, storyReport.find(pszFailure)) << storyReport;
    auto storyShot = [&](int nFrame)
    {
        char szShot[40];
        std::snprintf(szShot, sizeof szShot, "project/story_%06d.bmp", nFrame);
        return ReadAll(szShot);
    };
    int nTitle = 0;
    for (int x = 160; x < 480; x += 32)
        nTitle += std::max(
            0, DifferingDots(ReadAll("project/title_before.bmp"), storyShot(anStoryShots[0]), x, 336));
    EXPECT_GT(nTitle, 0) << "the title menu's row of the renamed item";
    // The stage played is the new one: its ground row, with the brick placed in it, as the test play
    // showed it before the hero went far.
    const std::string storyStart = storyShot(anStoryShots[1]);
    int nGround = 0;
    for (int x = 0; x < 640; x += 32)
        nGround += std::abs(DifferingDots(start, storyStart, x, 416));
    EXPECT_EQ(nGround, 0) << "the story plays the stage that the world map's event names";
    ExpectTheEnemysMessageAndShot(storyShot(anStoryShots[2]), storyShot(anStoryShots[3]), "story");
}

INSTANTIATE_TEST_SUITE_P(FromTheEditor, PlayThroughTest,
                         ::testing::Values("stage_test_play.txt", "game_test_play.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

} // namespace
