// The headless editing run: the real Editor on a fresh copy of the default project opens the
// default stage through Ctrl+O's dialog, clears its blocks, undoes and redoes that, saves and
// closes; or it picks a stage palette entry and edits the map with the mouse. The stage file is
// then read back through the project's reader.
#include "project/block_entry.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

int CountOccupied(const cStage& stage, int nLayer)
{
    int n = 0;
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            const size_t i = static_cast<size_t>(stage.CellIndex(x, y));
            n += nLayer == 0   ? !stage.m_vBlock[i].IsEmpty()
                 : nLayer == 1 ? !stage.m_vChara[i].IsEmpty()
                               : !stage.m_vItem[i].IsEmpty();
        }
    return n;
}

class EditingRunTest : public cTempFolderTest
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
    }

    int Run(const std::string& strAnswers, const std::string& strScript, std::string& strErr,
            const std::string& strEnv = "")
    {
        const fs::path err = m_Project / "run_err.txt", rc = m_Project / "run_rc.txt";
        const std::string cmd = "cd '" + m_Project.string() + "' && env XDG_RUNTIME_DIR='" +
                                m_Runtime.string() + "' " + strEnv +
                                " MOSSGROVE_HOST=null MOSSGROVE_WATCHDOG=180 MOSSGROVE_ANSWERS='" +
                                strAnswers + "' MOSSGROVE_SCRIPT='" + strScript + "' '" + MG_EDITOR_PROGRAM +
                                "' >/dev/null 2>'" + err.string() + "'; echo $? >'" + rc.string() + "'";
        EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
        strErr = Slurp(err);
        return std::atoi(Slurp(rc).c_str());
    }

    fs::path m_Runtime;
    fs::path m_Project;
};

TEST_F(EditingRunTest, OpensClearsUndoesRedoesSavesAndCloses)
{
    cStage original;
    ASSERT_TRUE(original.Load((m_Project / "default" / "vexa" / "Default.vexa_779").c_str()));
    ASSERT_GT(CountOccupied(original, 0), 0) << "the default stage has blocks to clear";

    const std::string strAnswers = U8(u8"デフォルトデータ作成の確認=YES;データクリアの確認=YES;"
                                      u8"読み込むファイルの選択=FILE:Default.vexa_779");
    const std::string strOpened = U8(u8"title:モスグローブ  .\\data\\vexa\\Default.vexa_779");
    // Loading drops every message, so the script waits for the rebuilt window by its title; each
    // later command is sent, so the next step starts only when its handler (with its question) ended.
    const std::string strScript = "program=Editor;wait=#104,30000;command=#104,40004;wait=" + strOpened +
                                  ",30000;call=#104,40057;call=#104,40011;call=#104,40010;call=#104,40005;"
                                  "post=#104,WM_CLOSE;gone=#104,60000";
    std::string strErr;
    EXPECT_EQ(0, Run(strAnswers, strScript, strErr)) << strErr;
    EXPECT_EQ(std::string::npos, strErr.find("unanswered")) << strErr;

    cStage saved;
    const fs::path stagePath = m_Project / "data" / "vexa" / "Default.vexa_779";
    ASSERT_TRUE(saved.Load(stagePath.c_str()));
    EXPECT_EQ(CountOccupied(saved, 0), 0) << "the clear, undone and done again, was saved";
    EXPECT_EQ(CountOccupied(saved, 1), CountOccupied(original, 1));
    EXPECT_EQ(CountOccupied(saved, 2), CountOccupied(original, 2));
    EXPECT_EQ(saved.m_vBlockPalette.size(), original.m_vBlockPalette.size());
    EXPECT_EQ(saved.m_vCharaPalette.size(), original.m_vCharaPalette.size());
    EXPECT_EQ(saved.m_vItemPalette.size(), original.m_vItemPalette.size());
    EXPECT_TRUE(fs::is_directory(m_Project / "data" / "work"));
    EXPECT_FALSE(fs::exists(m_Project / "data" / "work" / "Default.vexa_779")) << "no backup is left";
    EditConfig config;
    ASSERT_EQ(1, config.Load((m_Project / "e_data" / "EditConfig.dat").c_str()));
    EXPECT_EQ(config.m_strLastStage, ".\\data\\vexa\\Default.vexa_779");

    // The next start reopens the stage; F5 starts the project folder's game on it, headless, which
    // is closed after a while; after its end notice a second F5 starts it again without the
    // double-start message.
    fs::create_symlink(MG_GAME_PROGRAM, m_Project / "Game");
    fs::copy_file(fs::path(MG_GAME_PROGRAM).parent_path() / "Vox.so", m_Project / "Vox.so");
    const std::string strGame =
        "command=#104,40165;wait=class:Mossgrove,60000;sleep=1500;"
        "post=class:Mossgrove,WM_CLOSE;gone=class:Mossgrove,60000;ended=class:Mossgrove,60000;";
    const std::string strPlay = "program=Editor;wait=" + strOpened + ",30000;" + strGame + strGame +
                                "post=#104,WM_CLOSE;gone=#104,60000";
    EXPECT_EQ(0, Run(U8(u8"終了確認=YES;#103=OK"), strPlay, strErr)) << strErr;
    EXPECT_EQ(std::string::npos, strErr.find(U8(u8"二重起動"))) << strErr;
    EXPECT_TRUE(fs::exists(m_Project / "Report_Game.txt")) << "the game ran in the project folder";
}

} // namespace

