// The shell's parts apart from a running program: the screen-mode choice and check of start-up,
// Window.dat as the window reads it, and the scene manager's creating and deleting of scenes.
#include "game/files/globals.h"
#include "game/shell/game_main.h"
#include "game/shell/ini_settings.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct cModeCase
{
    int m_nDirect3D, m_nWindowMode, m_nBpp, m_nVSync, m_nDesktopBpp, m_nDDDepth, m_b256;
    bool m_bVista;
    int m_nWantBpp, m_nWantVSync, m_nWantCheck;
};

TEST(ScreenModeTest, ChoosesDepthAndVSyncAndChecksTheMode)
{
    const cModeCase cases[] = {
        // Bpp 0 in a window: the desktop's depth; VSync off in a DirectDraw window.
        {0, 1, 0, 2, 32, 0, 0, true, 32, 0, SCREEN_MODE_OK},
        {0, 1, 0, 1, 16, 0, 0, true, 16, 0, SCREEN_MODE_OK},
        // A window whose depth differs from the desktop's, or that is 8 bits.
        {0, 1, 16, 0, 32, 0, 0, true, 16, 0, SCREEN_MODE_BAD_WINDOW},
        {0, 1, 8, 0, 8, 0, 1, true, 8, 0, SCREEN_MODE_BAD},
        // Full screen, Bpp 0 from the system data's depth: 0 -> 32, 1 -> 16, 2 -> 8 only for
        // 256-colour graphics under DirectDraw.
        {0, 0, 0, 0, 32, 0, 0, true, 32, 0, SCREEN_MODE_OK},
        {0, 0, 0, 0, 32, 1, 0, true, 16, 0, SCREEN_MODE_OK},
        {0, 0, 0, 0, 32, 2, 1, true, 8, 0, SCREEN_MODE_OK},
        {0, 0, 0, 0, 32, 2, 0, true, 32, 0, SCREEN_MODE_OK},
        {1, 0, 0, 0, 32, 2, 1, true, 32, 0, SCREEN_MODE_OK},
        {1, 0, 0, 0, 32, 7, 0, true, 32, 0, SCREEN_MODE_OK},
        // 8 bits with 24-bit graphics, or under Direct3D.
        {0, 0, 8, 0, 32, 0, 0, true, 8, 0, SCREEN_MODE_BAD},
        {1, 0, 8, 0, 32, 0, 1, true, 8, 0, SCREEN_MODE_BAD},
        {0, 0, 24, 0, 32, 0, 0, true, 24, 0, SCREEN_MODE_BAD},
        // VSync "automatic": Direct3D on, DirectDraw full screen by the system's version.
        {1, 1, 32, 2, 32, 0, 0, true, 32, 1, SCREEN_MODE_OK},
        {0, 0, 32, 2, 32, 0, 0, true, 32, 0, SCREEN_MODE_OK},
        {0, 0, 32, 2, 32, 0, 0, false, 32, 1, SCREEN_MODE_OK},
        {0, 0, 32, 1, 32, 0, 0, true, 32, 1, SCREEN_MODE_OK},
    };
    for (const cModeCase& c : cases)
    {
        cScreenMode m;
        m.m_nDirect3D = c.m_nDirect3D;
        m.m_nWindowMode = c.m_nWindowMode;
        m.m_nBpp = c.m_nBpp;
        m.m_nVSync = c.m_nVSync;
        m.m_nDesktopBpp = c.m_nDesktopBpp;
        m.m_nDDDepth = c.m_nDDDepth;
        m.m_b256Colour = c.m_b256;
        m.m_bVistaOrLater = c.m_bVista;
        const int nCheck = ChooseScreenMode(m);
        const std::string what = "d3d " + std::to_string(c.m_nDirect3D) + " window " +
                                 std::to_string(c.m_nWindowMode) + " bpp " + std::to_string(c.m_nBpp) +
                                 " depth " + std::to_string(c.m_nDDDepth);
        EXPECT_EQ(c.m_nWantBpp, m.m_nBpp) << what;
        EXPECT_EQ(c.m_nWantVSync, m.m_nVSync) << what;
        EXPECT_EQ(c.m_nWantCheck, nCheck) << what;
    }
}

