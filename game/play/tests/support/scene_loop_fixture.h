// The play scene's menus and nested frame loops on the null host: the stage drawing fixture with a
// main window of the test's own that takes the scene's requests as the game window does (the sounds
// kept in order, WM_CLOSE counted but never closing anything), the controls driven by keys, and a
// stand-in game thread for the calls that block while a nested loop runs.
#pragma once

#include "game/play/tests/support/stage_draw_fixture.h"
#include "testsupport/bounded_wait.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace playtest
{

// Keys of the default configuration: button 1 (confirm), button 2 (cancel), button 4.
inline constexpr UINT kKeyConfirm = 'Z';
inline constexpr UINT kKeyCancel = 'X';
inline constexpr UINT kKeyButton4 = 'V';

class cSceneLoopTest : public cStageDrawTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void Key(UINT vk, bool bDown);
    static void ReleaseKeys();

    // One frame of the game thread: the controls read into the game's records, then the handler.
    void RunFrame(void (cGameScene::*pfnState)());

    // Work that blocks the game thread on a thread of its own, while this one answers the window.
    void StartGameThread(std::function<void()> work);
    bool GameThreadDone() const { return m_bGameDone.load() != 0; }
    // Waits for the work to end, answering the window meanwhile; false when it did not end within
    // the bound (the thread is then left behind, so that a hang fails the test instead of stopping it).
    bool JoinGameThread(DWORD dwBoundMs = kSignalBoundMs);
    // Answers the window until the condition holds (true) or the bound passes (false).
    bool PumpUntil(const std::function<bool()>& condition, DWORD dwBoundMs = kSignalBoundMs);
    // Answers the window for that long.
    void PumpFor(DWORD dwMs);
    // Answers the window until the loop threads have presented nFrames frames more than they had at
    // the call. The display counts the frames under its lock, so what a loop wrote before presenting a
    // frame is seen here without a race once that frame is counted (and stays so while it writes no more).
    bool PumpFrames(unsigned nFrames, DWORD dwBoundMs = kSignalBoundMs);

    // The program's clock stands still from here on, or moves only as the program's threads sleep
    // (bSleepAdvances): a time the loops measure is then counted in what they do, never in how long
    // the machine takes to do it. The real clock is back at the test's end.
    static void FreezeClock(bool bSleepAdvances);
    // JoinGameThread for a frozen clock: it looks every millisecond of real time by a wait's time-out,
    // which moves no clock where a sleep would, and gives up after a bound of looks far above what a
    // loaded machine needs.
    bool JoinGameThreadOnFrozenClock();

    static std::vector<WPARAM>& Sounds();
    static int CountSounds(WPARAM nSound);
    // The requests to close the program: WM_CLOSE posted to the main window, or asked of its closer.
    static int Closes();

    HWND m_hMain = nullptr;

private:
    HWND m_hOldMain = nullptr;
    std::thread m_GameThread;
    std::atomic<int> m_bGameDone{1};
    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    cOptionRecord m_SavedOption;
    int m_anSavedMain[6] = {};
    int m_nSavedActive = 0;
    int m_nSavedPresentByCopy = 0;
};

} // namespace playtest
