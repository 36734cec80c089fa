// One frame of the scene manager on the drawing layer: a scene made in a frame runs in that frame,
// DirectDraw surfaces lost for good end the frames (the game then closes), and the DirectDraw frames
// in a window keep their rate past a late one.
#include "common/frame_timer.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"

#include <testdraw.h>
#include <testhost.h>

#include <gtest/gtest.h>

#include <vector>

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
        g_FrameTimer = cFrameTimer{};
    }
    void TearDown() override
    {
        PlatformTest_UseRealClock();
        m_Main.Release();
        RegisterSceneMaker(SCENE_TITLE, nullptr);
        g_FrameTimer = cFrameTimer{};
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

// On the driven clock, moved on by every sleep, the blank waits and the pacer's sleeps take exactly
// their time; a frame's work is the test's own: 4 ms, and 45 ms for the late one.
TEST_F(FrameTest, AWindowedDirectDrawFrameThatEndsLateIsCaughtUpByTheNextOnes)
{
    ASSERT_EQ(1, m_Env.Start(drawtest::cMode{"DD16Window", false, 16, 1}, 0));
    PlatformTest_UseManualClock(1000); // on a vertical blank of the 60 Hz display
    PlatformTest_SetSleepAdvancesClock(TRUE);
    const int kLate = 30;
    std::vector<DWORD> starts;
    for (int i = 0; i < 120; ++i)
    {
        m_Main.PaceFrame();
        starts.push_back(timeGetTime() - 1000);
        PlatformTest_AdvanceClock(i == kLate ? 45 : 4);
        m_Main.Present();
    }
    // Each frame on time starts at the millisecond of its blank, 1000 n / 60 ms. The late one missed
    // two blanks: the three after it are shown at once, without waiting for one, and the next is back
    // on its own blank, so the 120 frames take their two seconds.
    for (int n = 0; n < 120; ++n)
    {
        if (n > kLate && n <= kLate + 3)
            EXPECT_EQ(starts[n], starts[n - 1] + (n == kLate + 1 ? 45u : 4u)) << "frame " << n;
        else
            EXPECT_EQ(starts[n], static_cast<DWORD>((n * 1000 + 59) / 60)) << "frame " << n;
    }
}

} // namespace