TEST(SoundTableTest, HoldsTheSystemSoundsAndTheDatabaseSoundsAfterTheFirst)
{
    const cVector<std::string> oldSounds = g_SystemData.m_vstrSound;
    const cVector<cEdSound> oldDb = g_Database.m_vSound;
    g_SystemData.m_vstrSound.clear();
    for (int i = 0; i < 17; ++i)
        g_SystemData.m_vstrSound.push_back("wave\\sys" + std::to_string(i) + ".wav");
    for (int nDb : {0, 1, 3})
    {
        g_Database.m_vSound.assign(nDb, cEdSound());
        for (int k = 0; k < nDb; ++k)
            g_Database.m_vSound[k].m_strPath = "wave\\db" + std::to_string(k) + ".wav";
        BuildSoundSlots();
        ASSERT_EQ(std::max(17, 16 + nDb), g_SoundSlots.Count()) << nDb;
        EXPECT_EQ(g_SoundSlots.Count(), g_SoundEntries.Count());
        EXPECT_STREQ("wave\\sys0.wav", g_SoundSlots[0].m_szPath);
        EXPECT_STREQ("wave\\sys16.wav", g_SoundSlots[16].m_szPath) << "database sound 0 is not loaded";
        for (int k = 1; k < nDb; ++k)
            EXPECT_EQ("wave\\db" + std::to_string(k) + ".wav", std::string(g_SoundSlots[16 + k].m_szPath));
        for (const cSoundSlot& slot : g_SoundSlots)
            EXPECT_EQ(1, slot.m_nBuffers);
    }
    g_SystemData.m_vstrSound = oldSounds;
    g_Database.m_vSound = oldDb;
    g_SoundEntries.clear();
    g_SoundSlots.clear();
}

class WindowRecordTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        SetGameStartState(false); // the game's data version, which the file carries
    }
    static std::string Record(int x, int y, int w, int h, int maximized, int nMembers = 5)
    {
        std::string s;
        auto put = [&](int v)
        {
            for (int i = 0; i < 4; ++i)
                s += static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
        };
        put(779);
        put(nMembers);
        for (int v : {x, y, w, h, maximized})
            put(v);
        put(0);
        return s;
    }
};

TEST_F(WindowRecordTest, ReadsClampsAndRefusesCutOrForeignFiles)
{
    MakeFolder("user_data");
    MakeFile("user_data/Window.dat", Record(-50, 30, 5000, 20, 1));
    cWindowRecord r;
    r.m_nX = 7;
    ASSERT_EQ(1, r.Read(kWindowRecordPath));
    EXPECT_EQ(0, r.m_nX); // left of the screen: its edge
    EXPECT_EQ(30, r.m_nY);
    EXPECT_EQ(640, r.m_nWidth); // the client size within the window's limits
    EXPECT_EQ(100, r.m_nHeight);
    EXPECT_EQ(1, r.m_bMaximized);

    MakeFile("user_data/Window.dat", Record(1 << 20, 1 << 20, 320, 240, 0));
    ASSERT_EQ(1, r.Read(kWindowRecordPath));
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), r.m_nX);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), r.m_nY);
    EXPECT_EQ(320, r.m_nWidth);

    // Cut, with another member count, or missing: the placement stays.
    for (const std::string& bytes : {Record(1, 2, 300, 200, 0).substr(0, 20), Record(1, 2, 300, 200, 0, 4)})
    {
        MakeFile("user_data/Window.dat", bytes);
        EXPECT_EQ(0, r.Read(kWindowRecordPath));
        EXPECT_EQ(320, r.m_nWidth);
    }
    EXPECT_EQ(0, r.Read("user_data\\none.dat"));
}

TEST_F(WindowRecordTest, SavesTheFixedLayout)
{
    MakeFolder("user_data");
    cWindowRecord r;
    r.m_nX = 10;
    r.m_nY = 20;
    r.m_nWidth = 640;
    r.m_nHeight = 480;
    r.m_bMaximized = 1;
    ASSERT_EQ(1, r.Save(kWindowRecordPath));
    EXPECT_EQ(Record(10, 20, 640, 480, 1), ReadAll("user_data/Window.dat"));
}

// ---- The scene manager ------------------------------------------------------------------------------

std::vector<std::string> g_Events;

template <int N> class cLogScene : public cPlayScene
{
public:
    cLogScene() { g_Events.push_back("new " + std::to_string(N)); }
    ~cLogScene() override { g_Events.push_back("delete " + std::to_string(N)); }
    void SetQuit() override { g_Events.push_back("quit " + std::to_string(N)); }
    int GetStageFrameRate() const override { return 60; }
    void SetFramesPerSecond(int) override {}
    char* EntryName() override { return m_szName; }
    char m_szName[8] = {};
};

