// The headless editing run: the real Editor on a fresh copy of the default project opens the
// default stage through Ctrl+O's dialog, clears its blocks, undoes and redoes that, saves and
// closes; the stage file is then read back through the project's reader.
#include "project/edit_config.h"
#include "project/stage.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    const std::string strGame = "command=#104,40165;wait=class:Mossgrove,60000;sleep=1500;"
                                "post=class:Mossgrove,WM_CLOSE;gone=class:Mossgrove,60000;sleep=1000;";
    const std::string strPlay = "program=Editor;wait=" + strOpened + ",30000;" + strGame + strGame +
                                "post=#104,WM_CLOSE;gone=#104,60000";
    EXPECT_EQ(0, Run(U8(u8"終了確認=YES;#103=OK"), strPlay, strErr)) << strErr;
    EXPECT_EQ(std::string::npos, strErr.find(U8(u8"二重起動"))) << strErr;
    EXPECT_TRUE(fs::exists(m_Project / "Report_Game.txt")) << "the game ran in the project folder";
}

} // namespace
