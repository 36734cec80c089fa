// Database sounds go to the main window after the 16 system sounds; 0 and numbers below it name no
// sound of the database and play nothing. A worker thread does not wait for its sounds to be played,
// and they keep their turn among its other requests.
#include "game/play/system_sound.h"

#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/shell/dialog_requests.h"
#include "testsupport/bounded_wait.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

std::vector<WPARAM> g_Requests;
// A music request is recorded as this plus its music number.
constexpr WPARAM kMusicMark = 1000;

LRESULT CALLBACK RecordSounds(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_Requests.push_back(wParam);
        return 0;
    }
    if (uMsg == WM_GAME_MUSIC)
    {
        g_Requests.push_back(kMusicMark + static_cast<WPARAM>(lParam));
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND MakeRecordingWindow()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordSounds;
    wc.lpszClassName = "MgPlaySoundTest";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "MgPlaySoundTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(SoundRequest, DatabaseSoundsFollowTheSystemSounds)
{
    HWND hWnd = MakeRecordingWindow();
    ASSERT_NE(hWnd, nullptr);
    const HWND hOld = GetMainWindow();
    SetMainWindow(hWnd);
    g_Requests.clear();

    for (int n : {3, 0, 1, 0x10000, 0x10002, -1, 0xFFFF, 32767})
        PlayDbSound(n);
    PlaySystemSound(5);
    // The low 16 bits count: 0x10000 is none, 0x10002 is 2; 0xFFFF is -1, none.
    EXPECT_EQ(g_Requests, std::vector<WPARAM>({19, 17, 18, 32767 + 16, 5}));

    SetMainWindow(hOld);
    DestroyWindow(hWnd);
}

TEST(SoundRequest, AWorkerThreadsSoundsDoNotHoldItAndKeepTheirTurn)
{
    HWND hWnd = MakeRecordingWindow();
    ASSERT_NE(hWnd, nullptr);
    const HWND hOld = GetMainWindow();
    const int nOldMusicAction = g_Progress.m_nMusicAction;
    SetMainWindow(hWnd);
    g_Requests.clear();

    std::atomic<bool> bSoundsReturned{false};
    std::atomic<bool> bDone{false};
    std::thread worker(
        [&]
        {
            PlaySystemSound(1);
            PlayDbSound(2);
            bSoundsReturned = true;
            // Music is sent and waited for: it comes after the sounds asked before it.
            PostMusicAction(7, 0);
            bDone = true;
        });
    // This thread retrieves nothing until both sounds have returned: neither waited to be played.
    EXPECT_TRUE(EventuallyTrue([&] { return bSoundsReturned.load(); }));
    EXPECT_TRUE(g_Requests.empty());
    MSG msg;
    while (!bDone)
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            Sleep(1);
    worker.join();
    EXPECT_EQ(g_Requests, std::vector<WPARAM>({1, 18, kMusicMark + 7}));

    g_Progress.m_nMusicAction = nOldMusicAction;
    SetMainWindow(hOld);
    DestroyWindow(hWnd);
}

} // namespace