template <int N> cScene* MakeLogScene()
{
    return new cLogScene<N>;
}

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        RegisterSceneMaker(0, &MakeLogScene<0>);
        RegisterSceneMaker(1, &MakeLogScene<1>);
        RegisterSceneMaker(2, &MakeLogScene<2>);
        RegisterSceneMaker(3, &MakeLogScene<3>);
        RegisterSceneMaker(4, &MakeLogScene<4>);
        RegisterSceneMaker(5, &MakeLogScene<5>);
    }
    void TearDown() override
    {
        m_Main.Release();
        for (int n = 0; n < SCENE_COUNT; ++n)
            RegisterSceneMaker(n, nullptr);
        g_pGameScene = nullptr;
    }
    // Makes every scene exist (as no frame would) to see the order in which they go.
    void MakeAll()
    {
        for (int n = 0; n < SCENE_COUNT; ++n)
        {
            cScene*& p = Slot(n);
            p = MakeLogScene0(n);
        }
        g_Events.clear();
    }
    cScene*& Slot(int n)
    {
        cScene** slots[SCENE_COUNT] = {&m_Main.m_pTitle,       &m_Main.m_pWorldMap, &m_Main.m_pMapMenu,
                                       &m_Main.m_pStageSelect, &m_Main.m_pPlay,     &m_Main.m_pOption};
        return *slots[n];
    }
    static cScene* MakeLogScene0(int n)
    {
        static cScene* (*const makers[SCENE_COUNT])() = {&MakeLogScene<0>, &MakeLogScene<1>,
                                                         &MakeLogScene<2>, &MakeLogScene<3>,
                                                         &MakeLogScene<4>, &MakeLogScene<5>};
        return makers[n]();
    }
    cGameMain m_Main;
};

TEST_F(SceneManagerTest, SetSceneDeletesTheOthersInItsOrderAndKeepsTheRequestedOne)
{
    MakeAll();
    cScene* pOption = m_Main.m_pOption;
    m_Main.SetScene(5);
    EXPECT_EQ((std::vector<std::string>{"delete 0", "delete 2", "delete 1", "delete 3", "delete 4"}),
              g_Events);
    EXPECT_EQ(pOption, m_Main.m_pOption);
    g_Events.clear();
    m_Main.SetScene(5);
    EXPECT_TRUE(g_Events.empty()) << "the running scene is kept";
}

TEST_F(SceneManagerTest, ReleaseDeletesInItsOwnOrder)
{
    MakeAll();
    m_Main.Release();
    EXPECT_EQ(
        (std::vector<std::string>{"delete 0", "delete 1", "delete 2", "delete 3", "delete 5", "delete 4"}),
        g_Events);
    for (int n = 0; n < SCENE_COUNT; ++n)
        EXPECT_EQ(nullptr, m_Main.Scene(n)) << n;
}

TEST_F(SceneManagerTest, ThePlaySceneGlobalFollowsThePlayScene)
{
    m_Main.SetScene(4);
    ASSERT_NE(nullptr, m_Main.m_pPlay);
    EXPECT_EQ(m_Main.PlayScene(), g_pGameScene.load());
    m_Main.SetScene(0);
    EXPECT_EQ(nullptr, m_Main.m_pPlay);
    EXPECT_EQ(nullptr, g_pGameScene.load()) << "cleared with the scene it pointed at";
    m_Main.SetScene(4);
    m_Main.Release();
    EXPECT_EQ(nullptr, g_pGameScene.load());
}

TEST_F(SceneManagerTest, ANumberWithoutAConstructorGoesBackToTheTitle)
{
    RegisterSceneMaker(3, nullptr);
    m_Main.m_nCurrentScene = 3;
    m_Main.SetScene(3);
    EXPECT_EQ(0, m_Main.m_nCurrentScene.load());
    EXPECT_NE(nullptr, m_Main.m_pTitle);
    EXPECT_EQ(nullptr, m_Main.m_pStageSelect);
    // Outside 0 to 5: nothing exists afterwards.
    m_Main.SetScene(9);
    for (int n = 0; n < SCENE_COUNT; ++n)
        EXPECT_EQ(nullptr, m_Main.Scene(n)) << n;
}

// ---- Closing the window -----------------------------------------------------------------------------

