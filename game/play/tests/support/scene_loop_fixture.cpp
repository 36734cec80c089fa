/*
 * Runs the play scene's loops under a test's control, with two threads sharing the work. The
 * test's thread owns the main window and has to keep pumping its messages, while a second thread
 * runs the call that blocks. That thread reports its end through an atomic flag, and the waits
 * here pump and look at the flag in turn instead of blocking in a join. SetUp saves the globals it
 * changes and TearDown puts them back, after any thread still running has been dealt with.
 */
#include "game/play/tests/support/scene_loop_fixture.h"

#include "common/main_window.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_window.h"
#include "game/shell/key_config.h"
#include "game/shell/startup.h"
#include "testsupport/dialog_script.h"
#include "testsupport/log_capture.h"

#include <testdraw.h>
#include <testhost.h>
#include <testhost_window.h>

namespace playtest
{

namespace
{
// Filled on the test's thread alone, since a window procedure runs on the thread that created its
// window; a sound therefore shows up here only after a pump.
std::vector<WPARAM> g_LoopSounds;
std::atomic<int> g_nLoopCloses{0};

LRESULT CALLBACK LoopMainWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
        case WM_GAME_SOUND:
            g_LoopSounds.push_back(wParam);
            return 0;
        case WM_CLOSE:
            ++g_nLoopCloses;
            // Passed on to DefWindowProcA, the message would destroy the window.
            return 0;
        default:
            return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

constexpr UINT kDrivenKeys[] = {kKeyConfirm, kKeyCancel, kKeyButton4, VK_UP, VK_DOWN,
                                VK_LEFT,     VK_RIGHT,   VK_SPACE,    VK_F1, VK_F2};
// Full screen under DirectDraw, presenting by a copy: the frames follow each other without waiting
// for a display.
constexpr drawtest::cMode kLoopMode = {"DD32Full", false, 32, 0};
} // namespace

void cSceneLoopTest::SetUp()
{
    cStageDrawTest::SetUp();
    m_SavedSystem = g_SystemData;
    m_SavedProgress = g_Progress;
    m_SavedOption = g_Option;
    // TearDown restores these by the same index, so a new entry needs its place in both lists and
    // in the array's size.
    m_anSavedMain[0] = g_GameMain.m_nLastTitleMenuKind.load();
    m_anSavedMain[1] = g_GameMain.m_nGameMode.load();
    m_anSavedMain[2] = g_GameMain.m_nRankingOn.load();
    m_anSavedMain[3] = g_GameMain.m_nRequestedScene.load();
    m_anSavedMain[4] = g_GameMain.m_nFrameRate.load();
    m_anSavedMain[5] = g_Cursor.Current().m_nY;
    m_nSavedActive = g_bAppActive.load();
    m_nSavedPresentByCopy = g_bPresentByCopy;
    g_bAppActive = 1;
    g_bTestPlay = 0;
    g_bStartedByEditor = 0;
    g_bPresentByCopy = 1;
    g_GameMain.m_nFrameRate = 0;
    g_Progress.Reset();
    SetDefaultKeyConfig(&g_KeyConfig);
    ReleaseKeys();
    g_Inputs.At(0) = cInput();

    StartDrawing(kLoopMode, true);

    WNDCLASSA wc{};
    wc.lpfnWndProc = LoopMainWndProc;
    wc.lpszClassName = "MgSceneLoopMain";
    // The class is not unregistered in TearDown, so in later tests this call fails and the first
    // registration goes on serving.
    RegisterClassA(&wc);
    m_hMain = CreateWindowExA(0, "MgSceneLoopMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_hOldMain = GetMainWindow();
    SetMainWindow(m_hMain);
    g_LoopSounds.clear();
    g_nLoopCloses = 0;
}

void cSceneLoopTest::TearDown()
{
    // Before the waits below, which read the clock.
    PlatformTest_UseRealClock();
    // A test that failed may leave a loop running on the scene: it is ended as the closing window
    // ends it before the scene goes.
    if (m_GameThread.joinable() && !JoinGameThread(100))
    {
        // The flag is set before the messages go out, so that a loop woken by WM_QUIT already
        // finds it.
        Scene().m_bQuit = 1;
        PostThreadMessageA(thPause.GetThreadId(), WM_QUIT, 0, 0);
        PostThreadMessageA(g_ResultThread.GetThreadId(), WM_QUIT, 0, 0);
        // Destroying a std::thread that is still joinable ends the whole process, hence the detach
        // when the second wait fails too.
        if (!JoinGameThread())
            m_GameThread.detach();
    }
    ReleaseKeys();
    // The old main window is put back before this one is destroyed, so the global handle does not
    // name a dead window.
    SetMainWindow(m_hOldMain);
    if (m_hMain && IsWindow(m_hMain))
        DestroyWindow(m_hMain);
    g_SystemData = m_SavedSystem;
    g_Progress = m_SavedProgress;
    g_Option = m_SavedOption;
    g_GameMain.m_nLastTitleMenuKind = m_anSavedMain[0];
    g_GameMain.m_nGameMode = m_anSavedMain[1];
    g_GameMain.m_nRankingOn = m_anSavedMain[2];
    g_GameMain.m_nRequestedScene = m_anSavedMain[3];
    g_GameMain.m_nFrameRate = m_anSavedMain[4];
    g_Cursor.Current().m_nY = m_anSavedMain[5];
    g_bAppActive = m_nSavedActive;
    g_bPresentByCopy = m_nSavedPresentByCopy;
    g_bTestPlay = 0;
    g_bStartedByEditor = 0;
    g_Inputs.At(0) = cInput();
    cStageDrawTest::TearDown();
}

void cSceneLoopTest::Key(UINT vk, bool bDown)
{
    PlatformTest_Key(vk, bDown ? TRUE : FALSE, "");
}

void cSceneLoopTest::ReleaseKeys()
{
    for (UINT vk : kDrivenKeys)
        PlatformTest_Key(vk, FALSE, "");
}

// The input is read before the handler so that it acts on this frame's keys; the pump afterwards
// brings in the messages the handler posted.
void cSceneLoopTest::RunFrame(void (cGameScene::*pfnState)())
{
    g_GameMain.UpdateInput(g_Inputs);
    (Scene().*pfnState)();
    PumpMessages();
}

void cSceneLoopTest::StartGameThread(std::function<void()> work)
{
    ASSERT_FALSE(m_GameThread.joinable()) << "one game thread at a time";
    // Cleared before the thread starts; a 1 left by earlier work would make the new work look
    // finished at once.
    m_bGameDone = 0;
    m_GameThread = std::thread(
        [this, work = std::move(work)]
        {
            work();
            m_bGameDone = 1;
        });
}

// True at once when no thread was started or it was joined before. The join comes only after the
// flag is seen, when the thread has nothing left to do but return, so it cannot hang on the work
// itself.
bool cSceneLoopTest::JoinGameThread(DWORD dwBoundMs)
{
    if (!m_GameThread.joinable())
        return true;
    const bool bEnded = PumpUntil([this] { return GameThreadDone(); }, dwBoundMs);
    if (bEnded)
    {
        m_GameThread.join();
        // Sounds are sent without waiting: what the thread asked for just before it ended may still
        // be queued for this window, and is handled before the test looks.
        PumpMessages();
    }
    return bEnded;
}

bool cSceneLoopTest::PumpUntil(const std::function<bool()>& condition, DWORD dwBoundMs)
{
    return EventuallyTrue(
        [&]
        {
            // Pumping before each look lets a message already queued count towards the condition.
            PumpMessages();
            return condition();
        },
        dwBoundMs);
}

void cSceneLoopTest::PumpFor(DWORD dwMs)
{
    EventuallyTrue(
        []
        {
            PumpMessages();
            // A condition that never holds makes the wait last its whole bound.
            return false;
        },
        dwMs);
}

bool cSceneLoopTest::PumpFrames(unsigned nFrames, DWORD dwBoundMs)
{
    HWND hWnd = m_pEnv->Window();
    auto presented = [hWnd]
    {
        std::vector<DWORD> pixels;
        LONG nWidth = 0, nHeight = 0;
        unsigned nCount = 0;
        // A frame that cannot be read counts as 0 presented.
        return PlatformTest_GetPresentedFrame(hWnd, pixels, nWidth, nHeight, nCount) ? nCount : 0u;
    };
    // With 12 frames presented and 3 asked for, the wait ends at a count of 15 or more.
    const unsigned nUntil = presented() + nFrames;
    return PumpUntil([&] { return presented() >= nUntil; }, dwBoundMs);
}

void cSceneLoopTest::FreezeClock(bool bSleepAdvances)
{
    PlatformTest_UseManualClock(50000);
    PlatformTest_SetSleepAdvancesClock(bSleepAdvances ? TRUE : FALSE);
}

bool cSceneLoopTest::JoinGameThreadOnFrozenClock()
{
    // Nobody signals this event, so each wait on it ends by its time-out.
    HANDLE hNever = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (int nLooks = 0; !GameThreadDone() && nLooks < 20000; ++nLooks)
    {
        PumpMessages();
        WaitForSingleObject(hNever, 1);
    }
    CloseHandle(hNever);
    // With the flag already set, JoinGameThread joins at its first look and needs no moving clock.
    // If the looks ran out, the thread stays joinable and TearDown ends it.
    return GameThreadDone() && JoinGameThread();
}

std::vector<WPARAM>& cSceneLoopTest::Sounds()
{
    return g_LoopSounds;
}

int cSceneLoopTest::CountSounds(WPARAM nSound)
{
    int nCount = 0;
    for (WPARAM w : g_LoopSounds)
        nCount += w == nSound ? 1 : 0;
    return nCount;
}

int cSceneLoopTest::Closes()
{
    // Adds the two ways a close can be asked for; only the first count is reset in this fixture's
    // SetUp.
    return g_nLoopCloses.load() + cLogCapture::CloseRequests();
}

} // namespace playtest
