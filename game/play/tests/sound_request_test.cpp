// Database sounds go to the main window after the 16 system sounds; 0 and numbers below it name no
// sound of the database and play nothing.
#include "game/play/system_sound.h"

#include "common/main_window.h"
#include "game/shell/dialog_requests.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<WPARAM> g_Requests;

LRESULT CALLBACK RecordSounds(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_SOUND)
    {
        g_Requests.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

TEST(SoundRequest, DatabaseSoundsFollowTheSystemSounds)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordSounds;
    wc.lpszClassName = "MgPlaySoundTest";
    RegisterClassA(&wc);
    HWND hWnd =
        CreateWindowExA(0, "MgPlaySoundTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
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

} // namespace