namespace
{

// The view's first cell: centred on the first player in row order, 20 x 15 cells within the stage.
int ViewOrigin(int nPlayer, int nHalf, int nStageCells, int nSpan)
{
    return std::max(0, std::min(nPlayer - nHalf, nStageCells - nSpan));
}

// The cells a flood fill from (x, y) reaches: the four-neighbour area of entries equal to the one
// there.
std::set<std::pair<int, int>> EqualArea(const cStage& stage, const std::vector<const cEdBlock*>& cells, int x,
                                        int y)
{
    std::set<std::pair<int, int>> area{{x, y}};
    std::deque<std::pair<int, int>> todo{{x, y}};
    const cEdBlock& target = *cells[static_cast<size_t>(stage.CellIndex(x, y))];
    while (!todo.empty())
    {
        const auto [cx, cy] = todo.front();
        todo.pop_front();
        const std::pair<int, int> next[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (const auto& [nx, ny] : next)
            if (nx >= 0 && ny >= 0 && nx < stage.m_nWidth && ny < stage.m_nHeight && !area.count({nx, ny}) &&
                BlocksEqual(*cells[static_cast<size_t>(stage.CellIndex(nx, ny))], target))
            {
                area.insert({nx, ny});
                todo.push_back({nx, ny});
            }
    }
    return area;
}

std::string ViewPoint(int nColumn, int nRow)
{
    return std::to_string(nColumn * 32 + 16) + "," + std::to_string(nRow * 32 + 16);
}

} // namespace

TEST_F(EditingRunTest, PicksAStagePaletteEntryThenStampsDrawsARectangleFillsAndSaves)
{
    cStage original;
    ASSERT_TRUE(original.Load((m_Project / "default" / "vexa" / "Default.vexa_779").c_str()));
    ASSERT_GE(original.m_vBlockPalette.size(), 2u);
    ASSERT_FALSE(original.m_vBlockPalette[1].IsEmpty()) << "stage block entry 1 has a picture to place";
    cPrjOption option;
    ASSERT_EQ(1, option.LoadFile((m_Project / "default" / "PrjOption.dat").c_str()));
    const int nSource = option.m_nDefInheritSource[cPrjOption::CASE_STAGE_PLACE][cPrjOption::KIND_BLOCK];
    const cVector<unsigned char>& flags =
        option.m_bbDefInheritCheck[cPrjOption::CASE_STAGE_PLACE][cPrjOption::KIND_BLOCK];
    ASSERT_EQ(nSource, INHERIT_STAGE) << "the default project places stage entries inheriting from them";

    int nPlayerX = -1, nPlayerY = -1;
    original.FindFirstChara(nPlayerX, nPlayerY);
    ASSERT_GE(nPlayerX, 0) << "the default stage has a player";
    const int nOriginX = ViewOrigin(nPlayerX, 10, original.m_nWidth, 20);
    const int nOriginY = ViewOrigin(nPlayerY, 7, original.m_nHeight, 15);
    ASSERT_GE(original.m_nWidth, 20);
    ASSERT_GE(original.m_nHeight, 15);

    // What the run must leave, worked out on the stage as it was: the stamp at view cell (1, 1), the
    // rectangle dragged from view cell (6, 4) back to (3, 2), then the fill from the first view cell
    // outside both whose area is small enough for the fill's depth (it holds blocks, if any does).
    // The placed entry: a copy of entry 1 that inherits from it.
    cEdBlock pen(original.m_vBlockPalette[1]);
    pen.m_cInheritSrc = INHERIT_STAGE;
    pen.m_sInheritIndex = 1;
    pen.m_bbInherit.assign(flags.size(), 0);
    for (size_t g = 0; g < flags.size(); ++g)
        pen.m_bbInherit[g] = flags[g];
    std::vector<const cEdBlock*> cells;
    for (size_t i = 0; i < original.m_vBlock.size(); ++i)
        cells.push_back(&original.m_vBlock[i]);
    std::set<std::pair<int, int>> changed;
    auto place = [&](int nViewX, int nViewY)
    {
        const int x = nOriginX + nViewX, y = nOriginY + nViewY;
        changed.insert({x, y});
        cells[static_cast<size_t>(original.CellIndex(x, y))] = &pen;
    };
    place(1, 1);
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 6; ++x)
            place(x, y);
    int nFillX = -1, nFillY = -1;
    std::set<std::pair<int, int>> fill;
    for (int bBlocks = 1; bBlocks >= 0 && nFillX < 0; --bBlocks)
        for (int y = 0; y < 15 && nFillX < 0; ++y)
            for (int x = 0; x < 20 && nFillX < 0; ++x)
            {
                const cEdBlock* p =
                    cells[static_cast<size_t>(original.CellIndex(nOriginX + x, nOriginY + y))];
                if (p == &pen || p->IsEmpty() == (bBlocks == 1))
                    continue;
                std::set<std::pair<int, int>> area = EqualArea(original, cells, nOriginX + x, nOriginY + y);
                if (area.size() >= 5000)
                    continue;
                nFillX = x;
                nFillY = y;
                fill = std::move(area);
            }
    ASSERT_GE(nFillX, 0) << "no area of the view is small enough to fill";
    changed.insert(fill.begin(), fill.end());

