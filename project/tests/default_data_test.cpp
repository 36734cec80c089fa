// Creating "data\" from "default\": asked first, copied whole or not at all.
#include "project/default_data.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
int g_nAsked = 0;
bool g_bAnswer = false;
std::string g_strText;
std::string g_strCaption;

bool Answer(HWND /*hOwner*/, const char* pszText, const char* pszCaption)
{
    ++g_nAsked;
    g_strText = pszText;
    g_strCaption = pszCaption;
    return g_bAnswer;
}

class cDefaultDataTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_Logs.emplace();
        g_nAsked = 0;
        m_pfnOld = SetDefaultDataQuestion(&Answer);
    }
    void TearDown() override
    {
        SetDefaultDataQuestion(m_pfnOld);
        m_Logs.reset();
        cTempFolderTest::TearDown();
    }

    // A small default project with a nested folder and an empty one.
    static void MakeDefault()
    {
        fs::create_directories("default/database");
        fs::create_directories("default/vexa/old_ver");
        WriteBytes("default/WorldMap.dat", "map");
        WriteBytes("default/database/Anime.dat", std::string("\x0b\x03\0\0anime", 9));
        WriteBytes("default/vexa/Default.vexa_779", std::string(5000, 's'));
    }

    // Every path under the folder, relative to it.
    static std::vector<std::string> Tree(const char* pszFolder)
    {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(pszFolder))
            paths.push_back(fs::relative(entry.path(), pszFolder).generic_string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::optional<cLogCapture> m_Logs; // built in the test's folder
    DefaultDataQuestion m_pfnOld = nullptr;
};
} // namespace

TEST_F(cDefaultDataTest, ExistingDataIsLeftAloneAndNothingIsAsked)
{
    MakeDefault();
    fs::create_directory("data");
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_EQ(g_nAsked, 0);
    EXPECT_TRUE(fs::is_empty("data"));
}

TEST_F(cDefaultDataTest, WithoutDefaultNothingIsAsked)
{
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_EQ(g_nAsked, 0);
    EXPECT_FALSE(Exists("data"));
}

TEST_F(cDefaultDataTest, NoKeepsTheFolderMissing)
{
    MakeDefault();
    g_bAnswer = false;
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_EQ(g_nAsked, 1);
    EXPECT_EQ(g_strText, "データが存在しません！デフォルトデータを作成しますか？\n");
    EXPECT_EQ(g_strCaption, "デフォルトデータ作成の確認");
    EXPECT_FALSE(Exists("data"));

    // With no way to ask, the answer is no.
    SetDefaultDataQuestion(nullptr);
    EXPECT_EQ(CreateDefaultData(nullptr), 0);
    EXPECT_FALSE(Exists("data"));
}

TEST_F(cDefaultDataTest, YesCopiesTheWholeTree)
{
    MakeDefault();
    fs::create_directory("~data1"); // left by an earlier start that was cut off: not touched
    g_bAnswer = true;
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_EQ(Tree("data"), Tree("default"));
    EXPECT_EQ(ReadBytes("data/vexa/Default.vexa_779"), std::string(5000, 's'));
    EXPECT_EQ(ReadBytes("data/database/Anime.dat"), ReadBytes("default/database/Anime.dat"));
    EXPECT_TRUE(fs::is_directory("~data1"));
    EXPECT_FALSE(Exists("~data2"));
}

TEST_F(cDefaultDataTest, FailedCopyLeavesNothingBehind)
{
    struct cCase
    {
        const char* pszName;
        void (*pfnBreak)();
    };
    const cCase cases[] = {
        // A name the project's code page cannot spell cannot be copied, as on the system it was made
        // for; it comes last, after the other files were copied.
        {"a file half-way that cannot be copied",
         [] { WriteBytes(fs::path(u8"default/vexa/zz\U0001F600.txt").string(), "x"); }},
        // The copy is whole but cannot take the name "data".
        {"a file named data", [] { WriteBytes("data", "mine"); }},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        fs::remove_all("default");
        fs::remove_all("data");
        MakeDefault();
        c.pfnBreak();
        g_bAnswer = true;
        EXPECT_EQ(CreateDefaultData(nullptr), 0);
        EXPECT_FALSE(fs::is_directory("data"));
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_NE(entry.path().filename().string().rfind("~data", 0), 0u) << entry.path();
        EXPECT_EQ(ReadBytes("default/WorldMap.dat"), "map");
    }
    EXPECT_EQ(ReadBytes("data"), "mine");

    // Once the cause is gone, the next start creates the folder.
    fs::remove("data");
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_EQ(Tree("data"), Tree("default"));
}
