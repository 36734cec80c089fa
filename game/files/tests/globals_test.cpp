// The game's global records in their start state, and the process exit that destroys each of them
// once, also after a start-up that stopped half-way.
#include "game/files/globals.h"

#include "game/files/load_steps.h"
#include "game/files/runtime_tables.h"
#include "support/game_project.h"

#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

using filestest::cGameFilesTest;

class cGlobalsTest : public cGameFilesTest
{
};

TEST_F(cGlobalsTest, StartStateOfTheRecords)
{
    // The database: twelve lists, the editor's defaults in the first ten, the two copies empty.
    EXPECT_EQ(filestest::ListCounts(g_Database), filestest::ListCounts(cDatabase()));
    EXPECT_EQ(g_Database.m_vAnime.At(1).m_strName, "アクションA");
    EXPECT_TRUE(g_Database.m_vCharaEffectRev.empty());
    EXPECT_TRUE(g_Database.m_vScrEffectRev.empty());
    EXPECT_EQ(g_SystemData.m_nFont, 60);
    EXPECT_EQ(g_SystemData.m_vIni.size(), static_cast<size_t>(INIKEY_COUNT));
    ASSERT_EQ(g_WorldMap.m_cgTemplateList.size(), 1u);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList[0].m_cgPageList.size(), 1u);
    EXPECT_EQ(g_CommonPalette.m_vBlock.size(), 1u);
    EXPECT_EQ(g_CommonPalette.m_vChara.size(), 1u);
    EXPECT_EQ(g_CommonPalette.m_vItem.size(), 1u);

    // The game's stages have no size and no variable names until a file is read; the loaded stage is
    // the project's stage.
    EXPECT_EQ(&g_LoadedStage, &g_Stage);
    for (const cStage* pStage : {&g_LoadedStage, &g_PlayStage})
    {
        EXPECT_EQ(pStage->m_nWidth, 0);
        EXPECT_EQ(pStage->m_nHeight, 0);
        EXPECT_TRUE(pStage->m_vVarName.empty());
        EXPECT_TRUE(pStage->m_vBlock.empty());
    }

    // User records.
    EXPECT_EQ(g_SlotList.size(), static_cast<size_t>(STORY_SLOT_COUNT));
    EXPECT_TRUE(g_Replay.m_vwWord1.empty());
    EXPECT_EQ(g_Replay.m_nSeed, 0);

    // The menu cursor and player 1's input.
    EXPECT_EQ(g_Cursor.Depth(), 0);
    EXPECT_EQ(g_Cursor.Previous(), nullptr);
    EXPECT_EQ(g_Cursor.Current().m_nX, 0);
    EXPECT_EQ(g_Cursor.Current().m_nY, 0);
    ASSERT_EQ(g_Inputs.Count(), 1);
    EXPECT_EQ(g_Inputs.At(0).m_wDirection, 0);
    EXPECT_EQ(g_Inputs.At(0).m_wButtons, 0);

    // Runtime objects.
    for (const cThread* pThread : {&thGame, &thPause, &g_ResultThread, &g_StageLoadThread})
        EXPECT_FALSE(pThread->IsRunning());
    EXPECT_TRUE(g_WindowList.Windows().empty());
    EXPECT_EQ(g_MainWnd.m_hWnd, nullptr);
    for (const cFont& font : g_Fonts)
    {
        EXPECT_EQ(font.m_hFont, nullptr);
        EXPECT_EQ(font.m_lpD3DFont, nullptr);
        EXPECT_EQ(font.m_WorkSD.m_lpDD, nullptr);
        EXPECT_EQ(font.m_lpFastFont_FullAdd, nullptr);
    }
    for (const DDSURFACEDATA& sd : g_Surfaces)
        EXPECT_TRUE(sd.m_lpDT == nullptr && sd.m_lpDD == nullptr && sd.m_lpMirrorSD == nullptr);
    EXPECT_TRUE(g_SoundEntries.empty());
    EXPECT_TRUE(g_SoundSlots.empty());
    EXPECT_TRUE(AnimeFrameTables.empty());
    EXPECT_TRUE(CharaEffectTemplates.empty());
    EXPECT_FALSE(RuntimeTablesBuilt());
}

// Runs the start-up's load steps up to the given one in a child process that then ends as the game
// does: every global is destroyed at exit, and the sanitizers end the child with a failure on a second
// destruction or a leak. Step 1 fails with a missing list, as a start-up that stops half-way.
class cExitTest : public cGameFilesTest
{
protected:
    void StartAndExit(int nSteps)
    {
        bool bAsExpected = true;
        {
            filestest::cProject project;
            project.Write(nSteps == 1 ? DatabaseFilePath(DBFILE_SWORDTYPE) : nullptr);
            bAsExpected = EnsureDataFolder(nullptr) == 1;
            {
                cErrorBoxAnswer answer;
                bAsExpected = bAsExpected && g_Database.Load() == (nSteps == 1 ? 0 : 1);
            }
            if (nSteps >= 2)
                bAsExpected = bAsExpected && BuildRuntimeTables() == 1;
            if (nSteps >= 3)
                bAsExpected = bAsExpected && LoadSystemData() == 1;
            if (nSteps >= 4)
                bAsExpected = bAsExpected && LoadWorldMap() == 1 && LoadCommonPalette() == 1;
        }
        // The fixture's tear-down does not run in the child.
        m_pLogs.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        RemoveFolder(m_Root);
        std::exit(bAsExpected ? 0 : 3);
    }
};

TEST_F(cExitTest, ExitDestroysEveryGlobalOnceAfterAFullOrAPartialStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int nSteps : {1, 2, 3, 4})
        EXPECT_EXIT(StartAndExit(nSteps), ::testing::ExitedWithCode(0), "") << nSteps;
}

} // namespace