    const std::string strAnswers = U8(u8"デフォルトデータ作成の確認=YES;データクリアの確認=YES;"
                                      u8"読み込むファイルの選択=FILE:Default.vexa_779");
    const std::string strOpened = U8(u8"title:モスグローブ  .\\data\\vexa\\Default.vexa_779");
    const std::string strPalette = U8(u8"title:[ステージ]ブロックパレット");
    const std::string strView = "#104@1006,";
    // The stage opens through a posted command; its window and palettes are built again when it
    // has loaded, so the script waits for the stage palette and then for the thread to be idle.
    // Every pointer step is handled before the next one, and each call comes after them.
    const std::string strScript =
        "program=Editor;wait=#104,30000;command=#104,40004;wait=" + strOpened + ",60000;wait=" + strPalette +
        ",60000;idle=#104,60000;click=" + strPalette + "@1006,48,16;call=" + strPalette +
        ",40044;click=" + strView + ViewPoint(1, 1) + ";call=" + strPalette + ",40046;down=" + strView +
        ViewPoint(6, 4) + ";move=" + strView + ViewPoint(4, 3) + ";move=" + strView + ViewPoint(3, 2) +
        ";up=" + strView + ViewPoint(3, 2) + ";call=" + strPalette + ",40047;click=" + strView +
        ViewPoint(nFillX, nFillY) + ";call=#104,40005;post=#104,WM_CLOSE;gone=#104,60000";
    std::string strErr;
    EXPECT_EQ(0, Run(strAnswers, strScript, strErr, "MOSSGROVE_WATCHDOG=300")) << strErr;
    EXPECT_EQ(std::string::npos, strErr.find("unanswered")) << strErr;

    cStage saved;
    ASSERT_TRUE(saved.Load((m_Project / "data" / "vexa" / "Default.vexa_779").c_str()));
    ASSERT_EQ(saved.m_nWidth, original.m_nWidth);
    ASSERT_EQ(saved.m_nHeight, original.m_nHeight);
    ASSERT_GE(saved.m_vBlockPalette.size(), 2u);
    const cEdBlock& entry = saved.m_vBlockPalette[1];
    int nPlaced = 0, nKept = 0;
    for (int y = 0; y < saved.m_nHeight; ++y)
        for (int x = 0; x < saved.m_nWidth; ++x)
        {
            const size_t i = static_cast<size_t>(saved.CellIndex(x, y));
            const cEdBlock& cell = saved.m_vBlock[i];
            if (!changed.count({x, y}))
            {
                nKept += BlocksEqual(cell, original.m_vBlock[i]);
                EXPECT_TRUE(BlocksEqual(cell, original.m_vBlock[i]))
                    << "cell " << x << ", " << y << " changed";
                continue;
            }
            // A placed copy of stage entry 1 that inherits from it with the project's flags.
            ++nPlaced;
            EXPECT_EQ(cell.m_sGraphic, entry.m_sGraphic) << x << ", " << y;
            EXPECT_EQ(cell.m_cGraphicKind, entry.m_cGraphicKind) << x << ", " << y;
            EXPECT_EQ(cell.m_sFrame, entry.m_sFrame) << x << ", " << y;
            EXPECT_EQ(cell.m_cBlockType, entry.m_cBlockType) << x << ", " << y;
            EXPECT_EQ(cell.m_strName, entry.m_strName) << x << ", " << y;
            EXPECT_EQ(cell.m_cInheritSrc, INHERIT_STAGE) << x << ", " << y;
            EXPECT_EQ(cell.m_sInheritIndex, 1) << x << ", " << y;
            ASSERT_EQ(cell.m_bbInherit.size(), flags.size()) << x << ", " << y;
            for (size_t g = 0; g < flags.size(); ++g)
                EXPECT_EQ(cell.m_bbInherit[g], flags[g]) << x << ", " << y << " group " << g;
        }
    EXPECT_EQ(nPlaced, static_cast<int>(changed.size()));
    EXPECT_EQ(nKept, saved.m_nWidth * saved.m_nHeight - static_cast<int>(changed.size()));
    EXPECT_GT(fill.size(), 0u);
    EXPECT_EQ(CountOccupied(saved, 1), CountOccupied(original, 1)) << "only the block layer was edited";
    EXPECT_EQ(CountOccupied(saved, 2), CountOccupied(original, 2));
}
