// The frame routine of the front-end scenes: the one-shot buttons of the scene's mask, Init once on
// the first frame (a thrown text logged and the game closed, the scene still going on), then the
// handler of the current state; and the front-end music rule.
#include "game/files/globals.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/front_scene.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class cProbeScene : public cFrontScene
{
public:
    explicit cProbeScene(WORD wMask) : cFrontScene(wMask) {}
    void Init() override
    {
        ++m_nInits;
        if (m_bThrow)
            throw "broken init";
    }
    void RunState() override
    {
        m_vStates.push_back(m_nState);
        m_vButtons.push_back(FrontInput().m_wButtons);
        if (m_nNextState >= 0)
            m_nState = m_nNextState;
    }
    int m_nInits = 0;
    bool m_bThrow = false;
    int m_nNextState = -1;
    std::vector<int> m_vStates;
    std::vector<WORD> m_vButtons;
};

std::vector<std::pair<WPARAM, LPARAM>> g_MusicRequests;

LRESULT CALLBACK MusicWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_MUSIC)
    {
        g_MusicRequests.emplace_back(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

class FrontSceneTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
        m_SavedInput = g_Inputs.At(0);
        g_Inputs.At(0) = cInput();
        m_vnSavedBgm = g_SystemData.m_vnBgm;
    }
    void TearDown() override
    {
        g_Inputs.At(0) = m_SavedInput;
        g_SystemData.m_vnBgm = m_vnSavedBgm;
        g_GameMain.m_nMusicNumber = 0;
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }
    static void Press(WORD wButtons) { g_Inputs.At(0).m_wButtons = wButtons; }

    std::unique_ptr<cLogCapture> m_pLogs;
    cInput m_SavedInput;
    cVector<int> m_vnSavedBgm;
};

TEST_F(FrontSceneTest, InitRunsOnceOnTheFirstFrameThenTheStateHandlerEveryFrame)
{
    cProbeScene scene(kMenuTriggerMask);
    EXPECT_EQ(-1, scene.State());
    scene.m_nNextState = 1;
    scene.Update();
    scene.Update();
    scene.Update();
    EXPECT_EQ(1, scene.m_nInits);
    // The first frame runs state 0, the handler it calls sets the state of the next frame.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), scene.m_vStates);
    EXPECT_EQ(0, cLogCapture::CloseRequests());
}

TEST_F(FrontSceneTest, AThrownTextInInitIsLoggedAndClosesTheGameAndTheSceneGoesOn)
{
    cProbeScene scene(kMenuTriggerMask);
    scene.m_bThrow = true;
    scene.Update();
    EXPECT_EQ(1, scene.m_nInits);
    EXPECT_EQ(0, scene.State());
    EXPECT_EQ((std::vector<int>{0}), scene.m_vStates);
    const std::vector<std::string> lines = cLogCapture::ErrorLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("broken init", lines.back());
}

TEST_F(FrontSceneTest, OnlyTheMaskButtonsAreOneShotAndAHeldButtonCountsOnce)
{
    struct cCase
    {
        WORD m_wMask;
        WORD m_wHeld;
        std::vector<WORD> m_vSeen; // the button word the handler sees on three frames of the hold
    };
    const cCase cases[] = {
        // Menu scenes: button 1 once; buttons 3 and 4 are outside the mask and stay as held.
        {kMenuTriggerMask, 1, {1, 0, 0}},
        {kMenuTriggerMask, 4, {4, 4, 4}},
        // Map scenes: button 3 (the ranking window) is one-shot too.
        {kMapTriggerMask, 4, {4, 0, 0}},
        {kMapTriggerMask, 8, {8, 0, 0}},
    };
    for (const cCase& c : cases)
    {
        g_Inputs.At(0) = cInput();
        cProbeScene scene(c.m_wMask);
        for (int i = 0; i < 3; ++i)
        {
            Press(c.m_wHeld);
            scene.Update();
        }
        EXPECT_EQ(c.m_vSeen, scene.m_vButtons) << "mask " << c.m_wMask << " held " << c.m_wHeld;
    }
}

TEST_F(FrontSceneTest, WithoutAnInputRecordTheFrameDoesNothingAndTheGameCloses)
{
    cVector<cInput> saved = g_Inputs;
    g_Inputs.clear();
    cProbeScene scene(kMenuTriggerMask);
    scene.Update();
    g_Inputs = saved;
    EXPECT_EQ(0, scene.m_nInits);
    EXPECT_TRUE(scene.m_vStates.empty());
    EXPECT_EQ(1, cLogCapture::CloseRequests());
}

TEST_F(FrontSceneTest, MusicIsAskedForOnlyWhenItsNumberChangesOrIsZero)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MusicWndProc;
    wc.lpszClassName = "MgFrontMusic";
    RegisterClassA(&wc);
    HWND hMain =
        CreateWindowExA(0, "MgFrontMusic", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hMain);
    SetMainWindow(hMain);
    g_MusicRequests.clear();
    g_GameMain.m_nMusicNumber = 0;
    // Title and world map share music 3; the stage select has none; the options have music 5.
    g_SystemData.m_vnBgm = cVector<int>{3, 3, 0, 5};
    RequestFrontMusic(0); // 3: new
    RequestFrontMusic(0); // 3 again: nothing
    RequestFrontMusic(1); // the same number from another slot: nothing
    RequestFrontMusic(2); // 0: always (the window stops the music)
    RequestFrontMusic(2);
    RequestFrontMusic(3); // 5: new
    ForgetFrontMusic();
    RequestFrontMusic(3); // forgotten: asked again
    const std::vector<std::pair<WPARAM, LPARAM>> expected{{0, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}};
    EXPECT_EQ(expected, g_MusicRequests);
    EXPECT_EQ(5, g_GameMain.m_nMusicNumber);
    SetMainWindow(cLogCapture::FakeMainWindow());
    DestroyWindow(hMain);
    UnregisterClassA("MgFrontMusic", nullptr);
}

} // namespace