std::mutex g_EndLock;
std::vector<std::string> g_Ended;
std::atomic<int> g_nReady{0};

// A worker as the game's are: it runs its queue until WM_QUIT and notes its end.
unsigned Worker(void* lpName)
{
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists from here on
    ++g_nReady;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
    }
    std::lock_guard<std::mutex> g(g_EndLock);
    g_Ended.push_back(static_cast<const char*>(lpName));
    return 0;
}

// A window of its own class for a close, in a window mode whose close saves no placement.
HWND MakeClosingWindow(const char* pszClass, WNDPROC lpfnProc)
{
    g_IniSettings.m_nWindowMode = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = lpfnProc;
    wc.lpszClassName = pszClass;
    RegisterClassA(&wc);
    return CreateWindowExA(0, pszClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(CloseWindowTest, ThePauseThreadEndsFirstThenTheWorkersInTheirOrder)
{
    g_Events.clear();
    g_Ended.clear();
    g_nReady = 0;
    HWND hWnd = MakeClosingWindow("CloseWindowTest", &DefWindowProcA);
    ASSERT_NE(nullptr, hWnd);
    cLogScene<4> scene;
    g_pGameScene = &scene;
    static char game[] = "game", pause[] = "pause", result[] = "result", load[] = "load";
    ASSERT_EQ(1, thGame.Start(&Worker, game));
    ASSERT_EQ(1, thPause.Start(&Worker, pause));
    ASSERT_EQ(1, g_ResultThread.Start(&Worker, result));
    ASSERT_EQ(1, g_StageLoadThread.Start(&Worker, load));
    while (g_nReady.load() < 4)
        Sleep(1);

    // While the pause thread runs, the first close only ends it and asks the play scene to end.
    CloseGameWindow(hWnd);
    thPause.WaitEnd();
    EXPECT_TRUE(IsWindow(hWnd));
    EXPECT_EQ((std::vector<std::string>{"new 4", "quit 4"}), g_Events);
    EXPECT_EQ((std::vector<std::string>{"pause"}), g_Ended);

    // The second completes it: loader, result, then game thread, and the window goes.
    CloseGameWindow(hWnd);
    EXPECT_EQ((std::vector<std::string>{"pause", "load", "result", "game"}), g_Ended);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(thGame.IsRunning());
    g_pGameScene = nullptr;
    UnregisterClassA("CloseWindowTest", nullptr);
}

// The game thread caught in a request to the window (a sound, as PlaySystemSound sends it) when the
// window closes: it waits in the send, then runs its queue until WM_QUIT.
std::atomic<LRESULT> g_lSoundAnswer{-1};

unsigned SendingWorker(void* lpWnd)
{
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ++g_nReady;
    g_lSoundAnswer = SendMessageA(static_cast<HWND>(lpWnd), WM_GAME_SOUND, 2, 0);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
    }
    std::lock_guard<std::mutex> g(g_EndLock);
    g_Ended.push_back("game");
    return 0;
}

std::atomic<int> g_nSoundRequests{0};

LRESULT CALLBACK ClosingWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        ++g_nSoundRequests;
        return GameWndProc(hWnd, uMsg, wParam, lParam);
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST(CloseWindowTest, ARequestSentWhileTheWindowClosesIsAnsweredAndTheThreadEnds)
{
    g_Ended.clear();
    g_nReady = 0;
    g_nSoundRequests = 0;
    g_lSoundAnswer = -1;
    HWND hWnd = MakeClosingWindow("ClosingSendTest", &ClosingWndProc);
    ASSERT_NE(nullptr, hWnd);
    ASSERT_EQ(1, thGame.Start(&SendingWorker, hWnd));
    while (g_nReady.load() < 1)
        Sleep(1);

    // This thread runs no message loop until the close: the send waits for the close to handle it.
    CloseGameWindow(hWnd);
    // A wait that gives up leaves the thread held (IsRunning) and reports it.
    EXPECT_FALSE(thGame.IsRunning()) << "the game thread ended within the close";
    EXPECT_EQ((std::vector<std::string>{"game"}), g_Ended);
    EXPECT_EQ(1, g_nSoundRequests.load());
    EXPECT_EQ(0, g_lSoundAnswer.load()) << "answered without playing";
    EXPECT_FALSE(IsWindow(hWnd));

    // Should the send have waited past the close, it is handled here and the thread ends.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    thGame.Quit(true);
    UnregisterClassA("ClosingSendTest", nullptr);
}

} // namespace
