// One frame of the scene manager on the drawing layer: a scene made in a frame runs in that frame,
// and DirectDraw surfaces lost for good end the frames (the game then closes).
#include "game/draw/tests/support/draw_fixture.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"

#include <testdraw.h>

#include <gtest/gtest.h>

namespace
{

int g_nUpdates = 0;

class cCountingScene : public cScene
{
public:
    void Update() override { ++g_nUpdates; }
};

cScene* MakeCountingScene()
{
    return new cCountingScene;
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nUpdates = 0;
        g_IniSettings.m_nShowFps = 0;
        g_bPresentByCopy = 1;
        RegisterSceneMaker(SCENE_TITLE, &MakeCountingScene);
        m_Main.m_nFrameRate = 60;
    }
    void TearDown() override
    {
        m_Main.Release();
        RegisterSceneMaker(SCENE_TITLE, nullptr);
    }
    drawtest::cDrawEnvironment m_Env;
    cGameMain m_Main;
};

TEST_F(FrameTest, ASceneMadeInAFrameRunsInItAndALostDisplayStopsTheFrames)
{
    ASSERT_EQ(1, m_Env.Start(drawtest::cMode{"DD16Full", false, 16, 0}, 0));
    EXPECT_EQ(1, m_Main.Frame());
    EXPECT_NE(nullptr, m_Main.m_pTitle);
    EXPECT_EQ(1, g_nUpdates);
    EXPECT_EQ(1, m_Main.Frame());
    EXPECT_EQ(2, g_nUpdates);

    // While another program holds the display, nothing can be restored: the frame cannot be drawn.
    PlatformTest_DisplayLost(m_Env.Window());
    EXPECT_EQ(0, m_Main.Frame());
    EXPECT_EQ(2, g_nUpdates);
    PlatformTest_DisplayRegained(m_Env.Window());
    EXPECT_EQ(1, m_Main.Frame());
    EXPECT_EQ(3, g_nUpdates);
}

} // namespace
