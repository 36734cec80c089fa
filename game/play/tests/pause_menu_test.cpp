// The pause menu's entries by play mode.
#include "game/play/game_scene.h"

#include "game/files/globals.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Builds the pause menu from the global system data, progress and play mode, which each test sets
// before the build; the globals are put back afterwards so later tests don't inherit them.
class cPauseMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedSystem = g_SystemData;
        m_SavedProgress = g_Progress;
        m_nSavedMode = g_GameMain.m_nGameMode.load();
        // The four entry texts sit at 19 to 22, so 23 strings are the least that hold them all.
        g_SystemData.m_vstrTerm.resize(23);
        for (int i = 0; i < 4; ++i)
            g_SystemData.m_vstrTerm[19 + i] = "t" + std::to_string(i);
        g_Progress.Reset();
        // Sized after the reset, so that result index 2, written by the mode cases, exists.
        g_Progress.m_vStageResult.assign(5, cStageResult());
    }
    void TearDown() override
    {
        g_SystemData = m_SavedSystem;
        g_Progress = m_SavedProgress;
        g_GameMain.m_nGameMode = m_nSavedMode;
    }

    // Uses a new scene per call and returns the enabled flags in menu order.
    std::vector<int> Enabled()
    {
        cGameScene scene;
        scene.BuildPauseMenu();
        std::vector<int> flags;
        for (const cCmd& cmd : scene.m_PauseMenu)
            flags.push_back(cmd.m_nEnabled);
        return flags;
    }

    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    int m_nSavedMode = 0;
};

TEST_F(cPauseMenuTest, EntriesByPlayMode)
{
    struct cCase
    {
        const char* m_pszWhat;
        int m_nMode;
        // The loop reads the map switch only in mode 0, and ignores all three in modes 2 and 3.
        int m_bRetrySwitch, m_bMapSwitch, m_bCleared;
        std::vector<int> m_Want;
    };
    const std::vector<cCase> cases = {
        {"story, world not cleared", 0, 1, 1, 0, {1, 1, 0, 0}},
        {"story, cleared, both allowed", 0, 1, 1, 1, {1, 1, 1, 1}},
        {"story, cleared, retry only", 0, 1, 0, 1, {1, 1, 1, 0}},
        {"story, cleared, neither", 0, 0, 0, 1, {1, 1, 0, 0}},
        {"challenge, cleared", 1, 1, 1, 1, {1, 1, 1, 0}},
        {"challenge, not cleared", 1, 1, 1, 0, {1, 1, 0, 0}},
        {"free", 2, 0, 0, 0, {1, 1, 1, 0}},
        {"mode 3", 3, 0, 0, 0, {1, 1, 1, 0}},
    };
    for (const cCase& c : cases)
    {
        g_GameMain.m_nGameMode = c.m_nMode;
        g_Progress.m_nStageNo = 3;
        g_Progress.m_vnStageFlag[3] = c.m_nMode == 0 ? c.m_bCleared : 0;
        // Challenge results are indexed from zero, so stage 3 is entry 2, while the story flag
        // above uses the stage number itself.
        g_Progress.m_vStageResult[2].m_nCleared = c.m_nMode == 1 ? c.m_bCleared : 0;
        // Switches a mode doesn't own stay on, so a menu reading the wrong mode's switch would
        // fail a case.
        g_SystemData.m_nStoryRetryInPause = c.m_nMode == 0 ? c.m_bRetrySwitch : 1;
        g_SystemData.m_nStoryMapInPause = c.m_nMode == 0 ? c.m_bMapSwitch : 1;
        g_SystemData.m_nChallengeRetryInPause = c.m_nMode == 1 ? c.m_bRetrySwitch : 1;
        EXPECT_EQ(Enabled(), c.m_Want) << c.m_pszWhat;
    }
}

TEST_F(cPauseMenuTest, TextsComeFromTheSystemTextsAndAMissingOneIsEmpty)
{
    g_GameMain.m_nGameMode = 2;
    // Drops entries 21 and 22, leaving the third menu text without a source.
    g_SystemData.m_vstrTerm.resize(21);
    cGameScene scene;
    scene.BuildPauseMenu();
    ASSERT_EQ(scene.m_PauseMenu.Count(), 4);
    EXPECT_EQ(scene.m_PauseMenu[0].m_strText, "t0");
    EXPECT_EQ(scene.m_PauseMenu[1].m_strText, "t1");
    EXPECT_EQ(scene.m_PauseMenu[2].m_strText, "");
    // Rebuilt each frame: a change of mode shows at once.
    g_GameMain.m_nGameMode = 0;
    g_Progress.m_vnStageFlag[g_Progress.m_nStageNo] = 0;
    scene.BuildPauseMenu();
    // Down from three in mode 2; a rebuild that appended would count five.
    EXPECT_EQ(cCmd::CountEnabled(scene.m_PauseMenu), 2);
}

} // namespace
