// The path table and the folders made at every start.
#include "project/project_paths.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(cProjectPathsTest, EveryDefaultTwinIsItsDataPathUnderDefault)
{
    // The database lists, the system data and the other project files come in pairs, the "default\"
    // copy right after the "data\" one.
    for (int i : {PATH_PRJ_OPTION, PATH_COMMON_PALETTE, PATH_VAR_NAMES, PATH_DEFAULT_STAGE, PATH_WORLD_MAP,
                  PATH_ANIME_SET, PATH_ANIME, PATH_BMP_CHARA_EXC, PATH_SWORD_TYPE, PATH_EFFECT,
                  PATH_CHARA_EFFECT, PATH_SCR_EFFECT, PATH_PICTURE, PATH_SOUND, PATH_BGM, PATH_SYSTEM})
    {
        const std::string strData = g_lpszPath[i];
        ASSERT_EQ(strData.rfind("data\\", 0), 0u) << strData;
        EXPECT_EQ(std::string(g_lpszPath[i + 1]), "default\\" + strData.substr(5));
    }
    EXPECT_STREQ(g_lpszPath[PATH_BGM], "data\\database\\Bgm.dat");
    EXPECT_STREQ(g_lpszPath[PATH_WINDOW], "user_data\\Window.dat");
    EXPECT_STREQ(g_lpszExt[EXT_STAGE], "vexa");
}

class cProjectFoldersTest : public cTempFolderTest
{
};

TEST_F(cProjectFoldersTest, EditorStartMakesItsTwentyFourFolders)
{
    fs::create_directory("data");
    WriteBytes("data/System.dat", "kept");
    fs::create_directory("wave");
    WriteBytes("bgm", "a file where a folder would go");

    CreateEditorFolders();
    int nFolders = 0;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        nFolders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(nFolders, 23); // "bgm" could not be made and is passed over
    for (const char* psz : {"e_data", "e_bmp", "user_data/quib", "data/vexa/old_ver", "bmp/hbt"})
        EXPECT_TRUE(fs::is_directory(psz)) << psz;
    EXPECT_EQ(ReadBytes("data/System.dat"), "kept");
    EXPECT_EQ(ReadBytes("bgm"), "a file where a folder would go");
}
